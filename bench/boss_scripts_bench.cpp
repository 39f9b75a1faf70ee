// The boss scripts in the booted game on the null backend: building the longest script (the
// zeppelin's pattern 4, 37 rows, 43 commands) into a fresh navigation manager, and a boss-fight frame
// (the zeppelin's own step, which runs its script, and the phase manager's frame with the boss phase
// loaded). Before them, the whole spawn content built as at boot (PhaseManager_c::CreatePhases: the
// three formation tables and the catalogue), each time in a fresh child process, with its memory.
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Autolist.h"

#include "engine/main/Game.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/NavigationManager.h"
#include "game/phases/FormationTables.h"
#include "game/phases/Phase.h"
#include "game/phases/PhaseEntry.h"
#include "game/phases/PhaseEntryRodivUvede.h"
#include "game/phases/PhaseManager.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
using Gravlin::PhaseEntryRodivUvede_c;
using Pattern = PhaseEntryRodivUvede_c::RodivUvedePattern;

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

// What one build of the content measured, in the child that built it.
struct CreatePhasesRun_s
{
    double seconds = 0.0;
    std::uint64_t allocations = 0;
    std::uint64_t bytesInUse = 0; // the heap's bytes in use after (mapped blocks included), less before
    std::uint64_t shapes = 0;
    std::uint64_t entries = 0;
    std::uint64_t phases = 0;
};

