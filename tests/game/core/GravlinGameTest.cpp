// The game object's run counters and queries, the milestones and billboards, the pal combos, the
// score callback and the services-ready wait, without a scene.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/main/Game.h"
#include "engine/menu/StandardDebugMenuPage.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/phases/PhaseEntryBillboardBarrageBalloon.h"
#include "game/phases/PhaseManager.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"
#include "tests/game/core/GameTestStage.h"
#include "tests/support/LogCapture.h"

using Gravlin::GravlinGame_c;
using Type = Gravlin::Entity::DoggyType;

namespace
{
// Every test gets a newly built game object, while the stage below it is shared by the whole
// process. Tests that change static state, such as the device family or the window size, have to
// put it back themselves.
class GravlinGameTest : public ::testing::Test
{
protected:
    // Runs once for the suite. The backend and documents folder are made only if the runner has no
    // view yet, so a suite that ran earlier in the same process may have made them; the frame size
    // is set on each call.
    static void SetUpTestSuite() { GameTest::UseNullStage(); }
    void SetUp() override { m_game = std::make_unique<GravlinGame_c>(); }
    // The sleep hook is static and outlives the game object. One test installs a lambda that
    // refers to its own local vector, so the hook must be cleared before another test can reach
    // it.
    void TearDown() override
    {
        m_game.reset();
        GravlinGame_c::SetReadySleepForTest(nullptr);
    }

    std::unique_ptr<GravlinGame_c> m_game;
};
} // namespace

TEST_F(GravlinGameTest, NamesAndTheGameObjectAccessor)
{
    EXPECT_EQ(m_game->GetGameName(), "Gravlin");
    // The caller passes the bare sound name; the folder and the ".wav" ending are added by the
    // method.
    EXPECT_EQ(m_game->GetFullAudioPath("Boom"), "../../Originals/Gravlin/AudioWavs/Boom.wav");
    // The static accessor finds the object the fixture built, which is how static callbacks can
    // reach the current game.
    EXPECT_EQ(Engine::Game_c::GetGravlinGame(), m_game.get());
    EXPECT_EQ(m_game->GetGravlin(), nullptr);
}

TEST_F(GravlinGameTest, BuildingTheGameTurnsOnThePlainDebugMenuPictures)
{
    // The old game goes first and the flag is then cleared by hand, so only the constructor on the
    // next line can account for it being true.
    m_game.reset();
    Engine::Menu::StandardDebugMenuPage::m_disableNewUIGFX = false;
    m_game = std::make_unique<GravlinGame_c>();
    EXPECT_TRUE(Engine::Menu::StandardDebugMenuPage::m_disableNewUIGFX);
}

// The fraction runs from 0 at speed 1000 to 1 at 3500 and is clamped outside that range. The
// percent is (500 + t * 3000) / 3500, so it never drops to 0: speed 2250 gives t = 1250 / 2500 =
// 0.5 and percent 2000 / 3500, about 0.571.
TEST_F(GravlinGameTest, FallSpeedFractionAndPercent)
{
    struct Case_s
    {
        float speed, t, percent;
    };
    // The last two rows lie outside the range: 0 behaves like 1000 and 9000 like 3500.
    Case_s const cases[] = {
        {1000.0f, 0.0f, 500.0f / 3500.0f},
        {3500.0f, 1.0f, 1.0f},
        {2250.0f, 0.5f, (500.0f + 0.5f * 3000.0f) / 3500.0f},
        {0.0f, 0.0f, 500.0f / 3500.0f},
        {9000.0f, 1.0f, 1.0f},
    };
    for (Case_s const& c : cases)
    {
        m_game->m_tickFallSpeed = c.speed;
        m_game->m_tickSpeedFactor = 1.0f;
        EXPECT_FLOAT_EQ(m_game->GetFallSpeedT(), c.t) << c.speed;
        EXPECT_FLOAT_EQ(m_game->GetFallSpeedPercent(), c.percent) << c.speed;
    }
}

