// The fold of a run into the career: every per-run word to its career field (one table), the
// totals and bests of the run counters, the result flags, the fastest times (not in training), the
// pending fastest-time scores (the faster kept) and the per-run block cleared afterwards.
#include <gtest/gtest.h>

#include "game/core/GameStatistics.h"
#include "platform/stage/FileUtils.h"
#include "tests/support/TempDir.h"
#include "tests/support/OwnProcess.h"

namespace
{
using Gravlin::GravlinGameStatistics_c;
using W = Gravlin::PerGameWord::Enum;
using R = Gravlin::GravlinGameStatisticsData;
using RunCounters = GravlinGameStatistics_c::RunCounters_s;

class GameStatisticsFoldTest : public ::testing::Test
{
protected:
    // The folder has to be set before a test body builds its GravlinGameStatistics_c, because
    // construction looks for the legacy file there. The FileUtils instance is shared, so the path
    // stays set until the next SetUp replaces it.
    void SetUp() override { Stage::FileUtils::Instance().SetWritableFolder(m_dir.Path()); }

    TestSupport::TempDir m_dir;
};

// What each per-run word must reach: the career total (times a factor) and the career best.
struct Expect_s
{
    W word;
    // Null when the word feeds no career total, as with FirstStunDistance, which only has a best.
    // Check for null before applying the member pointer.
    std::uint32_t R::*total;
    // Null when the word keeps no best, as with ChutesAtTV.
    std::uint32_t R::*best;
    // Applies to the total only. HeliMinesPassed has 2, so each one counted in the run adds two to
    // the career; a best takes the word as it is.
    std::uint32_t factor;
};

// clang-format off
Expect_s const kExpected[] = {
    {W::PowerUpsShield, &R::TotalPowerUpsShield, &R::MostPowerUpsShield, 1},
    // Words 2 to 10 go coin magnet, biker, spy, wizard, pirate, pilot, scientist, girl, ordinary:
    // not the pal-kind order.
    {W::DoggyCoinMagnet, &R::TotalDoggyCoinMagnet, &R::MostDoggyCoinMagnet, 1},
    {W::DoggyBiker, &R::TotalDoggyBiker, &R::MostDoggyBiker, 1},
    {W::DoggySpy, &R::TotalDoggySpy, &R::MostDoggySpy, 1},
    {W::DoggyWizard, &R::TotalDoggyWizard, &R::MostDoggyWizard, 1},
    {W::DoggyPirate, &R::TotalDoggyPirate, &R::MostDoggyPirate, 1},
    {W::DoggyPilot, &R::TotalDoggyPilot, &R::MostDoggyPilot, 1},
    {W::DoggyScientist, &R::TotalDoggyScientist, &R::MostDoggyScientist, 1},
    {W::DoggyGirl, &R::TotalDoggyGirl, &R::MostDoggyGirl, 1},
    {W::DoggyNormal, &R::TotalDoggyNormal, &R::MostDoggyNormal, 1},
    {W::ParachuteOpened, &R::TotalTimeParachuteWasOpened, &R::MostTimesParachuteWasOpened, 1},
    {W::ChutesAtTV, &R::TotalChutesAtTV, nullptr, 1},
    {W::RururEscapes, &R::TotalRururEscapes, &R::MostRururEscapes, 1},
    {W::GlimzerEscapes, &R::TotalGlimzerEscapes, nullptr, 1},
    {W::TakeControlOfGunship, &R::TotalTakeControlOfGunshp, &R::MostTakeControlOfGunship, 1},
    {W::Bounces, &R::TotalBounces, &R::MostRururBounces, 1},
    {W::Stuns, &R::TotalStuns, &R::MostStuns, 1},
    {W::BarrelRolls, &R::TotalBarrelRolls, nullptr, 1},
    {W::RururEncounters, &R::TotalRururEncounters, nullptr, 1},
    {W::GlimzerEncounters, &R::TotalGlimzerEncounters, nullptr, 1},
    {W::ClosetsUsed, &R::TotalClosetsUsed, nullptr, 1},
    {W::BaddiesShot, &R::TotalBaddiesShot, &R::MostBaddiesShot, 1},
    {W::FirstStunDistance, nullptr, &R::MostDistanceWithoutStun, 1},
    {W::FirstCoinDistance, nullptr, &R::MostDistanceWithoutCoin, 1},
    {W::FirstChuteDistance, nullptr, &R::MostDistanceWithoutChute, 1},
    {W::TVReached, &R::TotalTVReached, nullptr, 1},
    {W::TimeAtTV, nullptr, &R::MostTimeAtTV, 1},
    {W::RururKilledByDog, &R::TotalRururKilledByDog, &R::MostRururKilledByDog, 1},
    {W::GlimzersCharmed, &R::TotalGlimzersCharmed, nullptr, 1},
    {W::ZeppelinsPassed, &R::TotalZeppelinsPassed, nullptr, 1},
    {W::MinesPassed, &R::TotalMinesPassed, nullptr, 1},
    {W::MissilesPassed, &R::TotalMissilesPassed, nullptr, 1},
    {W::HeliMinesPassed, &R::TotalHeliMinesPassed, nullptr, 2},
    {W::FokkersPassed, &R::TotalFokkersPassed, nullptr, 1},
    {W::BombersPassed, &R::TotalBombersPassed, nullptr, 1},
    {W::SidewindersPassed, &R::TotalSidewindersPassed, nullptr, 1},
    {W::WreckingBallsPassed, &R::TotalWreckingBallsPassed, nullptr, 1},
    {W::NuclearPassed, &R::TotalNuclearPassed, nullptr, 1},
    {W::PiratesPassed, &R::TotalPiratesPassed, nullptr, 1},
    {W::Farts, &R::TotalFarts, nullptr, 1},
    {W::MinesShot, &R::TotalMinesShot, &R::MostMinesShot, 1},
    {W::FokkersShot, &R::TotalFokkersShot, &R::MostFokkersShot, 1},
    {W::MissilesShot, &R::TotalMissilesShot, &R::MostMissilesShot, 1},
    {W::HeliMinesShot, &R::TotalHeliMines, &R::MostHeliMines, 1},
    {W::SidewindersShot, &R::TotalSidewinders, &R::MostSidewinders, 1},
    {W::Deaths, &R::DeathsTotal, nullptr, 1},
    {W::DeathsByMissile, &R::DeathsByMissile, nullptr, 1},
    {W::DeathsByFokker, &R::DeathsByFokker, nullptr, 1},
    {W::DeathsByMine, &R::DeathsByMine, nullptr, 1},
    {W::DeathsByBomb, &R::DeathsByBomb, nullptr, 1},
    {W::DeathsByNuclearBomb, &R::DeathsByNuclearBomb, nullptr, 1},
    {W::DeathsBySidewinder, &R::DeathsBySidewinder, nullptr, 1},
    {W::DeathsByWreckingBall, &R::DeathsByWreckingBall, nullptr, 1},
    {W::DeathsByRodivUvede, &R::DeathsByRodivUvede, nullptr, 1},
    {W::DeathsByGlimzer, &R::DeathsByGlimzer, nullptr, 1},
    {W::DeathsByZeppelin, &R::DeathsByZeppelin, nullptr, 1},
    {W::DeathsByPirate, &R::DeathsByPirate, nullptr, 1},
    {W::DeathsByFaceSplat, &R::DeathsByFaceSplat, nullptr, 1},
    {W::DeathsInTV, &R::DeathsInTV, nullptr, 1},
    {W::DeathsWithChuteDeployed, &R::DeathsWithChuteDeployed, nullptr, 1},
    {W::DeathsInPants, &R::DeathsInPants, nullptr, 1},
    {W::DeathsByEviscerate, &R::DeathsByEviscerate, nullptr, 1},
    {W::DeathsByFalling, &R::DeathsByFalling, nullptr, 1},
    {W::DeathsByExplosion, &R::DeathsByExplosion, nullptr, 1},
    {W::DeathsByFire, &R::DeathsByFire, nullptr, 1},
    {W::DeathsByHeliMine, &R::DeathsByHeliMine, nullptr, 1},
};
// clang-format on

RunCounters OneRun(float feet, std::int32_t points)
{
    RunCounters run;
    // The fold turns this distance back into feet and drops the fraction. 26247 feet become about
    // 7874.1, and the added 0.01 comes back as roughly 0.03 feet, so a float rounded slightly low
    // still yields 26247 and not 26246.
    run.shownDistance = feet / 3.3333333f + 0.01f; // whole feet after truncation
    run.points = points;
    return run;
}
} // namespace

