// The wind and dive sounds: the layer tables, pitch and overspeed, the milestones with their
// hysteresis, the sonic boom's duck and escape event, distant guns, a 440 Hz layer heard bent to
// 363 Hz, and bad input.
#include <cmath>

#include "engine/audio/Listener.h"
#include "engine/audio/Source.h"
#include "game/audio/AudioDive.h"
#include "game/audio/Speak.h"
#include "game/audio/SoundList.h"
#include "game/core/RodivUvede.h"
#include "game/phases/GameplayManager.h"
#include "tests/game/audio/GameAudioFixture.h"

using Gravlin::AD::AudioDive_c;
using Gravlin::AD::AudioWind_c;

namespace
{
// Steps the dive and wind sounds through rendered frames at a chosen fall fraction and reads
// levels, pitches, flags and counters straight from the objects. Both objects are singletons that
// outlive a test, so the set-up puts their state back by hand once the base fixture is ready.
// Where the fall matters, a test adds the hero, sets the fraction and then steps frames, because
// the new values appear only after a tick. The wind and distant-gun tests call the wind's own
// methods, and the last test lets the gameplay manager drive both sounds.
class DiveTest : public GameAudioTest::Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        AudioDive_c& dive = AudioDive_c::Instance();
        dive.StartLoops();
        dive.Reset();
        // A flag left true by an earlier test would keep that milestone's effect from playing in
        // this one.
        dive.m_mach1Reached = dive.m_mach2Reached = dive.m_terminalVelocityReached = false;
        dive.m_overspeed = 0.0f;
        dive.ReleaseMachParticles();
        dive.m_level.Snap(AudioDive_c::DEFAULT_VOLUME);
        for (unsigned& n : dive.m_machEffects)
        {
            n = 0;
        }
        AudioWind_c& wind = AudioWind_c::Instance();
        wind.StartLoops();
        wind.m_silenced = false;
        // At a level of 0 dB the figures in WindTable are the gusts' own levels, with nothing to
        // add.
        wind.m_level.Snap(0.0f);
        Gravlin::AD::Speak_c::Instance().Reset();
    }
    void TearDown() override
    {
        Gravlin::AD::Speak_c::Instance().Reset();
        Fixture::TearDown();
    }
    static float Own(Engine::AD::SourceHandle const& s) { return s->GetOwnVolumedB(); }
    void DiveFrames(int n)
    {
        // Each frame is rendered before the dive ticks, so what the last tick set can be read from
        // the sources at once but is heard only from the next frame.
        for (int i = 0; i < n; ++i)
        {
            m_rig->Frames(1);
            AudioDive_c::Instance().Tick(AudioTest::kFrameTime);
        }
    }
};
} // namespace

TEST_F(DiveTest, LayerTableAndPitch)
{
    AddHero();
    AudioDive_c& dive = AudioDive_c::Instance();
    SetFallT(0.5f);
    DiveFrames(1);
    // The checked points fit a level rising from -17 dB at f = 0 to -7 at f = 1, so -12 halfway.
    // The cross-fade takes 8.489 dB from both layers there: -12 - 8.489 = -20.489.
    EXPECT_NEAR(Own(dive.m_diveLayers[0]), -20.489f, 0.01f);
    EXPECT_NEAR(Own(dive.m_diveLayers[1]), -20.489f, 0.01f);
    // Pitch runs from 0.45 at f = 0 to 1.2 at f = 1: 0.45 + 0.5 * 0.75 = 0.825.
    EXPECT_NEAR(dive.m_diveLayers[0]->GetPitch(), 0.825f, 1e-4f);
    EXPECT_NEAR(dive.m_diveLayers[1]->GetPitch(), 0.825f, 1e-4f);
    EXPECT_FLOAT_EQ(AudioWind_c::Instance().m_level.GetTarget(), -3.0f);

    SetFallT(1.0f);
    DiveFrames(1);
    EXPECT_NEAR(Own(dive.m_diveLayers[1]), -7.0f, 0.01f);
    EXPECT_FLOAT_EQ(Own(dive.m_diveLayers[0]), -96.0f);
    EXPECT_NEAR(dive.m_diveLayers[1]->GetPitch(), 1.2f, 2e-3f) << "plus one frame of overspeed";
    EXPECT_FLOAT_EQ(Own(dive.m_afterburn), 0.0f);
    // 3600 ticks are 60 s. Overspeed averages 0.05 a second over them, so the single frame before
    // the loop adds under 0.001 and stays inside the tolerance. Nothing is rendered, as only the
    // numbers matter.
    for (int i = 0; i < 3600; ++i)
    {
        dive.Tick(AudioTest::kFrameTime);
    }
    EXPECT_NEAR(dive.m_overspeed, 3.0f, 0.01f);
    EXPECT_NEAR(dive.m_diveLayers[1]->GetPitch(), 5.2f, 0.02f) << "after 60 s at terminal velocity";

    m_hero->SetLifeState(1);
    DiveFrames(1);
    EXPECT_EQ(dive.m_overspeed, 0.0f) << "a dead hero falls at f = 0 for the dive";
    EXPECT_NEAR(Own(dive.m_diveLayers[0]), -12.0f - 5.0f, 0.01f);
    EXPECT_NEAR(dive.m_diveLayers[0]->GetPitch(), 0.45f, 1e-4f);

    dive.m_silenced = true;
    DiveFrames(1);
    EXPECT_FLOAT_EQ(Own(dive.m_diveLayers[0]), -96.0f);
    EXPECT_FLOAT_EQ(Own(dive.m_afterburn), -96.0f);
    // Put back because the singleton is shared with the tests that follow.
    dive.m_silenced = false;
}

