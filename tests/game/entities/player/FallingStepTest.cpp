// The falling state's movement step in the booted game on the null backend, under frame-keyed tilt
// scripts: the rest pitch holds the hero mid-screen, a full roll carries him to the side margin of
// the box (a fraction of the window width) and no further, the fall speed grows at 50 per second
// into the game object, a downward flick dives (150 per second) and an upward one brakes, and the
// same script gives the same trace of positions frame by frame; a roll just after a roll flick, and
// the developer views.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/core/GameBase.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/phases/PhaseManager.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "tests/game/core/GameTestStage.h"
#include "tests/support/Patience.h"

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRest = -60.0f;

using Gravlin::Entity::EntityGravlin_c;

class FallingStepTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GameTest::UseNullStage();
        Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_TEST_PACK_DIR);
        Engine::Game_c::GameBootInitialise();
        Gravlin::GameCircle_c::m_gameCircleReady.store(true);
        s_game = new Gravlin::GravlinGame_c();
        s_game->BootInitialise();
        Stage::SceneRunner::Instance().RunWithScene(Engine::Game_c::scene("TrainingLevel"));
        Frame();
        TestSupport::StepUntil(
            "the first scene to be initialised",
            [] {
                return Engine::Game_c::GetCurrentScene() != nullptr &&
                       Engine::Game_c::GetCurrentScene()->m_initialised;
            },
            [] { Frame(); }, 300);
    }
    static void TearDownTestSuite()
    {
        Stage::SceneRunner::Instance().End();
        delete s_game;
        s_game = nullptr;
    }
    static void Frame() { Stage::SceneRunner::Instance().DrawFrame(kFrame); }

    void SetUp() override
    {
        ASSERT_NE(Engine::Game_c::GetCurrentScene(), nullptr);
        s_game->m_tiltRestPitch = kRest;
        Tilt(kRest, 0.0f);
        m_hero = new EntityGravlin_c(b2Vec2(0.0f, 0.0f));
        s_game->SetGravlin(m_hero);
        m_hero->SetStateFalling();
        m_state = m_hero->GetPhysicsBasedState();
    }
    void TearDown() override
    {
        s_game->SetGravlin(nullptr);
        delete m_hero;
        Tilt(kRest, 0.0f);
    }
    // The device held at this pitch and roll (degrees), face up.
    static void Tilt(float pitch, float roll)
    {
        Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
        controller.m_rawAccel[0] = roll / 90.0f;
        controller.m_rawAccel[1] = pitch / 90.0f;
        controller.m_rawAccel[2] = 0.0f;
    }
    // One movement step as the entity pass runs it, with the tilt the script gives this frame.
    void Step(float dt = kFrame) { m_hero->ProcessMovement(dt); }
    static b2Vec2 World(float sx, float sy)
    {
        return Engine::GameBase_c::GetCurrentCamera()->ConvertScreenToWorld(b2Vec2(sx, sy));
    }
    static Stage::Size Window() { return Stage::SceneRunner::Instance().GetWinSize(); }

    static Gravlin::GravlinGame_c* s_game;
    EntityGravlin_c* m_hero = nullptr;
    Gravlin::Entity::EntityStateGravlinPhysicsBased_c* m_state = nullptr;
};
Gravlin::GravlinGame_c* FallingStepTest::s_game = nullptr;
} // namespace

TEST_F(FallingStepTest, RestPitchHoldsTheHeroMidScreenAndFullRollMeetsTheSideMargin)
{
    ASSERT_NE(Engine::GameBase_c::GetCurrentCamera(), nullptr);
    float const middle = World(0.0f, Window().height / 2.0f).y;
    for (int i = 0; i < 300; ++i)
    {
        Step();
    }
    EXPECT_NEAR(m_hero->GetPosition().y, middle, 1.0f);
    EXPECT_NEAR(m_hero->GetPosition().x, 0.0f, 1e-3f);

    // Rolled past the half range: full side speed, the target stops at the margin of 0.02 widths.
    float const rightEdge = -World(Window().width * 0.02f, 0.0f).x;
    Tilt(kRest, 80.0f);
    for (int i = 0; i < 300; ++i)
    {
        Step();
        EXPECT_LE(m_state->m_positionXSpring.GetTarget(), rightEdge + 1e-3f);
    }
    EXPECT_NEAR(m_state->m_positionXSpring.GetTarget(), rightEdge, 1e-3f);
    EXPECT_NEAR(m_hero->GetPosition().x, rightEdge, 2.0f);
    EXPECT_GT(m_hero->GetRotation(), 0.0f) << "he banks into the roll";

    // Pitched far forward: the bottom of the box (0.12 widths from the bottom edge), not below.
    Tilt(kRest - 40.0f, 0.0f);
    for (int i = 0; i < 300; ++i)
    {
        Step();
    }
    EXPECT_NEAR(m_state->m_positionYSpring.GetTarget(), World(0.0f, Window().width * 0.12f).y, 1e-2f);
}

