// Menu item input on a live scene: frame-keyed touch scripts through the layer's real touch
// receivers against a small menu, with the callbacks, the recorded menu sounds and the pictures the
// items show per frame; rockers with their repeat step, switches and radio groups, the press lock,
// swipes, fire-on-press, pad-only presses, and the rules of CanAcceptButtonPress.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/input/Gesture.h"
#include "engine/input/InputScene.h"
#include "engine/input/JoystickVirtual.h"
#include "engine/menu/StandardDebugMenuPage.h"
#include "tests/engine/menu/MenuTestSupport.h"
#include "tests/support/Patience.h"

namespace MenuTest
{
namespace
{
// Item of 200 x 100 at (100, -100) in a group at the window's top-left: centre (200, 618).
b2Vec2 const kItemPosition(100.0f, -100.0f);
// Derived from the item's corner: x is 100 + 200 / 2 = 200, y is 768 - 100 - 100 / 2 = 618. The
// item therefore covers x 100 to 300 and y 568 to 668.
b2Vec2 const kCentre(200.0f, 618.0f);
// The two half points lie 50 units either side of the centre, well inside the item, so a small
// change to its size would not move them over an edge.
b2Vec2 const kLeftHalf(150.0f, 618.0f);
b2Vec2 const kRightHalf(250.0f, 618.0f);
// Below the row of items at y 568 to 668, so the same point also misses the extra buttons that
// some tests place at x 400 and 700.
b2Vec2 const kOutside(600.0f, 300.0f);

struct Call_s
{
    // The value of m_frame during the call, which under Run is the script frame being played, so
    // it compares directly with the frame numbers in the script.
    int frame;
    // The sign tells the half, minus for left and plus for right. On a held rocker the magnitude
    // is the current repeat step, so -4 is four steps to the left.
    int direction;
};

class MenuInputTest : public MenuSceneTest
{
protected:
    void SetUp() override
    {
        MenuSceneTest::SetUp();
        // The sounds belong to the class and not to one item, so whatever button a test presses
        // plays into these recorders. The argument order is click, switch-up, switch-down.
        MenuItem::SetSounds(m_click, m_switchUp, m_switchDown);
        m_group = ShownGroup("Test");
    }

    // A stored item that records its calls; shown with its group after one frame.
    MenuItem* AddButton(b2Vec2 position = kItemPosition, bool isSwitch = false)
    {
        MenuItem prototype = TexturedButton(position, 200.0f, 100.0f,
                                            [this](MenuItem&, int direction) {
                                                // Calls of all buttons made here go into one list
                                                // without saying which item made them; tests with
                                                // several buttons tell them apart by the count and
                                                // by m_isPressed.
                                                m_calls.push_back(Call_s{m_frame, direction});
                                            });
        prototype.m_isSwitch = isSwitch;
        return m_group->AddMenuItem(prototype, 0);
    }

    // Runs the script with the frame number kept for the callbacks.
    void Run(std::vector<TouchStep_s> const& script, int frames)
    {
        // The hook runs after a frame and stores the next number, so a callback inside frame 3
        // reads 3. Nothing resets m_frame here: a second Run in the same test starts with the last
        // value still in place.
        RunScript(script, frames, [this](int frame) { m_frame = frame + 1; });
    }

    // Quads the null backend drew last frame with the texture.
    static int QuadsDrawn(Stage::Texture const* texture)
    {
        // The cast is unchecked, so this helper needs the scene runner to be running on the null
        // backend.
        auto const* backend =
            static_cast<Stage::NullBackend const*>(Stage::SceneRunner::Instance().GetBackend());
        int quads = 0;
        for (Stage::DrawRecord const& record : backend->LastFrame())
        {
            // A quad has four vertices, so a batched record of 8 vertices counts as 2. Records of
            // another kind or another texture add nothing.
            quads += record.kind == Stage::DrawKind::Quads && record.texture == texture
                         ? static_cast<int>(record.vertexCount / 4)
                         : 0;
        }
        return quads;
    }

    // The sprite of the item's current state that is on screen (only one idle or pressed picture).
    static std::vector<MenuItem::Sprite*> Shown(MenuItem const& item)
    {
        std::vector<MenuItem::Sprite*> shown;
        // The walk covers the whole list of states and not just the current one, so a picture left
        // visible by an earlier state turns up as an extra entry and fails the comparison.
        // Overlays and decals are left out.
        for (MenuItem::ButtonState const& s : item.m_buttonStates)
        {
            for (MenuItem::Sprite* sprite : {s.m_normal, s.m_normalGlow, s.m_pressedLeft, s.m_pressedLeftGlow,
                                             s.m_pressedRight, s.m_pressedRightGlow, s.m_transitionNormal})
            {
                if (sprite != nullptr && sprite->isVisible())
                {
                    shown.push_back(sprite);
                }
            }
        }
        return shown;
    }

