// The hero's falling frame: one movement step of the falling state (input, box, springs, fall
// speed, timers, scarf and rip cord), with the heap allocations it makes counted per frame. No
// scene runs: the screen-to-world conversion is the identity, which costs the step nothing less.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/input/Controller.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"

namespace
{
std::atomic<unsigned long long> s_allocations{0};
} // namespace

// The counting allocator pairs malloc with free; GCC cannot see through the replaced operators.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1))
    {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

static void BM_HeroFallingFrame(benchmark::State& state)
{
    Gravlin::GravlinGame_c game;
    Gravlin::Entity::EntityGravlin_c hero(b2Vec2(0.0f, 0.0f));
    game.SetGravlin(&hero);
    game.m_tiltRestPitch = -60.0f;
    hero.SetStateFalling();
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    int frame = 0;
    for (int i = 0; i < 120; ++i) // settle into a steady frame
    {
        hero.ProcessMovement(1.0f / 60.0f);
    }
    unsigned long long const before = s_allocations.load();
    for (auto _ : state)
    {
        controller.m_rawAccel[0] = (frame / 60) % 2 == 0 ? 0.3f : -0.3f;
        controller.m_rawAccel[1] = -0.6667f;
        hero.ProcessMovement(1.0f / 60.0f);
        ++frame;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(s_allocations.load() - before) / static_cast<double>(frame > 0 ? frame : 1);
    game.SetGravlin(nullptr);
}
BENCHMARK(BM_HeroFallingFrame);
