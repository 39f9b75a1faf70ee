// The phase system in the booted game on the null backend: one frame of the phase manager while the
// loaded phase runs an entry of 40 live objects (heap allocations counted per frame), the picker's
// draw of an entry from a class of 51 entries, one draw from a shuffled bag, the two finish checks
// over 40 live objects, and the stamp of the hard mine shape "MP_06" with its extra stamp.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/audio/Sounds.h"
#include "engine/main/Game.h"
#include "engine/scene/effects/EffectsManager.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/AutoSpawnPicker.h"
#include "game/phases/FormationTables.h"
#include "game/phases/PhaseEntryFlak.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "game/phases/PhaseEntryMines.h"
#include "game/phases/PhaseManager.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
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

// An entry of the kind K that spawns n plain objects above the hero; they stay alive until it goes.
template <typename K>
class BenchEntry : public K
{
public:
    BenchEntry(std::string name, int difficulty, Gravlin::TYPE::Enum type, unsigned objects)
        : K(std::move(name), static_cast<Gravlin::DIFFICULTY::Enum>(difficulty), type, 0, 1.0f),
          m_objects(objects)
    {
    }
    ~BenchEntry() override
    {
        for (auto* object : m_made)
        {
            object->PrepareForDeletion();
            delete object;
        }
    }
    void Spawn() override
    {
        for (unsigned i = 0; i < m_objects; ++i)
        {
            auto* object = new Engine::Entity::Entity_c("PhaseBench", "Thing");
            object->SetPosition(b2Vec2(static_cast<float>(i) * 10.0f, 20000.0f));
            m_made.push_back(object);
            this->AddSpawned(object);
        }
    }
    void SpawnBackground() override {}
    void Process(float dt) override
    {
        benchmark::DoNotOptimize(dt);
        ++m_processes;
    }

    unsigned m_objects;
    std::int64_t m_processes = 0;
    std::vector<Engine::Entity::Entity_c*> m_made;
};

// A falling hero of the booted game and a run started, ended and removed at the end.
struct Run
{
    Run() : game(*Engine::Game_c::GetGravlinGame())
    {
        hero = new Gravlin::Entity::EntityGravlin_c(b2Vec2(0.0f, 0.0f));
        game.SetGravlin(hero);
        hero->SetStateFalling();
        game.m_stopped = false;
        game.m_options.m_data.TrainingEnabled = false;
        Gravlin::PhaseManager_c::Instance().StartGame();
    }
    ~Run()
    {
        Gravlin::PhaseManager_c::Instance().EndGame();
        game.SetGravlin(nullptr);
        hero->PrepareForDeletion();
        delete hero;
    }
    Gravlin::GravlinGame_c& game;
    Gravlin::Entity::EntityGravlin_c* hero;
};
} // namespace

static void BM_PhaseManagerProcessWithAnEntryOf40LiveObjects(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Run run;
    Gravlin::PhaseManager_c& phases = Gravlin::PhaseManager_c::Instance();
    BenchEntry<Gravlin::PhaseEntryFlak_c> entry("BENCH_40", 2, Gravlin::TYPE::FLAK, 40);
    Gravlin::Phase_c* const phase = phases.GetCurrentPhase();
    if (phase == nullptr)
    {
        state.SkipWithError("no phase loaded");
        return;
    }
    entry.Reset();
    entry.Spawn();
    entry.m_isSpawned = true;
    phase->m_currentEntry = &entry;
    phase->SetNewDuration(1.0e9f);
    // No special spawn, plans or coin stream takes a frame off the phase.
    phases.m_healthBalloonTimer = phases.m_palBalloonTimer = phases.m_secretPlansTimer = 1.0e9f;
    phases.Process(kFrame);
    std::uint64_t const before = BenchSupport::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        phases.Process(kFrame);
        ++frames;
    }
    std::uint64_t const allocations = BenchSupport::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / (frames > 0 ? frames : 1);
    state.counters["live"] = static_cast<double>(entry.m_spawnedEntities.size());
    // 1: every frame reached the running entry.
    state.counters["entry_frames"] = static_cast<double>(entry.m_processes - 1) / (frames > 0 ? frames : 1);
    phase->m_currentEntry = nullptr;
}
BENCHMARK(BM_PhaseManagerProcessWithAnEntryOf40LiveObjects);

static void BM_GetBaddyFromPoolOfA51EntryClass(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    std::vector<std::unique_ptr<BenchEntry<Gravlin::PhaseEntryFokkers_c>>> fokkers;
    for (int i = 0; i < 51; ++i)
    {
        fokkers.push_back(std::make_unique<BenchEntry<Gravlin::PhaseEntryFokkers_c>>(
            "F_BENCH_" + std::to_string(i), 1, Gravlin::TYPE::FOKKER, 0));
    }
    Gravlin::AutoSpawnPicker_c& picker = Gravlin::AutoSpawnPicker_c::Instance();
    picker.Reset();
    picker.m_currentType = Gravlin::TYPE::FOKKER;
    srand48(1);
    for (auto _ : state)
    {
        picker.m_repeats = 1000000; // every call draws a fresh entry of the current type
        benchmark::DoNotOptimize(picker.GetBaddyFromPool());
    }
    picker.Reset();
}
BENCHMARK(BM_GetBaddyFromPoolOfA51EntryClass);

