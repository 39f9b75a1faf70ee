#pragma once
// The bullion phase entry, as far as others call it: the spawn of one gold bar. GL thread only.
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
    // Joins this kind's registry, then files itself as an entry (its spawn is not built yet).
    using PhaseEntry_c::PhaseEntry_c;

    // A new bar at the position (owned by the entity list) drifting at relativeSpeed times the fall
    // speed after warningTime seconds (scaled by the fall speed's time modifier).
    static Entity::EntityBullion_c* SpawnBullion(b2Vec2 const& position, float relativeSpeed,
                                                 float warningTime);
};
} // namespace Gravlin
