// The run's screen in the booted game on the null backend (a run out of training): the screen part
// of a running frame (the four heads-up counters, three hints with arrows, two pal buttons, the
// whistle menu held open over the deck's three pals, the pause tab's group), the counters alone while
// all their pulses run with unchanged texts, and the pause menu's group while it is shown, with the
// heap allocations counted per frame. Only that part is timed; the whole frame that follows each one
// draws what it handed over.
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/player/EntityGravlin.h"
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

// The hero shrugs off blows for the next second: the benchmarks play long enough for a hazard of the
// phases to end the run otherwise.
void KeepHeroAlive()
{
    Gravlin::GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    if (Gravlin::Entity::EntityGravlin_c* hero = game != nullptr ? game->GetGravlin() : nullptr)
    {
        hero->m_invulnerableTime = std::max(hero->m_invulnerableTime, 1.0f);
    }
}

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
    running = running && game->GetGravlin() != nullptr;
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
// Two pals with buttons (the pirate and the wizard, neither in the deck, so the whistle still offers
// the deck's three) freed beside the hero once; true when both buttons are on screen.
bool ShowTwoPalButtons()
{
    static bool freed = false;
    Gravlin::GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    Gravlin::GravlinRulesStateMainGame_c* screen = Gravlin::GravlinRulesStateMainGame_c::m_thisPtr;
    if (game == nullptr || screen == nullptr || game->GetGravlin() == nullptr)
    {
        return false;
    }
    if (!freed)
    {
        freed = true;
        b2Vec2 const beside = game->GetGravlin()->GetPosition() + b2Vec2(300.0f, 0.0f);
        Gravlin::Entity::FreeDoggyFromCage(Gravlin::Entity::EntityDoggy_c::Type::Pirate, beside, 2.6f);
        Gravlin::Entity::FreeDoggyFromCage(Gravlin::Entity::EntityDoggy_c::Type::Wizard, beside, 2.6f);
        for (int i = 0; i < 180; ++i) // the buttons rise, the rings run out
        {
            KeepHeroAlive();
            Stage::SceneRunner::Instance().DrawFrame(kFrame);
        }
    }
    return screen->m_dogButtons.size() == 2;
}

// Three hints that stay for the whole process, handed over once.
void AddThreeHints()
{
    static bool added = false;
    if (!added)
    {
        added = true;
        AddHints(3);
    }
}
} // namespace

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
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    float const w = runner.GetWinSize().width;
    auto hold = [&]
    {
        KeepHeroAlive();
        controller.m_touchDown[5] = true; // a finger held on the whistle panel keeps the menu open
        controller.m_screenPosition[5] = b2Vec2(0.1f * w, 0.1f * w);
    };
    AddThreeHints();
    if (!ShowTwoPalButtons())
    {
        state.SkipWithError("the two pals' buttons are not on screen");
        return;
    }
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
    std::uint64_t parts[4] = {0, 0, 0, 0}; // hints, counters, pal buttons, whistle
    std::uint64_t frames = 0;
    for (auto _ : state)
    {
        hold();
        std::uint64_t const before = BenchSupport::AllocationCount();
        auto const start = std::chrono::steady_clock::now();
        screen.ProcessHintText(kFrame);
        std::uint64_t const a1 = BenchSupport::AllocationCount();
        screen.ProcessHeadsUp(*game, kFrame);
        std::uint64_t const a2 = BenchSupport::AllocationCount();
        screen.ProcessDogButtons(kFrame);
        std::uint64_t const a3 = BenchSupport::AllocationCount();
        screen.ProcessDogWhistle(kFrame);
        std::uint64_t const a4 = BenchSupport::AllocationCount();
        tab.Tick(kFrame);
        auto const end = std::chrono::steady_clock::now();
        parts[0] += a1 - before;
        parts[1] += a2 - a1;
        parts[2] += a3 - a2;
        parts[3] += a4 - a3;
        allocations += BenchSupport::AllocationCount() - before;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        runner.DrawFrame(kFrame);
        ++frames;
    }
    screen.m_whistleSelection = -1; // closed by hand: the finger lifts without a whistle
    controller.m_touchDown[5] = false;
    controller.m_touchClaimed[5] = false;
    runner.DrawFrame(kFrame);
    double const count = static_cast<double>(frames > 0 ? frames : 1);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / count;
    state.counters["hint_allocs"] = static_cast<double>(parts[0]) / count;
    state.counters["hud_allocs"] = static_cast<double>(parts[1]) / count;
    state.counters["button_allocs"] = static_cast<double>(parts[2]) / count;
    state.counters["whistle_allocs"] = static_cast<double>(parts[3]) / count;
}
BENCHMARK(BM_RunScreenPartOfAFrame)->UseManualTime();

// The four counters with every pulse running while their texts stay the same: the distance at 0 ft
// (it pulses on and on), the coin spinning, the plans pulse started again every 3 s, the clock held
// in the first tenth of a minute.
static void BM_PulsingCounters(benchmark::State& state)
{
    Gravlin::GravlinGame_c* game = BootIntoARun();
    if (game == nullptr)
    {
        state.SkipWithError("the game did not reach a run");
        return;
    }
    Gravlin::GravlinRulesStateMainGame_c& screen = *Gravlin::GravlinRulesStateMainGame_c::m_thisPtr;
    auto hold = [&]
    {
        KeepHeroAlive();
        game->m_shownDistance = 0.0f;
        game->m_timeAlive = 60.0f;
        screen.m_coinSpinCount = 3;
    };
    for (int i = 0; i < 60; ++i) // settle: the texts made once
    {
        hold();
        screen.ProcessHeadsUp(*game, kFrame);
        Stage::SceneRunner::Instance().DrawFrame(kFrame);
    }
    std::uint64_t allocations = 0;
    std::uint64_t frames = 0;
    for (auto _ : state)
    {
        hold();
        if (frames % 180 == 0)
        {
            Gravlin::GravlinRulesStateMainGame_c::TriggerSecretPlansPulse();
        }
        std::uint64_t const before = BenchSupport::AllocationCount();
        auto const start = std::chrono::steady_clock::now();
        screen.ProcessHeadsUp(*game, kFrame);
        auto const end = std::chrono::steady_clock::now();
        allocations += BenchSupport::AllocationCount() - before;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        hold();
        Stage::SceneRunner::Instance().DrawFrame(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_PulsingCounters)->UseManualTime();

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
