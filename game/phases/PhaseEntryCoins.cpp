// The coin spawn.
#include "game/phases/PhaseEntryCoins.h"

#include "game/entities/pickups/EntityCoin.h"

namespace Gravlin
{
Entity::EntityCoin_c* PhaseEntryCoins_c::SpawnCoin(b2Vec2 const& position, float direction, float swaySpeed,
                                                   float swayAmplitude, bool gold, float relativeSpeed,
                                                   float delay, float speedScale)
{
    float const multiplier = relativeSpeed * (speedScale == 0.0f ? 1.0f : speedScale);
    return new Entity::EntityCoin_c(Entity::EntityFallSpeedController_c::SetupData(multiplier, delay),
                                    position, direction, swaySpeed, swayAmplitude, gold);
}
} // namespace Gravlin
