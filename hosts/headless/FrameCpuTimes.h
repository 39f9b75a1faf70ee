#pragma once
// The CPU time the program's thread spends in each frame (the thread's own clock: the loading thread
// and other processes on the machine are not counted), kept for the whole run and summed up at its
// end: the median, the 99th percentile and the worst frame of the frames played after loading, and
// the 99th percentile of the busiest second (the 60 frames in a row that took the most). Reporting
// only: nothing of it reaches the simulation, the drawing or the trace.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Headless
{
class FrameCpuTimes_c
{
public:
    static constexpr std::size_t kSecond = 60;

    explicit FrameCpuTimes_c(std::uint64_t frames)
    {
        m_times.reserve(static_cast<std::size_t>(frames));
        m_frames.reserve(static_cast<std::size_t>(frames));
    }

    void Start() { m_start = Now(); }
    // frame: its number (from 1); loading: the frame belonged to a loading screen, and is left out.
    void Stop(std::uint64_t frame, bool loading)
    {
        double const ms = Now() - m_start;
        if (!loading)
        {
            m_times.push_back(ms);
            m_frames.push_back(frame);
        }
    }

    // One line, or nothing when no frame was timed.
    void Print() const
    {
        if (m_times.empty())
        {
            return;
        }
        std::size_t busiest = 0;
        double busiestSum = -1.0;
        double sum = 0.0;
        for (std::size_t i = 0; i < m_times.size(); ++i)
        {
            sum += m_times[i];
            if (i >= kSecond)
            {
                sum -= m_times[i - kSecond];
            }
            if (i + 1 >= kSecond && sum > busiestSum)
            {
                busiestSum = sum;
                busiest = i + 1 - kSecond;
            }
        }
        std::size_t const window = std::min(kSecond, m_times.size());
        std::vector<double> all(m_times);
        std::vector<double> second(m_times.begin() + static_cast<std::ptrdiff_t>(busiest),
                                   m_times.begin() + static_cast<std::ptrdiff_t>(busiest + window));
        std::printf("headless: frame_cpu_ms frames=%zu p50=%.4f p99=%.4f max=%.4f busiest_second_from=%llu "
                    "busiest_second_p99=%.4f\n",
                    all.size(), Percentile(all, 0.50), Percentile(all, 0.99),
                    *std::max_element(all.begin(), all.end()),
                    static_cast<unsigned long long>(m_frames[busiest]), Percentile(second, 0.99));
    }

    // Nearest rank: the smallest value with at least share of the values at or below it.
    static double Percentile(std::vector<double>& values, double share)
    {
        std::sort(values.begin(), values.end());
        std::size_t rank = static_cast<std::size_t>(share * static_cast<double>(values.size()) + 0.999999);
        rank = std::clamp<std::size_t>(rank, 1, values.size());
        return values[rank - 1];
    }

private:
    static double Now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    }

    std::vector<double> m_times;         // milliseconds, frames after loading in order
    std::vector<std::uint64_t> m_frames; // the number of each timed frame
    double m_start = 0.0;
};
} // namespace Headless
