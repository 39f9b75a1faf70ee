#pragma once
// Plain 16-bit PCM mono WAV files (the form the sound loader accepts): a sine tone of a given length,
// frequency and level, or any samples. Level in dB of full scale for the sine's peak; -96 and below
// writes silence.
#include <string>
#include <vector>

namespace AssetGen
{
struct Tone_s
{
    double seconds = 0.5;
    double frequency = 440.0; // Hz; 0 gives a constant level (a DC offset)
    double leveldB = -6.0;    // peak, dB of full scale
    int rate = 22050;         // samples per second
};

// The samples of a tone, each in [-1, 1].
std::vector<float> ToneSamples(Tone_s const& tone);
// A RIFF/WAVE image: "fmt " chunk of 16 bytes (PCM, 1 channel, 16 bits), then "data".
std::string MonoPcm16Wav(std::vector<float> const& samples, int rate);
// Writes a tone's WAV to path; false with a message on failure.
bool WriteToneWav(std::string const& path, Tone_s const& tone, std::string& error);
} // namespace AssetGen
