// Phases on their own: the start delay with background objects, time running out while an entry
// flies, a pre-marked weather standing first in a fixed list, the difficulties of random draws by
// run time, lists that cannot yield, the health balloon's chance, and unknown phase names.
#include <gtest/gtest.h>

#include <set>

#include "game/core/Clouds.h"
#include "game/phases/Phase.h"
#include "game/phases/PhaseEntryBarrageBalloons.h"
#include "game/phases/PhaseEntryFlak.h"
#include "game/phases/PhaseEntryWeather.h"
#include "tests/game/phases/PhaseFixture.h"

namespace
{
using namespace PhaseTest;
using Gravlin::Phase_c;
using Gravlin::PhaseEntryFlak_c;

// Each test builds a Phase_c over Counted entries and steps it directly with Process or
// CheckForSpecialSpawnOverrides, then reads the entries' counters and the phase's current entry to
// see what was drawn. The phase still consults the shared game and phase manager, so the fixture
// fixes the run state, timers and speeds before each test. Entries are declared before the phase
// that refers to them and therefore outlive it.
class PhasesTest : public PhaseFixture
{
protected:
    void SetUp() override
    {
        PhaseFixture::SetUp();
        // The device memory is a static that outlives the test, so the old value is kept here for
        // TearDown to put back.
        m_memory = Engine::GameBase_c::m_deviceBaseMemory;
        Engine::GameBase_c::m_deviceBaseMemory = 1024;
        // No special spawn takes an entry's place unless a test asks for one.
        Phases().m_healthBalloonTimer = Phases().m_palBalloonTimer = 1000.0f;
        Game()->m_tickFallSpeed = Gravlin::GravlinGame_c::kInitialSpeed;
        Game()->m_tickSpeedFactor = 1.0f;
    }
    void TearDown() override
    {
        Engine::GameBase_c::m_deviceBaseMemory = m_memory;
        PhaseFixture::TearDown();
    }
    unsigned m_memory = 0;
};
} // namespace

TEST_F(PhasesTest, AStartDelayRunsNoEntryButSpawnsBackgroundObjectsAndIsUsedOnce)
{
    // With zero objects a spawn is counted but leaves nothing flying, so the entry cannot hold the
    // phase up.
    Counted<PhaseEntryFlak_c> entry("DELAYED", 1, TYPE::FLAK, 0);
    Phase_c phase("DelayTest", D(6), 1.0f, 6.0f);
    phase.InsertEntry(0.0f, entry);
    phase.Finalise();
    ASSERT_EQ(phase.GetCurrentEntry(), &entry);
    // Stops five frames short of the 6 s delay, yet past the 5 s mark where the second background
    // spawn falls due.
    for (int i = 0; i < 355; ++i) // 5.92 s
    {
        phase.Process(kFrame);
    }
    EXPECT_EQ(entry.m_spawns, 0) << "no entry during the start delay";
    EXPECT_EQ(entry.m_backgrounds, 2) << "background objects at 0 s and 5 s from the current entry";
    EXPECT_FLOAT_EQ(phase.m_elapsed, 0.0f);
    // Ten more frames bring the total to 365, about 6.08 s, which crosses the end of the delay.
    for (int i = 0; i < 10; ++i)
    {
        phase.Process(kFrame);
    }
    EXPECT_EQ(entry.m_spawns, 1) << "after 6 s the entry runs";
    phase.Reset();
    EXPECT_FLOAT_EQ(phase.m_startDelay, 0.0f) << "a reset does not bring the delay back";
    phase.Process(kFrame);
    EXPECT_EQ(entry.m_spawns, 2) << "loaded again, it starts at once";
}

TEST_F(PhasesTest, APhaseWhoseTimeRunsOutLetsItsRunningEntryFinish)
{
    // One live object keeps the entry running until KillSpawned deletes it below.
    Counted<PhaseEntryFlak_c> entry("LONG_FLIGHT", 1, TYPE::FLAK, 1);
    Phase_c phase("TimeUpTest", D(6), 1.0f, 0.0f);
    phase.InsertEntry(0.0f, entry);
    phase.Finalise();
    phase.Process(kFrame);
    ASSERT_EQ(entry.m_spawns, 1);
    // These 1860 frames outlast the phase, and m_elapsed equal to m_duration afterwards shows that
    // the clock stops at the limit instead of running past it. More than 1800 process calls show
    // that the entry was still being stepped.
    for (int i = 0; i < 31 * 60; ++i)
    {
        phase.Process(kFrame);
    }
    EXPECT_FLOAT_EQ(phase.m_elapsed, phase.m_duration);
    EXPECT_FALSE(phase.IsFinished()) << "its entry still flies";
    EXPECT_GT(entry.m_processes, 30 * 60);
    entry.KillSpawned();
    phase.Process(kFrame);
    EXPECT_TRUE(phase.IsFinished());
    EXPECT_EQ(entry.m_spawns, 1) << "a one-entry list is not run again";
}

