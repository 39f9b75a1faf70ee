// The stage clock: the system time, or a fixed time set by the host.
#include "platform/stage/Clock.h"

#include <atomic>
#include <cstdint>

namespace Stage
{
namespace
{
std::atomic<bool> g_fixed{false};
std::atomic<std::int64_t> g_fixedTime{0};
} // namespace

std::time_t Clock::Now()
{
    if (g_fixed.load(std::memory_order_acquire))
    {
        return static_cast<std::time_t>(g_fixedTime.load(std::memory_order_relaxed));
    }
    return std::time(nullptr);
}

void Clock::SetFixedTime(std::time_t seconds)
{
    g_fixedTime.store(static_cast<std::int64_t>(seconds), std::memory_order_relaxed);
    g_fixed.store(true, std::memory_order_release);
}

void Clock::ClearFixedTime()
{
    g_fixed.store(false, std::memory_order_release);
}

bool Clock::IsFixed()
{
    return g_fixed.load(std::memory_order_acquire);
}
} // namespace Stage
