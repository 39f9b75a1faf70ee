#pragma once
// A loose piece of the hero's outfit (boots, jumper or hat): frozen on one frame of the canopy
// deploy pose, it tumbles up and away, growing and fading, and removes itself (life state 2) once it
// is wholly above the screen. It never collides. Nothing in the game makes one yet: the energy loss
// shows its flying bits as particle effects. Pixels, degrees and seconds. The entity registry owns
// it; GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Gravlin::Entity
{
class EntityClothing_c : public Engine::Entity::Entity_c
{
public:
    struct ClothingType
    {
        enum Enum
        {
            Boots = 0,
            Jumper = 1,
            Hat = 2, // and any higher value
        };
    };
    // The sprite and frame a type shows: boots and jumper by name, every other value the hat.
    static char const* FrameName(int type);
    static int FrameIndex(int type);

    EntityClothing_c(ClothingType::Enum type, b2Vec2 position, float rotation, float scaleX, float scaleY);
    ~EntityClothing_c() override = default;

    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    // Always true: a contact with a clothing piece is disabled at once.
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override {}

    float m_rotation = 0.0f;
    b2Vec2 m_velocity{0.0f, 375.0f}; // x drawn in [-500, 500] by the constructor
    Engine::Maths::SpringAngle_c m_spinSpring;
    Engine::Maths::Spring_c m_widthSpring;
    Engine::Maths::Spring_c m_heightSpring;
    Engine::Maths::Spring_c m_sizeDriver;
    Engine::Maths::Spring_c m_fade{1.0f, 0.0f, 0.25f}; // opacity 0..1
};

// The piece's only state, "Clothing": one turn a second, growth toward 1.5 times its scale, a slow
// fade and an upward drift that speeds up.
class EntityStateClothing_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateClothing_c() : EntityState_c("Clothing") {}
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;
};
} // namespace Gravlin::Entity
