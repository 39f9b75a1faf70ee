// The run as the phase manager drives it: the first "Start" phase, the first plans, the coin stream,
// a bullion per phase end, opening the pool by distance and rank, the end of training at 1000 ft,
// gunner mode in and out (also when the guns come in the frame the wait between phases ends), the
// corner flak, the plans a downed craft drops, and the lesson's saved clock across runs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameBase.h"
#include "engine/scene/camera/Camera.h"
#include "game/core/EffectSprites.h"
#include "game/core/GameOptions.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/phases/PhaseEntryBullion.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntryFlak.h"
#include "game/phases/PhaseEntrySecretPlans.h"
#include "tests/game/phases/PhaseFixture.h"

namespace
{
using namespace PhaseTest;
using Gravlin::Entity::EntitySecretPlans_c;
using Types = Gravlin::Entity::EntityGravlin_c::PowerUpTypes;

// A plans entry that drops one real sheet at m_at, or declines.
class PlansEntry : public Gravlin::PhaseEntrySecretPlans_c
{
public:
    PlansEntry() : PhaseEntrySecretPlans_c("SP_TEST", D(0), TYPE::SECRET_PLANS, 0, 0.5f) {}
    // The call is counted even when it declines, so a test can tell that the entry was chosen
    // although no sheet was made.
    void Spawn() override
    {
        ++m_spawns;
        if (!m_decline)
        {
            m_sheet = SpawnSecretPlans(m_at, 0.5f, 0.0f);
            // The sheet also goes on the entry's spawned list, as a real spawn's would; a declined
            // call adds nothing there.
            AddSpawned(m_sheet);
        }
    }
    void SpawnBackground() override {}
    void Process(float) override {}
    bool m_decline = false;
    b2Vec2 m_at{0.0f, 0.0f};
    int m_spawns = 0;
    // Points at the last sheet made and does not own it. A declined spawn leaves the old value, so
    // a test sets it to null before it looks.
    EntitySecretPlans_c* m_sheet = nullptr;
};

// The run's rules with the test's own entries only: the formation entries made at boot and the
// catalogue's missile, flak, bullion and plans entries are set aside.
class RunTest : public PhaseFixture
{
protected:
    void SetUp() override
    {
        PhaseFixture::SetUp();
        m_aside = std::make_unique<SetAsideFormations>();
        m_asideCatalogue = std::make_unique<SetAsideMissilesFlakAndPickups>();
    }
    // The two set-asides end in the reverse order of their making, then the collectables left in
    // the scene are deleted, all before the base fixture goes down.
    void TearDown() override
    {
        m_asideCatalogue.reset();
        m_aside.reset();
        DeleteAll([](Engine::Entity::Entity_c& e) { return e.GetName().GetName() == "Collectable"; });
        PhaseFixture::TearDown();
    }
    std::unique_ptr<SetAsideFormations> m_aside;
    std::unique_ptr<SetAsideMissilesFlakAndPickups> m_asideCatalogue;
    // Frames until pred holds; the frames taken, or -1 after max frames.
    template <typename Pred>
    static int FramesUntil(Pred pred, int max)
    {
        for (int i = 0; i < max; ++i)
        {
            // The frame is run before the predicate is asked, so the smallest answer is 1, even
            // for something that was true from the start.
            Phases().Process(kFrame);
            if (pred())
            {
                return i + 1;
            }
        }
        return -1;
    }
    static std::string CurrentName()
    {
        // There is no current phase after EndGame, and the empty name then compares unequal to
        // every phase name instead of reading through null.
        return Phases().GetCurrentPhase() != nullptr ? Phases().GetCurrentPhase()->m_name : std::string();
    }
};
} // namespace

TEST_F(RunTest, TheFirstStartPhaseLastsFiveSecondsAndThirtyInTraining)
{
    for (auto [training, seconds] : {std::pair{false, 5.0f}, std::pair{true, 30.0f}})
    {
        Game()->m_options.m_data.TrainingEnabled = training;
        Phases().StartGame();
        ASSERT_EQ(CurrentName(), "Start");
        EXPECT_FLOAT_EQ(Phases().GetCurrentPhase()->GetTotalDuration(), seconds) << training;
        EXPECT_EQ(Phases().m_trainingRun, Game()->IsTrainingEnabled());
        Phases().EndGame();
        EXPECT_EQ(Phases().GetCurrentPhase(), nullptr) << "the end of a run unloads the phase";
    }
    // The loop above ended with training on; the timing below is for an ordinary run.
    Game()->m_options.m_data.TrainingEnabled = false;
    Phases().StartGame();
    // Throws away the events logged so far, so the string taken later holds only what this run
    // did.
    Gravlin::PhaseTrace::Take();
    // The delay becomes non-zero when the phase ends, so the count is the length of the phase: 300
    // frames are 5.0 s, and the tolerance of 0.05 s allows three frames either way. If it never
    // ends, the -1 fails the check too.
    int const frames = FramesUntil([] { return Phases().m_interPhaseDelay != 0.0f; }, 10 * 60);
    EXPECT_NEAR(frames / 60.0f, 5.0f, 0.05f);
    Run(2);
    EXPECT_EQ(CurrentName(), "Start");
    EXPECT_FLOAT_EQ(Phases().GetCurrentPhase()->GetTotalDuration(), 30.0f) << "later phases last 30 s";
    std::string const events = Gravlin::PhaseTrace::Take();
    EXPECT_NE(events.find("done=Start"), std::string::npos) << events;
    EXPECT_NE(events.find("intro=MINES/7"), std::string::npos) << events;
    EXPECT_NE(events.find("load=Start"), std::string::npos) << events;
}

