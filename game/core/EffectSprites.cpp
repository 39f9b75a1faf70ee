// Sprites, particles and screen points for the sky and the screen effects.
#include "game/core/EffectSprites.h"

#include "engine/main/Game.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/sprites/SpriteFactory.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin::EffectSprites
{
// Builds sprites and particle systems on named drawing layers, and turns world points into screen
// points, for the sky and the screen effects. Make fills an instance description and leaves the
// finished sprite to the caller, while StartParticles hands its system to the current scene's
// effects manager. The helpers keep no state of their own: scene, camera, layer and window size
// are looked up afresh at each call, so a result holds only for that moment.
Engine::AdvancedSprite::AdvancedSprite_c* Make(char const* layer, std::string const& frame,
                                               b2Vec2 const& position, int localZ, Stage::Color3B colour,
                                               std::uint8_t opacity)
{
    Engine::AdvancedSprite::SpriteDescription_c const description(frame);
    Engine::AdvancedSprite::SpriteInstanceDescription_c instance;
    instance.SetLayer(layer);
    instance.m_position = position;
    instance.m_localZ = localZ;
    instance.m_colour = colour;
    instance.m_opacity = opacity;
    return Engine::AdvancedSprite::SpriteFactory_c::Instance().CreateSprite(description, instance);
}

Engine::Effects::EffectsParticleSystem* StartParticles(char const* layer, char const* list,
                                                       b2Vec2 const& position, float startDelay)
{
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* desc = Engine::LayerManager::Instance().GetLayer(layer);
    // Both lookups are tested before anything is allocated, so this early return leaves no
    // half-built system behind.
    if (scene == nullptr || desc == nullptr)
    {
        return nullptr;
    }
    auto* system =
        new Engine::Effects::EffectsParticleSystem(desc, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
    if (!system->LoadFromPlist(list))
    {
        // The layer's node owns the system: stopped, its first effect tick takes it off the layer.
        system->stopSystem();
        scene->m_effectsManager.AddEffect(system);
        return nullptr;
    }
    // Position and delay are set before the hand-over, so the manager receives a system that is
    // already placed and timed.
    system->SetPosition(position);
    system->SetStartDelay(startDelay);
    scene->m_effectsManager.AddEffect(system);
    return system;
}

b2Vec2 WindowSize()
{
    Stage::Size const size = Stage::SceneRunner::Instance().GetWinSize();
    return b2Vec2(size.width, size.height);
}

b2Vec2 WorldToScreen(b2Vec2 const& world)
{
    Engine::Camera::Camera_c* camera = Engine::Game_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertWorldToScreen(world) : world;
}

void MoveIfChanged(Engine::AdvancedSprite::AdvancedSprite_c& sprite, b2Vec2 const& to)
{
    Stage::Vec2 const at = sprite.getPosition();
    // Exact float comparison: a sprite at rest costs no setPosition call, while even the smallest
    // difference in x or y moves it.
    if (at.x != to.x || at.y != to.y)
    {
        sprite.setPosition(to.x, to.y);
    }
}
} // namespace Gravlin::EffectSprites
