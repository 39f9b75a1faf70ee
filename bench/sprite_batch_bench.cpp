// One frame of the scene runner on the null backend with 2,000 sprites of one sheet in one batch:
// the gathering of every quad into the batch's space and the single draw call. The "drawCalls"
// counter is the backend's count for the last frame (1: the batch is one call).
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteBatch.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/SpriteFrameCache.h"
#include "platform/stage/Texture.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
constexpr int kSprites = 2000;
constexpr int kFramesInSheet = 16;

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
        Stage::Rect const rect{Stage::Vec2{static_cast<float>(i % 4) * 64.0f, static_cast<float>(i / 4) * 64.0f},
                               Stage::Size{64.0f, 64.0f}};
        Stage::SpriteFrame* frame = Stage::SpriteFrame::Create(texture, rect, (i % 5) == 0);
        Stage::SpriteFrameCache::Instance().AddFrame("bench_" + std::to_string(i), frame, "bench");
        frame->Release();
    }
    return texture;
}

void BM_SpriteBatch2000Sprites(benchmark::State& state)
{
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    auto owned = std::make_unique<Stage::NullBackend>();
    Stage::NullBackend* backend = owned.get();
    runner.SetBackend(std::move(owned));
    Stage::View::Instance().SetFrameSize(Stage::Size{720.0f, 1280.0f});
    runner.SetView(&Stage::View::Instance());

    Stage::Texture* texture = MakeSheet();
    Stage::Scene* scene = Stage::Scene::create();
    Stage::SpriteBatch* batch = Stage::SpriteBatch::FromTexture(texture, 700);
    scene->addChild(batch);
    for (int i = 0; i < kSprites; ++i)
    {
        Stage::Sprite* sprite = Stage::Sprite::FromFrameName("bench_" + std::to_string(i % kFramesInSheet));
        sprite->setPosition(static_cast<float>(i % 50) * 14.0f, static_cast<float>(i / 50) * 30.0f);
        sprite->setRotation(static_cast<float>(i % 360));
        sprite->setScale(0.5f + static_cast<float>(i % 3) * 0.25f);
        sprite->SetMirrorX((i % 2) == 0);
        batch->AddSprite(sprite, i % 7);
    }
    runner.RunWithScene(scene);
    runner.DrawFrame(1.0f / 60.0f);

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
} // namespace