TEST_F(GameStatisticsFoldTest, EveryWordReachesItsCareerFieldAndNothingElse)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    GravlinGameStatistics_c statistics;
    // Replaces whatever construction loaded or set as defaults. R{} is zero in every table field,
    // even NumGamesToNextRateRequest, which Reset() puts at 10, so the record starts level with
    // the expected one below.
    statistics.m_data = R{};
    // A word added to the enum changes Count and stops the test here, a reminder to give the new
    // word a row in kExpected or to list it among those that fold nowhere.
    ASSERT_EQ(Gravlin::PerGameWord::Count, 76);
    for (Expect_s const& row : kExpected)
    {
        // Each word gets a value of its own, never zero: word 2 holds 102 and word 3 holds 103.
        // Two words swapped in the fold therefore show up as wrong numbers instead of cancelling
        // out.
        statistics.m_perGame.Set(row.word, 100u + static_cast<std::uint32_t>(row.word));
    }
    // This word has no row in kExpected. The non-zero value makes a stray fold of it visible in
    // the sweep over all U32 fields.
    statistics.m_perGame.Set(W::CoffinsUsed, 5);
    // Both ends are included. The counter is an int because a plain enum has no increment, hence
    // the cast back to W inside.
    for (int word = W::Unused47; word <= W::Unused51; ++word)
    {
        statistics.m_perGame.Set(static_cast<W>(word), 9);
    }
    statistics.m_perGame.MarkChanged();
    // Default run counters add nothing of their own, so apart from the words the only U32 change
    // to expect is one more game played.
    statistics.ApplyPerGameStatistics(RunCounters{});

    R expected{};
    expected.TotalGamesPlayed = 1;
    for (Expect_s const& row : kExpected)
    {
        std::uint32_t const value = 100u + static_cast<std::uint32_t>(row.word);
        if (row.total != nullptr)
        {
            // The career started at zero, so the total after one fold is exactly the word times
            // its factor.
            EXPECT_EQ(statistics.m_data.*row.total, value * row.factor) << "word " << row.word;
            expected.*row.total = value * row.factor;
        }
        if (row.best != nullptr)
        {
            // With a previous best of zero any value is a new best, and it is stored without the
            // factor.
            EXPECT_EQ(statistics.m_data.*row.best, value) << "word " << row.word;
            expected.*row.best = value;
        }
    }
    // Nothing else moved: the coffins-used word, the unused words and the changed flag fold nowhere.
    for (Gravlin::StatisticsField_s const& field : Gravlin::StatisticsFields())
    {
        // m_type tells which member pointer of the row applies, so m_u32 may only be followed for
        // U32 rows.
        if (field.m_type == Gravlin::StatisticsField_s::Type::U32)
        {
            EXPECT_EQ(statistics.m_data.*field.m_u32, expected.*field.m_u32) << field.m_field;
        }
    }
    // Clearing the block is what keeps one run's words from being added again by the next fold.
    for (std::uint32_t word : statistics.m_perGame.m_words)
    {
        EXPECT_EQ(word, 0u) << "the block is cleared after the fold";
    }
}