TEST_F(PhasesTest, APreMarkedWeatherFirstInAFixedListActsInTheFirstFrameWithTheSecondEntry)
{
    Gravlin::Clouds::CloudManager_c* clouds = Game()->m_cloudManager;
    ASSERT_NE(clouds, nullptr);
    // Starts from a weather other than the expected 4, so that the change can only come from the
    // purple entry.
    clouds->SetWeather(Gravlin::Clouds::WeatherTypes::Enum(2), 0.0f);
    PhaseEntry_c* purple = PhaseEntry_c::Find("W_Purple");
    ASSERT_NE(purple, nullptr);
    ASSERT_TRUE(purple->m_isSpawned) << "the catalogue pre-marks its weathers";
    Counted<PhaseEntryFlak_c> boss("BOSS_TEST", 6, TYPE::FLAK, 1);
    Phase_c phase("WeatherFirstTest", D(6), 1.0f, 0.0f);
    phase.InsertEntry(0.0f, *purple);
    phase.InsertEntry(0.0f, boss);
    phase.Finalise();
    phase.Process(kFrame);
    EXPECT_EQ(clouds->GetWeather(), Gravlin::Clouds::WeatherTypes::Enum(4)) << "purple at once";
    EXPECT_EQ(boss.m_spawns, 1) << "and the boss entry in the same frame";
    EXPECT_EQ(phase.GetCurrentEntry(), &boss);
    // The purple entry belongs to the catalogue and outlives this test, so the mark asserted above
    // is put back for later users.
    purple->m_isSpawned = true;
}

TEST_F(PhasesTest, RandomDrawsByTypeReachHarderContentWithRunTime)
{
    // Type 1 holds no content, so the drawn difficulty shows in which entry comes.
    Counted<PhaseEntryFlak_c> d1("DRAW_D1", 1, TYPE::MINES_HARD, 0);
    Counted<PhaseEntryFlak_c> d2("DRAW_D2", 2, TYPE::MINES_HARD, 0);
    Counted<PhaseEntryFlak_c> d3("DRAW_D3", 3, TYPE::MINES_HARD, 0);
    std::vector<TYPE::Enum> types = {TYPE::MINES_HARD};
    Phase_c phase("DrawTest", D(6), 1.0f, types, 0.0f);
    struct Row
    {
        float seconds;
        std::set<std::string> names;
    };
    // The rows sit on both sides of the steps: difficulty 2 joins between 59 s and 61 s, and
    // difficulty 3 has joined by 151 s. Easier entries stay in the draw.
    for (Row const& row : {Row{59.0f, {"DRAW_D1"}}, Row{61.0f, {"DRAW_D1", "DRAW_D2"}},
                           Row{151.0f, {"DRAW_D1", "DRAW_D2", "DRAW_D3"}}})
    {
        Game()->m_timeAlive = row.seconds;
        std::set<std::string> seen;
        for (int i = 0; i < 300; ++i)
        {
            // Without a current entry the phase has to draw again, so each pass gives one sample.
            phase.m_currentEntry = nullptr;
            phase.Process(kFrame);
            ASSERT_NE(phase.GetCurrentEntry(), nullptr);
            seen.insert(phase.GetCurrentEntry()->m_name);
            // Clears the spawned mark so that the same entry meets the next draw as unspawned.
            phase.GetCurrentEntry()->m_isSpawned = false;
        }
        // Comparing whole sets fails both on an entry that came too early and on one that never
        // came.
        EXPECT_EQ(seen, row.names) << row.seconds;
    }
}

TEST_F(PhasesTest, AListThatCannotYieldDrawsNothingInsteadOfLoopingForEver)
{
    // Its type matches the list, but difficulty 6 is outside what these draws take, so it must
    // stay unspawned.
    Counted<PhaseEntryFlak_c> boss("ONLY_BOSS", 6, TYPE::MINES_HARD, 0);
    std::vector<TYPE::Enum> types = {TYPE::MINES_HARD, TYPE::FOKKER_HARD};
    Phase_c phase("BarrenTest", D(6), 1.0f, types, 0.0f);
    for (int i = 0; i < 10; ++i)
    {
        phase.Process(kFrame);
    }
    EXPECT_EQ(phase.GetCurrentEntry(), nullptr);
    EXPECT_EQ(boss.m_spawns, 0);
    // Created after the phase, so finding it shows that the draw looks at the entries existing at
    // that moment.
    Counted<PhaseEntryFlak_c> later("NOW_THERE", 0, TYPE::MINES_HARD, 0);
    phase.Process(kFrame);
    EXPECT_EQ(later.m_spawns, 1) << "once an entry exists, the draw finds it";
}