TEST_F(FallingStepTest, FallSpeedGrowsDivesOnAFlickAndBrakesAfter)
{
    for (int i = 0; i < 60; ++i)
    {
        Step();
    }
    EXPECT_NEAR(m_state->m_fallSpeedSpring.GetTarget(), 1050.0f, 0.5f) << "50 per second";
    EXPECT_FLOAT_EQ(s_game->m_fallSpeed, m_state->m_fallSpeedSpring.GetCurrent()) << "written every frame";
    EXPECT_FALSE(m_hero->IsInFastfall());

    // A jerk forward of more than the whole pitch span (30 degrees) in one frame: a dive.
    Tilt(kRest - 31.0f, 0.0f);
    Step();
    EXPECT_TRUE(m_hero->IsInFastfall());
    Tilt(kRest, 0.0f);
    float const before = m_state->m_fallSpeedSpring.GetTarget();
    for (int i = 0; i < 60; ++i)
    {
        Step();
    }
    EXPECT_NEAR(m_state->m_fallSpeedSpring.GetTarget() - before, 150.0f, 5.0f) << "50 + 100 while diving";
    EXPECT_TRUE(m_hero->IsInFastfall()) << "the return to rest is within one span: no flick";

    // A jerk back past the span, after the 1 s cool-down: the dive ends and braking starts.
    Tilt(kRest + 31.0f, 0.0f);
    Step();
    EXPECT_FALSE(m_hero->IsInFastfall());
    EXPECT_NEAR(m_state->m_brakingTime, 2.0f, 0.05f);
    float const braking = m_state->m_fallSpeedSpring.GetTarget();
    for (int i = 0; i < 60; ++i)
    {
        Step();
    }
    EXPECT_NEAR(m_state->m_fallSpeedSpring.GetTarget(), braking, 2.0f) << "50 - 50 while braking";
}

TEST_F(FallingStepTest, FrameTimesOfZeroAndHalfASecondAndTheForwardingQueries)
{
    Step(0.0f);
    Step(0.5f);
    EXPECT_TRUE(std::isfinite(m_hero->GetPosition().x));
    EXPECT_TRUE(std::isfinite(m_hero->GetPosition().y));
    m_hero->SetFallSpeedPercentage(1.0f);
    EXPECT_FLOAT_EQ(m_state->m_fallSpeedSpring.GetTarget(), 3500.0f);
    m_hero->SetFallSpeedPercentage(0.5f);
    EXPECT_FLOAT_EQ(m_state->m_fallSpeedSpring.GetTarget(), 2250.0f);
    m_hero->ResetFallSpeed();
    EXPECT_FLOAT_EQ(m_state->m_fallSpeedSpring.GetTarget(), 1000.0f);
    m_hero->ResetFastFall();
    EXPECT_FLOAT_EQ(m_state->m_fastFallCooldown, 1.0f);
    EXPECT_FLOAT_EQ(m_state->m_brakingTime, 2.0f);
}

TEST_F(FallingStepTest, TheSameScriptGivesTheSameTrace)
{
    auto run = [this]()
    {
        std::vector<b2Vec2> trace;
        m_hero->SnapPosition(b2Vec2(0.0f, 0.0f));
        m_hero->SetStateFalling();
        for (int i = 0; i < 240; ++i)
        {
            Tilt(kRest + (i % 90 == 30 ? -35.0f : 0.0f), (i / 40) % 2 == 0 ? 30.0f : -20.0f);
            Step();
            trace.push_back(m_hero->GetPosition());
        }
        return trace;
    };
    std::vector<b2Vec2> const first = run();
    std::vector<b2Vec2> const second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].y, second[i].y) << i;
    }
}

