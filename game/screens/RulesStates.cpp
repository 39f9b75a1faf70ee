// The four rules states' entries, frames and plain transitions.
#include "game/screens/RulesStates.h"

#include "engine/core/DebugPrintf.h"
#include "engine/core/Game.h"
#include "engine/input/Controller.h"
#include "game/core/CameraGravlin.h"
#include "game/core/Clouds.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
float const GravlinRulesStateMainGame_c::coinCountXPercent = 0.5f;
float const GravlinRulesStateMainGame_c::coinCountYPercent = 0.138f;
float const GravlinRulesStateMainGame_c::coinScale = 0.35f;
int const GravlinRulesStateMainGame_c::coinCountUIAlpha = 192;
float const GravlinRulesStateMainGame_c::secretPlansCountXPercent = 0.056f;
float const GravlinRulesStateMainGame_c::secretPlansCountYPercent = 0.056f;
float const GravlinRulesStateMainGame_c::secretPlansScale = 0.35f;
float const GravlinRulesStateMainGame_c::secretPlansAngle = -52.0f;
bool GravlinRulesStateMainGame_c::m_gunHintDisplayedThisGame = false;
bool& GravlinRulesStateMainGame_c::m_gunshipTrainingDisplayedThisGame =
    GravlinRulesStateMainGame_c::m_gunHintDisplayedThisGame;
bool GravlinRulesStateMainGame_c::m_lostDogHintDisplayedThisGame = false;
unsigned GravlinRulesStateMainGame_c::s_plansPulses = 0;
unsigned GravlinRulesStateMainGame_c::s_coinCountShows = 0;
int GravlinRulesStateMainGame_c::m_coinSpinCount = 0;

namespace
{
Camera::CameraGravlin_c* GameCamera()
{
    return dynamic_cast<Camera::CameraGravlin_c*>(Engine::Game_c::GetCurrentCamera());
}
} // namespace

int ClaimTap()
{
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
    {
        if (controller.m_touchStarted[slot] && !controller.m_touchClaimed[slot])
        {
            controller.m_touchClaimed[slot] = true;
            return slot;
        }
    }
    return -1;
}

void RequestRulesState(char const* name)
{
    Engine::Game_c* scene = Engine::Game_c::m_currentScene.load();
    if (scene != nullptr)
    {
        scene->m_rulesManager.ChangeState(name);
    }
}

// ---- Frontend ----

void GravlinRulesStateFrontend_c::OnEnter(Engine::SpecificGame_i& owner)
{
    DebugPrintf("GAME: rules state %s\n", GetName().c_str());
    auto& game = static_cast<GravlinGame_c&>(owner);
    game.m_distance = 0.0f;
    game.m_shownDistance = 0.0f;
    game.m_previousShownDistance = 0.0f;
    game.m_points = 0;
    game.m_coins = 0;
    game.m_bullion = 0;
    game.m_plansCarried = 0;
    game.m_plansCollected = 0;
    game.m_plansSecured = 0;
    game.RequestFriendBestDistances();
    if (Camera::CameraGravlin_c* camera = GameCamera())
    {
        camera->SetStateWaiting();
    }
    if (game.m_cloudManager != nullptr)
    {
        game.m_cloudManager->SetWeather(
            static_cast<Clouds::WeatherTypes::Enum>(PhaseManager_c::WEATHER_STARTING_TYPE), 4.0f);
    }
}

void GravlinRulesStateFrontend_c::Tick(Engine::SpecificGame_i& owner, float dt)
{
    (void)owner;
    RodivUvede_c::Instance().DoRandomFrontendSpeech(dt);
    if (ClaimTap() >= 0)
    {
        RequestRulesState("MainGame");
    }
}

// ---- MainGame ----

void GravlinRulesStateMainGame_c::OnEnter(Engine::SpecificGame_i& owner)
{
    DebugPrintf("GAME: rules state %s\n", GetName().c_str());
    auto& game = static_cast<GravlinGame_c&>(owner);
    game.m_time = 0.0f;
    game.m_stopped = false;
    m_gunHintDisplayedThisGame = false;
    m_lostDogHintDisplayedThisGame = false;
    PhaseManager_c::Instance().m_trainingEnabled = game.IsTrainingEnabled();
    if (Camera::CameraGravlin_c* camera = GameCamera())
    {
        camera->SetStateFalling();
    }
}

void GravlinRulesStateMainGame_c::Tick(Engine::SpecificGame_i& owner, float dt)
{
    (void)dt;
    auto& game = static_cast<GravlinGame_c&>(owner);
    if (game.GetGravlin() == nullptr)
    {
        RequestRulesState("GameOver");
    }
}

// ---- GameOver ----

void GravlinRulesStateGameOver_c::OnEnter(Engine::SpecificGame_i& owner)
{
    DebugPrintf("GAME: rules state %s\n", GetName().c_str());
    auto& game = static_cast<GravlinGame_c&>(owner);
    game.ShowSpeedo(false);
    RodivUvede_c::Instance().DisableAndReset();
    if (game.m_statistics != nullptr)
    {
        game.m_statistics->Save();
    }
}

void GravlinRulesStateGameOver_c::Tick(Engine::SpecificGame_i& owner, float dt)
{
    (void)owner, (void)dt;
    if (ClaimTap() >= 0)
    {
        Restart();
    }
}

void GravlinRulesStateGameOver_c::Restart()
{
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    game->m_stopped = true;
    game->ResetGame();
    RequestRulesState("Frontend");
}

// ---- GameRestarting ----

void GravlinRulesStateGameRestarting_c::OnEnter(Engine::SpecificGame_i& owner)
{
    (void)owner;
    DebugPrintf("GAME: rules state %s\n", GetName().c_str());
}

void GravlinRulesStateGameRestarting_c::Tick(Engine::SpecificGame_i& owner, float dt)
{
    (void)owner, (void)dt;
    Restart();
}

void GravlinRulesStateGameRestarting_c::Restart()
{
    RequestRulesState("Frontend");
    Engine::Game_c::GetGravlinGame()->ResetGame();
}
} // namespace Gravlin