TEST_F(GameStatisticsFoldTest, RunCountersTotalsBestsAndFlags)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    GravlinGameStatistics_c statistics;
    // Seeded just under a thousand mark: going from 11900 to 12500 moves the whole thousands from
    // 11 to 12, so one run raises both the best flag and the new-thousand flag.
    statistics.m_data.MostPoints = 11900;
    statistics.m_data.FurthestDistanceFallen = 1500;
    // 26247 is the smallest whole number of feet that counts for MostFallsOverKettowDistance; the
    // next run, at 26246, does not.
    RunCounters run = OneRun(26247.0f, 12500);
    run.coins = 300;
    run.bullion = 2;
    run.plansCollected = 4;
    // Deliberately different from plansCollected: the total takes the 4 collected while the best
    // takes the 3 secured, so mixing up the two counters would fail below.
    run.plansSecured = 3;
    // Seconds are truncated, not rounded, so both the total and the best become 61.
    run.timeAlive = 61.9f;
    run.gamesPlayedSinceStart = 5;
    statistics.m_perGame.Add(W::Stuns, 4);
    statistics.ApplyPerGameStatistics(run);

    // A reference to the live record, not a copy, so the checks after each later fold see the
    // updated values.
    R const& data = statistics.m_data;
    EXPECT_EQ(data.TotalGamesPlayed, 1u);
    EXPECT_EQ(data.TotalDistanceFallen, 26247u);
    EXPECT_EQ(data.TotalTimePlayed, 61u);
    EXPECT_EQ(data.TotalCoinsCollected, 300u);
    EXPECT_EQ(data.TotalSecretPlansCollected, 4u);
    EXPECT_EQ(data.TotalPoints, 12500u);
    EXPECT_EQ(data.TotalBullionCollected, 2u);
    EXPECT_EQ(data.TotalCoinsSpent, 0u) << "nothing raises it";
    EXPECT_EQ(data.MostCoinsCollected, 300u);
    EXPECT_EQ(data.MostTime, 61u);
    EXPECT_EQ(data.MostSecretPlansSecured, 3u);
    EXPECT_EQ(data.MostBullionCollected, 2u);
    EXPECT_EQ(data.MostPoints, 12500u);
    EXPECT_EQ(data.FurthestDistanceFallen, 26247u);
    EXPECT_EQ(data.MostGamesInOneSitting, 5u);
    EXPECT_EQ(data.MostFallsOverKettowDistance, 1u);
    EXPECT_EQ(data.MostStuns, 4u);
    EXPECT_TRUE(statistics.GetResultFlag(GravlinGameStatistics_c::NewBestPoints));
    EXPECT_TRUE(statistics.GetResultFlag(GravlinGameStatistics_c::PointsPassedNewThousand));
    EXPECT_TRUE(statistics.GetResultFlag(GravlinGameStatistics_c::NewFurthestDistance));
    EXPECT_TRUE(statistics.GetResultFlag(GravlinGameStatistics_c::DistancePassedNewThousand));

    // 11950 against 12500: nothing; exactly 26246 feet is not over the mark; bests stay.
    statistics.ApplyPerGameStatistics(OneRun(26246.0f, 11950));
    EXPECT_EQ(data.MostFallsOverKettowDistance, 1u);
    // The result flags describe the latest fold only; those raised by the first run must be down
    // again here.
    EXPECT_FALSE(statistics.GetResultFlag(GravlinGameStatistics_c::NewBestPoints));
    EXPECT_FALSE(statistics.GetResultFlag(GravlinGameStatistics_c::NewFurthestDistance));
    EXPECT_EQ(data.MostPoints, 12500u);
    EXPECT_EQ(data.MostStuns, 4u);
    // The first fold cleared the block, so the 4 stuns are not counted a second time.
    EXPECT_EQ(data.TotalStuns, 4u);
    EXPECT_EQ(data.TotalGamesPlayed, 2u);

    // 12600 against 12500: a new best in the same thousand.
    statistics.ApplyPerGameStatistics(OneRun(10.0f, 12600));
    EXPECT_TRUE(statistics.GetResultFlag(GravlinGameStatistics_c::NewBestPoints));
    // 12500 and 12600 both lie in thousand 12, so the best rises without passing a new mark.
    EXPECT_FALSE(statistics.GetResultFlag(GravlinGameStatistics_c::PointsPassedNewThousand));

    // Odd run counters never wrap into huge totals.
    RunCounters odd;
    odd.shownDistance = -50.0f;
    // Far above what 32 bits hold. Converting such a float straight to an unsigned integer is
    // undefined in C++, so the value has to be limited first; the best ends at 4294967295.
    odd.timeAlive = 1.0e30f;
    odd.coins = -7;
    odd.points = -1;
    statistics.ApplyPerGameStatistics(odd);
    // A negative count adds nothing. Cast to unsigned, -7 would be 4294967289 and would pull the
    // total down to 293.
    EXPECT_EQ(data.TotalCoinsCollected, 300u);
    EXPECT_EQ(data.TotalPoints, 12500u + 11950u + 12600u);
    EXPECT_EQ(data.MostTime, 4294967295u);
}

