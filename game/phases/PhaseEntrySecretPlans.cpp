// The secret-plans spawn.
#include "game/phases/PhaseEntrySecretPlans.h"

#include "game/entities/pickups/EntitySecretPlans.h"

namespace Gravlin
{
Entity::EntitySecretPlans_c* PhaseEntrySecretPlans_c::SpawnSecretPlans(b2Vec2 const& position,
                                                                       float relativeSpeed, float warningTime)
{
    return new Entity::EntitySecretPlans_c(
        Entity::EntityFallSpeedController_c::SetupData(relativeSpeed, warningTime), position);
}
} // namespace Gravlin
