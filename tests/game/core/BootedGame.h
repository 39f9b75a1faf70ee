#pragma once
// A test fixture with the real game booted on the null backend into its front end, for tests of
// the sky and the screen effects: the scene's effects manager, the drawing layers and the pack.
#include <ctime>

#include <gtest/gtest.h>

#include "engine/main/Game.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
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

    static inline Gravlin::GravlinGame_c* s_game = nullptr;
};
} // namespace GameTest