static void BM_GetRandomEntry(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    std::vector<std::unique_ptr<BenchEntry<Gravlin::PhaseEntryFlak_c>>> entries;
    for (int i = 0; i < 8; ++i)
    {
        entries.push_back(std::make_unique<BenchEntry<Gravlin::PhaseEntryFlak_c>>(
            "BAG_BENCH_" + std::to_string(i), 5, Gravlin::TYPE::MINES_HARD, 0));
    }
    Gravlin::PhaseManager_c& phases = Gravlin::PhaseManager_c::Instance();
    srand48(1);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(phases.GetRandomEntry(Gravlin::TYPE::MINES_HARD, 5));
    }
}
BENCHMARK(BM_GetRandomEntry);

// The finish checks an entry makes every frame while it runs: the screen-line test over 40 live
// objects, all above the line, so every one is read.
static void BM_PassedScreenThresholdOver40LiveObjects(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    BenchEntry<Gravlin::PhaseEntryFlak_c> entry("THRESHOLD_BENCH", 2, Gravlin::TYPE::FLAK, 40);
    entry.Spawn();
    bool passed = false;
    for (auto _ : state)
    {
        passed = entry.PassedScreenThreshold(0.5f, 4.0f, true);
        benchmark::DoNotOptimize(passed);
    }
    state.counters["passed"] = passed ? 1.0 : 0.0;
    state.counters["live"] = static_cast<double>(entry.m_spawnedEntities.size());
}
BENCHMARK(BM_PassedScreenThresholdOver40LiveObjects);

static void BM_StandardIsFinishedOver40LiveObjects(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    BenchEntry<Gravlin::PhaseEntryFlak_c> entry("FINISHED_BENCH", 2, Gravlin::TYPE::FLAK, 40);
    entry.Spawn();
    bool finished = false;
    for (auto _ : state)
    {
        finished = Gravlin::PhaseEntryMines_c::StandardIsFinished(entry);
        benchmark::DoNotOptimize(finished);
    }
    state.counters["finished"] = finished ? 1.0 : 0.0;
    state.counters["live"] = static_cast<double>(entry.m_spawnedEntities.size());
}
BENCHMARK(BM_StandardIsFinishedOver40LiveObjects);

// The hard mine shape "MP_06" (eight rows) stamped twice, its extra stamp forced: about 30 objects
// with their column warnings and the alert, timed alone. Each iteration's objects and warnings are
// then removed, untimed, so every stamp starts from the same scene.
static void BM_SpawnMP06WithItsExtraStamp(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    using Gravlin::Mines::MineShapeDescription_s;
    std::size_t const index = MineShapeDescription_s::Find("MP_06");
    if (index >= MineShapeDescription_s::mineShapes.size())
    {
        state.SkipWithError("no mine shape MP_06");
        return;
    }
    MineShapeDescription_s const& d = MineShapeDescription_s::mineShapes[index];
    Gravlin::Formation::Shape_s const shape{d.rows,
                                            d.width,
                                            d.height,
                                            1,
                                            1,
                                            static_cast<int>(d.startLocation),
                                            static_cast<int>(d.movementX),
                                            static_cast<int>(d.speedX),
                                            d.rowSpacing};
    Run run;
    Engine::Effects::EffectsManager& effects = Engine::Game_c::GetCurrentScene()->m_effectsManager;
    std::size_t const effectsBefore = effects.GetEffects().size();
    Engine::Physics::World_c& world = Engine::Physics::World_c::Instance();
    Gravlin::PhaseEntryMines_c::SpawnedList spawned;
    srand48(1);
    std::size_t objects = 0;
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        Gravlin::PhaseEntryMines_c::StampShape(shape, Gravlin::Entity::EntityMine_c::Type::Explosive, false,
                                               1.0f, &spawned);
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        objects = spawned.size();
        for (auto& pointer : spawned)
        {
            if (Engine::Entity::Entity_c* const object = pointer->Get())
            {
                object->PrepareForDeletion();
                delete object;
            }
        }
        spawned.clear();
        std::vector<Engine::Effects::Effect_i*> const& list = effects.GetEffects();
        for (std::size_t i = effectsBefore; i < list.size(); ++i)
        {
            effects.RemoveEffect(list[i]);
        }
        effects.DeleteEffectsScheduledForDeleting();
        // The physics step (it clears the removed bodies' bookkeeping) and the voices' upkeep with the
        // sounds stopped, as they would have ended by the next stamp.
        world.Tick(kFrame);
        Engine::AD::Sounds_c::Instance().StopAllSounds();
        Engine::AD::SoundBuffer_c::TickAll(kFrame);
        Engine::AD::Sounds_c::Instance().Tick(kFrame);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["effects_left"] = static_cast<double>(effects.GetEffects().size() - effectsBefore);
}
BENCHMARK(BM_SpawnMP06WithItsExtraStamp)->Unit(benchmark::kMicrosecond)->UseManualTime();
