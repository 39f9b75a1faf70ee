#pragma once
// The pirate balloon ("PirateBarrageBalloon", "PirateBarrageBalloon"): an airship with two propeller
// engines that drifts up past the falling hero. Its body bounces and stuns him; each frame he spends
// in a propeller costs him one energy, and the last one eviscerates him. As scenery (small and slow
// on the background layer) it has no smoke, no zones and hurts nobody. It is in no registry of its
// own. Angles in degrees, lengths in world pixels, times in seconds. Owned by the entity registry; it
// owns its two zones and holds (never owns) its smoke systems. GL thread only.
#include <box2d/box2d.h>

#include "engine/audio/SoundBase.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"
#include "game/entities/EntityFallSpeedController.h"
#include "game/entities/craft/CraftParts.h"
#include "game/entities/player/HeldParticles.h"

namespace Engine
{
class LayerDesc;
}
namespace Engine::AdvancedSprite
{
class CompoundSpriteLayer;
}
namespace Engine::Zones
{
class Zone;
}

namespace Gravlin::Entity
{
class EntityPirateBarrageBalloon_c : public Engine::Entity::Entity_c
{
public:
    // At most one engine drone and one chopper loop among all pirate balloons: a new balloon's sound
    // takes the place of the oldest. Both live as long as the sound bank.
    static Engine::AD::SoundBuffer_c m_engineSounds;
    static Engine::AD::SoundBuffer_c m_droneSounds;

    // The spawner passes scenery and interactive as opposites; the last float is not used.
    EntityPirateBarrageBalloon_c(EntityFallSpeedController_c::SetupData const& fallSpeed, bool scenery,
                                 bool interactive, b2Vec2 const& position, float scale, int z, bool withSound,
                                 bool flipX, float);
    ~EntityPirateBarrageBalloon_c() override;

    void SnapPosition(b2Vec2 const& position) override;
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override {}

    void CreateLayers(int z);
    // The smoke and the propeller zones follow the engines; the hero in a propeller loses energy.
    void UpdateEngines();

    // The state's two steps.
    void Drift(float dt);
    void Rock(float dt);

    float m_rockingSpeed = 1.0f;
    float m_rockingAmplitude = 1.0f;
    float m_rockingPhase = 0.0f;
    CraftParts::BounceShake_c m_shake;
    bool m_withSound = false;
    float m_scale = 1.0f;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_engineLayers[2] = {nullptr, nullptr}; // borrowed
    HeldParticles_c m_engineSmoke[2];
    Engine::Zones::Zone* m_propellerZones[2] = {nullptr, nullptr}; // owned
    Engine::Maths::SpringAngle_c m_rollSpring{0.0f, 4.0f};
    b2Vec2 m_velocity{0.0f, 0.0f};
    EntityFallSpeedController_c m_fallSpeedController;
    bool m_scenery = false;
    Engine::AD::SourceHandle m_engineSources[2];
};

class EntityStatePirateBarrageBalloon_c : public Engine::Entity::EntityState_c
{
public:
    EntityStatePirateBarrageBalloon_c() : EntityState_c("Pirate") {}
    void OnEnter(Engine::Entity::Entity_c& entity) override { m_balloon = &entity; }
    void PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt) override;
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;

    Engine::Entity::Entity_c* m_balloon = nullptr; // borrowed: the state's own entity
};
} // namespace Gravlin::Entity
