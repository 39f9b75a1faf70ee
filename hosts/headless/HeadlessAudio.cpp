#include "hosts/headless/HeadlessAudio.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "engine/audio/Core.h"
#include "platform/stage/Log.h"

namespace Headless
{
namespace
{
void Le(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out.put(static_cast<char>((value >> (8 * i)) & 0xffu));
    }
}

// RIFF header with a plain 16-byte format chunk (PCM, mono, 16 bits), then the samples.
bool WriteWav(std::string const& path, std::vector<float> const& samples, int rate)
{
    std::ofstream out(path, std::ios::binary);
    std::uint32_t const bytes = static_cast<std::uint32_t>(samples.size() * 2u);
    out.write("RIFF", 4);
    Le(out, 36u + bytes, 4);
    out.write("WAVEfmt ", 8);
    Le(out, 16u, 4);
    Le(out, 1u, 2);
    Le(out, 1u, 2);
    Le(out, static_cast<std::uint32_t>(rate), 4);
    Le(out, static_cast<std::uint32_t>(rate) * 2u, 4);
    Le(out, 2u, 2);
    Le(out, 16u, 2);
    out.write("data", 4);
    Le(out, bytes, 4);
    for (float s : samples)
    {
        float const clamped = std::isfinite(s) ? (s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s)) : 0.0f;
        auto const v = static_cast<std::int16_t>(std::lround(static_cast<double>(clamped) * 32767.0));
        Le(out, static_cast<std::uint16_t>(v), 2);
    }
    return static_cast<bool>(out);
}
} // namespace

bool ParseAudioOption(std::string const& option, char const* value, AudioOptions_s& out, std::string& error)
{
    if (option == "--audio")
    {
        std::string const v = value;
        if (v != "loopback" && v != "none")
        {
            error = "--audio needs loopback or none, not \"" + v + "\"";
            return true;
        }
        out.on = v == "loopback";
        return true;
    }
    if (option == "--audio-wav")
    {
        if (*value == '\0')
        {
            error = "--audio-wav needs a file name";
            return true;
        }
        out.wavPath = value;
        return true;
    }
    return false;
}

HeadlessAudio_c::HeadlessAudio_c(AudioOptions_s options)
    : m_options(std::move(options)), m_device(m_options.on ? Engine::AD::AudioDevice_c::KIND::LOOPBACK
                                                           : Engine::AD::AudioDevice_c::KIND::NONE)
{
}

HeadlessAudio_c::~HeadlessAudio_c()
{
    if (m_installed)
    {
        Engine::AD::Core_c::Shutdown();
        Engine::AD::AudioDevice_c::Install(nullptr);
    }
}

void HeadlessAudio_c::Install()
{
    Engine::AD::AudioDevice_c::Install(&m_device);
    m_installed = true;
}

void HeadlessAudio_c::AfterFrame()
{
    m_device.RenderFrame(m_options.wavPath.empty() ? nullptr : &m_samples);
}

bool HeadlessAudio_c::Finish()
{
    Engine::AD::Core_c::Shutdown();
    Engine::AD::AudioDevice_c::Install(nullptr);
    m_installed = false;
    if (m_options.wavPath.empty())
    {
        return true;
    }
    if (!WriteWav(m_options.wavPath, m_samples, Engine::AD::AudioDevice_c::kLoopbackRate))
    {
        std::fprintf(stderr, "headless: the mix could not be written to %s\n", m_options.wavPath.c_str());
        return false;
    }
    std::printf("headless: wrote %zu audio samples to %s\n", m_samples.size(), m_options.wavPath.c_str());
    return true;
}
} // namespace Headless
