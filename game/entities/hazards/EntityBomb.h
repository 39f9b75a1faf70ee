#pragma once
// A bomb: the bomber's, or a pal's ("DoggyBomb": the pilot pal's, or the girl pal's love bomb). It is
// carried (its owner places it every frame) until IsMoving releases it; then it speeds up along its
// nose, sways, trails smoke with its drop whistle and explodes on contact. A pal bomb never meets the
// hero and blasts what it touches: two blasts of half size 250, then a last one of 500. Pixels,
// seconds, degrees. Owned by the entity list.
#include <box2d/box2d.h>

#include "engine/audio/Sounds.h"
#include "engine/core/Autolist.h"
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
class EntityBomb_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityBomb_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityBomb_c>;
    EntityBomb_c(float scale, float energy, float rotation, float velocity, bool palBomb, bool loveBomb);
    ~EntityBomb_c() override;

    // Releases the bomb: from now on it flies.
    void IsMoving();
    // Takes one hit; see the .cpp for the blasts. force also hits a bomb that is no longer alive.
    void ExplodeBomb(bool force);
    static void BombExplosionEffect(b2Vec2 const& position, bool love);

    void SetPosition(b2Vec2 const& position) override;
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override;

    // The per-frame flight (the state "Bomb" calls it before the physics step).
    void Fly(float dt);

    bool IsReleased() const { return m_released; }
    bool IsPalBomb() const { return m_palBomb; }
    bool IsLoveBomb() const { return m_loveBomb; }
    float GetSpeed() const { return m_speed.GetCurrent(); }
    float GetSwayRotation() const { return m_swayRotation; }
    Engine::AD::SourceHandle const& GetDropSource() const { return m_dropSource; }

private:
    Engine::Maths::Spring_c m_speed;
    bool m_beenOnScreen = false;
    bool m_released = false;
    bool m_palBomb = false;
    bool m_loveBomb = false;
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_trail;
    float m_swayPhase = 0.0f; // radians
    float m_swayRate = 0.0f;  // radians per second
    Engine::AD::SourceHandle m_dropSource;
    bool m_placed = false;
    float m_swayRotation = 0.0f;                                    // degrees, the sprite layer's
    Engine::AdvancedSprite::CompoundSpriteLayer* m_layer = nullptr; // owned by the sprite
};

class EntityStateBomb_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateBomb_c() : EntityState_c("Bomb") {}
    void PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt) override;
};
} // namespace Gravlin::Entity
