#pragma once
// A supply crate under a parachute: it sways and drifts at a fixed velocity, and when the hero
// touches it he gets a random power-up (the shield or the guns) at his next power-up pass. It gives
// no points, keeps the base collision filter (bullets meet it) and never removes itself otherwise.
// Pixels per second, degrees. Owned by the entity list. GL thread only.
#include <box2d/box2d.h>

#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Gravlin::Entity
{
class EntityCrate_c : public Engine::Entity::Entity_c
{
public:
    // Sets no position: the creator places it.
    explicit EntityCrate_c(b2Vec2 velocity);
    ~EntityCrate_c() override = default;

    // The hero collects it (once: it is then marked for removal); anything else is ignored. Always true.
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override;

    b2Vec2 m_velocity;
    float m_swayAngle = 0.0f; // radians
};

class EntityStateCrate_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateCrate_c() : EntityState_c("Crate") {}
    void OnEnter(Engine::Entity::Entity_c&) override {}
    // Sway and drift, once per frame.
    void PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt) override;
    void ProcessMovement(Engine::Entity::Entity_c&, float) override {}
    void PostPhysicsStepTick(Engine::Entity::Entity_c&, float) override {}
};
} // namespace Gravlin::Entity
