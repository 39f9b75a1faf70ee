// The audio core's start-up and frame tick. The library mixes on its own thread; this code runs on
// the GL thread only.
#include "engine/audio/Core.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

namespace Engine::AD
{
std::atomic<bool> Core_c::m_audioInitialised{false};

namespace
{
std::uint32_t s_ticks = 0;
}

void Core_c::Init()
{
    alutInit(nullptr, nullptr);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device != nullptr)
    {
        ALCcontext* context = alcCreateContext(device, nullptr);
        if (context != nullptr)
        {
            alcMakeContextCurrent(context);
            m_audioInitialised.store(true);
        }
    }
    alDistanceModel(AL_NONE);
    alDopplerFactor(1.0f);
}

void Core_c::Tick(float dt)
{
    (void)dt;
    ++s_ticks;
}

std::uint32_t Core_c::GetTickCount()
{
    return s_ticks;
}
} // namespace Engine::AD
