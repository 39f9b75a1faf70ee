// The bullion spawn.
#include "game/phases/PhaseEntryBullion.h"

#include "game/entities/pickups/EntityBullion.h"

namespace Gravlin
{
Entity::EntityBullion_c* PhaseEntryBullion_c::SpawnBullion(b2Vec2 const& position, float relativeSpeed,
                                                           float warningTime)
{
    return new Entity::EntityBullion_c(
        Entity::EntityFallSpeedController_c::SetupData(relativeSpeed, warningTime), position);
}
} // namespace Gravlin
