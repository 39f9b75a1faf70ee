// The pal buttons and the dog whistle in a booted run on the null backend (out of training, so the
// whistle panel is offered): the buttons' slots, the panel's region that keeps touches from the
// canopy only while the panel is shown, a release on the panel whistling the deck's first pal, the
// cooldown, the pad's sequence with a press past the last pal choosing nothing, a button's readiness
// as its pal's ability comes back, and SouthPaw's mirrored corners.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Controller.h"
#include "engine/input/Joystick.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "game/core/GravlinGame.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"
#include "game/screens/RulesStates.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Gravlin::GravlinGame_c;
using Gravlin::GravlinRulesStateMainGame_c;
using Gravlin::PhaseManager_c;
using Gravlin::Entity::EntityDoggy_c;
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
        ReturnToTheFrontend();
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

    // A pirate pal freed beside the hero (its button needs nothing else on screen) and the button
    // the pal steps make for it; null (with a failure) when either is missing.
    static EntityDoggy_c* FreePirate()
    {
        Gravlin::Entity::EntityGravlin_c* hero = Game()->GetGravlin();
        if (hero == nullptr)
        {
            ADD_FAILURE() << "no hero in the run";
            return nullptr;
        }
        EntityDoggy_c* pal = Gravlin::Entity::FreeDoggyFromCage(
            EntityDoggy_c::Type::Pirate, hero->GetPosition() + b2Vec2(300.0f, 0.0f), 2.6f);
        Screen().ProcessDogButtons(kFrame);
        if (pal == nullptr || Screen().m_dogButtons.size() != 1)
        {
            ADD_FAILURE() << "the freed pirate has no button";
            return nullptr;
        }
        return pal;
    }
    static GravlinRulesStateMainGame_c::DogButton& Button() { return Screen().m_dogButtons.front(); }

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

TEST_F(DogButtonsTest, AReadyAbilitySwellsToOneAndAHalfAndBackWhileThreeRingsLeaveItThreeTenthsOfASecondApart)
{
    EntityDoggy_c* pal = FreePirate();
    ASSERT_NE(pal, nullptr);
    ASSERT_NE(Button().m_iconSprite, nullptr);
    ASSERT_NE(Button().m_rimSprite, nullptr) << "the pirate's button has a rim";
    for (auto* ring : Button().m_ringSprites)
    {
        ASSERT_NE(ring, nullptr);
    }
    // Charging: the button rests small and grey, without its icon, rim or rings.
    pal->m_coolDown = 3.0f;
    for (int i = 0; i < 60; ++i)
    {
        Screen().ProcessDogButtons(kFrame);
    }
    EXPECT_EQ(Button().m_ready.GetTarget(), 0.0f);
    EXPECT_NEAR(Button().m_ready.GetCurrent(), 0.0f, 0.001f);
    EXPECT_EQ(Button().m_iconSprite->GetOpacity(), 0);
    EXPECT_EQ(Button().m_rimSprite->GetOpacity(), 0);
    for (auto* ring : Button().m_ringSprites)
    {
        EXPECT_EQ(ring->GetOpacity(), 0);
    }

    // Ready: each frame's readiness and the frame each ring first shows.
    pal->m_coolDown = 0.0f;
    std::vector<float> readiness;
    int ringStart[3] = {-1, -1, -1};
    int firstAtOne = -1;
    int turnedBack = -1;
    for (int frame = 0; frame < 180; ++frame)
    {
        Screen().ProcessDogButtons(kFrame);
        float const r = Button().m_ready.GetCurrent();
        readiness.push_back(r);
        firstAtOne = firstAtOne == -1 && r >= 1.0f ? frame : firstAtOne;
        turnedBack = turnedBack == -1 && Button().m_ready.GetTarget() == 1.0f ? frame : turnedBack;
        for (int i = 0; i < 3; ++i)
        {
            if (ringStart[i] == -1 && Button().m_ringSprites[i]->GetOpacity() > 0)
            {
                ringStart[i] = frame;
            }
        }
    }
    float peak = 0.0f;
    for (float r : readiness)
    {
        peak = std::max(peak, r);
    }
    EXPECT_NEAR(peak, 1.5f, 0.001f) << "it swells to one and a half";
    ASSERT_GT(turnedBack, 0) << "then aims back at 1";
    EXPECT_NEAR(readiness[static_cast<std::size_t>(turnedBack) - 1], 1.5f, 0.001f) << "once it is there";
    EXPECT_NEAR(readiness.back(), 1.0f, 0.001f) << "and settles at 1";
    for (std::size_t f = static_cast<std::size_t>(turnedBack); f < readiness.size(); ++f)
    {
        EXPECT_LE(readiness[f], readiness[f - 1]) << "no second swell, frame " << f;
        EXPECT_GE(readiness[f], 1.0f) << "never below ready, frame " << f;
    }
    // The rings' delays (0, 0.3 and 0.6 s) count down while the button is ready: the first ring shows
    // in the first ready frame, the others after 0.3 and 0.6 s of readiness.
    ASSERT_NE(firstAtOne, -1);
    int const readyFrames[3] = {ringStart[0] - firstAtOne + 1, ringStart[1] - firstAtOne + 1,
                                ringStart[2] - firstAtOne + 1};
    EXPECT_EQ(readyFrames[0], 1);
    EXPECT_EQ(readyFrames[1], 18);
    EXPECT_EQ(readyFrames[2], 36);
    for (auto* ring : Button().m_ringSprites)
    {
        EXPECT_EQ(ring->GetOpacity(), 0) << "each ring ends after its half second";
    }
    EXPECT_EQ(Button().m_iconSprite->GetOpacity(), 153);
    EXPECT_EQ(Button().m_rimSprite->GetOpacity(), 153);

    // A used ability greys the button again; its next return swells it once more.
    pal->m_coolDown = 1.0f;
    Screen().ProcessDogButtons(kFrame);
    EXPECT_EQ(Button().m_ready.GetTarget(), 0.0f);
    pal->m_coolDown = 0.0f;
    Screen().ProcessDogButtons(kFrame);
    EXPECT_EQ(Button().m_ready.GetTarget(), 1.5f);
}

