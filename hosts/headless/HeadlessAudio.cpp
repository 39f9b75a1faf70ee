/*
 * Takes the game's mix from an audio device once per frame and, when asked, writes it to 16-bit
 * WAV files, one mono and one stereo. The options are parsed and checked first and decide the
 * device's kind and channel count. OpenCaptures() must come before the first AfterFrame() whose
 * sound is wanted, Install() hands the device to the engine, and Finish() takes it back and
 * reports on the files. Each WAV stream remembers a failed write until it is closed, so an error
 * in mid-run shows up in the result of Finish().
 */
#include "hosts/headless/HeadlessAudio.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "engine/audio/Core.h"
#include "platform/stage/Log.h"

namespace Headless
{
namespace
{
// Writes the low byte first whatever the machine's own order: 0x1234 in two bytes becomes 0x34,
// 0x12. Bits above the given number of bytes are dropped.
void PutLe(unsigned char* out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xffu);
    }
}

// RIFF header with a plain 16-byte format chunk (PCM, 16 bits) for dataBytes of samples.
void Header(unsigned char (&out)[44], int channels, int rate, std::uint32_t dataBytes)
{
    // Bytes in one frame, a 16-bit sample for each channel: 4 for stereo.
    std::uint32_t const block = static_cast<std::uint32_t>(channels) * 2u;
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 bytes of header, plus the
    // samples.
    PutLe(out + 4, 36u + dataBytes, 4);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    PutLe(out + 16, 16u, 4);
    PutLe(out + 20, 1u, 2);
    PutLe(out + 22, static_cast<std::uint32_t>(channels), 2);
    PutLe(out + 24, static_cast<std::uint32_t>(rate), 4);
    PutLe(out + 28, static_cast<std::uint32_t>(rate) * block, 4);
    PutLe(out + 32, block, 2);
    PutLe(out + 34, 16u, 2);
    std::memcpy(out + 36, "data", 4);
    PutLe(out + 40, dataBytes, 4);
}

std::int16_t Pcm16(float s)
{
    float const clamped = std::isfinite(s) ? (s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s)) : 0.0f;
    return static_cast<std::int16_t>(std::lround(static_cast<double>(clamped) * 32767.0));
}
} // namespace

WavStream_c::~WavStream_c()
{
    Close();
}

bool WavStream_c::Open(std::string const& path, int channels, int rate)
{
    // An earlier file is finished first, so that its descriptor is not lost; the fields after this
    // belong to the new one.
    Close();
    m_channels = channels;
    m_rate = rate;
    m_frames = 0;
    m_failed = false;
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0)
    {
        return false;
    }
    unsigned char header[44];
    // With a size of zero the file is a complete, empty WAV before the first sample comes.
    Header(header, channels, rate, 0u);
    if (::write(m_fd, header, sizeof header) != static_cast<ssize_t>(sizeof header))
    {
        Close();
        return false;
    }
    return true;
}

// count is the samples of all channels together and must make whole frames: the next block's place
// is worked out from m_frames, so a sample left over would be overwritten.
void WavStream_c::Write(float const* samples, std::size_t count)
{
    if (m_fd < 0 || m_failed)
    {
        return;
    }
    // The size fields are 32 bits: the capture stops short of 4 GiB rather than wrap.
    std::uint64_t const bytesSoFar = m_frames * static_cast<std::uint64_t>(m_channels) * 2u;
    // The limit leaves room for the 36 bytes the header adds: 0xFFFFFF00 + 36 still fits 32 bits.
    // A block that would pass it is dropped whole and does not count as a failure.
    if (bytesSoFar + count * 2u > 0xFFFFFF00ull)
    {
        return;
    }
    m_block.resize(count * 2u);
    for (std::size_t i = 0; i < count; ++i)
    {
        // The step through 16 unsigned bits keeps the bit pattern of negative samples: -1 is
        // written as 0xFF, 0xFF.
        PutLe(m_block.data() + 2 * i, static_cast<std::uint16_t>(Pcm16(samples[i])), 2);
    }
    // The samples first, then the whole header in one write: a kill at any moment leaves a header
    // that agrees with itself and counts only whole frames already on the disk.
    bool ok = ::pwrite(m_fd, m_block.data(), m_block.size(), static_cast<off_t>(44u + bytesSoFar)) ==
              static_cast<ssize_t>(m_block.size());
    if (ok)
    {
        // Raised only after the samples are written, so a failed block never enters the header's
        // sizes.
        m_frames += count / static_cast<std::size_t>(m_channels);
        unsigned char header[44];
        Header(header, m_channels, m_rate,
               static_cast<std::uint32_t>(m_frames * static_cast<std::uint64_t>(m_channels) * 2u));
        ok = ::pwrite(m_fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    }
    // After one failure Write() returns at its top, and Close() reports it.
    m_failed = !ok;
}

// May be called again: without an open file it only repeats the result so far.
bool WavStream_c::Close()
{
    if (m_fd < 0)
    {
        return !m_failed;
    }
    bool const closed = ::close(m_fd) == 0;
    m_fd = -1;
    m_failed = m_failed || !closed;
    return !m_failed;
}

// The result tells whether the option is an audio one, not whether its value was good; a bad value
// also returns true, with error filled, so the caller must look at both. For the options known
// here value must not be null.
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
    if (option == "--audio-wav" || option == "--capture-audio")
    {
        if (*value == '\0')
        {
            error = option + " needs a file name";
            return true;
        }
        (option == "--audio-wav" ? out.wavPath : out.capturePath) = value;
        return true;
    }
    return false;
}

