// The host's audio-pause toggle: queued from the host's thread as a count of pending toggles and run
// on the GL thread before the next frame tick, so the mixer and the audio core see one thread only.
#include <atomic>

#include "app/HostSide.h"
#include "engine/audio/Core.h"
#include "engine/audio/MasterMixer.h"

namespace App
{
namespace
{
// Toggles asked for by the host and not yet run on the GL thread.
std::atomic<int> s_pendingAudioPauseToggles{0};
// The host's audio-pause state; GL thread only (it belongs to the serialised toggle).
bool s_audioPaused = false;

constexpr int kRootGameBus = 1;
constexpr float kAudioTick = 1.0f / 60.0f;

// The count never goes below 0; the flag follows the count.
void SetPauseCount(Engine::AD::Bus_c& bus, int count)
{
    bus.m_pauseCount = count < 0 ? 0 : count;
    bus.m_paused = bus.m_pauseCount > 0;
}
} // namespace

void QueueAudioPauseToggle()
{
    s_pendingAudioPauseToggles.fetch_add(1, std::memory_order_acq_rel);
}

void RunHostWork()
{
    int toggles = s_pendingAudioPauseToggles.exchange(0, std::memory_order_acq_rel);
    for (; toggles > 0; --toggles)
    {
        ToggleAudioPause();
    }
}

void ToggleAudioPause()
{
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
        SetPauseCount(*bus, bus->m_pauseCount + 1);
        Engine::AD::Core_c::Tick(kAudioTick);
        s_audioPaused = true;
        return;
    }
    while (bus->GetPaused())
    {
        SetPauseCount(*bus, bus->m_pauseCount - 1);
        Engine::AD::Core_c::Tick(kAudioTick);
    }
    s_audioPaused = false;
}

bool IsAudioPauseOn()
{
    return s_audioPaused;
}
} // namespace App