// The function looks at the distance before and after a frame and returns the milestone passed
// between them, or 0 for none.
TEST_F(GravlinGameTest, MilestonesAtFiveHundredAndEveryThousand)
{
    struct Case_s
    {
        float from, to;
        int milestone;
    };
    // A long frame that passes two milestones reports the higher: 400 to 1100 passes 500 and 1000
    // and gives 1000. A frame that starts exactly on a milestone does not count it, so 500 to 600
    // gives 0.
    Case_s const cases[] = {
        {499.0f, 501.0f, 500},       {999.0f, 1001.0f, 1000},     {1999.9f, 2000.1f, 2000},
        {21999.0f, 22001.0f, 22000}, {24999.0f, 25001.0f, 25000}, {400.0f, 1100.0f, 1000},
        {100.0f, 200.0f, 0},         {1500.0f, 1500.0f, 0},       {500.0f, 600.0f, 0},
    };
    for (Case_s const& c : cases)
    {
        EXPECT_EQ(GravlinGame_c::MilestoneFeet(c.from, c.to), c.milestone) << c.from << " -> " << c.to;
    }
}

namespace
{
// A billboard entry that records the sends instead of releasing balloons (there is no scene here).
class Billboard_c : public Gravlin::PhaseEntryBillboardBarrageBalloon_c
{
public:
    // The difficulty comes in as a plain int so that a test can pass 6, the value that marks boss
    // content here.
    explicit Billboard_c(int difficulty)
        : PhaseEntryBillboardBarrageBalloon_c("BILLBOARD_TEST",
                                              static_cast<Gravlin::DIFFICULTY::Enum>(difficulty),
                                              Gravlin::TYPE::ZEP_BOUNCE, 0, 0.5f)
    {
    }
    // Copies the text at the moment of the send, so the game must have filled in m_billboardText
    // before it calls Spawn. The base version is not called.
    void Spawn() override
    {
        ++m_spawns;
        m_text = m_billboardText;
    }
    unsigned m_spawns = 0;
    std::string m_text; // the text of the last send
};

// For one scope the billboard entries made at boot are filed as boss content, which no milestone sends.
class BootBillboardsAside
{
public:
    // Collects first and refiles afterwards, so no entry is removed or added during the walk over
    // the list. Entries made after this constructor has run are not touched.
    BootBillboardsAside()
    {
        Engine::Templates::Autolist<Gravlin::PhaseEntryBillboardBarrageBalloon_c>::ForEach(
            [this](Gravlin::PhaseEntryBillboardBarrageBalloon_c& entry)
            {
                // The tests' own entries keep their difficulty, and entries already at 6 are left
                // out so that the destructor has nothing to undo for them.
                if (dynamic_cast<Billboard_c*>(&entry) == nullptr && entry.m_difficulty != 6)
                {
                    m_moved.emplace_back(&entry, entry.m_difficulty);
                }
            });
        for (auto const& [entry, difficulty] : m_moved)
        {
            Refile(*entry, static_cast<Gravlin::DIFFICULTY::Enum>(6));
        }
    }
    // Gives each moved entry its recorded difficulty again, so later tests find the catalogue as
    // it was. The entries are held by plain pointer and must outlive this object.
    ~BootBillboardsAside()
    {
        for (auto const& [entry, difficulty] : m_moved)
        {
            Refile(*entry, difficulty);
        }
    }
    // A copy would hold the same list and refile the same entries a second time when destroyed, so
    // copying is ruled out.
    BootBillboardsAside(BootBillboardsAside const&) = delete;
    BootBillboardsAside& operator=(BootBillboardsAside const&) = delete;

private:
    // The order matters: the entry is removed while it still carries its old difficulty and added
    // once it carries the new one. Changing the field in place would leave the manager unaware of
    // the move.
    static void Refile(Gravlin::PhaseEntry_c& entry, Gravlin::DIFFICULTY::Enum difficulty)
    {
        Gravlin::PhaseManager_c::Instance().RemovePhaseEntry(entry);
        entry.m_difficulty = difficulty;
        Gravlin::PhaseManager_c::Instance().AddPhaseEntry(entry);
    }
    // Each moved entry with the difficulty to give back; the entries are not owned.
    std::vector<std::pair<Gravlin::PhaseEntry_c*, Gravlin::DIFFICULTY::Enum>> m_moved;
};
} // namespace