// Needs the finished options, since --audio and --capture-audio may come in either order. A
// --audio-wav path passes even with --audio none.
bool CheckAudioOptions(AudioOptions_s const& options, std::string& error)
{
    if (!options.on && !options.capturePath.empty())
    {
        error = "--capture-audio records the loopback mix; there is none with --audio none";
        return false;
    }
    return true;
}

// m_device is built from m_options, so m_options must stay declared before it in the class. Two
// channels are asked for only when there is a stereo capture.
HeadlessAudio_c::HeadlessAudio_c(AudioOptions_s options)
    : m_options(std::move(options)), m_device(m_options.on ? Engine::AD::AudioDevice_c::KIND::LOOPBACK
                                                           : Engine::AD::AudioDevice_c::KIND::NONE,
                                              m_options.capturePath.empty() ? 1 : 2)
{
}

HeadlessAudio_c::~HeadlessAudio_c()
{
    // Covers a run that ends without Finish(). The engine must let go of the device before
    // m_device, a member, is destroyed.
    if (m_installed)
    {
        Engine::AD::Core_c::Shutdown();
        Engine::AD::AudioDevice_c::Install(nullptr);
    }
}

bool HeadlessAudio_c::OpenCaptures()
{
    int const rate = Engine::AD::AudioDevice_c::kLoopbackRate;
    // An option without a path opens nothing and is no error.
    if (!m_options.wavPath.empty() && !m_wav.Open(m_options.wavPath, 1, rate))
    {
        std::fprintf(stderr, "headless: the mix cannot be written to %s\n", m_options.wavPath.c_str());
        return false;
    }
    if (!m_options.capturePath.empty() && !m_capture.Open(m_options.capturePath, 2, rate))
    {
        std::fprintf(stderr, "headless: the audio capture cannot be written to %s\n",
                     m_options.capturePath.c_str());
        return false;
    }
    return true;
}

void HeadlessAudio_c::Install()
{
    // The engine is given the address of a member, so this object must stay where it is until the
    // device is taken out again.
    Engine::AD::AudioDevice_c::Install(&m_device);
    m_installed = true;
}

void HeadlessAudio_c::AfterFrame()
{
    if (!m_wav.IsOpen() && !m_capture.IsOpen())
    {
        // Without a file to fill, the device still gets its call for the frame, with no place for
        // samples.
        m_device.RenderFrame(nullptr);
        return;
    }
    if (!m_device.Render(Engine::AD::AudioDevice_c::kSamplesPerFrame, m_frame))
    {
        return;
    }
    // Does nothing when the capture is not open. When it is, the constructor chose two channels,
    // which matches the file's header.
    m_capture.Write(m_frame.data(), m_frame.size());
    if (!m_wav.IsOpen())
    {
        return;
    }
    // A one-channel mix already has the form of the mono file.
    if (m_device.GetChannels() == 1)
    {
        m_wav.Write(m_frame.data(), m_frame.size());
        return;
    }
    m_mono.resize(m_frame.size() / 2u);
    for (std::size_t i = 0; i < m_mono.size(); ++i)
    {
        // Left and right lie side by side, and the mean keeps the result in the range of the two:
        // 0.5 and -0.25 give 0.125.
        m_mono[i] = 0.5f * (m_frame[2 * i] + m_frame[2 * i + 1]);
    }
    m_wav.Write(m_mono.data(), m_mono.size());
}

bool HeadlessAudio_c::Finish()
{
    // The core is shut down while its device is still installed, in the same order as in the
    // destructor.
    Engine::AD::Core_c::Shutdown();
    Engine::AD::AudioDevice_c::Install(nullptr);
    // Keeps the destructor from shutting down a second time.
    m_installed = false;
    bool written = true;
    struct Capture_s
    {
        WavStream_c& stream;
        std::string const& path;
        char const* what;
    };
    // The rows hold references, so copying one for the loop still closes the member stream itself.
    for (Capture_s capture : {Capture_s{m_wav, m_options.wavPath, "audio samples"},
                              Capture_s{m_capture, m_options.capturePath, "stereo audio samples"}})
    {
        if (capture.path.empty())
        {
            continue;
        }
        std::uint64_t const frames = capture.stream.Frames();
        if (!capture.stream.Close())
        {
            std::fprintf(stderr, "headless: the mix could not be written whole to %s\n",
                         capture.path.c_str());
            // The failure is kept for the result, but the loop goes on so that the other file is
            // closed and reported too.
            written = false;
            continue;
        }
        std::printf("headless: wrote %llu %s to %s\n", static_cast<unsigned long long>(frames), capture.what,
                    capture.path.c_str());
    }
    return written;
}
} // namespace Headless
