// The process-wide client: one commit per frame, outside data reaching the listener on the service
// thread, the profile answer, and listener removal that waits for a running call.
#include "platform/gameservices/SyncClient.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "tests/support/TempDir.h"

using namespace GameServices;

namespace
{
// Runs on the service thread while the test thread looks at its fields. The tests read them only
// after DrainServiceThread or a listener removal has returned; m_started is the exception, polled
// while the call is still running.
class RecordingListener_c final : public NewDataListener_i
{
public:
    void OnNewData() override
    {
        m_thread = std::this_thread::get_id();
        // Raised before the sleep, so a test can catch the call half-way through.
        m_started = true;
        if (m_sleepMs > 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(m_sleepMs));
        }
        // Values read from the service thread see the outside data already merged.
        m_money = SyncClient::GetGameData()->GetHighestNumber("m_money")->AsInt();
        // Counted last: a count of 1 means the whole call has run, its sleep and its read of the
        // money included.
        ++m_calls;
    }
    std::atomic<int> m_calls{0};
    std::atomic<bool> m_started{false};
    std::atomic<int32_t> m_money{0};
    // A plain int, so it must be set before the listener is registered.
    int m_sleepMs = 0;
    std::thread::id m_thread;
};

class ProfileCallback_c final : public LocalPlayerProfileCallback_i
{
public:
    void OnLocalPlayerProfile(ErrorCode::Enum code, PlayerInfo_s const* info, int tag) override
    {
        m_code = code;
        // The profile may be missing, so a null info leaves an empty id instead of being
        // dereferenced.
        m_id = info != nullptr ? info->m_playerId : "";
        m_tag = tag;
        m_thread = std::this_thread::get_id();
    }
    // Starts as an error code, so a callback that is never called cannot pass for a successful
    // answer.
    ErrorCode::Enum m_code = ErrorCode::NoProfile;
    std::string m_id;
    int m_tag = 0;
    std::thread::id m_thread;
};

class SyncClientTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(SyncClient::Open(m_dir.Path())); }
    // The map is one per process and keeps its values across Close: each test uses keys of its own.
    void TearDown() override
    {
        SyncClient::SetNewDataListener(nullptr);
        SyncClient::Close();
    }
    TestSupport::TempDir m_dir;
};
} // namespace

TEST_F(SyncClientTest, ThreeSavesInAFrameMakeOneCommit)
{
    GameData_c* data = SyncClient::GetGameData();
    // The process-wide map keeps its generation between tests, so the checks are relative to this
    // value.
    uint64_t const before = data->Generation();
    data->GetHighestNumber("m_money")->Set(500);
    SyncClient::Synchronize();
    data->GetHighestNumber("m_totalMoneySpent")->Set(300);
    SyncClient::Flush();
    data->GetStringSet("m_purchasedItems")->Add("Dog.Normal");
    SyncClient::Synchronize();
    // Synchronize and Flush only ask for a commit; the write waits for EndFrame, which turns the
    // three changes into one generation.
    EXPECT_EQ(data->Generation(), before); // nothing written inside the frame
    SyncClient::EndFrame();
    EXPECT_EQ(data->Generation(), before + 1);
    SyncClient::EndFrame();
    EXPECT_EQ(data->Generation(), before + 1); // nothing pending: no commit

    // A second map on the same folder reads what reached the disk, not what the client holds in
    // memory.
    GameData_c fresh(m_dir.Path());
    fresh.Load();
    EXPECT_EQ(fresh.GetHighestNumber("m_totalMoneySpent")->AsInt(), 300);
}

TEST_F(SyncClientTest, OutsideCommitsReachTheListenerOnTheServiceThread)
{
    RecordingListener_c listener;
    SyncClient::SetNewDataListener(&listener);
    {
        GameData_c other(m_dir.Path());
        other.Load();
        other.GetHighestNumber("m_money")->Set(900);
        ASSERT_TRUE(other.Commit());
    }
    // EndFrame notices the other map's commit and merges it; the drain then waits until the
    // listener has been called.
    SyncClient::EndFrame();
    SyncClient::DrainServiceThread();
    EXPECT_EQ(listener.m_calls, 1);
    EXPECT_EQ(listener.m_money, 900);
    EXPECT_NE(listener.m_thread, std::this_thread::get_id());

    Value_s injected;
    injected.m_accessor = Accessor::Highest;
    // Higher than the 900 already held, as a Highest number only gives way to a larger one. No
    // EndFrame is needed for an injected snapshot.
    injected.m_number = 1000;
    SyncClient::GetGameData()->InjectOutsideSnapshot({{"m_money", injected}});
    SyncClient::DrainServiceThread();
    EXPECT_EQ(listener.m_calls, 2);
    EXPECT_EQ(listener.m_money, 1000);
}

