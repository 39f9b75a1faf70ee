#pragma once
// Waiting for another thread or process (a loading thread, the texture loader, a child program) in a
// test. A machine busy with other builds only makes the wait longer, so the bound is minutes of wall
// time, never a count of frames or polls: a test fails only when what it waits for never comes, and
// then it says what that was.
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

namespace TestSupport
{
// How long a test waits for work outside its own thread before it gives up.
inline constexpr std::chrono::minutes kPatience{5};

// Calls step() until done() holds; after the first quickSteps steps each step is followed by a 1 ms
// sleep, so that a frame loop leaves the other thread the machine. False, with a line naming what on
// standard error, when done() still does not hold after kPatience (the benchmarks use it too,
// so it reports without the test framework).
template <class Done, class Step>
bool StepUntil(std::string_view what, Done&& done, Step&& step, int quickSteps = 0)
{
    auto const until = std::chrono::steady_clock::now() + kPatience;
    for (int steps = 0; !done(); ++steps)
    {
        if (std::chrono::steady_clock::now() > until)
        {
            std::fprintf(stderr, "gave up after %d minutes waiting for %.*s\n",
                         static_cast<int>(kPatience.count()), static_cast<int>(what.size()), what.data());
            return false;
        }
        step();
        if (steps >= quickSteps)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}

// StepUntil with nothing to do between the polls but sleep.
template <class Done>
bool WaitUntil(std::string_view what, Done&& done)
{
    return StepUntil(what, std::forward<Done>(done), [] {});
}
} // namespace TestSupport