TEST_F(DogButtonsTest, SouthPawMirrorsTheButtonsAndThePanelAndClosesAnOpenMenu)
{
    EntityDoggy_c* pal = FreePirate();
    ASSERT_NE(pal, nullptr);
    Whistle(120);
    ASSERT_NE(Screen().m_whistleRing, nullptr);
    float const w = Width();
    b2Vec2 const left(0.1f * w, 0.1f * w);
    b2Vec2 const right(0.9f * w, 0.1f * w);

    Screen().ProcessDogButtons(kFrame);
    EXPECT_FLOAT_EQ(Button().m_x, (1.0f - Button().m_xFraction) * w) << "the buttons at the right";
    EXPECT_GT(pal->m_buttonCentre.x, 0.5f * w) << "the pal takes taps where its button is";
    EXPECT_FLOAT_EQ(Screen().m_whistleRing->getPosition().x, left.x) << "the panel at the left";
    EXPECT_TRUE(Game()->IsPositionOverParachuteIgnoreRegion(left));
    EXPECT_FALSE(Game()->IsPositionOverParachuteIgnoreRegion(right));

    // A finger opens the menu; SouthPaw switched while it is open closes it and takes its pals away.
    Engine::Controller::Controller_c& input = Engine::Controller::Controller_c::Instance();
    input.m_touchDown[4] = true;
    input.m_touchClaimed[4] = false;
    input.m_screenPosition[4] = left;
    Whistle(10);
    ASSERT_EQ(Screen().m_whistleSelection, 4);
    ASSERT_NE(Screen().m_whistleDogButtons[0], nullptr);
    Game()->m_options.m_data.SouthPaw = true;
    Whistle();
    EXPECT_EQ(Screen().m_whistleSelection, -1);
    for (auto const* button : Screen().m_whistleDogButtons)
    {
        EXPECT_EQ(button, nullptr);
    }
    EXPECT_EQ(Screen().m_whistlesLeft, 3) << "closed without a whistle";
    input.m_touchDown[4] = false;
    input.m_touchEnded[4] = true;
    Frame(); // the run's own step notes the switch
    input.m_touchEnded[4] = false;
    EXPECT_EQ(PhaseManager_c::Instance().m_palOverride, -1);

    Screen().ProcessDogButtons(kFrame);
    Whistle();
    EXPECT_FLOAT_EQ(Button().m_x, Button().m_xFraction * w) << "the buttons at the left";
    EXPECT_LT(pal->m_buttonCentre.x, 0.5f * w);
    EXPECT_FLOAT_EQ(Screen().m_whistleRing->getPosition().x, right.x) << "the panel at the right";
    EXPECT_TRUE(Game()->IsPositionOverParachuteIgnoreRegion(right));
    EXPECT_FALSE(Game()->IsPositionOverParachuteIgnoreRegion(left));

    // The mirrored panel opens to a finger on its own corner.
    input.m_touchDown[6] = true;
    input.m_touchClaimed[6] = false;
    input.m_screenPosition[6] = right;
    Whistle();
    EXPECT_EQ(Screen().m_whistleSelection, 6);
}
