// The on-screen pad on a live scene: sticks and buttons fed by touches through the stage's
// dispatcher and ticked by the frame's pad pass; the pad's sticks and bits as the control events
// read them; the appear pulse and the idle fade in the null backend's draw records; bad options;
// and callbacks that replace the pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/ControllerEventDispatcher.h"
#include "engine/input/JoystickVirtual.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "platform/stage/SpriteBatch.h"
#include "platform/stage/null/NullBackend.h"
#include "tests/engine/input/InputTestSupport.h"

namespace
{
using namespace Engine::Controller;
using InputTest::kWindowHeight;

class TestStick : public JoystickVirtualStick_c
{
public:
    using JoystickVirtualStick_c::JoystickVirtualStick_c;
    bool GetIsValidPositionToActivate(b2Vec2 const& screenPosition) const override
    {
        ++m_asked;
        if (m_replacePad)
        {
            Joystick_c::Install(new JoystickNULL_c()); // a game callback replacing the pad being read
        }
        return screenPosition.x >= m_validFromX;
    }
    mutable int m_asked = 0;
    float m_validFromX = -1e9f;
    bool m_replacePad = false;
};

class TestButton : public JoystickVirtualButton_c
{
public:
    using JoystickVirtualButton_c::JoystickVirtualButton_c;
    bool GetIsValidPositionToActivate(b2Vec2 const&) const override { return true; }
};

JoystickVirtualStickOptions_c StickOptions()
{
    JoystickVirtualStickOptions_c o;
    o.m_layerName = "UI";
    o.m_knobSpriteName = "BEXO_PAD_STICK_00000";
    o.m_rimSpriteName = "BEXO_PAD_SURROUND_00000";
    o.m_position = b2Vec2(200.0f, 200.0f);
    o.m_isLeftStick = true;
    o.m_fixedPosition = true;
    o.m_knobTravel = 100.0f;
    o.m_activationRadius = 150.0f;
    o.m_knobActiveOpacity = 0.9f;
    o.m_knobIdleOpacity = 0.2f;
    o.m_rimActiveOpacity = 0.7f;
    o.m_rimIdleOpacity = 0.2f;
    o.m_idleDelay = 0.5f;
    return o;
}

JoystickVirtualButtonOptions_c ButtonOptions()
{
    JoystickVirtualButtonOptions_c o;
    o.m_layerName = "UI";
    o.m_spriteName = "BEXO_PAD_BUTTON_00000";
    o.m_position = b2Vec2(800.0f, 200.0f);
    o.m_fixedPosition = true;
    o.m_activationRadius = 100.0f;
    o.m_idleOpacity = 0.3f;
    o.m_pressedOpacity = 1.0f;
    o.m_pressedScale = 0.9f;
    o.m_idleDelay = 0.5f;
    return o;
}

class JoystickVirtualTest : public InputTest::InputSceneFixture
{
protected:
    // A pad with one stick (and a button on bit when given), current from here on.
    JoystickVirtual_c* MakePad(JoystickVirtualStickOptions_c const& stick, std::uint32_t buttonBit = 0)
    {
        auto* pad = new JoystickVirtual_c();
        m_stick = new TestStick(stick);
        pad->AddStick(m_stick);
        if (buttonBit != 0)
        {
            m_button = new TestButton(buttonBit, ButtonOptions());
            pad->AddButton(m_button);
        }
        ControllerEventDispatcher_c& events = *pad->GetEventDispatcher();
        events.RegisterEvent("MOVE_BEXO_X",
                             *new StickNorm_c<STICK_SIDE::LEFT, STICK_AXIS::X, EXTENTS::WHOLE>());
        events.RegisterEvent("CHUTE", *new buttonPress_c<PAD_BUTTON::A>());
        events.RegisterEvent("CHUTE_RELEASED", *new buttonReleased_c<PAD_BUTTON::A>());
        return pad;
    }

    // Touch at a screen position (y up).
    static void TouchAt(char kind, int finger, float x, float y)
    {
        Touch(kind, finger, x, kWindowHeight - y);
    }

    static float Read(char const* name)
    {
        return Joystick_c::m_instance->GetEventDispatcher()->GetSafe<float>(name);
    }
    static bool ReadBool(char const* name)
    {
        return Joystick_c::m_instance->GetEventDispatcher()->GetSafe<bool>(name);
    }

