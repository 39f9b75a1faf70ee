// The hero's falling frame: one movement step of the falling state (input, box, springs, fall
// speed, timers, scarf and rip cord, the pad check, the odd strap sound) and the audio layer's
// upkeep that every game frame runs after it (which takes back finished sounds), with the heap
// allocations counted per frame, alone and with auto-avoid over 100 obstacles; one hit through the
// hit protocol; the audio layer's upkeep of 20 looping sounds; and the frame under the open canopy
// in the booted game. No scene runs in the first ones: the screen-to-world conversion is the
// identity, which costs the step nothing less.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Core.h"
#include "engine/audio/Sounds.h"
#include "engine/core/GameBase.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "game/core/GameCircle.h"
#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/craft/EntityBomber.h"
#include "game/entities/hazards/EntityMine.h"
#include "tests/game/entities/hazards/MineFixture.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/hazards/HeroHit.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
// Settles the falling hero into a steady frame, then times one step a frame under a tilt that rolls
// one way and the other each second; counts the heap allocations per frame.
void FallSteadily(benchmark::State& state, Gravlin::Entity::EntityGravlin_c& hero)
{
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
}
} // namespace

static void BM_HeroFallingFrame(benchmark::State& state)
{
    Gravlin::GravlinGame_c game;
    Gravlin::Entity::EntityGravlin_c hero(b2Vec2(0.0f, 0.0f));
    game.SetGravlin(&hero);
    game.m_tiltRestPitch = -60.0f;
    hero.SetStateFalling();
    FallSteadily(state, hero);
    game.SetGravlin(nullptr);
}
BENCHMARK(BM_HeroFallingFrame);

// The same frame with auto-avoid walking 100 obstacles spread round the hero (mines, balloons,
// biplanes, bombers and missiles, in that registry order), most of them inside his shell.
static void BM_HeroFallingFrameAutoAvoid100(benchmark::State& state)
{
    using namespace Gravlin::Entity;
    Gravlin::GravlinGame_c game;
    EntityGravlin_c hero(b2Vec2(0.0f, 0.0f));
    game.SetGravlin(&hero);
    game.m_tiltRestPitch = -60.0f;
    hero.SetStateFalling();
    std::vector<std::unique_ptr<Engine::Entity::Entity_c>> obstacles;
    for (int i = 0; i < 100; ++i)
    {
        b2Vec2 const at(static_cast<float>((i * 37) % 1200 - 600), static_cast<float>((i * 53) % 1600 - 800));
        switch (i % 5)
        {
        case 0:
            obstacles.push_back(std::make_unique<EntityMine_c>(
                Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                EntityMine_c::Type::Explosive, at, 1.0f, 0, false, 0.0f, 1.0f, 0.0f, 1.0f));
            break;
        case 1:
            obstacles.push_back(std::make_unique<EntityBarrageBalloon_c>(
                Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                EntityBarrageBalloon_c::Type::Bouncy, at, 4.5f, 0, false, false));
            break;
        case 2:
            obstacles.push_back(std::make_unique<EntityAircraft_c>(1.0f, 300.0f));
            break;
        case 3:
            obstacles.push_back(
                std::make_unique<EntityBomber_c>(EntityBomber_c::Types::Bombs, 1.0f, false, false));
            break;
        default:
            obstacles.push_back(std::make_unique<EntityMissile_c>(0.0f, 0.0f));
            break;
        }
        obstacles.back()->SetPosition(at);
    }
    FallSteadily(state, hero);
    game.SetGravlin(nullptr);
}
BENCHMARK(BM_HeroFallingFrameAutoAvoid100);

