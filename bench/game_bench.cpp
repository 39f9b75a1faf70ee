// The game object on the null backend: its frame Tick in the front end (unpaused, no hero, the
// speedometer drawn) with the heap allocations of a steady frame counted, the front end's control
// event read, the queries entities ask many times a frame, and the loading thread's work on the game's real
// lists (wall time from the scene's first frame to the thread's first poll of the loading screen, frames
// driven back to back).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "game/core/Announce.h"
#include "game/core/Clouds.h"
#include "game/core/CollectEffects.h"
#include "game/core/GameCircle.h"
#include "game/core/GameControlEvents.h"
#include "game/core/GravlinGame.h"
#include "engine/core/NotadPointer.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

// Notes when the loading thread first asks whether the loading screen has finished: its work is done.
class TimedGame : public Gravlin::GravlinGame_c
{
public:
    bool LoadingScreenHasFinished() override
    {
        if (!m_asked.exchange(true))
        {
            m_firstAsk = std::chrono::steady_clock::now();
        }
        return GravlinGame_c::LoadingScreenHasFinished();
    }
    std::atomic<bool> m_asked{false};
    std::chrono::steady_clock::time_point m_firstAsk;
};

TimedGame* s_game = nullptr;
double s_loadingSeconds = 0.0;

Engine::Game_c* Live()
{
    return Engine::Game_c::GetCurrentScene();
}

// Boots the game once for the process and runs its first scene into the front end.
bool Boot()
{
    if (s_game != nullptr)
    {
        return Live() != nullptr && Live()->m_initialised;
    }
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    runner.SetBackend(std::make_unique<Stage::NullBackend>());
    Stage::View::Instance().SetFrameSize(Stage::Size{720.0f, 1280.0f});
    runner.SetView(&Stage::View::Instance());
    Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_BENCH_PACK_DIR);
    char documents[] = "/tmp/gravlin-bench-XXXXXX"; // the options file goes here; left for the OS to clear
    if (mkdtemp(documents) != nullptr)
    {
        Stage::FileUtils::Instance().SetWritableFolder(documents);
    }
    Engine::Game_c::GameBootInitialise();
    Gravlin::GameCircle_c::m_gameCircleReady.store(true);
    s_game = new TimedGame(); // lives for the process
    s_game->BootInitialise();
    auto const start = std::chrono::steady_clock::now();
    runner.RunWithScene(Engine::Game_c::scene("TrainingLevel"));
    // Back to back for the logo screen's 360 frames, then with short pauses while the thread finishes.
    for (int i = 0; i < 20000 && (Live() == nullptr || !Live()->m_initialised); ++i)
    {
        runner.DrawFrame(kFrame);
        if (i > 360)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    if (s_game->m_asked.load())
    {
        s_loadingSeconds = std::chrono::duration<double>(s_game->m_firstAsk - start).count();
    }
    return Live() != nullptr && Live()->m_initialised;
}

void BM_GameTickFrontend(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    for (int i = 0; i < 10; ++i)
    {
        s_game->Tick(kFrame); // steady state
    }
    std::uint64_t const before = BenchSupport::AllocationCount();
    unsigned long long frames = 0;
    for (auto _ : state)
    {
        s_game->Tick(kFrame);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_GameTickFrontend);

// The front end's read of "START_GAME" each frame: the current pad's table, through a held reference.
void BM_StartGameReadOnTheBootPad(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    std::uint64_t const before = BenchSupport::AllocationCount();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Gravlin::ControlEvents::ReadBool("START_GAME"));
    }
    state.counters["allocations"] = static_cast<double>(BenchSupport::AllocationCount() - before);
}
BENCHMARK(BM_StartGameReadOnTheBootPad);

void BM_GetFallSpeedT(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    s_game->m_tickFallSpeed = 2250.0f;
    std::uint64_t const before = BenchSupport::AllocationCount();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_game->GetFallSpeedT());
    }
    state.counters["allocations"] = static_cast<double>(BenchSupport::AllocationCount() - before);
}
BENCHMARK(BM_GetFallSpeedT);

void BM_IsOnLeftSideOfScreen(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    b2Vec2 position(300.0f, 500.0f);
    std::uint64_t const before = BenchSupport::AllocationCount();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_game->IsOnLeftSideOfScreen(position));
        position.x += 1.0f;
    }
    state.counters["allocations"] = static_cast<double>(BenchSupport::AllocationCount() - before);
}
BENCHMARK(BM_IsOnLeftSideOfScreen);