TEST_F(RunTest, TheFirstPlansComeTwoToFourSecondsIntoTheRun)
{
    PlansEntry plans;
    plans.m_at = b2Vec2(0.0f, -5000.0f);
    for (long seed : {1L, 2L, 3L})
    {
        srand48(seed);
        Phases().StartGame();
        // The entry lives through all three runs, so its count goes back to zero for each seed.
        plans.m_spawns = 0;
        int const frames = FramesUntil([&plans] { return plans.m_spawns > 0; }, 6 * 60);
        // One frame of slack at either end: 119 to 241 frames. If no plans come within six
        // seconds, the -1 fails here.
        EXPECT_GE(frames, 2 * 60 - 1) << seed;
        EXPECT_LE(frames, 4 * 60 + 1) << seed;
    }
}

TEST_F(RunTest, CoinsComeEveryThreeQuartersToOneAndAHalfSecondsOutsideTraining)
{
    Counted<Gravlin::PhaseEntryCoins_c> coins("COINS_TEST", 0, TYPE::COINS, 0);
    Phases().StartGame();
    std::vector<int> at;
    for (int i = 0; i < 20 * 60; ++i)
    {
        int const before = coins.m_spawns;
        Phases().Process(kFrame);
        if (coins.m_spawns != before)
        {
            at.push_back(i);
        }
    }
    // Even at the longest gap of 1.5 s, 20 seconds hold 13 spawns (20 / 1.5 = 13.3).
    ASSERT_GE(at.size(), 13u);
    // Starts at 2, so the gap between the first two spawns is not checked. The others must lie
    // between 45 and 90 frames, with 0.02 s of slack, a little over one frame.
    for (std::size_t i = 2; i < at.size(); ++i)
    {
        float const gap = static_cast<float>(at[i] - at[i - 1]) / 60.0f;
        EXPECT_GE(gap, 0.75f - 0.02f) << i;
        EXPECT_LE(gap, 1.5f + 0.02f) << i;
    }
    Game()->m_options.m_data.TrainingEnabled = true;
    Phases().StartGame();
    ASSERT_TRUE(Phases().m_trainingRun);
    // The timer is compared rather than the spawn count, because coins from the picker would raise
    // the count without the stream running.
    float const timer = Phases().m_coinTimer;
    Run(5 * 60);
    EXPECT_FLOAT_EQ(Phases().m_coinTimer, timer)
        << "no coin stream in training (the opening's coins come from the picker)";
    Game()->m_options.m_data.TrainingEnabled = false;
}

TEST_F(RunTest, EveryPhaseEndDropsOneBullion)
{
    Counted<Gravlin::PhaseEntryBullion_c> bullion("BULL_TEST", 0, TYPE::BULLION, 0);
    Phases().StartGame();
    Gravlin::PhaseTrace::Take();
    // Phases of 5, 30 and 30 seconds make 65, and the last second leaves room for the waits
    // between them; a fourth end would need about 95.
    Run(66 * 60);
    std::string const events = Gravlin::PhaseTrace::Take();
    int ends = 0;
    // Each search starts one character past the last hit, so no "done=" is counted twice.
    for (std::size_t at = events.find("done="); at != std::string::npos; at = events.find("done=", at + 1))
    {
        ++ends;
    }
    EXPECT_EQ(ends, 3) << "5 s, then two of 30 s";
    EXPECT_EQ(bullion.m_spawns, ends);
}