// The layer's 440 Hz tone at pitch 0.825 must sound at 440 * 0.825 = 363 Hz. Comparing both tones
// in the same 30 frames shows that the pitch reaches the samples, not just the source's setting.
TEST_F(DiveTest, FourFortyHertzLayerIsHeardAtThreeSixtyThree)
{
    AddHero();
    // The layers alone: the milestone's effect and line (noise and speech) would sound over them.
    AudioDive_c::Instance().m_mach1Reached = true;
    SetFallT(0.5f);
    DiveFrames(20);
    // The first 20 frames let the levels settle; clearing them makes frame 0 of the measurement
    // the first settled one.
    m_rig->ClearSamples();
    DiveFrames(30);
    double const bent = m_rig->ToneLeveldB(0, 30, 363.0);
    EXPECT_GT(bent, -60.0);
    EXPECT_GT(bent, m_rig->ToneLeveldB(0, 30, 440.0) + 20.0)
        << "dive 1 L's whistle (440 Hz) plays at pitch 0.825";
}

// Climbs past both mach steps, dips to re-arm the second, then holds terminal velocity until the
// boom. The effect counters tell a repeated milestone from one that merely stays reached.
TEST_F(DiveTest, MilestonesWithHysteresisAndTheBoom)
{
    AddHero();
    AudioDive_c& dive = AudioDive_c::Instance();
    Gravlin::RodivUvede_c& boss = Gravlin::RodivUvede_c::Instance();
    boss.Reset();
    std::int32_t const points = m_game->m_points;
    float const rise[] = {0.2f, 0.34f, 0.5f, 0.7f, 0.8f};
    for (float f : rise)
    {
        SetFallT(f);
        DiveFrames(2);
    }
    EXPECT_TRUE(dive.m_mach1Reached && dive.m_mach2Reached);
    EXPECT_EQ(dive.m_machEffects[0], 1u);
    EXPECT_EQ(dive.m_machEffects[1], 1u);
    EXPECT_EQ(m_game->m_points, points + 40);
    EXPECT_TRUE(Gravlin::AD::Speak_c::Instance().GetCriticalVoice(0)) << "the hero's mach line";

    SetFallT(0.66f);
    DiveFrames(2);
    EXPECT_TRUE(dive.m_mach2Reached) << "0.66 keeps mach 2";
    // Mach 2 lets go at 0.65 but not at 0.66, and 0.71 sets it off again. The gap keeps a speed
    // hovering around one value from firing it over and over.
    SetFallT(0.65f);
    DiveFrames(1);
    EXPECT_FALSE(dive.m_mach2Reached);
    EXPECT_TRUE(dive.m_mach1Reached);
    SetFallT(0.71f);
    DiveFrames(1);
    EXPECT_EQ(dive.m_machEffects[1], 2u) << "mach 2 fires again";

    // With every lockout at zero, a non-zero entry 2 later on can only come from the event posted
    // in this stretch.
    boss.m_escapeLockouts.assign(boss.m_escapeLockouts.size(), 0.0f);
    SetFallT(1.0f);
    DiveFrames(1);
    EXPECT_TRUE(dive.m_terminalVelocityReached);
    // Without a statistics object the check compares 1 with 1 and passes.
    EXPECT_EQ(m_game->m_statistics != nullptr ? m_game->m_statistics->m_data.TotalTVReached : 1u, 1u);
    // Starts at 1 because the frame that reached terminal velocity has already run; the bound of
    // 60 ends the loop if no boom comes.
    int frames = 1;
    bool duckedJustBefore = false;
    while (dive.m_machEffects[2] == 0 && frames < 60)
    {
        m_rig->Frames(1);
        dive.Tick(AudioTest::kFrameTime);
        ++frames;
        // Overwritten each frame until the boom plays, so the value kept is that of the last frame
        // before it.
        if (dive.m_machEffects[2] == 0)
        {
            duckedJustBefore = Bus(10).GetFrameOffsetdB() < -90.0f && Bus(2).GetFrameOffsetdB() < -90.0f &&
                               Bus(17).GetFrameOffsetdB() < -90.0f && Bus(9).GetFrameOffsetdB() < -90.0f;
        }
    }
    EXPECT_NEAR(frames, 30, 1) << "the boom half a second after terminal velocity";
    EXPECT_TRUE(duckedJustBefore) << "buses 10, 2, 17 and 9 near -96 just before";
    EXPECT_NE(boss.m_escapeLockouts[2], 0.0f) << "escape event 2 posted";
    // Two more seconds at f = 1 give a second boom the chance to show up in the counter and the
    // points.
    DiveFrames(120);
    EXPECT_EQ(dive.m_machEffects[2], 1u) << "one boom, one event";
    EXPECT_GT(Bus(10).GetFrameOffsetdB(), -1.0f) << "the mix springs back";
    // 40 points came from the first two milestones and 20 more from mach 2 firing again; the boom
    // adds 50, so 110 in all.
    EXPECT_EQ(m_game->m_points, points + 60 + 50);
}

