// The pal buttons and the dog whistle in a booted run on the null backend (out of training, so the
// whistle panel is offered): the buttons' slots, the panel's region that keeps touches from the
// canopy only while the panel is shown, a release on the panel whistling the deck's first pal, the
// cooldown, and the pad's sequence with a press past the last pal choosing nothing.
#include <gtest/gtest.h>

#include "engine/input/Controller.h"
#include "engine/input/Joystick.h"
#include "game/core/GravlinGame.h"
#include "game/phases/PhaseManager.h"
#include "game/screens/RulesStates.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Gravlin::GravlinGame_c;
using Gravlin::GravlinRulesStateMainGame_c;
using Gravlin::PhaseManager_c;
constexpr std::uint32_t kLeftShoulder = 0x2000; // the pad's "DOG_WHISTLE"

class DogButtonsTest : public GameTest::BootedGame
{
protected:
    void SetUp() override
    {
        BootedGame::SetUp();
        m_training = Game()->m_options.m_data.TrainingEnabled;
        m_southPaw = Game()->m_options.m_data.SouthPaw;
        Game()->m_options.m_data.TrainingEnabled = false;
        Game()->m_options.m_data.SouthPaw = false;
        ASSERT_TRUE(StartRun());
        PhaseManager_c::Instance().m_palOverride = -1;
    }
    void TearDown() override
    {
        Engine::Controller::Controller_c& input = Engine::Controller::Controller_c::Instance();
        for (int i = 0; i < Engine::Controller::Controller_c::kSlotCount; ++i)
        {
            input.m_touchDown[i] = false;
            input.m_touchEnded[i] = false;
            input.m_touchClaimed[i] = false;
        }
        Pad().SetOneShots(0u, kLeftShoulder);
        PhaseManager_c::Instance().m_palOverride = -1;
        if (State() != "Frontend")
        {
            Gravlin::RequestRulesState("GameRestarting");
            TestSupport::StepUntil(
                "the front end after the test's run", [] { return State() == "Frontend"; }, [] { Frame(); },
                120);
        }
        Game()->m_options.m_data.TrainingEnabled = m_training;
        Game()->m_options.m_data.SouthPaw = m_southPaw;
    }

    static std::string State() { return Live()->m_rulesManager.GetCurrentStateName(); }
    static GravlinRulesStateMainGame_c& Screen() { return *GravlinRulesStateMainGame_c::m_thisPtr; }
    static Engine::Controller::Joystick_c& Pad() { return *Engine::Controller::Joystick_c::m_instance; }
    static float Width() { return Stage::SceneRunner::Instance().GetWinSize().width; }
    static b2Vec2 Ring() { return b2Vec2(0.1f * Width(), 0.1f * Width()); }
    static bool RingIgnoresTouches() { return Game()->IsPositionOverParachuteIgnoreRegion(Ring()); }

    static bool StartRun() { return JumpIntoARun(); }

    // The whistle's own step, n times, without the rest of the frame.
    static void Whistle(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            Screen().ProcessDogWhistle(kFrame);
        }
    }
    // One whistle step with the pad's whistle button pressed, then one with it up.
    static void PressPad()
    {
        Pad().SetOneShots(kLeftShoulder, kLeftShoulder);
        Whistle();
        Pad().SetOneShots(0u, kLeftShoulder);
    }

    bool m_training = true;
    bool m_southPaw = false;
};
} // namespace

TEST(DogButtonSlots, ANewButtonTakesTheLowestSlotNoButtonUses)
{
    using Buttons = std::list<GravlinRulesStateMainGame_c::DogButton>;
    struct Row
    {
        std::vector<int> slots; // in list order
        int expected;
    };
    Row const rows[] = {{{}, 0}, {{0}, 1}, {{0, 2}, 1}, {{1, 0}, 2}, {{2, 1}, 0}, {{3, 0, 1}, 2}};
    for (Row const& row : rows)
    {
        Buttons buttons;
        for (int slot : row.slots)
        {
            buttons.emplace_back().m_slot = slot;
        }
        EXPECT_EQ(GravlinRulesStateMainGame_c::LowestFreeSlot(buttons), row.expected);
    }
}

