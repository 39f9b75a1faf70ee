#pragma once
// A bomb: the bomber's, or a pal's ("DoggyBomb": the pilot pal's, or the girl pal's love bomb). It is
// carried (its owner places it every frame) until IsMoving releases it; then it speeds up along its
// nose and explodes on contact. A pal bomb never meets the hero and blasts what it touches: two
// blasts of half size 250, then a last one of 500. Pixels, seconds. Owned by the entity list.
//
// Built so far: carrying, release, flight, the screen test, contacts with bullets, the spinning
// pirate pal and other entities, and the blasts. Not yet: the sprite, the trail's look and the drop
// whistle (no frames or sounds are made), and the shield and guns in the hero's hit protocol.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Gravlin::Entity
{
class EntityBomb_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityBomb_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityBomb_c>;
    EntityBomb_c(float scale, float energy, float rotation, float velocity, bool palBomb, bool loveBomb);
    ~EntityBomb_c() override = default;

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

private:
    Engine::Maths::Spring_c m_speed;
    bool m_beenOnScreen = false;
    bool m_released = false;
    bool m_palBomb = false;
    bool m_loveBomb = false;
    float m_swayPhase = 0.0f;
    float m_swayRate = 0.0f;
    bool m_placed = false;
};

class EntityStateBomb_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateBomb_c() : EntityState_c("Bomb") {}
    void PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt) override;
};
} // namespace Gravlin::Entity
