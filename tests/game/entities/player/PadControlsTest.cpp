// The falling hero's on-screen pad in the booted game on the null backend: the control-mode table,
// each mode's sticks, buttons and events, a SouthPaw rebuild with the sides swapped, a finger kept
// across a rebuild, the start-up pad's events gone once a pad was built, the buttons refusing the
// player's own side, the pad removed when the hero leaves the falling state, and the stick steering
// the hero through the movement step (never diving him).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/NotadPointer.h"
#include "engine/core/TokenFile.h"
#include "engine/input/Controller.h"
#include "engine/input/ControllerEventDispatcher.h"
#include "engine/input/Joystick.h"
#include "engine/input/JoystickVirtual.h"
#include "game/core/GameControlEvents.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/entities/player/JoystickVirtualGravlin.h"
#include "platform/stage/SceneRunner.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Engine::Controller::Controller_c;
using Engine::Controller::Joystick_c;
using Engine::Controller::JoystickVirtual_c;
using Engine::Controller::PAD_BUTTON;
using Gravlin::Entity::EntityGravlin_c;
using State = Gravlin::Entity::EntityStateGravlinPhysicsBased_c;

class PadControlsTest : public GameTest::BootedGame
{
protected:
    void SetUp() override
    {
        GameTest::BootedGame::SetUp();
        Game()->m_options.m_data.UseVirtualJoystick = false;
        Game()->m_options.m_data.SouthPaw = false;
        Game()->m_options.m_data.TrainingEnabled = false;
        Game()->m_trainingThisFrame = Game()->m_trainingCompleted = false;
        m_hero = new EntityGravlin_c(b2Vec2(0.0f, 0.0f));
        m_previousHero = Game()->GetGravlin();
        Game()->SetGravlin(m_hero);
        m_hero->SetStateFalling();
        m_state = m_hero->GetPhysicsBasedState();
    }
    void TearDown() override
    {
        m_hero->SetLifeState(Engine::Entity::LifeState::ToRemove);
        Frame();
        Game()->SetGravlin(m_previousHero.Get());
        Game()->m_options.m_data.UseVirtualJoystick = false;
        Game()->m_options.m_data.SouthPaw = false;
        ClearTouches();
    }

    static JoystickVirtual_c* Pad() { return dynamic_cast<JoystickVirtual_c*>(Joystick_c::m_instance); }
    static bool HasEvent(char const* name)
    {
        return Joystick_c::m_instance->GetEventDispatcher()->Find(name) != nullptr;
    }
    static float Width() { return Stage::SceneRunner::Instance().GetWinSize().width; }
    static void ClearTouches()
    {
        Controller_c& c = Controller_c::Instance();
        for (int slot = 0; slot < Controller_c::kSlotCount; ++slot)
        {
            c.m_touchStarted[slot] = c.m_touchDown[slot] = c.m_touchEnded[slot] = c.m_touchClaimed[slot] =
                false;
        }
    }
    // A finger put down at a screen point (origin bottom left) and held.
    static void Press(int slot, b2Vec2 point)
    {
        Controller_c& c = Controller_c::Instance();
        c.m_touchStarted[slot] = c.m_touchDown[slot] = true;
        c.m_touchClaimed[slot] = false;
        c.m_screenPosition[slot] = point;
    }
    static void Hold(int slot, b2Vec2 point)
    {
        Controller_c& c = Controller_c::Instance();
        c.m_touchStarted[slot] = false;
        c.m_screenPosition[slot] = point;
    }

    EntityGravlin_c* m_hero = nullptr;
    // The front end's hero, put back afterwards unless a run's end removed him meanwhile.
    Engine::Templates::NotadPointer<EntityGravlin_c> m_previousHero;
    State* m_state = nullptr;
};