    RecordingSound m_click;
    RecordingSound m_switchUp;
    RecordingSound m_switchDown;
    MenuGroup* m_group = nullptr;
    std::vector<Call_s> m_calls;
    int m_frame = 0;
};

// Follows one tap from touch-down to lift: the sound, the lock and the claimed touch come in frame
// 0, the callback and the release of the lock in frame 3, and the next state's idle picture is up
// by frame 4.
TEST_F(MenuInputTest, ATapThatLandsCallsBackOnceAtTheLiftWithTheClickAtTouchDown)
{
    MenuItem* item = AddButton();
    Frame();
    ASSERT_TRUE(item->IsFullyShown());
    ASSERT_EQ(Shown(*item), std::vector<MenuItem::Sprite*>{item->m_buttonStates[0].m_normal});
    m_frame = 0;
    std::vector<MenuItem::Sprite*> perFrame;
    Stage::Texture const* sheet = item->m_buttonStates[0].m_normal->GetTexture();
    ASSERT_NE(sheet, nullptr) << "the menu sheet is in the asset pack";
    // RunScript is used directly because the hook has to look at the pictures after each frame as
    // well as keep the frame number, which Run's own hook does not do.
    RunScript({{0, 'b', 1, kRightHalf.x, kRightHalf.y}, {3, 'e', 1, kRightHalf.x, kRightHalf.y}}, 5,
              [&](int frame)
              {
                  m_frame = frame + 1;
                  // Counting by sheet covers whatever is drawn from it, so a second picture on the
                  // same texture would raise the count even if Shown did not list its sprite.
                  EXPECT_EQ(QuadsDrawn(sheet), 1) << "one picture drawn, frame " << frame;
                  std::vector<MenuItem::Sprite*> const shown = Shown(*item);
                  // A frame with no picture or with several is stored as null, which then fails
                  // the comparison with the expected sprite below.
                  perFrame.push_back(shown.size() == 1 ? shown[0] : nullptr);
                  if (frame == 0)
                  {
                      EXPECT_EQ(m_click.m_plays, std::vector<float>{-96.0f}) << "the click at touch-down";
                      // The lock is one pointer shared by all items. While it names this item, the
                      // others refuse presses.
                      EXPECT_EQ(MenuItem::m_mutualButtonLock, item);
                      EXPECT_TRUE(Engine::Controller::Controller_c::Instance().m_touchClaimed[0]);
                  }
              });
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].frame, 3) << "called in the frame that sees the lift";
    EXPECT_EQ(m_calls[0].direction, 1);
    EXPECT_EQ(m_click.m_plays.size(), 1u);
    EXPECT_EQ(MenuItem::m_mutualButtonLock, nullptr);
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ(perFrame[frame], item->m_buttonStates[0].m_pressedRight)
            << "pressed right half, frame " << frame;
    }
    EXPECT_EQ(item->m_currentState, 1) << "a counted press advances the state";
    EXPECT_EQ(perFrame[4], item->m_buttonStates[1].m_normal);
    // Both states use pictures whose idle scale is comparable, so the pressed scale of 0.9 shows
    // as the ratio between state 0's pressed picture and state 1's idle one.
    EXPECT_NEAR(item->m_buttonStates[0].m_pressedRight->getScaleX(),
                0.9f * item->m_buttonStates[1].m_normal->getScaleX(), 1e-4f)
        << "the pressed picture shrinks by the pressed scale";
}

// The finger leaves in frame 2 and lifts outside in frame 4. The press has to end at the first of
// these, and the later lift must not be taken for a completed one, so the state stays 0 where a
// counted press would make it 1.
TEST_F(MenuInputTest, ASlideOffEndsThePressWithoutCallbackOrReleaseSound)
{
    MenuItem* item = AddButton();
    Frame();
    Run({{0, 'b', 1, kCentre.x, kCentre.y},
         {2, 'm', 1, kOutside.x, kOutside.y},
         {4, 'e', 1, kOutside.x, kOutside.y}},
        6);
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(m_click.m_plays.size(), 1u) << "only the touch-down click";
    EXPECT_EQ(MenuItem::m_mutualButtonLock, nullptr);
    EXPECT_EQ(item->m_isPressed, 0);
    EXPECT_EQ(item->m_currentState, 0);
}

