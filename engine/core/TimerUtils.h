#pragma once
// A timer that fires a callback at random intervals (blinks, idle fidgets). The owner arms it by
// setting the time left to a first interval; every expiry draws the next interval from the shared
// random generator and fires. Seconds; ticked on the GL thread.
#include <functional>

namespace Engine::General::TimerUtils
{
class RandomCallback_c
{
public:
    RandomCallback_c() = default;
    /// Disarmed (time left 0) until SetTimeLeft.
    RandomCallback_c(float minInterval, float maxInterval, std::function<void()> callback);

    /// Does nothing while disarmed (time left <= 0); otherwise counts down by dt and, on reaching 0,
    /// draws the next interval and then calls the callback (an empty callback is skipped).
    void Tick(float dt);

    /// A uniform random interval between the minimum and the maximum.
    float GetNextRandomOneShotTime() const;

    void SetTimeLeft(float seconds) { m_timeLeft = seconds; }
    float GetTimeLeft() const { return m_timeLeft; }
    void SetIntervals(float minInterval, float maxInterval);
    void SetCallback(std::function<void()> callback);

private:
    float m_timeLeft = 0.0f;
    float m_minInterval = 0.0f;
    float m_maxInterval = 0.0f;
    std::function<void()> m_callback;
};
} // namespace Engine::General::TimerUtils
