// The boss scripts in the booted game on the null backend: building the longest script (the
// zeppelin's pattern 4, 37 rows, 43 commands) into a fresh navigation manager, and a boss-fight frame
// (the zeppelin's own step, which runs its script, and the phase manager's frame with the boss phase
// loaded). Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/main/Game.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/NavigationManager.h"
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
