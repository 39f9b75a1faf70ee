// The run's screen in the booted game on the null backend (a run out of training): the screen part
// of a running frame (the four heads-up counters, three hints with arrows, the pause tab's group), the
// same with the whistle menu held open over the deck's three pals, and the pause menu's group while
// it is shown, with the heap allocations counted per frame. Only that part is timed; the whole frame
// that follows each one draws what it handed over.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

#include "bench/support/CountingAllocator.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "engine/menu/MenuGroup.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/screens/GameMenus.h"
#include "game/screens/HintText.h"
#include "game/phases/PhaseManager.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

Gravlin::GravlinGame_c* BootIntoARun()
{
    static Gravlin::GravlinGame_c* game = nullptr; // lives for the process, as the program's does
    static bool running = false;
    if (game != nullptr)
    {
        return running ? game : nullptr;
    }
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
    game->m_options.m_data.TrainingEnabled = false; // a normal run: its counters and the whistle panel
    game->m_options.m_data.SouthPaw = false;
    runner.RunWithScene(Engine::Game_c::scene("TrainingLevel"));
    bool booted = false;
    for (int i = 0; i < 20000 && !booted; ++i)
    {
        runner.DrawFrame(kFrame);
        booted =
            Engine::Game_c::GetCurrentScene() != nullptr && Engine::Game_c::GetCurrentScene()->m_initialised;
        if (i > 360 && !booted)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    if (!booted)
    {
        return nullptr;
    }
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    controller.m_touchStarted[0] = true;
    controller.m_touchClaimed[0] = false;
    controller.m_screenPosition[0] =
        Gravlin::GravlinRulesStateFrontend_c::m_thisPtr->GetJumpTarget(); // jumps
    runner.DrawFrame(kFrame);
    controller.m_touchStarted[0] = false;
    for (int i = 0; i < 300; ++i) // the jump's 2.5 s, then the run
    {
        runner.DrawFrame(kFrame);
    }
    running = Gravlin::GravlinRulesStateMainGame_c::m_thisPtr != nullptr;
    return running ? game : nullptr;
}

void AddHints(int count)
{
    using Hint = Gravlin::GravlinRulesStateMainGame_c::HintText;
    for (int i = 0; i < count; ++i)
    {
        auto* hint = new Hint();
        hint->m_position = b2Vec2(200.0f + 100.0f * static_cast<float>(i), 600.0f);
        hint->m_lifetime = 1.0e9f; // stays for the whole bench
        hint->AddText(b2Vec2(0.0f, 0.0f), "MainGame.Hint.Avoid", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)
            ->AddText(b2Vec2(0.0f, -40.0f), "MainGame.Hint.These", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)
            ->AddArrow(b2Vec2(80.0f, -40.0f), 180.0f, true, false);
        Gravlin::GravlinRulesStateMainGame_c::AddHintText(hint);
    }
}
} // namespace

#ifndef SCREENS_BENCH_WITHOUT_WHISTLE
static void BM_RunScreenWithWhistleMenuOpen(benchmark::State& state)
{
    Gravlin::GravlinGame_c* game = BootIntoARun();
    if (game == nullptr)
    {
        state.SkipWithError("the game did not reach a run");
        return;
    }
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    Gravlin::GravlinRulesStateMainGame_c& screen = *Gravlin::GravlinRulesStateMainGame_c::m_thisPtr;
    Engine::Menu::MenuGroup& tab = *Gravlin::GameMenus::GetBuilt().pauseTab;
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    float const w = runner.GetWinSize().width;
    auto hold = [&]
    {
        controller.m_touchDown[5] = true; // a finger held on the whistle panel keeps the menu open
        controller.m_screenPosition[5] = b2Vec2(0.1f * w, 0.1f * w);
    };
    // Whistles and the cooldown as at a run's start, whatever the benchmarks before did.
    screen.m_whistlesLeft = 3;
    screen.m_whistleCooldown = 0.0f;
    Gravlin::PhaseManager_c::Instance().m_palOverride = -1;
    for (int i = 0; i < 120; ++i) // the panel rises, the finger opens the menu, the pals come out
    {
        hold();
        runner.DrawFrame(kFrame);
    }
    int open = 0;
    for (auto const* button : screen.m_whistleDogButtons)
    {
        open += button != nullptr ? 1 : 0;
    }
    if (screen.m_whistleSelection == -1 || open != 3)
    {
        state.SkipWithError("the whistle menu is not open over three pals");
        return;
    }
    std::uint64_t allocations = 0;
    std::uint64_t frames = 0;
    for (auto _ : state)
    {
        hold();
        std::uint64_t const before = BenchSupport::AllocationCount();
        auto const start = std::chrono::steady_clock::now();
        screen.ProcessHintText(kFrame);
        screen.ProcessHeadsUp(*game, kFrame);
        screen.ProcessDogButtons(kFrame);
        screen.ProcessDogWhistle(kFrame);
        tab.Tick(kFrame);
        auto const end = std::chrono::steady_clock::now();
        allocations += BenchSupport::AllocationCount() - before;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        runner.DrawFrame(kFrame);
        ++frames;
    }
    screen.m_whistleSelection = -1; // closed by hand: the finger lifts without a whistle
    controller.m_touchDown[5] = false;
    controller.m_touchClaimed[5] = false;
    runner.DrawFrame(kFrame);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_RunScreenWithWhistleMenuOpen)->UseManualTime();
