// The device seam: opening the chosen device and rendering the loopback device. The loopback
// functions are an extension of the sound library, looked up by name once.
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace Engine::AD
{
namespace
{
// Core_c reads this pointer in Init and again in Shutdown, where OnClosed makes the device drop
// its closed handle. The same device therefore has to stay installed and alive from Init through
// Shutdown.
AudioDevice_c* s_installed = nullptr; // borrowed

// Pairs of key and value ended by 0. Open hands out a bare pointer to the list, and Core_c passes
// it to alcCreateContext after Open has returned, so the list needs static storage.
int const kLoopbackAttributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                   ALC_MONO_SOFT,
                                   ALC_FORMAT_TYPE_SOFT,
                                   ALC_FLOAT_SOFT,
                                   ALC_FREQUENCY,
                                   AudioDevice_c::kLoopbackRate,
                                   0};
int const kStereoLoopbackAttributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                         ALC_STEREO_SOFT,
                                         ALC_FORMAT_TYPE_SOFT,
                                         ALC_FLOAT_SOFT,
                                         ALC_FREQUENCY,
                                         AudioDevice_c::kLoopbackRate,
                                         0};

// Null when the library has no loopback extension; OpenLoopback tests for that before the call.
LPALCLOOPBACKOPENDEVICESOFT LoopbackOpen()
{
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}

LPALCRENDERSAMPLESSOFT LoopbackRender()
{
    // The look-up runs on the first call only, and a null result is kept just like a found
    // function.
    static LPALCRENDERSAMPLESSOFT s_render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return s_render;
}

bool PathExists(std::string const& path)
{
    // Any failure of stat counts as absent, including a directory that may not be searched.
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}
} // namespace

ALCdevice* AudioDevice_c::Open(int const*& attributes)
{
    // State from an earlier open is cleared first, so a failed open leaves no attribute list and
    // Render refuses to run.
    attributes = nullptr;
    m_loopback = false;
    m_device = nullptr;
    switch (m_kind)
    {
    case KIND::DEFAULT:
        m_device = HasSoundOutput() ? alcOpenDevice(nullptr) : nullptr;
        break;
    case KIND::LOOPBACK:
        m_device = OpenLoopback(attributes);
        break;
    case KIND::DEFAULT_OR_LOOPBACK:
        m_device = HasSoundOutput() ? alcOpenDevice(nullptr) : nullptr;
        // Reached both when no output was found and when the library could not open the one it
        // tried.
        if (m_device == nullptr)
        {
            m_device = OpenLoopback(attributes);
        }
        break;
    case KIND::NONE:
        break;
    }
    return m_device;
}

ALCdevice* AudioDevice_c::OpenLoopback(int const*& attributes)
{
    LPALCLOOPBACKOPENDEVICESOFT open = LoopbackOpen();
    ALCdevice* device = open != nullptr ? open(nullptr) : nullptr;
    if (device != nullptr)
    {
        // The list has to agree with m_channels, because Render sizes its buffer from that. A
        // stereo context with a mono buffer would write 1600 floats into room for 800.
        attributes = m_channels == 2 ? kStereoLoopbackAttributes : kLoopbackAttributes;
        m_loopback = true;
    }
    return device;
}

bool AudioDevice_c::Render(std::size_t count, std::vector<float>& out)
{
    out.clear();
    LPALCRENDERSAMPLESSOFT render = LoopbackRender();
    if (!m_loopback || m_device == nullptr || render == nullptr || count == 0)
    {
        return false;
    }
    out.resize(count * static_cast<std::size_t>(m_channels));
    // The library counts sample frames here, not floats: a count of 800 in stereo fills 1600
    // floats.
    render(m_device, out.data(), static_cast<ALCsizei>(count));
    return true;
}

void AudioDevice_c::RenderFrame(std::vector<float>* keep)
{
    // m_scratch keeps its capacity between calls, so frames after the first need no new
    // allocation. In mono, 60 calls append 48000 floats to keep, one second of sound.
    if (!Render(kSamplesPerFrame, m_scratch))
    {
        return;
    }
    if (keep != nullptr)
    {
        keep->insert(keep->end(), m_scratch.begin(), m_scratch.end());
    }
}

bool AudioDevice_c::HasSoundOutput()
{
    // An empty ALSOFT_DRIVERS counts as unset, while PULSE_SERVER below counts even when empty. A
    // true result only means that opening is worth a try.
    char const* drivers = std::getenv("ALSOFT_DRIVERS");
    if (drivers != nullptr && drivers[0] != '\0')
    {
        return true;
    }
    if (std::getenv("PULSE_SERVER") != nullptr || PathExists("/dev/snd"))
    {
        return true;
    }
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && PathExists(std::string(runtime) + "/pulse/native");
}

AudioDevice_c* AudioDevice_c::Get()
{
    return s_installed;
}

void AudioDevice_c::Install(AudioDevice_c* device)
{
    s_installed = device;
}
} // namespace Engine::AD
