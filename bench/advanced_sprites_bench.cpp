// One frame of 2,000 animating advanced sprites of one sheet, through the null backend (720 x 1280):
// the static sprite tick (every sprite steps its animation and shows its next frame) and the draw of
// the drawing layer's one shared batch. The sheet is a generated 256 x 256 texture with a property
// list of 16 frames "run_00".."run_15" (one animation), written to a temporary asset folder.
// Counters: "drawCalls" of the last frame (1: one batch), "ticked" sprites per frame.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

extern "C" unsigned char* stbi_write_png_to_mem(unsigned char const* pixels, int stride, int x, int y, int n,
                                                int* length);

namespace
{

constexpr int kSprites = 2000;
constexpr int kColumns = 50;

void WriteFile(std::string const& path, void const* data, std::size_t size)
{
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

// "<folder>/run.png" and "<folder>/run.plist": 16 frames of 64 x 64.
void WriteSheet(std::string const& folder)
{
    std::vector<unsigned char> pixels(256u * 256u * 4u, 255);
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(pixels.data(), 256 * 4, 256, 256, 4, &length);
    WriteFile(folder + "/run.png", png, static_cast<std::size_t>(length));
    std::free(png);
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (int i = 0; i < 16; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "run_%02d", i);
        plist +=
            std::string("<key>") + name + "</key><dict><key>x</key><integer>" + std::to_string((i % 4) * 64) +
            "</integer><key>y</key><integer>" + std::to_string((i / 4) * 64) +
            "</integer><key>width</key><integer>64</integer><key>height</key><integer>64</integer></dict>";
    }
    plist += "</dict></dict></plist>\n";
    WriteFile(folder + "/run.plist", plist.data(), plist.size());
}

void BM_AdvancedSprites2000TickAndDraw(benchmark::State& state)
{
    using Engine::AdvancedSprite::AdvancedSprite_c;
    // One asset folder per process: sheet records outlive scenes, so every run must find the same files.
    static std::string s_folder;
    if (s_folder.empty())
    {
        char folderTemplate[] = "/tmp/advanced_sprites_bench_XXXXXX";
        char* folder = mkdtemp(folderTemplate);
        if (folder == nullptr)
        {
            state.SkipWithError("no temporary folder");
            return;
        }
        s_folder = folder;
        WriteSheet(s_folder);
        Stage::FileUtils::Instance().SetAssetRoot(s_folder);
        std::atexit(
            []
            {
                std::remove((s_folder + "/run.png").c_str());
                std::remove((s_folder + "/run.plist").c_str());
                rmdir(s_folder.c_str());
            });
    }

    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    auto backend = std::make_unique<Stage::NullBackend>();
    Stage::NullBackend* null = backend.get();
    runner.SetBackend(std::move(backend));
    Stage::View::Instance().SetFrameSize(Stage::Size{720.0f, 1280.0f});
    Stage::View::Instance().SetDesignResolutionSize(720.0f, 1280.0f, Stage::ResolutionPolicy::NoBorder);
    runner.SetView(&Stage::View::Instance());

    Stage::Scene* scene = Stage::Scene::create();
    Stage::Layer* node = Stage::Layer::create();
    scene->addChild(node);
    Engine::LayerDesc layer("BenchLayer");
    layer.m_node = node;
    AdvancedSprite_c::CacheSpriteSheet("run", false);
    for (int i = 0; i < kSprites; ++i)
    {
        auto* sprite = new AdvancedSprite_c(&layer, "run_00", 0, i % 7);
        sprite->startAnimation("run_00", -1, 24.0f + static_cast<float>(i % 13));
        sprite->setPosition(static_cast<float>(i % kColumns) * 14.0f,
                            static_cast<float>(i / kColumns) * 32.0f);
        sprite->snapToFrame(i % 16);
    }
    runner.RunWithScene(scene);
    runner.DrawFrame(1.0f / 60.0f);

    for (auto _ : state)
    {
        AdvancedSprite_c::Tick(1.0f / 60.0f, false);
        runner.DrawFrame(1.0f / 60.0f);
    }
    state.counters["drawCalls"] = static_cast<double>(null->DrawCallCount());
    state.counters["ticked"] = static_cast<double>(AdvancedSprite_c::m_countTicked);

    AdvancedSprite_c::ReleaseAll(nullptr);
    runner.End();
}
BENCHMARK(BM_AdvancedSprites2000TickAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
