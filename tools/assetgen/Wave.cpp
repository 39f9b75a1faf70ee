/*
 * Generates sine samples and packs samples into a complete WAV file image in memory. Writing a
 * tone chains the two steps and then saves the bytes, using the tone's own rate for both the
 * samples and the header so that pitch and length agree.
 */
#include "tools/assetgen/Wave.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace AssetGen
{
namespace
{
void PutU32(std::string& out, std::uint32_t v)
{
    // Lowest byte first, as WAV requires, whatever the host's byte order.
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
    }
}

void PutU16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xffu));
    out.push_back(static_cast<char>((v >> 8) & 0xffu));
}
} // namespace

std::vector<float> ToneSamples(Tone_s const& tone)
{
    // Rounds to the nearest whole sample: 0.5 s at 22050 gives 11025. A zero or negative length
    // gives no samples.
    double const count = std::floor(tone.seconds * static_cast<double>(tone.rate) + 0.5);
    std::vector<float> samples(count > 0.0 ? static_cast<std::size_t>(count) : 0u, 0.0f);
    // Silence still keeps its full length, as the samples are already zeroed.
    if (tone.leveldB <= -96.0)
    {
        return samples;
    }
    double const amplitude = std::pow(10.0, tone.leveldB / 20.0);
    double const step = 2.0 * M_PI * tone.frequency / static_cast<double>(tone.rate);
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        // A frequency of 0 holds the level (cos 0 = 1).
        samples[i] = static_cast<float>(
            amplitude * (tone.frequency == 0.0 ? 1.0 : std::sin(step * static_cast<double>(i))));
    }
    return samples;
}

std::string MonoPcm16Wav(std::vector<float> const& samples, int rate)
{
    std::uint32_t const dataBytes = static_cast<std::uint32_t>(samples.size() * 2u);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The size excludes the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data header make 36. With 100 samples it is 236.
    PutU32(out, 36u + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16u);
    PutU16(out, 1u); // PCM
    PutU16(out, 1u); // mono
    PutU32(out, static_cast<std::uint32_t>(rate));
    // Bytes per second, at two bytes per mono sample.
    PutU32(out, static_cast<std::uint32_t>(rate) * 2u);
    PutU16(out, 2u);
    PutU16(out, 16u);
    out += "data";
    PutU32(out, dataBytes);
    for (float s : samples)
    {
        // Limits before scaling, since a sample beyond full scale would not fit 16 bits; 1.5
        // becomes 32767 and -1 becomes -32767.
        float const c = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
        auto const v = static_cast<std::int16_t>(std::lround(static_cast<double>(c) * 32767.0));
        PutU16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

bool WriteToneWav(std::string const& path, Tone_s const& tone, std::string& error)
{
    std::string const bytes = MonoPcm16Wav(ToneSamples(tone), tone.rate);
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Also catches a path that could not be opened, because writing to an unopened stream sets its
    // failure state.
    if (!file)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
} // namespace AssetGen
