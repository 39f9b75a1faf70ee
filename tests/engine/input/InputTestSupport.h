#pragma once
// A live scene for the input tests: a minimal game whose camera the tests place, run by the stage's
// scene runner on the null backend in a 1024 x 768 window with the drawing layer "UI" and the pad's
// sheet of the generated asset pack, touches sent through the stage's touch dispatcher to the
// layer's real receivers, and frame-keyed touch scripts.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/main/Game.h"
#include "engine/main/GameInterface.h"
#include "engine/input/Controller.h"
#include "tests/engine/input/InputTestGame.h"
#include "tests/support/Touches.h"
#include "engine/input/Gesture.h"
#include "engine/input/Joystick.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Touch.h"
#include "platform/stage/TouchDispatcher.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"
#include "tests/support/Patience.h"

namespace InputTest
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWindowWidth = 1024.0f;
constexpr float kWindowHeight = 768.0f;

// One line of a touch script: in frame `frame`, before that frame runs, finger `finger` does
// 'b' (begin), 'm' (move), 'e' (end) or 'c' (cancel) at view position (x, y) (y down).
struct TouchStep_s
{
    int frame;
    char event;
    int finger;
    float x;
    float y;
};

// A view position (y down) as the controller's screen position (y up).
inline b2Vec2 Screen(float x, float y)
{
    return b2Vec2(x, kWindowHeight - y);
}

class InputSceneFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        runner.SetBackend(std::make_unique<Stage::NullBackend>());
        Stage::View::Instance().SetFrameSize(Stage::Size{kWindowWidth, kWindowHeight});
        runner.SetView(&Stage::View::Instance());
        Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_TEST_PACK_DIR);
        static bool s_booted = false;
        if (!s_booted)
        {
            Engine::Game_c::GameBootInitialise();
            Engine::LayerManager::Instance().AddLayer(Engine::LayerDesc("UI"));
            s_booted = true;
        }
    }

    void SetUp() override
    {
        Engine::Game_c::m_specificGame = &m_game;
        Stage::SceneRunner::Instance().RunWithScene(Engine::Game_c::scene("InputLevel"));
        ASSERT_TRUE(RunUntilInitialised());
        ClearController();
        Engine::Controller::Gesture_c::Instance().SetEnabled(false);
        Engine::Controller::Gesture_c::Instance().Reset();
    }

    void TearDown() override
    {
        Stage::TouchDispatcher::Instance().CancelAllTouches();
        Engine::Controller::Joystick_c::Install(new Engine::Controller::JoystickNULL_c());
        Engine::Debug::DEBUG_DISPLAY_MODE = 0;
        Engine::Controller::Gesture_c::Instance().SetEnabled(false);
        Engine::Controller::Gesture_c::Instance().Reset();
        Stage::SceneRunner::Instance().End();
        Engine::Game_c::m_specificGame = nullptr;
        ClearController();
    }

    static void ClearController()
    {
        Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
        controller.Reset();
        for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
        {
            controller.m_touchDown[slot] = false;
            controller.m_touchClaimed[slot] = false;
            controller.m_screenPosition[slot].SetZero();
            controller.m_worldPosition[slot].SetZero();
        }
    }

    static Engine::Game_c* Live() { return Engine::Game_c::GetCurrentScene(); }
    static Engine::Camera::Camera_c* Camera() { return Engine::Game_c::GetCurrentCamera(); }
    static void Frame() { Stage::SceneRunner::Instance().DrawFrame(kFrame); }

    static bool RunUntilInitialised()
    {
        Frame();
        return TestSupport::StepUntil(
            "the scene to be initialised", [] { return Live() != nullptr && Live()->m_initialised; },
            [] { Frame(); });
    }

    // Places the scene's camera and builds its matrices.
    static void PlaceCamera(b2Vec2 position, float mag)
    {
        Camera()->SetPosition(position, mag, 0.0f);
        Camera()->CalculateMatrices();
    }

    static void Touch(char kind, int finger, float x, float y)
    {
        TestSupport::DispatchTouch(kind, finger, x, y);
    }

    // Sends the script's steps of one frame.
    static void SendFrame(std::vector<TouchStep_s> const& script, int frame)
    {
        for (TouchStep_s const& step : script)
        {
            if (step.frame == frame)
            {
                Touch(step.event, step.finger, step.x, step.y);
            }
        }
    }

    InputGame m_game;
};
} // namespace InputTest
