// The boss scripts' screen points and warning.
#include "game/phases/BossScript.h"

#include "engine/audio/SoundBase.h"
#include "engine/audio/Source.h"
#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/core/EffectSprites.h"
#include "game/phases/NavigationManager.h"

namespace Gravlin::BossScript
{
b2Vec2 WindowSize()
{
    return EffectSprites::WindowSize();
}

// The camera is looked up on each call, so the result holds for the camera as it stands at that
// moment; a stored world point does not follow later camera moves.
b2Vec2 ScreenToWorld(b2Vec2 const& screen)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertScreenToWorld(screen) : screen;
}

// Without a current camera the distance comes back unchanged, still in world units.
float WorldToScreenDistance(float distance)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertWorldDistanceToScreenDistance(distance) : distance;
}

float ScreenToWorldDistance(float distance)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertScreenDistanceToWorldDistance(distance) : distance;
}

// Window and camera are read now, so the waypoints keep the world points worked out here. With an
// 800 by 600 window and h = 40, the row {0.5, 1, 0, 2} gives the screen point (440, 80). With a
// count of zero, rows is not read.
void AddWayPoints(Navigation::NavigationManager_c& manager, PointRow_s const* rows, std::size_t count,
                  float h)
{
    b2Vec2 const window = WindowSize();
    for (std::size_t i = 0; i < count; ++i)
    {
        PointRow_s const& row = rows[i];
        b2Vec2 const screen(row.xW * window.x + row.xh * h, row.yH * window.y + row.yh * h);
        manager.AddWayPoint(new Navigation::WayPoint_Normal(ScreenToWorld(screen), 20.0f));
    }
}

void DisplayWarning(b2Vec2 const& screenPoint, Engine::AD::SoundBase_c& sound)
{
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("UI");
    // The layer is needed to build a marker and the scene to take it over, so a lack of either
    // skips all three.
    if (scene == nullptr || layer == nullptr)
    {
        DebugPrintf("PHASES: no scene or UI layer; the boss warning shows no markers\n");
    }
    else
    {
        struct Marker_s
        {
            float xFactor;
            float scale;
        };
        // The factors multiply x itself, so the spacing grows with the point's x: 400 puts the
        // markers at 300, 400 and 500, while 0 would stack them.
        for (Marker_s const marker : {Marker_s{0.75f, 0.5f}, Marker_s{1.0f, 1.0f}, Marker_s{1.25f, 0.5f}})
        {
            auto* system = new Engine::Effects::EffectsParticleSystem(
                layer, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
            if (!system->LoadFromPlist("Gravlin/Particles/BOSS_WARNING.plist"))
            {
                DebugPrintf("PHASES: the boss warning does not load; its marker is not shown\n");
                // A marker that failed to load is stopped, not deleted, and still goes to the
                // effects manager below like the others.
                system->stopSystem();
            }
            // This follows the load, so that a spread set by the plist cannot replace the zero.
            system->setPosVar(Stage::Vec2(0.0f, 0.0f));
            system->SetPosition(b2Vec2(marker.xFactor * screenPoint.x, screenPoint.y));
            system->setScale(marker.scale);
            scene->m_effectsManager.AddEffect(system);
        }
    }
    Engine::AD::SourceHandle played; // not held: the sound plays to its end
    sound.Play(-96.0f, 0.0f, 1.0f, played);
}
} // namespace Gravlin::BossScript