TEST_F(FallingStepTest, TheGunnerFlagCapsTheFallSpeedHalfWay)
{
    Gravlin::PhaseManager_c::Instance().m_gunnerMode = true;
    m_hero->SetFallSpeedPercentage(1.0f);
    Step();
    Gravlin::PhaseManager_c::Instance().m_gunnerMode = false;
    EXPECT_FLOAT_EQ(m_state->m_fallSpeedSpring.GetTarget(), 2250.0f);
    Step();
    EXPECT_GT(m_state->m_fallSpeedSpring.GetTarget(), 2250.0f) << "the cap holds only while the flag is set";
}

TEST_F(FallingStepTest, InvertedTiltAndTheStickOption)
{
    Gravlin::GravlinGameOptionsData& options = s_game->m_options.m_data;
    float const top = World(0.0f, Window().height - Window().width * 0.05f).y;
    float const bottom = World(0.0f, Window().width * 0.12f).y;
    Tilt(kRest + 15.0f, 0.0f); // pitched up by the half range: the top of the box
    Step();
    EXPECT_NEAR(m_state->m_positionYSpring.GetTarget(), top, 1e-2f);
    options.InvertedTilt = true;
    Step();
    EXPECT_NEAR(m_state->m_positionYSpring.GetTarget(), bottom, 1e-2f) << "inverted: the bottom";
    options.InvertedTilt = false;

    // With the on-screen stick the arrays are read at index 1 whatever the style, the tilt is
    // ignored (no pad events here: the stick rests) and no tilt flick dives.
    options.UseVirtualJoystick = true;
    options.ControlStyle = 2;
    EXPECT_EQ(Gravlin::Entity::EntityStateGravlinPhysicsBased_c::SensitivityIndex(), 1);
    Tilt(kRest - 40.0f, 80.0f);
    Step();
    EXPECT_FALSE(m_hero->IsInFastfall());
    float const middle = World(0.0f, Window().height / 2.0f).y;
    EXPECT_NEAR(m_state->m_positionYSpring.GetTarget(), middle, 1e-2f);
    options.UseVirtualJoystick = false;
    EXPECT_EQ(Gravlin::Entity::EntityStateGravlinPhysicsBased_c::SensitivityIndex(), 2);
    options.ControlStyle = 1;
}

TEST_F(FallingStepTest, DistancePointsComeOncePerFrameWhoseFeetChanged)
{
    int const perFoot =
        Gravlin::GravlinGame_c::PointsPerFootLessThan2000; // copies: the constants have no storage
    int const per1000 = Gravlin::GravlinGame_c::PointsPer1000Feet;
    s_game->m_points = 0;
    s_game->m_distance = 0.0f;
    Step();
    EXPECT_EQ(s_game->m_points, 0) << "no foot passed";
    s_game->m_distance = 100.0f / Gravlin::GravlinGame_c::kFeetPerMetre; // 100 feet in one frame
    Step();
    EXPECT_EQ(s_game->m_points, perFoot);
    s_game->m_distance = 1000.5f / Gravlin::GravlinGame_c::kFeetPerMetre;
    Step();
    EXPECT_EQ(s_game->m_points, perFoot * 2 + per1000);
    s_game->m_distance = 0.0f;
    s_game->m_points = 0;
}

