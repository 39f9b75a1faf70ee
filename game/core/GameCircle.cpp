// The game-services front: the ready flag, the listener that only queues, the reload applied between
// frames on the GL thread, and the profile answer's log lines.
#include "game/core/GameCircle.h"

#include "engine/core/DebugPrintf.h"

namespace Gravlin
{
std::atomic<bool> GameCircle_c::m_gameCircleReady{false};

namespace
{
// The built instance, for the frame-end call that must not build one.
std::atomic<GameCircle_c*> s_instance{nullptr};
} // namespace

void GameCircle_c::CloudListener_c::OnNewData()
{
    m_owner.m_reloadQueued.store(true, std::memory_order_release);
}

void GameCircle_c::LocalPlayerProfileCallback_c::OnLocalPlayerProfile(GameServices::ErrorCode::Enum code,
                                                                      GameServices::PlayerInfo_s const* info,
                                                                      int tag)
{
    (void)tag;
    if (code != GameServices::ErrorCode::None || info == nullptr)
    {
        DebugPrintf("No Local Player Profile...could be first time run\n");
        return;
    }
    DebugPrintf("LocalPlayerProfileCallback_c : id : %s Alias : %s\n", info->m_playerId.c_str(),
                info->m_alias.c_str());
}

GameCircle_c::GameCircle_c()
{
    GameServices::SyncClient::GetLocalPlayerProfile(&m_profileCallback, kProfileRequestTag);
    m_gameData = GameServices::SyncClient::GetGameData();
    GameServices::SyncClient::SetNewDataListener(&m_listener);
    SyncStep();
    s_instance.store(this, std::memory_order_release);
}

GameCircle_c::~GameCircle_c()
{
    s_instance.store(nullptr, std::memory_order_release);
    // When these return, neither callback runs nor will run: the members can go.
    GameServices::SyncClient::SetNewDataListener(nullptr);
    GameServices::SyncClient::CancelProfileRequests(&m_profileCallback);
}

void GameCircle_c::SyncStep()
{
    GameServices::SyncClient::Synchronize();
    GameServices::SyncClient::Flush();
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
