#pragma once
// What the power-ups ask of the hero that is not built yet, in one place so that each
// link is replaced by the real call once that code exists:
// - the pals: the hero has no pet slots yet, so no slot is ever occupied, no pal parachutes and no
//   pal can be sent away (the shield therefore ends at its first tick, and neither power-up takes
//   the spy's or the scientist's bonus);
// - the falling state's barrel roll and bounce: not built, so a hit that would roll or bounce the
//   hero leaves his motion alone.
// Each link says so in its answer; none pretends to do what is missing. GL thread only.
namespace Gravlin::Entity
{
class EntityGravlin_c;

namespace HeroPets
{
constexpr int kSpySlot = 3;       // the pal kind "DoggySpy"
constexpr int kScientistSlot = 7; // the pal kind "DoggyScientist"

// Always false: no pet slot exists yet.
inline bool SlotOccupied(EntityGravlin_c const& hero, int slot)
{
    (void)hero;
    (void)slot;
    return false;
}
// Always false: no pal exists yet.
inline bool IsParachuting(EntityGravlin_c const& hero, int slot)
{
    (void)hero;
    (void)slot;
    return false;
}
// Would set the slot's pal leaving its owner; nothing, as no pal exists yet.
inline void SendAway(EntityGravlin_c& hero, int slot)
{
    (void)hero;
    (void)slot;
}
} // namespace HeroPets

namespace HeroMoves
{
// Would start a barrel roll in a random direction (strength 1, 1 s); not built: nothing.
inline void DoBarrelRoll(EntityGravlin_c& hero)
{
    (void)hero;
}
// Would bounce the hero (kind 0); not built: nothing.
inline void ApplyBounce(EntityGravlin_c& hero)
{
    (void)hero;
}
// Not built: the hero never bounces.
inline bool IsBouncing(EntityGravlin_c const& hero)
{
    (void)hero;
    return false;
}
} // namespace HeroMoves
} // namespace Gravlin::Entity
