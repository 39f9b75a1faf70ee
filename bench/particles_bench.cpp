// Particle systems per frame on the null backend: 20 gravity-mode systems of 200 particles each,
// kept full, updated by the scheduler and drawn as one quad batch each. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for the median per frame.
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "platform/stage/Layer.h"
#include "platform/stage/ParticleSystem.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Texture.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
void BM_Particles20x200(benchmark::State& state)
{
    srand48(42);
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    runner.SetBackend(std::make_unique<Stage::NullBackend>());
    Stage::View::Instance().SetFrameSize(Stage::Size{720.0f, 1280.0f});
    runner.SetView(&Stage::View::Instance());

    Stage::Texture* texture = Stage::Texture::CreatePlaceholder();
    Stage::Scene* scene = Stage::Scene::create();
    Stage::Layer* layer = Stage::Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < 20; ++i)
    {
        Stage::ParticleSystem* system = Stage::ParticleSystem::createWithTotalParticles(200);
        system->setLife(2.0f);
        system->setLifeVar(0.5f);
        system->setEmissionRate(200.0f); // more than dies per second: the system stays full
        system->setSpeed(80.0f);
        system->setSpeedVar(20.0f);
        system->setAngleVar(180.0f);
        system->setGravity(Stage::Vec2{0.0f, -40.0f});
        system->setRadialAccel(10.0f);
        system->setStartSize(12.0f);
        system->setEndSize(4.0f);
        system->setEndSpin(180.0f);
        system->setEndColour(Stage::Color4F{1.0f, 0.5f, 0.0f, 0.0f});
        system->setTexture(texture);
        system->setPosition(static_cast<float>(i % 5) * 140.0f + 70.0f,
                            static_cast<float>(i / 5) * 300.0f + 150.0f);
        layer->addChild(system);
    }
    runner.RunWithScene(scene);
    for (int i = 0; i < 180; ++i) // three seconds: every system full
    {
        runner.DrawFrame(1.0f / 60.0f);
    }

    for (auto _ : state)
    {
        runner.DrawFrame(1.0f / 60.0f);
    }
    state.counters["particles"] = 20.0 * 200.0;
    runner.End();
    texture->Release();
}
BENCHMARK(BM_Particles20x200)->Unit(benchmark::kMicrosecond);
} // namespace
