// The audio core: dB to linear gain, the distance curves, and the device seam (loopback, the default
// output under the null driver, and none: the silent path).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Core.h"
#include "engine/audio/Listener.h"
#include "engine/audio/Sounds.h"
#include "tests/engine/audio/AudioRig.h"
#include "tests/support/LogCapture.h"

namespace
{
using Engine::AD::AudioDevice_c;
using Engine::AD::Core_c;

TEST(AudioCore, DecibelsToLinearGainThroughTheTable)
{
    float const inf = std::numeric_limits<float>::infinity();
    struct Case_s
    {
        float dB;
        float gain;
        float tolerance;
    };
    Case_s const cases[] = {
        {-96.3f, 0.0f, 0.0f},      {-96.2f, 1.55042e-05f, 2e-09f},
        {-6.0f, 0.501187f, 1e-6f}, {-6.5f, (0.446684f + 0.501187f) / 2.0f, 1e-6f},
        {0.0f, 1.0f, 0.0f},        {6.0f, 1.0f, 0.0f},
        {-200.0f, 0.0f, 0.0f},     {inf, 1.0f, 0.0f},
        {-inf, 0.0f, 0.0f},        {std::nanf(""), 0.0f, 0.0f},
    };
    for (Case_s const& c : cases)
    {
        EXPECT_NEAR(Core_c::dBToLin(c.dB), c.gain, c.tolerance) << c.dB;
    }
    EXPECT_LT(Core_c::dBToLin(-0.0001f), 1.0f);
    EXPECT_GT(Core_c::dBToLin(-0.0001f), 0.9999f);
}

TEST(AudioCore, DistanceCurveOnEachBandAndBadDistances)
{
    Engine::AD::AudioDistanceCurves_c const& curves = Engine::AD::AudioDistanceCurves_c::Instance();
    struct Case_s
    {
        float pixels;
        int band;
        float dB;
    };
    float const nan = std::nanf("");
    float const inf = std::numeric_limits<float>::infinity();
    Case_s const cases[] = {
        {0.0f, 2, 0.0f},      {640.0f, 2, 0.0f},     {2560.0f, 2, -6.0f}, {3200.0f, 2, -8.955f},
        {6400.0f, 2, -96.0f}, {90000.0f, 2, -96.0f}, {0.0f, 0, -96.0f},   {5.0f, 0, -96.0f},
        {nan, 2, -96.0f},     {inf, 2, -96.0f},      {1280.0f, 1, -6.0f}, {100.0f, 6, -96.0f},
    };
    for (Case_s const& c : cases)
    {
        EXPECT_NEAR(curves.Attenuation(c.pixels, 1.0f, c.band), c.dB, 1e-4f)
            << c.pixels << " band " << c.band;
    }
}

TEST(AudioCore, LoopbackRendersExactFramesAndAPositionedSoundFollowsTheCurve)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("core/tone", 1.0, 1000.0, -6.0);
    auto centre = Engine::AD::Sounds_c::Instance().PlaySound(Engine::AD::BUS::Enum(15), tone, 0.0f, 1.0f);
    rig.Frames(10);
    ASSERT_EQ(rig.Samples().size(), 10u * 800u);
    // Mono output: a sound at the listener comes out at the file's level.
    EXPECT_NEAR(rig.ToneLeveldB(2, 8, 1000.0), -6.0, 0.6);
    centre->StopSoundInstant();

    // Within 640 pixels on band 2 the curve gives 0 dB, at 2560 pixels -6 dB; the same direction
    // keeps the library's panning out of the comparison.
    double levels[2] = {0.0, 0.0};
    float const distances[2] = {640.0f, 2560.0f};
    for (int i = 0; i < 2; ++i)
    {
        rig.ClearSamples();
        auto source = Engine::AD::Sounds_c::Instance().PlaySound3D(Engine::AD::BUS::Enum(15), tone, 0.0f,
                                                                   1.0f, b2Vec2(distances[i], 0.0f));
        rig.Frames(10);
        levels[i] = rig.ToneLeveldB(2, 8, 1000.0);
        EXPECT_NEAR(source->GetDistanceAttenuationdB(), i == 0 ? 0.0f : -6.0f, 1e-4f);
        source->StopSoundInstant();
    }
    EXPECT_NEAR(levels[1], levels[0] - 6.0, 0.3);