TEST_F(PhasesTest, AtAnEnergyOfExactlyTwoAHealthBalloonComesOnceInFour)
{
    SetAsideBalloons aside; // the test's own health balloon is the only one
    Counted<Gravlin::PhaseEntryHealthBarrageBalloon_c> health("HEALTH_TEST", 0, TYPE::ZEP_BOUNCE, 0);
    Counted<PhaseEntryFlak_c> plain("PLAIN_TEST", 1, TYPE::MINES_HARD, 0);
    std::vector<TYPE::Enum> types = {TYPE::MINES_HARD};
    Phase_c phase("HealthTest", D(1), 1.0f, types, 0.0f);
    struct Row
    {
        float energy;
        double chance;
    };
    for (Row const& row : {Row{2.0f, 0.25}, Row{1.0f, 0.8125}, Row{2.01f, 0.0}})
    {
        Engine::GameBase_c::m_totalGameTime += 1.0f; // energy changes are at least a frame apart
        // ModifyEnergy takes a difference: going from 2.0 to 1.0 passes -1.0.
        m_hero->ModifyEnergy(row.energy - m_hero->GetEnergy());
        ASSERT_FLOAT_EQ(m_hero->GetEnergy(), row.energy);
        ASSERT_EQ(m_hero->GetLifeState(), 0);
        // Reseeding for each row makes its draws repeatable and independent of the rows before it.
        srand48(5);
        int healthBalloons = 0;
        int const draws = 4000;
        for (int i = 0; i < draws; ++i)
        {
            // SetUp parks this timer at 1000 to keep health balloons away; zero makes one due for
            // every draw.
            Phases().m_healthBalloonTimer = 0.0f;
            phase.m_currentEntry = nullptr;
            // Adds one only when an override is reported and it chose this test's balloon.
            healthBalloons += phase.CheckForSpecialSpawnOverrides() && phase.GetCurrentEntry() == &health;
        }
        // For a chance of 0.25, 1000 hits are expected in 4000 draws, and 880 to 1120 pass.
        EXPECT_NEAR(static_cast<double>(healthBalloons) / draws, row.chance, 0.03) << row.energy;
    }
}

TEST_F(PhasesTest, APalOverrideTakesThatKindsOwnCageEntry)
{
    SetAsideBalloons aside; // the test's own cages are the only ones
    Counted<Gravlin::PhaseEntryDoggySpyBarrageBalloon_c> spy("DOGGY_SPY_TEST", 0, TYPE::ZEP_DOGGY_SPY, 0);
    Counted<Gravlin::PhaseEntryDoggyBikerBarrageBalloon_c> biker("DOGGY_BIKER_TEST", 0, TYPE::ZEP_DOGGY_BIKER,
                                                                 0);
    Phase_c phase("OverrideTest", D(1), 1.0f, 0.0f);
    using Pal = Gravlin::Entity::EntityDoggy_c::Type;
    for (auto [kind, entry] : {std::pair<int, PhaseEntry_c*>{Pal::Spy, &spy}, {Pal::Biker, &biker}})
    {
        // A successful override starts the timer again, as checked below, so it is zeroed for each
        // kind.
        Phases().m_palBalloonTimer = 0.0f;
        Phases().m_palOverride = kind;
        ASSERT_TRUE(phase.CheckForSpecialSpawnOverrides()) << kind;
        EXPECT_EQ(phase.GetCurrentEntry(), entry);
        EXPECT_EQ(Phases().m_palOverride, -1);
        EXPECT_GT(Phases().m_palBalloonTimer, 0.0f);
    }
    // The timer must be due here too, or the refusal would not show that the missing cage entry
    // caused it.
    Phases().m_palBalloonTimer = 0.0f;
    Phases().m_palOverride = Pal::Wizard;
    // The biker entry is still current from the loop and would hide whether this call chose
    // anything.
    phase.m_currentEntry = nullptr;
    EXPECT_FALSE(phase.CheckForSpecialSpawnOverrides()) << "no wizard cage entry: no override reported";
    EXPECT_EQ(phase.GetCurrentEntry(), nullptr);
}

TEST_F(PhasesTest, LoadingAnUnknownOrEmptyNameLeavesNoPhaseLoaded)
{
    // A known phase is loaded first, so the null after the unknown name shows that the failed load
    // dropped it.
    Phases().LoadPhase("Start");
    ASSERT_NE(Phases().GetCurrentPhase(), nullptr);
    for (char const* name : {"NoSuchPhase", ""})
    {
        Phases().LoadPhase(name);
        EXPECT_EQ(Phases().GetCurrentPhase(), nullptr) << name;
    }
    Phases().EndGame();
    Phases().EndGame();
    EXPECT_EQ(Phases().GetCurrentPhase(), nullptr) << "ending without a run is harmless";
}
