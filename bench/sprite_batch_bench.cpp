// One frame of the scene runner with 2,000 sprites of one sheet in one batch, on two backends side by
// side in one run:
//   BM_SpriteBatch2000Sprites       the null backend (720 x 1280): the gathering of every quad into the
//                                   batch's space and the single recorded draw call;
//   BM_SpriteBatch2000SpritesGles2  the same scene on the GL backend on a 1024 x 768 surfaceless target,
//                                   with glFinish at the end of each frame. "CPU" is the calling thread's
//                                   time to build and submit the frame (the software rasteriser works on
//                                   its own threads), "Time" the wall time including the rasterising.
// The "drawCalls" counter is the backend's count for the last frame (1: the batch is one call).
#include <memory>
#include <string>

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteBatch.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/SpriteFrameCache.h"
#include "platform/stage/Texture.h"
#include "platform/stage/View.h"
#include "platform/stage/gles2/EglSurfaceless.h"
#include "platform/stage/gles2/Gles2Backend.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
constexpr int kSprites = 2000;
constexpr int kFramesInSheet = 16;
constexpr int kColumns = 50;
constexpr int kRows = kSprites / kColumns;

// A 256 x 256 sheet of 16 frames of 64 x 64 pixels, cached as "bench_NN".
Stage::Texture* MakeSheet()
{
    Stage::ImageRGBA_s image;
    image.width = 256;
    image.height = 256;
    image.pixels.assign(256u * 256u * 4u, 255);
    Stage::Texture* texture = Stage::Texture::Create(std::move(image), "bench_sheet.png");
    for (int i = 0; i < kFramesInSheet; ++i)
    {
        Stage::Rect const rect{
            Stage::Vec2{static_cast<float>(i % 4) * 64.0f, static_cast<float>(i / 4) * 64.0f},
            Stage::Size{64.0f, 64.0f}};
        Stage::SpriteFrame* frame = Stage::SpriteFrame::Create(texture, rect, (i % 5) == 0);
        Stage::SpriteFrameCache::Instance().AddFrame("bench_" + std::to_string(i), frame, "bench");
        frame->Release();
    }
    return texture;
}

// The scene both benchmarks draw: the sheet's 2,000 sprites in one batch, in a grid spread over the
// window, rotated, scaled and half of them mirrored. Runs it on the runner and draws one frame.
Stage::SpriteBatch* RunBatchScene(Stage::Texture* texture, Stage::Size window)
{
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    Stage::Scene* scene = Stage::Scene::create();
    Stage::SpriteBatch* batch = Stage::SpriteBatch::FromTexture(texture, 700);
    scene->addChild(batch);
    float const stepX = window.width / static_cast<float>(kColumns);
    float const stepY = window.height / static_cast<float>(kRows);
    for (int i = 0; i < kSprites; ++i)
    {
        Stage::Sprite* sprite = Stage::Sprite::FromFrameName("bench_" + std::to_string(i % kFramesInSheet));
        sprite->setPosition(static_cast<float>(i % kColumns) * stepX,
                            static_cast<float>(i / kColumns) * stepY);
        sprite->setRotation(static_cast<float>(i % 360));
        sprite->setScale(0.5f + static_cast<float>(i % 3) * 0.25f);
        sprite->SetMirrorX((i % 2) == 0);
        batch->AddSprite(sprite, i % 7);
    }
    runner.RunWithScene(scene);
    runner.DrawFrame(1.0f / 60.0f);
    return batch;
}

void BM_SpriteBatch2000Sprites(benchmark::State& state)
{
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    auto owned = std::make_unique<Stage::NullBackend>();
    Stage::NullBackend* backend = owned.get();
    runner.SetBackend(std::move(owned));
    Stage::Size const window{720.0f, 1280.0f};
    Stage::View::Instance().SetFrameSize(window);
    runner.SetView(&Stage::View::Instance());

    Stage::Texture* texture = MakeSheet();
    Stage::SpriteBatch* batch = RunBatchScene(texture, window);
    for (auto _ : state)
    {
        runner.DrawFrame(1.0f / 60.0f);
    }
    state.counters["drawCalls"] = static_cast<double>(backend->DrawCallCount());
    state.counters["quads"] = static_cast<double>(batch->LastQuadCount());
    runner.End();
    Stage::SpriteFrameCache::Instance().RemoveAll();
    texture->Release();
}
BENCHMARK(BM_SpriteBatch2000Sprites)->Unit(benchmark::kMicrosecond);

void BM_SpriteBatch2000SpritesGles2(benchmark::State& state)
{
    constexpr int Width = 1024;
    constexpr int Height = 768;
    Stage::EglSurfaceless context;
    if (!context.Create(Width, Height))
    {
        state.SkipWithError("surfaceless EGL with GL ES 2 is not available");
        return;
    }
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    auto owned = std::make_unique<Stage::Gles2Backend>();
    Stage::Gles2Backend* backend = owned.get();
    if (!backend->Initialise())
    {
        state.SkipWithError("the GL backend's shaders did not build");
        return;
    }
    runner.SetBackend(std::move(owned));
    Stage::Size const window{static_cast<float>(Width), static_cast<float>(Height)};
    Stage::View::Instance().SetFrameSize(window);
    runner.SetView(&Stage::View::Instance());

    Stage::Texture* texture = MakeSheet();
    Stage::SpriteBatch* batch = RunBatchScene(texture, window);
    glFinish(); // the first frame's texture upload stays out of the timing
    for (auto _ : state)
    {
        runner.DrawFrame(1.0f / 60.0f);
        glFinish();
    }
    state.counters["drawCalls"] = static_cast<double>(backend->DrawCallCount());
    state.counters["quads"] = static_cast<double>(batch->LastQuadCount());
    runner.End();
    Stage::SpriteFrameCache::Instance().RemoveAll();
    texture->Release();
    runner.SetBackend(nullptr); // its GL objects go while the context is still current
}
BENCHMARK(BM_SpriteBatch2000SpritesGles2)->Unit(benchmark::kMicrosecond);
} // namespace
