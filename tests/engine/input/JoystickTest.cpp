// Pads: trigger and stick clamping tables, held edges through the analogue setters, the repeat
// timers, the direct mask setters, and the per-frame pass (fuzzy buttons first, a pad replaced
// while the pass reads it).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/input/ControllerEventDispatcher.h"
#include "engine/input/FuzzyButton.h"
#include "engine/input/Joystick.h"

namespace
{
using Engine::Controller::FuzzyButton_c;
using Engine::Controller::Joystick_c;
using Engine::Controller::JoystickNULL_c;
using Engine::Controller::PAD_BUTTON;

class TestPad : public JoystickNULL_c
{
public:
    using Joystick_c::UpdateDigitalButton;
};

TEST(Joystick, TriggerClampAndAnalogueTable)
{
    struct Case_s
    {
        unsigned char raw;
        unsigned char clamped;
        unsigned char analogue;
        bool held;
    };
    // The rows fit a dead zone of 5 and a truncated rescale: raw 107 gives (107 - 5) x 255 / 250 =
    // 104. The analogue value then starts from clamped 30, so 104 gives (104 - 30) x 255 / 225 =
    // 83. Raw 29 and 35 lie on either side of that threshold, and at 35 the button bit is already
    // held while the analogue value is still 0.
    Case_s const cases[] = {
        {0, 0, 0, false},     {5, 0, 0, false},      {6, 1, 0, false},
        {29, 24, 0, false},   {35, 30, 0, true},     {36, 31, 1, true},
        {107, 104, 83, true}, {255, 255, 255, true}, {254, 253, 252, true},
    };
    for (Case_s const& c : cases)
    {
        // Each row gets a new pad, because held bits carry over from one setter call to the next.
        TestPad pad;
        // ClampTriggerL writes its result into its argument, so it is given a copy of the raw
        // value.
        unsigned char v = c.raw;
        pad.ClampTriggerL(v);
        EXPECT_EQ(v, c.clamped) << int(c.raw);
        pad.SetTriggerR(c.raw);
        unsigned char l = 0;
        unsigned char r = 0;
        pad.GetTriggersLR(l, r);
        EXPECT_EQ(r, c.analogue) << int(c.raw);
        // The normalised pair holds the right trigger in y and stays on the 0 to 255 scale, so it
        // is compared with the same table value.
        EXPECT_FLOAT_EQ(pad.GetTriggersLRNormalised().y, c.analogue) << int(c.raw);
        EXPECT_EQ((pad.GetButtons() & PAD_BUTTON::RIGHT_TRIGGER) != 0, c.held) << int(c.raw);
        // Face buttons take an analogue value too and share the trigger's threshold: raw 29 leaves
        // A up, raw 35 holds it.
        pad.SetButtonA(c.raw);
        EXPECT_EQ((pad.GetButtons() & PAD_BUTTON::A) != 0, c.held) << int(c.raw);
    }
    // Clamped 100 gives analogue (100 - 30) x 255 / 225 = 79: raw 104 clamps to 100.
    TestPad pad;
    pad.SetTriggerL(104);
    unsigned char l = 0;
    unsigned char r = 0;
    pad.GetTriggersLR(l, r);
    EXPECT_EQ(l, 79);
}

TEST(Joystick, StickClampTable)
{
    struct Case_s
    {
        int x, y;
        float nx, ny;
        int ix, iy;
    };
    // Input beyond the unit circle is cut to length 1: (32767, 32767) ends as 0.7071 on each axis,
    // and 0.7071 x 32767 gives 23169. The INT_MIN rows cover integer overflow, since neither the
    // negation nor the square of INT_MIN fits an int, and they expect the symmetric limit -32767.
    Case_s const cases[] = {
        {4000, 4000, 0.0f, 0.0f, 0, 0}, // radial test passes, each axis is inside the dead zone
        {3000, 3000, 0.0f, 0.0f, 0, 0},
        {32767, 0, 1.0f, 0.0f, 32767, 0},
        {65535, 0, 1.0f, 0.0f, 32767, 0},
        {-32767, 0, -1.0f, 0.0f, -32767, 0},
        {32767, 32767, 0.70710677f, 0.70710677f, 23169, 23169},
        {23170, 23170, 0.655f, 0.655f, 21476, 21476}, // a full diagonal: per-axis rescale
        {INT_MIN, INT_MAX, -0.70710677f, 0.70710677f, -23169, 23169},
        {INT_MIN, 0, -1.0f, 0.0f, -32767, 0},
    };
    for (Case_s const& c : cases)
    {
        TestPad pad;
        pad.SetLeftStickXY(c.x, c.y);
        b2Vec2 const n = pad.GetLeftStickXYNormalised();
        EXPECT_NEAR(n.x, c.nx, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(n.y, c.ny, 1e-3f) << c.x << "," << c.y;
        int ix = 0;
        int iy = 0;
        pad.GetLeftStickXY(ix, iy);
        EXPECT_NEAR(ix, c.ix, 2) << c.x << "," << c.y;
        EXPECT_NEAR(iy, c.iy, 2) << c.x << "," << c.y;
        pad.SetRightStickXY(c.x, c.y);
        EXPECT_NEAR(pad.GetRightStickXYNormalised().x, c.nx, 1e-3f);
    }
}

TEST(Joystick, HeldButtonEdgesAndRepeatTimers)
{
    TestPad pad;
    // Held frames 1-3 through the analogue setter, released in frame 4.
    std::vector<unsigned char> const values = {255, 255, 255, 0, 0};
    std::vector<bool> const pressed = {true, false, false, false, false};
    std::vector<bool> const released = {false, false, false, true, false};
    for (std::size_t f = 0; f < values.size(); ++f)
    {
        pad.SetButtonB(values[f]);
        // Edges are read between the setter and Tick. They depend on the change from the held
        // state, so the press shows in frame 1 alone and the release in frame 4 alone; in frame 5
        // the button is already up.
        EXPECT_EQ((pad.GetOneShots() & PAD_BUTTON::B) != 0, pressed[f]) << "frame " << f + 1;
        EXPECT_EQ((pad.GetOneShotsReleased() & PAD_BUTTON::B) != 0, released[f]) << "frame " << f + 1;
        pad.Tick(1.0f / 60.0f);
    }

    TestPad repeating;
    // These times are exact in binary, so ticks of 0.125 add up without rounding: the delay of 0.5
    // is reached on the fourth tick and the rate of 0.25 is two ticks. The result is read after
    // Tick, because Tick is what receives the elapsed time.
    repeating.SetRepeatDelay(0.5f);
    repeating.SetRepeatRate(0.25f);
    std::string shown;
    for (int frame = 1; frame <= 12; ++frame)
    {
        repeating.SetButtonX(255);
        repeating.Tick(0.125f);
        shown += (repeating.GetOneShotsWithRepeat() & PAD_BUTTON::X) != 0 ? '1' : '0';
    }
    EXPECT_EQ(shown, "000110101010"); // frames 4 and 5, then every second frame

    TestPad eager; // delay and rate 0: the repeat bit every frame while held
    for (int frame = 0; frame < 3; ++frame)
    {
        eager.SetButtonY(255);
        eager.Tick(1.0f / 60.0f);
        EXPECT_NE(eager.GetOneShotsWithRepeat() & PAD_BUTTON::Y, 0u) << frame;
    }
}

TEST(Joystick, DirectMaskSetters)
{
    TestPad pad;
    // The second argument is the mask of bits to write and the first gives their values, so 0 with
    // the same mask is a release.
    pad.SetButtons(PAD_BUTTON::START, PAD_BUTTON::START);
    EXPECT_NE(pad.GetOneShots() & PAD_BUTTON::START, 0u);
    pad.SetButtons(PAD_BUTTON::START, PAD_BUTTON::START); // already held: stays held, one-shot clears
    EXPECT_NE(pad.GetButtons() & PAD_BUTTON::START, 0u);
    EXPECT_EQ(pad.GetOneShots() & PAD_BUTTON::START, 0u);
    pad.SetButtons(0, PAD_BUTTON::START);
    EXPECT_NE(pad.GetOneShotsReleased() & PAD_BUTTON::START, 0u);

    pad.SetButtons(PAD_BUTTON::A | PAD_BUTTON::LEFT_SHOULDER, 0xFFFFFFFFu);
    unsigned char a = 0;
    unsigned char b = 0;
    pad.GetButtonsAB(a, b);
    EXPECT_EQ(a, 255);
    EXPECT_EQ(b, 0);
    unsigned char left = 0;
    unsigned char right = 0;
    pad.GetButtonsLeftRightShoulder(left, right);
    EXPECT_EQ(left, 255);
    EXPECT_EQ(right, 0);

    // Writing an edge also moves the held state: a one-shot sets the button bit and a released
    // one-shot clears it. This has to work for the top bit of the mask as well.
    pad.SetOneShots(0x80000000u, 0x80000000u);
    EXPECT_NE(pad.GetButtons() & 0x80000000u, 0u);
    EXPECT_NE(pad.GetOneShots() & 0x80000000u, 0u);
    pad.SetOneShotsReleased(0x80000000u, 0x80000000u);
    EXPECT_EQ(pad.GetButtons() & 0x80000000u, 0u);
    EXPECT_NE(pad.GetOneShotsReleased() & 0x80000000u, 0u);

    // Shoulders: the left value drives the left bit although ClampTriggers takes the right one first.
    pad.SetButtonsLeftRightShoulder(255, 0);
    EXPECT_NE(pad.GetButtons() & PAD_BUTTON::LEFT_SHOULDER, 0u);
    EXPECT_EQ(pad.GetButtons() & PAD_BUTTON::RIGHT_SHOULDER, 0u);
}

std::vector<std::string>& Order()
{
    // Built on first use and kept for the whole process, so a test must clear it before relying on
    // its contents.
    static std::vector<std::string> s_order;
    return s_order;
}

class OrderButton : public FuzzyButton_c
{
public:
    OrderButton() : FuzzyButton_c(0.5f, 0.2f) {}
};

class ReplacingPad : public JoystickNULL_c
{
public:
    explicit ReplacingPad(bool replace) : m_replace(replace) {}
    void ReadHardware(float dt) override
    {
        (void)dt;
        Order().push_back(m_replace ? "replacing pad" : "pad");
        if (m_replace)
        {
            Install(new JoystickNULL_c()); // deletes this pad, once the pass is over
            SetButtonA(255);               // still safe to touch
        }
    }
    bool m_replace;
};

TEST(Joystick, TickAllRunsFuzzyButtonsFirstAndSurvivesAPadReplacedDuringThePass)
{
    Order().clear();
    // Nothing registers the button by hand; constructing it is enough for TickAll to reach it.
    OrderButton fuzzy;
    fuzzy.SetDown();
    Joystick_c::Install(new JoystickNULL_c()); // a current pad, whatever ran before
    // Counted with one current pad installed. Installing the replacing pad swaps one for one,
    // plain adds one, and the swap during the pass keeps the number again, hence padsBefore + 1 at
    // the end.
    std::size_t const padsBefore = Joystick_c::Size();
    auto* replacing = new ReplacingPad(true);
    Joystick_c::Install(replacing); // deletes that one
    // This pad lives on the stack and joins the pass by construction alone. It must not be handed
    // to Install, which deletes the pad it later replaces.
    ReplacingPad plain(false);      // registered after: visited after
    Joystick_c::TickAll(0.1f);
    EXPECT_FALSE(fuzzy.IsDown()) << "the fuzzy buttons ran";
    EXPECT_EQ(Order(), (std::vector<std::string>{"replacing pad", "pad"}));
    EXPECT_NE(Joystick_c::m_instance, replacing);
    EXPECT_EQ(Joystick_c::Size(), padsBefore + 1) << "the replaced pad is gone, its successor and plain stay";
    Joystick_c::Install(new JoystickNULL_c());
}

TEST(Joystick, APadDestroyedWhileCurrentLeavesNoDanglingCurrentPad)
{
    Joystick_c* const previous = Joystick_c::m_instance; // set aside, not deleted
    auto* pad = new JoystickNULL_c();
    // Assigned directly, since Install would delete the previous pad, which is put back at the
    // end.
    Joystick_c::m_instance = pad;
    // The shared pointer keeps the dispatcher alive after its pad, so destroying the pad has to
    // clear the owner link; otherwise a later GetSafe could read through a deleted pad.
    std::shared_ptr<Engine::Controller::ControllerEventDispatcher_c> const reader = pad->GetEventDispatcher();
    delete pad;
    EXPECT_EQ(Joystick_c::m_instance, nullptr);
    EXPECT_EQ(reader->GetOwner(), nullptr) << "a reader that kept the dispatcher reads nothing";
    EXPECT_FALSE(reader->GetSafe<bool>("CHUTE"));
    Joystick_c::m_instance = previous;
}
} // namespace
