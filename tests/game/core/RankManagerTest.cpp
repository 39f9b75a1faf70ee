// The ranks from the secured-plans count: the table's thresholds, the raw rank in and past the
// table, plans left, promotion, the pies available (never wrapping) and the bonuses.
#include <gtest/gtest.h>

#include "game/core/GameStatistics.h"
#include "game/core/RankManager.h"
#include "platform/stage/FileUtils.h"
#include "tests/support/TempDir.h"

namespace
{
// The member order matters on destruction: the ranks go first, then the statistics they point to,
// and the folder last.
class RankManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder must be set before the statistics are built, because they load and save their
        // file there. A new folder per test means no counts carry over.
        Stage::FileUtils::Instance().SetWritableFolder(m_dir.Path());
        m_statistics = std::make_unique<Gravlin::GravlinGameStatistics_c>();
        m_ranks.BindStatistics(m_statistics.get());
    }
    // Writes the count directly, with no promotion and no save, so a test can start from any
    // number of plans.
    void Plans(unsigned n) { m_statistics->m_data.TotalSecretPlansSecured = n; }

    TestSupport::TempDir m_dir;
    std::unique_ptr<Gravlin::GravlinGameStatistics_c> m_statistics;
    Gravlin::RankManager m_ranks;
};
} // namespace

TEST_F(RankManagerTest, ThresholdsFinaliseToTheCumulativeSteps)
{
    // Running totals of the plans needed: the steps 3, 9, 12 and 12 give the starts 3, 12, 24 and
    // 36.
    int const starts[] = {0, 3, 12, 24, 36, 54, 72, 96, 120, 153, 186, 231, 276, 326, 376, 426, 476};
    for (int i = 0; i < Gravlin::RankManager::kRankCount; ++i)
    {
        // GetRank counts from 1 while m_index counts from 0, hence the i + 1.
        Gravlin::Rank const* rank = m_ranks.GetRank(i + 1);
        ASSERT_NE(rank, nullptr);
        EXPECT_EQ(rank->m_index, i);
        EXPECT_EQ(rank->m_start, starts[i]);
        // Each rank ends where the next begins; the last has no successor and holds -1.
        EXPECT_EQ(rank->m_next, i + 1 < Gravlin::RankManager::kRankCount ? starts[i + 1] : -1);
    }
    EXPECT_EQ(m_ranks.GetRank(17)->m_nameKey, "Rank.Bexo The Man");
    EXPECT_EQ(m_ranks.GetRank(16)->m_nameKey, "Rank.Bexo The Man");
    // Ranks past the table give the last record, so a raw rank of any size still has a name and
    // picture.
    EXPECT_EQ(m_ranks.GetRank(99), m_ranks.GetRank(17));
    EXPECT_EQ(m_ranks.GetRank(0), m_ranks.GetRank(1)) << "below 1 gives the first record";
    EXPECT_EQ(m_ranks.GetRank(14)->m_backgroundTag, "{RANK.BACKGROUND.SILVER.SHIELD}");
}

// Within the table the raw rank is the index of the last start reached. From 476 on, each further
// 50 plans add one: 530 gives 16 + 54 / 50 = 17, and the next step at 576 is 46 away.
TEST_F(RankManagerTest, RawRankAndPlansLeft)
{
    struct Case_s
    {
        unsigned plans;
        int raw;
        int left;
    };
    for (Case_s const& c :
         {Case_s{0, 0, 3}, Case_s{2, 0, 1}, Case_s{3, 1, 9}, Case_s{11, 1, 1}, Case_s{12, 2, 12},
          Case_s{35, 3, 1}, Case_s{475, 15, 1}, Case_s{476, 16, 50}, Case_s{500, 16, 26}, Case_s{525, 16, 1},
          Case_s{526, 17, 50}, Case_s{530, 17, 46}, Case_s{576, 18, 50}, Case_s{600, 18, 26}})
    {
        Plans(c.plans);
        EXPECT_EQ(m_ranks.GetRawRank(), c.raw) << c.plans;
        EXPECT_EQ(m_ranks.GetNumPlansLeftForNextRank(), c.left) << c.plans;
    }
    // The largest count: the rank and the target stay in range.
    Plans(4294967295u);
    EXPECT_EQ(m_ranks.GetRawRank(), 16 + (4294967295 - 476) / 50);
    EXPECT_GT(m_ranks.GetNumPlansLeftForNextRank(), 0);
    EXPECT_LE(m_ranks.GetNumPlansLeftForNextRank(), 50);
}

