// The headless demo scene: after loading, spinning coins, waving flags and a star on the world-space
// play layer, a compound sprite of three demo-sheet layers turning about its badge, a coin burst on the
// screen-space play layer every second, and markup text lines in several colours and sizes. World
// points are screen points from the window's centre (the camera's distance shows one point per pixel).
#include "hosts/headless/DemoGame.h"

#include <cmath>

#include "app/HostSide.h"
#include "engine/core/DebugPrintf.h"
#include "engine/main/Game.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "platform/stage/SceneRunner.h"

namespace Headless
{
namespace
{
constexpr char const* kSheet = "Shared/Demo/DemoSheet";
constexpr char const* kBurst = "Gravlin/Particles/DemoBurst.plist";
constexpr char const* kWorldLayer = "PlayLayer";
constexpr char const* kScreenLayer = "PlayLayerSS";
constexpr float kPi = 3.14159265f;

struct SpriteRow_s
{
    char const* animation;
    float x, y; // world points from the window's centre
    float scale;
};

constexpr SpriteRow_s kSprites[] = {
    {"DEMO_COIN_SPIN_0000", -220.0f, 380.0f, 1.0f}, {"DEMO_COIN_SPIN_0000", -110.0f, 380.0f, 1.5f},
    {"DEMO_FLAG_WAVE_0000", 20.0f, 380.0f, 1.0f},   {"DEMO_FLAG_WAVE_0000", 140.0f, 380.0f, 1.5f},
    {"DEMO_STAR_0000", 250.0f, 380.0f, 1.0f},
};

struct CompoundLayerRow_s
{
    char const* name;
    char const* animation;
    float x, y; // offset from the sprite's origin, points
};

// The badge at the root, a coin above it and a flag to its right, all turning with the sprite.
constexpr CompoundLayerRow_s kCompoundLayers[] = {
    {"badge", "DEMO_BADGE", 0.0f, 0.0f},
    {"coin", "DEMO_COIN_SPIN_0000", 0.0f, 70.0f},
    {"flag", "DEMO_FLAG_WAVE_0000", 70.0f, 0.0f},
};
} // namespace

void DemoGame_c::InitialiseBehindLoadingScreenThread(
    std::vector<std::string>&, std::vector<std::string>& animatedSpriteSheets, std::vector<std::string>&,
    std::vector<std::string>& particleSystems, std::vector<std::string>&,
    std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>&)
{
    animatedSpriteSheets.emplace_back(kSheet);
    particleSystems.emplace_back(kBurst);
}

void DemoGame_c::Tick(float dt)
{
    TestGame_c::Tick(dt);
    if (!m_built)
    {
        BuildScene();
    }
    m_time += dt;
    if (m_compound != nullptr)
    {
        m_compound->SetRotation(m_time * 45.0f);
        m_compound->SetPosition(b2Vec2(120.0f * std::sin(m_time * kPi * 0.25f), 80.0f));
    }
    if (m_time >= m_nextBurst)
    {
        Burst();
        m_nextBurst += 1.0f;
    }
    DrawTextLines();
}

void DemoGame_c::BuildScene()
{
    m_built = true;
    Engine::LayerDesc* world = Engine::LayerManager::Instance().GetLayer(kWorldLayer);
    if (world == nullptr)
    {
        DebugPrintf("DEMO: no layer %s; nothing to show\n", kWorldLayer);
        return;
    }
    for (SpriteRow_s const& row : kSprites)
    {
        auto* sprite = new Engine::AdvancedSprite::AdvancedSprite_c(world, row.animation);
        sprite->setPosition(row.x, row.y);
        sprite->setScale(row.scale);
        m_sprites.push_back(sprite);
    }
    m_compound = new Engine::AdvancedSprite::CompoundSprite();
    for (CompoundLayerRow_s const& row : kCompoundLayers)
    {
        Engine::AdvancedSprite::CompoundSpriteLayerDescription d;
        d.m_layerName = row.name;
        d.m_animationName = row.animation;
        d.m_layer = world;
        d.m_offset = b2Vec2(row.x, row.y);
        d.m_motionType = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes::
            AttachToRootWithRelativeOffset;
        if (m_compound->AddLayer(d) == nullptr)
        {
            DebugPrintf("DEMO: compound layer %s did not build\n", row.name);
        }
    }
}

void DemoGame_c::Burst()
{
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer(kScreenLayer);
    if (scene == nullptr || layer == nullptr)
    {
        return;
    }
    auto* burst =
        new Engine::Effects::EffectsParticleSystem(layer, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
    if (!burst->LoadFromPlist(kBurst))
    {
        return; // logged; the layer's node owns and frees the system
    }
    // Five places across the lower half of the window, in turn.
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    float const x = window.width * (0.15f + 0.175f * static_cast<float>(m_bursts % 5));
    float const y = window.height * (m_bursts % 2 == 0 ? 0.22f : 0.32f);
    burst->SetPosition(b2Vec2(x, y));
    scene->m_effectsManager.AddEffect(burst);
    ++m_bursts;
}

void DemoGame_c::DrawTextLines() const
{
    using Engine::Debug::DebugDraw_c;
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    DebugDraw_c::TextStyle style;
    float y = window.height * 0.45f;
    DebugDraw_c::DrawText(b2Vec2(30.0f, y), style, "#FF0000Red #00FF00Green #4080FFBlue #FFFFFFWhite");
    y -= 50.0f;
    DebugDraw_c::DrawText(b2Vec2(30.0f, y), style, "^1^Size 1 ^1.5^Size 1.5 ^2^Size 2");
    y -= 60.0f;
    DebugDraw_c::DrawText(b2Vec2(30.0f, y), style, "#FFCC00Bursts ^1.5^%d#FFFFFF^1^ so far", m_bursts);
    y -= 50.0f;
    DebugDraw_c::DrawText(b2Vec2(30.0f, y), style, "#80FF80Time ^0.8^%.2f s", static_cast<double>(m_time));
    DebugDraw_c::TextStyle centred;
    centred.m_alignment = 4; // centre cell
    centred.m_size = 36.0f;
    DebugDraw_c::DrawText(b2Vec2(window.width * 0.5f, window.height * 0.95f), centred, "#FFFFFFDemo scene");
}

void DemoGame_c::ReleaseAll()
{
    for (Engine::AdvancedSprite::AdvancedSprite_c* sprite : m_sprites)
    {
        sprite->ScheduleForDeletion();
    }
    m_sprites.clear();
    m_compound = nullptr; // the engine's compound release, right after this, deletes it
    m_built = false;
    TestGame_c::ReleaseAll();
}

std::shared_ptr<Engine::Camera::Camera_c> DemoGame_c::CreateGameCamera()
{
    auto camera = std::make_shared<Engine::Camera::Camera_c>();
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    if (window.width > 0.0f && window.height > 0.0f)
    {
        // The default 2-D view's eye distance, undone by the window-shape correction of the mag; the
        // plane drawn on sits one unit of default depth beyond the camera's target.
        float const fovY = (window.height / window.width) * 45.0f;
        float const eyeZ = (window.height / 2.0f) / std::tan(fovY * kPi / 180.0f / 2.0f);
        float const correction = 1.0f - (0.75f - window.width / window.height) * 0.5f;
        camera->SetPosition(b2Vec2(0.0f, 0.0f), (eyeZ - 1.0f) / correction, 0.0f);
    }
    return camera;
}
void InstallHostGame(bool demo)
{
    if (demo)
    {
        App::SetGameFactory([]() -> Engine::SpecificGame_i* { return new DemoGame_c(); });
    }
    else
    {
        App::SetGameFactory([]() -> Engine::SpecificGame_i* { return new Gravlin::GravlinGame_c(); });
    }
    // The game services report ready at once, as a phone's do once signed in.
    Gravlin::GameCircle_c::m_gameCircleReady.store(true, std::memory_order_release);
}
} // namespace Headless
