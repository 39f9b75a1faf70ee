// The game-services front: the ready flag, the listener that only queues, and the reload applied
// between frames on the GL thread. The cloud save itself is in GameCircle_sync.cpp.
#include "game/core/GameCircle.h"

#include "engine/core/DebugPrintf.h"

namespace Gravlin
{
std::atomic<bool> GameCircle_c::m_gameCircleReady{false};

namespace
{
// The listening instance, for the frame-end call that must not build one.
std::atomic<GameCircle_c*> s_instance{nullptr};
} // namespace

void GameCircle_c::RegisterListeningInstance(GameCircle_c* instance)
{
    s_instance.store(instance, std::memory_order_release);
}

void GameCircle_c::CloudListener_c::OnNewData()
{
    m_owner.m_reloadQueued.store(true, std::memory_order_release);
}

void GameCircle_c::SetReload(std::function<void()> reload)
{
    m_reload = std::move(reload);
}

bool GameCircle_c::ApplyQueuedReloadNow()
{
    if (!m_reload || !m_reloadQueued.exchange(false, std::memory_order_acq_rel))
    {
        return false; // nothing new, or the statistics and the shop are not there yet: the notice waits
    }
    DebugPrintf("onNewCloudData Received\n");
    std::function<void()> const reload = m_reload; // the reload may replace or clear itself
    reload();
    return true;
}

void GameCircle_c::ApplyQueuedReload()
{
    GameCircle_c* instance = s_instance.load(std::memory_order_acquire);
    if (instance != nullptr)
    {
        instance->ApplyQueuedReloadNow();
    }
}
} // namespace Gravlin
