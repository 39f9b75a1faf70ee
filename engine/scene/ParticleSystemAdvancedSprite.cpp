// The particle sprite cache's frame tick; there is no cache to advance yet.
#include "engine/scene/ParticleSystemAdvancedSprite.h"

namespace Engine::Effects
{
void ParticleSystemAdvancedSprite::TickCache(float dt)
{
    (void)dt;
}
} // namespace Engine::Effects
