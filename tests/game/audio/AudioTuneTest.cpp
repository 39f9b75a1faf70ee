// The music on rendered samples: the logo jingle and the loading gate, the intro-to-loop hand-over,
// the cross-fade levels, the tune-request rules and bad input.
#include <cmath>
#include <thread>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Source.h"
#include "engine/main/Game.h"
#include "game/audio/AudioMix.h"
#include "game/audio/AudioTune.h"
#include "tests/game/audio/GameAudioFixture.h"

using Gravlin::AD::AudioTune_c;
using TUNES = Gravlin::AD::AudioTune_c::TUNES;

namespace
{
// Plays the game's music through the rig and checks it by the tune object's state and by the
// rendered samples. Each frame ticks the music first and renders after, so a level or start set by
// a tick is already in that frame's sound. The jingle tests start the logo tune alone, while the
// others pre-start every layer and start the run's music before asking for tunes. The tune object
// and the device memory figure are shared between tests, so they are put back around each one.
class TuneTest : public GameAudioTest::Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        AudioTune_c::Instance().SetMasterVolumedB(AudioTune_c::DEFAULT_VOLUME);
    }
    void TearDown() override
    {
        // The request-rules test lowers this static figure to 511, which would change the tunes
        // picked in later tests.
        Engine::Game_c::m_deviceBaseMemory = 1024;
        Fixture::TearDown();
    }
    // n frames: the music's tick, then the audio tick and one rendered frame.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            AudioTune_c::Instance().Tick(AudioTest::kFrameTime);
            m_rig->Frames(1);
        }
    }
    // A run's music from the start: every layer pre-started, the intros playing.
    static AudioTune_c& Started()
    {
        // Pre-starting creates the intro and loop layers that StartTune then sets going, so the
        // order matters.
        AudioTune_c& tune = AudioTune_c::Instance();
        tune.PreStartTune();
        tune.StartTune();
        return tune;
    }
};
} // namespace

TEST(TuneLevels, CrossFadeLaw)
{
    struct Case_s
    {
        float t, out, in;
    };
    // The figures fit 28.2 * log10(1 - t) for the fade out and 28.2 * log10(t) for the fade in,
    // with a floor of -96 dB where the logarithm has no finite value. At t = 0.25 that is 28.2 *
    // log10(0.75) = -3.523 out and 28.2 * log10(0.25) = -16.978 in.
    Case_s const cases[] = {{0.0f, 0.0f, -96.0f},
                            {0.25f, -3.523f, -16.978f},
                            {0.5f, -8.489f, -8.489f},
                            {0.9f, -28.2f, -1.290f},
                            {1.0f, -96.0f, 0.0f}};
    for (Case_s const& c : cases)
    {
        EXPECT_NEAR(Gravlin::AD::FadeOutLeveldB(c.t), c.out, 0.01f) << c.t;
        EXPECT_NEAR(Gravlin::AD::FadeInLeveldB(c.t), c.in, 0.01f) << c.t;
    }
}

TEST_F(TuneTest, JingleAfterATenthAndTheGatePastThreeQuarters)
{
    AudioTune_c& tune = AudioTune_c::Instance();
    tune.StartQuogMaroskTune();
    EXPECT_FALSE(tune.IsQuogMaroskTuneFinished());
    // The 0.1 s wait is 6 frames, so 5 must give no jingle and 7 must.
    Frames(5);
    EXPECT_FALSE(tune.GetJingle()) << "nothing during the first 0.1 s";
    Frames(2);
    ASSERT_TRUE(tune.GetJingle());
    long const onset = m_rig->OnsetFrame(-60.0);
    EXPECT_GE(onset, 5);
    EXPECT_LE(onset, 7);
    float const length = tune.GetJingle()->GetLength();
    EXPECT_GT(length, 0.5f);
    EXPECT_LT(length, 6.0f) << "shorter than the loading screen";
    // The gate stays shut until more than 75% has played, read from another thread as the loader does.
    int frames = 7;
    // Counting goes on from the 7 frames already rendered; the bound of 600 ends the loop if the
    // gate never opens.
    while (!tune.IsQuogMaroskTuneFinished() && frames < 600)
    {
        EXPECT_LE(tune.GetJingle()->GetPlayedT(), 0.76f);
        Frames(1);
        ++frames;
    }
    // Six frames of waiting plus three quarters of the length: a 2 s jingle would open the gate
    // near frame 6 + 90 = 96.
    EXPECT_NEAR(frames, 6 + 0.75f * length * 60.0f, 2.0f);
    bool seen = false;
    std::thread([&] { seen = tune.IsQuogMaroskTuneFinished(); }).join();
    EXPECT_TRUE(seen);
    EXPECT_GT(m_rig->RmsdB(10, 10), -40.0) << "the jingle is heard on bus 0";
}

