// Boot to the first frame after the loading hand-off (engine boot once, then a scene with a loading
// screen that finishes at once), and the cost of one empty initialised frame, on the null backend.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/Game.h"
#include "engine/core/SpecificGame.h"
#include "engine/scene/Camera.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
// A game whose loading screen is a placeholder: nothing to load, finished at once.
class PlaceholderGame : public Engine::SpecificGame_i
{
public:
    void InitialiseBehindLoadingScreenThread(std::vector<std::string>&, std::vector<std::string>&,
                                             std::vector<std::string>&, std::vector<std::string>&,
                                             std::vector<std::string>&,
                                             std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>&) override
    {
    }
    void LoadingScreenInit() override {}
    void LoadingScreenRender(float, float) override {}
    void LoadingScreenRelease() override {}
    bool LoadingScreenHasFinished() override { return true; }
    std::string const& GetGameName() const override { return m_name; }
    std::string GetFullAudioPath(std::string const& name) const override { return name; }
    void TickTune(float) override {}
    void Tick(float) override {}
    void ReleaseAll() override {}
    void OnAppBecomingInactive() override {}
    void OnAppBecomingActive() override {}
    std::shared_ptr<Engine::Camera::Camera_c> CreateGameCamera() override
    {
        return std::make_shared<Engine::Camera::Camera_c>();
    }
    std::string m_name = "Bench";
};

PlaceholderGame s_game;
bool s_booted = false;

void BootOnce()
{
    if (s_booted)
    {
        return;
    }
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    runner.SetBackend(std::make_unique<Stage::NullBackend>());
    Stage::View::Instance().SetFrameSize(Stage::Size{1280.0f, 720.0f});
    runner.SetView(&Stage::View::Instance());
    Engine::Game_c::GameBootInitialise();
    Engine::Game_c::m_specificGame = &s_game;
    s_booted = true;
}

// Runs the first scene until its layer is initialised, then one more frame.
bool RunToFirstInitialisedFrame()
{
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    runner.RunWithScene(Engine::Game_c::scene("BenchLevel"));
    for (int i = 0; i < 100000; ++i)
    {
        runner.DrawFrame(1.0f / 60.0f);
        Engine::Game_c* live = Engine::Game_c::m_currentScene.load();
        if (live != nullptr && live->m_initialised)
        {
            runner.DrawFrame(1.0f / 60.0f);
            return true;
        }
        std::this_thread::yield();
    }
    return false;
}

void BM_BootToFirstFrameAfterHandOff(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        BootOnce();
        bool const ok = RunToFirstInitialisedFrame();
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!ok)
        {
            state.SkipWithError("the scene never initialised");
        }
        Stage::SceneRunner::Instance().End();
    }
}
BENCHMARK(BM_BootToFirstFrameAfterHandOff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_EmptyInitialisedFrame(benchmark::State& state)
{
    BootOnce();
    if (!RunToFirstInitialisedFrame())
    {
        state.SkipWithError("the scene never initialised");
        return;
    }
    Engine::Game_c* live = Engine::Game_c::m_currentScene.load();
    for (auto _ : state)
    {
        live->tick(1.0f / 60.0f);
    }
    Stage::SceneRunner::Instance().End();
}
BENCHMARK(BM_EmptyInitialisedFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
} // namespace
