#pragma once
// The booted game with a falling hero at the origin (the pal fixture), for the pickups: helpers to
// collect by hand or through the physics step, to step a pickup's movement, to find the newest coin
// picture, and a clean slate of counters, speech and effects for every test.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/effects/EffectsManager.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "game/audio/Speak.h"
#include "game/core/CollectEffects.h"
#include "game/core/GameStatistics.h"
#include "tests/game/entities/pals/PalFixture.h"

namespace PickupTest
{
using Engine::Entity::LifeState;

class PickupFixture : public PalTest::PalFixture
{
protected:
    void SetUp() override
    {
        PalFixture::SetUp();
        ResetRun();
    }
    void TearDown() override
    {
        PalFixture::TearDown();
        DeleteAll([](Engine::Entity::Entity_c& e) { return e.GetName().GetName() == "Collectable"; });
        Live()->m_effectsManager.ReleaseAll();
        Gravlin::AD::Speak_c::Instance().Reset();
        ResetRun();
    }
    static void ResetRun()
    {
        s_game->m_points = 0;
        s_game->m_coins = 0;
        s_game->m_bullion = 0;
        s_game->m_plansCarried = 0;
        s_game->m_plansCollected = 0;
        s_game->m_distance = 0.0f;
        s_game->m_stopped = false;
        s_game->m_statistics->ClearPerGame();
        Gravlin::AD::Speak_c::Instance().Reset();
    }
    // A contact as the routing hands it over, without the physics step.
    static bool Touch(Engine::Entity::Entity_c& pickup, Engine::Entity::Entity_c& other)
    {
        b2WorldManifold manifold{};
        return pickup.ResolveContact(other, manifold);
    }
    // One physics step of the scene's world: contacts that begin in it are routed.
    static void PhysicsStep() { Engine::Physics::World_c::Instance().Tick(kFrame); }
    // The coin pictures flying now, newest last.
    static std::vector<Gravlin::Effects::CoinCollect*> CoinPictures()
    {
        std::vector<Gravlin::Effects::CoinCollect*> found;
        for (Engine::Effects::Effect_i* effect : Live()->m_effectsManager.GetEffects())
        {
            if (auto* coin = dynamic_cast<Gravlin::Effects::CoinCollect*>(effect))
            {
                found.push_back(coin);
            }
        }
        return found;
    }
    // The lines queued for the hero.
    static int QueuedLines(Engine::AD::SoundBase_c const& line)
    {
        int n = 0;
        for (auto const& queued : Gravlin::AD::Speak_c::Instance().GetQueue())
        {
            n += queued.line == &line ? 1 : 0;
        }
        return n;
    }
    static std::uint32_t Run(Gravlin::PerGameWord::Enum word)
    {
        return s_game->m_statistics->m_perGame.Get(word);
    }
    // A world point well above the top of the view.
    static b2Vec2 AboveTheScreen() { return b2Vec2(0.0f, 20000.0f); }
};
} // namespace PickupTest