    // The curve measures in the x-y plane: a listener height changes nothing.
    Engine::AD::Listener_c::Instance().SetPosition(Engine::AD::Vec3_s{0.0f, 0.0f, 500.0f});
    auto high = Engine::AD::Sounds_c::Instance().PlaySound3D(Engine::AD::BUS::Enum(15), tone, 0.0f, 1.0f,
                                                             b2Vec2(2560.0f, 0.0f));
    EXPECT_NEAR(high->GetDistanceAttenuationdB(), -6.0f, 1e-4f);
}

// The listener's distance scale multiplies every distance before the curve: at 0.75 a sound 2560 /
// 0.75 pixels away sounds as one at 2560 did. A scale below 0 or not finite is refused and logged.
TEST(AudioCore, ListenerDistanceScaleShortensEveryDistance)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("core/scale", 0.5, 1000.0, -6.0);
    Engine::AD::Listener_c& listener = Engine::AD::Listener_c::Instance();
    listener.SetPosition(Engine::AD::Vec3_s{});
    EXPECT_FLOAT_EQ(listener.GetDistanceScale(), 1.0f);
    listener.SetDistanceScale(0.75f);
    auto source = Engine::AD::Sounds_c::Instance().PlaySound3D(Engine::AD::BUS::Enum(15), tone, 0.0f, 1.0f,
                                                               b2Vec2(2560.0f / 0.75f, 0.0f));
    EXPECT_NEAR(source->GetDistanceAttenuationdB(), -6.0f, 1e-3f);
    source->StopSoundInstant();

    TestSupport::LogCapture log;
    listener.SetDistanceScale(-1.0f);
    listener.SetDistanceScale(std::nanf(""));
    listener.SetDistanceScale(std::numeric_limits<float>::infinity());
    EXPECT_EQ(log.Count("AUDIO: listener distance scale"), 3);
    EXPECT_FLOAT_EQ(listener.GetDistanceScale(), 0.75f);
    listener.SetDistanceScale(1.0f);
}

TEST(AudioCore, DefaultDeviceOpensUnderTheNullDriver)
{
    // This test's environment sets ALSOFT_DRIVERS=null: the default output is "No Output".
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("core/default", 0.5, 440.0, -6.0);
    AudioDevice_c device(AudioDevice_c::KIND::DEFAULT);
    rig.Restart(&device);
    EXPECT_TRUE(Core_c::m_audioInitialised.load());
    EXPECT_FALSE(device.IsLoopback());
    auto source = Engine::AD::Sounds_c::Instance().PlaySound(Engine::AD::BUS::Enum(15), tone, 0.0f, 1.0f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->GetLength(), 0.5f, 1e-3f);
    rig.Restart(nullptr);
    EXPECT_TRUE(source->IsStopped()); // the shutdown stopped it at once
}

TEST(AudioCore, NoDeviceRunsSilentAndEveryPlayIsAStoppedSource)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("core/none", 0.5, 440.0, -6.0);
    AudioDevice_c none(AudioDevice_c::KIND::NONE);
    rig.Restart(&none);
    EXPECT_FALSE(Core_c::m_audioInitialised.load());
    auto source = Engine::AD::Sounds_c::Instance().PlaySound(Engine::AD::BUS::Enum(15), tone, 0.0f, 1.0f);
    EXPECT_TRUE(source->IsStopped());
    EXPECT_EQ(source->GetPlayedT(), 1.0f);
    Core_c::Tick(AudioTest::kFrameTime); // the silent tick runs
    EXPECT_EQ(Engine::AD::Sounds_c::Instance().GetListedCount(), 0u);
    rig.Restart(nullptr);
    EXPECT_TRUE(Core_c::m_audioInitialised.load());
}
} // namespace
