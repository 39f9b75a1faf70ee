/*
 * Drives the audio core one frame at a time on a loopback device and measures what it rendered.
 * Get builds a single rig for the process and resets it at each call, so the tests share one core,
 * one asset folder and one sample buffer. Tone and Raw write the sounds, Frames ticks the core and
 * appends the output, and the measuring methods read that output by frame index, counted from the
 * last clear. A test writes its sound, plays it, runs frames and then measures.
 */
#include "tests/engine/audio/AudioRig.h"

#include <cmath>
#include <fstream>

#include "engine/audio/Core.h"
#include "engine/audio/Listener.h"
#include "engine/audio/MasterMixer.h"
#include "engine/audio/Sounds.h"
#include "engine/audio/WaveBuffers.h"
#include "platform/stage/FileUtils.h"
#include "tools/assetgen/Wave.h"

namespace AudioTest
{
Rig& Rig::Get()
{
    static Rig s_rig;
    s_rig.Reset();
    return s_rig;
}

Rig::Rig()
{
    Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
    Engine::AD::AudioDevice_c::Install(&m_loopback);
    Engine::AD::Core_c::Init();
}

Rig::~Rig()
{
    // The core goes down in the body because m_loopback and m_dir are destroyed only after it.
    Engine::AD::Core_c::Shutdown();
    Engine::AD::AudioDevice_c::Install(nullptr);
}

void Rig::Restart(Engine::AD::AudioDevice_c* device)
{
    Engine::AD::Core_c::Shutdown();
    Engine::AD::AudioDevice_c::Install(device != nullptr ? device : &m_loopback);
    Engine::AD::Core_c::Init();
}

std::string Rig::Tone(std::string const& name, double seconds, double frequency, double leveldB, int rate)
{
    AssetGen::Tone_s tone;
    tone.seconds = seconds;
    tone.frequency = frequency;
    tone.leveldB = leveldB;
    tone.rate = rate;
    return Raw(name, AssetGen::MonoPcm16Wav(AssetGen::ToneSamples(tone), rate));
}

std::string Rig::Raw(std::string const& name, std::string const& bytes)
{
    m_dir.Write(name + ".wav", bytes);
    // The file may have been written before with other contents: the next play decodes it afresh.
    Engine::AD::WaveBuffers_c::Instance().Forget(Engine::AD::Source_c::WavePath(name));
    return name;
}

void Rig::Frames(int n)
{
    for (int i = 0; i < n; ++i)
    {
        Engine::AD::Core_c::Tick(kFrameTime);
        m_loopback.RenderFrame(&m_samples);
    }
}

void Rig::Reset()
{
    using namespace Engine::AD;
    Source_c::ForEach([](Source_c& source) { source.StopSoundInstant(); });
    for (Bus_c& bus : MasterMixer_c::Instance().m_buses)
    {
        // Pauses and mutes are counted, so a bus raised three times needs three lowerings to run
        // again.
        while (bus.GetPauseCount() > 0)
        {
            bus.LowerPauseCount();
        }
        while (bus.GetMuteCount() > 0)
        {
            bus.LowerMuteCount();
        }
    }
    Listener_c::Instance().SetPosition(Vec3_s{});
    // Buffers a previous test decoded would stand in the cache's list and count as live here.
    WaveBuffers_c::Instance().Release();
    // Frames appends to m_samples, so the clear has to follow it; otherwise the next test's frame
    // 0 would sit at index 2.
    Frames(2);
    m_samples.clear();
}

double Rig::RmsdB(std::size_t firstFrame, std::size_t frameCount) const
{
    double sum = 0.0;
    std::size_t n = 0;
    // A window that runs past the end is cut short, and n counts the samples really read. A sine
    // of peak 0.5 has mean square 0.125 and reads about -9 dB here, 3 dB below its ToneLeveldB.
    for (std::size_t i = firstFrame * kFrame; i < (firstFrame + frameCount) * kFrame && i < m_samples.size();
         ++i)
    {
        sum += static_cast<double>(m_samples[i]) * static_cast<double>(m_samples[i]);
        ++n;
    }
    if (n == 0 || sum == 0.0)
    {
        return -200.0;
    }
    return 10.0 * std::log10(sum / static_cast<double>(n));
}

double Rig::ToneLeveldB(std::size_t firstFrame, std::size_t frameCount, double frequency) const
{
    double const w = 2.0 * M_PI * frequency / kRate;
    double const coeff = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    std::size_t n = 0;
    for (std::size_t i = firstFrame * kFrame; i < (firstFrame + frameCount) * kFrame && i < m_samples.size();
         ++i)
    {
        double const s0 = static_cast<double>(m_samples[i]) + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
        ++n;
    }
    if (n == 0)
    {
        return -200.0;
    }
    // Squared magnitude at the frequency, which rounding can push just below 0. A sine of
    // amplitude A over n samples has magnitude near A * n / 2, so 2 / n recovers A: 0.5 reads
    // about -6 dB.
    double const power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    double const amplitude = 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(n);
    return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -200.0;
}

long Rig::OnsetFrame(double thresholddB) const
{
    for (std::size_t f = 0; f < FrameCount(); ++f)
    {
        if (RmsdB(f, 1) > thresholddB)
        {
            return static_cast<long>(f);
        }
    }
    return -1;
}

double Rig::PitchHz(std::size_t firstFrame, std::size_t frameCount) const
{
    std::size_t const begin = firstFrame * kFrame;
    std::size_t const end = std::min((firstFrame + frameCount) * kFrame, m_samples.size());
    long first = -1;
    long last = -1;
    long crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i)
    {
        if (m_samples[i - 1] < 0.0f && m_samples[i] >= 0.0f)
        {
            if (first < 0)
            {
                first = static_cast<long>(i);
            }
            last = static_cast<long>(i);
            ++crossings;
        }
    }
    if (crossings < 2)
    {
        return 0.0;
    }
    // N crossings enclose N - 1 periods: at 1000 Hz, 11 crossings span 480 samples, and 10 * 48000
    // / 480 = 1000.
    return static_cast<double>(crossings - 1) * kRate / static_cast<double>(last - first);
}
} // namespace AudioTest
