// The decoded-wave cache on the loopback rig: a file is read once however often it plays, its one
// buffer serves several voices at once, a refused file is read once and stays refused, and the
// buffers go when the cache is released or the audio shuts down.
#include "engine/audio/WaveBuffers.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Sounds.h"
#include "platform/stage/FileUtils.h"
#include "tests/engine/audio/AudioRig.h"
#include "tests/support/LogCapture.h"

namespace
{
using Engine::AD::BUS;
using Engine::AD::Sounds_c;
using Engine::AD::SourceHandle;
using Engine::AD::WaveBuffers_c;

constexpr BUS::Enum kBus = static_cast<BUS::Enum>(15);

std::uint64_t DiskAccesses()
{
    return Stage::FileUtils::Instance().DiskAccessCount();
}

TEST(AudioWaveBuffers, OnlyTheFirstPlayOfAFileReadsItAndLaterPlaysSoundTheSame)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("cache/tone", 0.3, 500.0, -6.0);
    std::uint64_t const before = DiskAccesses();
    SourceHandle first = Sounds_c::Instance().PlaySound(kBus, tone, 0.0f, 1.0f);
    EXPECT_EQ(DiskAccesses(), before + 1);
    rig.Frames(4);
    double const firstLevel = rig.ToneLeveldB(1, 3, 500.0);
    float const length = first->GetLength();
    first->StopSoundInstant();
    rig.Frames(1);
    rig.ClearSamples();
    for (int i = 0; i < 5; ++i)
    {
        SourceHandle again = Sounds_c::Instance().PlaySound(kBus, tone, 0.0f, 1.0f);
        EXPECT_FALSE(again->IsStopped());
        EXPECT_EQ(again->GetLength(), length);
        again->StopSoundInstant();
        rig.Frames(1);
    }
    SourceHandle last = Sounds_c::Instance().PlaySound(kBus, tone, 0.0f, 1.0f);
    rig.ClearSamples();
    rig.Frames(4);
    EXPECT_EQ(DiskAccesses(), before + 1);
    EXPECT_NEAR(rig.ToneLeveldB(1, 3, 500.0), firstLevel, 0.1);
    EXPECT_NEAR(length, 0.3f, 0.001f);
    ASSERT_EQ(WaveBuffers_c::Instance().GetEntries().size(), 1u);
    EXPECT_EQ(WaveBuffers_c::Instance().GetEntries()[0].m_path, Engine::AD::Source_c::WavePath(tone));
}

TEST(AudioWaveBuffers, TwoVoicesPlayTheFilesOneBufferAtOnce)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("cache/shared", 0.5, 700.0, -20.0);
    SourceHandle a = Sounds_c::Instance().PlaySound(kBus, tone, 0.0f, 1.0f);
    rig.Frames(3);
    double const one = rig.ToneLeveldB(1, 2, 700.0);
    SourceHandle b = Sounds_c::Instance().PlaySound(kBus, tone, 0.0f, 1.0f);
    rig.ClearSamples();
    rig.Frames(3);
    ASSERT_NE(a->GetALBuffer(), 0u);
    EXPECT_EQ(a->GetALBuffer(), b->GetALBuffer());
    EXPECT_NE(a->GetALSource(), b->GetALSource());
    EXPECT_FALSE(a->IsStopped());
    EXPECT_FALSE(b->IsStopped());
    // Both voices sound: two copies of one tone, offset by less than a period, add up to more.
    EXPECT_GT(rig.ToneLeveldB(1, 2, 700.0), one + 1.0);
    // One voice stopping leaves the buffer to the other.
    a->StopSoundInstant();
    EXPECT_EQ(alIsBuffer(b->GetALBuffer()), AL_TRUE);
    EXPECT_FALSE(b->IsStopped());
}

TEST(AudioWaveBuffers, ARefusedFileIsReadOnceAndStaysRefusedUntilRewritten)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const broken = rig.Raw("cache/broken", "RIFF\x10\0\0\0WAVEfmt junk junk");
    std::string const missing = "cache/missing";
    std::uint64_t const before = DiskAccesses();
    TestSupport::LogCapture log;
    for (int i = 0; i < 3; ++i)
    {
        for (std::string const& name : {broken, missing})
        {
            SourceHandle source = Sounds_c::Instance().PlaySound(kBus, name, 0.0f, 1.0f);
            EXPECT_TRUE(source->IsStopped()) << name;
            EXPECT_EQ(source->GetALBuffer(), 0u) << name;
            EXPECT_EQ(source->GetLength(), 0.0f) << name;
            rig.Frames(1);
        }
    }
    EXPECT_EQ(DiskAccesses(), before + 2);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Sounds_c::Instance().GetListedCount(), 0u);
    // Written again with a usable file, the next play reads and plays it.
    rig.Tone("cache/broken", 0.2, 500.0, -6.0);
    SourceHandle fixed = Sounds_c::Instance().PlaySound(kBus, broken, 0.0f, 1.0f);
    EXPECT_FALSE(fixed->IsStopped());
    EXPECT_EQ(DiskAccesses(), before + 3);
}

