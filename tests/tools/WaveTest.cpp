// The sound entry: a plain 16-bit PCM mono WAV of the tone asked for, and its lines checked.
#include "tests/tools/CheckManifest.h"
#include "tools/assetgen/Wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
// Reads a little-endian value whatever the host's byte order. Going through unsigned char keeps a
// byte of 0x80 or more from being sign-extended over the higher bits.
std::uint32_t U32(std::string const& b, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// The final cast restores the sign: the bytes FF FF become -1.
std::int16_t S16(std::string const& b, std::size_t at)
{
    return static_cast<std::int16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1])
                                                                             << 8);
}

TEST(AssetGenWave, ToneIsMonoPcm16OfItsLengthAndPeak)
{
    AssetGen::Tone_s tone;
    tone.seconds = 0.25;
    tone.frequency = 1000.0;
    tone.leveldB = -6.0;
    tone.rate = 22050;
    std::string const wav = AssetGen::MonoPcm16Wav(AssetGen::ToneSamples(tone), tone.rate);
    // 0.25 * 22050 is 5512.5, rounded up to 5513 samples of two bytes, after a 44-byte header.
    ASSERT_EQ(wav.size(), 44u + 2u * 5513u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own eight bytes, the tag and the size field.
    EXPECT_EQ(U32(wav, 4), wav.size() - 8u);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(wav, 16), 16u);          // plain fmt chunk, no extension
    // Two 16-bit fields share these four bytes, the format in the low half and the channel count
    // in the high half. The bit depth at 32 is also read from a high half.
    EXPECT_EQ(U32(wav, 20) & 0xffffu, 1u); // PCM
    EXPECT_EQ(U32(wav, 20) >> 16, 1u);     // mono
    EXPECT_EQ(U32(wav, 24), 22050u);
    EXPECT_EQ(U32(wav, 32) >> 16, 16u); // bits
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(U32(wav, 40), 2u * 5513u);
    int peak = 0;
    for (std::size_t i = 44; i < wav.size(); i += 2)
    {
        peak = std::max(peak, std::abs(static_cast<int>(S16(wav, i))));
    }
    // -6 dB is a factor of about 0.501, so the peak should be near 16422. The margin of 40 allows
    // for samples that miss the exact crest.
    EXPECT_NEAR(peak, 32767.0 * std::pow(10.0, -6.0 / 20.0), 40.0);

    // -100 dB would still be an amplitude of 0.00001, yet the samples have to be exactly zero, so
    // a level this low counts as silence.
    tone.leveldB = -100.0;
    for (float s : AssetGen::ToneSamples(tone))
    {
        // Fatal, so the first wrong sample ends the test instead of logging thousands.
        ASSERT_EQ(s, 0.0f);
    }
}

TEST(AssetGenWave, SoundLinesAreCheckedLikeTheOtherKinds)
{
    EXPECT_EQ(ToolsTest::CheckManifest("sound path=A/t.wav seconds=0.5 frequency=440 level=-6\n"
                                       "sound path=A/u.wav seconds=1 frequency=0 level=-96 rate=48000\n"),
              "");
    struct Case_s
    {
        char const* line;
        char const* error;
    };
    Case_s const cases[] = {
        {"sound path=A/t.ogg seconds=1 frequency=440 level=-6", "line 1: 'path' must end in .wav"},
        {"sound path=A/t.wav frequency=440 level=-6", "line 1: sound needs 'seconds='"},
        {"sound path=A/t.wav seconds=1 frequency=440 level=3", "line 1: 'level'"},
        {"sound path=A/t.wav seconds=1 frequency=440 level=-6 rate=100", "line 1: 'rate'"},
    };
    for (Case_s const& c : cases)
    {
        std::string const error = ToolsTest::CheckManifest(std::string(c.line) + "\n");
        // Only the start of the message is fixed, so the range cases pin the line and the field
        // but not the wording after them.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.line << " gave: " << error;
    }
}
} // namespace
