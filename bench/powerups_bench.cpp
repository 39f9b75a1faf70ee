// The power-ups' costs: the hero's falling frame with the guns held (not firing) beside the same
// frame without a power-up, with the heap allocations per frame; one hit taken by the shield; a
// frame that fires a volley of two bullets made as the stream makes them, passes, steps and
// deletes them. No scene runs, so no effect is made: what is measured is the power-ups' own work.
// The volley frame reads best on its own (--benchmark_filter=Volley): after the other benches in
// the same run it measures slower, with no body left in the world.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Maths.h"
#include "engine/input/Controller.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/EntityBullet.h"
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

// A frame of a volley as the guns fire it: what the stream does for each of two bullets (the two
// draws, the bullet's body, tracer and state), then the entity passes and the physics step of a
// frame, with both bullets marked for removal so the post-physics pass deletes them.
static void BM_VolleyFrame(benchmark::State& state)
{
    std::string const type = "BexoBullet";
    Engine::Physics::World_c& world = Engine::Physics::World_c::Instance();
    float const dt = 1.0f / 60.0f;
    state.counters["bodies"] = static_cast<double>(world.GetWorld().GetBodyCount());
    for (auto _ : state)
    {
        for (int i = 0; i < 2; ++i)
        {
            float const spread = Engine::Maths::RandomFloatRange(-2.0f, 2.0f);
            float const speed = 10000.0f - Engine::Maths::RandomFloatRange(0.0f, 6000.0f);
            auto* bullet = new Gravlin::Entity::EntityBullet_c(b2Vec2(0.0f, -300.0f), spread - 90.0f, speed,
                                                               0.0f, type, 10.0f);
            bullet->SetLifeState(Engine::Entity::LifeState::ToRemove);
        }
        Engine::Entity::Entity_c::PrePhysicsStepTickAll(dt);
        Engine::Entity::Entity_c::ProcessMovementAll(dt);
        world.Tick(dt);
        Engine::Entity::Entity_c::PostPhysicsStepTickAll(dt);
    }
}
BENCHMARK(BM_VolleyFrame);