TEST_F(DogButtonsTest, TheRegionKeepsTouchesFromTheCanopyOnlyWhileThePanelIsShown)
{
    ASSERT_NE(Screen().m_whistleRing, nullptr) << "out of training the panel is offered";
    Whistle(3);
    ASSERT_EQ(Screen().m_whistlePanel.GetTarget(), 1.0f) << "no pals yet, three whistles";
    EXPECT_TRUE(RingIgnoresTouches());

    // The panel hides without a whistle (none left): the corner takes touches for the canopy again.
    Screen().m_whistlesLeft = 0;
    Whistle();
    EXPECT_EQ(Screen().m_whistlePanel.GetTarget(), 0.0f);
    EXPECT_FALSE(RingIgnoresTouches());

    // Shown again, then the run ends: no region outlives it.
    Screen().m_whistlesLeft = 3;
    Whistle(2);
    ASSERT_TRUE(RingIgnoresTouches());
    Gravlin::RequestRulesState("GameRestarting");
    ASSERT_TRUE(TestSupport::StepUntil(
        "the front end", [] { return State() == "Frontend"; }, [] { Frame(); }, 120));
    EXPECT_FALSE(RingIgnoresTouches());
}

TEST_F(DogButtonsTest, ReleasingOnThePanelWhistlesTheFirstPalThenTheCooldownGreysIt)
{
    Whistle(120); // the panel is up
    Engine::Controller::Controller_c& input = Engine::Controller::Controller_c::Instance();
    input.m_touchDown[2] = true;
    input.m_touchClaimed[2] = false;
    input.m_screenPosition[2] = Ring();
    Whistle();
    EXPECT_EQ(Screen().m_whistleSelection, 2) << "the touch on the ring opens the menu";
    EXPECT_TRUE(input.m_touchClaimed[2]);
    Whistle(10);
    EXPECT_NE(Screen().m_whistleDogButtons[0], nullptr) << "the deck's pals come out of the panel";
    input.m_touchDown[2] = false;
    input.m_touchEnded[2] = true;
    Whistle();
    input.m_touchEnded[2] = false;

    EXPECT_EQ(Screen().m_whistleSelection, -1);
    EXPECT_EQ(Screen().m_whistlesLeft, 2);
    EXPECT_FLOAT_EQ(Screen().m_whistleCooldown, 5.0f);
    EXPECT_EQ(PhaseManager_c::Instance().m_palOverride, 0) << "the deck's first pal, the normal one";
    EXPECT_EQ(PhaseManager_c::Instance().m_palBalloonTimer, 0.0f);
    EXPECT_FALSE(RingIgnoresTouches()) << "a whistle lets the corner go";

    // During the cooldown a touch on the ring opens nothing; after it, it does.
    input.m_touchDown[3] = true;
    input.m_screenPosition[3] = Ring();
    Whistle(60);
    EXPECT_EQ(Screen().m_whistleSelection, -1);
    input.m_touchDown[3] = false;
    Whistle(5 * 60);
    EXPECT_EQ(Screen().m_whistleCooldown, 0.0f);
    input.m_touchDown[3] = true;
    input.m_touchClaimed[3] = false;
    Whistle();
    EXPECT_EQ(Screen().m_whistleSelection, 3);
}

TEST_F(DogButtonsTest, ThePadMovesOnWithEachPressAndWhistlesAfterASecond)
{
    Whistle(120);
    PressPad();
    EXPECT_TRUE(Screen().m_whistlePadMode);
    EXPECT_EQ(Screen().m_whistleSelection, 1) << "the first press opens the menu at the first pal";
    Whistle(30);
    PressPad();
    EXPECT_EQ(Screen().m_whistleSelection, 2);
    Whistle(2 * 60);
    EXPECT_EQ(Screen().m_whistleSelection, -1) << "a second without a press";
    EXPECT_EQ(Screen().m_whistlesLeft, 2);
    EXPECT_EQ(PhaseManager_c::Instance().m_palOverride, 1) << "the deck's second pal";
}

TEST_F(DogButtonsTest, APressPastTheLastPalWhileThePanelStillRisesWhistlesNothing)
{
    // Halfway up the point (0, 0) lies within reach of the ring; a press past the last pal must not
    // take it for a choice of the first.
    for (int i = 0; i < 600 && Screen().m_whistlePanel.GetCurrent() < 0.3f; ++i)
    {
        Whistle();
    }
    ASSERT_LT(Screen().m_whistlePanel.GetCurrent(), 0.9f);
    PressPad();
    ASSERT_EQ(Screen().m_whistleSelection, 1);
    for (int press = 0; press < 3; ++press) // three whistleable pals: positions 2, 3, then past them
    {
        PressPad();
    }
    EXPECT_EQ(Screen().m_whistleSelection, -1) << "the menu closed";
    EXPECT_EQ(Screen().m_whistlesLeft, 3);
    EXPECT_EQ(PhaseManager_c::Instance().m_palOverride, -1);
    EXPECT_EQ(Screen().m_whistleCooldown, 0.0f);
}