TEST_F(RankManagerTest, PromoteGainsRankByRank)
{
    // The result tells whether a rank was gained. From 0, 13 plans pass the starts 3 and 12 in one
    // call and reach raw rank 2.
    EXPECT_TRUE(m_ranks.Promote(13));
    EXPECT_EQ(m_statistics->m_data.TotalSecretPlansSecured, 13u);
    EXPECT_EQ(m_ranks.GetRawRank(), 2);
    Plans(0);
    EXPECT_TRUE(m_ranks.Promote(10));
    EXPECT_EQ(m_statistics->m_data.TotalSecretPlansSecured, 10u);
    EXPECT_EQ(m_ranks.GetRawRank(), 1);
    Plans(0);
    // Two plans stop short of the first step at 3, so the answer is false, but they are still
    // added.
    EXPECT_FALSE(m_ranks.Promote(2));
    EXPECT_EQ(m_statistics->m_data.TotalSecretPlansSecured, 2u);
    unsigned const saves = m_statistics->GetSaveCount();
    m_ranks.IncrementNumRankPlans(4);
    EXPECT_EQ(m_statistics->m_data.TotalSecretPlansSecured, 6u);
    EXPECT_EQ(m_statistics->GetSaveCount(), saves) << "promotion saves nothing";
    // Saving is a separate step, so whoever promotes must call it for the new count to be kept.
    m_ranks.Save();
    EXPECT_EQ(m_statistics->GetSaveCount(), saves + 1);
}

TEST_F(RankManagerTest, PiesAvailableNeverWrap)
{
    m_statistics->m_data.m_totalEverPiesEarned = 7;
    m_statistics->m_data.m_totalEverPiesUsed = 3;
    EXPECT_EQ(m_ranks.GetNumPiesEarned(), 4);
    // Both counts are unsigned, so 7 - 9 would wrap to a huge number if it were not caught.
    m_statistics->m_data.m_totalEverPiesUsed = 9;
    EXPECT_EQ(m_ranks.GetNumPiesEarned(), 0) << "more used than earned (outside data) gives 0";
    // Four billion is more than an int holds, so the result stops at the largest int and does not
    // turn negative.
    m_statistics->m_data.m_totalEverPiesEarned = 4000000000u;
    m_statistics->m_data.m_totalEverPiesUsed = 0;
    EXPECT_EQ(m_ranks.GetNumPiesEarned(), 2147483647);
    Gravlin::RankManager unbound; // no game object: no statistics, nothing to read
    EXPECT_EQ(unbound.GetNumPiesEarned(), 0);
    EXPECT_EQ(unbound.GetRawRank(), 0);
}

TEST_F(RankManagerTest, Bonuses)
{
    struct Case_s
    {
        int n;
        bool found;
        int first, second, third;
    };
    // The lookup is exact: ranks 17, 19 and 3 have no bonus of their own and give null, so the
    // zeros in those rows are never compared.
    for (Case_s const& c :
         {Case_s{16, true, 20, 10, 3}, Case_s{17, false, 0, 0, 0}, Case_s{18, true, 20, 10, 1},
          Case_s{19, false, 0, 0, 0}, Case_s{20, true, 20, 10, 1}, Case_s{3, false, 0, 0, 0},
          Case_s{2, true, 10, 5, 0}})
    {
        Gravlin::RankBonus const* bonus = m_ranks.GetRankBonusForRank(c.n);
        ASSERT_EQ(bonus != nullptr, c.found) << c.n;
        if (bonus != nullptr)
        {
            EXPECT_EQ(bonus->m_first, c.first);
            EXPECT_EQ(bonus->m_second, c.second);
            EXPECT_EQ(bonus->m_third, c.third);
        }
    }
    // 40 lies between the starts 36 and 54, which makes raw rank 4, or rank 5 counted from 1.
    Plans(40); // raw rank 4: the latest bonus at or below rank 5 is rank 5's
    EXPECT_EQ(m_ranks.GetRankBonus(0), m_ranks.GetRankBonusForRank(5));
    EXPECT_EQ(m_ranks.GetRankBonus(5), nullptr);
    // At rank 1 there is no bonus at or below, so the result is null until one is registered for
    // rank 1.
    Plans(0);
    EXPECT_EQ(m_ranks.GetRankBonus(0), nullptr);
    m_ranks.RegisterRankBonus(1, Gravlin::RankBonus{1, 2, 3});
    EXPECT_EQ(m_ranks.GetRankBonus(0)->m_third, 3);
}