TEST(AudioWaveBuffers, ReleaseStopsTheirSoundsAndDeletesTheBuffersAsShutdownDoes)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const loop = rig.Tone("cache/loop", 1.0, 500.0, -20.0);
    std::string const shot = rig.Tone("cache/shot", 1.0, 900.0, -20.0);
    SourceHandle looping = Sounds_c::Instance().PlayLoopingSound(kBus, loop, 0.0f, 1.0f);
    SourceHandle once = Sounds_c::Instance().PlaySound(kBus, shot, 0.0f, 1.0f);
    rig.Frames(2);
    unsigned const loopBuffer = looping->GetALBuffer();
    unsigned const shotBuffer = once->GetALBuffer();
    ASSERT_EQ(WaveBuffers_c::Instance().GetEntries().size(), 2u);
    EXPECT_EQ(WaveBuffers_c::Instance().GetEntries()[0].m_buffer, loopBuffer); // first played first
    EXPECT_EQ(WaveBuffers_c::Instance().GetEntries()[1].m_buffer, shotBuffer);

    WaveBuffers_c::Instance().Release();
    EXPECT_TRUE(looping->IsStopped());
    EXPECT_TRUE(once->IsStopped());
    EXPECT_EQ(alIsBuffer(loopBuffer), AL_FALSE);
    EXPECT_EQ(alIsBuffer(shotBuffer), AL_FALSE);
    EXPECT_TRUE(WaveBuffers_c::Instance().GetEntries().empty());
    rig.ClearSamples();
    rig.Frames(2);
    EXPECT_LT(rig.RmsdB(1, 1), -150.0);

    // The next play decodes the file again; shutting the audio down lets every buffer go.
    std::uint64_t const before = DiskAccesses();
    SourceHandle again = Sounds_c::Instance().PlaySound(kBus, shot, 0.0f, 1.0f);
    EXPECT_FALSE(again->IsStopped());
    EXPECT_EQ(DiskAccesses(), before + 1);
    rig.Restart(nullptr);
    EXPECT_TRUE(again->IsStopped());
    EXPECT_TRUE(WaveBuffers_c::Instance().GetEntries().empty());
}
// A stopped voice keeps the buffer of its last sound, so a replay or a steal sets no buffer again; the
// cache still deletes that buffer when the entry goes (by Forget or Release), detaching it from the
// idle voice first, and a later play of the file decodes it anew and is heard.
TEST(AudioWaveBuffers, AnEntryGoingDeletesTheBufferThatAStoppedVoiceStillHolds)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const shot = rig.Tone("cache/held_by_idle_voice", 1.0, 700.0, -20.0);
    std::string const path = Engine::AD::Source_c::WavePath(shot);
    for (bool const forget : {true, false})
    {
        SourceHandle once = Sounds_c::Instance().PlaySound(kBus, shot, 0.0f, 1.0f);
        rig.Frames(1);
        unsigned const buffer = once->GetALBuffer();
        unsigned const voice = once->GetALSource();
        ASSERT_NE(buffer, 0u);
        ASSERT_NE(voice, 0u);
        once->StopSoundInstant();
        ALint held = 0;
        alGetSourcei(voice, AL_BUFFER, &held);
        EXPECT_EQ(held, static_cast<ALint>(buffer)) << forget;

        if (forget)
        {
            WaveBuffers_c::Instance().Forget(path);
        }
        else
        {
            WaveBuffers_c::Instance().Release();
        }
        EXPECT_EQ(alIsBuffer(buffer), AL_FALSE) << forget;
        alGetSourcei(voice, AL_BUFFER, &held);
        EXPECT_EQ(held, 0) << forget;

        SourceHandle again = Sounds_c::Instance().PlaySound(kBus, shot, 0.0f, 1.0f);
        EXPECT_FALSE(again->IsStopped()) << forget;
        EXPECT_NE(again->GetALBuffer(), 0u) << forget;
        rig.ClearSamples();
        rig.Frames(2);
        EXPECT_GT(rig.RmsdB(1, 1), -60.0) << forget;
        again->StopSoundInstant();
        rig.Frames(1);
    }
}
// A name that played keeps what it resolved to only while the asset root stays: under another root the
// same name plays the file found there, and back under the first root the first file again.
TEST(AudioWaveBuffers, ANamePlayedAgainAfterTheAssetRootMovedPlaysTheFileUnderTheNewRoot)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const name = rig.Tone("cache/rooted", 1.0, 500.0, -20.0);
    rig.Tone("moved/cache/rooted", 1.0, 900.0, -20.0);
    std::string const root = Stage::FileUtils::Instance().GetAssetRoot();
    struct Case
    {
        std::string root;
        double heard;
        double silent;
    };
    Case const cases[] = {{root, 500.0, 900.0}, {root + "/moved", 900.0, 500.0}, {root, 500.0, 900.0}};
    for (Case const& c : cases)
    {
        Stage::FileUtils::Instance().SetAssetRoot(c.root);
        SourceHandle source = Sounds_c::Instance().PlaySound(kBus, name, 0.0f, 1.0f);
        EXPECT_FALSE(source->IsStopped()) << c.root;
        rig.ClearSamples();
        rig.Frames(3);
        EXPECT_GT(rig.ToneLeveldB(1, 2, c.heard), rig.ToneLeveldB(1, 2, c.silent) + 20.0) << c.root;
        source->StopSoundInstant();
        rig.Frames(1);
    }
    Stage::FileUtils::Instance().SetAssetRoot(root);
    EXPECT_EQ(WaveBuffers_c::Instance().GetEntries().size(), 2u);
}
} // namespace
