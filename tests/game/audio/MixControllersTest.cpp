// The ducking, the nuclear blast and the guns: bus offsets as each controller leaves them in a frame
// (read before the audio tick resets them), and the gun stages on the bank's files.
#include "engine/audio/Source.h"
#include "game/audio/AudioControllers.h"
#include "game/audio/AudioGuns.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"
#include "game/phases/PhaseManager.h"
#include "tests/game/audio/GameAudioFixture.h"

using Gravlin::AD::AudioDucking_c;
using Gravlin::AD::AudioGuns_c;
using Gravlin::AD::AudioGunsFokker_c;
using Gravlin::AD::AudioNuclearBomb_c;
using Gravlin::AD::SoundList_c;

namespace
{
// Adds a known starting state to the fixture. The ducking and the phase manager are singletons, so
// a duck still ramping or a phase set by one test would otherwise shift the offsets that the next
// one reads.
class MixTest : public GameAudioTest::Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        AudioDucking_c& duck = AudioDucking_c::Instance();
        // Snap puts each ramp straight on 0 dB. A ramp left part of the way down would spoil the
        // checks that look at the first few frames.
        duck.m_speechDuck.Snap(0.0f);
        duck.m_fallSpeedDuck.Snap(0.0f);
        duck.m_coffinDuck.Snap(0.0f);
        duck.m_coffinTimer = 0.0f;
        Gravlin::PhaseManager_c::Instance().m_currentPhase = nullptr;
        Gravlin::PhaseManager_c::Instance().m_gunnerMode = false;
    }
    // n frames of the ducking; the offsets of the buses after the last one's ducking, before the
    // audio tick that applies and resets them.
    void Duck(int n, float* offsets10_2_9)
    {
        // The frame comes before the ducking, not after it. Turned round, the audio tick would
        // reset the offsets of the last round and the three reads below would find nothing.
        for (int i = 0; i < n; ++i)
        {
            m_rig->Frames(1); // resets the offsets of the frame before
            AudioDucking_c::Instance().Tick(AudioTest::kFrameTime);
        }
        // The order in the array is bus 10, bus 2, bus 9, so o[2] in the tests is the bus that the
        // tune and fall-speed cases look at.
        offsets10_2_9[0] = Bus(10).GetFrameOffsetdB();
        offsets10_2_9[1] = Bus(2).GetFrameOffsetdB();
        offsets10_2_9[2] = Bus(9).GetFrameOffsetdB();
    }
};
} // namespace

// Plays one speech line and watches the ramp down, the floor of -6 dB, the extra step for one tune
// and the ramp back. The fall fraction stays at 0.5, where its own duck is 0, so the speech part
// stands alone.
TEST_F(MixTest, SpeechDucksEffectsAmbienceAndTunes)
{
    AddHero();
    SetFallT(0.5f);
    float o[3];
    Engine::AD::SourceHandle line;
    // The line is played at -96 dB because the duck follows whether bus 17 is active, not how loud
    // it is. The handle keeps the voice in reach for the stop further down.
    SoundList_c::SPEECH_BEXO_DAMAGE.Play(-96.0f, line);
    ASSERT_TRUE(Bus(17).IsActive());
    // Five frames are about 0.08 s, so the ramp must have left 0 without having reached -6 dB yet.
    Duck(5, o);
    EXPECT_LT(o[0], -0.5f) << "falling smoothly";
    EXPECT_GT(o[0], -6.0f);
    Duck(100, o);
    EXPECT_NEAR(o[0], -6.0f, 0.05f);
    EXPECT_NEAR(o[1], -6.0f, 0.05f);
    EXPECT_NEAR(o[2], -6.0f, 0.05f) << "at f = 0.5 the fall speed adds nothing";

    Gravlin::AD::AudioTune_c& tune = Gravlin::AD::AudioTune_c::Instance();
    tune.SetTune(Gravlin::AD::AudioTune_c::TUNES::GUNSHIP, 0.0f);
    tune.Tick(0.0f);
    // One frame is enough here: the speech duck already rests at -6 dB and the tune's further -6
    // dB arrives without a ramp, giving -12 dB.
    Duck(1, o);
    EXPECT_NEAR(o[2], -12.0f, 0.05f) << "tune 4 sits 6 dB further down";
    tune.SetTune(Gravlin::AD::AudioTune_c::TUNES::FREEFALL, 0.0f);
    tune.Tick(0.0f);

    line->StopSoundInstant();
    line.reset();
    // Stops every other source as well, then renders a frame, so that bus 17 is really idle before
    // the recovery is timed.
    Engine::AD::Source_c::ForEach([](Engine::AD::Source_c& s) { s.StopSoundInstant(); });
    m_rig->Frames(1);
    ASSERT_FALSE(Bus(17).IsActive());
    Duck(150, o);
    EXPECT_GT(o[0], -0.05f) << "back to 0 once no voice is listed";
}

