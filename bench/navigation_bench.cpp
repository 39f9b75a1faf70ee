// The scripted craft's runner in the booted game on the null backend: one frame of a weaving and of
// a looping plane's script (heap allocations counted per frame after the spawn), one frame of 20
// biplanes flying the ten flight patterns' scripts, and the spawn of the "F_WALL_OF_DEATH" formation
// (five planes, their scripts, warnings and alert).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/audio/Core.h"
#include "engine/audio/Sounds.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "engine/main/Game.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/entities/Entity.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/phases/NavigationCommands.h"
#include "game/phases/Phase.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
using Gravlin::PhaseEntryFokkers_c;
using Gravlin::Entity::EntityAircraft_c;
using Gravlin::Navigation::NavigationManager_c;
constexpr float kFrame = 1.0f / 60.0f;

bool BootOnce()
{
    static bool booted = false;
    static Gravlin::GravlinGame_c* game = nullptr; // lives for the process, as the program's does
    if (game == nullptr)
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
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
            runner.DrawFrame(kFrame);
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

void Delete(Engine::Entity::Entity_c* entity)
{
    entity->PrepareForDeletion();
    delete entity;
}

void StepWorld()
{
    using Engine::Physics::World_c;
    World_c::Instance().GetWorld().Step(kFrame, World_c::VelocityIterations, World_c::PositionIterations);
}

// A plane of the pattern past its warning wait, its script about to fly.
EntityAircraft_c* FlyingPlane(PhaseEntryFokkers_c::FokkerPattern::Enum pattern, float position)
{
    EntityAircraft_c* const plane = PhaseEntryFokkers_c::SpawnFokker(pattern, position, 0.0f, false, 1.0f);
    for (int i = 0; i < 61; ++i)
    {
        plane->m_navigationManager.Process(kFrame);
    }
    return plane;
}

// Runs the plane's script frame by frame; a plane whose script is over is replaced while the clock
// is stopped. The allocations of the timed frames are counted.
void BenchScript(benchmark::State& state, PhaseEntryFokkers_c::FokkerPattern::Enum pattern)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    EntityAircraft_c* plane = FlyingPlane(pattern, 0.5f);
    std::uint64_t allocations = 0;
    std::uint64_t frames = 0;
    std::uint64_t respawns = 0;
    for (auto _ : state)
    {
        std::uint64_t const before = BenchSupport::AllocationCount();
        bool const over = plane->m_navigationManager.Process(kFrame);
        allocations += BenchSupport::AllocationCount() - before;
        ++frames;
        if (over)
        {
            state.PauseTiming();
            Delete(plane);
            // What a program frame runs besides the script: the audio walk, so the sources the plane
            // let go come back, and a physics step, which empties the broad phase's buffer of moved
            // bodies. Without them thousands of respawns pile up work for every later one.
            Engine::AD::Core_c::Tick(kFrame);
            StepWorld();
            plane = FlyingPlane(pattern, 0.5f);
            ++respawns;
            state.ResumeTiming();
        }
    }
    Delete(plane);
    Engine::AD::Core_c::Tick(kFrame);
    StepWorld();
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
    state.counters["frames_per_script"] =
        static_cast<double>(frames) / static_cast<double>(respawns > 0 ? respawns : 1);
}
} // namespace

static void BM_NavigationProcessWeavingPlane(benchmark::State& state)
{
    BenchScript(state, PhaseEntryFokkers_c::FokkerPattern::WeaveRightToLeft);
}
BENCHMARK(BM_NavigationProcessWeavingPlane);

static void BM_NavigationProcessLoopingPlane(benchmark::State& state)
{
    BenchScript(state, PhaseEntryFokkers_c::FokkerPattern::LoopUpFromRight);
}
BENCHMARK(BM_NavigationProcessLoopingPlane);

// 20 planes, two of each pattern at staggered places, each frame's Process of all 20 scripts.
static void BM_TwentyScriptedCraftFrame(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    std::vector<EntityAircraft_c*> planes;
    for (int i = 0; i < 20; ++i)
    {
        planes.push_back(FlyingPlane(static_cast<PhaseEntryFokkers_c::FokkerPattern::Enum>(i % 10),
                                     0.2f + 0.03f * static_cast<float>(i)));
    }
    std::uint64_t allocations = 0;
    std::uint64_t frames = 0;
    for (auto _ : state)
    {
        std::uint64_t const before = BenchSupport::AllocationCount();
        int over = -1;
        for (std::size_t i = 0; i < planes.size(); ++i)
        {
            if (planes[i]->m_navigationManager.Process(kFrame))
            {
                over = static_cast<int>(i);
            }
        }
        allocations += BenchSupport::AllocationCount() - before;
        ++frames;
        if (over >= 0)
        {
            state.PauseTiming();
            for (std::size_t i = 0; i < planes.size(); ++i)
            {
                if (planes[i]->m_navigationManager.Process(0.0f))
                {
                    Delete(planes[i]);
                    planes[i] = FlyingPlane(static_cast<PhaseEntryFokkers_c::FokkerPattern::Enum>(i % 10),
                                            0.2f + 0.03f * static_cast<float>(i));
                }
            }
            Engine::AD::Core_c::Tick(kFrame);
            StepWorld();
            state.ResumeTiming();
        }
    }
    for (EntityAircraft_c* plane : planes)
    {
        Delete(plane);
    }
    Engine::AD::Core_c::Tick(kFrame);
    StepWorld();
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_TwentyScriptedCraftFrame)->Unit(benchmark::kMicrosecond);

// The whole spawn of the wall of five planes: the planes, their waypoints and commands, five
// warnings and the alert (the shared alert is let go before each spawn, so each plays its own).
static void BM_SpawnWallOfDeath(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Gravlin::PhaseEntry_c* const entry = Gravlin::PhaseEntry_c::Find("F_WALL_OF_DEATH");
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    if (entry == nullptr || scene == nullptr)
    {
        state.SkipWithError("no F_WALL_OF_DEATH entry or no scene");
        return;
    }
    std::size_t planes = 0;
    for (auto _ : state)
    {
        entry->Spawn();
        state.PauseTiming();
        planes = entry->m_spawnedEntities.size();
        for (auto const& pointer : entry->m_spawnedEntities)
        {
            if (Engine::Entity::Entity_c* const plane = pointer->Get())
            {
                Delete(plane);
            }
        }
        entry->Reset();
        // The warnings go with the next effects clean-up.
        for (Engine::Effects::Effect_i* effect : scene->m_effectsManager.GetEffects())
        {
            auto* const marker = dynamic_cast<Engine::Effects::EffectsParticleSystem*>(effect);
            if (marker != nullptr && marker->GetPlistName() == "Gravlin/Particles/WARNING_FOCKERS.plist")
            {
                scene->m_effectsManager.RemoveEffect(marker);
            }
        }
        scene->m_effectsManager.DeleteEffectsScheduledForDeleting();
        Gravlin::Phase_c::m_sharedWarningSoundPtr.reset();
        // The planes' engines and the alert give their voices back (in a run they fade out over
        // frames, one formation at a time), and a game frame tidies the audio and the effects.
        Engine::AD::Sounds_c::Instance().StopAllSounds();
        Stage::SceneRunner::Instance().DrawFrame(kFrame);
        state.ResumeTiming();
    }
    state.counters["planes"] = static_cast<double>(planes);
}
BENCHMARK(BM_SpawnWallOfDeath)->Unit(benchmark::kMicrosecond);
