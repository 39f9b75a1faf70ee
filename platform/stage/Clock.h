#pragma once
// The stage clock: "now" as seconds since the epoch. A host may fix the time it reports, so that
// everything seeded from the time of day repeats from run to run. Callable from any thread.
#include <ctime>

namespace Stage
{
class Clock
{
public:
    // The fixed time when one is set, else the system's time of day.
    static std::time_t Now();
    static void SetFixedTime(std::time_t seconds);
    static void ClearFixedTime();
    static bool IsFixed();
};
} // namespace Stage
