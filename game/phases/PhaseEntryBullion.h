#pragma once
// The bullion phase entry ("BULL_Random"): one gold bar at a random point along the bottom edge; and
// the spawn of one bar, which the mine formations and the pirate pal call too. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
namespace Entity
{
class EntityBullion_c;
}

class PhaseEntryBullion_c : public Engine::Templates::Autolist<PhaseEntryBullion_c>, public PhaseEntry_c
{
public:
    // Joins this kind's registry, then files itself as an entry.
    using PhaseEntry_c::PhaseEntry_c;

    static constexpr float m_defaultRelativeSpeed = 0.5f; // the catalogue's bullion entry's speed

    // One bar hung with its top edge at a random point of the bottom edge (0.2 to 0.8 of the width),
    // drifting at the relative-speed spring's current value (its target left alone).
    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }
    bool IsFinished() override { return PassedScreenThreshold(0.5f, 0.4f, false); }
    unsigned GetMinimumEntries() const override { return 1; }

    // A new bar at the position (owned by the entity list) drifting at relativeSpeed times the fall
    // speed after warningTime seconds (scaled by the fall speed's time modifier).
    static Entity::EntityBullion_c* SpawnBullion(b2Vec2 const& position, float relativeSpeed,
                                                 float warningTime);
};
} // namespace Gravlin
