// The rank table, the raw rank and plans left, promotion and the bonuses.
#include "game/core/RankManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/main/Game.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"

namespace Gravlin
{
namespace
{
// Builds the rank table and the bonus map in the constructor, then works out the rank and the
// plans left from the secured-plans count read through Statistics(). No current rank is stored, so
// raising that count is all a promotion does. Ranks must be registered before FinaliseRanks, which
// turns their steps into the running totals the queries compare with the count. GetRawRank counts
// from 0, while GetRank and GetRankBonusForRank take numbers from 1, hence the + 1 where they
// meet.
struct RankRow_s
{
    char const* name;
    char const* icon;
    char const* background;
    int step;
};

constexpr char const* kSilverRing = "{RANK.BACKGROUND.SILVER.RING}";
constexpr char const* kSilverShield = "{RANK.BACKGROUND.SILVER.SHIELD}";
constexpr char const* kGoldShield = "{RANK.BACKGROUND.GOLD.SHIELD}";

// The number is the plans needed on top of the rank before, not a total; the totals run 0, 3, 12,
// 24, 36 and so on up to 476.
constexpr RankRow_s kRanks[RankManager::kRankCount] = {
    {"Rank.Nub", "{RANK.NUB}", kSilverRing, 0},
    {"Rank.Green Boy", "{RANK.GREENBOY}", kSilverRing, 3},
    {"Rank.Fodder", "{RANK.FODDER}", kSilverRing, 9},
    {"Rank.Jump Nugget", "{RANK.JUMPNUGGET}", kSilverRing, 12},
    {"Rank.Sergeant Bexo", "{RANK.SERGEANTBEXO}", kSilverRing, 12},
    {"Rank.Foo Master", "{RANK.FOOMASTER}", kSilverRing, 18},
    {"Rank.Air Catcher", "{RANK.AIRCATCHER}", kSilverRing, 18},
    {"Rank.Flakateer", "{RANK.FLAKATEER}", kSilverRing, 24},
    {"Rank.Zepp Swooper", "{RANK.ZEPPSWOOPER}", kSilverRing, 24},
    {"Rank.Captain Bexo", "{RANK.CAPTAINBEXO}", kSilverRing, 33},
    {"Rank.Sky Sheriff", "{RANK.SKYSHERIFF}", kSilverRing, 33},
    {"Rank.Ace", "{RANK.ACE}", kSilverRing, 45},
    {"Rank.Mr Chief", "{RANK.MRCHIEF}", kSilverRing, 45},
    {"Rank.Rurur Basher", "{RANK.BULLYBASHER}", kSilverShield, 50},
    {"Rank.General Bexo", "{RANK.GENERALBEXO}", kSilverShield, 50},
    {"Rank.Bexo The Man", "{RANK.BEXOTHEMAN}", kGoldShield, 50},
    {"Rank.Bexo The Man", "{RANK.BEXOTHEMAN}", kGoldShield, 50},
};

struct BonusRow_s
{
    int rank;
    RankBonus bonus;
};

// Keyed by rank number from 1; numbers without a row have no bonus. The row for 17 serves ranks
// past the table, through GetRankBonusForRank.
constexpr BonusRow_s kBonuses[] = {
    {2, {10, 5, 0}},   {4, {0, 0, 1}},    {5, {10, 5, 1}},   {7, {10, 5, 2}},   {9, {20, 10, 2}},
    {12, {20, 10, 2}}, {15, {20, 10, 2}}, {16, {20, 10, 3}}, {17, {20, 10, 1}},
};

int ClampToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

RankManager::RankManager()
{
    m_bonuses.reserve(10);
    for (int i = 0; i < kRankCount; ++i)
    {
        RankRow_s const& row = kRanks[i];
        RegisterRank(Rank{row.name, row.icon, row.background, row.step, i, -1, -1});
    }
    for (BonusRow_s const& row : kBonuses)
    {
        RegisterRankBonus(row.rank, row.bonus);
    }
    FinaliseRanks();
}

void RankManager::RegisterRank(Rank const& rank)
{
    m_ranks.push_back(std::make_unique<Rank>(rank));
}

void RankManager::RegisterRankBonus(int rank, RankBonus const& bonus)
{
    m_bonuses[rank] = std::make_unique<RankBonus>(bonus);
}

// Each rank starts where the one before ends: the first gets start 0 and next 3, the second start
// 3 and next 12. The first rank's own step is not added. Sums begin from 0 at each call, so it can
// run again after more ranks are registered.
void RankManager::FinaliseRanks()
{
    if (m_ranks.empty())
    {
        return;
    }
    int sum = 0;
    for (std::size_t i = 0; i + 1 < m_ranks.size(); ++i)
    {
        m_ranks[i]->m_start = sum;
        sum += m_ranks[i + 1]->m_step;
        m_ranks[i]->m_next = sum;
    }
    m_ranks.back()->m_start = sum;
    m_ranks.back()->m_next = -1;
}

// Null when nothing is bound and there is no game, which is why the callers check; Plans then
// reads as 0.
GravlinGameStatistics_c* RankManager::Statistics() const
{
    if (m_bound != nullptr)
    {
        return m_bound;
    }
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->m_statistics : nullptr;
}

unsigned RankManager::Plans() const
{
    GravlinGameStatistics_c const* statistics = Statistics();
    return statistics != nullptr ? statistics->m_data.TotalSecretPlansSecured : 0u;
}

int RankManager::GetRawRank() const
{
    if (m_ranks.empty())
    {
        return 0;
    }
    unsigned const plans = Plans();
    for (std::size_t i = 1; i < m_ranks.size(); ++i)
    {
        // With 10 plans, 10 is not below 3 but is below 12, so the answer is 1.
        if (plans < static_cast<unsigned>(m_ranks[i]->m_start))
        {
            return static_cast<int>(i) - 1;
        }
    }
    Rank const& last = *m_ranks.back();
    // Guards the division against a last rank registered with a step of 0. With 526 plans the
    // result is 16 + (526 - 476) / 50 = 17.
    int const step = last.m_step > 0 ? last.m_step : 1;
    return ClampToInt(static_cast<std::int64_t>(last.m_index) +
                      (static_cast<std::int64_t>(plans) - last.m_start) / step);
}

Rank const* RankManager::GetRank(int n) const
{
    if (m_ranks.empty())
    {
        return nullptr;
    }
    if (n < 1)
    {
        return m_ranks.front().get();
    }
    std::size_t const index = static_cast<std::size_t>(n) - 1;
    return index < m_ranks.size() ? m_ranks[index].get() : m_ranks.back().get();
}

int RankManager::GetNumPlansLeftForNextRank() const
{
    int const raw = GetRawRank();
    Rank const* record = GetRank(raw + 1);
    if (record == nullptr)
    {
        return 0;
    }
    // In 64 bits: far past the table the target would not fit an int.
    std::int64_t target = record->m_next;
    if (record->m_next == -1)
    {
        // The last record repeats every m_step plans: at 600 plans the raw rank is 18, so the
        // target is 476 + (18 - 16 + 1) * 50 = 626 and 26 are left.
        target = static_cast<std::int64_t>(record->m_start) +
                 (static_cast<std::int64_t>(raw) - record->m_index + 1) * record->m_step;
    }
    return ClampToInt(target - static_cast<std::int64_t>(Plans()));
}

int RankManager::GetNumPiesEarned() const
{
    GravlinGameStatistics_c const* statistics = Statistics();
    if (statistics == nullptr)
    {
        return 0;
    }
    std::uint32_t const earned = statistics->m_data.m_totalEverPiesEarned;
    std::uint32_t const used = statistics->m_data.m_totalEverPiesUsed;
    return used >= earned ? 0 : ClampToInt(static_cast<std::int64_t>(earned) - used);
}

void RankManager::IncrementNumRankPlans(int n)
{
    if (GravlinGameStatistics_c* statistics = Statistics())
    {
        statistics->m_data.TotalSecretPlansSecured += static_cast<std::uint32_t>(n);
    }
}

// From 0 plans, n of 15 spends 3 and then 9 to gain two ranks, and the remaining 3 are added after
// the loop. Testing left > 0 keeps the loop from spinning when there is no rank to reach.
bool RankManager::Promote(int n)
{
    bool promoted = false;
    int left = GetNumPlansLeftForNextRank();
    while (left > 0 && n >= left)
    {
        IncrementNumRankPlans(left);
        n -= left;
        promoted = true;
        left = GetNumPlansLeftForNextRank();
    }
    IncrementNumRankPlans(n);
    return promoted;
}

void RankManager::Save()
{
    if (GravlinGameStatistics_c* statistics = Statistics())
    {
        statistics->Save();
    }
}

void RankManager::ResetCareer()
{
    if (GravlinGameStatistics_c* statistics = Statistics())
    {
        statistics->m_data.TotalSecretPlansSecured = 0;
    }
    Save();
    if (GravlinGame_c* game = Engine::Game_c::GetGravlinGame())
    {
        game->m_options.Save();
    }
}

// Past the table the last row is used for every second rank. With 17 ranks, 18, 20 and 22 get the
// row of 17, while 17, 19 and 21 get none.
RankBonus const* RankManager::GetRankBonusForRank(int n) const
{
    int const count = static_cast<int>(m_ranks.size());
    int key = n;
    if (n >= count)
    {
        if ((n - count) % 2 == 0)
        {
            return nullptr;
        }
        key = count;
    }
    auto const found = m_bonuses.find(key);
    return found != m_bonuses.end() ? found->second.get() : nullptr;
}

// Finds the bonus of the highest rank reached that has one, going down to 1-based rank n + 1. With
// a raw rank of 5 and n of 3 it tries 6, which has none, and returns that of 5.
RankBonus const* RankManager::GetRankBonus(int n) const
{
    for (int b = GetRawRank() + 1; b >= n + 1; --b)
    {
        if (RankBonus const* bonus = GetRankBonusForRank(b))
        {
            return bonus;
        }
    }
    return nullptr;
}
} // namespace Gravlin