TEST_F(FallingStepTest, ScarfAndRipCordStretchToTheirLengths)
{
    ASSERT_NE(m_hero->m_scarfLayer->GetSprite(), nullptr) << "the hero's sheets are loaded";
    Step();
    // A tip dragged far away comes back to 350 times the scarf length: the layer is 350 / 320 long.
    m_hero->m_scarfSpring.Snap(b2Vec2(5000.0f, -7000.0f));
    m_hero->ProcessScarf(0.0f);
    EXPECT_FLOAT_EQ(m_hero->m_scarfLayer->GetSecondScaleY(), 350.0f * m_hero->m_scarfLength / 320.0f);
    EXPECT_FLOAT_EQ(m_hero->m_scarfLayer->GetSecondScaleX(), 1.3f);
    // With no pull the rip cord shrinks to its least length.
    m_hero->ProcessRipCord(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_hero->m_ripCordLayer->GetSecondScaleY(), 3.1250001e-6f);
    EXPECT_FLOAT_EQ(m_hero->m_ripCordLayer->GetSecondScaleX(), 2.0f);
    m_hero->m_ripCordSpring.Snap(b2Vec2(-9000.0f, 9000.0f));
    m_hero->ProcessRipCord(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(m_hero->m_ripCordLayer->GetSecondScaleY(), 720.0f / 320.0f) << "600 x 1.2 at full pull";
}

TEST_F(FallingStepTest, TheStartOfARunSetsTheWaitingHeroFalling)
{
    m_hero->SetStateWaiting();
    ASSERT_EQ(m_hero->GetStateManager().GetCurrentStateName(), "Waiting");
    s_game->m_gameplayManager.Initialise();
    EXPECT_EQ(m_hero->GetStateManager().GetCurrentStateName(), "PhysicsBased");
    EXPECT_FLOAT_EQ(s_game->m_fallSpeed, 1000.0f) << "the fall starts at the initial speed";
}

TEST_F(FallingStepTest, JustAfterTheCanopyIsDroppedTheFallSpeedGrowsBy1500)
{
    m_state->m_fastFall = true; // the boost replaces the dive's growth too
    m_state->m_releaseBoostTime = 0.2f;
    float const start = m_state->m_fallSpeedSpring.GetTarget();
    for (int i = 0; i < 6; ++i) // 0.1 s
    {
        Step();
    }
    EXPECT_NEAR(m_state->m_fallSpeedSpring.GetTarget() - start, 150.0f, 1.0f);
    for (int i = 0; i < 60; ++i)
    {
        Step();
    }
    EXPECT_FLOAT_EQ(m_state->m_releaseBoostTime, 0.0f);
    EXPECT_NEAR(m_state->m_fallSpeedSpring.GetTarget() - start, 1500.0f * 0.2f + 150.0f * (1.1f - 0.2f),
                30.0f)
        << "then back to the dive's 150 per second";
}

// A barrel roll within a second of a roll flick (a jerk of more than the roll half range in one
// frame) swings him across at once: the horizontal acceleration snaps to 5. Without the flick, or
// without a roll, it never rises above its target.
TEST_F(FallingStepTest, ABarrelRollJustAfterARollFlickSnapsTheSideAccelerationToFive)
{
    struct Row
    {
        char const* what;
        bool flick;
        bool roll;
        bool snapped;
    };
    Row const rows[] = {
        {"flick, then a roll", true, true, true},
        {"a roll without a flick", false, true, false},
        {"a flick without a roll", true, false, false},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_state->SetBarrelRoll(*m_hero, false);
        Tilt(kRest, 0.0f);
        for (int i = 0; i < 30; ++i)
        {
            Step();
        }
        m_state->m_rollLockOut = 0.0f;
        if (row.flick)
        {
            Tilt(kRest, 50.0f); // 50 / 45 of the half range in one frame
            Step();
            ASSERT_GT(m_state->m_rollLockOut, 0.0f);
        }
        if (row.roll)
        {
            m_state->DoBarrelRoll(*m_hero, true, 1, 1.0f);
            ASSERT_TRUE(m_state->IsBarrelRolling());
        }
        Step();
        float const current = m_state->m_accelerationXSpring.GetCurrent();
        if (row.snapped)
        {
            EXPECT_FLOAT_EQ(current,
                            Gravlin::Entity::EntityStateGravlinPhysicsBased_c::m_freefallFlickRollSpring);
            EXPECT_FLOAT_EQ(current, 5.0f);
        }
        else
        {
            EXPECT_LE(current, m_state->m_accelerationXSpring.GetTarget());
        }
    }
    m_state->SetBarrelRoll(*m_hero, false);
}

// The developer views: each display mode draws its shapes on its debug layers (the play boxes on the
// screen and in the world, the target and hero circles in the world, the two tilt graphs on the
// screen) and its lines of text; mode 10 tints the hero by his protection; mode 0, the default,
// draws nothing and leaves his colour alone.
TEST_F(FallingStepTest, TheDeveloperViewsDrawOnlyInTheirDisplayModes)
{
    using Engine::Debug::DebugDraw_c;
    auto queued = [](char const* layerName) -> std::size_t
    {
        Engine::LayerDesc const* layer = Engine::LayerManager::Instance().GetLayer(layerName);
        if (layer == nullptr)
        {
            return 0;
        }
        Engine::Debug::DebugGraphicsDrawNode const* node =
            DebugDraw_c::GetDrawNode(layerName, layer->m_vertexZ);
        return node != nullptr ? node->GetQueue().size() : 0;
    };
    struct Row
    {
        int mode;
        std::size_t screenShapes; // at least, on "DebugGraphicsSS"
        std::size_t worldShapes;  // exactly, on "DebugGraphics"
        char const* lastText;     // the start of the frame's last text; "" for none of this step's
    };
    Row const rows[] = {
        {0, 0, 0, ""}, {3, 0, 0, "Bexo: "}, {7, 2 + 2 * 10, 0, ""}, {15, 0, 2, "VS: "}, {16, 2, 2, ""},
    };
    ASSERT_NE(Engine::LayerManager::Instance().GetLayer("DebugGraphicsSS"), nullptr);
    ASSERT_NE(Engine::LayerManager::Instance().GetLayer("DebugGraphics"), nullptr);
    int const saved = Engine::Debug::DEBUG_DISPLAY_MODE;
    for (int i = 0; i < 10; ++i)
    {
        Step(); // ten samples in each tilt history
    }
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.mode);
        Engine::Debug::DEBUG_DISPLAY_MODE = row.mode;
        std::size_t const screenBefore = queued("DebugGraphicsSS");
        std::size_t const worldBefore = queued("DebugGraphics");
        DebugDraw_c::DrawText(0.0f, 0.0f, "%s", "before");
        Step();
        std::size_t const screenDrawn = queued("DebugGraphicsSS") - screenBefore;
        if (row.screenShapes == 0)
        {
            EXPECT_EQ(screenDrawn, 0u);
        }
        EXPECT_GE(screenDrawn, row.screenShapes);
        EXPECT_EQ(queued("DebugGraphics") - worldBefore, row.worldShapes);
        std::string const last = DebugDraw_c::GetLastFormattedText();
        if (*row.lastText == '\0')
        {
            EXPECT_EQ(last, "before");
        }
        else
        {
            EXPECT_EQ(last.rfind(row.lastText, 0), 0u) << last;
        }
        EXPECT_EQ(DebugDraw_c::GetDrawLayerName(), DebugDraw_c::DefaultLayerName)
            << "the draw layer is put back";
    }

    // Mode 10: yellow for the second protection, red while invulnerable, white otherwise.
    bool const grey = Engine::GameBase_c::m_isGreyModeOn;
    Engine::GameBase_c::m_isGreyModeOn = false;
    struct Tint
    {
        float invulnerable, extra;
        Stage::Color3B colour;
    };
    Engine::Debug::DEBUG_DISPLAY_MODE = 10;
    for (Tint const& t :
         {Tint{0.0f, 1.0f, {255, 255, 0}}, Tint{1.0f, 0.0f, {255, 0, 0}}, Tint{0.0f, 0.0f, {255, 255, 255}}})
    {
        m_hero->m_invulnerableTime = t.invulnerable;
        m_hero->m_extraInvulnerableTime = t.extra;
        Step();
        Stage::Color3B const colour = m_hero->GetCompoundSprite()->GetColour();
        EXPECT_EQ(colour.r, t.colour.r);
        EXPECT_EQ(colour.g, t.colour.g);
        EXPECT_EQ(colour.b, t.colour.b);
    }
    Engine::Debug::DEBUG_DISPLAY_MODE = 0;
    m_hero->GetCompoundSprite()->SetColour(Stage::Color3B{1, 2, 3});
    m_hero->m_invulnerableTime = 1.0f;
    Step();
    EXPECT_EQ(m_hero->GetCompoundSprite()->GetColour().r, 1) << "mode 0 leaves his colour alone";
    Engine::GameBase_c::m_isGreyModeOn = grey;
    Engine::Debug::DEBUG_DISPLAY_MODE = saved;
    Frame(); // the stage draws and drops what was queued
}
