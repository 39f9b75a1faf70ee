#pragma once
// What the power-ups ask of the hero's pals and of his falling state's tricks, in one place: the
// pet slots the shield and the guns read (the spy doubles the shield, the scientist keeps it up and
// leaves when it breaks) and the barrel roll and bounce a hit on a power-up sets off. GL thread only.
#include "engine/core/Maths.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace HeroPets
{
constexpr int kSpySlot = EntityDoggy_c::Type::DoggySpy;
constexpr int kScientistSlot = EntityDoggy_c::Type::DoggyScientist;

inline EntityDoggy_c* InSlot(EntityGravlin_c const& hero, int slot)
{
    return slot >= 0 && slot < EntityDoggy_c::kNumTypes ? hero.m_petSlots[slot].Get() : nullptr;
}
// A pal holds the slot.
inline bool SlotOccupied(EntityGravlin_c const& hero, int slot)
{
    return InSlot(hero, slot) != nullptr;
}
// The slot's pal is parachuting away.
inline bool IsParachuting(EntityGravlin_c const& hero, int slot)
{
    EntityDoggy_c const* pal = InSlot(hero, slot);
    return pal != nullptr && pal->m_isParachuting;
}
// The slot's pal leaves its owner (it parachutes away in its next step).
inline void SendAway(EntityGravlin_c& hero, int slot)
{
    if (EntityDoggy_c* pal = InSlot(hero, slot))
    {
        pal->m_leaveOwner = true;
    }
}
} // namespace HeroPets

namespace HeroMoves
{
// One barrel roll in a random direction at the hero's own scale.
inline void DoBarrelRoll(EntityGravlin_c& hero)
{
    hero.DoBarrelRoll(Engine::Maths::RandomBool(), 1, 1.0f);
}
// The plain bounce, with no flip sound.
inline void ApplyBounce(EntityGravlin_c& hero)
{
    hero.ApplyBounce(0.0f);
}
inline bool IsBouncing(EntityGravlin_c const& hero)
{
    return hero.IsBouncing();
}
} // namespace HeroMoves
} // namespace Gravlin::Entity