// 90 frames are 1.5 s, far longer than the 0.1 s after which a rocker begins to repeat, so the
// single call shows that a plain item does not repeat.
TEST_F(MenuInputTest, AHoldCallsBackOnlyAtTheLift)
{
    AddButton();
    Frame();
    Run({{0, 'b', 1, kCentre.x, kCentre.y}, {90, 'e', 1, kCentre.x, kCentre.y}}, 92);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].frame, 90);
}

// At 60 frames a second the script changes halves at frame 270 (4.5 s) and lifts at frame 300 (5
// s). That leaves room for two doublings on the left and for a fresh start on the right.
TEST_F(MenuInputTest, ARockerRepeatsAfterATenthWithAStepThatDoublesEveryTwoSeconds)
{
    MenuItem* item = AddButton();
    item->m_isRocker = true;
    Frame();
    // Left half for 4.5 s, then the right half for half a second, then the lift there.
    Run({{0, 'b', 1, kLeftHalf.x, kLeftHalf.y},
         {270, 'm', 1, kRightHalf.x, kRightHalf.y},
         {300, 'e', 1, kRightHalf.x, kRightHalf.y}},
        302);
    ASSERT_GT(m_calls.size(), 10u);
    float const firstRepeat = m_calls[0].frame * kFrame;
    // The first call is due after the 0.1 s delay plus one 0.05 s repeat interval. The tolerance
    // of two and a half frames accepts frames 7 to 11.
    EXPECT_NEAR(firstRepeat, 0.1f + 0.05f, 2.5f * kFrame) << "repeats start after 0.1 s";
    EXPECT_EQ(m_calls[0].direction, -1);
    auto directionAt = [this](float seconds)
    {
        int direction = 0;
        for (Call_s const& call : m_calls)
        {
            // Calls are stored in time order, so the last one that passes this test is the newest
            // at that moment. The result is 0 if none has come yet.
            if (call.frame * kFrame <= seconds)
            {
                direction = call.direction;
            }
        }
        return direction;
    };
    EXPECT_EQ(directionAt(1.5f), -1);
    EXPECT_EQ(directionAt(2.5f), -2) << "about 2 s of repeating";
    EXPECT_EQ(directionAt(4.4f), -4) << "about 4 s";
    // 4.95 s is frame 297, 27 frames after the finger crossed over. A step carried on from the
    // left half would read 4 here and not 1.
    EXPECT_EQ(directionAt(4.95f), 1) << "the other half starts again at one step";
    EXPECT_EQ(m_calls.back().frame, 300) << "the release adds one more call";
    EXPECT_EQ(m_calls.back().direction, 1);
    // Repeats come every third frame: more than 0.05 s of frame time since the last.
    int repeats = 0;
    for (Call_s const& call : m_calls)
    {
        // Only frames 11 to 259 count, which leaves out the starting delay and the change of
        // halves. At one call per three frames that is 250 / 3 = 83, give or take 2.
        repeats += call.frame > 10 && call.frame < 260 ? 1 : 0;
    }
    EXPECT_NEAR(repeats, 250 / 3, 2);
}

// 600 frames of 0.5 s make 300 s, enough for about 150 doublings at one every two seconds. Without
// the stop at 2 to the 30th, the next doublings would overflow a 32-bit int.
TEST_F(MenuInputTest, AHeldRockerStopsDoublingItsStepAtTwoToTheThirty)
{
    MenuItem* item = AddButton();
    item->m_isRocker = true;
    Frame();
    Touch('b', 1, kLeftHalf);
    // Half-second frames (the layer's clamp): five minutes of holding.
    for (int frame = 0; frame < 600; ++frame)
    {
        Frame(0.5f);
    }
    EXPECT_EQ(item->m_repeatMultiplier, MenuItem::kMaxRepeatMultiplier);
    ASSERT_FALSE(m_calls.empty());
    // The limit applies to the magnitude, and the sign of the half is put on afterwards, so the
    // left half gives the negative of the limit.
    EXPECT_EQ(m_calls.back().direction, -MenuItem::kMaxRepeatMultiplier);
    Touch('e', 1, kLeftHalf);
    Frame();
}

