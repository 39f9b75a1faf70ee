#pragma once
// The career statistics. What exists now: the per-run block and its result flags that ResetGame
// clears, the five last-failed leaderboard scores that the score callback clears, and Save, which
// counts its calls (nothing is stored: the cloud data map is not built). One object per process.
#include <cstdint>

namespace Gravlin
{
struct GravlinGamePerGameStatisticsData
{
    std::uint32_t m_words[76] = {};
};

struct GravlinGameStatisticsData
{
    std::uint32_t LastFailedRecordedDistance = 0;
    std::uint32_t LastFailedRecordedScore = 0;
    std::uint32_t LastFailedRecordedFastestTimeTo1000Feet = 0;
    std::uint32_t LastFailedRecordedFastestTimeTo5000Feet = 0;
    std::uint32_t LastFailedRecordedFastestTimeTo10000Feet = 0;
    // Written by the dive sound: terminal velocities reached, and the longest stretch at terminal
    // velocity in whole seconds.
    std::uint32_t TerminalVelocitiesReached = 0;
    std::uint32_t LongestTimeAtTerminalVelocity = 0;
};

class GravlinGameStatistics_c
{
public:
    static constexpr int kResultFlagCount = 7;

    void ClearPerGame()
    {
        m_perGame = GravlinGamePerGameStatisticsData{};
        for (bool& flag : m_resultFlags)
        {
            flag = false;
        }
    }
    void Save() { ++m_saves; }
    unsigned GetSaveCount() const { return m_saves; }

    GravlinGameStatisticsData m_data;
    GravlinGamePerGameStatisticsData m_perGame;
    bool m_resultFlags[kResultFlagCount] = {};
    bool m_changed = false; // set by whoever changes m_data

private:
    unsigned m_saves = 0;
};
} // namespace Gravlin
