#pragma once
// The ranks: a table of 17 ranks with cumulative plan thresholds, worked out at every call from one
// career statistic, the secured-plans count ("TotalSecretPlansSecured"); past the table every 50
// further plans are one more rank. Also the pies available (earned minus used, never below 0) and
// the rank bonuses (which nothing reads). The game object holds one by value; it reads the game
// object's statistics unless a test binds statistics of its own. GL thread only.
//
// The game over raises the secured-plans count by the plans secured in the run (Promote), before
// the run is folded into the statistics and saved.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Gravlin
{
class GravlinGameStatistics_c;

struct Rank
{
    std::string m_nameKey;       // translation key of the name
    std::string m_iconTag;       // text-markup token of the badge
    std::string m_backgroundTag; // text-markup token of the badge background
    int m_step = 0;              // plans from the rank before
    int m_index = 0;             // position in the table
    int m_start = -1;            // cumulative plans at which it begins (-1 until finalised)
    int m_next = -1;             // where the next begins; -1 for the last record
};

struct RankBonus
{
    int m_first = 0;
    int m_second = 0;
    int m_third = 0;
};

class RankManager
{
public:
    static constexpr int kRankCount = 17;

    RankManager();
    RankManager(RankManager const&) = delete;
    RankManager& operator=(RankManager const&) = delete;

    void RegisterRank(Rank const& rank);
    // Replaces a bonus already under that rank number.
    void RegisterRankBonus(int rank, RankBonus const& bonus);
    void FinaliseRanks();

    // 0-based rank from the plans count.
    int GetRawRank() const;
    // The record of 1-based rank n; past the table the last record, below 1 the first.
    Rank const* GetRank(int n) const;
    int GetNumPlansLeftForNextRank() const;
    // Pies earned ever minus pies used ever; 0 when more were used than earned.
    int GetNumPiesEarned() const;
    // Adds n to the secured-plans count (wrapping as the unsigned count does).
    void IncrementNumRankPlans(int n);
    // Adds n plans rank by rank; true when at least one rank was gained. Does not save.
    bool Promote(int n);
    void Save();
    // Secured plans to 0, Save, then the options are saved.
    void ResetCareer();
    RankBonus const* GetRankBonusForRank(int n) const;
    RankBonus const* GetRankBonus(int n) const;

    // Statistics to read instead of the game object's (null puts the game object's back).
    void BindStatistics(GravlinGameStatistics_c* statistics) { m_bound = statistics; }

private:
    GravlinGameStatistics_c* Statistics() const;
    unsigned Plans() const;

    std::vector<std::unique_ptr<Rank>> m_ranks;
    std::unordered_map<int, std::unique_ptr<RankBonus>> m_bonuses;
    GravlinGameStatistics_c* m_bound = nullptr;
};
} // namespace Gravlin
