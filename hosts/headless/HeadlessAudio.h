#pragma once
// The headless host's audio: on by default, on the loopback device rendered after every frame, so the
// mix runs in step with the frames and faster than real time; --audio none takes the silent path.
// Two captures of the mix, each a 16-bit PCM WAV at the device's 48 kHz written as the run goes:
// --audio-wav FILE in mono, --capture-audio FILE in stereo (the device then mixes in stereo, and the
// mono file takes the mean of its two channels). The header is brought up to date after every frame,
// so a run killed during the capture leaves a readable file that counts what was written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Headless
{
struct AudioOptions_s
{
    bool on = true;
    std::string wavPath;     // mono capture; empty: none
    std::string capturePath; // stereo capture; empty: none
};

// Reads --audio loopback|none, --audio-wav FILE and --capture-audio FILE; false when option is not
// one of them. error is set for a bad value.
bool ParseAudioOption(std::string const& option, char const* value, AudioOptions_s& out, std::string& error);
// After all options: false with error when they do not go together (a capture with --audio none).
bool CheckAudioOptions(AudioOptions_s const& options, std::string& error);

// A 16-bit PCM WAV written a block at a time, its header counting every block written so far.
class WavStream_c
{
public:
    WavStream_c() = default;
    ~WavStream_c();
    WavStream_c(WavStream_c const&) = delete;
    WavStream_c& operator=(WavStream_c const&) = delete;

    // Creates path with a header of no samples; false when it cannot be written.
    bool Open(std::string const& path, int channels, int rate);
    bool IsOpen() const { return m_fd >= 0; }
    // Appends interleaved samples (a whole number of frames), then updates the header.
    void Write(float const* samples, std::size_t count);
    // Closes the file; false when any write failed.
    bool Close();
    std::uint64_t Frames() const { return m_frames; }

private:
    int m_fd = -1;
    int m_channels = 1;
    int m_rate = 48000;
    std::uint64_t m_frames = 0;
    bool m_failed = false;
    std::vector<unsigned char> m_block;
};

class HeadlessAudio_c
{
public:
    explicit HeadlessAudio_c(AudioOptions_s options);
    ~HeadlessAudio_c();
    HeadlessAudio_c(HeadlessAudio_c const&) = delete;
    HeadlessAudio_c& operator=(HeadlessAudio_c const&) = delete;

    // Before the launch: creates the capture files; false (one line on stderr) when one cannot be
    // written.
    bool OpenCaptures();
    // Before the launch: the device the audio core opens at boot.
    void Install();
    // After every frame: one frame of samples (800 a channel), appended to the captures.
    void AfterFrame();
    // After the last frame: stops the audio core and closes the captures; false when one could not
    // be written whole.
    bool Finish();

private:
    AudioOptions_s m_options;
    Engine::AD::AudioDevice_c m_device;
    std::vector<float> m_frame;
    std::vector<float> m_mono;
    WavStream_c m_wav;
    WavStream_c m_capture;
    bool m_installed = false;
};
} // namespace Headless
