#pragma once
// The audio device seam. The program installs one device before the boot (the default is the system's
// default output): the system's default output; OpenAL Soft's loopback device (float, 48 kHz, mono
// or, when asked, stereo), whose owner renders exactly one frame of samples after every 1/60 s frame,
// faster than real time;
// the default output falling back to the loopback device when there is no sound card or it does not
// open; or none, the silent path. The owner keeps the device alive while the audio core uses it.
#include <cstddef>
#include <vector>

#include <AL/alc.h>

namespace Engine::AD
{
class AudioDevice_c
{
public:
    struct KIND
    {
        enum Enum
        {
            DEFAULT,             // the system's default output; silent when there is none or it does not open
            LOOPBACK,            // rendered by the owner
            DEFAULT_OR_LOOPBACK, // the default output, else the loopback device
            NONE,                // no device: the silent path
        };
    };

    static constexpr int kLoopbackRate = 48000;
    static constexpr std::size_t kSamplesPerFrame = 800; // 1/60 s at 48 kHz

    /// channels: the loopback device's, 1 (mono) or 2 (stereo, interleaved left and right).
    explicit AudioDevice_c(KIND::Enum kind, int channels = 1)
        : m_kind(kind), m_channels(channels == 2 ? 2 : 1)
    {
    }

    KIND::Enum GetKind() const { return m_kind; }
    int GetChannels() const { return m_channels; }
    /// Opens the device for the audio core; null when there is none. attributes receives the
    /// context's attribute list (null for none).
    ALCdevice* Open(int const*& attributes);
    /// True once the loopback device was opened (it is rendered by the owner).
    bool IsLoopback() const { return m_loopback; }

    /// Loopback only: renders count samples of each channel into out (resized, interleaved); false and
    /// out empty otherwise.
    bool Render(std::size_t count, std::vector<float>& out);
    /// Loopback only: renders one frame (800 samples a channel) and appends it to keep when keep is not null;
    /// the samples are dropped otherwise. Does nothing without the loopback device.
    void RenderFrame(std::vector<float>* keep);

    /// The audio core closed the device: nothing is rendered any more.
    void OnClosed()
    {
        m_device = nullptr;
        m_loopback = false;
    }

    /// Whether the machine has a sound output to try: a sound card, a sound server, or drivers chosen
    /// through ALSOFT_DRIVERS. Without one the default output is not opened, so the sound library
    /// prints nothing about a device that is not there.
    static bool HasSoundOutput();

    /// The installed device (borrowed), or null (the audio core then opens the default output).
    static AudioDevice_c* Get();
    /// Installs a device (null uninstalls); the caller keeps ownership. Before the boot.
    static void Install(AudioDevice_c* device);

private:
    ALCdevice* OpenLoopback(int const*& attributes);

    KIND::Enum m_kind;
    int m_channels = 1;
    bool m_loopback = false;
    ALCdevice* m_device = nullptr; // borrowed: the audio core closes it at shutdown
    std::vector<float> m_scratch;
};
} // namespace Engine::AD
