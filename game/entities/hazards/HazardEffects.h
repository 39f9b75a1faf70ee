#pragma once
// Particle effects of the hazards, the pickups and the pals: a list started at a world point on a
// named drawing layer and handed to the current scene's effects manager, which owns it from then on.
// Screen-space layers (names ending in "SS") take the camera's screen point of the world point.
#include <box2d/box2d.h>

namespace Engine::Effects
{
class EffectsParticleSystem;
}

namespace Engine::Entity
{
class Entity_c;
class EntitySimplePhysics_c;
} // namespace Engine::Entity

namespace Gravlin::HazardEffects
{
// The running system (borrowed: the effects manager owns it), or null when there is no scene, no
// such layer or the list does not load.
Engine::Effects::EffectsParticleSystem* Start(char const* layer, char const* list, b2Vec2 const& world,
                                              int z = 0);
// Moves a running system to the world point on its kind of layer.
void MoveTo(Engine::Effects::EffectsParticleSystem& system, char const* layer, b2Vec2 const& world);
// A system that follows the entity (offset scaled by its base scale), its particles moving with the
// emitter; handed to the effects manager like Start's. Null as for Start.
Engine::Effects::EffectsParticleSystem* StartAttached(char const* layer, char const* list,
                                                      Engine::Entity::Entity_c& entity, b2Vec2 const& offset,
                                                      int z);
// A growing, fading ring sprite (a stock free-flying piece that never collides) on a screen-space
// layer at the screen point of the world point: opacity 0.8, the device's narrowest scale, growing by
// growth times that scale per second, fading at fadeRate per second once fadeDelay seconds have passed.
// Null when there is no such layer.
Engine::Entity::EntitySimplePhysics_c* StartShockwave(char const* layer, char const* frame,
                                                      b2Vec2 const& world, int z, float growth,
                                                      float fadeDelay, float fadeRate);
// Ends emission; live particles finish and the manager then deletes the system. Null does nothing.
void Stop(Engine::Effects::EffectsParticleSystem* system);
} // namespace Gravlin::HazardEffects
