// The logo jingle's start gate and the requested tune.
#include "game/audio/AudioTune.h"

namespace Gravlin::AD
{
void AudioTune_c::StartQuogMaroskTune()
{
    m_jingleTimer.store(kJingleStartDelay, std::memory_order_release);
}

bool AudioTune_c::IsQuogMaroskTuneFinished() const
{
    return m_jingleTimer.load(std::memory_order_acquire) <= 0.0f;
}

void AudioTune_c::Tick(float dt)
{
    ++m_ticks;
    float const timer = m_jingleTimer.load(std::memory_order_acquire);
    if (timer > 0.0f)
    {
        float const left = timer - (dt > 0.0f ? dt : 0.0f);
        // At 0 the jingle would start here; with no music player it is absent.
        m_jingleTimer.store(left > 0.0f ? left : 0.0f, std::memory_order_release);
    }
}

void AudioTune_c::SetTune(TUNES::Enum tune, float blendSeconds)
{
    (void)blendSeconds;
    m_targetTune = tune;
}
} // namespace Gravlin::AD
