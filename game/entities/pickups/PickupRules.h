#pragma once
// What the pickups share: who may collect them, the hero's chance of a barrel roll at a pickup, the
// one sprite layer each of them draws, and their particle bursts at a world point. GL thread only.
#include <box2d/box2d.h>

#include <string>

#include "engine/scene/sprites/CompoundSpriteMotion.h"

namespace Engine::Entity
{
class Entity_c;
}
namespace Engine::AdvancedSprite
{
class CompoundSpriteLayer;
}

namespace Gravlin::Entity
{
class EntityGravlin_c;

namespace Pickups
{
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;

// The game object's hero, or null.
EntityGravlin_c* Hero();
// The hero ("Gravlin"), the coin-magnet pal ("Doggy"/"DoggyCoinMagnet"), the spy pal ("Doggy"/"DoggySpy").
bool IsHero(Engine::Entity::Entity_c const& other);
bool IsCoinMagnetPal(Engine::Entity::Entity_c const& other);
bool IsSpyPal(Engine::Entity::Entity_c const& other);
// With chance 0.1 (one draw) the hero rolls once, either way, unless his guns are powering up or on.
void MaybeBarrelRoll(EntityGravlin_c& hero);
// One layer of the entity's compound sprite showing the animation named after its first frame on the
// drawing layer; null (logged by the sprite layer) when it could not be made.
Engine::AdvancedSprite::CompoundSpriteLayer* AddLayer(Engine::Entity::Entity_c& entity,
                                                      std::string const& frame, char const* drawingLayer,
                                                      int z, Motion::Enum motion);
// Pickups move their bodies by setting positions, which never wakes a sleeping body, and a contact
// between two sleeping bodies is never looked at: a pickup's body is kept awake so that it meets a
// hero who hangs still. Nothing without a body.
void KeepAwake(Engine::Entity::Entity_c& pickup);
// A particle list started at the screen point of a world point on a screen-space drawing layer and
// handed to the current scene's effects manager; nothing without a scene or the layer.
void Burst(char const* drawingLayer, char const* list, b2Vec2 const& world);
} // namespace Pickups
} // namespace Gravlin::Entity
