// 500 compound sprites of four animating layers (mode 5, 6, 2 and 9), moved, turned, ticked and drawn
// each frame, as the frame tick and scene drawing run them: through the null backend, and through the
// GL ES 2 backend on a 1024 x 768 surfaceless target (glFinish each frame).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/main/Game.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Node.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/TextureCache.h"
#include "bench/BenchGlTarget.h"
#include "tests/support/Images.h"

namespace
{

using namespace Engine::AdvancedSprite;

// With four layers each, this puts 500 x 4 = 2000 layer sprites under one root.
constexpr int kSpriteCount = 500;
constexpr float kDt = 1.0f / 60.0f;

// A sheet of one eight-frame animation, in a fresh folder made the asset root.
std::string WriteSheet()
{
    std::filesystem::path const dir = std::filesystem::temp_directory_path() / "compound_sprites_bench";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // the sheet is loaded.
    std::ofstream((dir / "bench.png").string(), std::ios::binary)
        << TestSupport::SolidPng(128, 16, Stage::Color4B{200, 200, 200, 200});
    std::string frames;
    // Frame i starts at x = i * 16, so the last, FLAP_07, covers 112 to 128, the right edge of the
    // 128 pixel sheet. The single digit after the 0 holds only while there are at most ten frames.
    for (int i = 0; i < 8; ++i)
    {
        frames += "<key>FLAP_0" + std::to_string(i) + "</key><dict><key>x</key><integer>" +
                  std::to_string(i * 16) +
                  "</integer><key>y</key><integer>0</integer><key>width</key><integer>16</integer><key>height"
                  "</key><integer>16</integer></dict>";
    }
    std::ofstream((dir / "bench.plist").string(), std::ios::binary)
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" << frames
        << "</dict></dict></plist>";
    return dir.string();
}

void CompoundSpritesTickAndDraw(benchmark::State& state, BenchGl::Backend::Enum kind)
{
    // Declared first, so it is destroyed last: the backend and the textures below need it until
    // the end of the function.
    Stage::EglSurfaceless context;
    std::unique_ptr<Stage::RenderBackend> made = BenchGl::MakeBackend(kind, context, state);
    if (made == nullptr)
    {
        return;
    }
    Stage::FileUtils::Instance().SetAssetRoot(WriteSheet());
    AdvancedSprite_c::CacheSpriteSheet("bench", false);
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    // The move leaves the local pointer empty, so the backend is reached through the runner from
    // here on.
    runner.SetBackend(std::move(made));
    Stage::RenderBackend* backend = runner.GetBackend();
    Stage::Size const frameSize{float(BenchGl::kWidth), float(BenchGl::kHeight)};
    Stage::Mat4 const projection =
        kind == BenchGl::Backend::Null
            ? Stage::Mat4{}
            : Stage::Orthographic(0.0f, frameSize.width, 0.0f, frameSize.height, -1024.0f, 1024.0f);
    Stage::Node* root = Stage::Node::create();

    std::vector<CompoundSprite*> sprites;
    int const modes[] = {5, 6, 2, 9};
    for (int i = 0; i < kSpriteCount; ++i)
    {
        auto* sprite = new CompoundSprite();
        for (int k = 0; k < 4; ++k)
        {
            // Layers fan out by index: layer 3 sits at offset (12, 2) and is turned by 30 degrees.
            CompoundSpriteLayerDescription d;
            d.m_layerName = "layer" + std::to_string(k);
            d.m_animationName = "FLAP_00";
            d.m_motionType = static_cast<CompoundSpriteLayerMotion::UpdateCallbackTypes::Enum>(modes[k]);
            d.m_offset = b2Vec2(4.0f * static_cast<float>(k), 2.0f);
            d.m_rotationOffset = 10.0f * static_cast<float>(k);
            // The layer's sprite hangs directly on the root, so the single root visit in the loop
            // draws the layers of every compound sprite.
            root->addChild(sprite->AddLayer(d)->GetSprite());
        }
        // Staggered starting frames keep neighbouring sprites on different pictures of the sheet.
        sprite->SetAnimationFrame(i % 8);
        sprites.push_back(sprite);
    }

    float t = 0.0f;
    for (auto _ : state)
    {
        // Time only grows, so each frame has new positions and angles: after 60 frames the sprites
        // have moved by 1 unit and turned by 30 degrees.
        t += kDt;
        for (std::size_t i = 0; i < sprites.size(); ++i)
        {
            // A grid of 40 columns, 8 units apart: sprite 499 is in column 19, row 12, at (152 +
            // t, 96).
            sprites[i]->SetPosition(
                b2Vec2(static_cast<float>(i % 40) * 8.0f + t, static_cast<float>(i / 40) * 8.0f));
            sprites[i]->SetRotation(t * 30.0f);
        }
        CompoundSprite::TickAll(kDt);
        backend->BeginFrame(frameSize, projection);
        backend->Clear(Stage::Color4F{0.0f, 0.0f, 0.0f, 1.0f});
        root->visit();
        backend->EndFrame();
        BenchGl::FinishFrame(kind);
        benchmark::DoNotOptimize(backend->DrawCallCount());
    }
    // An item is one compound sprite, not one layer.
    state.SetItemsProcessed(state.iterations() * kSpriteCount);
    state.counters["draw_calls"] = static_cast<double>(backend->DrawCallCount());

    // The layer sprites leave the root before their compound sprites are released, so the root
    // never holds released children. The sheet and the textures follow, and the backend goes last.
    root->removeAllChildren();
    root->Release();
    CompoundSprite::ReleaseAll();
    AdvancedSprite_c::ReleaseAll(nullptr);
    Stage::TextureCache::Instance().Shutdown(); // the GL copies go while the context is current
    runner.SetBackend(nullptr);
}

void BM_CompoundSpritesTickAndDraw(benchmark::State& state)
{
    CompoundSpritesTickAndDraw(state, BenchGl::Backend::Null);
}
void BM_CompoundSpritesTickAndDrawGles2(benchmark::State& state)
{
    CompoundSpritesTickAndDraw(state, BenchGl::Backend::Gles2);
}
BENCHMARK(BM_CompoundSpritesTickAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompoundSpritesTickAndDrawGles2)->Unit(benchmark::kMicrosecond);

} // namespace
