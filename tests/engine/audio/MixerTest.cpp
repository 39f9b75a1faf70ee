// The bus tree and the mix it gives, measured on rendered samples: levels, frame offsets, mute and
// pause through the parent chain.
#include <gtest/gtest.h>

#include "engine/audio/MasterMixer.h"
#include "engine/audio/Sounds.h"
#include "tests/engine/audio/AudioRig.h"

namespace
{
using Engine::AD::BUS;
using Engine::AD::Bus_c;
using Engine::AD::MasterMixer_c;
using Engine::AD::Sounds_c;

// GetBus gives null for an id without a bus, as the check on id 20 below shows, so only ids that
// have one may be passed here. The null case is tested on the mixer directly, not through this
// helper.
Bus_c& Bus(int id)
{
    return *MasterMixer_c::Instance().GetBus(id);
}

BUS::Enum B(int id)
{
    return static_cast<BUS::Enum>(id);
}

TEST(AudioMixer, TreeLevelsPrioritiesAndCounts)
{
    AudioTest::Rig::Get();
    struct Case_s
    {
        int bus;
        float cumdB;
        Bus_c::PRIORITY::Enum priority;
        int parent;
    };
    // The second column is the level summed along the parent chain, not the bus's own setting.
    // Parent 20 is the id for which GetBus gives null, so buses 0 and 1 are tops of the tree.
    Case_s const cases[] = {
        {0, 0.0f, Bus_c::PRIORITY::CRITICAL, 20}, {1, 0.0f, Bus_c::PRIORITY::CRITICAL, 20},
        {3, 0.0f, Bus_c::PRIORITY::LOW, 2},       {7, -1.0f, Bus_c::PRIORITY::CRITICAL, 6},
        {8, -1.0f, Bus_c::PRIORITY::CRITICAL, 6}, {11, -2.0f, Bus_c::PRIORITY::CRITICAL, 10},
        {12, -2.0f, Bus_c::PRIORITY::NORMAL, 10}, {13, -2.0f, Bus_c::PRIORITY::LOW, 10},
        {16, 0.0f, Bus_c::PRIORITY::CRITICAL, 1}, {18, -3.5f, Bus_c::PRIORITY::CRITICAL, 17},
    };
    for (Case_s const& c : cases)
    {
        EXPECT_FLOAT_EQ(Bus(c.bus).GetCumBusVolumedB(), c.cumdB) << c.bus;
        EXPECT_EQ(Bus(c.bus).GetPriority(), c.priority) << c.bus;
        EXPECT_EQ(Bus(c.bus).GetParent(), c.parent) << c.bus;
    }
    // The comparison is of whole vectors, so the order counts too: 19 must come before 18.
    EXPECT_EQ(Bus(17).GetChildren(), (std::vector<BUS::Enum>{B(19), B(18)}));
    EXPECT_TRUE(Bus(8).GetChildren().empty());
    EXPECT_EQ(MasterMixer_c::Instance().GetBus(20), nullptr);

    // Offsets add within a frame and are gone after the audio tick.
    Bus(10).AddFrameOffsetdB(-6.0f);
    Bus(11).AddFrameOffsetdB(-1.0f);
    // The second offset adds to the first instead of replacing it. Bus 11 starts at -2 and has bus
    // 10 above it, so the sum is -2 - 6 - 1 - 1 = -10 dB.
    Bus(11).AddFrameOffsetdB(-1.0f);
    EXPECT_FLOAT_EQ(Bus(11).GetCumBusVolumedB(), -10.0f);
    AudioTest::Rig::Get().Frames(1);
    EXPECT_FLOAT_EQ(Bus(11).GetCumBusVolumedB(), -2.0f);

    // Pause counts: two raises and one lower keep the game buses paused; a lower below 0 stays at 0.
    Bus(1).RaisePauseCount();
    // The count goes 1, 2, 1 here, so one lower is not enough to resume. Bus 19 has no pause of
    // its own and reads as paused through its ancestors.
    Bus(1).RaisePauseCount();
    Bus(1).LowerPauseCount();
    EXPECT_TRUE(Bus(19).GetPaused());
    EXPECT_FALSE(Bus(0).GetPaused());
    Bus(1).LowerPauseCount();
    // The count is already 0 at this second lower. If it went to -1, the next raise would only
    // bring it back to 0 and the game would not pause.
    Bus(1).LowerPauseCount();
    EXPECT_EQ(Bus(1).GetPauseCount(), 0);
    EXPECT_FALSE(Bus(19).GetPaused());

    // Muting 17 mutes 18 and 19 and leaves their levels alone.
    Bus(17).RaiseMuteCount();
    EXPECT_TRUE(Bus(18).GetMuted());
    EXPECT_TRUE(Bus(19).GetMuted());
    EXPECT_FALSE(Bus(15).GetMuted());
    EXPECT_FLOAT_EQ(Bus(18).GetCumBusVolumedB(), -3.5f);
    // The mixer is one shared instance, so the mute is taken back before the test ends.
    Bus(17).LowerMuteCount();
}

TEST(AudioMixer, ActiveWhileASoundOnADescendantIsListed)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    // 0.05 s is three frames at 60 frames a second, so the ten frames rendered below outlast the
    // tone with room to spare.
    std::string const tone = rig.Tone("mixer/short", 0.05, 440.0, -6.0);
    EXPECT_FALSE(Bus(17).IsActive());
    Sounds_c::Instance().PlayOneShotSound(B(18), tone, 0.0f, 1.0f);
    EXPECT_TRUE(Bus(18).IsActive());
    EXPECT_TRUE(Bus(17).IsActive());
    EXPECT_TRUE(Bus(1).IsActive());
    // Activity travels up the parent chain only: a sound on 18 marks 17 and 1, but not bus 10,
    // which is on another branch.
    EXPECT_FALSE(Bus(10).IsActive());
    rig.Frames(10); // it ends by itself and is pruned
    EXPECT_FALSE(Bus(17).IsActive());
    EXPECT_EQ(Bus(18).GetPlayingCount(), 0);
}