TEST_F(MenuInputTest, TheRockerSwitchesHalvesAtTheMiddle)
{
    MenuItem* item = AddButton();
    item->m_isRocker = true;
    // With repeating off a press calls back at its lift only, so three presses give exactly three
    // calls and each direction belongs to one press.
    item->m_autoRepeat = false;
    Frame();
    Run({{0, 'b', 1, kLeftHalf.x, kLeftHalf.y},
         {2, 'e', 1, kLeftHalf.x, kLeftHalf.y},
         {4, 'b', 1, kRightHalf.x, kRightHalf.y},
         {6, 'e', 1, kRightHalf.x, kRightHalf.y},
         {8, 'b', 1, 199.0f, 618.0f},
         {10, 'e', 1, 199.0f, 618.0f}},
        12);
    ASSERT_EQ(m_calls.size(), 3u);
    EXPECT_EQ(m_calls[0].direction, -1);
    EXPECT_EQ(m_calls[1].direction, 1);
    EXPECT_EQ(m_calls[2].direction, -1) << "just left of the centre";
}

// In this test a selected switch has m_switchUp false. A press on another member resets the
// selected one at once, so a slide-off has to put it back, and only a lift on the new member makes
// the change final.
TEST_F(MenuInputTest, ARadioGroupRestoresOnSlideOffAndRefusesTheSelectedMember)
{
    MenuItem* a = AddButton(b2Vec2(100.0f, -100.0f), true);
    MenuItem* b = AddButton(b2Vec2(400.0f, -100.0f), true);
    MenuItem* c = AddButton(b2Vec2(700.0f, -100.0f), true);
    // Only a's method is called, yet b and c each end up with two partners: joining links the
    // members both ways, and an item does not list itself.
    a->AddToRadioButtonGroup(*b);
    a->AddToRadioButtonGroup(*c);
    ASSERT_EQ(b->m_radioGroup.size(), 2u);
    ASSERT_EQ(c->m_radioGroup.size(), 2u);
    Frame();
    a->SetToOn();
    ASSERT_FALSE(a->m_switchUp);
    b2Vec2 const onB(500.0f, 618.0f);

    Touch('b', 1, onB);
    Frame();
    EXPECT_TRUE(a->m_switchUp) << "the selected partner is reset at touch-down";
    // The pressed member remembers whom it displaced. Without this pointer the slide-off below
    // could not tell which partner to select again.
    EXPECT_EQ(b->m_radioItemToRestore, a);
    EXPECT_EQ(b->m_isPressed, 1);
    EXPECT_EQ(MenuItem::m_mutualButtonLock, nullptr) << "kept as it is: the partners' resets free the lock";
    EXPECT_EQ(m_switchUp.m_plays.size(), 1u) << "B flipped down: the switch-up sound";
    // Leaving B undoes the touch-down, so A is selected again and the switch-down sound plays. The
    // lift outside that follows must add no callback.
    Touch('m', 1, kOutside);
    Frame();
    EXPECT_FALSE(a->m_switchUp) << "sliding off restores A";
    EXPECT_EQ(m_switchDown.m_plays.size(), 1u);
    Touch('e', 1, kOutside);
    Frame();
    EXPECT_TRUE(m_calls.empty());

    Touch('b', 2, onB);
    Frame();
    Touch('e', 2, onB);
    Frame();
    EXPECT_FALSE(b->m_switchUp) << "lifting on B selects B";
    EXPECT_TRUE(a->m_switchUp);
    EXPECT_EQ(m_calls.size(), 1u);
    EXPECT_FALSE(b->CanAcceptButtonPress()) << "the selected member cannot be pressed again";
    // The third touch lands on the member already selected. It is refused at touch-down, so the
    // call count stays at 1 through the lift as well.
    Touch('b', 3, onB);
    Frame();
    EXPECT_EQ(b->m_isPressed, 0);
    Touch('e', 3, onB);
    Frame();
    EXPECT_EQ(m_calls.size(), 1u);
}

