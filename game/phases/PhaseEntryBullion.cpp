// The bullion spawn.
#include "game/phases/PhaseEntryBullion.h"

#include "game/entities/pickups/EntityBullion.h"

namespace Gravlin
{
Entity::EntityBullion_c* PhaseEntryBullion_c::SpawnBullion(b2Vec2 const& position, float relativeSpeed,
                                                           float warningTime)
{
    auto* bar = new Entity::EntityBullion_c(position);
    bar->m_relativeSpeed = relativeSpeed;
    bar->m_warningTime = warningTime;
    return bar;
}
} // namespace Gravlin
