// Effect particle systems per frame: 20 gravity-mode systems of 200 particles, kept full, each particle
// an advanced sprite from the shared particle sprite cache, updated by the scheduler, ticked by an
// effects manager and drawn through the sprite batches, on the null backend and on the GL ES 2 backend
// (1024 x 768 surfaceless target, glFinish each frame). CPU time per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/main/Game.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/effects/EffectsManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/ParticleSystemAdvancedSprite.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/TextureCache.h"
#include "bench/BenchGlTarget.h"

namespace
{

// The layer is added and looked up again by this same name.
constexpr char const* kLayerName = "BenchParticlesSS";
constexpr char const* kPlist = "bench_sparks.plist";

std::string WriteSparkPlist(std::string const& folder)
{
    std::string const path = folder + "/" + kPlist;
    std::ofstream out(path);
    // Emission outruns the cap: 200 a second with a life of at least 1.5 s would keep 300 or more
    // alive, so each system stays at its 200 particles and refills as they die.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>totalParticles</key><integer>200</integer>"
           "<key>emissionRate</key><real>200</real>"
           "<key>life</key><real>2</real><key>lifeVariance</key><real>0.5</real>"
           "<key>speed</key><real>80</real><key>speedVariance</key><real>20</real>"
           "<key>angleVariance</key><real>180</real>"
           "<key>gravityX</key><real>0</real><key>gravityY</key><real>-40</real>"
           "<key>startSize</key><real>12</real><key>endSize</key><real>4</real>"
           "<key>endSpin</key><real>180</real>"
           "<key>textureFileName</key><string>DEMO_STAR_0000.png</string>"
           "</dict></plist>\n";
    return path;
}

// One whole frame, shared by the warm-up and the timed loop so that both do the same work in the
// same order. The finish comes last, so the GL work of the frame falls inside its timing.
void Frame(Stage::SceneRunner& runner, Engine::Effects::EffectsManager& manager, BenchGl::Backend::Enum kind)
{
    float const dt = 1.0f / 60.0f;
    runner.DrawFrame(dt); // the scheduler updates the systems; the batches draw
    manager.Tick(dt, false);
    Engine::AdvancedSprite::AdvancedSprite_c::Tick(dt, false);
    Engine::Effects::ParticleSystemAdvancedSprite::TickCache(dt);
    BenchGl::FinishFrame(kind);
}

void EffectsParticles20x200(benchmark::State& state, BenchGl::Backend::Enum kind)
{
    using Engine::Effects::EffectsParticleSystem;
    // Must outlive the backend and the GL textures, so it is declared before both.
    Stage::EglSurfaceless context;
    std::unique_ptr<Stage::RenderBackend> made = BenchGl::MakeBackend(kind, context, state);
    if (made == nullptr)
    {
        return;
    }
    // A fixed seed makes whatever draws from the drand48 family repeat the same sequence on each
    // run.
    srand48(42);
    // mkdtemp writes the real name over the X's, so this has to be a writable array. It then
    // serves as the path for the plist and for the removal at the end.
    char folder[] = "/tmp/effects-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        // The backend is still held by the local pointer here, so returning destroys it before the
        // context.
        state.SkipWithError("no temporary folder");
        return;
    }
    Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_BENCH_PACK_DIR);
    Stage::FileUtils::Instance().SetWritableFolder(folder);
    std::string const plist = WriteSparkPlist(folder);

    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    runner.SetBackend(std::move(made));
    // Frame and design resolution are both 768 x 1024, so the scale is one and NoBorder has
    // nothing to crop.
    Stage::View::Instance().SetFrameSize(Stage::Size{768.0f, 1024.0f});
    Stage::View::Instance().SetDesignResolutionSize(768.0f, 1024.0f, Stage::ResolutionPolicy::NoBorder);
    runner.SetView(&Stage::View::Instance());
    Engine::Game_c::m_deviceScaleNarrowest = 1.0f;
    Engine::AdvancedSprite::AdvancedSprite_c::CacheSpriteSheet("Shared/Demo/DemoSheet", false);

    Engine::LayerManager& layers = Engine::LayerManager::Instance();
    // The layer manager is a singleton and this function runs many times in a process, so the
    // layer may be there from an earlier run.
    if (layers.GetLayer(kLayerName) == nullptr)
    {
        layers.AddLayer(Engine::LayerDesc(kLayerName));
    }
    Stage::Scene* scene = Stage::Scene::create();
    Stage::Layer* main = Stage::Layer::create();
    scene->addChild(main);
    // The layers are created once the bench's own is registered, and before any particle system is
    // given it.
    layers.CreateLayers(*main);
    Engine::LayerDesc* layer = layers.GetLayer(kLayerName);
    runner.RunWithScene(scene);

    Engine::Effects::EffectsManager manager;
    for (int i = 0; i < 20; ++i)
    {
        auto* system = new EffectsParticleSystem(layer, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
        system->LoadFromPlist(plist);
        // Five columns by four rows: system 0 is at (100, 150) and system 19 at (660, 810), all
        // within the 768 x 1024 frame.
        system->SetPosition(
            b2Vec2(static_cast<float>(i % 5) * 140.0f + 100.0f, static_cast<float>(i / 5) * 220.0f + 150.0f));
        manager.AddEffect(system);
    }
    // Three seconds also exceed the longest life, 2 + 0.5 s, so the first particles have died and
    // been replaced before timing starts.
    for (int i = 0; i < 180; ++i)
    { // three seconds: every system full
        Frame(runner, manager, kind);
    }

    for (auto _ : state)
    {
        Frame(runner, manager, kind);
    }
    // Full systems would give 20 x 200 = 4000 here. Both counters are read before the teardown
    // flushes the sprite cache.
    state.counters["particles"] = static_cast<double>(manager.GetPeaks().m_tickedParticles);
    state.counters["cached_sprites"] =
        static_cast<double>(Engine::Effects::ParticleSystemAdvancedSprite::m_numSpritesInCache);

    Engine::Effects::ParticleSystemAdvancedSprite::FlushAllCache();
    // Takes the main layer, so it has to run before the runner ends the scene that holds that
    // layer.
    Engine::AdvancedSprite::AdvancedSprite_c::ReleaseAll(main);
    runner.End();
    EffectsParticleSystem::ReleaseCache();
    Stage::TextureCache::Instance().Shutdown(); // the GL copies go while the context is current
    runner.SetBackend(nullptr);
    // The plist goes first because a folder can only be removed once it is empty.
    std::remove(plist.c_str());
    std::remove(folder);
}

void BM_EffectsParticles20x200(benchmark::State& state)
{
    EffectsParticles20x200(state, BenchGl::Backend::Null);
}
void BM_EffectsParticles20x200Gles2(benchmark::State& state)
{
    EffectsParticles20x200(state, BenchGl::Backend::Gles2);
}

// Each repetition runs the whole function again, setup and teardown included, so the teardown must
// leave the singletons fit for another start. Only the aggregates over the five are reported, not
// the single runs.
BENCHMARK(BM_EffectsParticles20x200)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Same unit and repetitions as the null variant, so the difference between the two shows the cost
// of the GL backend.
BENCHMARK(BM_EffectsParticles20x200Gles2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