TEST(PadModeTable, TheModeWithoutGunsFollowsTheStickOptionAndTheCanopyLesson)
{
    struct Row
    {
        bool stick, training, started, finished;
        int mode;
    };
    Row const rows[] = {
        {false, false, false, false, 0}, {false, true, false, false, 0}, {true, false, false, false, 2},
        {true, true, false, false, 1},   {true, true, true, false, 2},   {true, true, false, true, 2},
        {true, false, true, true, 2},
    };
    for (Row const& r : rows)
    {
        EXPECT_EQ(State::PadModeWithoutGuns(r.stick, r.training, r.started, r.finished), r.mode)
            << r.stick << r.training << r.started << r.finished;
    }
}

// Each mode's controls: where they sit, which pad stick or bit they drive, and the events.
TEST_F(PadControlsTest, EachModeBuildsItsSticksButtonAndEvents)
{
    struct Row
    {
        bool stick;
        bool guns;
        int mode;
        std::size_t sticks;
        std::uint32_t buttonBit; // 0: no button
        bool firstDrivesLeft;
        float rimActive;
        std::vector<char const*> events;
        std::vector<char const*> absent;
    };
    std::vector<Row> const rows = {
        {true,
         false,
         2,
         1,
         PAD_BUTTON::A,
         true,
         0.7f,
         {"MOVE_BEXO_X", "MOVE_BEXO_Y", "CHUTE", "CHUTE_RELEASED"},
         {"FIRE", "MOVE_GUN_ROTATE_X", "START_GAME", "PAUSE"}},
        {true,
         true,
         3,
         2,
         0,
         true,
         0.8f,
         {"MOVE_GUN_ROTATE_X", "MOVE_GUN_ROTATE_Y", "MOVE_BEXO_X", "MOVE_BEXO_Y", "CHUTE", "CHUTE_RELEASED"},
         {"FIRE"}},
        {false,
         true,
         4,
         1,
         PAD_BUTTON::RIGHT_TRIGGER,
         true,
         0.7f,
         {"MOVE_GUN_ROTATE_X", "MOVE_GUN_ROTATE_Y", "FIRE"},
         {"MOVE_BEXO_X", "CHUTE", "CHUTE_RELEASED"}},
    };
    float const w = Width();
    for (Row const& r : rows)
    {
        Game()->m_options.m_data.UseVirtualJoystick = r.stick;
        m_state->m_gunsActive = r.guns;
        m_state->m_wantedPadMode = r.guns ? (r.stick ? 3 : 4) : 0;
        m_state->CreateVirtualJoystick(*m_hero);
        ASSERT_EQ(m_state->m_padMode, r.mode);
        JoystickVirtual_c* const pad = Pad();
        ASSERT_NE(pad, nullptr) << r.mode;
        ASSERT_EQ(pad->GetStickCount(), r.sticks) << r.mode;
        EXPECT_EQ(pad->GetButtonCount(), r.buttonBit != 0 ? 1u : 0u) << r.mode;
        Engine::Controller::JoystickVirtualStickOptions_c const& first = pad->GetStick(0)->GetOptions();
        EXPECT_EQ(m_state->m_steeringStick, pad->GetStick(0));
        EXPECT_EQ(first.m_isLeftStick, r.firstDrivesLeft);
        EXPECT_FLOAT_EQ(first.m_position.x, 0.12f * w) << "the near side";
        EXPECT_FLOAT_EQ(first.m_position.y, 0.25f * w);
        EXPECT_EQ(first.m_layerName, "UI");
        EXPECT_EQ(first.m_knobSpriteName, "BEXO_PAD_STICK_00000");
        EXPECT_EQ(first.m_rimSpriteName, "BEXO_PAD_SURROUND_00000");
        EXPECT_FLOAT_EQ(first.m_knobTravel, 0.1f * w);
        EXPECT_FLOAT_EQ(first.m_activationRadius, 0.12f * w);
        EXPECT_FLOAT_EQ(first.m_rimActiveOpacity, r.rimActive) << r.mode;
        EXPECT_FLOAT_EQ(first.m_rimIdleOpacity, r.mode == 3 ? 0.3f : 0.2f) << r.mode;
        if (r.sticks == 2)
        {
            EXPECT_FALSE(pad->GetStick(1)->GetOptions().m_isLeftStick) << "the aiming stick drives the right";
            EXPECT_FLOAT_EQ(pad->GetStick(1)->GetOptions().m_position.x, w - 0.12f * w);
            EXPECT_EQ(pad->GetStick(1)->GetOptions().m_touchIndex, -1);
        }
        if (r.buttonBit != 0)
        {
            EXPECT_EQ(pad->GetButton(0)->GetBit(), r.buttonBit);
            EXPECT_FLOAT_EQ(pad->GetButton(0)->GetPosition().x, w - 0.12f * w) << "the far side";
        }
        for (char const* name : r.events)
        {
            EXPECT_TRUE(HasEvent(name)) << r.mode << " " << name;
        }
        for (char const* name : r.absent)
        {
            EXPECT_FALSE(HasEvent(name)) << r.mode << " " << name;
        }
        EXPECT_EQ(Joystick_c::m_instance->GetEventDispatcher()->GetEventCount(), r.events.size()) << r.mode;
    }

    // Losing the guns with the option off removes the pad: a fresh null pad with no events.
    m_state->m_gunsActive = false;
    Game()->m_options.m_data.UseVirtualJoystick = false;
    m_state->CreateVirtualJoystick(*m_hero);
    EXPECT_EQ(m_state->m_padMode, 0);
    EXPECT_EQ(m_state->m_wantedPadMode, 0);
    EXPECT_EQ(m_state->m_steeringStick, nullptr);
    EXPECT_NE(dynamic_cast<Engine::Controller::JoystickNULL_c*>(Joystick_c::m_instance), nullptr);
    EXPECT_EQ(Joystick_c::m_instance->GetEventDispatcher()->GetEventCount(), 0u)
        << "the start-up pad's events do not come back";
    EXPECT_EQ(Gravlin::ControlEvents::ReadFloat("MOVE_BEXO_X"), 0.0f);
}