TEST_F(RunTest, ThePoolOpensAtSixThousandFeetForRankZeroAndFourThousandAbove)
{
    // The shown distance is kept in metres while the thresholds are in feet, so the value is
    // divided before it is stored.
    auto feet = [](float f) { Game()->m_shownDistance = f / Gravlin::GravlinGame_c::kFeetPerMetre; };
    struct Row
    {
        unsigned plans;
        float below;
        float at;
    };
    for (Row const row : {Row{0, 5990.0f, 6000.0f}, Row{100000, 3990.0f, 4000.0f}})
    {
        Game()->m_statistics->m_data.TotalSecretPlansSecured = row.plans;
        bool const rankZero = Game()->m_rankManager.GetRawRank() == 0;
        // Makes sure that the plans really give the rank the row is about: none secured is rank
        // zero, 100000 is above it. Without this a changed rank table would test the wrong
        // threshold.
        ASSERT_EQ(rankZero, row.plans == 0);
        // The first row ends with the pool open, so the second row's check below its threshold
        // also shows that a new run starts with the pool closed.
        Phases().StartGame();
        feet(row.below);
        Run(1);
        EXPECT_FALSE(Picker().m_allOpen) << row.below;
        feet(row.at);
        Run(1);
        EXPECT_TRUE(Picker().m_allOpen) << row.at;
        Game()->m_shownDistance = 0.0f;
    }
    Game()->m_statistics->m_data.TotalSecretPlansSecured = 0;
}

TEST_F(RunTest, PastAThousandFeetTrainingIsSwitchedOffAndSavedButTheRunKeepsItsFlag)
{
    Game()->m_options.m_data.TrainingEnabled = true;
    // Cleared first, so that finding it true later proves this run set it.
    Game()->m_statistics->m_data.FlightTrained = false;
    Phases().StartGame();
    ASSERT_TRUE(Phases().m_trainingRun);
    // The limit itself does not count: 1000 ft leaves training on and 1001 ft ends it.
    Game()->m_shownDistance = 1000.0f / Gravlin::GravlinGame_c::kFeetPerMetre;
    Run(1);
    EXPECT_TRUE(Game()->m_options.m_data.TrainingEnabled) << "exactly 1000 ft is not past it";
    Game()->m_shownDistance = 1001.0f / Gravlin::GravlinGame_c::kFeetPerMetre;
    Run(1);
    EXPECT_FALSE(Game()->m_options.m_data.TrainingEnabled);
    EXPECT_TRUE(Game()->m_statistics->m_data.FlightTrained);
    EXPECT_TRUE(Phases().m_trainingRun) << "the run stays a training run";
    // A second options object loads from the same path, so the check reads what was written to
    // disk and not the value in memory.
    Gravlin::GravlinGameOptions_c reread;
    reread.m_path = Game()->m_options.GetPath();
    reread.Load();
    EXPECT_FALSE(reread.m_data.TrainingEnabled) << "saved to " << reread.m_path;
    Game()->m_shownDistance = 0.0f;
}

TEST_F(RunTest, GunnerModeLoadsGunshipRunAndStopsTheCoinsUntilTheGunsEnd)
{
    Counted<Gravlin::PhaseEntryCoins_c> coins("COINS_TEST", 0, TYPE::COINS, 0);
    Phases().StartGame();
    m_hero->ApplyPowerUp(Types::Guns);
    Run(1);
    EXPECT_TRUE(Phases().m_gunnerMode);
    EXPECT_EQ(CurrentName(), "GunshipRun");
    EXPECT_TRUE(Phases().m_gunshipRunLoaded);
    int const before = coins.m_spawns;
    Run(5 * 60);
    EXPECT_EQ(coins.m_spawns, before) << "no coins while GunshipRun runs for the guns";
    m_hero->EndPowerUp();
    Run(1);
    EXPECT_FALSE(Phases().m_gunnerMode);
    EXPECT_EQ(CurrentName(), "Start");
    // The frame that loaded Start has already taken one step off the wait, hence 5 s less one
    // frame.
    EXPECT_FLOAT_EQ(Phases().GetCurrentPhase()->m_startDelay, 5.0f - kFrame) << "Start waits 5 s";
    // The phase itself is still waiting after 3 seconds, but the coin stream is not tied to that
    // wait, and its longest gap is 1.5 s.
    Run(3 * 60);
    EXPECT_GT(coins.m_spawns, before) << "the coins come back";
}

// The guns in the frame the wait between phases ends: GunshipRun must stay for the gunner phase.
TEST_F(RunTest, GunsTakenAsTheWaitBetweenPhasesEndsKeepGunshipRun)
{
    Phases().StartGame();
    // Half a frame is left, so the next Process both ends the wait and sees the guns. The wait's
    // end would load Start on top of GunshipRun if it were not held back.
    Phases().m_interPhaseDelay = kFrame * 0.5f;
    m_hero->ApplyPowerUp(Types::Guns);
    Run(1);
    EXPECT_EQ(CurrentName(), "GunshipRun") << "not replaced by Start";
    // A second more, so that a Start that comes late is caught as well.
    Run(60);
    EXPECT_EQ(CurrentName(), "GunshipRun");
    m_hero->EndPowerUp();
    Run(1);
}

