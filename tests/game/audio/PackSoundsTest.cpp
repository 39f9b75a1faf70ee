// The pack's sounds stand for what they are, heard through the loopback rig: a gun's burst comes in
// pulses at its rate, an explosion is low and falls, the wind loop joins without a click, two speakers
// differ in their formants, a tune is more than one pitch. And over the whole pack: every file peaks at
// or below -1 dBFS, loops start and end on a zero crossing, no quiet kind is louder than its old tone
// by more than 3 dB, and few names (none today) miss a rule.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Sounds.h"
#include "tests/game/audio/GameAudioFixture.h"
#include "tools/assetgen/SoundBank.h"
#include "tools/assetgen/SoundRecipes.h"

using Engine::AD::BUS;
using Engine::AD::Sounds_c;
using Engine::AD::SourceHandle;

namespace
{
constexpr BUS::Enum kBus = static_cast<BUS::Enum>(15);
using PackSoundsTest = GameAudioTest::Fixture;

// Energy of 1 ms blocks of the kept samples from sample `first` on.
std::vector<double> Envelope(std::vector<float> const& s, std::size_t first)
{
    // Whole samples per millisecond, so the index into the result can be read as a time in ms. An
    // incomplete block at the end is left out.
    std::size_t const block = AudioTest::kRate / 1000;
    std::vector<double> out;
    for (std::size_t i = first; i + block <= s.size(); i += block)
    {
        double e = 0.0;
        for (std::size_t k = i; k < i + block; ++k)
        {
            e += static_cast<double>(s[k]) * s[k];
        }
        out.push_back(e);
    }
    return out;
}

// The rig's samples of frames [first, first + count) split at `cutoff` Hz by a two-pole low-pass run
// twice (24 dB an octave): the energy below and the whole energy.
void SplitEnergy(std::vector<float> const& s, std::size_t first, std::size_t count, double cutoff,
                 double& below, double& whole)
{
    // The usual biquad low-pass with Q = sqrt(0.5), its coefficients divided by a0 beforehand. The
    // third feed-forward coefficient equals the first, which is why b0 appears twice in the sum
    // below.
    double const w = 2.0 * M_PI * cutoff / AudioTest::kRate;
    double const alpha = std::sin(w) / (2.0 * std::sqrt(0.5));
    double const a0 = 1.0 + alpha;
    double const b0 = (1.0 - std::cos(w)) / 2.0 / a0;
    double const b1 = (1.0 - std::cos(w)) / a0;
    double const a1 = -2.0 * std::cos(w) / a0;
    double const a2 = (1.0 - alpha) / a0;
    // One set of past values for each of the two stages. They start at zero, so every window is
    // filtered as if silence came before it, and calls on different windows do not affect each
    // other.
    double x1[2] = {0, 0}, x2[2] = {0, 0}, y1[2] = {0, 0}, y2[2] = {0, 0};
    below = 0.0;
    whole = 0.0;
    // Counts in samples, and stops at the end of the kept samples if the window reaches beyond
    // them.
    for (std::size_t i = first; i < first + count && i < s.size(); ++i)
    {
        double v = s[i];
        // Has to come before the stages, since they overwrite v with the filtered value.
        whole += v * v;
        for (int stage = 0; stage < 2; ++stage)
        {
            double const y = b0 * v + b1 * x1[stage] + b0 * x2[stage] - a1 * y1[stage] - a2 * y2[stage];
            x2[stage] = x1[stage];
            x1[stage] = v;
            y2[stage] = y1[stage];
            y1[stage] = y;
            // The output of the first stage is the input of the second; after both, v is the low
            // part.
            v = y;
        }
        below += v * v;
    }
}

// Spectral centroid over 100..5000 Hz of frames [first, first + count), from the rig's tone levels.
double Centroid(AudioTest::Rig const& rig, std::size_t first, std::size_t count)
{
    // Mean frequency weighted by power, in steps of 25 Hz. Unlike in SplitEnergy, first and count
    // are rig frames of 1/60 s here.
    double weighted = 0.0;
    double total = 0.0;
    for (double f = 100.0; f <= 5000.0; f += 25.0)
    {
        // Levels in dB are turned back into power before they are summed: -20 dB counts 0.01, so
        // weak tones hardly pull on the mean.
        double const p = std::pow(10.0, rig.ToneLeveldB(first, count, f) / 10.0);
        weighted += p * f;
        total += p;
    }
    return total > 0.0 ? weighted / total : 0.0;
}

// Index of the first sample that is not exactly zero, or the size if all are silent. A file that
// opens on a zero sample is found slightly late, so callers must not rely on it to the sample.
std::size_t FirstSound(std::vector<float> const& s)
{
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] != 0.0f)
        {
            return i;
        }
    }
    return s.size();
}

