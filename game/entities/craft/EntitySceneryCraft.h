#pragma once
// The scenery craft: the front end's biplanes ("FrontendFokker") and the background zeppelins
// ("Zeppelin"). Neither has a physics body or takes part in a contact. Each flies straight along its
// heading, follows a share of the game's per-frame fall movement (the front end raises it as the
// hero jumps, the boss phase sets it to 0), and removes itself once it is off the screen at a
// positive x: one placed off the screen at a negative x stays until it has flown into view. Their
// positions are their own (GetPosition returns what SetPosition stored, no offset added).
//
// Both are owned by the entity registry; each kind has its registry, in creation order. Their
// sounds are faded out slowly when they go. GL thread only.
#include <box2d/box2d.h>

#include "engine/audio/Sounds.h"
#include "engine/core/Autolist.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Engine
{
class LayerDesc;
}

namespace Engine::AdvancedSprite
{
class CompoundSpriteLayer;
}

namespace Gravlin::Entity
{
// A decorative biplane that banks gently to and fro and drones once as it passes.
class EntityFrontendFokker_c : public Engine::Entity::Entity_c,
                               public Engine::Templates::Autolist<EntityFrontendFokker_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityFrontendFokker_c>;

    EntityFrontendFokker_c(Engine::LayerDesc& layer, float speed, float rotation, float scale, int z);
    ~EntityFrontendFokker_c() override;

    b2Vec2 GetPosition() const override { return m_ownPosition; }
    void SetPosition(b2Vec2 const& position) override;
    void PostPhysicsSetup() override {}

    // One frame of the flight, the bank and the removal rule.
    void Fly(float dt);
    // The bank's frame: 9 + 9 x m_animationT, truncated, within the plane's frames.
    int BankFrame() const;

    float m_speed; // pixels per second
    float m_animationT = 0.0f;
    float m_fallSpeedMultiplier = 1.0f; // share of the frame's fall offset added each frame
    float m_startScale;
    float m_swayT; // radians
    b2Vec2 m_ownPosition{0.0f, 0.0f};
    Engine::AD::SourceHandle m_engineSource;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_planeLayer = nullptr; // owned by the sprite

private:
    void CreateLayers(Engine::LayerDesc& layer, int z);
};

class EntityStateFrontendFokker_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateFrontendFokker_c() : EntityState_c("Fokker") {}
    void OnEnter(Engine::Entity::Entity_c& plane) override { (void)plane; }
    void PrePhysicsStepTick(Engine::Entity::Entity_c& plane, float dt) override
    {
        static_cast<EntityFrontendFokker_c&>(plane).Fly(dt);
    }
};

// A large zeppelin with four small propellers crossing the sky far behind the action; with sound,
// its propellers fade in from -20 dB towards -6 dB.
class EntityZeppelin_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityZeppelin_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityZeppelin_c>;

    EntityZeppelin_c(Engine::LayerDesc& layer, float speed, float angle, float scale, int z, bool withSound);
    ~EntityZeppelin_c() override;

    b2Vec2 GetPosition() const override { return m_ownPosition; }
    void SetPosition(b2Vec2 const& position) override;
    void PostPhysicsSetup() override {}

    void Fly(float dt);

    float m_speed; // pixels per second
    float m_fallFactor = 1.0f;
    b2Vec2 m_ownPosition{0.0f, 0.0f};
    Engine::AD::SourceHandle m_propellerSource;
    Engine::Maths::Spring_c m_volume{-20.0f, -6.0f, 1.0f}; // dB

private:
    void CreateLayers(Engine::LayerDesc& layer, int z);
};

class EntityStateZeppelin_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateZeppelin_c() : EntityState_c("Zep") {}
    void OnEnter(Engine::Entity::Entity_c& zeppelin) override { (void)zeppelin; }
    void PrePhysicsStepTick(Engine::Entity::Entity_c& zeppelin, float dt) override
    {
        static_cast<EntityZeppelin_c&>(zeppelin).Fly(dt);
    }
};
} // namespace Gravlin::Entity
