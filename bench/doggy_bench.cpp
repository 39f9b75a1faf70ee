// Two pals on their leashes following the falling hero: one frame is the hero's movement step, then
// each pal's and each leash's movement and post-physics steps and the audio layer's upkeep, with the
// heap allocations counted per frame; and the press test that decides which of the hero's two pals a point
// belongs to. No scene runs: the screen-to-world conversion is the identity.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/audio/Sounds.h"
#include "engine/core/Autolist.h"
#include "engine/input/Controller.h"
#include "game/core/GravlinGame.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/player/EntityGravlin.h"

namespace
{
using Gravlin::Entity::EntityDoggy_c;

// The game object, a falling hero and two pals freed beside him, with their leashes.
struct Run
{
    Run()
    {
        game.SetGravlin(&hero);
        game.m_tiltRestPitch = -60.0f;
        hero.SetStateFalling();
        Gravlin::Entity::FreeDoggyFromCage(EntityDoggy_c::Type::Normal, b2Vec2(300.0f, 100.0f), 1.0f);
        Gravlin::Entity::FreeDoggyFromCage(EntityDoggy_c::Type::CoinMagnet, b2Vec2(-300.0f, 100.0f), 1.0f);
        Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
            [this](Engine::Entity::Entity_c& e)
            {
                if (&e != &hero)
                {
                    others.push_back(&e);
                }
            });
    }
    ~Run()
    {
        for (Engine::Entity::Entity_c* e : others)
        {
            e->PrepareForDeletion();
            delete e;
        }
        game.SetGravlin(nullptr);
    }
    void Frame(float dt)
    {
        hero.ProcessMovement(dt);
        for (Engine::Entity::Entity_c* e : others)
        {
            e->ProcessMovement(dt);
        }
        for (Engine::Entity::Entity_c* e : others)
        {
            e->PostPhysicsStepTick(dt);
        }
        Engine::Controller::Controller_c::Instance().Reset();
        Engine::AD::Sounds_c::Instance().Tick(dt); // the audio layer's upkeep takes back finished sounds
    }

    Gravlin::GravlinGame_c game;
    Gravlin::Entity::EntityGravlin_c hero{b2Vec2(0.0f, 0.0f)};
    std::vector<Engine::Entity::Entity_c*> others; // owned: the pals and their leashes
};
} // namespace

// Argument 1 holds the pals' idle barks off, to tell the barks' allocations from the frame's own.
static void BM_TwoPalsFollowingAFallingHero(benchmark::State& state)
{
    Run run;
    bool const quiet = state.range(0) == 1;
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    for (int i = 0; i < 120; ++i) // settle into a steady frame
    {
        run.Frame(1.0f / 60.0f);
    }
    int frame = 0;
    int framesThatAllocated = 0;
    std::uint64_t const before = BenchSupport::AllocationCount();
    for (auto _ : state)
    {
        std::uint64_t const start = BenchSupport::AllocationCount();
        controller.m_rawAccel[0] = (frame / 60) % 2 == 0 ? 0.3f : -0.3f;
        controller.m_rawAccel[1] = -0.6667f;
        if (quiet)
        {
            EntityDoggy_c::Registry::ForEach([](EntityDoggy_c& pal) { pal.m_incidentalSoundTime = 1e9f; });
        }
        run.Frame(1.0f / 60.0f);
        framesThatAllocated += BenchSupport::AllocationCount() != start ? 1 : 0;
        ++frame;
    }
    double const frames = frame > 0 ? frame : 1;
    state.counters["allocs_per_frame"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / frames;
    state.counters["frames_that_allocated"] = framesThatAllocated / frames;
    state.counters["pals"] = static_cast<double>(EntityDoggy_c::Registry::Size());
}
BENCHMARK(BM_TwoPalsFollowingAFallingHero)->Arg(0)->Arg(1);

static void BM_IsPositionOverDogOrButtonWithTwoPals(benchmark::State& state)
{
    Run run;
    EntityDoggy_c* first = run.hero.m_petSlots[EntityDoggy_c::Type::Normal];
    EntityDoggy_c* second = run.hero.m_petSlots[EntityDoggy_c::Type::CoinMagnet];
    first->m_buttonCentre = b2Vec2(-200.0f, -500.0f);
    first->m_buttonRadius = 60.0f;
    second->m_buttonCentre = b2Vec2(200.0f, -500.0f);
    second->m_buttonRadius = 60.0f;
    b2Vec2 const points[4] = {{0.0f, 0.0f}, {250.0f, 90.0f}, {-200.0f, -470.0f}, {900.0f, 900.0f}};
    int i = 0;
    int over = 0;
    for (auto _ : state)
    {
        over += first->IsPositionOverDogOrButton(points[i & 3]) ? 1 : 0;
        ++i;
    }
    benchmark::DoNotOptimize(over);
}
BENCHMARK(BM_IsPositionOverDogOrButtonWithTwoPals);
