// The host's audio pause: applied at once on the calling thread, under the mix lock the audio tick
// also takes; no effect before the audio core is up; resuming clears every pause held on bus 1.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "app/HostSide.h"
#include "engine/audio/Core.h"
#include "engine/audio/MasterMixer.h"

namespace
{
Engine::AD::Bus_c& Bus(int id)
{
    return *Engine::AD::MasterMixer_c::Instance().GetBus(id);
}

void PauseFromHostThread()
{
    std::thread host([] { App::ToggleAudioPause(); });
    host.join();
}

TEST(AudioPause, AppliedAtOnceFromTheHostThreadWithNoFrame)
{
    // Before the audio core is up the toggle does nothing and its state does not change.
    Engine::AD::Core_c::m_audioInitialised = false;
    PauseFromHostThread();
    EXPECT_FALSE(App::IsAudioPauseOn());
    EXPECT_EQ(Bus(1).GetPauseCount(), 0);

    Engine::AD::Core_c::m_audioInitialised = true;
    std::uint32_t const ticks = Engine::AD::Core_c::GetTickCount();
    PauseFromHostThread();
    // No frame ran: the pause and its audio tick happened on the host's thread.
    EXPECT_TRUE(App::IsAudioPauseOn());
    EXPECT_EQ(Bus(1).GetPauseCount(), 1);
    EXPECT_EQ(Engine::AD::Core_c::GetTickCount(), ticks + 1);
    // Every game bus is paused through bus 1; the start-up jingle's bus 0 is not.
    EXPECT_TRUE(Bus(18).GetPaused());
    EXPECT_FALSE(Bus(0).GetPaused());

    // The game raises bus 1's count twice more; the host's resume clears all three, one tick each.
    Bus(1).RaisePauseCount();
    Bus(1).RaisePauseCount();
    PauseFromHostThread();
    EXPECT_FALSE(App::IsAudioPauseOn());
    EXPECT_EQ(Bus(1).GetPauseCount(), 0);
    EXPECT_FALSE(Bus(1).GetPaused());
    EXPECT_EQ(Engine::AD::Core_c::GetTickCount(), ticks + 4);
    Engine::AD::Core_c::m_audioInitialised = false;
}

TEST(AudioPause, WaitsForARunningAudioTickAndNeverInterleavesWithIt)
{
    Engine::AD::Core_c::m_audioInitialised = true;
    std::atomic<bool> done{false};
    std::thread host;
    {
        // The GL thread is inside its audio work (it holds the mix lock).
        std::lock_guard<std::recursive_mutex> frame(Engine::AD::Core_c::MixMutex());
        host = std::thread(
            [&done]
            {
                App::ToggleAudioPause();
                done = true;
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(done.load());
        EXPECT_EQ(Bus(1).GetPauseCount(), 0);
    }
    host.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(Bus(1).GetPauseCount(), 1);
    App::ToggleAudioPause();
    EXPECT_EQ(Bus(1).GetPauseCount(), 0);
    Engine::AD::Core_c::m_audioInitialised = false;
}
} // namespace
