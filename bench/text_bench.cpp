// Text on the reuse path: 200 lines of markup text drawn again every frame with the same style, then
// the stage renders and the end-of-frame sweep runs, on the null backend and on the GL ES 2 backend
// (1024 x 768 surfaceless target, glFinish each frame). CPU time per frame. "rebuilt_sprites" counts
// the glyph sprites made during the measured frames: unchanged text reuses its sprites, so it is 0.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "engine/main/Game.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/BitmapLabel.h"
#include "platform/stage/TextureCache.h"
#include "bench/BenchGlTarget.h"

namespace
{

void DrawLines()
{
    using Engine::Debug::DebugDraw_c;
    DebugDraw_c::TextStyle const style;
    for (int line = 0; line < 200; ++line)
    {
        DebugDraw_c::DrawText(b2Vec2(10.0f, 1000.0f - 5.0f * static_cast<float>(line)), style,
                              "#FFCC00Line ^1.5^%03d#FFFFFF^1^ of the score table", line);
    }
}

void TextReuse(benchmark::State& state, BenchGl::Backend::Enum kind)
{
    using Engine::Debug::DebugDraw_c;
    Stage::EglSurfaceless context;
    std::unique_ptr<Stage::RenderBackend> made = BenchGl::MakeBackend(kind, context, state);
    if (made == nullptr)
    {
        return;
    }
    Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_BENCH_PACK_DIR);
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    runner.SetBackend(std::move(made));
    Stage::View::Instance().SetFrameSize(Stage::Size{768.0f, 1024.0f});
    Stage::View::Instance().SetDesignResolutionSize(768.0f, 1024.0f, Stage::ResolutionPolicy::NoBorder);
    runner.SetView(&Stage::View::Instance());
    Engine::Game_c::m_deviceScaleNarrowest = 1.0f;
    Engine::LayerManager& layers = Engine::LayerManager::Instance();
    if (layers.GetLayer("DebugGraphicsSS") == nullptr)
    {
        layers.AddLayer(Engine::LayerDesc("DebugGraphicsSS"));
    }
    Stage::Scene* scene = Stage::Scene::create();
    Stage::Layer* main = Stage::Layer::create();
    scene->addChild(main);
    layers.CreateLayers(*main);
    runner.RunWithScene(scene);
    // One frame outside the measurement builds the glyph sprites the measured frames then reuse.
    DrawLines();
    runner.DrawFrame(1.0f / 60.0f);
    DebugDraw_c::ProcessStrings(1.0f / 60.0f);
    std::size_t const createdBefore = DebugDraw_c::GetGlyphSpritesCreated();
    for (auto _ : state)
    {
        DrawLines();
        runner.DrawFrame(1.0f / 60.0f);
        DebugDraw_c::ProcessStrings(1.0f / 60.0f);
        BenchGl::FinishFrame(kind);
    }
    std::size_t const rebuilt = DebugDraw_c::GetGlyphSpritesCreated() - createdBefore;
    state.counters["glyph_sprites"] = static_cast<double>(DebugDraw_c::GetGlyphSpriteCount());
    state.counters["sprites_created"] = static_cast<double>(DebugDraw_c::GetGlyphSpritesCreated());
    state.counters["rebuilt_sprites"] = static_cast<double>(rebuilt);
    if (rebuilt != 0)
    {
        state.SkipWithError("unchanged text rebuilt its glyph sprites");
    }
    DebugDraw_c::CleanUpLayerNodes();
    runner.End();
    Stage::BitmapFontCache::Instance().RemoveAll();
    Stage::TextureCache::Instance().Shutdown(); // the GL copies go while the context is current
    runner.SetBackend(nullptr);
}

void BM_TextReuse(benchmark::State& state)
{
    TextReuse(state, BenchGl::Backend::Null);
}
void BM_TextReuseGles2(benchmark::State& state)
{
    TextReuse(state, BenchGl::Backend::Gles2);
}
BENCHMARK(BM_TextReuse)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TextReuseGles2)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
