// The front end's TV on the null backend, the game booted into its front end: one layout pass of the
// longest pages (clothes shop; news with the credits), the TV's whole Tick on a page the size of the
// game-over page with both tickers running, and a purchase without its commit (the store's saving
// off, a pack bought and its statistics restored around each iteration).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Singleton.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/core/Store.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
using Frontend = Gravlin::GravlinRulesStateFrontend_c;

Gravlin::GravlinGame_c* s_game = nullptr;

Engine::Game_c* Live()
{
    return Engine::Game_c::GetCurrentScene();
}

bool Boot()
{
    if (s_game != nullptr)
    {
        return Frontend::m_thisPtr != nullptr;
    }
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    runner.SetBackend(std::make_unique<Stage::NullBackend>());
    Stage::View::Instance().SetFrameSize(Stage::Size{720.0f, 1280.0f});
    runner.SetView(&Stage::View::Instance());
    Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_BENCH_PACK_DIR);
    char documents[] = "/tmp/gravlin-tv-bench-XXXXXX"; // left for the OS to clear
    if (mkdtemp(documents) != nullptr)
    {
        Stage::FileUtils::Instance().SetWritableFolder(documents);
    }
    Engine::Game_c::GameBootInitialise();
    Gravlin::GameCircle_c::m_gameCircleReady.store(true);
    s_game = new Gravlin::GravlinGame_c(); // lives for the process
    s_game->BootInitialise();
    runner.RunWithScene(Engine::Game_c::scene("TrainingLevel"));
    for (int i = 0; i < 20000 && (Live() == nullptr || !Live()->m_initialised); ++i)
    {
        runner.DrawFrame(kFrame);
        if (i > 360)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    return Frontend::m_thisPtr != nullptr;
}

// Shows the page and runs the TV past its static.
Frontend* ShowPage(Frontend::TVMenuStates::Enum page)
{
    Frontend* const fe = Frontend::m_thisPtr;
    Frontend::ChangeTVState(page, 0.0f);
    for (int i = 0; i < 40; ++i)
    {
        fe->m_tvText.Tick(kFrame);
        Engine::Debug::DebugDraw_c::ProcessStrings(kFrame);
    }
    return fe;
}

void LayoutPass(benchmark::State& state, Frontend::TVMenuStates::Enum page)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot into its front end");
        return;
    }
    Frontend* const fe = ShowPage(page);
    for (auto _ : state)
    {
        fe->m_tvText.ResetTextPosition();
        fe->DrawTVText(kFrame);
        // The frame's end, as the scene runs it: the text caches keep what was drawn.
        state.PauseTiming();
        Engine::Debug::DebugDraw_c::ProcessStrings(kFrame);
        state.ResumeTiming();
    }
}

void BM_TVLayoutClothesShop(benchmark::State& state)
{
    LayoutPass(state, Frontend::TVMenuStates::TV_CLOTHES_SHOP);
}
BENCHMARK(BM_TVLayoutClothesShop);

void BM_TVLayoutNewsAndCredits(benchmark::State& state)
{
    if (Boot())
    {
        // The credits show from rank 7 with the Quog parachute owned.
        s_game->m_statistics->m_data.TotalSecretPlansSecured = 1000000;
        Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance().PurchaseStoreItemNoCharge(
            "BexoParachute.Quog");
    }
    LayoutPass(state, Frontend::TVMenuStates::TV_NEWS);
}
BENCHMARK(BM_TVLayoutNewsAndCredits);

// A TV of its own with 24 lines (the game-over page's size) and a running ticker tape.
void BM_TVTickGameOverPageWithTickers(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot into its front end");
        return;
    }
    Gravlin::TVText_c tv;
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    tv.Initialise(b2Vec2(0.5f * window.width, 0.5f * window.height), 1.0f,
                  [&tv](float)
                  {
                      for (int i = 0; i < 24; ++i)
                      {
                          auto& line = tv.DrawLine("#96C800Score 12,345");
                          line.m_alpha = tv.m_flickerAlpha;
                          line.Draw();
                      }
                  });
    tv.StartFadeUp();
    tv.SetTickerText("The sky is full of zeppelins over the old town");
    for (int i = 0; i < 60; ++i)
    {
        tv.Tick(kFrame);
        Engine::Debug::DebugDraw_c::ProcessStrings(kFrame);
    }
    for (auto _ : state)
    {
        tv.Tick(kFrame);
        state.PauseTiming();
        Engine::Debug::DebugDraw_c::ProcessStrings(kFrame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TVTickGameOverPageWithTickers);

// The game-over state's own page (its seventeen lines, three with icons, composed from a run's
// figures) on its TV, placed as the state places it, with both tickers and the tape running.
void BM_TVTickRealGameOverPage(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot into its front end");
        return;
    }
    s_game->m_points = 123456;
    s_game->m_coins = 789;
    s_game->m_bullion = 12;
    s_game->m_plansSecured = 3;
    s_game->m_timeAlive = 321.0f;
    s_game->m_shownDistance = 4567.0f;
    auto gameOver = std::make_unique<Gravlin::GravlinRulesStateGameOver_c>();
    gameOver->ComposeTVPage();
    Gravlin::GravlinRulesStateGameOver_c* const page = gameOver.get();
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    page->m_tvText.Initialise(b2Vec2(0.475f * window.width, 0.02f * window.width + 0.5f * window.height),
                              0.945f, [page](float dt) { page->DrawTVText(dt); });
    page->m_tvText.StartFadeUp();
    page->m_tvText.SetTickerText(Gravlin::GravlinRulesStateGameOver_c::TickerText("I fell 15,223 ft"));
    for (int i = 0; i < 60; ++i)
    {
        page->m_tvText.Tick(kFrame);
        Engine::Debug::DebugDraw_c::ProcessStrings(kFrame);
    }
    for (auto _ : state)
    {
        page->m_tvText.Tick(kFrame);
        state.PauseTiming();
        Engine::Debug::DebugDraw_c::ProcessStrings(kFrame);
        state.ResumeTiming();
    }
    for (int i = 0; i < 2; ++i) // the page's sprites go before the state does
    {
        Engine::Debug::DebugDraw_c::ProcessStrings(kFrame);
    }
}
BENCHMARK(BM_TVTickRealGameOverPage);

void BM_TVPurchaseWithoutCommit(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot into its front end");
        return;
    }
    Frontend* const fe = Frontend::m_thisPtr;
    auto& store = Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
    bool const saving = store.m_saveEnabled;
    store.m_saveEnabled = false; // no commit
    Engine::InAppPurchases::StoreData const data = store.GetStoreData();
    auto& stats = s_game->m_statistics->m_data;
    Gravlin::GravlinGameStatisticsData const saved = stats;
    store.DepositMoney(1000000000);
    for (auto _ : state)
    {
        Frontend::m_validHighlightedItem = "Coffins.Coffins+5";
        Frontend::PurchaseHighlightedItem(false, false);
        state.PauseTiming();
        stats = saved;
        state.ResumeTiming();
    }
    (void)fe;
    store.ReplaceStoreData(data);
    store.m_saveEnabled = saving;
}
BENCHMARK(BM_TVPurchaseWithoutCommit);
} // namespace
