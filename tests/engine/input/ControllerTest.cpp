// The touch and motion controller on a live scene: frame-keyed touch scripts through the stage's
// dispatcher and the layer's receivers (slot flags, screen and world positions, drags), claims kept
// across frames, the world refresh after the camera moved, the touch display, bad slots, and the
// accelerometer filter and device angles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Controller.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "tests/engine/input/InputTestSupport.h"

namespace
{
using Engine::Controller::Controller_c;
using InputTest::Screen;
using InputTest::TouchStep_s;

// Drives the one shared controller through touches and reads its slots between the dispatch and
// the frame. Touches change the slots at once, while the started and ended flags and the drags
// last only until the next frame has run, so checks on those have to come before the Frame call.
// The base fixture clears the slots before and after a test, because the controller instance
// outlives each scene.
class ControllerTest : public InputTest::InputSceneFixture
{
};

// What one slot shows after a frame's touches arrived, before the frame runs.
struct SlotState_s
{
    int frame;
    int slot;
    bool started;
    bool ended;
    bool down;
    b2Vec2 screen;     // view position of the last report, converted
    b2Vec2 dragScreen; // this frame's drag, y up
    b2Vec2 dragFrom;   // where this frame's movement started (screen), for the world drag
};

// The label is printed on failure, so a failing row of a table names its frame and slot.
void ExpectNear(b2Vec2 actual, b2Vec2 expected, std::string const& what, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST_F(ControllerTest, ScriptedTouchesGiveFlagsPositionsAndDragsPerFrame)
{
    PlaceCamera(b2Vec2(300.0f, -200.0f), -600.0f);
    Engine::Camera::Camera_c const* camera = Camera();
    ASSERT_NE(camera, nullptr);
    // The camera looks at its position: the window's centre is the camera's position in the world.
    ExpectNear(camera->ConvertScreenToWorld(b2Vec2(512.0f, 384.0f)), b2Vec2(300.0f, -200.0f), "centre",
               0.05f);

    std::vector<TouchStep_s> const script = {
        {0, 'b', 1, 100.0f, 100.0f}, {1, 'm', 1, 110.0f, 90.0f},  {1, 'b', 2, 500.0f, 400.0f},
        {2, 'm', 1, 120.0f, 80.0f},  {2, 'm', 1, 130.0f, 70.0f},  {2, 'e', 2, 505.0f, 405.0f},
        {4, 'b', 3, 300.0f, 300.0f}, {4, 'e', 3, 300.0f, 300.0f}, // starts and ends in one frame: slot 1
        {5, 'e', 1, 130.0f, 70.0f},
    };
    b2Vec2 const zero(0.0f, 0.0f);
    // Positions outlive a touch but drags do not: slot 1 still reads view position (505, 405) in
    // frame 3, after its finger left in frame 2. The end report updates the position without
    // adding to the drag, so that last 5-pixel step shows a zero drag. Finger 3 then gets slot 1
    // in frame 4, because finger 2 has freed it and finger 1 still holds slot 0.
    std::vector<SlotState_s> const expected = {
        {0, 0, true, false, true, Screen(100, 100), zero, Screen(100, 100)},
        {0, 1, false, false, false, zero, zero, zero},
        {1, 0, false, false, true, Screen(110, 90), b2Vec2(10, 10), Screen(100, 100)},
        {1, 1, true, false, true, Screen(500, 400), zero, Screen(500, 400)},
        {2, 0, false, false, true, Screen(130, 70), b2Vec2(20, 20), Screen(110, 90)}, // two moves add up
        {2, 1, false, true, false, Screen(505, 405), zero, Screen(505, 405)},
        {3, 0, false, false, true, Screen(130, 70), zero, Screen(130, 70)}, // no move: no drag
        {3, 1, false, false, false, Screen(505, 405), zero, Screen(505, 405)},
        {4, 1, true, true, false, Screen(300, 300), zero, Screen(300, 300)},
        {5, 0, false, true, false, Screen(130, 70), zero, Screen(130, 70)},
    };
    Controller_c& controller = Controller_c::Instance();
    for (int frame = 0; frame <= 5; ++frame)
    {
        // The touches go in first and the frame runs after the checks, since it would drop the
        // flags and drags before they could be read.
        SendFrame(script, frame);
        for (SlotState_s const& e : expected)
        {
            if (e.frame != frame)
            {
                continue;
            }
            std::string const what = "frame " + std::to_string(frame) + " slot " + std::to_string(e.slot);
            int const s = e.slot;
            EXPECT_EQ(controller.m_touchStarted[s], e.started) << what;
            EXPECT_EQ(controller.m_touchEnded[s], e.ended) << what;
            EXPECT_EQ(controller.m_touchDown[s], e.down) << what;
            ExpectNear(controller.m_screenPosition[s], e.screen, what + " screen");
            ExpectNear(controller.m_screenDrag[s], e.dragScreen, what + " drag");
            // A slot without a touch so far holds zero in both spaces, but converting screen zero
            // would give the world point of the window's corner, so it is left out.
            if (e.screen.x != 0.0f)
            {
                ExpectNear(controller.m_worldPosition[s], camera->ConvertScreenToWorld(e.screen),
                           what + " world");
                // The conversion is affine at one depth: the world drag is the world movement.
                b2Vec2 const worldMove = camera->ConvertScreenToWorld(e.dragFrom + e.dragScreen) -
                                         camera->ConvertScreenToWorld(e.dragFrom);
                // Subtracting two converted points cancels the camera's offset. In frame 1 slot 0
                // goes from (100, 668) to (110, 678), so its world drag is the distance between
                // those two points in the world.
                ExpectNear(controller.m_worldDrag[s], worldMove, what + " world drag");
            }
        }
        Frame();
    }
}

TEST_F(ControllerTest, AClaimLastsUntilTheSlotsNextTouchStarts)
{
    Controller_c& controller = Controller_c::Instance();
    Touch('b', 1, 50.0f, 50.0f);
    ASSERT_TRUE(controller.m_touchStarted[0]);
    controller.m_touchClaimed[0] = true; // a consumer takes it
    for (int i = 0; i < 5; ++i)
    {
        Frame();
        EXPECT_TRUE(controller.m_touchClaimed[0]) << "frame " << i;
    }
    Touch('e', 1, 50.0f, 50.0f);
    Touch('b', 2, 60.0f, 60.0f); // a new touch in the slot whose touch ended in this frame
    EXPECT_TRUE(controller.m_touchStarted[0]);
    // No frame has run since finger 1 lifted, so its ended flag still stands beside the new start.
    // The start clears the claim only.
    EXPECT_TRUE(controller.m_touchEnded[0]);
    EXPECT_TRUE(controller.m_touchDown[0]);
    EXPECT_FALSE(controller.m_touchClaimed[0]);
}

TEST_F(ControllerTest, HeldTouchesFollowTheCameraUnlessPaused)
{
    PlaceCamera(b2Vec2(0.0f, 0.0f), -600.0f);
    Controller_c& controller = Controller_c::Instance();
    Touch('b', 1, 200.0f, 300.0f);
    Touch('b', 2, 700.0f, 100.0f);
    Touch('e', 2, 700.0f, 100.0f); // not held: keeps its world position
    // Read after the end report and before the camera moves: slot 1 must still hold this value in
    // both cases below.
    b2Vec2 const ended = controller.m_worldPosition[1];
    Frame();
    struct Case_s
    {
        bool paused;
        b2Vec2 cameraAt;
    };
    b2Vec2 expected = controller.m_worldPosition[0];
    // The order of the cases matters. The unpaused one moves the camera to (400, 80) and renews
    // the expected point; the paused one moves it to (-50, 10) and must still find the point
    // computed at (400, 80).
    for (Case_s const c : {Case_s{false, b2Vec2(400.0f, 80.0f)}, Case_s{true, b2Vec2(-50.0f, 10.0f)}})
    {
        Live()->m_paused = c.paused;
        PlaceCamera(c.cameraAt, -600.0f);
        Frame();
        if (!c.paused)
        {
            expected = Camera()->ConvertScreenToWorld(Screen(200.0f, 300.0f));
        }
        ExpectNear(controller.m_worldPosition[0], expected, c.paused ? "paused" : "unpaused");
        ExpectNear(controller.m_worldPosition[1], ended, "ended slot");
    }
    Live()->m_paused = false;
    // At another depth the same screen point lands elsewhere; the largest float is the camera's own.
    EXPECT_NE(controller.GetTouchWorldPosition(0, 5000.0f).x,
              controller.GetTouchWorldPosition(0, 3.4028235e38f).x);
    // The stored world position is stale after the paused frame, but this call converts the screen
    // position on demand, so it matches the camera where it now stands.
    ExpectNear(controller.GetTouchWorldPosition(0, 3.4028235e38f),
               Camera()->ConvertScreenToWorld(controller.m_screenPosition[0]), "own depth");
}

TEST_F(ControllerTest, SlotsOutsideTheTenAreIgnoredAndReadZero)
{
    Controller_c& controller = Controller_c::Instance();
    b2Vec2 drag(5.0f, 5.0f);
    // These lie just outside both ends of 0 to 9 and at both limits of int. The lowest int is
    // written as a subtraction because 2147483648 does not fit in an int.
    for (int slot : {-1, 10, -2147483647 - 1, 2147483647})
    {
        controller.SetTouchStarted(slot);
        controller.SetTouchScreenPosition(slot, b2Vec2(1.0f, 2.0f));
        controller.SetDragInScreenSpace(slot, drag);
        controller.SetTouchEnded(slot);
        ExpectNear(controller.GetTouchWorldPosition(slot, 1.0f), b2Vec2(0.0f, 0.0f), std::to_string(slot));
    }
    for (int slot = 0; slot < Controller_c::kSlotCount; ++slot)
    {
        EXPECT_FALSE(controller.m_touchStarted[slot]) << slot;
        EXPECT_FALSE(controller.m_touchDown[slot]) << slot;
    }
}

TEST_F(ControllerTest, TouchDisplayDrawsHeldTouchesInModesElevenAndTwelve)
{
    PlaceCamera(b2Vec2(0.0f, 0.0f), -600.0f);
    Controller_c& controller = Controller_c::Instance();
    using Engine::Debug::DebugDraw_c;
    struct Case_s
    {
        int mode;
        bool touchDown;
        bool draws;
    };
    for (Case_s const c :
         {Case_s{0, true, false}, Case_s{11, false, false}, Case_s{11, true, true}, Case_s{12, true, true}})
    {
        // Held touches survive a frame, so the slot filled by the previous case has to be emptied
        // first.
        ClearController();
        if (c.touchDown)
        {
            controller.SetTouchStarted(3);
            // Screen positions are y up while the display shows y down: 768 - 68 gives the 700.0
            // in the expected text.
            controller.SetTouchScreenPosition(3, b2Vec2(100.0f, 68.0f));
        }
        Engine::Debug::DEBUG_DISPLAY_MODE = c.mode;
        // Replaces the text formatted last, so a case that must not draw cannot match an older
        // touch line.
        DebugDraw_c::DrawText(0.0f, 0.0f, "marker");
        // Reset draws the touch display, so the mode, the touch and the marker all have to be in
        // place before it.
        controller.Reset();
        std::string const& text = DebugDraw_c::GetLastFormattedText();
        EXPECT_EQ(text.rfind("3: screen: 100.0 700.0   world: ", 0) == 0, c.draws) << c.mode << " " << text;
        Engine::Debug::DEBUG_DISPLAY_MODE = 0;
        Frame();
    }
}

TEST(ControllerMotion, FilterAndDeviceAngles)
{
    Controller_c& controller = Controller_c::Instance();
    // Passing false takes the values unfiltered, which starts the filter at zero whatever ran
    // before. The formula below holds only from that start.
    controller.SetRawAccelValues(0.0f, 0.0f, 0.0f, false);
    for (int n = 1; n <= 30; ++n)
    {
        controller.SetRawAccelValues(0.0f, -1.0f, 0.0f, true);
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        controller.GetAccelWithoutGravity(x, y, z);
        // Each filtered call keeps 12/13 of the old value and adds 1/13 of the new one. Going from
        // 0 towards -1, that gives -0.077 after one call, -0.148 after two and about -0.909 after
        // thirty.
        EXPECT_NEAR(y, -(1.0 - std::pow(12.0 / 13.0, n)), 1e-5) << n;
    }
    struct Case_s
    {
        float x, y, z;
        float roll, pitch, yaw;
    };
    // Roll is 90 times x: 0.2 gives 18. Pitch is 90 times y for a negative z and -180 minus that
    // for a positive one: 0.5 gives 45 or -225. Yaw is 90 times (1 + z) with the sign of x, z
    // being limited to 1: -0.3 gives 63, 0.3 gives 117, and 2.0 gives 180 or -180.
    Case_s const cases[] = {
        {0.2f, 0.5f, 0.3f, 18.0f, -225.0f, 117.0f}, {0.2f, 0.5f, -0.3f, 18.0f, 45.0f, 63.0f},
        {0.1f, 0.0f, 2.0f, 9.0f, -180.0f, 180.0f},  {-0.1f, 0.0f, 2.0f, -9.0f, -180.0f, -180.0f},
        {0.5f, 0.0f, -1.0f, 45.0f, 0.0f, 0.0f},     {-0.5f, 0.0f, -1.0f, -45.0f, 0.0f, 0.0f},
    };
    for (Case_s const& c : cases)
    {
        controller.SetRawAccelValues(c.x, c.y, c.z, false);
        EXPECT_NEAR(controller.GetRawDeviceRollInDegrees(), c.roll, 1e-3f) << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(controller.GetRawDevicePitchInDegrees(), c.pitch, 1e-3f)
            << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(controller.GetRawDeviceYawInDegrees(), c.yaw, 1e-3f) << c.x << " " << c.y << " " << c.z;
    }
}
} // namespace