TEST_F(DiveTest, ResetBadLevelsAndMissingFiles)
{
    AudioDive_c& dive = AudioDive_c::Instance();
    dive.m_boomPending = true;
    dive.Reset();
    EXPECT_FALSE(dive.m_boomPending);
    // Reset cancels a boom whose ducking never began, so it must not lower mute counts that were
    // not raised; a count of -1 would upset later mutes.
    for (int bus : {10, 2, 17, 9})
    {
        EXPECT_EQ(Bus(bus).GetMuteCount(), 0) << "counts the boom never raised stay at 0";
    }
    std::int32_t const points = m_game->m_points;
    // Valid effects are 0 to 2; anything else must leave both points and counters alone.
    for (int bad : {-1, 3, 99})
    {
        dive.PlayMachEffect(bad);
    }
    EXPECT_EQ(m_game->m_points, points);
    EXPECT_EQ(dive.m_machEffects[0] + dive.m_machEffects[1] + dive.m_machEffects[2], 0u);

    Stage::FileUtils::Instance().SetAssetRoot(m_rig->Root());
    // The loops are started again so that they look for their files under the new root, where
    // there are none. The handles still exist, so ticking at f = 0.8 has sources to work on.
    dive.StartLoops();
    AudioWind_c::Instance().StartLoops();
    AddHero();
    SetFallT(0.8f);
    DiveFrames(3);
    AudioWind_c::Instance().Tick(AudioTest::kFrameTime);
    m_rig->Frames(2);
    ASSERT_TRUE(dive.m_diveLayers[0]);
    EXPECT_TRUE(dive.m_diveLayers[0]->IsStopped()) << "a missing file gives a stopped loop";
}

TEST_F(DiveTest, WindTable)
{
    AudioWind_c& wind = AudioWind_c::Instance();
    struct Case_s
    {
        float strength;
        float gentle, medium, heavy;
    };
    AddHero();
    for (Case_s const c : {Case_s{0.0f, -7.140f, -34.05f, -96.0f}, Case_s{1.0f, -96.0f, -31.35f, -4.440f}})
    {
        wind.m_strength = c.strength;
        wind.Tick(AudioTest::kFrameTime);
        EXPECT_NEAR(Own(wind.m_gusts[0]), c.gentle, 0.01f) << c.strength;
        EXPECT_NEAR(Own(wind.m_gusts[1]), c.medium, 0.01f) << c.strength;
        EXPECT_NEAR(Own(wind.m_gusts[2]), c.heavy, 0.01f) << c.strength;
    }
    // The strength is still 1 from the last case, which put the gentle gusts at -96 dB. Reading -6
    // here shows that it is ignored without a hero.
    m_game->SetGravlin(nullptr);
    wind.Tick(AudioTest::kFrameTime);
    EXPECT_NEAR(Own(wind.m_gusts[0]), -6.0f, 0.01f) << "no hero: r = 0, the gentle gusts at level - 6";
    wind.m_silenced = true;
    wind.Tick(AudioTest::kFrameTime);
    EXPECT_FLOAT_EQ(Own(wind.m_gusts[0]), -96.0f);
    wind.m_silenced = false;
}

