#pragma once
// The engine drawn end to end on the GL backend: a 256 x 256 surfaceless target under the scene runner,
// the perspective projection the program uses (the camera's default projection and 2-D view on the
// stacks), drawing layers made by the layer manager, a world camera whose view the world-space layers
// take, and the generated asset pack as asset root. Tests skip when this machine has no surfaceless EGL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/main/Game.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/ParticleSystemAdvancedSprite.h"
#include "platform/stage/BitmapLabel.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Layer.h"
#include "platform/stage/Primitives.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/SpriteFrameCache.h"
#include "platform/stage/TextureCache.h"
#include "platform/stage/View.h"
#include "platform/stage/gles2/EglSurfaceless.h"
#include "platform/stage/gles2/FrameCapture.h"
#include "platform/stage/gles2/Gles2Backend.h"

namespace EngineGlTest
{

constexpr int kSide = 256;
constexpr char const* kWorldLayer = "GlTestWorld";
constexpr char const* kScreenLayer = "GlTestScreenSS";
constexpr char const* kDemoSheet = "Shared/Demo/DemoSheet";

struct Rgb_s
{
    int r = 0;
    int g = 0;
    int b = 0;
};

inline bool Near(Rgb_s a, Rgb_s b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string Describe(Rgb_s c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Loads the camera's default projection P and 2-D view B on the runner's stacks, as the program's
// projection callback does: screen-space layers then show z = 0 at one point per pixel.
class CameraProjection_c : public Stage::SceneRunnerDelegate
{
public:
    void UpdateProjection(Stage::Size) override
    {
        Stage::Mat4 projection;
        Stage::Mat4 baseView;
        if (!Engine::Camera::Camera_c::GetDefaultProjection(projection, baseView))
        {
            return;
        }
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        runner.ProjectionStack().LoadIdentity();
        runner.ProjectionStack().MultiplyBy(projection);
        runner.ModelViewStack().LoadIdentity();
        runner.ModelViewStack().MultiplyBy(baseView);
    }
};

// The camera mag whose view shows the plane z = 0 at one point per pixel (the eye of the default 2-D
// view, undone by the window-shape correction, one unit of default depth nearer).
inline float OnePixelPerPointMag()
{
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    float const fovY = (window.height / window.width) * 45.0f;
    float const eyeZ = (window.height / 2.0f) / std::tan(fovY * 3.14159265f / 180.0f / 2.0f);
    float const correction = 1.0f - (0.75f - window.width / window.height) * 0.5f;
    return (eyeZ - 1.0f) / correction;
}

class EngineGlFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_context.Create(kSide, kSide))
        {
            GTEST_SKIP() << "surfaceless EGL with GL ES 2 is not available on this machine";
        }
        auto backend = std::make_unique<Stage::Gles2Backend>();
        ASSERT_TRUE(backend->Initialise());
        m_previousRoot = Stage::FileUtils::Instance().GetAssetRoot();
        Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_TEST_PACK_DIR);
        m_grey = Engine::Game_c::m_greyModeEnabled;
        Engine::Game_c::m_greyModeEnabled = false;
        Engine::Game_c::m_deviceScaleNarrowest = 1.0f;

        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        runner.End();
        runner.Resume();
        runner.SetBackend(std::move(backend));
        runner.SetDelegate(&m_projection);
        runner.SetDepthTest(false);
        runner.SetProjection(Stage::Projection::Custom);
        Stage::View::Instance().SetFrameSize(Stage::Size{float(kSide), float(kSide)});
        Stage::View::Instance().SetDesignResolutionSize(float(kSide), float(kSide),
                                                        Stage::ResolutionPolicy::NoBorder);
        runner.SetView(&Stage::View::Instance());

