#pragma once
// The loopback test rig: the audio core started on the loopback device (mono, float, 48 kHz), the
// asset root on a folder of generated WAV files, and frames of exactly 1/60 s: an audio tick, then 800
// rendered samples kept for measuring. Measurements: RMS in dB per window, the level of one frequency
// (Goertzel), the onset frame and the pitch of a tone.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "tests/support/TempDir.h"

namespace AudioTest
{
constexpr int kRate = 48000;
constexpr std::size_t kFrame = 800;
constexpr float kFrameTime = 1.0f / 60.0f;

class Rig
{
public:
    /// The process's rig, started on first use; Reset() runs at every call so each test starts clean.
    static Rig& Get();

    /// Writes "<root>/<name>.wav", a tone; returns name (what the sound entries and front ends take).
    std::string Tone(std::string const& name, double seconds, double frequency, double leveldB,
                     int rate = 22050);
    /// Writes "<root>/<name>.wav" with these bytes.
    std::string Raw(std::string const& name, std::string const& bytes);
    std::string const& Root() const { return m_dir.Path(); }

    /// n frames: Core_c::Tick(1/60), then one rendered frame appended to the kept samples.
    void Frames(int n);
    std::vector<float> const& Samples() const { return m_samples; }
    std::size_t FrameCount() const { return m_samples.size() / kFrame; }
    void ClearSamples() { m_samples.clear(); }

    /// Every sound stopped at once and pruned, bus counts at 0, listener at the origin, samples gone.
    void Reset();
    /// Stops the audio core and starts it again on device (kept by the caller); null = the loopback
    /// device of the rig.
    void Restart(Engine::AD::AudioDevice_c* device);

    /// RMS of frames [first, first + count) in dB of full scale; -200 for digital silence.
    double RmsdB(std::size_t firstFrame, std::size_t frameCount) const;
    /// Level of frequency over those frames, as the dB of a sine's peak amplitude.
    double ToneLeveldB(std::size_t firstFrame, std::size_t frameCount, double frequency) const;
    /// First frame whose RMS is above thresholddB, or -1.
    long OnsetFrame(double thresholddB) const;
    /// Frequency of the kept samples over those frames, from rising zero crossings.
    double PitchHz(std::size_t firstFrame, std::size_t frameCount) const;

private:
    Rig();
    ~Rig();

    TestSupport::TempDir m_dir;
    Engine::AD::AudioDevice_c m_loopback{Engine::AD::AudioDevice_c::KIND::LOOPBACK};
    std::vector<float> m_samples;
};
} // namespace AudioTest
