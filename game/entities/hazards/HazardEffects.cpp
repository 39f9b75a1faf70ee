// Particle effects started at world points for the hazards, pickups and pals.
#include "game/entities/hazards/HazardEffects.h"

#include <cstring>

#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/entities/EntitySimplePhysics.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "game/core/EffectSprites.h"

namespace Gravlin::HazardEffects
{
namespace
{
// Start and StartShockwave place their object through LayerPoint, which turns the world point into
// a screen point for layers named as screen-space; StartAttached leaves the position to the entity
// and only stores an offset. The two particle starters also need a current scene, because its
// effects manager receives the system even when the list fails to load. The layer name alone picks
// the coordinate space, so MoveTo has to be given the same name as Start.
bool IsScreenSpace(char const* layer)
{
    std::size_t const n = std::strlen(layer);
    // The length is tested first so that a name shorter than two characters never reads before the
    // string. "PlayLayer2SS" passes, "PlayLayer2" does not.
    return n >= 2 && layer[n - 2] == 'S' && layer[n - 1] == 'S';
}

b2Vec2 LayerPoint(char const* layer, b2Vec2 const& world)
{
    return IsScreenSpace(layer) ? EffectSprites::WorldToScreen(world) : world;
}
} // namespace

Engine::Effects::EffectsParticleSystem* Start(char const* layer, char const* list, b2Vec2 const& world, int z)
{
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* desc = Engine::LayerManager::Instance().GetLayer(layer);
    if (scene == nullptr || desc == nullptr)
    {
        return nullptr;
    }
    auto* system =
        new Engine::Effects::EffectsParticleSystem(desc, z, Engine::AdvancedSprite::kUseLayerVertexZ);
    if (!system->LoadFromPlist(list))
    {
        // A system whose list failed to load is stopped and still handed to the manager, which
        // then disposes of it; it must not be deleted here as well.
        system->stopSystem();
        scene->m_effectsManager.AddEffect(system);
        return nullptr;
    }
    system->SetPosition(LayerPoint(layer, world));
    scene->m_effectsManager.AddEffect(system);
    return system;
}

Engine::Effects::EffectsParticleSystem* StartAttached(char const* layer, char const* list,
                                                      Engine::Entity::Entity_c& entity, b2Vec2 const& offset,
                                                      int z)
{
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* desc = Engine::LayerManager::Instance().GetLayer(layer);
    if (scene == nullptr || desc == nullptr)
    {
        return nullptr;
    }
    auto* system = new Engine::Effects::EffectsParticleSystemAttachedToEntity(
        entity, desc, z, Engine::AdvancedSprite::kUseLayerVertexZ);
    if (!system->LoadFromPlist(list))
    {
        system->stopSystem();
        scene->m_effectsManager.AddEffect(system);
        return nullptr;
    }
    system->m_offset = offset;
    system->setPositionType(Stage::ParticlePositionType::Grouped);
    scene->m_effectsManager.AddEffect(system);
    return system;
}

Engine::Entity::EntitySimplePhysics_c* StartShockwave(char const* layer, char const* frame,
                                                      b2Vec2 const& world, int z, float growth,
                                                      float fadeDelay, float fadeRate)
{
    Engine::LayerDesc* desc = Engine::LayerManager::Instance().GetLayer(layer);
    if (desc == nullptr)
    {
        return nullptr;
    }
    float const scale = Engine::Game_c::m_deviceScaleNarrowest;
    auto* ring = new Engine::Entity::EntitySimplePhysics_c(*desc, frame, z);
    ring->SetPosition(LayerPoint(layer, world));
    ring->SetScale(scale);
    ring->m_opacity = 204.0f / 255.0f;
    // Growth is relative to the starting scale: a growth of 2 on a device scale of 0.5 starts at
    // 0.5 and gains 1.0 per second, so the ring grows in the same proportion on every device.
    ring->m_scaleVelocity = growth * scale;
    ring->m_fadeDelay = fadeDelay;
    // Callers pass a positive rate, while the field is a signed change, so it is negated to make
    // the ring fade.
    ring->m_fadeRate = -fadeRate;
    return ring;
}

void MoveTo(Engine::Effects::EffectsParticleSystem& system, char const* layer, b2Vec2 const& world)
{
    system.SetPosition(LayerPoint(layer, world));
}

void Stop(Engine::Effects::EffectsParticleSystem* system)
{
    if (system != nullptr)
    {
        system->stopSystem();
    }
}
} // namespace Gravlin::HazardEffects
