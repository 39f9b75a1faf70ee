#pragma once
// The released canopy: left behind when the hero cuts his canopy loose, a copy of the equipped
// canopy that straightens, narrows, stretches, fades and flies up off the screen. It never collides
// and needs no care: it removes itself (life state 2) once it is wholly above the screen.
// Pixels, degrees and seconds. The entity registry owns it; GL thread only.
#include <box2d/box2d.h>

#include <string>

#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Gravlin::Entity
{
class EntityParachute_c : public Engine::Entity::Entity_c
{
public:
    // At the canopy layer's world position, rotation and drawn scale, in the equipped skin.
    EntityParachute_c(b2Vec2 position, float rotation, float scaleX, float scaleY);
    ~EntityParachute_c() override = default;

    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    // Always true: a contact with the released canopy is disabled at once.
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override {}

    float m_rotation = 0.0f;
    std::string m_itemId; // the canopy's shop id
    b2Vec2 m_velocity{0.0f, 0.0f};
    Engine::Maths::Spring_c m_rotationSpring;
    Engine::Maths::Spring_c m_widthSpring;
    Engine::Maths::Spring_c m_heightSpring;
    Engine::Maths::Spring_c m_widthDriver{1.0f, 1e-5f, 8.0f};
    Engine::Maths::Spring_c m_heightDriver{3.0f, 1e-5f, 8.0f};
    Engine::Maths::Spring_c m_fade{1.0f, 0.0f, 4.0f}; // opacity 0..1
};

// The released canopy's only state, "Chute": the drivers pull the size springs, which with the
// rotation and the fade set the look; the canopy speeds upward until it is off the top.
class EntityStateParachute_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateParachute_c() : EntityState_c("Chute") {}
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;
};
} // namespace Gravlin::Entity
