// Wave files the loader cannot use: every one gives a stopped source of length 0, with nothing
// logged, nothing leaked (the sanitized tree checks) and the voice given back. Levels that are not
// finite are refused with a line, others clamped to -96..0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/audio/Sounds.h"
#include "tests/engine/audio/AudioRig.h"
#include "tests/support/LogCapture.h"
#include "tools/assetgen/Wave.h"

namespace
{
using Engine::AD::Sounds_c;
using Engine::AD::SourceHandle;

// Stores v low byte first, as WAV headers do: 0xfffe becomes fe, ff. The string must already reach
// at + 1.
void Put16(std::string& s, int at, std::uint16_t v)
{
    s[static_cast<std::size_t>(at)] = static_cast<char>(v & 0xff);
    s[static_cast<std::size_t>(at) + 1] = static_cast<char>(v >> 8);
}

// A good 16-bit file rewritten to another sample format in its header.
std::string WithFormat(std::uint16_t tag, std::uint16_t bits)
{
    AssetGen::Tone_s tone;
    tone.seconds = 0.2;
    std::string wav = AssetGen::MonoPcm16Wav(AssetGen::ToneSamples(tone), tone.rate);
    // Offsets in the 44-byte header: 20 is the format tag, 34 the bits per sample, 32 the bytes
    // per mono sample frame (24 bits give 3). The sample data stays 16-bit; only the header
    // changes.
    Put16(wav, 20, tag);
    Put16(wav, 34, bits);
    Put16(wav, 32, static_cast<std::uint16_t>(bits / 8));
    return wav;
}

TEST(AudioBadInput, UnusableWaveFilesGiveStoppedSourcesOfNoLength)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    AssetGen::Tone_s tone;
    tone.seconds = 0.2;
    std::string const good = AssetGen::MonoPcm16Wav(AssetGen::ToneSamples(tone), tone.rate);
    std::string random(3000, '\0');
    std::uint32_t x = 12345u;
    for (char& c : random)
    {
        // The fixed seed gives the same bytes on every run. The top byte is taken because the low
        // bits of such a generator repeat after short periods.
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    std::string headerOnly = good.substr(0, 44);
    struct Case_s
    {
        char const* name;
        std::string bytes;
        bool write;
    };
    // The cuts fall at chosen places: 44 bytes keep the data chunk's header with no samples, 36
    // end just before that chunk, 30 end inside the format chunk, and 200 leave 156 bytes of
    // samples where the header promises more.
    Case_s const cases[] = {
        {"bad/missing", "", false},
        {"bad/empty", "", true},
        {"bad/header", headerOnly, true},
        {"bad/cut", good.substr(0, 30), true},
        {"bad/cutdata", good.substr(0, 200), true},
        {"bad/nodata", good.substr(0, 36), true},
        {"bad/24bit", WithFormat(1, 24), true},
        {"bad/float", WithFormat(3, 32), true},
        {"bad/extensible", WithFormat(0xfffe, 16), true},
        {"bad/random", random, true},
        {"bad/riffonly", "RIFF", true},
    };
    for (Case_s const& c : cases)
    {
        if (c.write)
        {
            rig.Raw(c.name, c.bytes);
        }
        // A new capture per case, so a logged line is reported under the file that caused it.
        TestSupport::LogCapture log;
        SourceHandle source =
            Sounds_c::Instance().PlaySound(static_cast<Engine::AD::BUS::Enum>(15), c.name, 0.0f, 1.0f);
        EXPECT_TRUE(source->IsStopped()) << c.name;
        EXPECT_EQ(source->GetLength(), 0.0f) << c.name;
        EXPECT_EQ(source->GetPlayedT(), 1.0f) << c.name;
        EXPECT_EQ(source->GetALBuffer(), 0u) << c.name;
        // A tick has to run before the stopped source is expected to be gone from the list.
        rig.Frames(1);
        EXPECT_EQ(Sounds_c::Instance().GetListedCount(), 0u) << c.name;
        EXPECT_TRUE(log.Lines().empty()) << c.name << ": " << (log.Lines().empty() ? "" : log.Lines()[0]);
    }
    std::size_t free = 0;
    for (auto const& v : Sounds_c::Instance().GetVoices())
    {
        // Counted after all the cases: a single play that kept its voice would leave fewer than 32
        // free.
        free += v.m_inUse ? 0u : 1u;
    }
    EXPECT_EQ(free, 32u);
}

TEST(AudioBadInput, LevelsThatAreNotFiniteAreRefusedAndOthersClampedAndTheSourceStillStops)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("bad/level", 1.0, 1000.0, -6.0);
    SourceHandle source =
        Sounds_c::Instance().PlaySound(static_cast<Engine::AD::BUS::Enum>(15), tone, -3.0f, 1.0f);
    float const inf = std::numeric_limits<float>::infinity();
    for (float const level : {std::nanf(""), -inf, inf})
    {
        TestSupport::LogCapture log;
        source->SetVolumedB(level);
        // Frames run with the refused level already set, so one line in the log also shows that
        // the refusal is reported per call and not on each tick.
        rig.Frames(4);
        EXPECT_EQ(source->GetOwnVolumedB(), -3.0f) << level;
        ASSERT_EQ(log.Lines().size(), 1u) << level;
        EXPECT_NE(log.Lines()[0].find("AUDIO:"), std::string::npos) << log.Lines()[0];
        EXPECT_FALSE(std::isnan(source->GetVolumedB())) << level;
    }
    // Frames 1 to 3 were rendered after the NaN was refused: the file's -6 dB plus the source's
    // own -3 dB gives -9.
    EXPECT_NEAR(rig.ToneLeveldB(1, 3, 1000.0), -9.0, 0.5);
    struct Case_s
    {
        float level;
        float kept;
    };
    for (Case_s const c : {Case_s{-500.0f, -96.0f}, Case_s{12.0f, 0.0f}, Case_s{-40.0f, -40.0f}})
    {
        source->SetVolumedB(c.level);
        EXPECT_EQ(source->GetOwnVolumedB(), c.kept) << c.level;
    }
    // Refused as before, so the stop begins from the -40 dB that the last case left.
    source->SetVolumedB(-inf);
    source->StopSound(false);
    // The limit of 600 frames is 10 s of audio time, so a source that never stops fails the check
    // below instead of hanging the test.
    for (int n = 0; n < 600 && !source->IsStopped(); ++n)
    {
        rig.Frames(1);
    }
    EXPECT_TRUE(source->IsStopped()) << "the fade reached silence";
    rig.Frames(1);
    std::size_t free = 0;
    for (auto const& v : Sounds_c::Instance().GetVoices())
    {
        free += v.m_inUse ? 0u : 1u;
    }
    EXPECT_EQ(free, 32u) << "the voice came back";
}
} // namespace