        Engine::LayerManager& layers = Engine::LayerManager::Instance();
        if (layers.GetLayer(kWorldLayer) == nullptr)
        {
            Engine::LayerDesc world(kWorldLayer);
            world.m_cameraMode = Engine::LayerDesc::CameraMode::WorldSpace;
            layers.AddLayer(world);
            for (char const* name : {kScreenLayer, "DebugGraphics", "DebugGraphicsSS"})
            {
                if (layers.GetLayer(name) == nullptr)
                {
                    layers.AddLayer(Engine::LayerDesc(name));
                }
            }
        }
        m_scene = Stage::Scene::create();
        Stage::Layer* main = Stage::Layer::create();
        m_scene->addChild(main);
        layers.CreateLayers(*main);
        runner.RunWithScene(m_scene);
        runner.DrawFrame(1.0f / 60.0f); // the scene change lands
        Engine::Debug::DebugDraw_c::CleanUpLayerNodes();
        Engine::AdvancedSprite::AdvancedSprite_c::CacheSpriteSheet(kDemoSheet, false);

        // The world camera looks at the window's centre from the one-pixel-per-point distance, so world
        // points land on the same screen points; its post-physics pass hands the view to the layers.
        m_camera = std::make_unique<Engine::Camera::Camera_c>();
        m_camera->SetPosition(b2Vec2(kSide / 2.0f, kSide / 2.0f), OnePixelPerPointMag(), 0.0f);
        m_camera->PostPhysicsStepTick(0.0f);
        m_running = true;
    }
    void TearDown() override
    {
        if (m_running)
        {
            Engine::Debug::DebugDraw_c::CleanUpLayerNodes();
            Engine::AdvancedSprite::CompoundSprite::ReleaseAll();
            Engine::Effects::ParticleSystemAdvancedSprite::FlushAllCache();
            Engine::AdvancedSprite::AdvancedSprite_c::ReleaseAll(nullptr);
            for (Engine::LayerDesc& layer : Engine::LayerManager::Instance().GetLayers())
            {
                layer.m_node = nullptr; // the nodes go with the scene
            }
            m_camera.reset();
            Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
            runner.End();
            Engine::Effects::EffectsParticleSystem::ReleaseCache();
            Stage::SpriteFrameCache::Instance().RemoveAll();
            Stage::BitmapFontCache::Instance().RemoveAll();
            Stage::TextureCache::Instance().Shutdown();
            Stage::Primitives::ResetState();
            runner.SetDelegate(nullptr);
            runner.SetProjection(Stage::Projection::TwoD);
            runner.SetBackend(nullptr); // the GL objects go while the context is still current
            Engine::Game_c::m_greyModeEnabled = m_grey;
            Stage::FileUtils::Instance().SetAssetRoot(m_previousRoot);
        }
        m_context.Destroy();
    }

    // One frame as the program runs it: the tick's sprite passes, then the stage draws.
    void Frame(std::function<void()> const& tick = {})
    {
        float const dt = 1.0f / 60.0f;
        if (tick)
        {
            tick();
        }
        Engine::AdvancedSprite::CompoundSprite::TickAll(dt);
        Engine::AdvancedSprite::AdvancedSprite_c::Tick(dt, false);
        Engine::Effects::ParticleSystemAdvancedSprite::TickCache(dt);
        Stage::SceneRunner::Instance().DrawFrame(dt);
    }

    // Reads the frame back; Pixel then answers from it.
    void Capture() { ASSERT_TRUE(Stage::CaptureFrame(m_frame)); }

    // A pixel of the last capture, x from the left and y from the bottom (GL's way).
    Rgb_s Pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_frame.width || y >= m_frame.height)
        {
            return Rgb_s{};
        }
        std::size_t const at = (static_cast<std::size_t>(m_frame.height - 1 - y) * m_frame.width + x) * 4;
        return Rgb_s{m_frame.pixels[at], m_frame.pixels[at + 1], m_frame.pixels[at + 2]};
    }

    Engine::LayerDesc* Layer(char const* name) { return Engine::LayerManager::Instance().GetLayer(name); }

    Stage::EglSurfaceless m_context;
    CameraProjection_c m_projection;
    std::unique_ptr<Engine::Camera::Camera_c> m_camera;
    Stage::Scene* m_scene = nullptr; // owned by the runner
    Stage::ImageRGBA_s m_frame;
    std::string m_previousRoot;
    bool m_grey = false;
    bool m_running = false;
};

} // namespace EngineGlTest
