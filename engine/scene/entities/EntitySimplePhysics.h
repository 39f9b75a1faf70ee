#pragma once
// The free-flying piece (debris, thrown-away items): moves with its own velocity and acceleration,
// spins, grows or shrinks, fades, never collides, and marks itself for removal once off screen or
// fully faded. Pixels, degrees and seconds; steps of at most 1/300 s. GL thread only.
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Stage
{
class Sprite;
}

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

class EntitySimplePhysics_c : public Entity_c, public Templates::Autolist<EntitySimplePhysics_c>
{
public:
    static constexpr float kStep = 1.0f / 300.0f;

    explicit EntitySimplePhysics_c(LayerDesc& layer);
    // With a compound-sprite layer showing spriteName at z when the name is not empty.
    EntitySimplePhysics_c(LayerDesc& layer, std::string const& spriteName, int z);
    // Stops the followed particle systems and takes the single sprite off the layer.
    ~EntitySimplePhysics_c() override;

    // The initial values of the motion members.
    void Initialise();
    // A compound-sprite layer on m_layer attached to the root (the compound sprite made on need).
    void AddSpriteLayer(std::string const& spriteName, int z);
    // Places the sprite on the layer node at z, at vertexZ (the largest float: the layer's); the
    // entity keeps one reference to it.
    void AddSprite(Stage::Sprite* sprite, int z, float vertexZ);

    void SetScale(float x, float y) override;
    using Entity_c::SetScale;
    int ShouldCollide(Entity_c& other) override;

    b2Vec2 m_velocity{0.0f, 0.0f};     // pixels per second
    b2Vec2 m_acceleration{0.0f, 0.0f}; // pixels per second squared
    float m_angularVelocity = 0.0f;    // degrees per second
    float m_scaleVelocity = 0.0f;      // per second
    float m_minScale = 0.0f;
    float m_maxScale = 3.4028235e38f;
    float m_fadeDelay = 0.0f;      // seconds before fading starts
    float m_opacity = 1.0f;        // 0..1
    float m_fadeRate = 0.0f;       // per second once the delay has run out (negative fades out)
    float m_opacityScale = 1.0f;   // applied when the opacity is handed to the sprites
    float m_fadeInDuration = 0.0f; // 0: no fade-in
    float m_fadeInLeft = 0.0f;
    LayerDesc* m_layer = nullptr;      // borrowed: descriptions outlive entities
    Stage::Sprite* m_sprite = nullptr; // owned: one reference (the layer node holds another)
    std::vector<Templates::NotadPointer<Effects::EffectsParticleSystem>> m_particleSystems;
};

// The only state of a simple-physics piece.
class EntityStateSimplePhysics_c : public EntityState_c
{
public:
    EntityStateSimplePhysics_c() : EntityState_c("Simple") {}
    void ProcessMovement(Entity_c& entity, float dt) override;
};

} // namespace Engine::Entity