// Mode 1 (a training run before the canopy lesson): a steering stick and no canopy button.
TEST_F(PadControlsTest, TheTrainingRunsStickHasNoCanopyButton)
{
    Game()->m_options.m_data.UseVirtualJoystick = true;
    Game()->m_options.m_data.TrainingEnabled = true;
    if (!Game()->IsTrainingEnabled())
    {
        GTEST_SKIP() << "the career's rank is above the first";
    }
    m_state->CreateVirtualJoystick(*m_hero);
    ASSERT_EQ(m_state->m_padMode, 1);
    ASSERT_NE(Pad(), nullptr);
    EXPECT_EQ(Pad()->GetButtonCount(), 0u);
    Press(4, b2Vec2(Width() - 0.12f * Width(), 0.25f * Width())); // where the canopy button would be
    Frame();
    EXPECT_FALSE(Gravlin::ControlEvents::ReadBool("CHUTE")) << "nothing drives the canopy bit";
    Game()->m_trainingThisFrame = true; // the lesson runs: the canopy button comes
    m_state->CreateVirtualJoystick(*m_hero);
    EXPECT_EQ(m_state->m_padMode, 2);
    EXPECT_EQ(Pad()->GetButtonCount(), 1u);
    Game()->m_trainingThisFrame = false; // the lesson completed: the button stays
    Game()->m_trainingCompleted = true;
    m_state->CreateVirtualJoystick(*m_hero);
    EXPECT_EQ(m_state->m_padMode, 2);
    EXPECT_EQ(Pad()->GetButtonCount(), 1u);
}

