#pragma once
// The effects one pal has on another's ability are tests of the current hero's pet slot of the other
// kind at the moment of use; these are those tests, and the small layer and effect helpers the kinds
// share. GL thread only.
#include <box2d/box2d.h>

#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"

namespace Engine::AdvancedSprite
{
class CompoundSpriteLayer;
}

namespace Gravlin::Entity::DoggyTeam
{
// The current hero's slot of that kind holds a pal; false without a hero.
inline bool HeroHas(EntityDoggy_c::Type::Enum kind)
{
    EntityGravlin_c const* hero = EntityDoggy_c::GetHero();
    return hero != nullptr && !hero->m_petSlots[kind].IsNull();
}
// The pal in the current hero's slot of that kind, or null.
inline EntityDoggy_c* HeroPal(EntityDoggy_c::Type::Enum kind)
{
    EntityGravlin_c const* hero = EntityDoggy_c::GetHero();
    return hero != nullptr ? hero->m_petSlots[kind].Get() : nullptr;
}
// Adds a single-sprite layer on "PlayLayer2" to the pal's compound sprite; null when none was made.
Engine::AdvancedSprite::CompoundSpriteLayer* AddLayer(EntityDoggy_c& pal, char const* frame, int z, int subZ,
                                                      int motion, b2Vec2 offset, bool visible);
// The aim of a pal's tap: the held touch's current world point minus where the press started; (0, 0)
// when no touch is held (a tap made in code).
b2Vec2 TapDrag(EntityDoggy_c const& pal);
} // namespace Gravlin::Entity::DoggyTeam
