// The desktop host's input mapping: stick scaling with its dead zone, keys and stick composed into a
// unit tilt, finger positions in window pixels, touch slots (mouse 0, fingers from 1) and the engine
// key table.
#include <cmath>
#include <cstdint>
#include <span>

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "hosts/desktop/InputMapping.h"

namespace
{
using Desktop::Stick_s;
using Desktop::TiltKeys_s;

TEST(InputMappingTest, StickAxisHasADeadZoneAndReachesOneAtEitherExtreme)
{
    struct Case
    {
        int raw;
        double unit;
    };
    Case const cases[] = {
        {0, 0.0},
        {Desktop::kStickDeadZone, 0.0},
        {-Desktop::kStickDeadZone, 0.0},
        {32767, 1.0},
        {-32768, -1.0},
        {(32767 + Desktop::kStickDeadZone) / 2, 0.5},
        {-(32768 + Desktop::kStickDeadZone) / 2, -0.5},
    };
    for (Case const& c : cases)
    {
        EXPECT_NEAR(Desktop::StickAxisToUnit(c.raw), c.unit, 1e-4) << c.raw;
    }
}

TEST(InputMappingTest, KeysAndStickTiltADeviceHeldAsAPhoneByTheHalfRanges)
{
    // Roll and pitch in degrees as the engine reads the sample (x * 90, y * 90 face up).
    struct Case
    {
        char const* name;
        TiltKeys_s keys;
        Stick_s stick;
        double roll;
        double pitch;
    };
    Case const cases[] = {
        {"rest", {}, {}, 0.0, -60.0},
        {"right", {false, true, false, false}, {}, 45.0, -60.0},
        {"left and up", {true, false, true, false}, {}, -45.0, -45.0},
        {"left and right cancel", {true, true, false, true}, {}, 0.0, -75.0},
        {"stick up pitches up", {}, {0, -32768}, 0.0, -45.0},
        {"stick right plus key clamps", {false, true, false, false}, {32767, 0}, 45.0, -60.0},
        {"stick in dead zone", {}, {4000, -4000}, 0.0, -60.0},
        {"corner", {}, {32767, 32767}, 45.0, -75.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Desktop::Tilt_s const t = Desktop::TiltFrom(c.keys, c.stick);
        EXPECT_NEAR(t.x * 90.0, c.roll, 1e-9);
        EXPECT_NEAR(t.y * 90.0, c.pitch, 1e-9);
        EXPECT_LT(t.z, 0.0) << "face up";
        EXPECT_NEAR(t.x * t.x + t.y * t.y + t.z * t.z, 1.0, 1e-9);
    }
    // The rest pitch lies inside what the game's recalibration keeps, so rest is mid-screen.
    EXPECT_GE(Desktop::kRestPitchDegrees, -140.0);
    EXPECT_LE(Desktop::kRestPitchDegrees, -45.0);
}

TEST(InputMappingTest, FingerPositionsAreWindowPixelsFromTheTopLeftClamped)
{
    struct Case
    {
        float nx, ny;
        float x, y;
    };
    Case const cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},    {1.0f, 1.0f, 320.0f, 480.0f}, {0.5f, 0.25f, 160.0f, 120.0f},
        {-0.2f, 1.5f, 0.0f, 480.0f}, {NAN, 0.5f, 0.0f, 240.0f},
    };
    for (Case const& c : cases)
    {
        Stage::Vec2 const p = Desktop::FingerToWindowPixels(c.nx, c.ny, 320, 480);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
}

TEST(InputMappingTest, FingersTakeTheLowestFreeSlotAfterTheMouseAndKeepIt)
{
    Desktop::TouchSlots slots;
    EXPECT_EQ(slots.Begin(1000), 1);
    EXPECT_EQ(slots.Begin(-7), 2);
    EXPECT_EQ(slots.Begin(1000), 1); // already down: same slot
    EXPECT_EQ(slots.Find(-7), 2);
    EXPECT_EQ(slots.Find(55), -1);
    EXPECT_EQ(slots.End(1000), 1);
    EXPECT_EQ(slots.End(1000), -1);
    EXPECT_EQ(slots.Begin(42), 1); // the freed slot is reused
    EXPECT_EQ(slots.FingersDown(), 2u);

    slots.Clear();
    EXPECT_EQ(slots.FingersDown(), 0u);
    for (std::int64_t f = 0; f < static_cast<std::int64_t>(Desktop::TouchSlots::kSlotCount) - 1; ++f)
    {
        EXPECT_EQ(slots.Begin(f), static_cast<int>(f) + 1);
    }
    EXPECT_EQ(slots.Begin(999), -1); // every finger slot taken; slot 0 stays the mouse's
    EXPECT_EQ(slots.FingersDown(), Desktop::TouchSlots::kSlotCount - 1);
}
} // namespace

namespace
{
TEST(InputMappingTest, EngineKeysAreTheDebugKeysAndTheModifierPairs)
{
    struct Case
    {
        std::int32_t desktopKey;
        int engineKey;
    };
    Case const cases[] = {
        {SDLK_p, 15},      {SDLK_r, 17},      {SDLK_LSHIFT, 115}, {SDLK_RSHIFT, 116},
        {SDLK_LCTRL, 117}, {SDLK_RCTRL, 118}, {SDLK_LALT, 119},   {SDLK_RALT, 120},
        {SDLK_LGUI, 121},  {SDLK_RGUI, 122},  {SDLK_a, -1},       {SDLK_LEFT, -1},
        {SDLK_F12, -1},    {0, -1},           {-1, -1},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(Desktop::EngineKeyFor(c.desktopKey), c.engineKey) << c.desktopKey;
    }
    // One desktop key per engine key, every engine key within the table's 0..141.
    std::span<Desktop::KeyBinding_s const> const table = Desktop::EngineKeyTable();
    EXPECT_EQ(table.size(), 10u);
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_GE(table[i].engineKey, 0);
        EXPECT_LE(table[i].engineKey, 141);
        for (std::size_t j = i + 1; j < table.size(); ++j)
        {
            EXPECT_NE(table[i].engineKey, table[j].engineKey);
            EXPECT_NE(table[i].desktopKey, table[j].desktopKey);
        }
    }
}
} // namespace