TEST_F(TuneTest, GateOpensAtOnceWithoutADeviceOrAFile)
{
    AudioTune_c& tune = AudioTune_c::Instance();
    Engine::AD::AudioDevice_c none(Engine::AD::AudioDevice_c::KIND::NONE);
    m_rig->Restart(&none);
    tune.StartQuogMaroskTune();
    // Seven ticks carry the tune past its 0.1 s wait. If the gate stayed shut when nothing can
    // play, whatever waits on it would never go on.
    for (int i = 0; i < 7; ++i)
    {
        tune.Tick(AudioTest::kFrameTime);
    }
    EXPECT_TRUE(tune.IsQuogMaroskTuneFinished()) << "no device";
    // The rig must let go of the local device before it is destroyed at the end of the body, since
    // TearDown runs after that.
    m_rig->Restart(nullptr);

    Stage::FileUtils::Instance().SetAssetRoot(m_rig->Root()); // no music files there
    tune.StartQuogMaroskTune();
    Frames(7);
    EXPECT_TRUE(tune.IsQuogMaroskTuneFinished()) << "no file";
}

TEST_F(TuneTest, LoopsTakeOverOneFrameAfterTheFirstIntroStops)
{
    AudioTune_c& tune = Started();
    ASSERT_TRUE(tune.GetIntro(0) && tune.GetLoop(0));
    // A plain pointer, valid only while the tune holds the intro. The hand-over at Frames(1) below
    // drops the tune's handle, so it is not used past that point.
    Engine::AD::Source_c* intro = tune.GetIntro(0).get();
    int frame = 0;
    while (!intro->IsStopped() && frame < 400)
    {
        EXPECT_FALSE(tune.IsIntroProcessed());
        Frames(1);
        ++frame;
    }
    ASSERT_TRUE(intro->IsStopped());
    EXPECT_NEAR(frame, intro->GetLength() * 60.0f, 2.0f);
    EXPECT_FALSE(tune.IsIntroProcessed()) << "the hand-over waits for the next music tick";
    Frames(1);
    EXPECT_TRUE(tune.IsIntroProcessed());
    EXPECT_FALSE(tune.GetIntro(0));
    Frames(10);
    float const played = tune.GetLoop(0)->GetPlayedT();
    EXPECT_GT(played, 0.0f);
    for (int t = 1; t < TUNES::NUM_TUNES; ++t)
    {
        ASSERT_TRUE(tune.GetLoop(t)) << t;
        EXPECT_TRUE(tune.GetLoop(t)->IsPlaying()) << t;
        // Played fractions are turned into seconds because loops may differ in length: 0.1 of 20 s
        // and 0.2 of 10 s are the same moment.
        EXPECT_NEAR(tune.GetLoop(t)->GetPlayedT() * tune.GetLoop(t)->GetLength(),
                    played * tune.GetLoop(0)->GetLength(), 1e-3f)
            << "loop " << t << " in step";
    }
    EXPECT_GT(m_rig->RmsdB(m_rig->FrameCount() - 6, 6), -40.0) << "the tune loop is heard";
}

TEST_F(TuneTest, BlendLevelsThroughTheGainSprings)
{
    AudioTune_c& tune = Started();
    tune.SetTune(TUNES::CANOPY, 1.0f);
    Frames(30);
    EXPECT_NEAR(tune.GetBlendTimeLeft(), 0.5f, 1e-3f);
    // Halfway through, each side loses 8.489 dB: -3 - 8.489 = -11.489 for the old tune and +3 -
    // 8.489 = -5.489 for the new one.
    EXPECT_NEAR(tune.GetIntro(0)->GetOwnVolumedB(), -11.489f, 0.02f);
    EXPECT_NEAR(tune.GetIntro(1)->GetOwnVolumedB(), -5.489f, 0.02f);
    EXPECT_FLOAT_EQ(tune.GetIntro(2)->GetOwnVolumedB(), -96.0f);
    // Holding the blend there: the gain springs land on level + the tunes' bus chain (bus 6: -1 dB).
    float const chain = Bus(9).GetCumBusVolumedB();
    EXPECT_FLOAT_EQ(chain, -1.0f);
    // Only the rig is stepped, not the music, so the blend stays at 0.5 s left while the springs
    // settle.
    m_rig->Frames(9);
    EXPECT_NEAR(tune.GetIntro(0)->GetVolumedB(), -11.489f + chain, 0.1f);
    EXPECT_NEAR(tune.GetIntro(1)->GetVolumedB(), -5.489f + chain, 0.1f);
    // 30 frames finish the blend; one more covers rounding in the time left.
    Frames(31);
    EXPECT_EQ(tune.GetCurrentTuneRaw(), TUNES::CANOPY);
    EXPECT_FLOAT_EQ(tune.GetIntro(0)->GetOwnVolumedB(), -96.0f);
    EXPECT_FLOAT_EQ(tune.GetIntro(1)->GetOwnVolumedB(), 0.0f) << "+3 limited to 0 dB";
}

