// Named control events: the game's 21-event table on the boot's null pad, the hero's style sets on
// an on-screen pad, reads of the wrong type, stick one-shot latches, first registration wins, and
// the dispatcher owning (and freeing) every functor registered on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/ControllerEventDispatcher.h"
#include "engine/input/Joystick.h"
#include "tests/engine/input/GameEventTable.h"

namespace
{
using namespace Engine::Controller;
using Functors = Engine::Templates::Autolist<ControllerAtomicFunct_c>;

constexpr std::uint32_t kA = PAD_BUTTON::A;
using InputTest::kGameEvents;
using InputTest::RegisterGameEvents;

// A pad whose hardware the test sets each frame.
class ScriptedPad : public JoystickNULL_c
{
public:
    // Copies the scripted values into the pad during its tick, so a test must set them before
    // calling TickAll. The exact stick value is stored last because SetLeftStickXY would otherwise
    // overwrite it.
    void ReadHardware(float dt) override
    {
        (void)dt;
        SetButtonA(m_a);
        SetTriggerR(m_fire);
        SetLeftStickXY(m_left.x, m_left.y);
        SetRightStickXY(m_right.x, m_right.y);
        SetButtons(m_start ? PAD_BUTTON::START : 0u, PAD_BUTTON::START);
        if (m_exactLeft)
        {
            m_leftStickNormalised = m_exact; // a value the clamp's rounding cannot give exactly
        }
    }
    bool m_exactLeft = false;
    b2Vec2 m_exact{0.0f, 0.0f};
    // The trigger and button A take an analogue level; the tests use only the two ends, 0 and 255.
    unsigned char m_a = 0;
    unsigned char m_fire = 0;
    // Raw stick positions, where 32767 is full deflection and reads as 1.0 after normalising.
    struct
    {
        int x = 0;
        int y = 0;
    } m_left, m_right;
    bool m_start = false;
};

TEST(ControllerEvents, TheGameTableOnTheNullPadReadsFalseOrZero)
{
    auto* pad = new JoystickNULL_c();
    // Install takes over the raw pointer: the pad is deleted when another one replaces it, so
    // tests do not delete it themselves.
    Joystick_c::Install(pad);
    std::shared_ptr<ControllerEventDispatcher_c> const events = pad->GetEventDispatcher();
    RegisterGameEvents(*events);
    ASSERT_EQ(events->GetEventCount(), 21u);
    // More than one frame, so that one-shots and latches also get the chance to go wrong after the
    // first tick.
    for (int frame = 0; frame < 3; ++frame)
    {
        Joystick_c::TickAll(1.0f / 60.0f);
        for (std::string const& name : kGameEvents)
        {
            EXPECT_FALSE(events->GetSafe<bool>(name)) << name;
            EXPECT_EQ(events->GetSafe<float>(name), 0.0f) << name;
        }
    }
    // A name that was never registered, even an empty one, reads as false or zero and is not an
    // error.
    EXPECT_FALSE(events->GetSafe<bool>("NOT_AN_EVENT"));
    EXPECT_EQ(events->GetSafe<float>(""), 0.0f);
    // Leaves a fresh pad behind, so the events registered here do not reach the next test.
    Joystick_c::Install(new JoystickNULL_c());
}

TEST(ControllerEvents, TheGameTableReadsTheHardwareBehindEachName)
{
    auto* pad = new ScriptedPad();
    Joystick_c::Install(pad);
    std::shared_ptr<ControllerEventDispatcher_c> const events = pad->GetEventDispatcher();
    RegisterGameEvents(*events);
    struct Frame_s
    {
        unsigned char a;
        bool start;
        int leftY;
        std::vector<std::string> trueEvents;
    };
    // Each row depends on the ones before it. The release events in the third row need A to have
    // been down in the second, and they are gone again in the fourth because a release lasts one
    // frame.
    std::vector<Frame_s> const frames = {
        {255, true, 0, {"CHUTE", "MENU_SELECT", "START_GAME", "PAUSE"}},
        {255, true, 0, {"CHUTE", "MENU_SELECT"}}, // the start bit is a one-shot
        {0, false, 32767, {"CHUTE_RELEASED", "MENU_SELECT_RELEASED", "MENU_UP"}},
        {0, false, 32767, {}}, // latched
        {0, false, 0, {}},     // the latch clears on this read
        {0, false, -32767, {"MENU_DOWN"}},
    };
    for (std::size_t f = 0; f < frames.size(); ++f)
    {
        pad->m_a = frames[f].a;
        pad->m_start = frames[f].start;
        pad->m_left.y = frames[f].leftY;
        Joystick_c::TickAll(1.0f / 60.0f);
        // Each event is read as a bool exactly once per frame. This matters for the stick events,
        // whose reads set and clear their latch: a second read in the frame MENU_UP fires would
        // already return false.
        for (std::string const& name : kGameEvents)
        {
            bool const expected = std::find(frames[f].trueEvents.begin(), frames[f].trueEvents.end(), name) !=
                                  frames[f].trueEvents.end();
            EXPECT_EQ(events->GetSafe<bool>(name), expected) << "frame " << f << " " << name;
        }
        // An axis event is not latched and follows the stick on every frame: 32767 gives 1, 0
        // gives 0 and -32767 gives -1.
        EXPECT_FLOAT_EQ(events->GetSafe<float>("MOVE_BEXO_Y"), frames[f].leftY / 32767.0f) << f;
        // The float operator of a button event is the base's: 0 even while held.
        EXPECT_EQ(events->GetSafe<float>("CHUTE"), 0.0f) << f;
    }
    Joystick_c::Install(new JoystickNULL_c());
}

TEST(ControllerEvents, StickOneShotLatchTable)
{
    auto* pad = new ScriptedPad();
    Joystick_c::Install(pad);
    std::shared_ptr<ControllerEventDispatcher_c> const events = pad->GetEventDispatcher();
    RegisterGameEvents(*events);
    struct Case_s
    {
        char const* event;
        std::vector<float> values; // left stick axis per frame (x for LEFT/RIGHT, y for UP/DOWN)
        std::vector<bool> reads;   // read in this frame?
        std::string expected;      // per read frame: 1 true, 0 false; '-' not read
    };
    // A stick event fires once beyond 0.5 and then stays latched until a read finds the stick back
    // inside. In the first row 0.6 fires, 0.7 is latched, 0.4 clears the latch and the next 0.6
    // fires again. In the second row the unread frames change nothing. Exactly 0.5 does neither:
    // in the MENU_DOWN row -0.5 does not fire, and it does not clear the latch for the -0.6 after
    // it.
    std::vector<Case_s> const cases = {
        {"MENU_UP", {0.0f, 0.6f, 0.7f, 0.4f, 0.6f}, {true, true, true, true, true}, "01001"},
        {"MENU_UP", {0.6f, 0.6f, 0.6f, 0.6f, 0.4f, 0.6f}, {true, false, false, true, true, true}, "1--001"},
        {"MENU_DOWN",
         {-0.5f, -0.6f, -0.5f, -0.6f, -0.4f, -0.6f},
         {true, true, true, true, true, true},
         "010001"},
        {"MENU_LEFT", {-0.6f, 0.0f, -0.6f}, {true, true, true}, "101"},
        {"MENU_RIGHT", {0.6f, 0.0f, 0.6f}, {true, true, true}, "101"},
    };
    for (Case_s const& c : cases)
    {
        std::string shown;
        bool const horizontal = std::string(c.event) == "MENU_LEFT" || std::string(c.event) == "MENU_RIGHT";
        for (std::size_t f = 0; f < c.values.size(); ++f)
        {
            float const v = c.values[f];
            // Bypasses the raw integer position, because the cases at exactly 0.5 would be
            // meaningless with a rounded value.
            pad->m_exactLeft = true;
            pad->m_exact = horizontal ? b2Vec2(v, 0.0f) : b2Vec2(0.0f, v);
            Joystick_c::TickAll(1.0f / 60.0f);
            shown += c.reads[f] ? (events->GetSafe<bool>(c.event) ? '1' : '0') : '-';
        }
        EXPECT_EQ(shown, c.expected) << c.event;
        pad->m_exact.SetZero();
        // The zero reaches the pad only through a tick, so this has to come before the read that
        // clears the latch.
        Joystick_c::TickAll(1.0f / 60.0f);
        events->GetSafe<bool>(c.event); // a read at rest clears the latch for the next case
    }
    Joystick_c::Install(new JoystickNULL_c());
}

// The hero's style sets (styles 1 to 4) registered on a fresh pad each.
TEST(ControllerEvents, StyleSetsLeaveTheOtherGameEventsUnregistered)
{
    using L = StickNorm_c<STICK_SIDE::LEFT, STICK_AXIS::X, EXTENTS::WHOLE>;
    using LY = StickNorm_c<STICK_SIDE::LEFT, STICK_AXIS::Y, EXTENTS::WHOLE>;
    using R = StickNorm_c<STICK_SIDE::RIGHT, STICK_AXIS::X, EXTENTS::WHOLE>;
    using RY = StickNorm_c<STICK_SIDE::RIGHT, STICK_AXIS::Y, EXTENTS::WHOLE>;
    struct Style_s
    {
        int style;
        std::vector<std::string> names;
    };
    std::vector<Style_s> const styles = {
        {1, {"MOVE_BEXO_X", "MOVE_BEXO_Y", "CHUTE", "CHUTE_RELEASED"}},
        {2, {"MOVE_BEXO_X", "MOVE_BEXO_Y", "CHUTE", "CHUTE_RELEASED"}},
        {3,
         {"MOVE_GUN_ROTATE_X", "MOVE_GUN_ROTATE_Y", "MOVE_BEXO_X", "MOVE_BEXO_Y", "CHUTE", "CHUTE_RELEASED"}},
        {4, {"MOVE_GUN_ROTATE_X", "MOVE_GUN_ROTATE_Y", "FIRE"}},
    };
    for (Style_s const& s : styles)
    {
        auto* pad = new ScriptedPad();
        Joystick_c::Install(pad);
        // The dispatcher belongs to the pad, so this reference is good only until the next
        // Install.
        ControllerEventDispatcher_c& d = *pad->GetEventDispatcher();
        if (s.style == 4)
        {
            d.RegisterEvent("MOVE_GUN_ROTATE_X", *new L(0.0f)); // style 4 turns the gun with the left stick
            d.RegisterEvent("MOVE_GUN_ROTATE_Y", *new LY(0.0f));
            d.RegisterEvent("FIRE", *new buttonPress_c<PAD_BUTTON::RIGHT_TRIGGER>());
        }
        else
        {
            // Style 3 is the set of styles 1 and 2 with gun rotation on the right stick added.
            if (s.style == 3)
            {
                d.RegisterEvent("MOVE_GUN_ROTATE_X", *new R(0.0f));
                d.RegisterEvent("MOVE_GUN_ROTATE_Y", *new RY(0.0f));
            }
            d.RegisterEvent("MOVE_BEXO_X", *new L(0.0f));
            d.RegisterEvent("MOVE_BEXO_Y", *new LY(0.0f));
            d.RegisterEvent("CHUTE", *new buttonPress_c<kA>());
            d.RegisterEvent("CHUTE_RELEASED", *new buttonReleased_c<kA>());
        }
        // Everything is held at once, the left stick fully along x and the right fully along y, so
        // an event bound to the wrong input or registered by mistake would show a value.
        pad->m_left = {32767, 0};
        pad->m_right = {0, 32767};
        pad->m_a = 255;
        pad->m_fire = 255;
        pad->m_start = true;
        Joystick_c::TickAll(1.0f / 60.0f);
        for (std::string const& name : kGameEvents)
        {
            bool const registered = std::find(s.names.begin(), s.names.end(), name) != s.names.end();
            // Find tells an unregistered event from one that merely reads zero, which GetSafe
            // cannot do.
            EXPECT_EQ(d.Find(name) != nullptr, registered) << "style " << s.style << " " << name;
            if (!registered)
            {
                EXPECT_FALSE(d.GetSafe<bool>(name)) << "style " << s.style << " " << name;
                EXPECT_EQ(d.GetSafe<float>(name), 0.0f) << "style " << s.style << " " << name;
            }
        }
        EXPECT_FALSE(d.GetSafe<bool>("PAUSE")) << "the start bit is down, but no pause is registered";
        // Only style 4 reads the left stick here. Style 3 has the event too, but on the right
        // stick, whose x is 0; styles 1 and 2 have no such event.
        EXPECT_FLOAT_EQ(d.GetSafe<float>("MOVE_GUN_ROTATE_X"), s.style == 4 ? 1.0f : 0.0f) << s.style;
        EXPECT_EQ(d.GetSafe<bool>("FIRE"), s.style == 4) << s.style;
    }
    Joystick_c::Install(new JoystickNULL_c());
}

TEST(ControllerEvents, FirstRegistrationWinsAndTheDispatcherOwnsEveryFunctor)
{
    // The list counts the live functors of all pads, so the test compares against this starting
    // count and not against zero.
    std::size_t const before = Functors::Size();
    {
        auto* pad = new ScriptedPad();
        Joystick_c::Install(pad);
        ControllerEventDispatcher_c& d = *pad->GetEventDispatcher();
        auto* first = new buttonPress_c<kA>();
        auto* second = new buttonPress_c<PAD_BUTTON::B>();
        EXPECT_TRUE(d.RegisterEvent("FIRE", *first));
        EXPECT_FALSE(d.RegisterEvent("FIRE", *second));    // refused, but owned
        EXPECT_TRUE(d.RegisterEvent("ALSO_FIRE", *first)); // one functor under two names, owned once
        EXPECT_EQ(d.GetOwnedFunctorCount(), 2u);
        pad->m_a = 255;
        Joystick_c::TickAll(1.0f / 60.0f);
        EXPECT_TRUE(d.GetSafe<bool>("FIRE"));
        EXPECT_EQ(d.Find("FIRE"), first);
        // Both functors are alive, the refused one as well, and registering the first under a
        // second name created nothing new.
        EXPECT_EQ(Functors::Size(), before + 2);

        // A functor another pad's events own is refused there and stays with its owner.
        auto* other = new JoystickNULL_c();
        EXPECT_FALSE(other->GetEventDispatcher()->RegisterEvent("FIRE", *first));
        // This pad was never installed, so nothing else deletes it. Its dispatcher goes with it
        // and must not take the functor it refused, which the next check finds still in place.
        delete other;
        EXPECT_EQ(d.Find("FIRE"), first);
        Joystick_c::Install(new JoystickNULL_c()); // the pad goes, with its dispatcher and functors
    }
    // Back at the starting count: each functor was freed, and the refused one was not leaked.
    EXPECT_EQ(Functors::Size(), before);
}

// A functor's set writes its bits into the pad; a tick that replaces the pad survives.
class ReplacingFunctor : public ControllerAtomicFunct_c
{
public:
    void tick(Joystick_c const& pad, float dt) override
    {
        (void)dt;
        ++m_ticks;
        // Replaces the pad only while the one being ticked is the installed one, so a tick on a
        // pad already replaced does not install yet another.
        if (&pad == Joystick_c::m_instance)
        {
            Joystick_c::Install(new JoystickNULL_c());
        }
    }
    int m_ticks = 0;
};

TEST(ControllerEvents, SettersWriteThePadAndATickMayReplaceThePad)
{
    auto* pad = new ScriptedPad();
    Joystick_c::Install(pad);
    ControllerEventDispatcher_c& d = *pad->GetEventDispatcher();
    auto* press = new buttonPress_c<kA>();
    auto* oneShot = new buttonOneShot_c<PAD_BUTTON::B>();
    auto* released = new buttonReleased_c<PAD_BUTTON::X>();
    d.RegisterEvent("P", *press);
    d.RegisterEvent("O", *oneShot);
    d.RegisterEvent("R", *released);
    // Each kind of functor writes to its own set of bits: held buttons, one-shots or released
    // one-shots. No tick is involved, so the checks below see exactly what these calls wrote.
    press->set(*pad, true);
    oneShot->set(*pad, true);
    released->set(*pad, true);
    EXPECT_NE(pad->GetButtons() & kA, 0u);
    EXPECT_NE(pad->GetOneShots() & PAD_BUTTON::B, 0u);
    EXPECT_NE(pad->GetOneShotsReleased() & PAD_BUTTON::X, 0u);
    press->set(*pad, false);
    EXPECT_EQ(pad->GetButtons() & kA, 0u);

    auto* replacing = new ReplacingFunctor();
    d.RegisterEvent("REPLACE", *replacing);
    Joystick_c::TickAll(1.0f / 60.0f); // the pad is replaced inside its own Tick, deleted after the pass
    // Compares addresses only, since the old pad has been deleted by now, and neither pad nor d
    // may be used any more. The addresses must differ because the new pad was allocated while the
    // old one still existed.
    EXPECT_NE(Joystick_c::m_instance, pad);
    Joystick_c::Install(new JoystickNULL_c());
}
} // namespace
