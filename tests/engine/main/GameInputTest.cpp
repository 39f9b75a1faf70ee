// The main game layer's input hookup through the stage's touch dispatcher and accelerometer on an
// initialised scene: which controller slot each touch gets, the filtered accelerometer with the
// device angles, and the two debug key combinations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/main/Game.h"
#include "engine/input/Controller.h"
#include "engine/input/Keyboard.h"
#include "platform/stage/Accelerometer.h"
#include "platform/stage/Touch.h"
#include "platform/stage/TouchDispatcher.h"
#include "tests/engine/main/GameTestSupport.h"
#include "tests/support/Touches.h"

using Engine::Game_c;
using Engine::Controller::Controller_c;

namespace
{
constexpr float kWindowHeight = 720.0f; // the fixture's window is 1280 x 720

class GameInputTest : public GameTest::LayerFixture
{
protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        m_game.m_recordTicks = false;
        Start("InputLevel");
        // Touches reach the controller through the running scene's finger receivers, so the scene
        // has to be initialised first. A fatal failure here makes the framework skip the test
        // body.
        ASSERT_TRUE(RunUntilInitialised());
        Controller_c& controller = Controller_c::Instance();
        controller.Reset();
        // The controller is shared by the whole process. Its down flags are cleared by hand as
        // well, so a finger left down by an earlier test does not count in this one.
        for (bool& down : controller.m_touchDown)
        {
            down = false;
        }
    }

    void TearDown() override
    {
        // The dispatcher, the keyboard and the debug mode outlive the fixture, so they are put
        // back by hand. This happens before the base class tears down, while the layer that
        // follows the touches is still there.
        Stage::TouchDispatcher::Instance().CancelAllTouches();
        Keyboard& keyboard = Keyboard::Instance();
        for (auto key :
             {Keyboard::Key::KEY_15, Keyboard::Key::KEY_17, Keyboard::Key::KEY_115, Keyboard::Key::KEY_116})
        {
            keyboard.SetKeyUp(key);
        }
        keyboard.Tick();
        Engine::Debug::DEBUG_DISPLAY_MODE = 0;
        LayerFixture::TearDown();
    }

    // The kind is b for begin, m for move, e for end and c for cancel. Here y runs down from the
    // top of the window, while the controller reports it upwards.
    static void Touch(char kind, int id, float x, float y) { TestSupport::DispatchTouch(kind, id, x, y); }

    // Slots whose receiver follows a touch.
    static std::vector<int> BusySlots()
    {
        std::vector<int> busy;
        for (int i = 0; i < Game_c::kFingerCount; ++i)
        {
            // A slot without a receiver counts as free, and the null test has to come before the
            // busy flag is read.
            if (Live()->m_fingers[i] != nullptr && Live()->m_fingers[i]->m_busy)
            {
                busy.push_back(i);
            }
        }
        return busy;
    }

    GameTest::RecordingGame m_game;
};

TEST_F(GameInputTest, ANewTouchGoesToTheFirstFreeSlot)
{
    struct Step_s
    {
        char kind;
        int id;
        std::vector<int> busyAfter;
        int startedSlot; // -1: no slot started by this step
    };
    // The steps build on each other. Fingers 100 and 101 take slots 0 and 1; once 100 lifts, 102
    // gets slot 0. A cancel frees a slot just as an end does, so 103 then gets slot 1.
    std::vector<Step_s> const steps = {
        {'b', 100, {0}, 0},    {'b', 101, {0, 1}, 1}, {'e', 100, {1}, -1},
        {'b', 102, {0, 1}, 0}, // the lowest free slot again; slot 1 still follows the second finger
        {'c', 101, {0}, -1},   {'b', 103, {0, 1}, 1},
    };
    Controller_c& controller = Controller_c::Instance();
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        // Clears the started flags of the step before, so that a flag seen below belongs to this
        // touch.
        controller.Reset();
        Touch(steps[i].kind, steps[i].id, 10.0f * static_cast<float>(i), 20.0f);
        EXPECT_EQ(BusySlots(), steps[i].busyAfter) << "step " << i;
        for (int slot = 0; slot < Controller_c::kSlotCount; ++slot)
        {
            EXPECT_EQ(controller.m_touchStarted[slot], slot == steps[i].startedSlot)
                << "step " << i << " slot " << slot;
        }
    }
}

TEST_F(GameInputTest, TenTouchesFillTheSlotsAndAnEleventhIsIgnored)
{
    Controller_c& controller = Controller_c::Instance();
    for (int id = 0; id < Game_c::kFingerCount; ++id)
    {
        // Finger 200 + k lands in slot k with x = 5k. The position check below can therefore show
        // that the eleventh touch, at x = 640, overwrote none of them.
        Touch('b', 200 + id, 5.0f * static_cast<float>(id), 100.0f);
    }
    ASSERT_EQ(BusySlots().size(), 10u);
    // Drops the started flags of the ten touches but leaves their positions, which are still
    // compared afterwards.
    controller.Reset();
    Touch('b', 299, 640.0f, 360.0f);
    for (int slot = 0; slot < Controller_c::kSlotCount; ++slot)
    {
        EXPECT_FALSE(controller.m_touchStarted[slot]) << slot;
        EXPECT_FLOAT_EQ(controller.m_screenPosition[slot].x, 5.0f * static_cast<float>(slot)) << slot;
    }
    Touch('e', 299, 640.0f, 360.0f); // claimed by no receiver: nothing ends
    EXPECT_EQ(BusySlots().size(), 10u);
}

