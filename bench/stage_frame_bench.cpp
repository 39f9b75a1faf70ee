// One frame of the scene runner on the null backend: a layer of 2,000 nodes, each scheduled for
// update, so a frame is one scheduler pass, the visit with every transform and the pool drain.
#include <memory>

#include <benchmark/benchmark.h>

#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
class SpinningNode : public Stage::Node
{
public:
    void update(float dt) override { setRotation(getRotation() + 90.0f * dt); }
};

void BM_StageFrame2000Nodes(benchmark::State& state)
{
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    runner.SetBackend(std::make_unique<Stage::NullBackend>());
    Stage::View::Instance().SetFrameSize(Stage::Size{720.0f, 1280.0f});
    runner.SetView(&Stage::View::Instance());

    Stage::Scene* scene = Stage::Scene::create();
    Stage::Layer* layer = Stage::Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < 2000; ++i)
    {
        SpinningNode* node = new SpinningNode();
        node->setPosition(static_cast<float>(i % 50) * 14.0f, static_cast<float>(i / 50) * 30.0f);
        node->setScale(1.0f + static_cast<float>(i % 3) * 0.25f);
        layer->addChild(node, i % 7);
        node->scheduleUpdate();
        node->Release();
    }
    runner.RunWithScene(scene);
    runner.DrawFrame(1.0f / 60.0f);

    for (auto _ : state)
    {
        runner.DrawFrame(1.0f / 60.0f);
    }
    state.counters["updates"] = static_cast<double>(runner.GetScheduler().UpdateCount());
    runner.End();
}
BENCHMARK(BM_StageFrame2000Nodes)->Unit(benchmark::kMicrosecond);
} // namespace
