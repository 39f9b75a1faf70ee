#pragma once
// Particle effects of the hazards, the pickups and the pals: a list started at a world point on a
// named drawing layer and handed to the current scene's effects manager, which owns it from then on.
// Screen-space layers (names ending in "SS") take the camera's screen point of the world point.
#include <box2d/box2d.h>

namespace Engine::Effects
{
class EffectsParticleSystem;
}

namespace Gravlin::HazardEffects
{
// The running system (borrowed: the effects manager owns it), or null when there is no scene, no
// such layer or the list does not load.
Engine::Effects::EffectsParticleSystem* Start(char const* layer, char const* list, b2Vec2 const& world,
                                              int z = 0);
// Moves a running system to the world point on its kind of layer.
void MoveTo(Engine::Effects::EffectsParticleSystem& system, char const* layer, b2Vec2 const& world);
// Ends emission; live particles finish and the manager then deletes the system. Null does nothing.
void Stop(Engine::Effects::EffectsParticleSystem* system);
} // namespace Gravlin::HazardEffects
