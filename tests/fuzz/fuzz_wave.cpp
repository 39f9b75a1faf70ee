// Drives arbitrary bytes through the wave loading of a sound (the image check, then the library's
// loader) on the loopback device: nothing may be read outside the image, and a made buffer is freed.
#include <AL/al.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Core.h"
#include "engine/audio/Source.h"
#include "platform/stage/Log.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static Engine::AD::AudioDevice_c* const device = []
    {
        Stage::SetLogSink([](std::string_view) {});
        auto* loopback = new Engine::AD::AudioDevice_c(Engine::AD::AudioDevice_c::KIND::LOOPBACK); // lives on
        Engine::AD::AudioDevice_c::Install(loopback);
        Engine::AD::Core_c::Init();
        return loopback;
    }();
    (void)device;
    int error = 0;
    ALuint buffer = Engine::AD::Source_c::CreateBuffer(std::vector<unsigned char>(data, data + size), error);
    if (buffer != 0)
    {
        alDeleteBuffers(1, &buffer);
    }
    return 0;
}