// Switching SouthPaw rebuilds the pad at once with the sides swapped; a finger held on the steering
// stick is carried over when the mode changes.
TEST_F(PadControlsTest, SouthPawRebuildsWithTheSidesSwappedAndAHeldFingerCarriesOver)
{
    Game()->m_options.m_data.UseVirtualJoystick = true;
    m_state->CreateVirtualJoystick(*m_hero);
    ASSERT_EQ(m_state->m_padMode, 2);
    JoystickVirtual_c* const before = Pad();
    m_state->CreateVirtualJoystick(*m_hero);
    EXPECT_EQ(Pad(), before) << "same mode, same side: no rebuild";

    float const w = Width();
    Game()->m_options.m_data.SouthPaw = true;
    m_state->CreateVirtualJoystick(*m_hero);
    ASSERT_NE(Pad(), nullptr);
    EXPECT_EQ(m_state->m_padMode, 2);
    EXPECT_TRUE(m_state->m_southPaw);
    EXPECT_FLOAT_EQ(Pad()->GetStick(0)->GetOptions().m_position.x, w - 0.12f * w) << "the stick on the right";
    EXPECT_FLOAT_EQ(Pad()->GetButton(0)->GetPosition().x, 0.12f * w) << "the button on the left";

    // A finger takes the steering stick, then the guns come: the aiming stick keeps that finger.
    Press(6, Pad()->GetStick(0)->GetCentre());
    Frame();
    ASSERT_EQ(Pad()->GetStick(0)->GetTouchIndex(), 6);
    m_state->m_gunsActive = true;
    m_state->m_wantedPadMode = 3;
    m_state->CreateVirtualJoystick(*m_hero);
    ASSERT_EQ(m_state->m_padMode, 3);
    EXPECT_EQ(Pad()->GetStick(0)->GetOptions().m_touchIndex, 6);
    EXPECT_EQ(Pad()->GetStick(0)->GetTouchIndex(), 6);
    EXPECT_EQ(Pad()->GetStick(1)->GetTouchIndex(), -1);
    m_state->m_gunsActive = false;

    // SouthPaw off while the stick option goes off: the stale pad goes, not a pad of mode 0.
    Game()->m_options.m_data.SouthPaw = false;
    Game()->m_options.m_data.UseVirtualJoystick = false;
    m_state->CreateVirtualJoystick(*m_hero);
    EXPECT_EQ(m_state->m_padMode, 0);
    EXPECT_EQ(Pad(), nullptr);
}

// The canopy and fire buttons never take a touch on the player's own half (the left, the right with
// SouthPaw), even where the button reaches; sticks take any touch.
TEST_F(PadControlsTest, ButtonsRefuseThePlayersSideOfTheScreen)
{
    float const w = Width();
    Engine::Controller::JoystickVirtualButtonOptions_c options;
    JoystickVirtualButtonBullets_c const button(PAD_BUTTON::A, options);
    Gravlin::JoystickVirtualStickGravlin_c const stick(Engine::Controller::JoystickVirtualStickOptions_c{});
    struct Row
    {
        bool southPaw;
        float x;
        bool valid;
    };
    Row const rows[] = {{false, 0.1f, false}, {false, 0.5f, false}, {false, 0.51f, true}, {false, 0.9f, true},
                        {true, 0.9f, false},  {true, 0.51f, false}, {true, 0.5f, true},   {true, 0.1f, true}};
    for (Row const& r : rows)
    {
        Game()->m_options.m_data.SouthPaw = r.southPaw;
        b2Vec2 const point(r.x * w, 0.25f * w);
        EXPECT_EQ(button.GetIsValidPositionToActivate(point), r.valid) << r.southPaw << " " << r.x;
        EXPECT_TRUE(stick.GetIsValidPositionToActivate(point));
    }

    // Through the pad: a finger on the left half never presses the canopy button.
    Game()->m_options.m_data.SouthPaw = false;
    Game()->m_options.m_data.UseVirtualJoystick = true;
    m_state->CreateVirtualJoystick(*m_hero);
    ASSERT_EQ(m_state->m_padMode, 2);
    Press(2, b2Vec2(0.45f * w, 0.25f * w));
    Frame();
    EXPECT_FALSE(Pad()->GetButton(0)->IsPressed());
    ClearTouches();
    Press(3, Pad()->GetButton(0)->GetPosition());
    Frame();
    EXPECT_TRUE(Pad()->GetButton(0)->IsPressed());
    EXPECT_TRUE(Gravlin::ControlEvents::ReadBool("CHUTE"));
}

