#pragma once
// Secret plans: a loose spinning sheet that rises with the scenery; the hero or the spy pal collects
// it by touch (100 points, one plan carried) and it flies to the hero, shrinking, in half a second.
// And the bundle that floats away under a small canopy when plans are secured (nothing collects it,
// and it never removes itself: the scene's release clears it). Pixels, degrees, seconds. Both are
// owned by the entity list. GL thread only.
#include <box2d/box2d.h>

#include "engine/audio/Sounds.h"
#include "engine/core/Autolist.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"
#include "game/entities/EntityFallSpeedController.h"

namespace Engine::AdvancedSprite
{
class CompoundSpriteLayer;
}

namespace Gravlin::Entity
{
class EntitySecretPlans_c : public Engine::Entity::Entity_c,
                            public Engine::Templates::Autolist<EntitySecretPlans_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntitySecretPlans_c>;
    static constexpr float kScale = 2.4f;
    static constexpr float kShrunkScale = 0.00001f;

    EntitySecretPlans_c(EntityFallSpeedController_c::SetupData const& setup, b2Vec2 const& position);
    // Fades the flutter out slowly.
    ~EntitySecretPlans_c() override;

    // The sheet's one ping-pong layer "SECRET_PLANS_00".
    void CreateLayers();
    // Places the sheet at the point and grows it in from nothing over half a second; a collected sheet
    // stays on its flight.
    void SnapPosition(b2Vec2 const& position) override;
    // No opinion for the hero and the spy pal, never for anything else.
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    // The hero or the spy pal collects the sheet once. Always true.
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override;

    // One frame: the spin, then the flight to the hero or the grow-in and drift; removal at the end of
    // the flight (with the plans line) or once wholly above the screen (with a miss line while the
    // hero lives).
    void Move(float dt);
    bool IsCollected() const { return m_isCollected; }

    EntityFallSpeedController_c m_fallSpeedController;
    Engine::Maths::Spring_c m_x;
    bool m_isCollected = false;
    b2Vec2 m_collectStart{0.0f, 0.0f};
    float m_collectDuration = 0.5f; // also the grow-in time
    float m_collectTime = 0.0f;
    bool m_isGrowingIn = false;
    Engine::AD::SourceHandle m_flipSound;
};

class EntityStateSecretPlans_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateSecretPlans_c() : EntityState_c("Plans") {}
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;
};

class EntitySecretPlansBundle_c : public Engine::Entity::Entity_c
{
public:
    // Waits out the delay invisibly, fades in while swelling, drifts up and sways; its canopy opens
    // one second after the delay. The creator keeps no pointer to it.
    EntitySecretPlansBundle_c(b2Vec2 position, float delay);
    ~EntitySecretPlansBundle_c() override = default;
    // Never: the bundle touches nothing.
    int ShouldCollide(Engine::Entity::Entity_c& other) override;

    Engine::AdvancedSprite::CompoundSpriteLayer* m_chuteLayer = nullptr; // borrowed from the sprite
    Engine::AdvancedSprite::CompoundSpriteLayer* m_bunchLayer = nullptr; // borrowed from the sprite
    float m_fadeTime = 0.0f;
    float m_fadeDuration = 0.5f;
    Engine::Maths::Spring_c m_scale{0.5f, 3.5f, 1.0f};
    float m_time = 0.0f;
    float m_duration = 1.0f;
    float m_delay;
    float m_swayAngle = 0.0f; // radians
    float m_rockAngle = 0.0f; // radians
    b2Vec2 m_start;
    b2Vec2 m_position;
};

class EntityStateSecretPlansBundle_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateSecretPlansBundle_c() : EntityState_c("Bundle") {}
    // The springs at rest, the canopy folded to nothing at the start of the hero's canopy curves.
    void OnEnter(Engine::Entity::Entity_c& entity) override;
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;

    Engine::Maths::Spring_c m_width{0.0f, 0.0f, 8.0f};
    Engine::Maths::Spring_c m_height{0.0f, 0.0f, 8.0f};
    Engine::Maths::Spring_c m_hangOffset{0.0f, 0.0f, 8.0f};
    float m_openingT = 0.4f;
    float m_stretchFactor = 1.0f;
    float m_hangFactor = 50.0f; // pixels
    float m_bundleOffset = 0.0f;
};
} // namespace Gravlin::Entity