void BM_IsPositionOverParachuteIgnoreRegionFour(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    for (int i = 0; i < 4; ++i)
    {
        s_game->AddParachuteIgnoreRegion("pal" + std::to_string(i),
                                         b2Vec2(100.0f * static_cast<float>(i), 50.0f), 40.0f);
    }
    b2Vec2 const position(600.0f, 900.0f); // over none: every region is tested
    std::uint64_t const before = BenchSupport::AllocationCount();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_game->IsPositionOverParachuteIgnoreRegion(position));
    }
    state.counters["allocations"] = static_cast<double>(BenchSupport::AllocationCount() - before);
    for (int i = 0; i < 4; ++i)
    {
        s_game->RemoveParachuteIgnoreRegion("pal" + std::to_string(i));
    }
}
BENCHMARK(BM_IsPositionOverParachuteIgnoreRegionFour);

// One figure per process: the first boot's loading thread (the caches are sealed after it).
void BM_LoadingThreadWorkRealLists(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    for (auto _ : state)
    {
        state.SetIterationTime(s_loadingSeconds);
    }
    state.counters["loading_s"] = s_loadingSeconds;
}
BENCHMARK(BM_LoadingThreadWorkRealLists)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

// ---- The sky and the screen effects, on the booted game's layers ----

// Three skies cross-fading (blends that never end, so the three stay), dry weathers (no lightning).
void BM_CloudTickThreeSkiesCrossFading(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Gravlin::Clouds::CloudManager_c sky;
    sky.Tick(kFrame);
    sky.SetWeather(Gravlin::Clouds::WeatherTypes::DAY, 0.0f); // replaces the starting sky at once
    sky.SetWeather(Gravlin::Clouds::WeatherTypes::NIGHT, 1.0e9f);
    sky.SetWeather(Gravlin::Clouds::WeatherTypes::SUNSET, 1.0e9f);
    sky.Tick(kFrame);
    for (auto _ : state)
    {
        sky.Tick(kFrame);
    }
    state.counters["skies"] = static_cast<double>(sky.GetWeatherQueue().size());
}
BENCHMARK(BM_CloudTickThreeSkiesCrossFading);