TEST(AudioMixer, Bus18SoundsThreeAndAHalfDecibelsUnderBus15)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("mixer/level", 1.0, 1000.0, -6.0);
    double levels[2] = {0.0, 0.0};
    int const buses[2] = {15, 18};
    for (int i = 0; i < 2; ++i)
    {
        // Clearing first makes frame 0 of the samples the start of this play, so both passes
        // measure the same frames, 2 to 11.
        rig.ClearSamples();
        auto source = Sounds_c::Instance().PlaySound(B(buses[i]), tone, 0.0f, 1.0f);
        rig.Frames(12);
        levels[i] = rig.ToneLeveldB(2, 10, 1000.0);
        // Both passes use the same tone, so the first must be silent before the second is
        // measured. A fade would still sound in the second pass.
        source->StopSoundInstant();
    }
    EXPECT_NEAR(levels[0], -6.0, 0.5);
    // The difference is held to 0.1 dB where the absolute level gets 0.5, since an error common to
    // both passes cancels out. Bus 15 gives about -6 dB and bus 18 about -9.5.
    EXPECT_NEAR(levels[1] - levels[0], -3.5, 0.1);
}

TEST(AudioMixer, OffsetOnBus10LowersABus11SoundWithinNineFrames)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("mixer/offset", 2.0, 1000.0, -6.0);
    auto source = Sounds_c::Instance().PlayLoopingSound(B(11), tone, 0.0f, 1.0f);
    rig.Frames(5);
    double const before = rig.ToneLeveldB(1, 4, 1000.0);
    rig.ClearSamples();
    for (int f = 0; f < 20; ++f)
    {
        // An offset lasts for one audio tick only, so it has to be added again before each
        // rendered frame. Added once, it would let the level climb back.
        Bus(10).AddFrameOffsetdB(-6.0f); // the game adds it every frame
        rig.Frames(1);
    }
    // The tone at -6 dB on bus 11 at -2 starts near -8, so the target is about -14. Frame 9 must
    // be within 0.5 dB of it and frames 15 to 19 within 0.2.
    EXPECT_NEAR(rig.ToneLeveldB(9, 1, 1000.0), before - 6.0, 0.5);
    EXPECT_NEAR(rig.ToneLeveldB(15, 5, 1000.0), before - 6.0, 0.2);
    EXPECT_GT(rig.ToneLeveldB(0, 1, 1000.0), before - 5.0); // a fade, not a jump
}