// The flag stays false for a file that is refused, and the caller has to check it before it trusts
// the rest.
struct Wav_s
{
    bool read = false;
    int rate = 0;
    std::vector<float> samples;
};

// Takes just the plain layout: a 44-byte header with the data chunk at byte 36. A file with
// another chunk before the data, or a missing one, comes back with read false.
Wav_s ReadMonoPcm16(std::string const& path)
{
    Wav_s wav;
    std::ifstream in(path, std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0)
    {
        return wav;
    }
    // Reads n bytes as a little-endian number, beginning with the highest: the bytes 44 AC 00 00
    // (hex) give 0xAC44 = 44100. The unsigned cast keeps bytes above 0x7F from spreading their
    // sign.
    auto u = [&bytes](std::size_t at, int n)
    {
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i)
        {
            v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        }
        return v;
    };
    wav.rate = static_cast<int>(u(24, 4));
    // The size in the header is capped by what the file really holds, so a cut-off file is not
    // read past its end. Halving it drops an odd last byte.
    std::size_t const count = std::min<std::size_t>(u(40, 4), bytes.size() - 44) / 2;
    for (std::size_t i = 0; i < count; ++i)
    {
        // The cast to 16 bits brings back the sign (0xFFFF becomes -1), and dividing by 32767
        // makes the largest positive sample exactly 1.
        wav.samples.push_back(static_cast<float>(static_cast<std::int16_t>(u(44 + 2 * i, 2))) / 32767.0f);
    }
    // Set last, and for one channel alone, so a stereo file counts as not read even though samples
    // were collected.
    wav.read = u(22, 2) == 1;
    return wav;
}