// Leaving the falling state (here: a death) removes the pad; ten fingers at once break nothing.
TEST_F(PadControlsTest, LeavingTheFallingStateRemovesThePad)
{
    Game()->m_options.m_data.UseVirtualJoystick = true;
    m_state->CreateVirtualJoystick(*m_hero);
    ASSERT_NE(Pad(), nullptr);
    b2Vec2 const centre = Pad()->GetStick(0)->GetCentre();
    for (int slot = 0; slot < Controller_c::kSlotCount; ++slot)
    {
        Press(slot, centre + b2Vec2(static_cast<float>(slot), 0.0f));
    }
    Joystick_c::TickAll(kFrame); // the pad's read, before the front end would take a finger
    ASSERT_NE(Pad(), nullptr);
    EXPECT_EQ(Pad()->GetStick(0)->GetTouchIndex(), 0) << "the stick takes the first finger only";
    m_hero->ChangeState("Dying");
    EXPECT_EQ(m_state->m_padMode, 0);
    EXPECT_EQ(Pad(), nullptr);
    EXPECT_NE(dynamic_cast<Engine::Controller::JoystickNULL_c*>(Joystick_c::m_instance), nullptr);
}

// The stick steers through the movement step: pushed right the hero drifts right; a sudden push
// down and back never dives him.
TEST_F(PadControlsTest, TheStickSteersTheHeroAndNeverDivesHim)
{
    Game()->m_options.m_data.UseVirtualJoystick = true;
    Frames(2); // the movement step builds the pad
    ASSERT_EQ(m_state->m_padMode, 2);
    b2Vec2 const centre = Pad()->GetStick(0)->GetCentre();
    float const travel = Pad()->GetStick(0)->GetOptions().m_knobTravel;
    float const x0 = m_hero->GetPosition().x;
    Press(1, centre + b2Vec2(travel, 0.0f));
    Frame();
    ASSERT_EQ(Pad()->GetStick(0)->GetTouchIndex(), 1);
    for (int i = 0; i < 30; ++i)
    {
        Hold(1, centre + b2Vec2(travel, 0.0f));
        Frame();
    }
    EXPECT_NEAR(Gravlin::ControlEvents::ReadFloat("MOVE_BEXO_X"), 1.0f, 1e-3f);
    EXPECT_GT(m_hero->GetPosition().x, x0 + 10.0f);
    for (int i = 0; i < 20; ++i)
    {
        Hold(1, centre + b2Vec2(0.0f, i % 2 == 0 ? -travel : travel));
        Frame();
        EXPECT_FALSE(m_hero->IsInFastfall()) << i;
    }
}
} // namespace

namespace
{
// The sensitivity names the options show for the three steering sensitivities are in the pack's
// English file.
TEST_F(PadControlsTest, TheSensitivityTextsAreInTheLanguageFile)
{
    static std::map<std::string, std::string> texts;
    texts.clear();
    Engine::General::FileUtils::ParseTokenFile reader(
        "Gravlin/Localisation/English.txt",
        [](std::string const& key, std::string const& value) { texts[key] = value; }, false);
    ASSERT_TRUE(reader.Parse());
    EXPECT_EQ(texts["Options.ControlSensitivity.Low"], "Low");
    EXPECT_EQ(texts["Options.ControlSensitivity.Medium"], "Medium");
    EXPECT_EQ(texts["Options.ControlSensitivity.High"], "High");
}
} // namespace
