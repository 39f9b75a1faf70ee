// The scene's effects manager as it stands: no effect kinds yet, only the frame and release counts.
#include "engine/scene/EffectsManager.h"

namespace Engine::Effects
{
void EffectsManager::Tick(float dt, bool paused)
{
    (void)dt;
    (void)paused;
    ++m_ticks;
}

void EffectsManager::ReleaseAll()
{
    ++m_releases;
}
} // namespace Engine::Effects
