#pragma once
// Small helpers shared by the sky and the screen effects: a sprite made by the sprite factory on a
// named drawing layer, a particle system handed to the current scene's effects manager, the window
// size, and the screen point of a world point.
#include <box2d/box2d.h>

#include <cstdint>
#include <string>

#include "platform/stage/Types.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}
namespace Engine::Effects
{
class EffectsParticleSystem;
}

namespace Gravlin::EffectSprites
{
// A new sprite playing frame on the layer of that name, at position (window pixels), sub-z localZ,
// tinted and faded; the caller owns it and ends it with ScheduleForDeletion. Never null.
Engine::AdvancedSprite::AdvancedSprite_c* Make(char const* layer, std::string const& frame,
                                               b2Vec2 const& position, int localZ, Stage::Color3B colour,
                                               std::uint8_t opacity);
// A particle system from the list on the layer at z 0, placed at position (layer pixels), with a
// start delay, added to the current scene's effects manager; null (logged by the loader) when there
// is no scene, no such layer or the list does not load.
Engine::Effects::EffectsParticleSystem* StartParticles(char const* layer, char const* list,
                                                       b2Vec2 const& position, float startDelay);
b2Vec2 WindowSize();
// The current scene camera's screen point of world at its default depth; world itself without one.
b2Vec2 WorldToScreen(b2Vec2 const& world);
// Moves the sprite only when the point differs from where it is.
void MoveIfChanged(Engine::AdvancedSprite::AdvancedSprite_c& sprite, b2Vec2 const& to);
} // namespace Gravlin::EffectSprites
