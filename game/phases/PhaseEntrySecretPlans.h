#pragma once
// The secret-plans phase entry, as far as it is built: the spawn of one sheet of plans at a point
// with its drift set-up (the entry's spawn rules and timers are not built). GL thread only.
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
    // Joins this kind's registry, then files itself as an entry (its spawn is not built yet).
    using PhaseEntry_c::PhaseEntry_c;

    // A new sheet (owned by the entity list) drifting at relativeSpeed times the fall speed after
    // warningTime seconds (scaled by the time modifier).
    static Entity::EntitySecretPlans_c* SpawnSecretPlans(b2Vec2 const& position, float relativeSpeed,
                                                         float warningTime);
};
} // namespace Gravlin
