#pragma once
// A test fixture with the real game booted on the null backend into its front end, for tests of
// the sky and the screen effects: the scene's effects manager, the drawing layers and the pack.
#include <ctime>

#include <gtest/gtest.h>

#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/Clock.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "tests/game/core/GameTestStage.h"
#include "tests/support/Patience.h"

namespace GameTest
{
class BootedGame : public ::testing::Test
{
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr std::time_t kTimeOfDay = 1000000000;

    static void SetUpTestSuite()
    {
        // A fixed time of day seeds the game's random numbers, so every run of a suite plays the same
        // sky, the same content and the same draws.
        Stage::Clock::SetFixedTime(kTimeOfDay);
        UseNullStage();
        Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_TEST_PACK_DIR);
        Engine::Game_c::GameBootInitialise();
        Gravlin::GameCircle_c::m_gameCircleReady.store(true);
        s_game = new Gravlin::GravlinGame_c();
        s_game->BootInitialise();
    }
    static void TearDownTestSuite()
    {
        Stage::SceneRunner::Instance().End();
        delete s_game;
        s_game = nullptr;
        Stage::Clock::ClearFixedTime();
    }
    void SetUp() override { ASSERT_TRUE(StartGame()); }

    static void Frame(float dt = kFrame) { Stage::SceneRunner::Instance().DrawFrame(dt); }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            Frame();
        }
    }
    static Engine::Game_c* Live() { return Engine::Game_c::GetCurrentScene(); }
    static Gravlin::GravlinGame_c* Game() { return Engine::Game_c::GetGravlinGame(); }

    static bool StartGame()
    {
        if (Live() == nullptr)
        {
            Stage::SceneRunner::Instance().RunWithScene(Engine::Game_c::scene("TrainingLevel"));
        }
        return TestSupport::StepUntil(
            "the first scene to be initialised", [] { return Live() != nullptr && Live()->m_initialised; },
            [] { Frame(); }, 300);
    }

    static std::string RulesStateName() { return Live()->m_rulesManager.GetCurrentStateName(); }
    // One frame with touch 0 started at the front end's jump point (0.3 w below its zeppelin).
    static void TapTheZeppelin()
    {
        Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
        Gravlin::GravlinRulesStateFrontend_c const* frontend =
            Gravlin::GravlinRulesStateFrontend_c::m_thisPtr;
        controller.m_touchStarted[0] = true;
        controller.m_touchClaimed[0] = false;
        controller.m_screenPosition[0] = frontend != nullptr ? frontend->GetJumpTarget() : b2Vec2(0.0f, 0.0f);
        Frame();
        controller.m_touchStarted[0] = false;
    }
    // The jump from the front end, played through its 2.5 s until the run has started.
    static bool JumpIntoARun()
    {
        TapTheZeppelin();
        return TestSupport::StepUntil(
            "the run after the jump", [] { return RulesStateName() == "MainGame"; }, [] { Frame(); }, 300);
    }
    // A run left through "GameRestarting", as the pause menu's home button leaves it, until the front
    // end is up again; at once when it is.
    static bool ReturnToTheFrontend()
    {
        if (RulesStateName() == "Frontend")
        {
            return true;
        }
        Gravlin::RequestRulesState("GameRestarting");
        return TestSupport::StepUntil(
            "the front end after the test's run", [] { return RulesStateName() == "Frontend"; },
            [] { Frame(); }, 120);
    }
    static inline Gravlin::GravlinGame_c* s_game = nullptr;
};
} // namespace GameTest
