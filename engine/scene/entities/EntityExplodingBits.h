#pragma once
// Breaking an entity into flying pieces: each piece shows one sprite, flies with its own velocity and
// spin, may trail up to two particle systems, and marks itself for removal once off screen. Radial
// breaks spread the pieces over the full circle, directed ones within a cone. Degrees, pixels, seconds.
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/core/NotadPointer.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Engine
{
class LayerDesc;
}

namespace Engine::Effects
{
class EffectsParticleSystem;
}

namespace Engine::Entity
{

class EntityExplodingBit_c : public Entity_c
{
public:
    // Empty trail names make no particle system; the second trail draws over the first.
    EntityExplodingBit_c(LayerDesc& layer, std::string spriteName, std::string trail, std::string trail2,
                         b2Vec2 position, float rotation, b2Vec2 velocity, float spin);

    // Sets the mirrored flag (GetFlipPolygonX) and mirrors the compound sprite in x.
    void SetFlipX(bool flip);

    LayerDesc* m_layer = nullptr; // borrowed: descriptions outlive entities
};

// The piece's only state: straight flight with spin; the trails follow on screen.
class EntityStateExplodingBit_c : public EntityState_c
{
public:
    EntityStateExplodingBit_c(b2Vec2 velocity, float spin);
    // Stops the trails that still exist.
    ~EntityStateExplodingBit_c() override;

    void OnEnter(Entity_c& entity) override;
    void OnExit(Entity_c& entity) override;
    void ProcessMovement(Entity_c& entity, float dt) override;

    b2Vec2 m_velocity{0.0f, 0.0f}; // pixels per second
    float m_spin = 0.0f;           // degrees per second
    // The layer nodes own the systems, which free themselves once finished: these read null then.
    Templates::NotadPointer<Effects::EffectsParticleSystem> m_trail;
    Templates::NotadPointer<Effects::EffectsParticleSystem> m_trail2;

private:
    void StopTrails();
};

class EntityExplodingBits_c
{
public:
    // Pieces at evenly spaced angles (angleOffset + the entity's rotation + i x 360 / n, reversed for a
    // mirrored entity) with up to (360 / n) / 2 - 10 degrees of jitter. Nothing for no names.
    static void ExplodeEntityRadial(LayerDesc& layer, Entity_c& entity, std::vector<std::string>& spriteNames,
                                    std::string trail, std::string trail2, float angleOffset, float minSpeed,
                                    float maxSpeed, float minSpin, float maxSpin);
    // Pieces thrown within coneAngle about direction, each at the given rotation.
    static void ExplodeEntityDirected(LayerDesc& layer, Entity_c& entity,
                                      std::vector<std::string>& spriteNames, std::string trail,
                                      std::string trail2, float direction, float rotation, float coneAngle,
                                      float minSpeed, float maxSpeed, float minSpin, float maxSpin);

private:
    // The piece takes the entity's base scale, its culling size turned a quarter, and its mirroring.
    static void MatchPiece(EntityExplodingBit_c& piece, Entity_c const& entity);
};

} // namespace Engine::Entity