// Goes from no entry at all, to a boss entry alone, to a boss entry beside two ordinary ones. With
// nothing suitable the milestone is logged once and nothing is sent.
TEST_F(GravlinGameTest, BillboardsGoToOrdinaryEntriesOnlyAndNoneIsLogged)
{
    using Entry = Billboard_c;
    BootBillboardsAside aside; // another test may have booted the catalogue
    {
        TestSupport::LogCapture log;
        m_game->ProcessDistanceBasedGameplay(0.0f, 999.0f, 1001.0f);
        // The milestone was passed but no entry could take it, so it does not add to the billboard
        // count.
        EXPECT_EQ(m_game->GetBillboardCount(), 0u);
        EXPECT_EQ(log.Count("no billboard phase entry for the 1000 ft milestone"), 1);
    }
    {
        Entry boss(6); // scripted boss content only: no pick loops for ever
        TestSupport::LogCapture log;
        m_game->ProcessDistanceBasedGameplay(0.0f, 499.0f, 501.0f);
        EXPECT_EQ(boss.m_spawns, 0u);
        EXPECT_EQ(log.Count("no billboard phase entry"), 1);
    }
    Entry boss(6);
    Entry first(1);
    Entry second(2);
    // Each pass crosses exactly one milestone, from 999 -> 1001 up to 19999 -> 20001, which makes
    // 20 sends in all.
    for (int i = 0; i < 20; ++i)
    {
        m_game->ProcessDistanceBasedGameplay(0.0f, 1000.0f * static_cast<float>(i) + 999.0f,
                                             1000.0f * static_cast<float>(i) + 1001.0f);
    }
    EXPECT_EQ(boss.m_spawns, 0u);
    // Which of the two entries is picked is not fixed, so only the sum is checked.
    EXPECT_EQ(first.m_spawns + second.m_spawns, 20u);
    // One entry may have received none of the 20 sends. If the first has no text, the second got
    // them all, so the chosen one is sure to have some.
    Entry const& last = first.m_text.empty() ? second : first;
    EXPECT_NE(last.m_text.find("ft ** "), std::string::npos);
    m_game->ProcessDistanceBasedGameplay(0.0f, 24999.0f, 25001.0f);
    // Either entry may have taken this last send, so both are tried. The text is the milestone
    // written twice, each time followed by the separator.
    EXPECT_TRUE(first.m_text == "25000ft ** 25000ft ** " || second.m_text == "25000ft ** 25000ft ** ");
}

TEST_F(GravlinGameTest, SecretPlansNeverGoBelowZero)
{
    // The pulse count is static and may already have been raised by other tests, so the test
    // compares against its starting value.
    unsigned const pulses = Gravlin::GravlinRulesStateMainGame_c::GetSecretPlansPulseCount();
    m_game->LoseSecretPlans(1);
    EXPECT_EQ(m_game->m_plansCarried, 0);
    EXPECT_EQ(Gravlin::GravlinRulesStateMainGame_c::GetSecretPlansPulseCount(), pulses) << "no pulse";
    m_game->CollectSecretPlans();
    m_game->CollectSecretPlans();
    EXPECT_EQ(m_game->m_plansCarried, 2);
    EXPECT_EQ(m_game->m_plansCollected, 2);
    // Losing 5 with only 2 carried stops at 0 instead of going to -3.
    m_game->LoseSecretPlans(5);
    EXPECT_EQ(m_game->m_plansCarried, 0);
    m_game->CollectSecretPlans();
    // Only one plan is carried here, yet the secured count rises by the full 3 asked for; the
    // carried count alone is limited at 0.
    m_game->SecureSecretPlans(3);
    EXPECT_EQ(m_game->m_plansCarried, 0);
    EXPECT_EQ(m_game->m_plansSecured, 3);
    // The five calls since the check above (two collects, a loss, a collect, a secure) add five
    // pulses, so the pulses do not follow the number of plans in a call.
    EXPECT_EQ(Gravlin::GravlinRulesStateMainGame_c::GetSecretPlansPulseCount(), pulses + 5);
}

