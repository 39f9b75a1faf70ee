#pragma once
// The flak marker ("Target", "Target"): a crosshair on the screen that zooms in, circles the tracked
// entity (the hero), beeps ten times, each gap shorter, then turns red, locks where it is and, half a
// second later, calls three flak rockets from beyond the far edges of the screen towards the marked
// point; it removes itself in the frame after. The marker's own position is in window pixels; its
// springs work in world pixels. It never collides.
//
// Owned by the entity registry; its eleven sprites are its own (handed to the sprite system for
// deletion when it goes). GL thread only.
#include <box2d/box2d.h>

#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"
#include "platform/stage/Types.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}

namespace Gravlin::Entity
{
class EntityTarget_c : public Engine::Entity::Entity_c
{
public:
    static constexpr int kTrailSprites = 10;
    static constexpr float kRocketVelocity = 8000.0f;
    static constexpr float kRocketLaunchDelay = 0.1f;
    static constexpr float kEdgeMargin = 300.0f; // window pixels beyond the edge

    // tracked may be null: the marker then stays where it is, and still pulses, locks and fires.
    explicit EntityTarget_c(Engine::Entity::Entity_c* tracked);
    ~EntityTarget_c() override;

    int ShouldCollide(Engine::Entity::Entity_c& other) override
    {
        (void)other;
        return Engine::Entity::CollideAnswer::Never;
    }

    // One flak rocket from the world point start, aimed to burst at the marked point.
    void FireFlakMissile(b2Vec2 start);
    // The three start points (world): a the far corner, b the far side, c the far top or bottom.
    void GetMissileStartPositions(b2Vec2& a, b2Vec2& b, b2Vec2& c);
    // The heading (degrees) a rocket from start flies to reach aim: -90 when they coincide.
    static float HeadingTowards(b2Vec2 const& start, b2Vec2 const& aim);

    Engine::AdvancedSprite::AdvancedSprite_c* m_trailSprites[kTrailSprites] =
        {};                                                           // owned; the last is the head
    Engine::AdvancedSprite::AdvancedSprite_c* m_lockSprite = nullptr; // owned
    Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_tracked;
    Engine::Maths::b2Vec2Spring_c m_positionSpring{b2Vec2(0.0f, 0.0f), 4.0f};
    Engine::Maths::b2Vec2Spring_c m_circlingSpring{b2Vec2(0.0f, 0.0f), 6.0f};
    float m_circlingPhaseX = 0.0f; // radians
    float m_circlingPhaseY = 0.0f; // radians
    Engine::Maths::Spring_c m_scaleSpring;
    float m_baseScale = 1.0f;
    Stage::Color3B m_baseColour{255, 210, 80};
    std::uint8_t m_opacity = 63;
};

class EntityStateTarget_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateTarget_c() : EntityState_c("Target") {}
    void OnEnter(Engine::Entity::Entity_c& marker) override;
    void ProcessMovement(Engine::Entity::Entity_c& marker, float dt) override;

    bool IsLocking() const { return m_pulsesLeft <= 0 && !m_settling; }

    float m_settleHold = 0.0f;
    int m_pulsesLeft = 10;
    float m_pulseInterval = 1.0f;
    float m_pulseClock = 1.0f;
    float m_pulseTime = 0.0f;
    float m_pulseDuration = 0.25f;
    float m_pulseScale = 0.9f;
    float m_intervalFactor = 0.8f;
    float m_lockDuration = 0.5f;
    float m_lockTime = 0.0f;
    float m_lockScale = 0.8f;
    bool m_pulsing = false;
    bool m_settling = true;
    std::uint8_t m_opacity = 63;
    float m_fireDelay = 0.5f;
    float m_fireTime = 0.0f;
    bool m_fired = false;
    int m_beeps = 0; // beeps sounded so far
};
} // namespace Gravlin::Entity
