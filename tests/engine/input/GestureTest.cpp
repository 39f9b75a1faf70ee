// The gesture detector on a live scene, fed by touches through the stage's dispatcher and ticked by
// the frame: reset while off, the hold-then-classify of one finger against the drag threshold,
// a second finger re-basing the first, a symmetric pinch, and the display of mode 12.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Gesture.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "tests/engine/input/InputTestSupport.h"

namespace
{
using Engine::Controller::Gesture_c;
using GESTURE = Engine::Controller::Gesture_c::GESTURE;
using InputTest::TouchStep_s;

// Feeds touches to the shared gesture detector and reads its state after the frame has ticked it,
// the reverse of the controller tests, which read before the frame. The base fixture leaves the
// detector switched off and reset, so a test that needs it has to enable it or set display mode
// 12.
class GestureTest : public InputTest::InputSceneFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first: the camera placed next belongs to the scene that it starts.
        InputSceneFixture::SetUp();
        PlaceCamera(b2Vec2(0.0f, 0.0f), -600.0f);
    }

    // Runs frames 0..last of the script; returns the gesture after each frame.
    static std::vector<int> RunScript(std::vector<TouchStep_s> const& script, int last)
    {
        std::vector<int> gestures;
        for (int frame = 0; frame <= last; ++frame)
        {
            // Touches sent before the frame are seen by that same frame's tick, so entry i of the
            // result already includes the steps of frame i.
            SendFrame(script, frame);
            Frame();
            gestures.push_back(Gesture_c::Instance().GetGesture());
        }
        return gestures;
    }
};

TEST_F(GestureTest, SwitchedOffOutsideModeTwelveEveryTickResets)
{
    Gesture_c& gesture = Gesture_c::Instance();
    Touch('b', 1, 100.0f, 100.0f);
    Frame();
    // A 100-pixel move is far beyond the drag threshold, so only the reset can explain the zero
    // drag below.
    Touch('m', 1, 200.0f, 100.0f);
    Frame();
    EXPECT_EQ(gesture.GetFirstFinger().m_touchIndex, -1);
    EXPECT_EQ(gesture.GetSecondFinger().m_touchIndex, -1);
    EXPECT_EQ(gesture.GetGesture(), GESTURE::NONE);
    EXPECT_FLOAT_EQ(gesture.GetScreenDrag().x, 0.0f);
    EXPECT_FLOAT_EQ(gesture.GetHoldTimer(), 0.0f);
}

TEST_F(GestureTest, OneFingerHeldIsAPressOrADragByTheThreshold)
{
    EXPECT_NEAR(Gesture_c::GetDragThreshold(), 3.84f, 1e-4f) << "0.005 x the 768-pixel side";
    struct Case_s
    {
        float moved;
        int gesture;
    };
    // The two distances lie on either side of 3.84 pixels: 3 stays a press and 5 becomes a drag.
    for (Case_s const c :
         {Case_s{3.0f, GESTURE::SINGLE_FINGER_PRESS}, Case_s{5.0f, GESTURE::SINGLE_FINGER_DRAG}})
    {
        Gesture_c::Instance().SetEnabled(true);
        std::vector<TouchStep_s> const script = {{0, 'b', 1, 300.0f, 300.0f},
                                                 {1, 'm', 1, 300.0f + c.moved, 300.0f}};
        std::vector<int> const gestures = RunScript(script, 5);
        EXPECT_EQ(gestures[0], GESTURE::NONE) << "still within the hold time";
        EXPECT_EQ(gestures[1], GESTURE::NONE) << "still within the hold time";
        // Frames 2 and 3 are not checked, so the test only requires the hold time to run out after
        // frame 1 and by frame 4.
        EXPECT_EQ(gestures[4], c.gesture) << c.moved;
        EXPECT_EQ(gestures[5], c.gesture) << c.moved;
        Gesture_c const& g = Gesture_c::Instance();
        // The finger moved in frame 1 only, yet the drag still reads the full distance after frame
        // 5: it is measured from the start of the touch, not per frame.
        EXPECT_NEAR(g.GetScreenDrag().x, c.moved, 1e-4f);
        if (c.gesture == GESTURE::SINGLE_FINGER_PRESS)
        {
            EXPECT_FLOAT_EQ(g.GetWorldDrag().x, 0.0f) << "a press re-bases the world drag";
        }
        else
        {
            EXPECT_EQ(g.GetDragFrameCount(), 2) << "counted up to 2";
        }
        // Lifting the finger also leaves the next case without a touch, as it begins finger 1
        // again.
        Touch('e', 1, 300.0f + c.moved, 300.0f);
        Frame();
        EXPECT_EQ(Gesture_c::Instance().GetGesture(), GESTURE::NONE) << "the finger is gone";
        EXPECT_EQ(Gesture_c::Instance().GetFirstFinger().m_touchIndex, -1);
    }
}

