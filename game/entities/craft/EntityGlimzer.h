#pragma once
// The pilot thrown out of a biplane charmed by the love blast ("Glimzer"): he flutters around the
// entity that charmed him for a few seconds, spinning and trailing hearts, then drifts up and off the
// screen, where he removes himself. Scenery: no physics body, no contacts. When the attractor goes
// first, the anchor starts rising at once.
//
// Owned by the entity registry (made with new by the biplane's dive); the state owns the hearts'
// pointer, the effects manager the hearts. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Engine::AdvancedSprite
{
class CompoundSpriteLayer;
}

namespace Engine::Effects
{
class EffectsParticleSystem;
}

namespace Gravlin::Entity
{
class EntityGlimzer_c : public Engine::Entity::Entity_c
{
public:
    EntityGlimzer_c(b2Vec2 position, Engine::Entity::Entity_c& attractor);
    ~EntityGlimzer_c() override;

    Engine::AdvancedSprite::CompoundSpriteLayer* m_bodyLayer = nullptr; // owned by the sprite
    Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_attractor;
};

class EntityStateGlimzer_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateGlimzer_c() : EntityState_c("Glim") {}
    ~EntityStateGlimzer_c() override = default;
    void OnEnter(Engine::Entity::Entity_c& pilot) override;
    void OnExit(Engine::Entity::Entity_c& pilot) override;
    void ProcessMovement(Engine::Entity::Entity_c& pilot, float dt) override;

    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_hearts;
    b2Vec2 m_anchor{0.0f, 0.0f};
    b2Vec2 m_offset{0.0f, 0.0f};
    float m_phaseX = 0.0f; // radians
    float m_phaseY = 0.0f;
    float m_rateX = 0.0f; // radians per second
    float m_rateY = 0.0f;
    float m_amplitudeX = 0.0f; // pixels
    float m_amplitudeY = 0.0f;
    Engine::Maths::b2Vec2Spring_c m_positionSpring{b2Vec2(0.0f, 0.0f), 2.0f};
    float m_spin = 0.0f;        // degrees per second
    float m_attractTime = 0.0f; // seconds
};
} // namespace Gravlin::Entity
