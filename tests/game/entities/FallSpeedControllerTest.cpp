// The fall speed that everything hanging in the sky follows, and the controller that makes a drifting
// object follow it: the bands and the time modifier as one table (the canopy, the hero's fall-speed
// fraction around each band's edge), then the order of one Process step.
#include <gtest/gtest.h>

#include "game/core/GravlinGame.h"
#include "game/entities/EntityFallSpeedController.h"
#include "game/phases/PhaseManager.h"
#include "tests/game/entities/player/FallingHeroFixture.h"

namespace
{
using Gravlin::PhaseEntry_c;
using Controller = Gravlin::Entity::EntityFallSpeedController_c;

class FallSpeedTest : public GameTest::FallingHero
{
protected:
    void SetUp() override
    {
        FallingHero::SetUp();
        s_game->m_stopped = false;
        SetT(0.0f);
    }
    void TearDown() override
    {
        m_state->m_parachuteState = 0;
        s_game->m_stopped = false;
        SetT(0.0f);
        FallingHero::TearDown();
    }
    // The game object's fall-speed fraction, through the speeds it is computed from.
    static void SetT(float t)
    {
        s_game->m_tickSpeedFactor = 1.0f;
        s_game->m_tickFallSpeed =
            Gravlin::GravlinGame_c::kInitialSpeed +
            t * (Gravlin::GravlinGame_c::kFreefallTerminalVelocity - Gravlin::GravlinGame_c::kInitialSpeed);
    }
};
} // namespace

TEST_F(FallSpeedTest, TheBandsAndTheTimeModifierFollowTheCanopyAndTheFallSpeedFraction)
{
    struct Row
    {
        char const* what;
        bool canopy;
        float t;
        float speed;
        float modifier;
    };
    Row const rows[] = {
        {"canopy open, even at terminal velocity", true, 1.0f, 1000.0f, 1.0f},
        {"the slowest fall", false, 0.0f, 1400.0f, 1.0f - 0.75f * 400.0f / 2200.0f},
        {"just below mach 1", false, 0.33f, 1400.0f, 1.0f - 0.75f * 400.0f / 2200.0f},
        {"at mach 1 (strict bands)", false, 0.34f, 2200.0f, 1.0f - 0.75f * 1200.0f / 2200.0f},
        {"just below mach 2", false, 0.69f, 2200.0f, 1.0f - 0.75f * 1200.0f / 2200.0f},
        {"at mach 2", false, 0.7f, 2600.0f, 1.0f - 0.75f * 1600.0f / 2200.0f},
        {"just below terminal velocity", false, 0.99f, 2600.0f, 1.0f - 0.75f * 1600.0f / 2200.0f},
        {"at terminal velocity", false, 1.0f, 3200.0f, 0.25f},
    };
    for (Row const& row : rows)
    {
        m_state->m_parachuteState = row.canopy ? 3 : 0;
        SetT(row.t);
        EXPECT_FLOAT_EQ(PhaseEntry_c::GetCurrentFallSpeed(), row.speed) << row.what;
        EXPECT_NEAR(PhaseEntry_c::GetCurrentFallSpeedTimeModifier(), row.modifier, 1e-6f) << row.what;
        // The set-up record scales its delay once, by the modifier of the moment.
        Controller::SetupData const setup(0.5f, 2.0f);
        EXPECT_FLOAT_EQ(setup.m_multiplier, 0.5f) << row.what;
        EXPECT_NEAR(setup.m_delay, 2.0f * row.modifier, 1e-6f) << row.what;
        // A new controller starts at full drift speed.
        EXPECT_FLOAT_EQ(Controller(setup).GetSpeed(), 0.5f * row.speed) << row.what;
    }
}

TEST_F(FallSpeedTest, ProcessCountsTheDelayDownThenDriftsUnlessTheGameIsStopped)
{
    // A delay that reaches exactly 0 moves the owner in that frame; one that would go below 0 is
    // clamped and moves it too; one still above 0 leaves the position alone.
    struct Row
    {
        char const* what;
        float delay;
        float dt;
        bool moves;
    };
    for (Row const& row :
         {Row{"no delay", 0.0f, kFrame, true}, Row{"reaches exactly 0", 0.5f, 0.5f, true},
          Row{"would go below 0", 0.25f, 0.5f, true}, Row{"still waiting", 0.5f, 0.25f, false},
          Row{"a negative delay", -3.0f, kFrame, true}, Row{"a step of 0", 0.0f, 0.0f, false}})
    {
        Controller controller(Controller::SetupData(1.0f, row.delay));
        b2Vec2 position(10.0f, 20.0f);
        controller.Process(row.dt, position);
        EXPECT_FLOAT_EQ(position.x, 10.0f) << row.what;
        EXPECT_GE(controller.m_delay, 0.0f) << row.what;
        if (row.moves)
        {
            EXPECT_NEAR(position.y, 20.0f + 1400.0f * row.dt, 1e-2f) << row.what;
            EXPECT_FLOAT_EQ(controller.m_delay, 0.0f) << row.what;
        }
        else
        {
            EXPECT_FLOAT_EQ(position.y, 20.0f) << row.what;
        }
    }

    // Stopped: the delay still counts down, nothing moves and the spring keeps its speed.
    Controller stopped(Controller::SetupData(1.0f, 0.1f));
    s_game->m_stopped = true;
    SetT(1.0f);
    b2Vec2 position(0.0f, 0.0f);
    for (int i = 0; i < 30; ++i)
    {
        stopped.Process(kFrame, position);
    }
    EXPECT_FLOAT_EQ(stopped.m_delay, 0.0f);
    EXPECT_FLOAT_EQ(position.y, 0.0f);
    EXPECT_FLOAT_EQ(stopped.GetSpeed(), 1400.0f) << "the spring was left alone";
    s_game->m_stopped = false;
    stopped.Process(kFrame, position);
    EXPECT_GT(stopped.GetSpeed(), 1400.0f) << "and speeds up towards 3200 once the game runs";
    EXPECT_LT(stopped.GetSpeed(), 3200.0f);
}

TEST_F(FallSpeedTest, TheSpeedEasesBetweenBandsAndTheHoldBringsItToRestSmoothly)
{
    m_state->m_parachuteState = 3;
    Controller controller(Controller::SetupData(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(controller.GetSpeed(), 1000.0f) << "made under the canopy";
    m_state->m_parachuteState = 0;
    SetT(1.0f);
    b2Vec2 position(0.0f, 0.0f);
    float previous = controller.GetSpeed();
    for (int i = 0; i < 180; ++i)
    {
        controller.Process(kFrame, position);
        EXPECT_GE(controller.GetSpeed(), previous - 1e-3f) << "the canopy dropped: it only speeds up";
        previous = controller.GetSpeed();
    }
    EXPECT_NEAR(controller.GetSpeed(), 3200.0f, 5.0f) << "at terminal velocity after 3 s";

    controller.m_hold = true;
    controller.Process(kFrame, position);
    EXPECT_GT(controller.GetSpeed(), 3000.0f) << "the hold does not stop it at once";
    for (int i = 0; i < 300; ++i)
    {
        controller.Process(kFrame, position);
    }
    EXPECT_NEAR(controller.GetSpeed(), 0.0f, 1.0f) << "at rest after 5 s";
    b2Vec2 const rest = position;
    controller.Process(kFrame, position);
    EXPECT_NEAR(position.y, rest.y, 0.05f);
}