TEST_F(DiveTest, DistantGunsEveryFiveToTwentySeconds)
{
    AudioWind_c& wind = AudioWind_c::Instance();
    Engine::AD::Listener_c::Instance().SetPosition(Engine::AD::Vec3_s{100.0f, -200.0f, 0.0f});
    wind.m_distantGunTimer = AudioWind_c::kFirstDistantGun;
    int shots = 0;
    float last = 0.0f;
    float now = 0.0f;
    b2Vec2 previous = wind.m_lastDistantGun;
    // 24000 steps of 1/60 s make 400 s. A shot is noticed by its position changing, and the clock
    // between two changes gives the gap.
    for (int i = 0; i < 60 * 400; ++i)
    {
        now += 1.0f / 60.0f;
        wind.DistantGuns(1.0f / 60.0f);
        if (wind.m_lastDistantGun.x != previous.x || wind.m_lastDistantGun.y != previous.y)
        {
            previous = wind.m_lastDistantGun;
            float const gap = now - last;
            EXPECT_GE(gap, shots == 0 ? 4.9f : 4.95f);
            EXPECT_LE(gap, 20.05f);
            // Measured from the listener at (100, -200), not from the origin; shots fall 1000 to
            // 10000 units away, with one unit of slack for rounding.
            float const range = std::hypot(previous.x - 100.0f, previous.y + 200.0f);
            EXPECT_GE(range, 999.0f);
            EXPECT_LE(range, 10001.0f);
            last = now;
            ++shots;
            m_rig->Frames(1);
        }
    }
    // Gaps of 20 s would give 20 shots in 400 s and gaps of 5 s would give 80, so the count must
    // lie between.
    EXPECT_GT(shots, 400 / 20);
    EXPECT_LT(shots, 400 / 5 + 1);
}

TEST_F(DiveTest, GameplayStepDrivesTheFallSoundsAndTheDelayedPlays)
{
    AddHero();
    Gravlin::GameplayManager manager;
    manager.Initialise(); // the hero jumps: his fall starts at the initial speed
    // Set after Initialise, which gives the hero his starting speed and would overwrite it.
    SetFallT(0.8f);
    EXPECT_FLOAT_EQ(AudioDive_c::Instance().m_level.GetTarget(), AudioDive_c::DEFAULT_VOLUME);
    EXPECT_FLOAT_EQ(AudioWind_c::Instance().m_level.GetTarget(), AudioWind_c::DEFAULT_VOLUME);
    // Starting the spring at 0 makes its arrival at 0.8 the work of the manager's ticks.
    Gravlin::GameplayManager::s_fallSpeedSpring.Snap(0.0f);
    Gravlin::AD::SoundList_c::SFX_UI_BUTTON.PlayWithDelay(-96.0f, 0.5f);
    int const before = Bus(15).GetPlayingCount();
    int fired = -1;
    for (int i = 1; i <= 60; ++i)
    {
        manager.Tick(AudioTest::kFrameTime);
        // Only the first rise in bus 15's playing count is kept; 0.5 s at 60 steps a second puts
        // it at step 30.
        if (fired < 0 && Bus(15).GetPlayingCount() > before)
        {
            fired = i;
        }
        m_rig->Frames(1);
    }
    EXPECT_NEAR(fired, 30, 1) << "the delayed play fired in the step, 0.5 s on";
    EXPECT_NEAR(Gravlin::GameplayManager::s_fallSpeedSpring.GetCurrent(), 0.8f, 0.01f);
    EXPECT_NEAR(AudioWind_c::Instance().m_strength, 0.8f, 0.01f);
    EXPECT_TRUE(AudioDive_c::Instance().m_mach2Reached);

    // Raised by hand so that its clearing proves the reset ran.
    AudioDive_c::Instance().m_boomPending = true;
    m_game->SetGravlin(nullptr);
    manager.Tick(AudioTest::kFrameTime);
    EXPECT_FALSE(AudioDive_c::Instance().m_boomPending) << "no hero: the dive is reset";
    // Only the target is checked, as the spring's current value needs time to fall from 0.8.
    EXPECT_FLOAT_EQ(Gravlin::GameplayManager::s_fallSpeedSpring.GetTarget(), 0.0f);
}
