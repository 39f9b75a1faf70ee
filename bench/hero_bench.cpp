// The hero's falling frame: one movement step of the falling state (input, box, springs, fall
// speed, timers, scarf and rip cord), with the heap allocations it makes counted per frame. No
// scene runs: the screen-to-world conversion is the identity, which costs the step nothing less.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

#include "bench/support/CountingAllocator.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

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
    game.SetGravlin(nullptr);
}
BENCHMARK(BM_HeroFallingFrame);

// The same frame hanging under the open canopy, in the booted game on the null backend (scene
// camera, loaded sheets, the audio device, so the strap rattle plays once and is held): the canopy's
// step (cool-down held, the 800 cap, the rattle kept) on top of the movement step. A touch opens the
// canopy first.
namespace
{
bool BootOnce()
{
    static bool booted = false;
    static Gravlin::GravlinGame_c* game = nullptr; // lives for the process, as the program's does
    if (game == nullptr)
    {
        setenv("ALSOFT_DRIVERS", "null", 0); // a device that plays silently, so held sounds stay held
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        runner.SetBackend(std::make_unique<Stage::NullBackend>());
        Stage::View::Instance().SetFrameSize(Stage::Size{720.0f, 1280.0f});
        runner.SetView(&Stage::View::Instance());
        Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_BENCH_PACK_DIR);
        Engine::Game_c::GameBootInitialise();
        Gravlin::GameCircle_c::m_gameCircleReady.store(true);
        game = new Gravlin::GravlinGame_c();
        game->BootInitialise();
        runner.RunWithScene(Engine::Game_c::scene("TrainingLevel"));
        for (int i = 0; i < 20000 && !booted; ++i)
        {
            runner.DrawFrame(1.0f / 60.0f);
            booted = Engine::Game_c::GetCurrentScene() != nullptr &&
                     Engine::Game_c::GetCurrentScene()->m_initialised;
            if (i > 360 && !booted)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    }
    return booted;
}
} // namespace

static void BM_HeroFallingFrameCanopyOpen(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Gravlin::GravlinGame_c& game = *Engine::Game_c::GetGravlinGame();
    Gravlin::Entity::EntityGravlin_c* hero = new Gravlin::Entity::EntityGravlin_c(b2Vec2(0.0f, 0.0f));
    game.SetGravlin(hero);
    game.m_tiltRestPitch = -60.0f;
    hero->SetStateFalling();
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    controller.m_rawAccel[1] = -0.6667f;
    controller.SetTouchStarted(0);
    Gravlin::Entity::EntityStateGravlinPhysicsBased_c const& falling = *hero->GetPhysicsBasedState();
    for (int i = 0; i < 400 && falling.m_parachuteState != 3; ++i)
    {
        hero->ProcessMovement(1.0f / 60.0f);
        controller.Reset();
    }
    for (int i = 0; i < 120; ++i) // settle into a steady frame
    {
        hero->ProcessMovement(1.0f / 60.0f);
    }
    int frame = 0;
    std::uint64_t const before = BenchSupport::AllocationCount();
    for (auto _ : state)
    {
        controller.m_rawAccel[0] = (frame / 60) % 2 == 0 ? 0.3f : -0.3f;
        hero->ProcessMovement(1.0f / 60.0f);
        ++frame;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(BenchSupport::AllocationCount() - before) /
                                         static_cast<double>(frame > 0 ? frame : 1);
    state.counters["canopy_open"] = falling.m_parachuteState == 3 ? 1.0 : 0.0;
    controller.SetTouchEnded(0);
    controller.Reset();
    game.SetGravlin(nullptr);
    hero->SetStateWaiting(); // the canopy is dropped outside the timing
    hero->PrepareForDeletion();
    delete hero;
}
BENCHMARK(BM_HeroFallingFrameCanopyOpen);
