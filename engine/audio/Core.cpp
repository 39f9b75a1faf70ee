// The audio core's start-up, frame tick, shutdown and level conversion. The library mixes on its own
// thread; this code holds the mix lock while it changes or ticks the mix.
#include "engine/audio/Core.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/alut.h>

#include <cmath>
#include <thread>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Listener.h"
#include "engine/audio/Sounds.h"
#include "engine/audio/WaveBuffers.h"
#include "engine/core/DebugPrintf.h"

namespace Engine::AD
{
std::atomic<bool> Core_c::m_audioInitialised{false};

namespace
{
std::uint32_t s_ticks = 0;
bool s_started = false;
ALCcontext* s_context = nullptr; // owned by the library; destroyed by Shutdown
ALCdevice* s_device = nullptr;   // owned by the library; closed by Shutdown
// The thread that made the context its own current one (see MakeThreadCurrent), or none.
std::thread::id s_contextThread;
bool s_threadContextSet = false;

// Every library call looks up its context; through the process-wide current context that look-up
// takes the library's list lock, through the thread's own it reads a thread-local value. The thread
// that starts the audio (the one that plays and ticks sounds) makes the context its own as well; the
// process-wide one stays for every other thread.
void MakeThreadCurrent(ALCcontext* context)
{
    if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context") != ALC_TRUE)
    {
        return;
    }
    auto const setThreadContext =
        reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    if (setThreadContext != nullptr && setThreadContext(context) == ALC_TRUE)
    {
        s_threadContextSet = true;
        s_contextThread = std::this_thread::get_id();
    }
}

// Before the context goes: the thread that made it its own lets it go, so no later call on that
// thread reaches a destroyed context.
void ClearThreadCurrent()
{
    if (!s_threadContextSet)
    {
        return;
    }
    if (s_contextThread != std::this_thread::get_id())
    {
        DebugPrintf("AUDIO: the audio stops on another thread than it started on; the starting thread "
                    "keeps the context until it ends\n");
    }
    else
    {
        auto const setThreadContext =
            reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
        if (setThreadContext != nullptr)
        {
            setThreadContext(nullptr);
        }
    }
    s_threadContextSet = false;
}

// 10^((k - 97) / 20) for k = 0..97 to six significant digits, then one more 1.0.
float const kLevelTable[99] = {
    1.41254e-05f, 1.58489e-05f, 1.77828e-05f, 1.99526e-05f, 2.23872e-05f, 2.51189e-05f, 2.81838e-05f,
    3.16228e-05f, 3.54813e-05f, 3.98107e-05f, 4.46684e-05f, 5.01187e-05f, 5.62341e-05f, 6.30957e-05f,
    7.07946e-05f, 7.94328e-05f, 8.91251e-05f, 0.0001f,      0.000112202f, 0.000125893f, 0.000141254f,
    0.000158489f, 0.000177828f, 0.000199526f, 0.000223872f, 0.000251189f, 0.000281838f, 0.000316228f,
    0.000354813f, 0.000398107f, 0.000446684f, 0.000501187f, 0.000562341f, 0.000630957f, 0.000707946f,
    0.000794328f, 0.000891251f, 0.001f,       0.00112202f,  0.00125893f,  0.00141254f,  0.00158489f,
    0.00177828f,  0.00199526f,  0.00223872f,  0.00251189f,  0.00281838f,  0.00316228f,  0.00354813f,
    0.00398107f,  0.00446684f,  0.00501187f,  0.00562341f,  0.00630957f,  0.00707946f,  0.00794328f,
    0.00891251f,  0.01f,        0.0112202f,   0.0125893f,   0.0141254f,   0.0158489f,   0.0177828f,
    0.0199526f,   0.0223872f,   0.0251189f,   0.0281838f,   0.0316228f,   0.0354813f,   0.0398107f,
    0.0446684f,   0.0501187f,   0.0562341f,   0.0630957f,   0.0707946f,   0.0794328f,   0.0891251f,
    0.1f,         0.112202f,    0.125893f,    0.141254f,    0.158489f,    0.177828f,    0.199526f,
    0.223872f,    0.251189f,    0.281838f,    0.316228f,    0.354813f,    0.398107f,    0.446684f,
    0.501187f,    0.562341f,    0.630957f,    0.707946f,    0.794328f,    0.891251f,    1.0f,
    1.0f,
};
} // namespace

std::recursive_mutex& Core_c::MixMutex()
{
    static std::recursive_mutex* s_mutex = new std::recursive_mutex(); // owned, lives until the process ends
    return *s_mutex;
}

void Core_c::Init()
{
    std::lock_guard<std::recursive_mutex> lock(MixMutex());
    if (s_started)
    {
        return;
    }
    s_started = true;
    AudioDevice_c fallback(AudioDevice_c::KIND::DEFAULT);
    AudioDevice_c* device = AudioDevice_c::Get() != nullptr ? AudioDevice_c::Get() : &fallback;
    int const* attributes = nullptr;
    s_device = device->Open(attributes);
    if (s_device != nullptr)
    {
        s_context = alcCreateContext(s_device, attributes);
        if (s_context != nullptr && alcMakeContextCurrent(s_context) == ALC_TRUE)
        {
            MakeThreadCurrent(s_context);
            m_audioInitialised.store(true);
        }
    }
    // The loaders work on the current context; alutInit would open a second device of its own, which
    // fails where only the loopback device exists.
    alutInitWithoutContext(nullptr, nullptr);
    alDistanceModel(AL_NONE);
    alDopplerFactor(1.0f);
    Listener_c::Instance();
    AudioDistanceCurves_c::Instance().Test();
    Sounds_c::Instance().CreateVoices();
}

void Core_c::Tick(float dt)
{
    std::lock_guard<std::recursive_mutex> lock(MixMutex());
    ++s_ticks;
    if (!s_started)
    {
        return;
    }
    Listener_c::Instance().Tick(dt);
    Sounds_c::Instance().Tick(dt);
}

void Core_c::Shutdown()
{
    std::lock_guard<std::recursive_mutex> lock(MixMutex());
    if (!s_started)
    {
        return;
    }
    Sounds_c& sounds = Sounds_c::Instance();
    sounds.StopAllSounds();
    // The context goes now, so no fade can finish: every sound gives back its voice and buffer while
    // the library still knows them, and the next start (if any) begins clean.
    Source_c::ForEach([](Source_c& source) { source.StopSoundInstant(); });
    sounds.Tick(0.0f);
    WaveBuffers_c::Instance().Release();
    sounds.DeleteVoices();
    alutExit();
    ClearThreadCurrent();
    alcMakeContextCurrent(nullptr);
    if (s_context != nullptr)
    {
        alcDestroyContext(s_context);
        s_context = nullptr;
    }
    if (s_device != nullptr)
    {
        alcCloseDevice(s_device);
        s_device = nullptr;
        if (AudioDevice_c::Get() != nullptr)
        {
            AudioDevice_c::Get()->OnClosed();
        }
    }
    m_audioInitialised.store(false);
    s_started = false;
}

float Core_c::dBToLin(float dB)
{
    // NaN fails both comparisons, so it is tested first.
    if (std::isnan(dB) || dB <= -96.3f)
    {
        return 0.0f;
    }
    if (dB >= 0.0f)
    {
        return 1.0f;
    }
    float const u = dB + 97.0f;
    unsigned const i = static_cast<unsigned>(u);
    float const f = u - static_cast<float>(i);
    return f * kLevelTable[i + 1] + (1.0f - f) * kLevelTable[i];
}

std::uint32_t Core_c::GetTickCount()
{
    return s_ticks;
}
} // namespace Engine::AD
