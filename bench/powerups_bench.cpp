// The power-ups' costs: the hero's falling frame with the guns held (not firing) beside the same
// frame without a power-up, with the heap allocations per frame; one hit taken by the shield; one
// bullet fired through the stream and removed again. No scene runs, so no effect is made: what is
// measured is the power-ups' own work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/input/Controller.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/EntityBullet.h"
#include "game/entities/hazards/EntityGunBarrageBalloon.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/PowerUps.h"

namespace
{
using Gravlin::Entity::EntityGravlin_c;

void FallingFrame(benchmark::State& state, bool guns)
{
    Gravlin::GravlinGame_c game;
    game.m_options.m_data.UseAutoFire = false;
    EntityGravlin_c hero(b2Vec2(0.0f, 0.0f));
    game.SetGravlin(&hero);
    game.m_tiltRestPitch = -60.0f;
    hero.SetStateFalling();
    if (guns)
    {
        hero.ApplyPowerUp(EntityGravlin_c::PowerUpTypes::Guns);
    }
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    for (int i = 0; i < 240; ++i) // past the start-up smoke and the grace time
    {
        hero.ProcessMovement(1.0f / 60.0f);
    }
    int frame = 0;
    std::uint64_t const before = BenchSupport::AllocationCount();
    for (auto _ : state)
    {
        controller.m_rawAccel[0] = (frame / 60) % 2 == 0 ? 0.3f : -0.3f;
        controller.m_rawAccel[1] = -0.6667f;
        hero.ProcessMovement(1.0f / 60.0f);
        ++frame;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(BenchSupport::AllocationCount() - before) /
                                         static_cast<double>(frame > 0 ? frame : 1);
    hero.EndPowerUp();
    game.SetGravlin(nullptr);
}
} // namespace

static void BM_FallingFrameNoPowerUp(benchmark::State& state)
{
    FallingFrame(state, false);
}
BENCHMARK(BM_FallingFrameNoPowerUp);

static void BM_FallingFrameGunsHeld(benchmark::State& state)
{
    FallingFrame(state, true);
}
BENCHMARK(BM_FallingFrameGunsHeld);

static void BM_ShieldTakesAHit(benchmark::State& state)
{
    Gravlin::GravlinGame_c game;
    EntityGravlin_c hero(b2Vec2(0.0f, 0.0f));
    game.SetGravlin(&hero);
    hero.SetStateFalling();
    hero.ApplyPowerUp(EntityGravlin_c::PowerUpTypes::Shield);
    auto* shield = static_cast<Gravlin::Entity::ShieldPowerUp*>(hero.m_powerUp);
    for (auto _ : state)
    {
        shield->m_hits = 6;
        benchmark::DoNotOptimize(hero.ApplyStunWithAShield(false));
    }
    hero.EndPowerUp();
    game.SetGravlin(nullptr);
}
BENCHMARK(BM_ShieldTakesAHit);

static void BM_BulletFiredAndRemoved(benchmark::State& state)
{
    std::string const type = "BexoBullet";
    for (auto _ : state)
    {
        Gravlin::Entity::EntityGunBarrageBalloon_c::BulletStream(
            b2Vec2(0.0f, 0.0f), 0.0f, b2Vec2(0.0f, -300.0f), 0.0f, type, 10.0f, false);
        Engine::Entity::Entity_c::ForEach(
            [](Engine::Entity::Entity_c& entity)
            {
                if (entity.GetName().GetName() == "Bullet")
                {
                    entity.SetLifeState(2);
                }
            });
        state.PauseTiming();
        std::vector<Engine::Entity::Entity_c*> dead;
        Engine::Entity::Entity_c::ForEach(
            [&dead](Engine::Entity::Entity_c& entity)
            {
                if (entity.GetLifeState() == 2)
                {
                    dead.push_back(&entity);
                }
            });
        for (Engine::Entity::Entity_c* entity : dead)
        {
            entity->PrepareForDeletion();
            delete entity;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BulletFiredAndRemoved);