TEST_F(GestureTest, ASecondFingerReBasesTheFirstAndAPinchIsMeasured)
{
    Gesture_c::Instance().SetEnabled(true);
    Gesture_c const& g = Gesture_c::Instance();
    std::vector<TouchStep_s> const script = {
        {0, 'b', 1, 400.0f, 384.0f},
        {1, 'm', 1, 420.0f, 384.0f}, // the first finger has moved before the second joins
        {2, 'b', 2, 620.0f, 384.0f},
        {3, 'm', 1, 410.0f, 384.0f},
        {3, 'm', 2, 630.0f, 384.0f}, // a symmetric pinch outwards
        {4, 'm', 1, 400.0f, 384.0f},
        {4, 'm', 2, 640.0f, 384.0f},
    };
    SendFrame(script, 0);
    Frame();
    SendFrame(script, 1);
    Frame();
    SendFrame(script, 2);
    Frame();
    EXPECT_EQ(g.GetGesture(), GESTURE::NONE) << "two fingers without a drag";
    EXPECT_EQ(g.GetFirstFinger().m_touchIndex, 0);
    EXPECT_EQ(g.GetSecondFinger().m_touchIndex, 1);
    // The distance starts at 620 - 420 = 200. Had the first finger kept its own start at 400, the
    // starting distance would be 220 and the change -20.
    EXPECT_FLOAT_EQ(g.GetScreenDistanceChangeSinceStart(), 0.0f) << "re-based in the joining frame";
    EXPECT_FLOAT_EQ(g.GetScreenDistance(), 200.0f);
    EXPECT_FLOAT_EQ(g.GetScreenDistanceChange(), 0.0f);
    // The first finger is to the left of the second at the same height, so the direction points
    // along negative x.
    EXPECT_FLOAT_EQ(g.GetAngle(), 180.0f) << "from the second finger to the first";
    struct Step_s
    {
        float distance;
        float changeSinceStart;
        float changeThisFrame;
    };
    // The fingers stand at 410 and 630, then at 400 and 640. That makes 220 and 240 apart: 20 more
    // in each frame, and 20 then 40 more than the 200 at the start.
    for (Step_s const s : {Step_s{220.0f, 20.0f, 20.0f}, Step_s{240.0f, 40.0f, 20.0f}})
    {
        SendFrame(script, s.distance == 220.0f ? 3 : 4);
        Frame();
        EXPECT_EQ(g.GetGesture(), GESTURE::NONE) << "the mean drag stays below the threshold";
        // The drag is the mean of both fingers, so -10 and +10 cancel out.
        EXPECT_NEAR(g.GetScreenDrag().Length(), 0.0f, 1e-4f);
        EXPECT_FLOAT_EQ(g.GetScreenDistance(), s.distance);
        EXPECT_FLOAT_EQ(g.GetScreenDistanceChangeSinceStart(), s.changeSinceStart);
        EXPECT_FLOAT_EQ(g.GetScreenDistanceChange(), s.changeThisFrame);
        EXPECT_GT(g.GetWorldDistance(), 0.0f);
        EXPECT_FLOAT_EQ(g.GetAngle(), 180.0f);
    }
    // Both fingers move the same way: a two-finger drag.
    Touch('m', 1, 400.0f, 364.0f);
    // Both fingers go from view y 384 to 364, which is 20 upwards, while their x offsets of -20
    // and +20 still cancel. The mean drag of 20 is over the threshold.
    Touch('m', 2, 640.0f, 364.0f);
    Frame();
    EXPECT_EQ(g.GetGesture(), GESTURE::DOUBLE_FINGER_DRAG);
    EXPECT_NEAR(g.GetScreenDrag().y, 20.0f, 1e-4f);
}

TEST_F(GestureTest, ModeTwelveWorksWithTheSwitchOffAndDrawsTheState)
{
    // TearDown sets the mode back to 0, so it does not leak into the next test.
    Engine::Debug::DEBUG_DISPLAY_MODE = 12;
    Touch('b', 1, 100.0f, 100.0f);
    Frame();
    EXPECT_EQ(Gesture_c::Instance().GetFirstFinger().m_touchIndex, 0);
    Gesture_c::Instance().DebugDraw(); // the frame's touch display drew after it: draw it once more
    EXPECT_EQ(Engine::Debug::DebugDraw_c::GetLastFormattedText().rfind("angle: (", 0), 0u);
}

TEST_F(GestureTest, NoMenuGroupExistsSoNoTouchIsOverAButton)
{
    // This scene builds no menus: its menu manager has no group, so every point answers false.
    for (b2Vec2 const p : {b2Vec2(0.0f, 0.0f), b2Vec2(512.0f, 384.0f), b2Vec2(-1.0f, 1e9f)})
    {
        EXPECT_FALSE(Live()->m_menuManager.IsOverButton(p));
    }
}
} // namespace
