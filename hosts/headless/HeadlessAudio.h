#pragma once
// The headless host's audio: on by default, on the loopback device rendered after every frame, so the
// mix runs in step with the frames and faster than real time; --audio none takes the silent path and
// --audio-wav FILE writes the whole mix as a 16-bit mono WAV at 48 kHz.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Headless
{
struct AudioOptions_s
{
    bool on = true;
    std::string wavPath; // empty: the rendered samples are dropped
};

// Reads --audio loopback|none and --audio-wav FILE; false when option is not one of them. error is
// set for a bad value.
bool ParseAudioOption(std::string const& option, char const* value, AudioOptions_s& out, std::string& error);

class HeadlessAudio_c
{
public:
    explicit HeadlessAudio_c(AudioOptions_s options);
    ~HeadlessAudio_c();
    HeadlessAudio_c(HeadlessAudio_c const&) = delete;
    HeadlessAudio_c& operator=(HeadlessAudio_c const&) = delete;

    // Before the launch: the device the audio core opens at boot.
    void Install();
    // After every frame: one frame of samples (800).
    void AfterFrame();
    // After the last frame: stops the audio core and writes the WAV when asked; false when it could
    // not be written.
    bool Finish();

private:
    AudioOptions_s m_options;
    Engine::AD::AudioDevice_c m_device;
    std::vector<float> m_samples;
    bool m_installed = false;
};
} // namespace Headless
