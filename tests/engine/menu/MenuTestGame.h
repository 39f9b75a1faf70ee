#pragma once
// A live menu scene for the menu tests and the menu benchmark: the game's drawing layers declared
// from the shared layer table, the menu sheets of the generated asset pack loaded, run by the stage's
// scene runner on the null backend in a 1024 x 768 window; touches sent through the stage's touch
// dispatcher to the layer's real receivers; a scripted pad with the game's control events; and sound
// entries that record their plays. The scene is released as a scene replacement would release it.
#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SoundBase.h"
#include "engine/main/Game.h"
#include "engine/main/GameInterface.h"
#include "engine/input/Controller.h"
#include "engine/input/Gesture.h"
#include "engine/input/Joystick.h"
#include "engine/menu/MenuGroup.h"
#include "engine/menu/MenuItem.h"
#include "engine/menu/MenuManager.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "hosts/headless/GameLayers.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Touch.h"
#include "platform/stage/TouchDispatcher.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"
#include "tests/engine/input/GameEventTable.h"
#include "tests/engine/input/InputTestGame.h"
#include "tests/support/Touches.h"
#include "tests/support/Patience.h"

namespace MenuTest
{
using Engine::Menu::MenuGroup;
using Engine::Menu::MenuItem;
using Engine::Menu::MenuManager;

// The generated asset pack: the tests and the benchmark each name it.
#if defined(GRAVLIN_TEST_PACK_DIR)
inline constexpr char const* kPackDir = GRAVLIN_TEST_PACK_DIR;
#else
inline constexpr char const* kPackDir = GRAVLIN_BENCH_PACK_DIR;
#endif

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWindowWidth = 1024.0f;
constexpr float kWindowHeight = 768.0f;

// A sound entry that records the volume of every play.
class RecordingSound : public Engine::AD::SoundBase_c
{
public:
    bool Play() override { return Play(-96.0f); }
    bool Play(float volume) override
    {
        m_plays.push_back(volume);
        return true;
    }
    void Stop() override {}
    std::vector<float> m_plays;
};

// A pad whose A button and left stick the test sets (MENU_SELECT is A, MENU_UP..RIGHT the stick).
class ScriptedPad : public Engine::Controller::JoystickNULL_c
{
public:
    void ReadHardware(float) override
    {
        SetButtonA(m_a);
        SetLeftStickXY(m_x, m_y);
    }
    unsigned char m_a = 0;
    int m_x = 0;
    int m_y = 0;
};

// The input tests' minimal game, loading the menu sheets instead of the pad's.
class MenuGame : public InputTest::InputGame
{
public:
    void InitialiseBehindLoadingScreenThread(
        std::vector<std::string>&, std::vector<std::string>& animated, std::vector<std::string>&,
        std::vector<std::string>&, std::vector<std::string>&,
        std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>&) override
    {
        animated.push_back("Gravlin/Sprites/MenuButtons");
        animated.push_back("Gravlin/Sprites/MenuOverlays");
        animated.push_back("Gravlin/Sprites/MenuDecals");
    }
};

// Boots once per process: the stage on the null backend and the game's layers.
inline void BootOnce()
{
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    if (runner.GetBackend() == nullptr)
    {
        runner.SetBackend(std::make_unique<Stage::NullBackend>());
    }
    Stage::View::Instance().SetFrameSize(Stage::Size{kWindowWidth, kWindowHeight});
    runner.SetView(&Stage::View::Instance());
    Stage::FileUtils::Instance().SetAssetRoot(kPackDir);
    static bool s_booted = false;
    if (!s_booted)
    {
        Engine::Game_c::GameBootInitialise();
        Headless::AddGameLayers(Engine::LayerManager::Instance());
        s_booted = true;
    }
}

// A live menu scene: starts one, runs it until initialised, and releases it at the end.
class MenuScene
{
public:
    MenuScene()
    {
        BootOnce();
        Engine::Game_c::m_specificGame = &m_game;
        Stage::SceneRunner::Instance().RunWithScene(Engine::Game_c::scene("MenuLevel"));
        TestSupport::StepUntil(
            "the menu scene to be initialised", [] { return Live() != nullptr && Live()->m_initialised; },
            [] { Frame(); });
        Engine::Controller::Gesture_c::Instance().SetEnabled(false);
        m_pad = new ScriptedPad();
        Engine::Controller::Joystick_c::Install(m_pad);
        InputTest::RegisterGameEvents(*m_pad->GetEventDispatcher());
        ClearController();
    }

    ~MenuScene()
    {
        Stage::TouchDispatcher::Instance().CancelAllTouches();
        Engine::Controller::Joystick_c::Install(new Engine::Controller::JoystickNULL_c());
        MenuItem::ClearSounds();
        if (Live() != nullptr)
        {
            Live()->ReleaseAll(); // what a scene replacement does: sprites go first, menus with the layer
        }
        Stage::SceneRunner::Instance().End();
        Engine::Game_c::m_specificGame = nullptr;
        ClearController();
    }

    MenuScene(MenuScene const&) = delete;
    MenuScene& operator=(MenuScene const&) = delete;

    static Engine::Game_c* Live() { return Engine::Game_c::GetCurrentScene(); }
    static MenuManager& Menus() { return Live()->m_menuManager; }
    static void Frame(float dt = kFrame) { Stage::SceneRunner::Instance().DrawFrame(dt); }
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame();
        }
    }
    bool IsReady() const { return Live() != nullptr && Live()->m_initialised; }

    static void ClearController()
    {
        Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
        controller.Reset();
        for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
        {
            controller.m_touchDown[slot] = false;
            controller.m_touchClaimed[slot] = false;
            controller.m_screenPosition[slot].SetZero();
        }
    }

    // A touch at a screen point (pixels, y up).
    static void Touch(char kind, int finger, b2Vec2 screen)
    {
        TestSupport::DispatchTouch(kind == 'b' || kind == 'm' ? kind : 'e', finger, screen.x,
                                   kWindowHeight - screen.y);
    }

    ScriptedPad* m_pad = nullptr; // owned by the joystick registry

private:
    MenuGame m_game;
};

} // namespace MenuTest
