#pragma once
// The one projectile of every gun: a short additive tracer with a small physics circle flying in a
// straight line. It never damages enemies itself (they notice the "Bullet" name in their own contact
// code); on a contact with a live entity it shows the impact, counts the hit and removes itself, and
// off the screen and older than half a second it removes itself as well. A hit on a hero who is not
// invulnerable or stunned goes to his active shield or guns power-up; without one it stuns him and
// takes one energy, with a blood splat (see ResolveContact). A spent bullet
// (life state not 0) does nothing on any further contact of the same step.
//
// Ownership: the entity registry owns bullets (created by EntityGunBarrageBalloon_c::BulletStream);
// the bullet owns its state through its state machine. GL thread only.
#include <box2d/box2d.h>

#include <string>

#include "engine/audio/SoundBuffer.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Engine::AD
{
class SoundBase_c;
}

namespace Gravlin::Entity
{
class EntityBullet_c : public Engine::Entity::Entity_c
{
public:
    // The impact sounds: at most 3 at once, a fourth stops the oldest.
    static Engine::AD::SoundBuffer_c m_impacts;
    static constexpr float kScale = 3.0f;
    static constexpr float kRadius = 5.0f; // times the scale: 15 pixels

    // Name "Bullet", type the shooter's ("FokkerBullet", "BarrageBalloonGunBullet", "BexoBullet").
    EntityBullet_c(b2Vec2 position, float angle, float speed, float drift, std::string const& type,
                   float stretchRate);
    ~EntityBullet_c() override;

    // 2 (never) for coins, other bullets, anything off the screen, a biplane's bullet meeting a
    // biplane, the hero's own bullets meeting him, and a hero who cannot be hurt now; 0 otherwise.
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    // True every time: the contact is disabled. A live other ends the bullet (see the .cpp).
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    // Adds and enters the state "Bullet" once.
    void PostPhysicsSetup() override;

    float m_firingAngle = 0.0f;    // degrees
    b2Vec2 m_velocity{0.0f, 0.0f}; // pixels per second
    float m_driftFactor = 0.0f;    // share of the frame's fall offset added each frame
    float m_age = 0.0f;            // seconds
    float m_stretchRate = 0.0f;    // added to the vertical scale per second
    bool m_hasState = false;

private:
    static void ImpactSound(Engine::AD::SoundBase_c& sound, float volume);
};

// A bullet with a range: it also ends once it is further from where it started than the range, give
// or take a tenth of the range squared drawn each frame. No gun fires one yet.
class EntityShortBullet_c : public EntityBullet_c
{
public:
    EntityShortBullet_c(float range, b2Vec2 position, float angle, float speed, float drift,
                        std::string const& type, float stretchRate);
    ~EntityShortBullet_c() override = default;
    void ProcessMovement(float dt) override;

    b2Vec2 m_startPosition;
    float m_rangeSquared;
    float m_rangeJitter;
};

// The bullet's flight: straight on, stretched, aged; removed off the screen after 0.5 s.
class EntityStateBullet_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateBullet_c() : EntityState_c("Bullet") {}
    void OnEnter(Engine::Entity::Entity_c& bullet) override { (void)bullet; }
    void PrePhysicsStepTick(Engine::Entity::Entity_c& bullet, float dt) override
    {
        (void)bullet;
        (void)dt;
    }
    void ProcessMovement(Engine::Entity::Entity_c& bullet, float dt) override;
};
} // namespace Gravlin::Entity