TEST_F(TuneTest, RequestRulesAndBadInput)
{
    AudioTune_c& tune = Started();
    tune.SetTune(TUNES::CANOPY, 0.1f);
    Frames(8);
    ASSERT_EQ(tune.GetBlendTimeLeft(), 0.0f);
    ASSERT_EQ(tune.GetCurrentTuneRaw(), TUNES::CANOPY);
    tune.SetTune(TUNES::CANOPY, 1.0f);
    EXPECT_EQ(tune.GetBlendTimeLeft(), 0.0f) << "the current tune again changes nothing";

    // The outgoing tune is still reported early in a blend; the raw getter used elsewhere skips
    // that rule.
    tune.SetTune(TUNES::FREEFALL, 2.0f);
    EXPECT_EQ(tune.GetCurrentTune(), TUNES::CANOPY) << "more than 0.5 s left: the current tune";
    Frames(10);
    tune.SetTune(TUNES::MENU, 2.0f); // interrupts: the old target becomes current at once
    EXPECT_EQ(tune.GetCurrentTuneRaw(), TUNES::FREEFALL);
    EXPECT_EQ(tune.GetTargetTune(), TUNES::MENU);
    EXPECT_FLOAT_EQ(tune.GetBlendTimeLeft(), 2.0f);
    Frames(5);
    float const left = tune.GetBlendTimeLeft();
    // About 1.9 s remain and the new time of 1 s is ignored: the blend runs on and only the
    // current tune changes.
    tune.SetTune(TUNES::MENU, 1.0f); // the target again: current = target, nothing more
    EXPECT_EQ(tune.GetCurrentTuneRaw(), TUNES::MENU);
    EXPECT_FLOAT_EQ(tune.GetBlendTimeLeft(), left);

    for (int bad : {5, -1, 7})
    {
        tune.SetTune(static_cast<TUNES::Enum>(bad), 1.0f);
        EXPECT_EQ(tune.GetTargetTune(), TUNES::MENU) << bad;
    }

    // A blend time of 0 ends at the next tick with finite levels.
    tune.SetTune(TUNES::RUZOV, 0.0f);
    Frames(1);
    EXPECT_EQ(tune.GetCurrentTuneRaw(), TUNES::RUZOV);
    // Dividing by a blend time of 0 could give a NaN level, which would then pass on to the gain.
    for (int t = 0; t < TUNES::NUM_TUNES; ++t)
    {
        EXPECT_TRUE(std::isfinite(tune.GetIntro(t)->GetOwnVolumedB())) << t;
    }
    EXPECT_NEAR(tune.GetIntro(3)->GetOwnVolumedB(), -3.0f - 2.0f, 0.01f);

    // With this little memory some tunes are swapped for others: MENU becomes CANOPY and GUNSHIP
    // becomes RUZOV. Pre-starting then leaves the unused layers empty, so callers must expect null
    // handles there.
    Engine::Game_c::m_deviceBaseMemory = 511;
    tune.SetTune(TUNES::MENU, 1.0f);
    EXPECT_EQ(tune.GetTargetTune(), TUNES::CANOPY);
    tune.SetTune(TUNES::GUNSHIP, 2.0f);
    EXPECT_EQ(tune.GetTargetTune(), TUNES::RUZOV);
    tune.PreStartTune();
    EXPECT_FALSE(tune.GetIntro(2));
    EXPECT_FALSE(tune.GetLoop(4));
    EXPECT_TRUE(tune.GetLoop(3));
}

TEST_F(TuneTest, MissingMusicFilesGiveStoppedLayers)
{
    Stage::FileUtils::Instance().SetAssetRoot(m_rig->Root());
    AudioTune_c& tune = Started();
    tune.SetTune(TUNES::CANOPY, 1.0f);
    Frames(2);
    EXPECT_TRUE(tune.IsIntroProcessed()) << "a stopped first intro hands over at once";
    // 70 frames outlast the 1 s blend, showing that its clock runs on ticks and not on playing
    // sources.
    Frames(70);
    EXPECT_EQ(tune.GetCurrentTuneRaw(), TUNES::CANOPY);
}
