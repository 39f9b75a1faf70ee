// The game's 21 control events on the boot's null pad: the game object registers them all when it is
// built, each name reads its own bit (held, pressed or released this frame) or stick axis and nothing
// else, and a game built with no pad current logs one line and registers nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/main/Game.h"
#include "engine/input/ControllerEventDispatcher.h"
#include "engine/input/Joystick.h"
#include "game/core/GameControlEvents.h"
#include "game/core/GravlinGame.h"
#include "tests/game/core/GameTestStage.h"
#include "tests/support/LogCapture.h"

namespace
{
using namespace Engine::Controller;

// How a row's functor reads the pad.
enum class Source
{
    Held,        // the bit is down
    Pressed,     // the bit went down this frame
    Released,    // the bit went up this frame
    StickAxis,   // a normalised stick axis, as a float
    StickPushUp, // a left-stick axis pushed past +0.5, once
    StickPushDown,
};

struct Row_s
{
    char const* name;
    Source source;
    std::uint32_t mask; // buttons: the bit
    int side;           // sticks: 0 left, 1 right
    int axis;           // sticks: 0 x, 1 y
};

Row_s const kTable[] = {
    {"START_GAME", Source::Pressed, PAD_BUTTON::START, 0, 0},
    {"PAUSE", Source::Pressed, PAD_BUTTON::START, 0, 0},
    {"MOVE_BEXO_X", Source::StickAxis, 0, 0, 0},
    {"MOVE_BEXO_Y", Source::StickAxis, 0, 0, 1},
    {"MOVE_GUN_X", Source::StickAxis, 0, 0, 0},
    {"MOVE_GUN_Y", Source::StickAxis, 0, 0, 1},
    {"MOVE_GUN_ROTATE_X", Source::StickAxis, 0, 1, 0},
    {"MOVE_GUN_ROTATE_Y", Source::StickAxis, 0, 1, 1},
    {"CHUTE", Source::Held, PAD_BUTTON::A, 0, 0},
    {"CHUTE_RELEASED", Source::Released, PAD_BUTTON::A, 0, 0},
    {"FIRE", Source::Held, PAD_BUTTON::RIGHT_TRIGGER, 0, 0},
    {"DOG_1_ABILITY", Source::Held, PAD_BUTTON::B, 0, 0},
    {"DOG_2_ABILITY", Source::Held, PAD_BUTTON::X, 0, 0},
    {"DOG_WHISTLE", Source::Pressed, PAD_BUTTON::LEFT_SHOULDER, 0, 0},
    {"MENU_SELECT", Source::Held, PAD_BUTTON::A, 0, 0},
    {"MENU_SELECT_RELEASED", Source::Released, PAD_BUTTON::A, 0, 0},
    {"MENU_UP", Source::StickPushUp, 0, 0, 1},
    {"MENU_DOWN", Source::StickPushDown, 0, 0, 1},
    {"MENU_LEFT", Source::StickPushDown, 0, 0, 0},
    {"MENU_RIGHT", Source::StickPushUp, 0, 0, 0},
    {"TV_MENU_SCROLL", Source::StickAxis, 0, 1, 1},
};

std::uint32_t const kBits[] = {PAD_BUTTON::START,
                               PAD_BUTTON::A,
                               PAD_BUTTON::B,
                               PAD_BUTTON::X,
                               PAD_BUTTON::Y,
                               PAD_BUTTON::RIGHT_SHOULDER,
                               PAD_BUTTON::LEFT_SHOULDER,
                               PAD_BUTTON::LEFT_TRIGGER,
                               PAD_BUTTON::RIGHT_TRIGGER};

bool IsButton(Source s)
{
    return s == Source::Held || s == Source::Pressed || s == Source::Released;
}

class GameControlEventsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GameTest::UseNullStage();
        Engine::Game_c::GameBootInitialise(); // installs the null pad, as at launch
    }
    void SetUp() override
    {
        Joystick_c::Install(new JoystickNULL_c()); // a fresh boot pad for each test
        m_game = std::make_unique<Gravlin::GravlinGame_c>();
        m_pad = Joystick_c::m_instance;
        m_events = m_pad->GetEventDispatcher();
    }
    void TearDown() override
    {
        m_events.reset();
        m_game.reset();
        Joystick_c::Install(new JoystickNULL_c());
    }

    // No bit down, pressed or released; sticks centred; every stick one-shot re-armed.
    void ClearPad()
    {
        m_pad->SetButtons(0u, ~0u);
        m_pad->SetOneShots(0u, ~0u);
        m_pad->SetOneShotsReleased(0u, ~0u);
        m_pad->SetLeftStickXY(0, 0);
        m_pad->SetRightStickXY(0, 0);
        for (Row_s const& row : kTable)
        {
            m_events->GetSafe<bool>(row.name);
        }
    }

    std::unique_ptr<Gravlin::GravlinGame_c> m_game;
    Joystick_c* m_pad = nullptr;
    std::shared_ptr<ControllerEventDispatcher_c> m_events;
};
} // namespace

