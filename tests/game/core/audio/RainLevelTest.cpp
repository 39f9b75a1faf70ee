// The rain loop measured through the loopback device: on a rainy weather it rises from -95 to -16 dB
// in 1 s, on a dry one it falls to silence over 3 s and is released, and a change from rain to rain
// keeps one loop only. Levels are taken against the same file played at 0 dB on the rain's bus. The
// sky runs without a scene here: its sprites draw nowhere and it makes no particles.
#include <gtest/gtest.h>

#include "engine/audio/Sounds.h"
#include "engine/audio/Source.h"
#include "game/core/Clouds.h"
#include "tests/engine/audio/AudioRig.h"

namespace
{
using Gravlin::Clouds::CloudManager_c;
using Gravlin::Clouds::WeatherTypes;

constexpr int kSecond = 60;

class RainLevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_rig = &AudioTest::Rig::Get(); // every sound stopped: a clean start
        for (char const* name :
             {"Gravlin/Audio/Sfx/Weather/rain loop 1", "Gravlin/Audio/Sfx/Weather/rain loop 2"})
        {
            m_rig->Tone(name, 20.0, 1000.0, -6.0);
        }
        Engine::AD::SourceHandle reference = Engine::AD::Sounds_c::Instance().PlaySound(
            static_cast<Engine::AD::BUS::Enum>(3), "Gravlin/Audio/Sfx/Weather/rain loop 1", 0.0f, 1.0f);
        m_rig->Frames(30);
        m_reference = m_rig->RmsdB(10, 20);
        reference->StopSoundInstant();
        reference.reset();
        m_rig->Frames(5);
        m_rig->ClearSamples();
    }
    // n frames of the sky and the mix.
    void Run(CloudManager_c& sky, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            sky.Tick(AudioTest::kFrameTime);
            m_rig->Frames(1);
        }
    }
    static int Playing()
    {
        int n = 0;
        Engine::AD::Source_c::ForEach([&n](Engine::AD::Source_c& s) { n += s.IsStopped() ? 0 : 1; });
        return n;
    }

    AudioTest::Rig* m_rig = nullptr;
    double m_reference = 0.0;
};

TEST_F(RainLevelTest, RainRisesToMinus16InOneSecondAndFallsToSilenceOverThree)
{
    ASSERT_GT(m_reference, -30.0) << "the reference tone plays";
    CloudManager_c sky;
    sky.SetWeather(WeatherTypes::THUNDER_STORM, 0.0f);
    ASSERT_NE(sky.GetRainSource(), nullptr);
    Run(sky, kSecond + 20);
    EXPECT_LT(m_rig->RmsdB(0, 3) - m_reference, -60.0) << "it starts near -95 dB";
    EXPECT_NEAR(m_rig->RmsdB(kSecond + 5, 15) - m_reference, -16.0, 1.5) << "at -16 dB after 1 s";
    m_rig->ClearSamples();
    sky.SetWeather(WeatherTypes::SNOW, 4.0f);
    Run(sky, 90);
    double const halfway = m_rig->RmsdB(85, 5) - m_reference;
    EXPECT_LT(halfway, -40.0);
    EXPECT_GT(halfway, -75.0) << "halfway down the 3 s fade";
    Run(sky, 100);
    EXPECT_EQ(sky.GetRainSource(), nullptr) << "stopped and released at -96 dB";
    EXPECT_LT(m_rig->RmsdB(m_rig->FrameCount() - 5, 5), -100.0);
    EXPECT_EQ(Playing(), 0);
}

TEST_F(RainLevelTest, RainToRainKeepsOneLoop)
{
    CloudManager_c sky;
    sky.SetWeather(WeatherTypes::THUNDER_STORM, 0.0f);
    Run(sky, kSecond);
    sky.SetWeather(WeatherTypes::PURPLE, 4.0f); // rainy too: the held loop is stopped first
    Run(sky, 2 * kSecond);
    EXPECT_EQ(Playing(), 1) << "no loop left playing without an owner";
    EXPECT_NEAR(m_rig->RmsdB(m_rig->FrameCount() - 15, 15) - m_reference, -16.0, 1.5);
    sky.SetWeather(WeatherTypes::DAY, 4.0f);
    Run(sky, 4 * kSecond);
    EXPECT_EQ(Playing(), 0);
}

TEST_F(RainLevelTest, ResetLeavesTheRainToTheNextWeather)
{
    CloudManager_c sky;
    sky.SetWeather(WeatherTypes::THUNDER_STORM, 0.0f);
    Run(sky, 10);
    sky.Reset();
    EXPECT_NE(sky.GetRainSource(), nullptr) << "kept on purpose";
    Run(sky, 30); // the first tick starts the starting weather again: its rain replaces the held loop
    EXPECT_EQ(Playing(), 1);
    sky.SetWeather(WeatherTypes::SMOG, 4.0f);
    Run(sky, 4 * kSecond);
    EXPECT_EQ(sky.GetRainSource(), nullptr);
    EXPECT_EQ(Playing(), 0);
}
} // namespace
