#pragma once
// The secret-plans phase entry ("SP_Random"): one sheet of plans at a random point along the bottom
// edge, when the plans rule allows it; and the spawn of one sheet at a point with its drift set-up.
// GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
namespace Entity
{
class EntitySecretPlans_c;
}

class PhaseEntrySecretPlans_c : public Engine::Templates::Autolist<PhaseEntrySecretPlans_c>,
                                public PhaseEntry_c
{
public:
    // Joins this kind's registry, then files itself as an entry.
    using PhaseEntry_c::PhaseEntry_c;

    static constexpr float m_defaultRelativeSpeed = 0.5f; // the catalogue's plans entry's speed

    // One sheet hung with its top edge at a random point of the bottom edge (0.2 to 0.8 of the width)
    // at the entry's speed, unless plans spawned less than the phase manager's minimum time ago and
    // this is a training run or plans already spawned in this run: then nothing (and the entry is
    // finished at once). A sheet sets the run's plans flag and restarts the time since plans.
    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }
    unsigned GetMinimumEntries() const override { return 1; }

    // A new sheet (owned by the entity list) drifting at relativeSpeed times the fall speed after
    // warningTime seconds (scaled by the time modifier).
    static Entity::EntitySecretPlans_c* SpawnSecretPlans(b2Vec2 const& position, float relativeSpeed,
                                                         float warningTime);
};
} // namespace Gravlin
