// The host's audio-pause toggle. It runs at once on the calling thread (the phone's host calls it from
// its own thread, where frames may already have stopped), under the audio core's mix lock, which the
// frame's audio tick also holds: the bus counts and the voice lists never see two threads at once.
#include <mutex>

#include "app/HostSide.h"
#include "engine/audio/Core.h"
#include "engine/audio/MasterMixer.h"

namespace App
{
namespace
{
// The host's audio-pause state; read and written under the mix lock.
bool s_audioPaused = false;

constexpr int kRootGameBus = 1;
constexpr float kAudioTick = 1.0f / 60.0f;
} // namespace

void ToggleAudioPause()
{
    std::lock_guard<std::recursive_mutex> lock(Engine::AD::Core_c::MixMutex());
    if (!Engine::AD::Core_c::m_audioInitialised.load())
    {
        return;
    }
    Engine::AD::Bus_c* bus = Engine::AD::MasterMixer_c::Instance().GetBus(kRootGameBus);
    if (bus == nullptr)
    {
        return;
    }
    if (!s_audioPaused)
    {
        bus->RaisePauseCount();
        Engine::AD::Core_c::Tick(kAudioTick);
        s_audioPaused = true;
        return;
    }
    // Bus 1 has no parent: every step takes one count off, so the walk ends at count 0.
    while (bus->GetPaused())
    {
        bus->LowerPauseCount();
        Engine::AD::Core_c::Tick(kAudioTick);
    }
    s_audioPaused = false;
}

bool IsAudioPauseOn()
{
    std::lock_guard<std::recursive_mutex> lock(Engine::AD::Core_c::MixMutex());
    return s_audioPaused;
}
} // namespace App