// Two rules for competing presses: the first finger's item shuts out the others until it lifts,
// and where items overlap the one added last gets the touch.
TEST_F(MenuInputTest, TheLockKeepsASecondFingerOffOtherItemsAndTheLaterItemTakesOverlaps)
{
    MenuItem* first = AddButton(b2Vec2(100.0f, -100.0f));
    MenuItem* second = AddButton(b2Vec2(400.0f, -100.0f));
    MenuItem* overlapping = AddButton(b2Vec2(150.0f, -100.0f)); // over part of first, added last
    Frame();
    // The overlapping item covers x 150 to 350 and first covers 100 to 300, so x 120 touches first
    // alone, while x 260 further down lies on both.
    Touch('b', 1, b2Vec2(120.0f, 618.0f)); // on first only
    Frame();
    EXPECT_EQ(first->m_isPressed, 1);
    Touch('b', 2, b2Vec2(500.0f, 618.0f)); // on second
    Frame();
    EXPECT_EQ(second->m_isPressed, 0) << "the lock is held";
    EXPECT_FALSE(second->CanAcceptButtonPress());
    // Both fingers lift before the next round so that it starts with a free lock. The refused
    // finger must not call back at its lift either, hence one call in total.
    Touch('e', 1, b2Vec2(120.0f, 618.0f));
    Touch('e', 2, b2Vec2(500.0f, 618.0f));
    Frame();
    EXPECT_EQ(m_calls.size(), 1u);

    Touch('b', 3, b2Vec2(260.0f, 618.0f)); // on first and overlapping
    Frame();
    EXPECT_EQ(overlapping->m_isPressed, 1) << "the item added later is ticked first";
    EXPECT_EQ(first->m_isPressed, 0);
    Touch('e', 3, b2Vec2(260.0f, 618.0f));
    Frame();
}

// With vertical swipes on, leaving through the top edge at y 668 completes the press without
// waiting for the lift. Leaving through the side at x 300 is an ordinary slide-off and calls
// nothing.
TEST_F(MenuInputTest, SwipesCountThroughTheirEdgesOnly)
{
    MenuItem* item = AddButton();
    item->m_swipeVertical = true;
    Frame();
    // Out through the top: a press; out through the side: a slide-off.
    Run({{0, 'b', 1, kCentre.x, kCentre.y}, {2, 'm', 1, kCentre.x, 700.0f}, {4, 'e', 1, kCentre.x, 700.0f}},
        6);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].frame, 2) << "the swipe counts when the finger leaves";
    // Dropping the first swipe's call lets the check after the second run speak for that run
    // alone.
    m_calls.clear();
    Run({{0, 'b', 1, kCentre.x, kCentre.y}, {2, 'm', 1, 900.0f, kCentre.y}, {4, 'e', 1, 900.0f, kCentre.y}},
        6);
    EXPECT_TRUE(m_calls.empty());
}

// The item fires without waiting for a lift, so sliding off in frame 1 can no longer cancel the
// press.
TEST_F(MenuInputTest, FireOnPressCallsBackTheFrameAfterAndKeepsTheFinger)
{
    MenuItem* item = AddButton();
    item->m_fireOnPress = true;
    Frame();
    // Only three frames are run, so the lift scripted for frame 5 is never played and the finger
    // is still down when the kept slot is checked.
    Run({{0, 'b', 1, kCentre.x, kCentre.y},
         {1, 'm', 1, kOutside.x, kOutside.y},
         {5, 'e', 1, kOutside.x, kOutside.y}},
        3);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].frame, 1) << "the frame after the one that took the touch, wherever the finger is";
    EXPECT_EQ(item->m_touchIndex, 0) << "the item keeps the finger's slot";
}

// A highlighted item can be pressed with no touch at all: the press lasts as long as select is
// held, completes on its release, and uses the item's centre as the press point.
TEST_F(MenuInputTest, APadOnlyPressAfterForceIsHighlighted)
{
    MenuItem* item = AddButton();
    Frame();
    item->ForceIsHighlighted(true);
    m_scene->m_pad->m_a = 255;
    Frame();
    EXPECT_EQ(item->m_isPressed, 1);
    EXPECT_TRUE(item->m_selectPressed);
    Frame();
    EXPECT_EQ(item->m_isPressed, 1) << "held while select is down";
    m_scene->m_pad->m_a = 0;
    Frame();
    EXPECT_EQ(item->m_isPressed, 0);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].direction, 1);
    EXPECT_EQ(item->m_pressPoint.x, kCentre.x) << "completed at the centre";
    EXPECT_EQ(item->m_pressPoint.y, kCentre.y);
    // The highlighted item is a class-wide pointer, so it is cleared here before the item itself
    // goes away with the scene.
    item->ForceIsHighlighted(false);
    EXPECT_EQ(MenuItem::m_currentlyHighlightedMenuItem, nullptr);
}

