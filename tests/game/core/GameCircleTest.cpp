// The game-services front: the new-data listener only queues on the service thread, the reload runs
// on the thread that applies it between frames and only once the game has handed it over (an early
// notice waits), several notices make one reload, the reload may clear itself, the profile answer is
// logged, and a destroyed front is never called again.
#include "game/core/GameCircle.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/gameservices/SyncClient.h"
#include "tests/support/LogCapture.h"

namespace
{
using GameServices::SyncClient;

// A value committed by another writer, as the store merges it: the listener is told.
void OutsideValue(int value)
{
    GameServices::Value_s injected;
    injected.m_accessor = GameServices::Accessor::Latest;
    injected.m_number = value;
    SyncClient::GetGameData()->InjectOutsideSnapshot({{"m_gameCircleTest", injected}});
    SyncClient::DrainServiceThread();
}
} // namespace

TEST(GameCircleTest, TheListenerQueuesAndTheReloadRunsBetweenFramesOnceTheGameHandsItOver)
{
    TestSupport::LogCapture log;
    Gravlin::GameCircle_c front;
    SyncClient::DrainServiceThread();
    EXPECT_TRUE(log.Contains("LocalPlayerProfileCallback_c : id : local Alias : Player"));

    OutsideValue(1);
    EXPECT_TRUE(front.IsReloadQueued()) << "the listener ran and only queued";
    EXPECT_FALSE(front.ApplyQueuedReloadNow()) << "no statistics or shop yet: the notice waits";
    EXPECT_TRUE(front.IsReloadQueued());

    int reloads = 0;
    std::thread::id reloadThread;
    front.SetReload(
        [&]
        {
            ++reloads;
            reloadThread = std::this_thread::get_id();
        });
    OutsideValue(2); // a second notice before the frame's end
    Gravlin::GameCircle_c::ApplyQueuedReload();
    EXPECT_EQ(reloads, 1) << "the notices that waited make one reload";
    EXPECT_EQ(reloadThread, std::this_thread::get_id()) << "on the thread between frames";
    EXPECT_EQ(log.Count("onNewCloudData Received"), 1);
    Gravlin::GameCircle_c::ApplyQueuedReload();
    EXPECT_EQ(reloads, 1) << "nothing new, nothing reloaded";

    // A reload that clears itself (a scene released meanwhile) is safe; later notices wait again.
    front.SetReload(
        [&]
        {
            ++reloads;
            front.SetReload(nullptr);
        });
    OutsideValue(3);
    EXPECT_TRUE(front.ApplyQueuedReloadNow());
    OutsideValue(4);
    EXPECT_FALSE(front.ApplyQueuedReloadNow());
    EXPECT_EQ(reloads, 2);
}

TEST(GameCircleTest, ADestroyedFrontIsNeverCalledAgain)
{
    {
        Gravlin::GameCircle_c front;
        front.SetReload([] {});
    }
    OutsideValue(5); // no listener now: nothing runs on a deleted object (the sanitizers would say)
    Gravlin::GameCircle_c::ApplyQueuedReload();
    SUCCEED();
}