// The content is built once per process and lives until it ends, as at boot: each build runs in a
// child forked from this process before anything here built it, and reports through a pipe.
bool CreatePhasesInAChild(CreatePhasesRun_s& out)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
    {
        return false;
    }
    pid_t const child = fork();
    if (child < 0)
    {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    if (child == 0)
    {
        close(pipeEnds[0]);
        CreatePhasesRun_s run;
        std::uint64_t const allocations = BenchSupport::AllocationCount();
        std::uint64_t const inUse = mallinfo2().uordblks + mallinfo2().hblkhd;
        auto const begin = std::chrono::steady_clock::now();
        Gravlin::PhaseManager_c::Instance().CreatePhases();
        auto const end = std::chrono::steady_clock::now();
        run.seconds = std::chrono::duration<double>(end - begin).count();
        run.allocations = BenchSupport::AllocationCount() - allocations;
        run.bytesInUse = mallinfo2().uordblks + mallinfo2().hblkhd - inUse;
        run.shapes = Gravlin::Coins::CoinShapeDescription_s::coinShapes.size() +
                     Gravlin::HeliMines::HeliMineShapeDescription_s::mineShapes.size() +
                     Gravlin::Mines::MineShapeDescription_s::mineShapes.size();
        run.entries = Engine::Templates::Autolist<Gravlin::PhaseEntry_c>::Size();
        run.phases = Engine::Templates::Autolist<Gravlin::Phase_c>::Size();
        bool const written = write(pipeEnds[1], &run, sizeof run) == static_cast<ssize_t>(sizeof run);
        _exit(written ? 0 : 1); // the content is left to the process's end, as at boot
    }
    close(pipeEnds[1]);
    bool const read = ::read(pipeEnds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    close(pipeEnds[0]);
    int status = 0;
    bool const exited = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return read && exited;
}

// The 73 shapes of the formation tables, their 73 entries and the catalogue's 113 entries and 7 phases.
void BM_CreatePhases(benchmark::State& state)
{
    if (Engine::Templates::Autolist<Gravlin::PhaseEntry_c>::Size() != 0)
    {
        state.SkipWithError("the content exists already in this process; run this benchmark first");
        return;
    }
    CreatePhasesRun_s run;
    for (auto _ : state)
    {
        if (!CreatePhasesInAChild(run))
        {
            state.SkipWithError("the child that builds the content failed");
            return;
        }
        state.SetIterationTime(run.seconds);
    }
    state.counters["shapes"] = static_cast<double>(run.shapes);
    state.counters["entries"] = static_cast<double>(run.entries);
    state.counters["phases"] = static_cast<double>(run.phases);
    state.counters["allocations"] = static_cast<double>(run.allocations);
    state.counters["bytes_in_use"] = static_cast<double>(run.bytesInUse);
}
// First, before any benchmark here boots the game (and with it builds the content).
BENCHMARK(BM_CreatePhases)->UseManualTime()->Unit(benchmark::kMicrosecond);

void Delete(Engine::Entity::Entity_c* entity)
{
    entity->PrepareForDeletion();
    delete entity;
}

void BM_BuildZeppelinPattern4(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    std::size_t commands = 0;
    for (auto _ : state)
    {
        auto manager = std::make_unique<Gravlin::Navigation::NavigationManager_c>();
        auto const begin = std::chrono::steady_clock::now();
        PhaseEntryRodivUvede_c::AddScript(*manager, Pattern::Pattern4, 150.0f);
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        commands = manager->GetCommandCount();
        manager.reset(); // untimed: the script is deleted with its manager
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_BuildZeppelinPattern4)->UseManualTime();

// The zeppelin's pattern 4 under the boss phase, with a falling hero; every 10 s of fight the phase
// is loaded again, untimed, so every frame is one of the fight's first ten seconds.
void BM_BossFightFrame(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Gravlin::GravlinGame_c& game = *Engine::Game_c::GetGravlinGame();
    auto* hero = new Gravlin::Entity::EntityGravlin_c(b2Vec2(0.0f, 0.0f));
    game.SetGravlin(hero);
    hero->SetStateFalling();
    game.m_stopped = false;
    Gravlin::PhaseManager_c& phases = Gravlin::PhaseManager_c::Instance();
    std::vector<Pattern::Enum> const saved = PhaseEntryRodivUvede_c::m_rururPatternsVec;
    PhaseEntryRodivUvede_c::m_rururPatternsVec = {Pattern::Pattern4};
    PhaseEntryRodivUvede_c::m_patternIndex = 0;
    auto const zeppelin = []() -> Gravlin::Entity::EntityRodivUvede_c*
    {
        Gravlin::Entity::EntityRodivUvede_c* found = nullptr;
        Gravlin::Entity::EntityRodivUvede_c::Registry::ForEach([&found](auto& z) { found = &z; });
        return found;
    };
    auto const restart = [&]()
    {
        if (auto* z = zeppelin())
        {
            Delete(z);
        }
        phases.LoadPhase("RODIV_UVEDE");
        phases.Process(kFrame); // the weather and the boss entry spawn
    };
    restart();
    int frames = 0;
    int fights = 0;
    bool const wholeCraft = state.range(0) == 1;
    for (auto _ : state)
    {
        Gravlin::Entity::EntityRodivUvede_c* craft = zeppelin();
        auto const begin = std::chrono::steady_clock::now();
        if (craft != nullptr && wholeCraft)
        {
            craft->PrePhysicsStepTick(kFrame);
            craft->ProcessMovement(kFrame);
        }
        else if (craft != nullptr)
        {
            craft->m_navigationManager.Process(kFrame);
        }
        phases.Process(kFrame);
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        if (craft != nullptr && !wholeCraft)
        {
            // Untimed: the engines' frame, so the script's waits for the propellers end.
            craft->m_engines[0].Process(*craft, kFrame);
            craft->m_engines[1].Process(*craft, kFrame);
        }
        if (++frames == 600)
        {
            frames = 0;
            ++fights;
            restart();
        }
    }
    state.counters["fights"] = fights;
    if (auto* z = zeppelin())
    {
        Delete(z);
    }
    phases.UnloadPhase();
    PhaseEntryRodivUvede_c::m_rururPatternsVec = saved;
    game.SetGravlin(nullptr);
    Delete(hero);
}
// Argument 0: the craft's script and the phase manager's frame (the engines' frame untimed); 1: the
// craft's whole step (script, engines and their zones, sounds) and the phase manager's frame.
BENCHMARK(BM_BossFightFrame)->Arg(0)->Arg(1)->UseManualTime();
} // namespace
