#pragma once
// This thread's CPU time, for tests that compare the cost of two sizes of one task: other work on a
// busy machine does not count toward it, as wall time would.
#include <ctime>

namespace TestSupport
{
inline double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
} // namespace TestSupport
