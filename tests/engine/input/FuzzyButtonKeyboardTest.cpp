// Fuzzy buttons (tap, hold, pulse and toggles; the pie-menu sectors; bad times and directions) and
// the keyboard's key table (edges, left/right pairs, one-frame keys, focus loss, bad keys).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/input/FuzzyButton.h"
#include "engine/input/Keyboard.h"

namespace
{
using Engine::Controller::FuzzyButton_c;

// One letter per frame: I idle, T tapped, H held, L let go; lower case when the pulse is on.
char Letter(FuzzyButton_c const& b)
{
    static char const kStates[] = {'I', 'T', 'H', 'L'};
    char const c = kStates[b.getState()];
    return b.getHeldPulseState() ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Drive(FuzzyButton_c& button, std::string const& down, float dt)
{
    std::string shown;
    for (char d : down)
    {
        if (d == '1')
        {
            button.SetDown();
        }
        button.process(dt);
        shown += Letter(button);
    }
    return shown;
}

TEST(FuzzyButton, TapHoldAndPulseSequences)
{
    struct Case_s
    {
        float untilHeld;
        float untilPulse;
        std::string down; // per frame of 0.1 s
        std::string expected;
    };
    Case_s const cases[] = {
        // Down 0.3 s: a pulse at 0.2 s, tapped the frame after release, let go, then idle.
        {0.5f, 0.2f, "111000", "IiITLI"},
        // Kept down: held once per hold period (held, let go, idle, then counting again).
        {0.3f, 10.0f, "1111111111", "IIHLIIIHLI"},
        // Bad times: never held, never pulsing; the press still ends as a tap, whose own pulse
        // (a tap without an earlier pulse pulses once) lasts through the let-go frame.
        {0.0f, 0.0f, "11100", "IIItl"},
        {-1.0f, -1.0f, "1100", "IItl"},
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), "1100", "IItl"},
    };
    for (Case_s const& c : cases)
    {
        FuzzyButton_c button(c.untilHeld, c.untilPulse);
        EXPECT_EQ(Drive(button, c.down, 0.1f), c.expected)
            << c.untilHeld << " " << c.untilPulse << " " << c.down;
    }
}

TEST(FuzzyButton, TogglesFlipOnTapsAndHolds)
{
    FuzzyButton_c button(0.2f, 10.0f);
    EXPECT_EQ(Drive(button, "1000", 0.1f),
              "Itli"); // a tap: its pulse lasts until a frame that processes the input
    EXPECT_TRUE(button.getOnOffPressedState());
    EXPECT_FALSE(button.getOnOffHeldState());
    EXPECT_EQ(Drive(button, "111000", 0.1f), "IHLIII"); // a hold
    EXPECT_TRUE(button.getOnOffHeldState());
    EXPECT_TRUE(button.getOnOffPressedState());
    EXPECT_EQ(Drive(button, "1000", 0.1f), "Itli");
    EXPECT_FALSE(button.getOnOffPressedState());
    button.reset();
    EXPECT_EQ(button.getState(), FuzzyButton_c::STATE_IDLE);
    EXPECT_FALSE(button.getOnOffHeldState());
}

TEST(FuzzyButton, TickAllProcessesEveryButton)
{
    FuzzyButton_c a(0.5f, 0.5f);
    FuzzyButton_c b(0.5f, 0.5f);
    a.SetDown();
    b.SetDown();
    FuzzyButton_c::tickAll(0.1f);
    EXPECT_FALSE(a.IsDown());
    EXPECT_FALSE(b.IsDown());
    EXPECT_FLOAT_EQ(a.GetHoldTime(), 0.1f);
}