// A pair counts in either order and with other pals between its two members, but two pals of the
// same type make no combo.
TEST_F(GravlinGameTest, CombosTakeOnlyTheTablesPairs)
{
    EXPECT_TRUE(GravlinGame_c::IsACombo({Type::DoggyBiker, Type::DoggySpy}));
    EXPECT_FALSE(GravlinGame_c::IsACombo({Type::Normal, Type::Normal, Type::Normal}));
    EXPECT_FALSE(GravlinGame_c::IsACombo({Type::DoggySpy, Type::DoggySpy}));
    EXPECT_FALSE(GravlinGame_c::IsACombo({}));
    // The result has one flag per input slot, in the same order: slots 0 and 2 form the pair and
    // the Normal pal between them stays false.
    EXPECT_EQ(GravlinGame_c::GetCombos({Type::DoggySpy, Type::Normal, Type::DoggyBiker}),
              (std::vector<bool>{true, false, true}));
    EXPECT_EQ(GravlinGame_c::GetCombos({Type::None, Type::DoggyGirl, Type::DoggyPilot}),
              (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(GravlinGame_c::GetCombos({}).empty());
}

TEST_F(GravlinGameTest, ScreenHalvesAndParachuteRegions)
{
    // Taken from the runner and not written as 360, so the test holds for whatever size the view
    // has.
    float const half = Stage::SceneRunner::Instance().GetWinSize().width / 2.0f;
    // The middle itself belongs to the left half.
    EXPECT_TRUE(m_game->IsOnLeftSideOfScreen(b2Vec2(half, 10.0f)));
    EXPECT_FALSE(m_game->IsOnLeftSideOfScreen(b2Vec2(half + 1.0f, 10.0f)));
    // SouthPaw swaps the answer for the same points, so the middle now counts as the right side.
    m_game->m_options.m_data.SouthPaw = true;
    EXPECT_FALSE(m_game->IsOnLeftSideOfScreen(b2Vec2(half, 10.0f)));
    EXPECT_TRUE(m_game->IsOnLeftSideOfScreen(b2Vec2(half + 1.0f, 10.0f)));

    // A region is a named circle. With centre x = 100 and radius 50, x = 120 is 20 away and
    // inside, while x = 150 is exactly 50 away and counts as outside.
    m_game->AddParachuteIgnoreRegion("pal1", b2Vec2(100.0f, 100.0f), 50.0f);
    EXPECT_TRUE(m_game->IsPositionOverParachuteIgnoreRegion(b2Vec2(120.0f, 100.0f)));
    EXPECT_FALSE(m_game->IsPositionOverParachuteIgnoreRegion(b2Vec2(150.0f, 100.0f)))
        << "the edge is outside";
    // The name is the key, so adding "pal1" again moves the one region. The old point is now 180
    // from the centre, against a radius of 10.
    m_game->AddParachuteIgnoreRegion("pal1", b2Vec2(300.0f, 100.0f), 10.0f); // overwritten
    EXPECT_FALSE(m_game->IsPositionOverParachuteIgnoreRegion(b2Vec2(120.0f, 100.0f)));
    // Removing a name that was never added is allowed and does nothing to the others. Once "pal1"
    // goes too, even its centre is no longer covered.
    m_game->RemoveParachuteIgnoreRegion("unknown");
    m_game->RemoveParachuteIgnoreRegion("pal1");
    EXPECT_FALSE(m_game->IsPositionOverParachuteIgnoreRegion(b2Vec2(300.0f, 100.0f)));
}

// The rest pitch is the mean of the pitch history, held between -140 and -45 degrees. With no
// samples yet it comes out as -45.
TEST_F(GravlinGameTest, RecalibrateClampsTheMeanPitch)
{
    m_game->Recalibrate();
    EXPECT_FLOAT_EQ(m_game->m_tiltRestPitch, -45.0f);
    // The mean of these samples is -200, beyond the lower limit, so the result is -140.
    for (int i = 0; i < 40; ++i)
    {
        m_game->m_devicePitchHistory.AddItem(-200.0f, 1.0f / 60.0f);
    }
    m_game->Recalibrate();
    EXPECT_FLOAT_EQ(m_game->m_tiltRestPitch, -140.0f);
    // Setting the capacity also empties the history. Without that the -200 samples would still
    // weigh on the mean, which must be exactly (-60 - 80) / 2 = -70.
    m_game->m_devicePitchHistory.SetCapacity(30);
    for (float pitch : {-60.0f, -80.0f})
    {
        m_game->m_devicePitchHistory.AddItem(pitch, 0.0f);
    }
    m_game->Recalibrate();
    EXPECT_FLOAT_EQ(m_game->m_tiltRestPitch, -70.0f);
    // Emptied again so that -10 is the only sample; it lies above the upper limit and gives -45.
    m_game->m_devicePitchHistory.SetCapacity(30);
    m_game->m_devicePitchHistory.AddItem(-10.0f, 0.0f);
    m_game->Recalibrate();
    EXPECT_FLOAT_EQ(m_game->m_tiltRestPitch, -45.0f);
}

TEST_F(GravlinGameTest, HeroObservedUntilItIsDestroyed)
{
    // A raw new, because the test itself decides when the hero dies. The game only observes it:
    // deleting the hero is enough to make GetGravlin return null, with no call to SetGravlin.
    auto* hero = new Gravlin::Entity::EntityGravlin_c(b2Vec2(0.0f, 0.0f));
    m_game->SetGravlin(hero);
    EXPECT_EQ(m_game->GetGravlin(), hero);
    delete hero;
    EXPECT_EQ(m_game->GetGravlin(), nullptr);
}

TEST_F(GravlinGameTest, ScoreReportsClearOnlyKnownBoardsAtOrAboveTheStoredScore)
{
    Gravlin::GravlinGameStatistics_c statistics;
    // The callback is static and takes no game, so it works on the statistics of the current game
    // object. This one is a local of the test, hence the reset to null at the end: the game is
    // destroyed later, in TearDown.
    m_game->m_statistics = &statistics;
    unsigned const saves = statistics.GetSaveCount(); // the first load's save
    statistics.m_data.LastFailedRecordedScore = 600;
    statistics.m_data.LastFailedRecordedDistance = 100;
    // A score of 500 does not cover the pending 600, so that one stays to be sent and nothing is
    // saved.
    GravlinGame_c::OnReportScoreSuccessfulCallback(500, "Points");
    EXPECT_EQ(statistics.m_data.LastFailedRecordedScore, 600u);
    EXPECT_EQ(statistics.GetSaveCount(), saves);
    // The pending field is unsigned. If the reported -5 were converted to unsigned it would be a
    // huge number and would wrongly clear the 100.
    GravlinGame_c::OnReportScoreSuccessfulCallback(-5, "DistanceFallen");
    GravlinGame_c::OnReportScoreSuccessfulCallback(999, "NoSuchBoard");
    EXPECT_EQ(statistics.m_data.LastFailedRecordedDistance, 100u);
    EXPECT_EQ(statistics.GetSaveCount(), saves);
    // A report equal to the pending score is enough: the field goes to 0 and the statistics are
    // saved once.
    GravlinGame_c::OnReportScoreSuccessfulCallback(600, "Points");
    EXPECT_EQ(statistics.m_data.LastFailedRecordedScore, 0u);
    EXPECT_EQ(statistics.GetSaveCount(), saves + 1);
    m_game->m_statistics = nullptr;
}

// The fastest-time boards keep the faster (lower) pending time: a report of a slower one leaves it to
// be sent; the report of that time or of a faster one clears it.
TEST_F(GravlinGameTest, FastestTimeReportsClearOnlyWhenThePendingTimeIsNotFaster)
{
    auto owned = std::make_unique<Gravlin::GravlinGameStatistics_c>();
    Gravlin::GravlinGameStatistics_c& statistics = *owned;
    m_game->m_statistics = owned.get();
    struct Case_s
    {
        char const* m_board;
        // A pointer to member lets one loop body check the three boards, each against its own
        // pending field.
        std::uint32_t Gravlin::GravlinGameStatisticsData::*m_pending;
    };
    for (Case_s const& board :
         {Case_s{"FastestTo1000feet",
                 &Gravlin::GravlinGameStatisticsData::LastFailedRecordedFastestTimeTo1000Feet},
          Case_s{"FastestTo5000feet",
                 &Gravlin::GravlinGameStatisticsData::LastFailedRecordedFastestTimeTo5000Feet},
          Case_s{"FastestTo10000feet",
                 &Gravlin::GravlinGameStatisticsData::LastFailedRecordedFastestTimeTo10000Feet}})
    {
        SCOPED_TRACE(board.m_board);
        std::uint32_t& pending = statistics.m_data.*board.m_pending;
        pending = 4000; // 40 s waits to be sent
        unsigned const saves = statistics.GetSaveCount();
        GravlinGame_c::OnReportScoreSuccessfulCallback(5000, board.m_board); // an older, slower time
        EXPECT_EQ(pending, 4000u);
        EXPECT_EQ(statistics.GetSaveCount(), saves);
        GravlinGame_c::OnReportScoreSuccessfulCallback(4000, board.m_board);
        EXPECT_EQ(pending, 0u);
        EXPECT_EQ(statistics.GetSaveCount(), saves + 1);
        // The report of the same time has just set the field to 0, so it is filled again before
        // the faster report is tried.
        pending = 4000;
        GravlinGame_c::OnReportScoreSuccessfulCallback(3500, board.m_board); // faster than the pending one
        EXPECT_EQ(pending, 0u);
    }
    // The game must let go of the pointer here, since the statistics are freed when the test body
    // ends and the game only in TearDown.
    m_game->m_statistics = nullptr;
}

TEST_F(GravlinGameTest, ReadyWaitPollsTwoHundredTimesOrNotAtAll)
{
    std::vector<long long> sleeps;
    // The hook stands in for the real sleep and records each length, so the wait of 200 * 15000
    // microseconds, 3 seconds, costs the test no time.
    GravlinGame_c::SetReadySleepForTest([&sleeps](std::chrono::microseconds d)
                                        { sleeps.push_back(d.count()); });
    Gravlin::GameCircle_c::m_gameCircleReady.store(false);
    {
        TestSupport::LogCapture log;
        m_game->Initialise(); // no scene: the states are not registered (logged), the rest runs
        EXPECT_EQ(sleeps.size(), 200u);
        EXPECT_EQ(log.Count("Waiting : "), 200);
        // The log shows the time left after each step: 3000000 - 15000 = 2985000 at the first,
        // down to 0 at the 200th.
        EXPECT_EQ(log.Count("Waiting : 2985000"), 1);
        EXPECT_EQ(log.Count("Waiting : 0\n"), 1);
        // The flag never became true, so the wait ran out and start-up went on all the same: it
        // does not depend on the service.
        EXPECT_EQ(log.Count("READY"), 1);
        EXPECT_EQ(sleeps.front(), 15000);
    }
    Gravlin::GameCircle_c::m_gameCircleReady.store(true);
    // Empties the record, so that an empty list afterwards proves the second Initialise did not
    // sleep.
    sleeps.clear();
    {
        TestSupport::LogCapture log;
        m_game->Initialise();
        EXPECT_TRUE(sleeps.empty());
        EXPECT_EQ(log.Count("Waiting : "), 0);
        EXPECT_EQ(log.Count("READY"), 1);
    }
    // Initialised twice: one sky, and the one statistics object of the process.
    EXPECT_NE(m_game->m_cloudManager, nullptr);
    Gravlin::GravlinGameStatistics_c* const statistics = m_game->m_statistics;
    m_game->ReleaseAll();
    EXPECT_EQ(m_game->m_cloudManager, nullptr);
    // The ready flag is still true, so this call does not poll either. It must come back with the
    // same statistics object as before the release.
    m_game->Initialise();
    EXPECT_EQ(m_game->m_statistics, statistics);
    m_game->ReleaseAll();
}

TEST_F(GravlinGameTest, FramesOfNoTimeHalfASecondAndATinyWindow)
{
    // In a window one unit wide the middle is at 0.5, which is the point checked for the left side
    // below.
    GameTest::UseNullStage(1.0f, 1.0f);
    m_game->m_stopped = false;
    m_game->m_fallSpeed = 3000.0f;
    // A frame of no time must add no distance.
    m_game->Tick(0.0f);
    EXPECT_FLOAT_EQ(m_game->m_distance, 0.0f);
    m_game->Tick(0.5f);
    EXPECT_FLOAT_EQ(m_game->m_time, 0.5f);
    // The distance is the fall divided by 300: half a second at 3000 is 1500 units, or 5. The
    // frame's fall offset holds the undivided 1500.
    EXPECT_FLOAT_EQ(m_game->m_distance, 0.5f * 3000.0f / 300.0f);
    EXPECT_FLOAT_EQ(m_game->m_frameFallOffset.y, 1500.0f);
    EXPECT_FLOAT_EQ(m_game->m_shownDistance, 0.0f) << "no hero: the shown distance stays";
    EXPECT_TRUE(m_game->IsOnLeftSideOfScreen(b2Vec2(0.5f, 0.5f)));
    // Catches a NaN or infinity that the empty frame or the tiny window might have left in the
    // needle's spring.
    EXPECT_TRUE(std::isfinite(m_game->m_speedoNeedleSpring.GetCurrent()));
    m_game->m_stopped = true;
    m_game->Tick(0.5f);
    EXPECT_FLOAT_EQ(m_game->m_fallSpeed, 0.0f) << "a stopped run holds the fall speed at 0";
    // The run clock stands still too: another half second passes and the time is still 0.5.
    EXPECT_FLOAT_EQ(m_game->m_time, 0.5f);
    // The view is shared and the suite sets its size only once, so the default size has to be put
    // back for the tests that follow.
    GameTest::UseNullStage();
}

TEST_F(GravlinGameTest, SpeedometerScaleStaysOneOnDeviceFamilyTwo)
{
    // The scale is static and is only at its starting value until some test makes a speedometer on
    // another device family, so the result depends on what ran before.
    if (GravlinGame_c::GetSpeedoScale() != 1.0f)
    {
        GTEST_SKIP() << "an earlier speedometer of this process set the scale (it never goes back)";
    }
    auto const family = Engine::Game_c::m_device;
    // The tablet has to come first. Once the other family has raised the scale to 1.5 it stays
    // there, and the check for 1 could not pass.
    Engine::Game_c::m_device = Engine::Game_c::DEVICE_FAMILY::TABLET;
    m_game->CreateSpeedo();
    EXPECT_FLOAT_EQ(GravlinGame_c::GetSpeedoScale(), 1.0f);
    Engine::Game_c::m_device = Engine::Game_c::DEVICE_FAMILY::ANDROID;
    m_game->CreateSpeedo();
    EXPECT_FLOAT_EQ(GravlinGame_c::GetSpeedoScale(), 1.5f);
    m_game->DeleteSpeedo();
    // The device family is static, so the value saved above is put back for later tests.
    Engine::Game_c::m_device = family;
}