#endif

static void BM_RunScreenPartOfAFrame(benchmark::State& state)
{
    Gravlin::GravlinGame_c* game = BootIntoARun();
    if (game == nullptr)
    {
        state.SkipWithError("the game did not reach a run");
        return;
    }
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    Gravlin::GravlinRulesStateMainGame_c& screen = *Gravlin::GravlinRulesStateMainGame_c::m_thisPtr;
    Engine::Menu::MenuGroup& tab = *Gravlin::GameMenus::GetBuilt().pauseTab;
    AddHints(3);
    for (int i = 0; i < 60; ++i) // settle: the texts made once
    {
        runner.DrawFrame(kFrame);
    }
    // Only the screen part is timed and counted; each whole frame after it draws what it handed over
    // (the frame's own tick draws the same texts once more).
    std::uint64_t allocations = 0;
    std::uint64_t hintAllocs = 0;
    std::uint64_t hudAllocs = 0;
    std::uint64_t frames = 0;
    for (auto _ : state)
    {
        std::uint64_t const before = BenchSupport::AllocationCount();
        auto const start = std::chrono::steady_clock::now();
        screen.ProcessHintText(kFrame);
        std::uint64_t const a1 = BenchSupport::AllocationCount();
        screen.ProcessHeadsUp(*game, kFrame);
        std::uint64_t const a2 = BenchSupport::AllocationCount();
        tab.Tick(kFrame);
        auto const end = std::chrono::steady_clock::now();
        hintAllocs += a1 - before;
        hudAllocs += a2 - a1;
        allocations += BenchSupport::AllocationCount() - before;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        runner.DrawFrame(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
    state.counters["hint_allocs"] =
        static_cast<double>(hintAllocs) / static_cast<double>(frames > 0 ? frames : 1);
    state.counters["hud_allocs"] =
        static_cast<double>(hudAllocs) / static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_RunScreenPartOfAFrame)->UseManualTime();

static void BM_PauseMenuShown(benchmark::State& state)
{
    Gravlin::GravlinGame_c* game = BootIntoARun();
    if (game == nullptr)
    {
        state.SkipWithError("the game did not reach a run");
        return;
    }
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    Gravlin::GravlinGame_c::SetGamePaused(true);
    for (int i = 0; i < 60; ++i) // the items slide in
    {
        runner.DrawFrame(kFrame);
    }
    Engine::Menu::MenuGroup& menu = *Gravlin::GameMenus::GetBuilt().pauseMenu;
    std::uint64_t allocations = 0;
    std::uint64_t frames = 0;
    for (auto _ : state)
    {
        std::uint64_t const before = BenchSupport::AllocationCount();
        auto const start = std::chrono::steady_clock::now();
        menu.Tick(kFrame);
        auto const end = std::chrono::steady_clock::now();
        allocations += BenchSupport::AllocationCount() - before;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        runner.DrawFrame(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
    Gravlin::GravlinGame_c::SetGamePaused(false);
}
BENCHMARK(BM_PauseMenuShown)->UseManualTime();