TEST(AudioMixer, MutedBusPlaysSilentlyAndKeepsItsPlaceInTime)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("mixer/mute", 2.0, 1000.0, -6.0);
    auto source = Sounds_c::Instance().PlaySound(B(13), tone, 0.0f, 1.0f);
    rig.Frames(6);
    // The mute is put on the parent, bus 10, so the sound on bus 13 must pick it up through the
    // chain.
    Bus(10).RaiseMuteCount();
    rig.ClearSamples();
    rig.Frames(60);
    EXPECT_LT(rig.RmsdB(1, 59), -150.0);
    EXPECT_TRUE(source->IsPlaying());
    // A muted sound goes on playing: 6 + 60 frames are 1.1 s of a 2 s file, a fraction of 0.55.
    // Had the mute held it, the fraction would be 0.05.
    EXPECT_NEAR(source->GetPlayedT(), 66.0f / 60.0f / 2.0f, 0.02f);
    Bus(10).LowerMuteCount();
    rig.ClearSamples();
    rig.Frames(4);
    // The level comes back to the file's -6 dB plus the -2 dB of bus 13.
    EXPECT_NEAR(rig.ToneLeveldB(1, 3, 1000.0), -8.0, 0.5);
}

TEST(AudioMixer, Bus1PauseSilencesTheGameAndResumesWhereItWasButNotBus0)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    // Quiet enough together that the library's output limiter stays out of it.
    std::string const game = rig.Tone("mixer/game", 3.0, 1000.0, -12.0);
    std::string const jingle = rig.Tone("mixer/jingle", 3.0, 3000.0, -12.0);
    auto gameSound = Sounds_c::Instance().PlaySound(B(15), game, 0.0f, 1.0f);
    auto jingleSound = Sounds_c::Instance().PlaySound(B(0), jingle, 0.0f, 1.0f);
    rig.Frames(30);
    double const gameLevel = rig.ToneLeveldB(2, 28, 1000.0);
    double const jingleLevel = rig.ToneLeveldB(2, 28, 3000.0);
    EXPECT_NEAR(gameLevel, -12.0, 0.5);
    Bus(1).RaisePauseCount();
    rig.ClearSamples();
    rig.Frames(30);
    EXPECT_LT(rig.ToneLeveldB(1, 29, 1000.0), -60.0);
    // Bus 0 is not below bus 1, so the jingle must keep its level while the game tone is gone.
    EXPECT_NEAR(rig.ToneLeveldB(1, 29, 3000.0), jingleLevel, 0.2);
    float const heldAt = gameSound->GetPlayedT();
    // 30 frames are 0.5 s of a 3 s file, about 0.167. The 30 paused frames must add nothing to it.
    EXPECT_NEAR(heldAt, 0.5f / 3.0f, 0.02f);
    Bus(1).LowerPauseCount();
    rig.ClearSamples();
    rig.Frames(30);
    EXPECT_NEAR(rig.ToneLeveldB(1, 29, 1000.0), gameLevel, 0.2);
    // Another 30 frames after the resume bring the fraction to about 0.333, which shows that the
    // sound went on from where it was held and did not restart.
    EXPECT_NEAR(gameSound->GetPlayedT(), heldAt + 0.5f / 3.0f, 0.02f);
}
} // namespace
