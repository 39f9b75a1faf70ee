// Boot to the first frame after the loading hand-off, and the cost of one empty initialised frame, on
// the null backend. The game object shows the engine's logo loading screen (the generated asset pack)
// and loads nothing else; that screen runs a fixed 6 s of game time, so the boot is a few hundred
// frames of 1/60 s run back to back: the figures are wall time in total and per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/HostSide.h"
#include "engine/audio/AudioDevice.h"
#include "engine/main/Game.h"
#include "engine/main/LoadingScreen.h"
#include "engine/main/GameInterface.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

// Nothing to load; the loading screen is the logo screen, on the "UI" layer that the boot declares.
// Its audio is the game's boot audio: the logo jingle armed and the sound bank made at boot, the
// music ticked in the tune hook and the loading render, the hand-off waiting for the jingle too.
class LogoScreenGame : public Engine::SpecificGame_i
{
public:
    void BootInitialise() override
    {
        Gravlin::AD::AudioTune_c::Instance().StartQuogMaroskTune();
        Gravlin::AD::SoundList_c::Instance();
        if (Engine::LayerManager::Instance().GetLayer("UI") == nullptr)
        {
            Engine::LayerManager::Instance().AddLayer(Engine::LayerDesc("UI"));
        }
    }
    void InitialiseBehindLoadingScreenThread(
        std::vector<std::string>&, std::vector<std::string>&, std::vector<std::string>&,
        std::vector<std::string>&, std::vector<std::string>&,
        std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>&) override
    {
    }
    void LoadingScreenInit() override { m_screen.Init(); }
    void LoadingScreenRender(float dt, float progress) override
    {
        m_screen.Tick(dt, progress);
        Gravlin::AD::AudioTune_c::Instance().Tick(dt);
    }
    void LoadingScreenRelease() override { m_screen.Release(); }
    bool LoadingScreenHasFinished() override
    {
        return m_screen.HasFinished() && Gravlin::AD::AudioTune_c::Instance().IsQuogMaroskTuneFinished();
    }
    std::string const& GetGameName() const override { return m_name; }
    std::string GetFullAudioPath(std::string const& name) const override { return name; }
    void TickTune(float dt) override { Gravlin::AD::AudioTune_c::Instance().Tick(dt); }
    void Tick(float) override {}
    void ReleaseAll() override {}
    void OnAppBecomingInactive() override {}
    void OnAppBecomingActive() override {}
    std::shared_ptr<Engine::Camera::Camera_c> CreateGameCamera() override
    {
        return std::make_shared<Engine::Camera::Camera_c>();
    }

private:
    std::string m_name = "Bench";
    Engine::LoadingScreen_c m_screen;
};

// The audio runs on the loopback device, rendered after every frame as the headless host does, so
// the jingle plays in frame time.
Engine::AD::AudioDevice_c s_loopback{Engine::AD::AudioDevice_c::KIND::LOOPBACK};

// Each scene load needs a fresh loading screen (its clock never restarts); the old game objects stay.
std::vector<std::unique_ptr<LogoScreenGame>> s_games;
bool s_launched = false;

struct BootFigures_s
{
    int frames = 0;       // frames up to and including the first one after the hand-off
    double totalMs = 0.0; // from the start to the end of that frame
    double slowestFrameMs = 0.0;
};

// Steps frames until one has run with the layer initialised, then one more.
bool RunToFirstFrameAfterHandOff(std::chrono::steady_clock::time_point start, BootFigures_s& out)
{
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    bool handedOff = false;
    for (int i = 0; i < 20000; ++i)
    {
        auto const before = std::chrono::steady_clock::now();
        runner.DrawFrame(kFrame);
        s_loopback.RenderFrame(nullptr);
        auto const after = std::chrono::steady_clock::now();
        out.slowestFrameMs =
            std::max(out.slowestFrameMs, std::chrono::duration<double, std::milli>(after - before).count());
        ++out.frames;
        if (handedOff)
        {
            out.totalMs = std::chrono::duration<double, std::milli>(after - start).count();
            return true;
        }
        Engine::Game_c* live = Engine::Game_c::GetCurrentScene();
        handedOff = live != nullptr && live->m_initialised;
    }
    return false;
}

void Report(benchmark::State& state, BootFigures_s const& figures)
{
    state.counters["frames"] = figures.frames;
    state.counters["ms_per_frame"] = figures.frames > 0 ? figures.totalMs / figures.frames : 0.0;
    state.counters["slowest_frame_ms"] = figures.slowestFrameMs;
}

void Launch()
{
    if (s_launched)
    {
        return;
    }
    Stage::SceneRunner::Instance().SetBackend(std::make_unique<Stage::NullBackend>());
    Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_BENCH_PACK_DIR);
    Engine::AD::AudioDevice_c::Install(&s_loopback);
    App::SetGameFactory(
        []() -> Engine::SpecificGame_i*
        {
            s_games.push_back(std::make_unique<LogoScreenGame>());
            return s_games.back().get();
        });
    App::InitialiseRenderer(1280, 720);
    s_launched = true;
}

// The host-side start: renderer initialisation (frame size, application, launch, engine boot, game
// object and its boot, first scene) up to the first frame after the hand-off. Once per process.
void BM_HostStartToFirstFrameAfterHandOff(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (s_launched)
        {
            state.SkipWithError("the program starts once per process");
            return;
        }
        BootFigures_s figures;
        auto const start = std::chrono::steady_clock::now();
        Launch();
        bool const ok = RunToFirstFrameAfterHandOff(start, figures);
        state.SetIterationTime(figures.totalMs / 1000.0);
        Report(state, figures);
        if (!ok)
        {
            state.SkipWithError("the scene never initialised");
        }
    }
}
BENCHMARK(BM_HostStartToFirstFrameAfterHandOff)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A later scene of the same process: a new game object with a fresh logo screen, the scene built and
// loaded behind it up to the first frame after the hand-off.
void BM_SceneBehindLogoScreenToFirstFrameAfterHandOff(benchmark::State& state)
{
    Launch();
    for (auto _ : state)
    {
        s_games.push_back(std::make_unique<LogoScreenGame>());
        Engine::Game_c::m_specificGame = s_games.back().get();
        BootFigures_s figures;
        auto const start = std::chrono::steady_clock::now();
        Stage::SceneRunner::Instance().ReplaceScene(Engine::Game_c::scene("TrainingLevel"));
        bool const ok = RunToFirstFrameAfterHandOff(start, figures);
        state.SetIterationTime(figures.totalMs / 1000.0);
        Report(state, figures);
        if (!ok)
        {
            state.SkipWithError("the scene never initialised");
        }
    }
}
BENCHMARK(BM_SceneBehindLogoScreenToFirstFrameAfterHandOff)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_EmptyInitialisedFrame(benchmark::State& state)
{
    Launch();
    Engine::Game_c* live = Engine::Game_c::GetCurrentScene();
    if (live == nullptr || !live->m_initialised)
    {
        state.SkipWithError("no initialised scene");
        return;
    }
    for (auto _ : state)
    {
        live->tick(kFrame);
    }
}
BENCHMARK(BM_EmptyInitialisedFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
} // namespace