TEST_F(SyncClientTest, RemovingTheListenerWaitsForItsRunningCall)
{
    RecordingListener_c listener;
    listener.m_sleepMs = 50;
    SyncClient::SetNewDataListener(&listener);
    Value_s injected;
    injected.m_accessor = Accessor::Highest;
    injected.m_number = 5;
    SyncClient::GetGameData()->InjectOutsideSnapshot({{"m_removalTest", injected}});
    // Without this wait the removal could come before the call has begun, and the test would prove
    // nothing.
    while (!listener.m_started)
    {
        std::this_thread::yield();
    }
    SyncClient::SetNewDataListener(nullptr);
    // The count rises only after the 50 ms sleep, so 1 here shows that the removal blocked until
    // the call ended.
    EXPECT_EQ(listener.m_calls, 1); // finished before the removal returned
    // A new value, so the listener's silence cannot be put down to unchanged data.
    injected.m_number = 6;
    SyncClient::GetGameData()->InjectOutsideSnapshot({{"m_removalTest", injected}});
    SyncClient::DrainServiceThread();
    EXPECT_EQ(listener.m_calls, 1);
}

TEST_F(SyncClientTest, TheLocalProfileIsAnsweredOnTheServiceThread)
{
    ProfileCallback_c callback;
    SyncClient::GetLocalPlayerProfile(&callback, 666);
    SyncClient::DrainServiceThread();
    EXPECT_EQ(callback.m_code, ErrorCode::None);
    EXPECT_EQ(callback.m_id, "local");
    // The tag is handed back as given, which lets a caller match the answer to its request.
    EXPECT_EQ(callback.m_tag, 666);
    EXPECT_NE(callback.m_thread, std::this_thread::get_id());
}

TEST_F(SyncClientTest, CommitNowWritesAndAnotherFolderIsRefused)
{
    SyncClient::GetGameData()->GetLatestNumber("m_numGamesToNextRateRequest")->Set(3);
    // Commits without waiting for the end of a frame and leaves nothing pending.
    EXPECT_TRUE(SyncClient::CommitNow());
    EXPECT_FALSE(SyncClient::GetGameData()->HasPending());
    TestSupport::TempDir other;
    // While one folder is open a different one is refused, but opening the same one again
    // succeeds.
    EXPECT_FALSE(SyncClient::Open(other.Path()));
    EXPECT_TRUE(SyncClient::Open(m_dir.Path()));
}

namespace
{
// The poll clock is a bare function pointer without a context argument, so the time it reports has
// to live at file level.
std::atomic<int64_t> s_testNowMs{0};
int64_t TestNowMs()
{
    return s_testNowMs.load();
}
} // namespace

// A frame with nothing to commit looks for another writer's commit at most once a second.
TEST_F(SyncClientTest, OutsideCommitsArePolledAtMostOnceASecond)
{
    // Set before the clock is installed, so the first poll is stamped 50000.
    s_testNowMs = 50000;
    SyncClient::SetPollClockForTest(&TestNowMs);
    RecordingListener_c listener;
    SyncClient::SetNewDataListener(&listener);
    SyncClient::EndFrame(); // polls now
    {
        GameData_c other(m_dir.Path());
        other.Load();
        other.GetHighestNumber("m_pollTest")->Set(77);
        ASSERT_TRUE(other.Commit());
    }
    // At most 999 ms after the poll at 50000, so none of these frames may look at the folder.
    for (int64_t at : {50000, 50500, 50999})
    {
        s_testNowMs = at;
        SyncClient::EndFrame();
    }
    SyncClient::DrainServiceThread();
    EXPECT_EQ(listener.m_calls, 0);
    EXPECT_EQ(SyncClient::GetGameData()->GetHighestNumber("m_pollTest")->AsInt(), 0);
    // Exactly 1000 ms after the last poll: the limit itself already allows the next one.
    s_testNowMs = 51000;
    SyncClient::EndFrame();
    SyncClient::DrainServiceThread();
    EXPECT_EQ(listener.m_calls, 1);
    EXPECT_EQ(SyncClient::GetGameData()->GetHighestNumber("m_pollTest")->AsInt(), 77);
    // The client outlives this test, so the test clock must not stay installed.
    SyncClient::SetPollClockForTest(nullptr);
}

// The open folder is claimed: another program's map on it is refused its writes.
TEST_F(SyncClientTest, TheOpenFolderIsClaimed)
{
    GameData_c other(m_dir.Path());
    EXPECT_FALSE(other.ClaimFolder());
    EXPECT_TRUE(other.IsShared());
    // Closing gives up the claim, so the next map can take the folder.
    SyncClient::Close();
    GameData_c later(m_dir.Path());
    EXPECT_TRUE(later.ClaimFolder());
    // This map is still in scope and has to let go of the folder before the client can claim it
    // again.
    later.SetFolder(std::string());
    ASSERT_TRUE(SyncClient::Open(m_dir.Path()));
}
