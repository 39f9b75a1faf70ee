#pragma once
// A falling hero in the booted game on the null backend, with the pack's layers, effects and
// sounds: the fixture of the hits, stuns, tricks and deaths. The hero is held through an
// auto-nulling pointer, since a death state hands him to the engine, which deletes him.
#include <box2d/box2d.h>

#include "engine/core/GameBase.h"
#include "engine/core/NotadPointer.h"
#include "engine/input/Controller.h"
#include "game/audio/Speak.h"
#include "game/core/GameStatistics.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "tests/game/core/BootedGame.h"

namespace GameTest
{
class FallingHero : public BootedGame
{
protected:
    using Hero = Gravlin::Entity::EntityGravlin_c;
    using State = Gravlin::Entity::EntityStateGravlinPhysicsBased_c;

    void SetUp() override
    {
        BootedGame::SetUp();
        Gravlin::AD::Speak_c::Instance().Reset();
        s_game->m_tiltRestPitch = -60.0f;
        Tilt(-60.0f);
        s_game->m_statistics->ClearPerGame();
        m_hero = new Hero(b2Vec2(0.0f, 0.0f));
        s_game->SetGravlin(m_hero.Get());
        m_hero->SetStateFalling();
        m_state = m_hero->GetPhysicsBasedState();
        NextEnergyChange();
    }
    void TearDown() override
    {
        s_game->SetGravlin(nullptr);
        if (Hero* hero = m_hero.Get())
        {
            hero->PrepareForDeletion();
            delete hero;
        }
        Gravlin::AD::Speak_c::Instance().Reset();
    }
    // The device held face up at this pitch (degrees), not rolled.
    static void Tilt(float pitch)
    {
        Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
        controller.m_rawAccel[0] = 0.0f;
        controller.m_rawAccel[1] = pitch / 90.0f;
        controller.m_rawAccel[2] = 0.0f;
    }
    // Energy changes closer together than a frame are refused: tests that hit twice move the clock.
    static void NextEnergyChange() { Engine::GameBase_c::m_totalGameTime += 1.0f; }
    // One movement step of the falling state, as the movement pass runs it.
    void Step(float dt = kFrame) { m_hero->ProcessMovement(dt); }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            Step();
        }
    }
    std::string StateName() const { return m_hero->GetStateManager().GetCurrentStateName(); }
    static std::uint32_t Run(Gravlin::PerGameWord::Enum word)
    {
        return s_game->m_statistics->m_perGame.Get(word);
    }

    Engine::Templates::NotadPointer<Hero> m_hero;
    State* m_state = nullptr;
};
} // namespace GameTest
