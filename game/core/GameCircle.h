#pragma once
// The game-services front of the game: the ready flag, the new-data listener, the local player's
// profile request and the cloud save of the career record and the shop's data in the synced
// game-data map (platform/gameservices). The ready flag is set by the host from its own thread
// (release order) once the services are up and read by the game's Initialise on the GL thread
// (acquire order).
//
// New data: the listener and the profile callback run on the service's thread; the listener only
// queues a reload. The reload itself runs on the GL thread between frames (ApplyQueuedReload, called
// by the program after each frame) and only once the game has handed over what reloads its
// statistics and shop (SetReload, when Initialise has built both): a notice that comes earlier waits.
// Only the process's object (the default constructor) listens; destruction unregisters the listener
// and drops unanswered profile requests before the callbacks go.
//
// Cloud save: one value object per key of the key table (GameCircle_keys.h), fetched once at
// construction. Writes go into the map and end with the sync step (synchronise, then flush: both ask
// for the frame-end commit, so every save of one frame lands in one commit); reads begin with it.
// The process's one object is Engine::Templates::Singleton_c<Gravlin::GameCircle_c>::Instance(),
// built on first use by the statistics or the shop; tests build their own on a map of their own.
// The map owns the value objects. GL thread only, except the profile callback (service thread).
#include <atomic>
#include <functional>
#include <vector>

#include "game/core/GameStatisticsData.h"
#include "engine/core/Singleton.h"
#include "game/core/StoreLegacy.h"
#include "platform/gameservices/SyncClient.h"

namespace Gravlin
{
class GameCircle_c : public Engine::Templates::Singleton_c<GameCircle_c>
{
public:
    static std::atomic<bool> m_gameCircleReady;

    using SyncStep = std::function<void()>;

    // Only logs the local player's profile (service thread).
    class LocalPlayerProfileCallback_c : public GameServices::LocalPlayerProfileCallback_i
    {
    public:
        static constexpr int kRequestTag = 666;
        void OnLocalPlayerProfile(GameServices::ErrorCode::Enum code, GameServices::PlayerInfo_s const* info,
                                  int tag) override;
    };

    // Told of values another writer committed; service thread. Queues a reload and returns.
    class CloudListener_c final : public GameServices::NewDataListener_i
    {
    public:
        explicit CloudListener_c(GameCircle_c& owner) : m_owner(owner) {}
        void OnNewData() override;

    private:
        GameCircle_c& m_owner;
    };

    // On the process's map (GameServices::SyncClient), with its synchronise and flush; listens for
    // new data.
    GameCircle_c();
    // On a map of the caller's, borrowed for this object's life; syncStep may be empty. The profile
    // is requested only when requestProfile is set.
    GameCircle_c(GameServices::GameData_c& data, SyncStep syncStep, bool requestProfile);
    ~GameCircle_c();
    GameCircle_c(GameCircle_c const&) = delete;
    GameCircle_c& operator=(GameCircle_c const&) = delete;

    void RunSyncStep() const;

    // GL thread. The reload of the statistics and the shop from the map; empty (at scene release) makes
    // notices wait again.
    void SetReload(std::function<void()> reload);
    // GL thread, between frames: runs the reload once when a notice is queued and a reload is set
    // ("onNewCloudData Received" logged); true when it ran. Notices that came before count as one.
    bool ApplyQueuedReloadNow();
    bool IsReloadQueued() const { return m_reloadQueued.load(std::memory_order_acquire); }
    // ApplyQueuedReloadNow of the listening instance when there is one; nothing is built here.
    static void ApplyQueuedReload();

    bool UsingGameCircleForSaves() const;
    void SetUsingGameCircleForSaves(); // no sync step of its own
    bool UsingGameCircleForStore() const;
    void SetUsingGameCircleForStore(); // no sync step of its own
    // Whether any key of the owner (the record's 134, or the shop's four) holds a value: the
    // migration's guard against importing over data that is already there.
    bool AnyStatisticsKeySet() const;
    bool AnyStoreKeySet() const;

    void MoveFromStats(GravlinGameStatisticsData const& record);
    // Fields without a key keep their values.
    void MoveToStats(GravlinGameStatisticsData& record);
    void SetStoreDataInGC(Engine::InAppPurchases::StoreData const& data);
    void GetStoreDataFromGC(Engine::InAppPurchases::StoreData& data);

    // The reload after new outside data (GL thread, between frames): what was counted in memory since
    // the last save is merged into the map first, key by key by its accessor (the outside copy wins
    // for the latest-writer keys and the equipped text), then both are read back. The shop's data
    // comes back as stored: hand it to Store::ReplaceStoreData, which clamps the coin totals.
    void MergeAndReload(GravlinGameStatisticsData& record, Engine::InAppPurchases::StoreData& data);

private:
    struct Values_s
    {
        GameServices::SyncedNumber_c* m_number = nullptr;
        GameServices::SyncedString_c* m_text = nullptr;
        GameServices::SyncedStringSet_c* m_set = nullptr;
    };
    static void RegisterListeningInstance(GameCircle_c* instance);
    Values_s const& ValuesOf(int row) const { return m_values[static_cast<std::size_t>(row)]; }
    int ReadNumber(int row) const;
    void WriteNumber(int row, int value);

    LocalPlayerProfileCallback_c m_profileCallback;
    GameServices::GameData_c& m_gameData; // borrowed (the process's map, or the caller's)
    SyncStep m_syncStep;
    std::vector<Values_s> m_values; // one per key-table row, in its order
    bool m_profileRequested = false;
    CloudListener_c m_listener{*this};
    bool m_listening = false; // the process's object: registered with the client
    std::atomic<bool> m_reloadQueued{false};
    std::function<void()> m_reload; // GL thread only
};
} // namespace Gravlin