// The expected values follow a line from -3 dB at f = 0 up to 0 dB at f = 0.5, so f = 0.25 gives
// -1.5 dB, and stay at 0 above that. A boss phase caps the result at -2 dB: f = 1 drops from 0 to
// -2, while f = 0 is already lower and keeps -3.
TEST_F(MixTest, FallSpeedDucksTheTunesAndBossFightsCapIt)
{
    AddHero();
    struct Case_s
    {
        float f;
        bool boss;
        float bus9;
    };
    // The phase lives on this stack frame and the manager gets a bare pointer to it, so the
    // pointer has to be cleared before the test returns.
    Gravlin::Phase_c boss("BossFightForTest", static_cast<Gravlin::DIFFICULTY::Enum>(6), 1.0f, 0.0f);
    for (Case_s const c : {Case_s{0.0f, false, -3.0f}, Case_s{0.25f, false, -1.5f}, Case_s{0.5f, false, 0.0f},
                           Case_s{1.0f, false, 0.0f}, Case_s{1.0f, true, -2.0f}, Case_s{0.0f, true, -3.0f}})
    {
        SetFallT(c.f);
        Gravlin::PhaseManager_c::Instance().m_currentPhase = c.boss ? &boss : nullptr;
        float o[3];
        // Each case starts from where the one before left the ramp. 600 frames are 10 s, enough
        // for the slower boss ramp to settle as well.
        Duck(600, o);
        EXPECT_NEAR(o[2], c.bus9, 0.05f) << c.f << (c.boss ? " boss" : "");
        EXPECT_FLOAT_EQ(AudioDucking_c::Instance().m_fallSpeedDuck.GetAccel(), c.boss ? 1.0f : 3.0f);
    }
    Gravlin::PhaseManager_c::Instance().m_currentPhase = nullptr;
    Gravlin::PhaseManager_c::Instance().m_gunnerMode = true;
    // At f = 0 the duck would be -3 dB without the flag, so a reading of 0 can come from the flag
    // alone.
    SetFallT(0.0f);
    float o[3];
    Duck(600, o);
    EXPECT_NEAR(o[2], 0.0f, 0.05f) << "the gunner flag forces 0";
}

TEST_F(MixTest, CoffinDuckAndNoHeroNoDuck)
{
    AddHero();
    SetFallT(0.5f);
    AudioDucking_c& duck = AudioDucking_c::Instance();
    duck.StartCoffinDuck();
    float o[3];
    // 200 frames are 3.3 s, still inside the 4 s hold, so bus 10 must sit at the bottom.
    Duck(200, o);
    EXPECT_NEAR(o[0], -24.0f, 0.2f);
    // 260 more frames make 7.7 s in all: past the end of the hold, with over 3 s left for the ramp
    // back.
    Duck(60 + 200, o);
    EXPECT_GT(o[0], -0.2f) << "recovered after 4 s";

    // Started afresh so that a duck is pending. The exact 0 below then shows that no offset was
    // added at all, not that a ramp had run out.
    duck.StartCoffinDuck();
    m_hero->SetLifeState(1);
    Duck(60, o);
    EXPECT_EQ(o[0], 0.0f) << "dead: no bus changed";
    EXPECT_EQ(o[2], 0.0f);
    m_game->SetGravlin(nullptr);
    Duck(60, o);
    EXPECT_EQ(o[0], 0.0f) << "absent: no bus changed";
}