TEST_F(GameStatisticsFoldTest, FastestTimesKeepTheBestOutsideTrainingAndPendingKeepsTheFaster)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    GravlinGameStatistics_c statistics;
    R const& data = statistics.m_data;
    // Captures the statistics by reference, so successive calls build on one career. The time word
    // is set anew in each call because the previous fold cleared it.
    auto fold = [&statistics](float t1000, bool training)
    {
        statistics.m_perGame.SetFloat(W::TimeTo1000Feet, t1000);
        RunCounters run;
        run.trainingRun = training;
        statistics.ApplyPerGameStatistics(run);
    };
    fold(42.5f, false);
    // A stored time of 0 means none recorded yet, so the first time reached is taken although 42.5
    // is larger than 0.
    EXPECT_FLOAT_EQ(data.FastestTimeTo1000, 42.5f);
    EXPECT_TRUE(statistics.GetResultFlag(GravlinGameStatistics_c::NewFastestTo1000));
    // The pending score is in hundredths of a second: 42.5 becomes 4250.
    EXPECT_EQ(data.LastFailedRecordedFastestTimeTo1000Feet, 4250u);
    fold(50.0f, false);
    EXPECT_FLOAT_EQ(data.FastestTimeTo1000, 42.5f);
    EXPECT_FALSE(statistics.GetResultFlag(GravlinGameStatistics_c::NewFastestTo1000));
    EXPECT_EQ(data.LastFailedRecordedFastestTimeTo1000Feet, 4250u) << "the faster unreported time is kept";
    fold(30.0f, true);
    EXPECT_FLOAT_EQ(data.FastestTimeTo1000, 42.5f) << "a training run never sets a fastest time";
    EXPECT_FALSE(statistics.GetResultFlag(GravlinGameStatistics_c::NewFastestTo1000));
    // Training is kept out of the fastest time but not out of the pending score: 30.0 gives 3000,
    // faster than the 4250 that was waiting.
    EXPECT_EQ(data.LastFailedRecordedFastestTimeTo1000Feet, 3000u);
    fold(40.0f, false);
    // 40.0 only has to beat the recorded 42.5; the training time of 30.0 left no mark on the
    // record.
    EXPECT_FLOAT_EQ(data.FastestTimeTo1000, 40.0f);
    EXPECT_TRUE(statistics.GetResultFlag(GravlinGameStatistics_c::NewFastestTo1000));
    fold(0.0f, false); // height not reached
    // A time of 0 must be skipped, since as a plain number it would beat 40.0 and could never be
    // beaten again.
    EXPECT_FLOAT_EQ(data.FastestTimeTo1000, 40.0f);
    EXPECT_EQ(data.FastestTimeTo5000, 0.0f);
    EXPECT_EQ(data.LastFailedRecordedFastestTimeTo5000Feet, 0u);
}

TEST_F(GameStatisticsFoldTest, PerRunBlockWordsAndFlag)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    Gravlin::GravlinGamePerGameStatisticsData block;
    EXPECT_FALSE(block.IsChanged());
    block.MarkChanged();
    EXPECT_TRUE(block.IsChanged());
    block.SetFloat(W::TimeTo5000Feet, 12.25f);
    // Floats share the 32-bit words with the counters, so a time word must be read with GetFloat
    // and not with Get.
    EXPECT_FLOAT_EQ(block.GetFloat(W::TimeTo5000Feet), 12.25f);
    block.Set(W::Stuns, 0xFFFFFFFFu);
    block.Add(W::Stuns);
    // Add without an amount adds one, and 0xFFFFFFFF plus one is 0 in 32-bit unsigned arithmetic.
    EXPECT_EQ(block.Get(W::Stuns), 0u) << "counters wrap";
    // 76 words of four bytes, 304 in all, matching PerGameWord::Count.
    EXPECT_EQ(sizeof block.m_words, 76u * 4u);
}
