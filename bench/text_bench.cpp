// Text on the reuse path: 200 lines of markup text drawn again every frame with the same style, then
// the stage renders and the end-of-frame sweep runs, on the null backend. CPU time per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "engine/core/Game.h"
#include "engine/scene/DebugDraw.h"
#include "engine/scene/LayerManager.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace {

void BM_TextReuse(benchmark::State& state)
{
    using Engine::Debug::DebugDraw_c;
    Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_BENCH_PACK_DIR);
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    runner.SetBackend(std::make_unique<Stage::NullBackend>());
    Stage::View::Instance().SetFrameSize(Stage::Size{768.0f, 1024.0f});
    Stage::View::Instance().SetDesignResolutionSize(768.0f, 1024.0f, Stage::ResolutionPolicy::NoBorder);
    runner.SetView(&Stage::View::Instance());
    Engine::Game_c::m_deviceScaleNarrowest = 1.0f;
    Engine::LayerManager& layers = Engine::LayerManager::Instance();
    if (layers.GetLayer("DebugGraphicsSS") == nullptr) {
        layers.AddLayer(Engine::LayerDesc("DebugGraphicsSS"));
    }
    Stage::Scene* scene = Stage::Scene::create();
    Stage::Layer* main = Stage::Layer::create();
    scene->addChild(main);
    layers.CreateLayers(*main);
    runner.RunWithScene(scene);
    DebugDraw_c::TextStyle const style;
    for (auto _ : state) {
        for (int line = 0; line < 200; ++line) {
            DebugDraw_c::DrawText(b2Vec2(10.0f, 1000.0f - 5.0f * static_cast<float>(line)), style,
                                  "#FFCC00Line ^1.5^%03d#FFFFFF^1^ of the score table", line);
        }
        runner.DrawFrame(1.0f / 60.0f);
        DebugDraw_c::ProcessStrings(1.0f / 60.0f);
    }
    state.counters["glyph_sprites"] = static_cast<double>(DebugDraw_c::GetGlyphSpriteCount());
    state.counters["sprites_created"] = static_cast<double>(DebugDraw_c::GetGlyphSpritesCreated());
    DebugDraw_c::CleanUpLayerNodes();
    runner.End();
}
BENCHMARK(BM_TextReuse)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
