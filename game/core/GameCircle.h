#pragma once
// The game-services front of the game: the ready flag, the new-data listener and the local player's
// profile request over the game-services client (platform/gameservices).
//
// One instance for the process (Engine::Templates::Singleton_c<GameCircle_c>::Instance()), built on
// first use and destroyed at exit. Construction asks for the local player's profile (tag 666, only
// logged), takes the game-data map, registers the listener and runs the sync step; destruction
// unregisters the listener and drops unanswered profile requests before the callbacks go.
//
// Threads: the host sets m_gameCircleReady from its own thread (release order) and the game's
// Initialise reads it on the GL thread (acquire order). The listener and the profile callback run on the
// service's thread: the listener only queues a reload. The reload itself runs on the GL thread between
// frames (ApplyQueuedReload, called by the program after each frame) and only once the game has handed
// over what reloads its statistics and shop (SetReload, when Initialise has built both): a notice that
// comes earlier waits.
//
// What is not here yet: the value objects of the keys, the encodings, MoveFromStats / MoveToStats and
// the shop's data (they come with the career statistics and the shop).
#include <atomic>
#include <functional>

#include "engine/core/Singleton.h"
#include "platform/gameservices/SyncClient.h"

namespace Gravlin
{
class GameCircle_c : public Engine::Templates::Singleton_c<GameCircle_c>
{
public:
    static std::atomic<bool> m_gameCircleReady;
    static constexpr int kProfileRequestTag = 666;

    // Told of values another writer committed; service thread. Queues a reload and returns.
    class CloudListener_c final : public GameServices::NewDataListener_i
    {
    public:
        explicit CloudListener_c(GameCircle_c& owner) : m_owner(owner) {}
        void OnNewData() override;

    private:
        GameCircle_c& m_owner;
    };

    // The local player's profile; service thread. Only logs.
    class LocalPlayerProfileCallback_c final : public GameServices::LocalPlayerProfileCallback_i
    {
    public:
        void OnLocalPlayerProfile(GameServices::ErrorCode::Enum code, GameServices::PlayerInfo_s const* info,
                                  int tag) override;
    };

    GameCircle_c();
    ~GameCircle_c();
    GameCircle_c(GameCircle_c const&) = delete;
    GameCircle_c& operator=(GameCircle_c const&) = delete;

    // Synchronise, then flush: both only ask for the commit at the end of this frame.
    static void SyncStep();

    // GL thread. The reload of the statistics and the shop from the map; empty (at scene release) makes
    // notices wait again.
    void SetReload(std::function<void()> reload);
    // GL thread, between frames: runs the reload once when a notice is queued and a reload is set
    // ("onNewCloudData Received" logged); true when it ran. Notices that came before count as one.
    bool ApplyQueuedReloadNow();
    bool IsReloadQueued() const { return m_reloadQueued.load(std::memory_order_acquire); }

    // ApplyQueuedReloadNow of the instance when there is one; nothing is built here.
    static void ApplyQueuedReload();

    GameServices::GameData_c* GetGameData() const { return m_gameData; }

private:
    CloudListener_c m_listener{*this};
    LocalPlayerProfileCallback_c m_profileCallback;
    GameServices::GameData_c* m_gameData = nullptr; // the client's map; never null once built
    std::atomic<bool> m_reloadQueued{false};
    std::function<void()> m_reload; // GL thread only
};
} // namespace Gravlin
