// A pal's expanding blast: one tick of its growth (the zone stepping up every 100 pixels, the sprite
// placed, scaled and faded), averaged over whole blasts of the fart's numbers (4500 pixels per second,
// one second at 60 ticks, restarted when it ends). No scene runs: the camera conversions are the
// identity, the sprite sits in no layer. The physics world steps after every tick as in a frame (its
// broad phase would otherwise keep every resized sensor's move), outside the timed part: only the
// blast's own tick (a start included when one ends) is timed, by hand.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "game/entities/pals/ExpandingExplosion.h"

namespace
{
void RunBlasts(benchmark::State& state, std::string const& sprite)
{
    Engine::Entity::Entity_c owner("Doggy", "Normal");
    Gravlin::Entity::ExpandingExplosion blast;
    Engine::Physics::World_c& world = Engine::Physics::World_c::Instance();
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        if (!blast.IsRunning())
        {
            blast.StartExplosion(0.0f, owner, b2Vec2(0.0f, 0.0f),
                                 Gravlin::Zones::ZoneExplosion::HitType::Mines, 4500.0f, 1.0f, sprite, false);
        }
        blast.Tick(1.0f / 60.0f);
        benchmark::DoNotOptimize(blast.GetRadius());
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        world.Tick(1.0f / 60.0f);
    }
    blast.EndExplosion();
}
} // namespace

static void BM_BlastTick(benchmark::State& state)
{
    RunBlasts(state, "FART_SHOCKWAVE");
}
BENCHMARK(BM_BlastTick)->UseManualTime();

static void BM_BlastTickWithoutSprite(benchmark::State& state)
{
    RunBlasts(state, "");
}
BENCHMARK(BM_BlastTickWithoutSprite)->UseManualTime();