TEST_F(RunTest, TwentyFiveSecondsInACornerBringOneFlakMarker)
{
    Counted<Gravlin::PhaseEntryFlak_c> flak("FLAK_TEST", 2, TYPE::FLAK, 0);
    Phases().StartGame();
    Engine::Camera::Camera_c* camera = Engine::GameBase_c::GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    b2Vec2 const size = Gravlin::EffectSprites::WindowSize();
    // Takes fractions of the window, so the corner and the middle are the same places at every
    // window size.
    auto place = [&](float fx, float fy)
    { m_hero->SetPosition(camera->ConvertScreenToWorld(b2Vec2(fx * size.x, fy * size.y))); };
    place(0.05f, 0.05f);
    // Long enough for a second marker at 20 s if the count simply began again after the first, so
    // exactly one spawn shows that it does not.
    Run(25 * 60);
    EXPECT_EQ(flak.m_spawns, 1) << "one marker after 10 s, none again while he stays";
    place(0.5f, 0.5f);
    // One frame away from the corner is enough to re-arm it; the 11 seconds that follow pass the
    // 10 s mark once.
    Run(1);
    place(0.05f, 0.05f);
    Run(11 * 60);
    EXPECT_EQ(flak.m_spawns, 2) << "leaving the corner re-arms it";
}

// The sheet that moves to the downed craft is the one this drop spawned, never an older one.
TEST_F(RunTest, APlansDropSnapsTheSheetItSpawnedAndNoneWhenTheEntryDeclined)
{
    PlansEntry plans;
    b2Vec2 const old(-300.0f, -300.0f);
    // Made directly and not through the entry, so it is a sheet in the scene that no drop spawned;
    // moving it would mean the wrong sheet was found.
    EntitySecretPlans_c* older = Gravlin::PhaseEntrySecretPlans_c::SpawnSecretPlans(old, 0.5f, 0.0f);
    b2Vec2 const drop(250.0f, 40.0f);
    for (bool const decline : {false, true})
    {
        Phases().StartGame();
        // Keeps the run's own timed plans out of the test, so each spawn counted below comes from
        // a drop.
        Phases().m_secretPlansTimer = 1000.0f;
        plans.m_decline = decline;
        plans.m_sheet = nullptr;
        // The sheet is made far from the drop point, so finding it at (250, 40) can only mean that
        // it was moved there.
        plans.m_at = b2Vec2(0.0f, -2000.0f);
        int const before = plans.m_spawns;
        // A downed craft does not bring plans every time, so crafts are reported, one a frame,
        // until the entry is asked or 200 have gone by; the assertion after the loop catches the
        // second case.
        for (int i = 0; i < 200 && plans.m_spawns == before; ++i)
        {
            Phases().RecordCraftDown(drop);
            Run(1);
            EXPECT_FALSE(Phases().m_planDropPending) << "a pending drop is cleared every frame";
        }
        ASSERT_GT(plans.m_spawns, before);
        EXPECT_NEAR(older->GetPosition().x, old.x, 1.0f) << "the old sheet stays put; declined: " << decline;
        EXPECT_NEAR(older->GetPosition().y, old.y, 1.0f);
        // After a decline there is no new sheet to look for, and the check that the older one
        // stayed put is the whole test.
        if (!decline)
        {
            ASSERT_NE(plans.m_sheet, nullptr);
            EXPECT_NEAR(plans.m_sheet->GetPosition().x, drop.x, 1.0f);
            EXPECT_NEAR(plans.m_sheet->GetPosition().y, drop.y, 1.0f);
        }
    }
}

TEST_F(RunTest, ANewRunForgetsALessonsSavedClockAndDistance)
{
    Game()->m_trainingStartTimeAlive = 12.5f;
    Game()->m_trainingStartDistance = 300.0f;
    Phases().StartGame();
    EXPECT_FLOAT_EQ(Game()->m_trainingStartTimeAlive, 0.0f);
    EXPECT_FLOAT_EQ(Game()->m_trainingStartDistance, 0.0f);
}

TEST_F(RunTest, WithoutALiveHeroOnlyTheTimersRun)
{
    Counted<Gravlin::PhaseEntryCoins_c> coins("COINS_TEST", 0, TYPE::COINS, 0);
    Phases().StartGame();
    RemoveHero();
    // Read after StartGame has set it, so a lower value at the end shows that the timer went on
    // without the hero.
    float const plansBefore = Phases().m_secretPlansTimer;
    Run(3 * 60, 0.0f);
    Run(120, 0.5f);
    EXPECT_EQ(coins.m_spawns, 0);
    EXPECT_LT(Phases().m_secretPlansTimer, plansBefore);
    EXPECT_EQ(CurrentName(), "Start");
    // Exactly zero: the phase is still loaded but has not been stepped once since the run began.
    EXPECT_FLOAT_EQ(Phases().GetCurrentPhase()->m_elapsed, 0.0f) << "no phase processing";
}