// Starts from an item that accepts presses, then breaks one condition at a time and puts it right
// again, so a failure points to a single rule. The cases after the loop are the exceptions where a
// press is still accepted.
TEST_F(MenuInputTest, CanAcceptButtonPressFollowsItsEightRulesInOrder)
{
    MenuItem* item = AddButton();
    MenuItem* other = AddButton(b2Vec2(400.0f, -100.0f));
    MenuItem* partner = AddButton(b2Vec2(700.0f, -100.0f));
    Frame();
    ASSERT_TRUE(item->CanAcceptButtonPress());
    // One way to block a press. The undo has to restore exactly what apply changed, because the
    // next rule starts from that state.
    struct Rule_s
    {
        char const* name;
        std::function<void()> apply;
        std::function<void()> undo;
    } const rules[] = {
        {"another item holds the lock", [&] { MenuItem::m_mutualButtonLock = other; },
         [&] { MenuItem::m_mutualButtonLock = nullptr; }},
        {"item not visible", [&] { item->m_isVisible = false; }, [&] { item->m_isVisible = true; }},
        {"item disabled", [&] { item->m_isDisabled = true; }, [&] { item->m_isDisabled = false; }},
        {"group not visible", [&] { m_group->m_isVisible = false; }, [&] { m_group->m_isVisible = true; }},
        {"presses not accepted", [&] { item->m_acceptsPresses = false; },
         [&] { item->m_acceptsPresses = true; }},
        {"input delay running", [&] { item->m_inputDelayTimer = 0.1f; },
         [&] { item->m_inputDelayTimer = 0.0f; }},
        {"paused, group not active while paused", [&] { MenuScene::Live()->m_paused = true; },
         [&] { MenuScene::Live()->m_paused = false; }},
        {"selected radio member",
         [&]
         {
             // Being selected is not enough on its own: the refusal is for a selected item that
             // has partners, so both fields are set and both are undone.
             item->m_radioGroup.push_back(partner);
             item->m_switchUp = false;
         },
         [&]
         {
             item->m_radioGroup.clear();
             item->m_switchUp = true;
         }},
        {"presses ignored", [&] { item->m_ignorePresses = true; }, [&] { item->m_ignorePresses = false; }},
    };
    for (Rule_s const& rule : rules)
    {
        rule.apply();
        EXPECT_FALSE(item->CanAcceptButtonPress()) << rule.name;
        // The hit test has to agree with the item. A blocked item that still counted as hit would
        // hide the touch from the gesture detector and the pad without using it.
        EXPECT_FALSE(Menus().IsOverButton(kCentre)) << rule.name;
        rule.undo();
        EXPECT_TRUE(item->CanAcceptButtonPress()) << "after " << rule.name;
    }
    MenuItem::m_mutualButtonLock = item;
    EXPECT_TRUE(item->CanAcceptButtonPress()) << "its own lock";
    MenuItem::m_mutualButtonLock = nullptr;
    MenuScene::Live()->m_paused = true;
    m_group->m_activeWhilePaused = true;
    EXPECT_TRUE(item->CanAcceptButtonPress()) << "a group active while paused";
    MenuScene::Live()->m_paused = false;
}

// The detector and the pad ask through a free function, and its answers have to match the menus'
// own state: shown items with their border count, hidden groups and groups about to hide do not.
TEST_F(MenuInputTest, TheGestureDetectorAndThePadAskTheRealHitTest)
{
    AddButton();
    // The group is added but never shown. Its item covers x 600 to 700 and y 168 to 268, so the
    // point (650, 218) tested below is its centre and misses only because the group is hidden.
    MenuGroup* hidden = Menus().AddMenuGroup("Hidden", b2Vec2(0.0f, kWindowHeight), 1024.0f, 768.0f,
                                             MenuGroup::RenderType::None, 0);
    MenuItem hiddenPrototype = TexturedButton(b2Vec2(600.0f, -500.0f), 100.0f, 100.0f, nullptr);
    hidden->AddMenuItem(hiddenPrototype, 0);
    Frame();
    EXPECT_TRUE(Engine::Controller::IsOverMenuButton(kCentre));
    EXPECT_TRUE(Engine::Controller::IsOverMenuButton(b2Vec2(100.0f, 568.0f))) << "the border counts";
    EXPECT_FALSE(Engine::Controller::IsOverMenuButton(b2Vec2(99.0f, 618.0f)));
    EXPECT_FALSE(Engine::Controller::IsOverMenuButton(b2Vec2(650.0f, 218.0f))) << "a hidden group's item";
    // No frame runs between the request and the check, so the group is still on screen and it is
    // the pending hide alone that turns the answer.
    m_group->HideMenu();
    EXPECT_FALSE(Engine::Controller::IsOverMenuButton(kCentre)) << "a group with a hide pending";
}