void BM_CloudTickSteadyOneSky(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Gravlin::Clouds::CloudManager_c sky;
    sky.Tick(kFrame);
    sky.SetWeather(Gravlin::Clouds::WeatherTypes::DAY, 0.0f);
    for (int i = 0; i < 10; ++i)
    {
        sky.Tick(kFrame);
    }
    std::uint64_t const before = BenchSupport::AllocationCount();
    unsigned long long frames = 0;
    for (auto _ : state)
    {
        sky.Tick(kFrame);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_CloudTickSteadyOneSky);

// 11 bullion and 20 coin pictures in flight: one frame ticks all 31 (each restarts when it lands).
void BM_CollectEffectsThirtyOneInFlight(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    using Gravlin::Effects::CoinCollect;
    std::vector<std::unique_ptr<CoinCollect>> flying;
    for (int i = 0; i < 31; ++i)
    {
        b2Vec2 const at(10.0f * static_cast<float>(i), 20.0f);
        flying.push_back(std::make_unique<CoinCollect>(i < 11 ? CoinCollect::COIN_TYPE::BULLION
                                                              : CoinCollect::COIN_TYPE::SILVER,
                                                       &at, nullptr, nullptr, 0.0f));
        flying.back()->m_elapsed = 0.016f * static_cast<float>(i % 30);
    }
    for (auto _ : state)
    {
        for (auto& effect : flying)
        {
            if (effect->Tick(kFrame))
            {
                effect->m_elapsed = 0.0f;
            }
        }
    }
}
BENCHMARK(BM_CollectEffectsThirtyOneInFlight);

// One announcement settled and holding (its text drawn every frame).
void BM_AnnouncementTick(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Gravlin::Effects::Announce announce("Sky Sheriff", b2Vec2(360.0f, 900.0f), 1.0e9f);
    for (int i = 0; i < 120; ++i)
    {
        announce.Tick(kFrame);
        Stage::SceneRunner::Instance().DrawFrame(kFrame);
    }
    for (auto _ : state)
    {
        announce.Tick(kFrame);
        // The frame hands the drawn text back (outside the timing).
        state.PauseTiming();
        Stage::SceneRunner::Instance().DrawFrame(kFrame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AnnouncementTick);

// A whole headless frame of a run on the null backend (the scene's passes, the hero falling at the
// rest pitch, the sky, the speedometer, the drawing), beside a whole front-end frame, the same run
// with a freed pal following the hero, and a burst of 100 particles in that run, with the heap
// allocations of a steady frame (and of a whole burst) counted.
namespace
{
// A hero in the scene is kept under the second protection before every frame, so the run's blows pass
// him by: the hazards go on coming for as many frames as the benchmark takes, and none ends the run.
void Protect()
{
    if (s_game->GetGravlin() != nullptr)
    {
        s_game->GetGravlin()->m_extraInvulnerableTime = 1.0f;
    }
}

void RunFrames(benchmark::State& state)
{
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    Engine::Controller::Controller_c::Instance().m_rawAccel[1] = -0.6667f; // held at -60 degrees
    for (int i = 0; i < 120; ++i)
    {
        Protect();
        runner.DrawFrame(kFrame); // steady state
    }
    std::uint64_t const before = BenchSupport::AllocationCount();
    unsigned long long frames = 0;
    for (auto _ : state)
    {
        Protect();
        runner.DrawFrame(kFrame);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(frames);
    // Pixels filled over the window's pixels, on average and in the busiest frame, counted over the
    // next second of frames, untimed: the backend's count costs more than its recording.
    auto* backend = dynamic_cast<Stage::NullBackend*>(runner.GetBackend());
    if (backend == nullptr)
    {
        return;
    }
    constexpr int kOverdrawFrames = 60;
    double overdraw = 0.0;
    double busiest = 0.0;
    backend->SetFillCounting(true);
    for (int i = 0; i < kOverdrawFrames; ++i)
    {
        Protect();
        runner.DrawFrame(kFrame);
        double const filled = backend->LastOverdraw();
        overdraw += filled;
        busiest = filled > busiest ? filled : busiest;
    }
    backend->SetFillCounting(false);
    state.counters["overdraw"] = overdraw / kOverdrawFrames;
    state.counters["overdraw_busiest"] = busiest;
}

void BM_FrontendFrame(benchmark::State& state)
{
    if (!Boot() || Live()->m_rulesManager.GetCurrentStateName() != "Frontend")
    {
        state.SkipWithError("the game did not boot into the front end");
        return;
    }
    RunFrames(state);
}
BENCHMARK(BM_FrontendFrame);

void BM_RunFrame(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    if (Live()->m_rulesManager.GetCurrentStateName() == "Frontend")
    {
        // The tap near the title zeppelin that jumps, then the jump's 2.5 s until the run starts.
        Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
        controller.m_touchStarted[0] = true;
        controller.m_touchClaimed[0] = false;
        controller.m_screenPosition[0] = Gravlin::GravlinRulesStateFrontend_c::m_thisPtr->GetJumpTarget();
        Stage::SceneRunner::Instance().DrawFrame(kFrame);
        controller.m_touchStarted[0] = false;
        for (int i = 0; i < 300 && Live()->m_rulesManager.GetCurrentStateName() == "Frontend"; ++i)
        {
            Stage::SceneRunner::Instance().DrawFrame(kFrame);
        }
    }
    if (Live()->m_rulesManager.GetCurrentStateName() != "MainGame" || s_game->GetGravlin() == nullptr)
    {
        state.SkipWithError("no run with a hero");
        return;
    }
    RunFrames(state);
    if (s_game->GetGravlin() == nullptr || !s_game->GetGravlin()->IsFalling())
    {
        state.SkipWithError("the hero stopped falling");
    }
}
BENCHMARK(BM_RunFrame);

// The same run with its phases held: what is in the sky drifts on, nothing new is made, so the frame
// is steady.
void BM_RunFrameNothingSpawned(benchmark::State& state)
{
    if (!Boot() || Live()->m_rulesManager.GetCurrentStateName() != "MainGame" ||
        s_game->GetGravlin() == nullptr)
    {
        state.SkipWithError("no run with a hero (the run frame bench starts the run)");
        return;
    }
    Gravlin::PhaseManager_c::Instance().Pause(true);
    RunFrames(state);
    Gravlin::PhaseManager_c::Instance().Pause(false);
}
BENCHMARK(BM_RunFrameNothingSpawned);

// The run with a plain pal freed beside the falling hero, following him on his leash.
void BM_PalFrame(benchmark::State& state)
{
    if (!Boot() || s_game->GetGravlin() == nullptr || !s_game->GetGravlin()->IsFalling())
    {
        state.SkipWithError("no falling hero (the run frame bench starts the run)");
        return;
    }
    Gravlin::Entity::EntityGravlin_c& hero = *s_game->GetGravlin();
    if (Gravlin::Entity::FreeDoggyFromCage(Gravlin::Entity::EntityDoggy_c::Type::Normal,
                                           hero.GetPosition() + b2Vec2(300.0f, 0.0f), 1.0f) == nullptr)
    {
        state.SkipWithError("the cage freed no pal");
        return;
    }
    RunFrames(state);
}
BENCHMARK(BM_PalFrame);

// One burst of 100 particles (all emitted at once, half a second of life) on the run's layer behind
// the hero, from its start to the frame it is gone, frames of the run included; the first burst (its
// sprites made) is counted apart from the steady ones.
std::string WriteBurstPlist()
{
    std::string const path = Stage::FileUtils::Instance().GetWritableFolder() + "/bench_burst100.plist";
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>totalParticles</key><integer>100</integer>"
           "<key>emissionRate</key><real>100000</real><key>duration</key><real>0.05</real>"
           "<key>life</key><real>0.5</real><key>lifeVariance</key><real>0</real>"
           "<key>speed</key><real>200</real><key>speedVariance</key><real>50</real>"
           "<key>angleVariance</key><real>180</real>"
           "<key>startSize</key><real>16</real><key>endSize</key><real>4</real>"
           "<key>textureFileName</key><string>PARTICLE_SPARK_00</string>"
           "</dict></plist>\n";
    return path;
}

// Runs one burst to its end; the frames it took.
int Burst(std::string const& plist)
{
    Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer("JustBehindPlayLayerSS");
    auto* effect = new Engine::Effects::EffectsParticleSystem(layer, 0, 3.4028235e38f);
    effect->LoadFromPlist(plist);
    if (s_game->GetGravlin() != nullptr)
    {
        effect->SetPositionInWorldSpace(s_game->GetGravlin()->GetPosition());
    }
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> live(effect);
    Live()->m_effectsManager.AddEffect(effect);
    int frames = 0;
    for (; frames < 600 && live.Get() != nullptr; ++frames)
    {
        Stage::SceneRunner::Instance().DrawFrame(kFrame);
    }
    return frames;
}

void BM_Burst100(benchmark::State& state)
{
    if (!Boot() || Live()->m_rulesManager.GetCurrentStateName() != "MainGame")
    {
        state.SkipWithError("no run (the run frame bench starts the run)");
        return;
    }
    std::string const plist = WriteBurstPlist();
    // The process's first burst of this look makes its sprites; the benchmark may run this function
    // several times, so it is counted once.
    static double s_firstAllocations = -1.0;
    static int s_firstFrames = 0;
    if (s_firstAllocations < 0.0)
    {
        std::uint64_t const first = BenchSupport::AllocationCount();
        s_firstFrames = Burst(plist);
        s_firstAllocations = static_cast<double>(BenchSupport::AllocationCount() - first);
    }
    std::uint64_t const before = BenchSupport::AllocationCount();
    unsigned long long bursts = 0;
    unsigned long long frames = 0;
    for (auto _ : state)
    {
        frames += static_cast<unsigned long long>(Burst(plist));
        ++bursts;
    }
    state.counters["first_burst_allocations"] = s_firstAllocations;
    state.counters["first_burst_frames"] = static_cast<double>(s_firstFrames);
    state.counters["allocations_per_burst"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(bursts);
    state.counters["frames_per_burst"] = static_cast<double>(frames) / static_cast<double>(bursts);
}
BENCHMARK(BM_Burst100);

// A frame of the game over after the run: the world going on behind the dimmer, the TV with the run's
// page and the ticker, the game-over buttons.
void BM_GameOverFrame(benchmark::State& state)
{
    if (!Boot())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    if (Live()->m_rulesManager.GetCurrentStateName() != "GameOver")
    {
        Gravlin::RequestRulesState("GameOver"); // the run the earlier benches left, or none
    }
    if (Live()->m_rulesManager.GetCurrentStateName() != "GameOver")
    {
        state.SkipWithError("the game over was not entered");
        return;
    }
    std::size_t const created = Engine::Debug::DebugDraw_c::GetGlyphSpritesCreated();
    RunFrames(state);
    // Glyph sprites made anew per frame (texts laid out again at new places), and those standing.
    state.counters["glyph_sprites_made_per_frame"] =
        static_cast<double>(Engine::Debug::DebugDraw_c::GetGlyphSpritesCreated() - created) /
        static_cast<double>(state.iterations());
    state.counters["glyph_sprites"] = static_cast<double>(Engine::Debug::DebugDraw_c::GetGlyphSpriteCount());
}
BENCHMARK(BM_GameOverFrame);
} // namespace