// A file that cannot be opened yields an empty string, not an error.
std::string Slurp(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

// Finds the firing rate by comparing the energy envelope with itself shifted by 30 to 200 ms,
// which covers about 33 down to 5 shots a second. 14 shots a second should give a lag near 71 ms.
TEST_F(PackSoundsTest, GunBurstComesInPulsesAtTheGunsRate)
{
    SourceHandle gun =
        Sounds_c::Instance().PlayLoopingSound(kBus, "Gravlin/Audio/Sfx/Guns/Gun Bits/gunA_loop", 0.0f, 1.0f);
    ASSERT_TRUE(gun);
    // 130 frames are 2.17 s. The comparison needs 2000 blocks of 1 ms after the leading silence.
    m_rig->Frames(130);
    gun->StopSoundInstant();
    std::vector<double> const env = Envelope(m_rig->Samples(), FirstSound(m_rig->Samples()));
    ASSERT_GT(env.size(), 2000u);
    // The lag (ms) at which the envelope best matches itself: one shot to the next.
    double best = 0.0;
    int bestLag = 0;
    // Very short lags are left out because any envelope resembles itself when hardly shifted, and
    // they would win every time.
    for (int lag = 30; lag <= 200; ++lag)
    {
        double c = 0.0;
        // Longer lags add up fewer products: 1929 at 71 ms against 1858 at 142 ms. For even pulses
        // this favours the single period over its double.
        for (std::size_t i = 0; i + static_cast<std::size_t>(lag) < 2000; ++i)
        {
            c += env[i] * env[i + static_cast<std::size_t>(lag)];
        }
        if (c > best)
        {
            best = c;
            bestLag = lag;
        }
    }
    // The tolerance of 0.7 admits lags of 69 to 75 ms; 71 ms gives 14.08.
    EXPECT_NEAR(1000.0 / bestLag, 14.0, 0.7) << "gun A fires 14 shots a second";
    std::vector<double> sorted(env.begin(), env.begin() + 2000);
    std::sort(sorted.begin(), sorted.end());
    // Compares the 95th percentile of the blocks with the 25th. A steady noise has the two close
    // together, while shots with gaps between them pull them far apart.
    EXPECT_GT(sorted[1900], 20.0 * sorted[500]) << "pulses, not a steady noise";
}

// Compares the first third of the sound with the last, about 1.17 s each, both in whole energy and
// in the part above 500 Hz.
TEST_F(PackSoundsTest, ExplosionIsLowAndFallsOverItsLength)
{
    SourceHandle boom =
        Sounds_c::Instance().PlaySound(kBus, "Gravlin/Audio/Sfx/Explosions/explosion huge", 0.0f, 1.0f);
    ASSERT_TRUE(boom);
    // 220 frames are 3.67 s, a little more than the 3.5 s measured, which leaves room for silence
    // before the first sample.
    m_rig->Frames(220);
    std::vector<float> const& s = m_rig->Samples();
    std::size_t const start = FirstSound(s);
    std::size_t const length = static_cast<std::size_t>(3.5 * AudioTest::kRate);
    ASSERT_LT(start + length, s.size());
    double below = 0.0;
    double whole = 0.0;
    SplitEnergy(s, start, length, 500.0, below, whole);
    EXPECT_GT(below, 0.5 * whole) << "most of the energy below 500 Hz";
    double earlyBelow = 0.0;
    double early = 0.0;
    double lateBelow = 0.0;
    double late = 0.0;
    std::size_t const third = length / 3;
    SplitEnergy(s, start, third, 500.0, earlyBelow, early);
    SplitEnergy(s, start + 2 * third, third, 500.0, lateBelow, late);
    EXPECT_GT(early, 10.0 * late) << "it decays";
    EXPECT_GT(early - earlyBelow, 10.0 * (late - lateBelow)) << "its highs go first";
    // Compares shares, not amounts. A sound that merely fades keeps the same share of highs
    // throughout, so this is the check that tells a falling filter from a falling level.
    EXPECT_LT((late - lateBelow) / late, (early - earlyBelow) / early) << "the low-pass falls";
}

// Takes the largest jump between neighbouring samples near the joins and compares it with the
// largest one anywhere else. A click would show up as a jump that the rest of the loop does not
// have.
TEST_F(PackSoundsTest, WindLoopJoinsWithoutAClick)
{
    std::string const name = "Gravlin/Audio/Ambience/Wind/gentle gusts_22L";
    SourceHandle wind = Sounds_c::Instance().PlayLoopingSound(kBus, name, 0.0f, 1.0f);
    ASSERT_TRUE(wind);
    float const seconds = wind->GetLength();
    ASSERT_GT(seconds, 1.0f);
    // Two and a half lengths, so that two joins and the 10 ms after the second are rendered in
    // full.
    m_rig->Frames(static_cast<int>(seconds * 60.0f * 2.5f));
    wind->StopSoundInstant();
    std::vector<float> const& s = m_rig->Samples();
    std::size_t const start = FirstSound(s);
    std::size_t const period = static_cast<std::size_t>(std::lround(seconds * AudioTest::kRate));
    std::size_t const near = AudioTest::kRate / 100; // 10 ms either side of a join
    double joinStep = 0.0;
    double otherStep = 0.0;
    for (std::size_t i = start + 1; i + 1 < start + 2 * period + near && i < s.size(); ++i)
    {
        double const step = std::fabs(static_cast<double>(s[i]) - s[i - 1]);
        std::size_t const offset = (i - start) % period;
        // The position in the loop counts as a join when it lies within 10 ms of either end. The
        // first 10 ms of the recording are excepted, because the sound begins there and does not
        // wrap. The width also absorbs a start that was found a few samples late.
        bool const atJoin = i > start + near && (offset < near || offset > period - near);
        (atJoin ? joinStep : otherStep) = std::max(atJoin ? joinStep : otherStep, step);
    }
    EXPECT_GT(otherStep, 0.0);
    EXPECT_LE(joinStep, otherStep) << "no step at the loop point above the loop's own largest";
}

TEST_F(PackSoundsTest, TwoSpeakersBabbleDifferInTheirFormants)
{
    struct Line_s
    {
        char const* name;
        double centroid = 0.0;
    };
    Line_s lines[] = {{"Gravlin/Audio/Speech/Bexo/Terminal velocity/terminal velocity 1"},
                      {"Gravlin/Audio/Speech/Ruzov/Chase/come back here 1"}};
    for (Line_s& line : lines)
    {
        // Clears the recording of the line before, so that frame 0 is where this voice begins.
        m_rig->Reset();
        SourceHandle voice = Sounds_c::Instance().PlaySound(kBus, line.name, 0.0f, 1.0f);
        ASSERT_TRUE(voice) << line.name;
        int const frames = static_cast<int>(voice->GetLength() * 60.0f);
        EXPECT_GT(frames, 30) << line.name << " is a line, not a blip";
        m_rig->Frames(frames + 2);
        // Measured over the line's own length; the two extra frames rendered stay outside.
        line.centroid = Centroid(*m_rig, 0, static_cast<std::size_t>(frames));
        // The centroid is a ratio and comes out as some number even for near silence, so the level
        // is checked too.
        EXPECT_GT(m_rig->RmsdB(0, static_cast<std::size_t>(frames)), -40.0) << line.name;
    }
    EXPECT_GT(lines[0].centroid, 1.25 * lines[1].centroid)
        << "the hero " << lines[0].centroid << " Hz, the villain " << lines[1].centroid << " Hz";
}

// Notes the strongest semitone in each quarter second of the first 8 s, 32 windows in all, and
// counts how many different ones turn up.
TEST_F(PackSoundsTest, TuneHasSeveralFundamentals)
{
    SourceHandle tune = Sounds_c::Instance().PlaySound(kBus, "Gravlin/Audio/Music/tune loop", 0.0f, 1.0f);
    ASSERT_TRUE(tune);
    m_rig->Frames(8 * 60);
    std::set<int> strongest;
    for (std::size_t window = 0; window + 15 <= 8 * 60; window += 15)
    {
        int best = 0;
        double bestLevel = -300.0;
        // Semitone 39 is 110 * 2^(39/12), about 1047 Hz.
        for (int semitone = 0; semitone < 40; ++semitone) // 110 Hz to 1 kHz
        {
            double const level = m_rig->ToneLeveldB(window, 15, 110.0 * std::pow(2.0, semitone / 12.0));
            if (level > bestLevel)
            {
                bestLevel = level;
                best = semitone;
            }
        }
        strongest.insert(best);
    }
    EXPECT_GE(strongest.size(), 4u) << "a melody and a bass, not one held pitch";
}

// The whole pack against its table and rules: levels, loop joins and the names no rule made.
TEST(PackSounds, EveryFileKeepsItsLevelsAndFewNamesMissARule)
{
    AssetGen::Bank_s bank;
    std::string error;
    ASSERT_TRUE(AssetGen::ParseSoundBank(Slurp(GRAVLIN_SOURCE_ASSETS "/soundbank.txt"), bank, error))
        << error;
    std::vector<AssetGen::SoundRule_s> rules;
    ASSERT_TRUE(AssetGen::ParseSoundRules(Slurp(GRAVLIN_SOURCE_ASSETS "/soundrules.txt"), rules, error))
        << error;
    // -1 dBFS as a sample value, about 0.891.
    double const limit = std::pow(10.0, -1.0 / 20.0);
    // The RMS of a sine that peaks at -12 dBFS: 0.251 / 1.414, about 0.178. The quiet kinds are
    // measured against it.
    double const toneRms = std::pow(10.0, -12.0 / 20.0) / std::sqrt(2.0);
    int unmatched = 0;
    int loops = 0;
    std::vector<AssetGen::BankTone_s> const tones = AssetGen::BankTones(bank);
    // Makes sure there is a pack to go through; an empty list would pass every check in the loop.
    ASSERT_GT(tones.size(), 700u);
    for (AssetGen::BankTone_s const& tone : tones)
    {
        AssetGen::SoundRule_s const* rule = AssetGen::FindSoundRule(rules, tone.name);
        unmatched += rule == nullptr ? 1 : 0;
        Wav_s const wav = ReadMonoPcm16(std::string(GRAVLIN_TEST_PACK_DIR) + "/" + tone.name + ".wav");
        ASSERT_TRUE(wav.read) << tone.name;
        ASSERT_FALSE(wav.samples.empty()) << tone.name;
        double peak = 0.0;
        double energy = 0.0;
        double largestStep = 0.0;
        for (std::size_t i = 0; i < wav.samples.size(); ++i)
        {
            peak = std::max(peak, std::fabs(static_cast<double>(wav.samples[i])));
            energy += static_cast<double>(wav.samples[i]) * wav.samples[i];
            if (i > 0)
            {
                largestStep = std::max(largestStep,
                                       std::fabs(static_cast<double>(wav.samples[i]) - wav.samples[i - 1]));
            }
        }
        EXPECT_LE(peak, limit) << tone.name;
        double const rms = std::sqrt(energy / static_cast<double>(wav.samples.size()));
        // A name without a rule is held to the limit for quiet sounds. Loud recipes are excused
        // from it, but not from the peak limit above.
        if (rule == nullptr || !AssetGen::IsLoudRecipe(rule->recipe))
        {
            // The floor of 1e-9 keeps the logarithm finite for a silent file. 3 dB allows an RMS
            // of up to about 0.251.
            EXPECT_LE(20.0 * std::log10(std::max(rms, 1e-9) / toneRms), 3.0) << tone.name;
        }
        // Either source can make a sound a loop: the bank's table or the rule that matches its
        // name.
        if (tone.loop || (rule != nullptr && rule->loop))
        {
            ++loops;
            EXPECT_GE(wav.samples.front(), 0.0f) << tone.name << " starts on a rise through zero";
            EXPECT_LT(wav.samples.back(), 0.0f) << tone.name << " ends before it";
            // The wrap from the last sample to the first may be no larger than the biggest step
            // inside the file. The extra 1e-4 is about three 16-bit units, for rounding.
            EXPECT_LE(std::fabs(static_cast<double>(wav.samples.front()) - wav.samples.back()),
                      largestStep + 1e-4)
                << tone.name;
        }
    }
    EXPECT_LE(unmatched, 10) << "names no rule matches keep their tone; keep them few";
    // Guards the loop checks above from passing merely because hardly any file was taken for a
    // loop.
    EXPECT_GT(loops, 20);
}
