// The process-wide game-services client: one game-data map, one service thread for the listener and
// profile answers, and the frame-end commit. The service thread starts with its first task and stops
// in Close or at process exit.
#include "platform/gameservices/SyncClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <thread>

#include "platform/stage/Log.h"

namespace GameServices
{
namespace
{
constexpr int FrameLockWaitMs = 4; // a frame never waits long for another process's commit
constexpr int64_t PollIntervalMs = 1000;

int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs posted tasks in order on one thread. Each task names an owner, so that tasks for an object
// about to be deleted can be dropped and its running task waited for.
class ServiceThread_c
{
public:
    ~ServiceThread_c() { Stop(); }

    void Post(void const* owner, std::function<void()> task)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable())
        {
            m_stop = false;
            m_thread = std::thread([this] { Run(); });
        }
        m_queue.push_back({owner, std::move(task)});
        ++m_posted;
        m_wake.notify_all();
    }

    void Cancel(void const* owner)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (auto it = m_queue.begin(); it != m_queue.end();)
        {
            if (it->m_owner == owner)
            {
                it = m_queue.erase(it);
                ++m_done;
            }
            else
            {
                ++it;
            }
        }
        if (std::this_thread::get_id() != m_thread.get_id())
        {
            m_idle.wait(lock, [&] { return m_running != owner; });
        }
        m_idle.notify_all();
    }

    void Drain()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_thread.joinable() || std::this_thread::get_id() == m_thread.get_id())
        {
            return;
        }
        uint64_t const target = m_posted;
        m_idle.wait(lock, [&] { return m_done >= target; });
    }

    void Stop()
    {
        std::thread thread;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_thread.joinable() || std::this_thread::get_id() == m_thread.get_id())
            {
                return;
            }
            m_stop = true;
            m_wake.notify_all();
            thread = std::move(m_thread);
        }
        thread.join();
    }

private:
    struct Task_s
    {
        void const* m_owner = nullptr;
        std::function<void()> m_run;
    };

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
            {
                return; // stopping with nothing left to run
            }
            Task_s task = std::move(m_queue.front());
            m_queue.pop_front();
            m_running = task.m_owner;
            lock.unlock();
            task.m_run();
            lock.lock();
            m_running = nullptr;
            ++m_done;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Task_s> m_queue;
    std::thread m_thread;
    void const* m_running = nullptr; // owner of the task being run
    bool m_stop = false;
    uint64_t m_posted = 0;
    uint64_t m_done = 0;
};

// Destroyed in reverse order: the service thread stops before the map goes.
struct ClientState_s
{
    GameData_c m_data{std::string()};
    std::atomic<bool> m_commitRequested{false};
    std::atomic<int64_t (*)()> m_pollClock{&SteadyMs};
    int64_t m_lastPollMs = 0;
    bool m_polled = false; // m_lastPollMs holds a poll
    std::mutex m_listenerMutex;
    NewDataListener_i* m_listener = nullptr; // borrowed
    bool m_noticeQueued = false;
    ServiceThread_c m_service;

    ClientState_s()
    {
        m_data.SetOutsideDataHandler([this] { QueueNotice(); });
    }

    // One queued notice is enough: the listener reads the values when it runs.
    void QueueNotice()
    {
        std::lock_guard<std::mutex> lock(m_listenerMutex);
        if (m_listener == nullptr || m_noticeQueued)
        {
            return;
        }
        m_noticeQueued = true;
        NewDataListener_i* const listener = m_listener;
        m_service.Post(listener,
                       [this, listener]
                       {
                           {
                               std::lock_guard<std::mutex> inner(m_listenerMutex);
                               m_noticeQueued = false;
                           }
                           listener->OnNewData();
                       });
    }
};

ClientState_s& State()
{
    static ClientState_s s_state;
    return s_state;
}
} // namespace

bool SyncClient::Open(std::string const& folder)
{
    GameData_c& data = State().m_data;
    std::string const current = data.Folder();
    if (!current.empty() && current != folder)
    {
        Stage::Log("GAME DATA: already open on %s, not opened on %s\n", current.c_str(), folder.c_str());
        return false;
    }
    if (current.empty())
    {
        data.SetFolder(folder);
        data.ClaimFolder();
        data.Load();
        State().m_polled = false; // the first frame looks at the new folder's file
    }
    return true;
}

void SyncClient::Close()
{
    ClientState_s& state = State();
    state.m_data.Commit();
    state.m_commitRequested = false;
    state.m_service.Stop();
    state.m_data.SetFolder(std::string());
}

GameData_c* SyncClient::GetGameData()
{
    return &State().m_data;
}

void SyncClient::Synchronize()
{
    State().m_commitRequested = true;
}

void SyncClient::Flush()
{
    State().m_commitRequested = true;
}

void SyncClient::EndFrame()
{
    ClientState_s& state = State();
    bool const requested = state.m_commitRequested.exchange(false);
    if ((requested || state.m_data.HasPending()) && !state.m_data.IsShared())
    {
        state.m_data.Commit(FrameLockWaitMs);
        return;
    }
    // Another program's commits are looked for once a second; a shared folder follows them so.
    int64_t const now = state.m_pollClock.load()();
    if (state.m_polled && now - state.m_lastPollMs < PollIntervalMs && now >= state.m_lastPollMs)
    {
        return;
    }
    state.m_polled = true;
    state.m_lastPollMs = now;
    state.m_data.PollOutside(FrameLockWaitMs);
}

void SyncClient::SetPollClockForTest(int64_t (*clockMs)())
{
    State().m_pollClock = clockMs != nullptr ? clockMs : &SteadyMs;
    State().m_polled = false;
}

bool SyncClient::CommitNow()
{
    ClientState_s& state = State();
    state.m_commitRequested = false;
    return state.m_data.Commit();
}

void SyncClient::SetNewDataListener(NewDataListener_i* listener)
{
    ClientState_s& state = State();
    NewDataListener_i* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.m_listenerMutex);
        old = state.m_listener;
        state.m_listener = listener;
        state.m_noticeQueued = false;
    }
    if (old != nullptr && old != listener)
    {
        state.m_service.Cancel(old);
    }
}

void SyncClient::GetLocalPlayerProfile(LocalPlayerProfileCallback_i* callback, int tag)
{
    if (callback == nullptr)
    {
        return;
    }
    State().m_service.Post(callback,
                           [callback, tag]
                           {
                               PlayerInfo_s const info{"local", "Player"};
                               callback->OnLocalPlayerProfile(ErrorCode::None, &info, tag);
                           });
}

void SyncClient::CancelProfileRequests(LocalPlayerProfileCallback_i* callback)
{
    State().m_service.Cancel(callback);
}

void SyncClient::DrainServiceThread()
{
    State().m_service.Drain();
}
} // namespace GameServices
