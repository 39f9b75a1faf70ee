// Random-interval timer; see TimerUtils.h.
#include "engine/core/TimerUtils.h"

#include <utility>

#include "engine/core/Maths.h"

namespace Engine::General::TimerUtils
{
RandomCallback_c::RandomCallback_c(float minInterval, float maxInterval, std::function<void()> callback)
    : m_minInterval(minInterval), m_maxInterval(maxInterval), m_callback(std::move(callback))
{
}

void RandomCallback_c::Tick(float dt)
{
    if (m_timeLeft <= 0.0f)
    {
        return;
    }
    // Time past zero is dropped: with 0.1 s left, a dt of 0.5 fires once and the next interval
    // starts in full.
    m_timeLeft -= dt;
    if (m_timeLeft > 0.0f)
    {
        return;
    }
    // Drawn before the call, so a callback that uses SetTimeLeft, say with 0 to disarm the timer,
    // has the last word.
    m_timeLeft = GetNextRandomOneShotTime();
    if (m_callback)
    {
        m_callback();
    }
}

float RandomCallback_c::GetNextRandomOneShotTime() const
{
    return Engine::Maths::RandomFloatRange(m_minInterval, m_maxInterval);
}

void RandomCallback_c::SetIntervals(float minInterval, float maxInterval)
{
    // A countdown already running is left alone; the new limits count from the next draw.
    m_minInterval = minInterval;
    m_maxInterval = maxInterval;
}

void RandomCallback_c::SetCallback(std::function<void()> callback)
{
    m_callback = std::move(callback);
}
} // namespace Engine::General::TimerUtils