TEST(FuzzyButton, PieMenuSectors)
{
    float step = 0.0f;
    float start = 0.0f;
    EXPECT_EQ(FuzzyButton_c::GetPieMenuAngles(1, step, start), 0);
    EXPECT_FLOAT_EQ(step, 0.0f);
    EXPECT_FLOAT_EQ(start, 1.5707964f);
    EXPECT_EQ(FuzzyButton_c::GetPieMenuAngles(5, step, start), 4);
    EXPECT_FLOAT_EQ(step, 1.5707964f);
    EXPECT_FLOAT_EQ(start, 4.712389f);

    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    struct Case_s
    {
        float x, y;
        int n;
        bool found;
        int item;
    };
    Case_s const cases[] = {
        {0.0f, 1.0f, 5, true, 2},   // up, at pi / 2
        {0.0f, -1.0f, 5, true, 0},  // down, at 3 pi / 2: the first sector
        {-1.0f, 0.0f, 5, true, 1},  // left: sector i points at start - i x step
        {1.0f, 0.0f, 5, true, 3},   // right
        {0.0f, 0.7f, 5, false, -1}, // not longer than 0.75
        {0.0f, 0.0f, 5, false, -1},        {0.7f, 0.7f, 5, false, -1}, // between sectors
        {0.0f, 1.0f, 0, false, -1},        {0.0f, 1.0f, -3, false, -1}, {nan, 1.0f, 5, false, -1},
        {inf, 1.0f, 5, false, -1},         {0.0f, 1.0f, 1, true, 0}, // one item at pi / 2
        {0.0f, 1.0f, 100000, true, 43634}, // a large n: the first sector within reach
    };
    for (Case_s const& c : cases)
    {
        int item = -1;
        EXPECT_EQ(FuzzyButton_c::getPieMenuItem(c.x, c.y, c.n, &item), c.found)
            << c.x << "," << c.y << " n " << c.n;
        if (c.found)
        {
            EXPECT_EQ(item, c.item) << c.x << "," << c.y << " n " << c.n;
        }
    }
}

class KeyboardTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Keyboard& k = Keyboard::Instance();
        k.LostFocus();
        k.Tick();
    }
};

TEST_F(KeyboardTest, EdgesPairsAndOneFrameKeys)
{
    Keyboard& k = Keyboard::Instance();
    using Key = Keyboard::Key;
    k.SetKeyDown(Key::KEY_17);
    EXPECT_TRUE(k.IsKeyDown(Key::KEY_17));
    EXPECT_TRUE(k.IsKeyDownOneShot(Key::KEY_17));
    k.Tick();
    EXPECT_TRUE(k.IsKeyDown(Key::KEY_17));
    EXPECT_FALSE(k.IsKeyDownOneShot(Key::KEY_17)) << "down in both frames";

    for (auto [held, asked] : {std::pair{Key::KEY_115, Key::KEY_116}, std::pair{Key::KEY_118, Key::KEY_117},
                               std::pair{Key::KEY_119, Key::KEY_120}, std::pair{Key::KEY_122, Key::KEY_121}})
    {
        k.SetKeyDown(held);
        EXPECT_TRUE(k.IsKeyDownLeftOrRight(asked)) << held;
        EXPECT_FALSE(k.IsKeyDown(asked)) << held;
        k.SetKeyUp(held);
        EXPECT_FALSE(k.IsKeyDownLeftOrRight(asked)) << held;
    }
    k.SetKeyDown(Key::KEY_116);
    EXPECT_FALSE(k.IsKeyDownLeftOrRight(Key::KEY_117)) << "another pair";
    k.SetKeyUp(Key::KEY_116);

    k.SetKeyDown(Key::KEY_140);
    k.SetKeyDown(Key::KEY_141);
    EXPECT_TRUE(k.IsKeyDown(Key::KEY_140));
    k.Tick();
    EXPECT_FALSE(k.IsKeyDown(Key::KEY_140));
    EXPECT_FALSE(k.IsKeyDown(Key::KEY_141));
}

TEST_F(KeyboardTest, FocusLossLiftsEveryKeyAndBadKeysAreIgnored)
{
    Keyboard& k = Keyboard::Instance();
    using Key = Keyboard::Key;
    for (int key : {0, 15, 17, 115, 141})
    {
        k.SetKeyDown(static_cast<Key::Enum>(key));
    }
    k.Tick();
    k.LostFocus();
    for (int key : {0, 15, 17, 115, 141})
    {
        EXPECT_FALSE(k.IsKeyDown(static_cast<Key::Enum>(key))) << key;
    }
    k.Tick();
    k.SetKeyDown(Key::KEY_15);
    EXPECT_TRUE(k.IsKeyDownOneShot(Key::KEY_15)) << "a press after focus came back is fresh";
    for (int key : {-1, 142, 100000, -2147483647 - 1})
    {
        auto const bad = static_cast<Key::Enum>(key);
        k.SetKeyDown(bad);
        EXPECT_FALSE(k.IsKeyDown(bad)) << key;
        EXPECT_FALSE(k.IsKeyDownOneShot(bad)) << key;
        EXPECT_FALSE(k.IsKeyDownLeftOrRight(bad)) << key;
        k.SetKeyUp(bad);
    }
}
} // namespace
