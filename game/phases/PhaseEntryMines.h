#pragma once
// The mine phase entries, as far as others call them: the spawn of one mine of a formation, in the
// playfield or as small background scenery. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

#include "game/entities/hazards/EntityMine.h"

namespace Gravlin
{
class PhaseEntryMines_c : public Engine::Templates::Autolist<PhaseEntryMines_c>, public PhaseEntry_c
{
public:
    // Joins this kind's registry, then files itself as an entry (its spawn is not built yet).
    using PhaseEntry_c::PhaseEntry_c;

    static float const m_scale;       // every formation mine's scale, and the rows' spacing factor
    static float const m_warningTime; // seconds a new mine waits (hidden) before it drifts

    // SpawnMine with m_scale.
    static Entity::EntityMine_c* CreateMine(Entity::EntityMine_c::Type::Enum type, b2Vec2 const& position,
                                            bool background, bool first, float phase, float direction,
                                            float sidewaysSpeed, float relativeSpeed);
    // A playfield mine on "PlayLayer" that interacts, or a background mine on "BackgroundLayer" that
    // never does, smaller, slower and deeper by one random draw. Owned by the entity list; null (one
    // log line) when the drawing layer does not exist.
    static Entity::EntityMine_c* SpawnMine(Entity::EntityMine_c::Type::Enum type, bool background,
                                           float scale, b2Vec2 const& position, bool first, float phase,
                                           float direction, float sidewaysSpeed, float relativeSpeed);
};
} // namespace Gravlin
