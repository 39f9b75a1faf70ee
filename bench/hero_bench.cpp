// The hero's falling frame: one movement step of the falling state (input, box, springs, fall
// speed, timers, scarf and rip cord, the pad check, the odd strap sound) and the audio layer's
// upkeep that every game frame runs after it (which takes back finished sounds), with the heap
// allocations counted per frame. No scene runs: the screen-to-world conversion is the identity,
// which costs the step nothing less.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/CountingAllocator.h"
#include "engine/audio/Sounds.h"
#include "engine/input/Controller.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"

static void BM_HeroFallingFrame(benchmark::State& state)
{
    Gravlin::GravlinGame_c game;
    Gravlin::Entity::EntityGravlin_c hero(b2Vec2(0.0f, 0.0f));
    game.SetGravlin(&hero);
    game.m_tiltRestPitch = -60.0f;
    hero.SetStateFalling();
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    Engine::AD::Sounds_c& sounds = Engine::AD::Sounds_c::Instance();
    int frame = 0;
    // The device held at the rest pitch from the start: the warm-up's first sample is no flick.
    controller.m_rawAccel[1] = -0.6667f;
    for (int i = 0; i < 120; ++i) // settle into a steady frame
    {
        hero.ProcessMovement(1.0f / 60.0f);
        sounds.Tick(1.0f / 60.0f);
    }
    std::uint64_t const before = BenchSupport::AllocationCount();
    for (auto _ : state)
    {
        controller.m_rawAccel[0] = (frame / 60) % 2 == 0 ? 0.3f : -0.3f;
        controller.m_rawAccel[1] = -0.6667f;
        hero.ProcessMovement(1.0f / 60.0f);
        sounds.Tick(1.0f / 60.0f); // the audio layer's upkeep, as every game frame runs it
        ++frame;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(BenchSupport::AllocationCount() - before) /
                                         static_cast<double>(frame > 0 ? frame : 1);
    game.SetGravlin(nullptr);
}
BENCHMARK(BM_HeroFallingFrame);
