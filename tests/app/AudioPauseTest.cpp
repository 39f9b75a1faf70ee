// The host's audio pause: queued from the host's thread, run on the GL thread before the next tick;
// no effect before the audio core is up; resuming clears every pause held on bus 1.
#include <gtest/gtest.h>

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
    std::thread host([] { App::QueueAudioPauseToggle(); });
    host.join();
}

TEST(AudioPause, QueuedFromTheHostThreadAndRunOnTheGLThread)
{
    // Before the audio core is up the toggle does nothing and its state does not change.
    Engine::AD::Core_c::m_audioInitialised = false;
    PauseFromHostThread();
    App::RunHostWork();
    EXPECT_FALSE(App::IsAudioPauseOn());
    EXPECT_EQ(Bus(1).m_pauseCount, 0);

    Engine::AD::Core_c::m_audioInitialised = true;
    PauseFromHostThread();
    // Nothing reaches the mixer until the GL thread runs the queued work.
    EXPECT_EQ(Bus(1).m_pauseCount, 0);
    std::uint32_t const ticks = Engine::AD::Core_c::GetTickCount();
    App::RunHostWork();
    EXPECT_TRUE(App::IsAudioPauseOn());
    EXPECT_EQ(Bus(1).m_pauseCount, 1);
    EXPECT_EQ(Engine::AD::Core_c::GetTickCount(), ticks + 1);
    // Every game bus is paused through bus 1; the start-up jingle's bus 0 is not.
    EXPECT_TRUE(Bus(18).GetPaused());
    EXPECT_FALSE(Bus(0).GetPaused());

    // The game raises bus 1's count twice more; the host's resume clears all three, one tick each.
    Bus(1).m_pauseCount += 2;
    PauseFromHostThread();
    App::RunHostWork();
    EXPECT_FALSE(App::IsAudioPauseOn());
    EXPECT_EQ(Bus(1).m_pauseCount, 0);
    EXPECT_FALSE(Bus(1).GetPaused());
    EXPECT_EQ(Engine::AD::Core_c::GetTickCount(), ticks + 4);

    // Two toggles queued before one frame: pause, then resume.
    PauseFromHostThread();
    PauseFromHostThread();
    App::RunHostWork();
    EXPECT_FALSE(App::IsAudioPauseOn());
    EXPECT_EQ(Bus(1).m_pauseCount, 0);
    Engine::AD::Core_c::m_audioInitialised = false;
}
} // namespace