    TestStick* m_stick = nullptr;   // owned by the pad
    TestButton* m_button = nullptr; // owned by the pad
};

TEST_F(JoystickVirtualTest, AFixedStickTakesATouchInReachAndHoldsTheKnobAtItsTravel)
{
    JoystickVirtual_c* pad = MakePad(StickOptions());
    EXPECT_EQ(Joystick_c::m_instance, pad);
    Frame();
    TouchAt('b', 1, 320.0f, 200.0f); // 120 from the centre: within reach (150), beyond the travel (100)
    Frame();
    EXPECT_EQ(m_stick->GetTouchIndex(), 0);
    EXPECT_TRUE(Engine::Controller::Controller_c::Instance().m_touchClaimed[0]);
    EXPECT_NEAR(m_stick->GetValue().x, 1.2f, 1e-4f) << "the first frame is not limited to the travel";
    Frame();
    EXPECT_NEAR(m_stick->GetValue().x, 1.0f, 1e-4f);
    EXPECT_NEAR(m_stick->GetAngle(), -90.0f, 1e-3f) << "knob to the right: screen angle 0, minus 90";
    EXPECT_FLOAT_EQ(Read("MOVE_BEXO_X"), 1.0f);

    TouchAt('m', 1, 250.0f, 200.0f); // half the travel
    Frame();
    EXPECT_NEAR(m_stick->GetValue().x, 0.5f, 1e-4f);
    int x = 0;
    int y = 0;
    pad->GetLeftStickXY(x, y);
    EXPECT_EQ(x, 32767) << "raw 32767 at half travel: full deflection";
    EXPECT_FLOAT_EQ(Read("MOVE_BEXO_X"), 1.0f);

    TouchAt('e', 1, 250.0f, 200.0f);
    Frame();
    EXPECT_EQ(m_stick->GetTouchIndex(), -1);
    EXPECT_FLOAT_EQ(Read("MOVE_BEXO_X"), 0.0f);
    EXPECT_FLOAT_EQ(m_stick->GetAngle(), -1.0f) << "centred";
}

TEST_F(JoystickVirtualTest, AFloatingStickMovesItsCentreToTheTouch)
{
    JoystickVirtualStickOptions_c options = StickOptions();
    options.m_fixedPosition = false;
    MakePad(options);
    Frame();
    TouchAt('b', 1, 600.0f, 500.0f); // far from home: a floating stick takes it anyway
    Frame();
    EXPECT_EQ(m_stick->GetTouchIndex(), 0);
    EXPECT_FLOAT_EQ(m_stick->GetCentre().x, 600.0f);
    EXPECT_FLOAT_EQ(m_stick->GetValue().x, 0.0f);
    EXPECT_FLOAT_EQ(m_stick->GetKnobSprite()->getPosition().x, 600.0f);
    TouchAt('m', 1, 640.0f, 500.0f);
    Frame();
    EXPECT_NEAR(m_stick->GetValue().x, 0.4f, 1e-4f);
}

TEST_F(JoystickVirtualTest, TheStickLooksOnlyAtTheFirstStartedTouchAndOnlyInItsFirstFrame)
{
    MakePad(StickOptions());
    Frame();
    TouchAt('b', 1, 900.0f, 700.0f); // slot 0: out of reach
    TouchAt('b', 2, 210.0f, 200.0f); // slot 1: in reach, but not the first
    Frame();
    EXPECT_EQ(m_stick->GetTouchIndex(), -1);
    Frame();
    EXPECT_EQ(m_stick->GetTouchIndex(), -1) << "a held touch that did not start this frame is never taken";

    TouchAt('b', 3, 210.0f, 200.0f); // slot 2 in reach, but the game says no
    m_stick->m_validFromX = 500.0f;
    Frame();
    EXPECT_EQ(m_stick->GetTouchIndex(), -1);
    EXPECT_FALSE(Engine::Controller::Controller_c::Instance().m_touchClaimed[2]);
}

TEST_F(JoystickVirtualTest, AButtonTakesAnyUnclaimedHeldTouchAndReleasesItsBitAtOnce)
{
    JoystickVirtual_c* pad = MakePad(StickOptions(), PAD_BUTTON::A);
    Frame();
    TouchAt('b', 1, 500.0f, 500.0f); // nowhere near anything
    Frame();
    EXPECT_FALSE(m_button->IsPressed());
    TouchAt('m', 1, 810.0f, 210.0f); // slides onto the button
    Frame();
    EXPECT_TRUE(m_button->IsPressed());
    EXPECT_TRUE(ReadBool("CHUTE"));
    unsigned char a = 0;
    unsigned char b = 0;
    pad->GetButtonsAB(a, b);
    EXPECT_EQ(a, 255);
    for (int i = 0; i < 60; ++i)
    {
        Frame();
    }
    float const pressedScale = m_button->GetSprite()->getScale();
    EXPECT_LT(pressedScale, 1.0f) << "the pressed scale";

    TouchAt('e', 1, 810.0f, 210.0f);
    Frame();
    EXPECT_FALSE(m_button->IsPressed());
    EXPECT_FALSE(ReadBool("CHUTE"));
    EXPECT_TRUE(ReadBool("CHUTE_RELEASED")) << "released in the same frame";
    pad->GetButtonsAB(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_GT(m_button->GetSprite()->GetOpacity(), 200) << "the look fades back only after the idle delay";
    for (int i = 0; i < 150; ++i)
    {
        Frame();
    }
    EXPECT_NEAR(m_button->GetSprite()->GetOpacity(), 0.3f * 255.0f, 3.0f) << "idle opacity";

    // A touch the stick claimed is not the button's.
    TouchAt('b', 2, 210.0f, 200.0f);
    Frame();
    EXPECT_EQ(m_stick->GetTouchIndex(), 0);
    EXPECT_FALSE(m_button->IsPressed());
}

// The knob's draw record: the null backend records one draw per batch, the rim's (z 0) before the
// knob's (z 1); the knob's alpha is its opacity.
int KnobAlpha(Stage::Texture const* texture)
{
    auto const* backend = static_cast<Stage::NullBackend const*>(Stage::SceneRunner::Instance().GetBackend());
    std::vector<int> alphas;
    for (Stage::DrawRecord const& record : backend->LastFrame())
    {
        if (record.kind == Stage::DrawKind::Quads && record.texture == texture)
        {
            alphas.push_back(record.colour.a);
        }
    }
    return alphas.size() == 2 ? alphas[1] : -1;
}

TEST_F(JoystickVirtualTest, TheStickPulsesInThenFadesToIdleAndBackAfterUse)
{
    MakePad(StickOptions());
    Frame(); // creates the sprites, fully transparent
    Stage::Texture const* texture = m_stick->GetKnobSprite()->GetTexture();
    ASSERT_NE(texture, nullptr) << "the pad's sheet is in the asset pack";
    std::vector<int> pulse;
    for (int i = 0; i < 120; ++i)
    {
        Frame();
        pulse.push_back(KnobAlpha(texture));
    }
    ASSERT_EQ(std::count(pulse.begin(), pulse.end(), -1), 0) << "rim and knob drawn every frame";
    int const peak = *std::max_element(pulse.begin(), pulse.begin() + 30);
    EXPECT_GT(peak, 150) << "the appear pulse";
    EXPECT_NEAR(pulse.back(), 0.2f * 255.0f, 3.0f) << "idle opacity";

    TouchAt('b', 1, 210.0f, 200.0f);
    for (int i = 0; i < 60; ++i)
    {
        Frame();
    }
    EXPECT_NEAR(KnobAlpha(texture), 0.9f * 255.0f, 3.0f) << "active opacity while held";
    TouchAt('e', 1, 210.0f, 200.0f);
    for (int i = 0; i < 20; ++i) // a third of a second: within the idle delay
    {
        Frame();
    }
    EXPECT_NEAR(KnobAlpha(texture), 0.9f * 255.0f, 3.0f) << "still active within the idle delay";
    for (int i = 0; i < 120; ++i)
    {
        Frame();
    }
    EXPECT_NEAR(KnobAlpha(texture), 0.2f * 255.0f, 3.0f) << "back to idle";
}

TEST_F(JoystickVirtualTest, BadTravelsReadZeroAndRawValuesSaturate)
{
    for (float travel : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        JoystickVirtualStickOptions_c options = StickOptions();
        options.m_knobTravel = travel;
        MakePad(options);
        Frame();
        TouchAt('b', 1, 260.0f, 200.0f);
        Frame();
        Frame();
        EXPECT_EQ(m_stick->GetTouchIndex(), 0) << travel;
        EXPECT_FLOAT_EQ(m_stick->GetValue().x, 0.0f) << travel;
        EXPECT_FLOAT_EQ(Read("MOVE_BEXO_X"), 0.0f) << travel;
        TouchAt('e', 1, 260.0f, 200.0f);
        Frame();
    }
    float const inf = std::numeric_limits<float>::infinity();
    struct Case_s
    {
        float value;
        int raw;
    };
    for (Case_s const c :
         {Case_s{0.5f, 32767}, Case_s{-1.0f, -65535}, Case_s{1e9f, INT_MAX}, Case_s{-1e9f, INT_MIN},
          Case_s{inf, INT_MAX}, Case_s{-inf, INT_MIN}, Case_s{std::numeric_limits<float>::quiet_NaN(), 0}})
    {
        EXPECT_EQ(JoystickVirtual_c::StickValueToRaw(c.value), c.raw) << c.value;
    }
}

TEST_F(JoystickVirtualTest, AStickCallbackMayReplaceThePadBeingRead)
{
    JoystickVirtual_c* pad = MakePad(StickOptions(), PAD_BUTTON::A);
    Frame();
    m_stick->m_replacePad = true;
    TouchAt('b', 1, 210.0f, 200.0f);
    Frame(); // the pad is deleted at the end of the pass, its sticks and sprites with it
    EXPECT_NE(Joystick_c::m_instance, pad);
    EXPECT_FALSE(ReadBool("CHUTE"));
    Frame();
}

TEST_F(JoystickVirtualTest, AStartingTouchSlotOutsideTheTenIsNone)
{
    JoystickVirtualStickOptions_c options = StickOptions();
    options.m_touchIndex = 12;
    MakePad(options);
    Frame();
    EXPECT_EQ(m_stick->GetTouchIndex(), -1);
}
TEST_F(JoystickVirtualTest, APadOutlivingItsScenesSpritesStaysSafe)
{
    MakePad(StickOptions(), PAD_BUTTON::A);
    Frame();
    Live()->ReleaseAll(); // the scene's sprites are released while the pad still holds its own
    EXPECT_TRUE(m_stick->GetKnobSprite()->IsDeletionScheduled());
    Joystick_c::TickAll(InputTest::kFrame);    // the pad goes on with its detached sprites
    Joystick_c::Install(new JoystickNULL_c()); // and frees them with itself
    Frame();
}
} // namespace