TEST_F(GameControlEventsTest, TheGameObjectRegistersTheTwentyOneEventsOnTheBootPad)
{
    ASSERT_EQ(m_events->GetEventCount(), 21u);
    ASSERT_EQ(std::size(kTable), Gravlin::ControlEvents::kNames.size());
    for (std::size_t i = 0; i < std::size(kTable); ++i)
    {
        EXPECT_EQ(Gravlin::ControlEvents::kNames[i], kTable[i].name) << i;
        EXPECT_NE(m_events->Find(kTable[i].name), nullptr) << kTable[i].name;
    }
    // Two functors on the one start bit.
    EXPECT_NE(m_events->Find("PAUSE"), m_events->Find("START_GAME"));

    // On the null pad nothing is down: every event reads false and 0, frame after frame.
    for (int frame = 0; frame < 3; ++frame)
    {
        Joystick_c::TickAll(1.0f / 60.0f);
        for (Row_s const& row : kTable)
        {
            EXPECT_FALSE(Gravlin::ControlEvents::ReadBool(row.name)) << row.name;
            EXPECT_EQ(m_events->GetSafe<float>(row.name), 0.0f) << row.name;
        }
    }
}

// Every named bit in each of its three edge states: a button event reads true for its own bit in the
// states its kind reads (held also covers the frame of the press) and false for every other bit.
TEST_F(GameControlEventsTest, EachButtonEventReadsItsOwnBitOnly)
{
    Source const states[] = {Source::Held, Source::Pressed, Source::Released};
    for (std::uint32_t bit : kBits)
    {
        for (Source state : states)
        {
            ClearPad();
            if (state == Source::Held)
            {
                m_pad->SetButtons(bit, bit);
                m_pad->SetOneShots(0u, bit); // down since an earlier frame
            }
            else if (state == Source::Pressed)
            {
                m_pad->SetOneShots(bit, bit);
            }
            else
            {
                m_pad->SetOneShotsReleased(bit, bit);
            }
            for (Row_s const& row : kTable)
            {
                bool expected = false;
                if (IsButton(row.source) && row.mask == bit)
                {
                    expected =
                        row.source == state || (row.source == Source::Held && state == Source::Pressed);
                }
                EXPECT_EQ(m_events->GetSafe<bool>(row.name), expected)
                    << row.name << " bit " << bit << " state " << static_cast<int>(state);
                EXPECT_EQ(m_events->GetSafe<float>(row.name), 0.0f) << row.name;
            }
        }
    }
}

// Sticks: each axis event reads its own side and axis; the menu events fire once per push past the
// line on their own side of their own left-stick axis.
TEST_F(GameControlEventsTest, EachStickEventReadsItsOwnAxis)
{
    ClearPad();
    m_pad->SetLeftStickXY(20000, -14000);
    m_pad->SetRightStickXY(-26000, 17000);
    b2Vec2 const axes[2] = {m_pad->GetLeftStickXYNormalised(), m_pad->GetRightStickXYNormalised()};
    ASSERT_TRUE(axes[0].x > 0.0f && axes[0].y < 0.0f && axes[1].x < 0.0f && axes[1].y > 0.0f);
    for (Row_s const& row : kTable)
    {
        if (row.source == Source::StickAxis)
        {
            float const expected = row.axis == 0 ? axes[row.side].x : axes[row.side].y;
            EXPECT_FLOAT_EQ(m_events->GetSafe<float>(row.name), expected) << row.name;
            EXPECT_FALSE(m_events->GetSafe<bool>(row.name)) << row.name;
        }
    }

    struct Push_s
    {
        int x, y;
        char const* fires;
    };
    Push_s const pushes[] = {
        {0, 32767, "MENU_UP"},    {0, -32767, "MENU_DOWN"}, {-32767, 0, "MENU_LEFT"},
        {32767, 0, "MENU_RIGHT"}, {0, 32767, "MENU_UP"}, // fires again: the centred read in between re-armed
                                                         // it
    };
    for (Push_s const& push : pushes)
    {
        ClearPad();
        m_pad->SetLeftStickXY(push.x, push.y);
        m_pad->SetRightStickXY(32767, 32767); // the right stick drives no menu event
        for (int read = 0; read < 2; ++read)
        {
            for (Row_s const& row : kTable)
            {
                if (row.source == Source::StickPushUp || row.source == Source::StickPushDown)
                {
                    bool const expected = read == 0 && std::string(row.name) == push.fires;
                    EXPECT_EQ(m_events->GetSafe<bool>(row.name), expected)
                        << row.name << " push " << push.fires << " read " << read;
                }
            }
        }
    }
}

TEST(GameControlEventsNoPad, AGameBuiltWithNoPadLogsOneLineAndRegistersNothing)
{
    GameTest::UseNullStage();
    Joystick_c* const previous = Joystick_c::m_instance;
    Joystick_c::m_instance = nullptr; // as before the engine boot
    {
        TestSupport::LogCapture log;
        Gravlin::GravlinGame_c game;
        EXPECT_EQ(log.Count("GAME: no current pad; the control events are not registered"), 1);
        EXPECT_FALSE(Gravlin::ControlEvents::ReadBool("START_GAME"));
    }
    Joystick_c::m_instance = previous;
}