// The callback changes the very lists that the tick is walking. Twenty groups and twenty items are
// enough to make growing containers move, so a tick that kept references or iterators across the
// callback would break here.
TEST_F(MenuInputTest, CallbacksMayBuildMenusAndChangePagesDuringTheTick)
{
    MenuGroup* next = Menus().AddMenuGroup("Next", b2Vec2(0.0f, kWindowHeight), 1024.0f, 768.0f,
                                           MenuGroup::RenderType::None, 0);
    MenuItem prototype = TexturedButton(kItemPosition, 200.0f, 100.0f,
                                        [this](MenuItem& self, int)
                                        {
                                            // Grow the menus from inside the tick: new groups, a new key,
                                            // items in the own group.
                                            for (int i = 0; i < 20; ++i)
                                            {
                                                // The last argument runs from -10 to 9, so the new
                                                // groups fall on both sides of the 0 used by Next
                                                // and not just at the end.
                                                MenuGroup* made = Menus().AddMenuGroup(
                                                    "Made", b2Vec2(0.0f, 100.0f), 10.0f, 10.0f,
                                                    MenuGroup::RenderType::None, i - 10);
                                                made->ShowMenu(0.0f);
                                                self.m_group->AddMenuItem(MenuItem(), i);
                                            }
                                            self.m_group->ChangeGroupTo("Next");
                                        });
    prototype.m_targetGroup = "";
    m_group->AddMenuItem(prototype, 0);
    next->AddMenuItem(TexturedButton(kItemPosition, 200.0f, 100.0f, nullptr), 0);
    Frame();
    // The callback runs at the lift in frame 1, which leaves four frames for the old group to hide
    // and for Next to show.
    Run({{0, 'b', 1, kCentre.x, kCentre.y}, {1, 'e', 1, kCentre.x, kCentre.y}}, 6);
    EXPECT_TRUE(m_group->IsFullyHidden());
    EXPECT_TRUE(next->IsFullyShown());
    // The fixture's group, Next and the 20 made in the callback: 22. More would mean that the
    // callback ran twice.
    EXPECT_EQ(Menus().GetGroupCount(), 22u);
}
// A touch goes either to the menu or to the gesture detector. The first lands on the button and
// leaves the detector without a finger (-1), the second lands beside it and is taken.
TEST_F(MenuInputTest, TheGestureDetectorLeavesATouchOnAShownButtonAlone)
{
    MenuItem* item = AddButton();
    Frame();
    Engine::Controller::Gesture_c& gestures = Engine::Controller::Gesture_c::Instance();
    gestures.SetEnabled(true);
    gestures.Reset();
    Touch('b', 1, kCentre);
    Frame();
    EXPECT_EQ(gestures.GetFirstFinger().m_touchIndex, -1) << "the button's touch";
    EXPECT_EQ(item->m_isPressed, 1) << "the menu took it";
    Touch('e', 1, kCentre);
    Frame();
    Touch('b', 2, kOutside);
    Frame();
    EXPECT_EQ(gestures.GetFirstFinger().m_touchIndex, 0) << "a touch beside the menu";
    Touch('e', 2, kOutside);
    Frame();
    // The detector is a single shared instance, so it is switched off and emptied again to keep
    // this test's finger out of later ones.
    gestures.SetEnabled(false);
    gestures.Reset();
}

// The press opens another group and gives its items the finger that is still down, so the player
// can go on without lifting and touching again.
TEST_F(MenuInputTest, APressCanHandItsFingerToTheTargetGroup)
{
    MenuGroup* target = Menus().AddMenuGroup("Target", b2Vec2(0.0f, kWindowHeight), 1024.0f, 768.0f,
                                             MenuGroup::RenderType::None, 0);
    MenuItem* inTarget =
        target->AddMenuItem(TexturedButton(b2Vec2(600.0f, -500.0f), 100.0f, 100.0f, nullptr), 0);
    MenuItem* item = AddButton();
    item->m_targetGroup = "Target";
    item->m_passTouchToTarget = true;
    item->m_fireOnPress = true;
    Frame();
    Touch('b', 1, kCentre);
    // Two frames are needed: the first takes the touch, and fire-on-press calls back in the
    // second.
    Frames(2);
    EXPECT_EQ(inTarget->m_touchIndex, 0) << "the target's items get the finger's slot";
    EXPECT_TRUE(m_group->m_hideRequested || m_group->IsFullyHidden());
    Touch('e', 1, kCentre);
    Frame();
}

