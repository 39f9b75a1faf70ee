// The gameplay manager's start of a run and per-frame step: the phases and the fall-speed sounds.
#include "game/phases/GameplayManager.h"

#include <algorithm>

#include "engine/audio/SoundBase.h"
#include "engine/core/Map.h"
#include "engine/main/Game.h"
#include "game/audio/AudioDive.h"
#include "game/audio/AudioMix.h"
#include "game/audio/AudioTune.h"
#include "game/core/CameraGravlin.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
// Initialise puts the hero, camera, clock and sound levels into their starting state before
// handing over to the phase manager, and Tick then does the work of a frame. Tick settles the
// pause first, then turns the hero's fall speed into a target between 0 and 1 for this one spring,
// whose smoothed value becomes the wind's strength. Deferred sounds come last, after the phases,
// the dive and the wind have had their turn.
Engine::Maths::Spring_c GameplayManager::s_fallSpeedSpring{0.0f, 0.0f, 16.0f};

void GameplayManager::Initialise()
{
    // The jump: a live hero leaves the hatch and falls, and the game camera follows.
    if (Entity::EntityGravlin_c* hero = AD::LiveHero())
    {
        hero->SetStateFalling();
    }
    // The cast gives null for no camera or one of another type, and that camera is then left as it
    // is.
    if (auto* camera = dynamic_cast<Camera::CameraGravlin_c*>(Engine::Game_c::GetCurrentCamera()))
    {
        camera->SetStateFalling();
    }
    if (GravlinGame_c* game = Engine::Game_c::GetGravlinGame())
    {
        game->m_time = 0.0f;
        game->m_stopped = false;
    }
    AD::AudioDive_c::Instance().m_level.SetTarget(AD::AudioDive_c::DEFAULT_VOLUME);
    AD::AudioTune_c::Instance().SetMasterVolumedB(AD::AudioTune_c::DEFAULT_VOLUME);
    AD::AudioWind_c::Instance().m_level.SetTarget(AD::AudioWind_c::DEFAULT_VOLUME);
    PhaseManager_c::Instance().StartGame();
}

void GameplayManager::Tick(float dt)
{
    if (Engine::MapEditor::Instance().IsEditorOn())
    {
        return;
    }
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    Engine::Game_c const* const scene = Engine::Game_c::GetCurrentScene();
    bool const paused = scene != nullptr && scene->m_paused;
    PhaseManager_c& phases = PhaseManager_c::Instance();
    phases.Pause(paused);
    // A pause holds back the phases alone: the spring, dive, wind and deferred sounds below still
    // advance by dt.
    if (!paused)
    {
        phases.Process(dt);
    }
    (void)game;

    AD::AudioDive_c& dive = AD::AudioDive_c::Instance();
    if (AD::LiveHero() == nullptr)
    {
        s_fallSpeedSpring.SetTarget(0.0f);
        dive.Reset();
    }
    else
    {
        s_fallSpeedSpring.SetTarget(std::clamp(AD::HeroFallSpeedT(), 0.0f, 1.0f));
    }
    s_fallSpeedSpring.Process(dt);
    dive.Tick(dt);
    AD::AudioWind_c& wind = AD::AudioWind_c::Instance();
    // The clamp on the target does not bound the spring's own value, so a reading of 1.1 is cut to
    // 1 here.
    wind.m_strength = std::clamp(s_fallSpeedSpring.GetCurrent(), 0.0f, 1.0f);
    wind.Tick(dt);
    Engine::AD::SoundBase_c::ProcessDeferredSounds(dt);
}
} // namespace Gravlin