TEST_F(GameInputTest, MoveAndEndInOneFrameLeaveDragEndAndFinalPosition)
{
    Controller_c& controller = Controller_c::Instance();
    Touch('b', 7, 100.0f, 200.0f);
    controller.Reset();
    Touch('m', 7, 130.0f, 150.0f);
    // The end updates the position but adds nothing to the drag: x stays at 130 - 100 = 30
    // although the finger lifts at 140. In y the drag is 200 - 150 = 50, and the final position is
    // 720 - 140 = 580.
    Touch('e', 7, 140.0f, 140.0f);
    EXPECT_TRUE(controller.m_touchEnded[0]);
    EXPECT_FALSE(controller.m_touchDown[0]);
    EXPECT_FLOAT_EQ(controller.m_screenDrag[0].x, 30.0f);
    EXPECT_FLOAT_EQ(controller.m_screenDrag[0].y, 50.0f); // y up: moving up the view is positive
    EXPECT_FLOAT_EQ(controller.m_screenPosition[0].x, 140.0f);
    EXPECT_FLOAT_EQ(controller.m_screenPosition[0].y, kWindowHeight - 140.0f);
    // The slot is free again at once, while the ended flag stays set for whoever reads the
    // controller in this frame.
    EXPECT_TRUE(BusySlots().empty());
}

TEST_F(GameInputTest, AccelerometerSamplesAreLowPassedAndGiveTheDeviceAngles)
{
    Controller_c& controller = Controller_c::Instance();
    for (float& v : controller.m_smoothedAccel)
    {
        // The expected curve below holds only for a filter that starts from zero.
        v = 0.0f;
    }
    Stage::Accelerometer& accelerometer = Stage::Accelerometer::Instance();
    for (int n = 1; n <= 20; ++n)
    {
        accelerometer.Accelerate(0.0, -1.0, 0.0, n * static_cast<double>(kFrame));
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        controller.GetAccelWithoutGravity(x, y, z);
        // Each sample closes 1/13 of the gap to the new value: the first gives -1/13 = -0.077, the
        // second -(1 - 144/169) = -0.148.
        EXPECT_NEAR(y, -(1.0 - std::pow(12.0 / 13.0, n)), 1e-5) << n << " samples";
        EXPECT_FLOAT_EQ(x, 0.0f);
    }
    struct Case_s
    {
        double x, y, z;
        float roll, pitch;
    };
    // Roll is x times 90 degrees, so 0.2 gives 18. Pitch is y times 90 unless z is positive, when
    // it is mirrored: 0.5 gives 45, or -180 - 45 = -225. A z of 0 counts as not mirrored. One
    // sample per case is enough, as the raw angles skip the low-pass filter.
    for (Case_s const c : {Case_s{0.2, 0.5, 0.3, 18.0f, -225.0f}, Case_s{0.2, 0.5, -0.3, 18.0f, 45.0f},
                           Case_s{-0.5, -1.0, 0.0, -45.0f, -90.0f}})
    {
        accelerometer.Accelerate(c.x, c.y, c.z, 1.0);
        EXPECT_NEAR(controller.GetRawDeviceRollInDegrees(), c.roll, 1e-4f) << c.x << "," << c.y << "," << c.z;
        EXPECT_NEAR(controller.GetRawDevicePitchInDegrees(), c.pitch, 1e-4f)
            << c.x << "," << c.y << "," << c.z;
    }
}

TEST_F(GameInputTest, DebugKeysToggleThePhysicsViewOrRestartTheScene)
{
    using Key = Keyboard::Key;
    struct Case_s
    {
        char const* what;
        std::vector<Key::Enum> down;
        int modeBefore;
        int modeAfter;
        bool restarts;
    };
    // Key 15 takes precedence over the restart combination, as the last row shows, and key 17 does
    // nothing without 115 or 116.
    std::vector<Case_s> const cases = {
        {"15 turns the physics view on", {Key::KEY_15}, 0, 13, false},
        {"15 turns it off", {Key::KEY_15}, 13, 0, false},
        {"15 from another view", {Key::KEY_15}, 1, 13, false},
        {"17 alone", {Key::KEY_17}, 0, 0, false},
        {"17 with 115", {Key::KEY_17, Key::KEY_115}, 0, 0, true},
        {"17 with 116", {Key::KEY_17, Key::KEY_116}, 0, 0, true},
        {"15 and 17 with 115 only toggle", {Key::KEY_15, Key::KEY_17, Key::KEY_115}, 0, 13, false},
    };
    Keyboard& keyboard = Keyboard::Instance();
    for (Case_s const& c : cases)
    {
        Engine::Debug::DEBUG_DISPLAY_MODE = c.modeBefore;
        // A restart builds a new layer under the same scene name, so the change shows in the
        // pointer and not in the name.
        Game_c* const before = Live();
        for (Key::Enum key : c.down)
        {
            keyboard.SetKeyDown(key);
        }
        Frame();
        EXPECT_EQ(Engine::Debug::DEBUG_DISPLAY_MODE, c.modeAfter) << c.what;
        Frame(); // a restart replaces the running scene in the next frame
        EXPECT_EQ(Live() != before, c.restarts) << c.what;
        EXPECT_EQ(Live()->m_sceneName, "InputLevel") << c.what;
        for (Key::Enum key : c.down)
        {
            keyboard.SetKeyUp(key);
        }
        // Runs a frame with the keys up, so that the next case, which may use the same key, starts
        // with a new press.
        Frame();
        if (c.restarts)
        {
            // The restarted scene has to finish loading before the next case presses its keys.
            ASSERT_TRUE(RunUntilInitialised()) << c.what;
        }
    }
}
} // namespace