// The callback removes the pictures of its own item and of another one, adds a debug page and asks
// for a new scene, all while the old menus are being ticked. The old scene has to last until that
// frame is over.
TEST_F(MenuInputTest, CallbacksMayDropPicturesAndReplaceTheWholeScene)
{
    MenuItem* other = AddButton(b2Vec2(400.0f, -100.0f));
    other->AddDecal("MENU_TEST_DECAL", b2Vec2(0.0f, 0.0f), b2Vec2(16.0f, 16.0f), 1, INT_MAX, 0,
                    Stage::Color3B{255, 255, 255});
    MenuItem prototype = TexturedButton(
        kItemPosition, 200.0f, 100.0f,
        [other](MenuItem& self, int)
        {
            self.RemoveAllDecals();
            other->RemoveAllDecals();
            Engine::Menu::StandardDebugMenuPage::AddMenuItem(
                "Page/Go", Engine::Menu::StandardDebugMenuPage::MenuItemType::Button, nullptr, false);
            MenuScene::Live()->ReplaceScene("MenuLevel");
        });
    prototype.AddDecal("MENU_TEST_DECAL", b2Vec2(0.0f, 0.0f), b2Vec2(16.0f, 16.0f), 1, INT_MAX, 0,
                       Stage::Color3B{255, 255, 255});
    m_group->AddMenuItem(prototype, 0);
    Frame();
    // Kept for comparison only. Once the scene has been replaced this pointer must not be
    // followed, and the same holds for the items of the old menus.
    Engine::Game_c* before = MenuScene::Live();
    Touch('b', 1, kCentre);
    Frame();
    Touch('e', 1, kCentre);
    Frame(); // the callback runs; the scene is released at the end of this frame
    // The number of frames a scene change takes is not fixed here, so frames are run until a
    // different scene is live and has finished initialising.
    TestSupport::StepUntil(
        "the next scene to be initialised",
        [before] { return MenuScene::Live() != before && MenuScene::Live()->m_initialised; },
        [] { Frame(); });
    ASSERT_NE(MenuScene::Live(), before);
    EXPECT_EQ(Menus().GetGroupCount(), 0u) << "the next scene starts with no menus";
    EXPECT_EQ(Engine::Menu::StandardDebugMenuPage::GetPageCount(), 0u) << "the pages went with the old menus";
    EXPECT_EQ(MenuItem::m_mutualButtonLock, nullptr);
}
// A stick of the on-screen pad that may start anywhere its reach allows.
class AnywhereStick : public Engine::Controller::JoystickVirtualStick_c
{
public:
    using JoystickVirtualStick_c::JoystickVirtualStick_c;
    // Lifts the stick's own limit on where a touch may start, so when it leaves a touch alone, the
    // button under the finger is the reason.
    bool GetIsValidPositionToActivate(b2Vec2 const&) const override { return true; }
};

// Stick and button share the same centre, so a touch there is within reach of both. The button has
// to win, and the stick may take only a touch that misses the button.
TEST_F(MenuInputTest, TheOnScreenPadLeavesATouchOnAShownButtonAlone)
{
    MenuItem* item = AddButton();
    Frame();
    Engine::Controller::JoystickVirtualStickOptions_c options;
    options.m_layerName = "UI";
    options.m_knobSpriteName = "BEXO_PAD_STICK_00000"; // not loaded in this scene: drawn as nothing
    options.m_rimSpriteName = "BEXO_PAD_SURROUND_00000";
    options.m_position = kCentre; // the stick's reach covers the button
    options.m_fixedPosition = true;
    options.m_knobTravel = 100.0f;
    options.m_activationRadius = 150.0f;
    auto* pad = new Engine::Controller::JoystickVirtual_c(); // becomes the current pad
    auto* stick = new AnywhereStick(options);
    pad->AddStick(stick);
    Frame();
    Touch('b', 1, kCentre);
    Frame();
    EXPECT_EQ(stick->GetTouchIndex(), -1) << "the pad leaves the button's touch alone";
    EXPECT_EQ(item->m_isPressed, 1);
    Touch('e', 1, kCentre);
    Frame();
    // 740 - 618 = 122 units above the stick's centre, inside its radius of 150 but past the
    // button's top edge at 668.
    Touch('b', 2, b2Vec2(200.0f, 740.0f)); // within the stick's reach, above the button
    Frame();
    EXPECT_EQ(stick->GetTouchIndex(), 0) << "a touch beside the button is the pad's";
    Touch('e', 2, b2Vec2(200.0f, 740.0f));
    Frame();
}
} // namespace
} // namespace MenuTest