// The countdown is restarted once on the way. Ticks 0 to 9 hold the mix, then the 30 ticks from i
// = 10 make up the half second, of which the last sets off the blast: 10 + 29 = 39 held frames.
TEST_F(MixTest, NuclearBlastHoldsTheMixForHalfASecond)
{
    AudioNuclearBomb_c& bomb = AudioNuclearBomb_c::Instance();
    bomb.Trigger();
    EXPECT_EQ(Bus(16).GetPlayingCount(), 1) << "the pre-boom";
    int held = 0;
    for (int i = 0; i < 40 && !bomb.m_done; ++i)
    {
        m_rig->Frames(1);
        if (i == 10)
        {
            bomb.Trigger(); // restarts the countdown
        }
        // Counted after the frame and before the tick, so that the difference of two is this
        // tick's doing and no voice ending in the render disturbs it.
        int const before = Bus(14).GetPlayingCount();
        bomb.Tick(AudioTest::kFrameTime);
        // The tick must bring these five buses down anew in each frame, because the audio tick in
        // Frames clears the offsets. The comparison is exact, as -96 is set and not ramped to.
        bool const down = Bus(12).GetFrameOffsetdB() == -96.0f && Bus(13).GetFrameOffsetdB() == -96.0f &&
                          Bus(2).GetFrameOffsetdB() == -96.0f && Bus(17).GetFrameOffsetdB() == -96.0f &&
                          Bus(9).GetFrameOffsetdB() == -96.0f;
        if (bomb.m_done)
        {
            EXPECT_FALSE(down);
            EXPECT_EQ(Bus(14).GetPlayingCount(), before + 2) << "the blast twice at once";
            EXPECT_EQ(Bus(10).GetFrameOffsetdB(), 0.0f) << "effects go on";
        }
        else
        {
            EXPECT_TRUE(down) << i;
            ++held;
        }
    }
    EXPECT_TRUE(bomb.m_done);
    EXPECT_NEAR(held, 10 + 29, 1) << "ten frames, then 0.5 s from the second trigger";
    int const after = Bus(14).GetPlayingCount();
    bomb.Tick(AudioTest::kFrameTime);
    EXPECT_EQ(Bus(14).GetPlayingCount(), after) << "nothing until the next trigger";
}

// Walks the stages start, loop and tail of one gun, first with a Stop during the start, then with
// the start played out, and ends with the one rule in which the Fokker gun differs.
TEST_F(MixTest, GunStages)
{
    {
        AudioGuns_c guns;
        guns.Stop();
        guns.Stop();
        EXPECT_FALSE(guns.m_tail) << "never started: nothing plays";
        guns.Start();
        ASSERT_TRUE(guns.m_start && guns.m_motorWindup);
        EXPECT_NEAR(guns.m_start->GetOwnVolumedB(), AudioGuns_c::BULLET_VOLUME, 1e-5f);
        EXPECT_NEAR(guns.m_motorWindup->GetOwnVolumedB(), AudioGuns_c::MOTOR_VOLUME, 1e-5f);
        m_rig->Frames(2);
        guns.Tick(AudioTest::kFrameTime);
        // A copy of the handle keeps the source alive, so that its state can still be asked for
        // after Stop.
        Engine::AD::SourceHandle const start = guns.m_start;
        guns.Stop();
        EXPECT_TRUE(start->IsStopped()) << "the start is cut";
        EXPECT_TRUE(guns.m_tail && guns.m_motorTail);
        // 40 frames are 0.67 s, well past the quarter second of the start, so a loop still pending
        // after Stop would show itself here.
        for (int i = 0; i < 40; ++i)
        {
            m_rig->Frames(1);
            guns.Tick(AudioTest::kFrameTime);
        }
        EXPECT_FALSE(guns.m_loop) << "no loop ever starts";

        // The loop takes over in the first tick after the start has played out.
        guns.Start();
        Engine::AD::SourceHandle const tail = guns.m_tail;
        EXPECT_FALSE(guns.m_tail) << "Start cuts the tails";
        int frames = 0;
        // The limit of 100 frames ends the wait if no loop comes; the assertion after it then
        // reports the failure.
        while (!guns.m_loop && frames < 100)
        {
            // Read before the frame is rendered. False in the round that brings the loop means the
            // start ran out during this very frame, so the loop followed without a silent tick
            // between them.
            bool const stoppedBefore = guns.m_start->IsStopped();
            m_rig->Frames(1);
            guns.Tick(AudioTest::kFrameTime);
            ++frames;
            if (guns.m_loop)
            {
                EXPECT_FALSE(stoppedBefore);
            }
        }
        ASSERT_TRUE(guns.m_loop);
        EXPECT_TRUE(guns.m_loop->IsLooping());
        // The start lasts 0.25 s, which is 15 frames, give or take two for rounding to whole
        // frames.
        EXPECT_NEAR(frames, 0.25f * 60.0f, 2.0f);
        EXPECT_FALSE(guns.m_start);
        Engine::AD::SourceHandle const loop = guns.m_loop;
        guns.Stop();
        EXPECT_TRUE(loop->IsStopped());
    }
    AudioGunsFokker_c fokker;
    fokker.Start();
    m_rig->Frames(1);
    fokker.Stop();
    Engine::AD::SourceHandle const tail = fokker.m_tail;
    ASSERT_TRUE(tail);
    fokker.Start();
    EXPECT_FALSE(tail->IsStopped()) << "the biplane's Start leaves a tail alone";
    EXPECT_NEAR(fokker.m_start->GetOwnVolumedB(), AudioGunsFokker_c::BULLET_VOLUME, 1e-5f);
}