// One hazard's blow through the hit protocol on a falling hero at full energy: the stun (flip
// sound, speech, boss event, statistics), the lost energy (its swoop and blood sounds) and the hit
// trail; each iteration first lets the previous stun and protection go and gives the energy back.
// First argument 1: the pack's sound files on the loopback device (each read and decoded at its first
// play only); 0: no files, so every play stops at once (each path is tried once). Second argument 0:
// hits back to back, nothing ticks, so every play of the pack's sounds steals a voice and the lists
// only grow; N: each hit is followed by N frames of the audio upkeep and the device's mix, as in a game
// where the next blow lands after the hero's protection, so the sounds that ended give back their
// voices and storage; only the hit is timed (wall time).
static void BM_HeroHitThroughTheProtocol(benchmark::State& state)
{
    using namespace Gravlin::Entity;
    Stage::FileUtils::Instance().SetAssetRoot(state.range(0) != 0 ? GRAVLIN_BENCH_PACK_DIR : "/nonexistent");
    Engine::AD::AudioDevice_c device{Engine::AD::AudioDevice_c::KIND::LOOPBACK};
    Engine::AD::AudioDevice_c::Install(&device);
    Engine::AD::Core_c::Init();
    Gravlin::AD::SoundList_c::Instance();
    {
        Gravlin::GravlinGame_c game;
        EntityGravlin_c hero(b2Vec2(0.0f, 0.0f));
        game.SetGravlin(&hero);
        hero.SetStateFalling();
        for (auto _ : state)
        {
            hero.CancelStunned();
            hero.m_invulnerableTime = 0.0f;
            Engine::GameBase_c::m_totalGameTime += 1.0f;
            hero.ModifyEnergy(3.0f - hero.GetEnergy());
            Engine::GameBase_c::m_totalGameTime += 1.0f;
            if (state.range(1) == 0)
            {
                benchmark::DoNotOptimize(HitHero(hero, EntityGravlin_c::HitTrailType::Smoke, 3,
                                                 Gravlin::PerGameWord::DeathsByMine));
                continue;
            }
            // Only the hit is timed; the frame's audio upkeep follows it, as in the game, so finished
            // sounds give back their voices and storage.
            auto const start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(
                HitHero(hero, EntityGravlin_c::HitTrailType::Smoke, 3, Gravlin::PerGameWord::DeathsByMine));
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            for (std::int64_t frame = 0; frame < state.range(1); ++frame)
            {
                Engine::AD::Sounds_c::Instance().Tick(1.0f / 60.0f);
                device.RenderFrame(nullptr);
            }
        }
        game.SetGravlin(nullptr);
    }
    Engine::AD::Core_c::Shutdown();
    Engine::AD::AudioDevice_c::Install(nullptr);
}
BENCHMARK(BM_HeroHitThroughTheProtocol)->Args({0, 0})->Args({1, 0});
BENCHMARK(BM_HeroHitThroughTheProtocol)->Args({0, 60})->Args({1, 60})->UseManualTime();

// The audio layer's frame upkeep with 20 looping sounds of the pack playing on the loopback device, 10
// placed in the world and 10 beside the listener, nothing changing: each source's level, place and
// speed are brought up to date. Only the upkeep is timed (wall time); the device renders the frame's
// mix after it, as the headless program does.
static void BM_AudioTickTwentyLoops(benchmark::State& state)
{
    Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_BENCH_PACK_DIR);
    Engine::AD::AudioDevice_c device{Engine::AD::AudioDevice_c::KIND::LOOPBACK};
    Engine::AD::AudioDevice_c::Install(&device);
    Engine::AD::Core_c::Init();
    Engine::AD::Sounds_c& sounds = Engine::AD::Sounds_c::Instance();
    std::vector<Engine::AD::SourceHandle> loops;
    char const* const names[2] = {"Gravlin/Audio/Ambience/Wind/gentle gusts_22L",
                                  "Gravlin/Audio/Ambience/Wind/medium gusts_22L"};
    for (int i = 0; i < 10; ++i)
    {
        loops.push_back(
            sounds.PlayLoopingSound(static_cast<Engine::AD::BUS::Enum>(15), names[i % 2], -12.0f, 1.0f));
        loops.push_back(sounds.PlayLoopingSound3D(static_cast<Engine::AD::BUS::Enum>(15), names[(i + 1) % 2],
                                                  -12.0f, 1.0f,
                                                  b2Vec2(100.0f * static_cast<float>(i), 50.0f)));
    }
    for (int i = 0; i < 60; ++i) // the levels settle
    {
        sounds.Tick(1.0f / 60.0f);
        device.RenderFrame(nullptr);
    }
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        sounds.Tick(1.0f / 60.0f);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        device.RenderFrame(nullptr);
    }
    std::size_t playing = 0;
    for (Engine::AD::SourceHandle const& loop : loops)
    {
        playing += loop->IsStopped() ? 0 : 1;
    }
    state.counters["playing"] = static_cast<double>(playing);
    loops.clear();
    Engine::AD::Core_c::Shutdown();
    Engine::AD::AudioDevice_c::Install(nullptr);
}
BENCHMARK(BM_AudioTickTwentyLoops)->UseManualTime();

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
    Engine::AD::Sounds_c& sounds = Engine::AD::Sounds_c::Instance();
    for (int i = 0; i < 120; ++i) // settle into a steady frame
    {
        hero->ProcessMovement(1.0f / 60.0f);
        sounds.Tick(1.0f / 60.0f);
    }
    int frame = 0;
    std::uint64_t const before = BenchSupport::AllocationCount();
    for (auto _ : state)
    {
        controller.m_rawAccel[0] = (frame / 60) % 2 == 0 ? 0.3f : -0.3f;
        hero->ProcessMovement(1.0f / 60.0f);
        // The audio layer's upkeep runs every game frame (it takes back finished sounds); with a
        // device it costs far more than the hero's step, so it stays out of the timing.
        state.PauseTiming();
        sounds.Tick(1.0f / 60.0f);
        state.ResumeTiming();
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
