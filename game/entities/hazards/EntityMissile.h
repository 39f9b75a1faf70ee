#pragma once
// The missile, a large rocket launched across the screen ("Missile", "Missile"). It waits out its
// start delay, then flies straight along its heading; once it has been on the screen it weaves from
// side to side across its path (up to a quarter of the window's width, nose turning up to 35
// degrees), and it is removed, counted as passed, when it leaves the screen again. Four hits of the
// hero's guns, the pals' weapons and the jammer's blast destroy it; a hero it rams is stunned or
// killed. Every live missile is in the missile registry, in creation order. Pixels, seconds, degrees.
//
// Owned by the entity registry. GL thread only.
#include <box2d/box2d.h>

#include "engine/audio/Sounds.h"
#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Engine::AD
{
class SoundBuffer_c;
}

namespace Engine::Effects
{
class EffectsParticleSystem;
}

namespace Gravlin::Entity
{
class EntityMissile_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityMissile_c>
{
public:
    // This class's registry (the entity base has one of its own, over every entity).
    using Registry = Engine::Templates::Autolist<EntityMissile_c>;

    static float const m_startEnergy;
    static float const m_velocity;
    static float const m_scale;
    // At most two missiles roar at once: a third roar stops the oldest.
    static Engine::AD::SoundBuffer_c m_roarSounds;

    // heading in degrees; startDelay in seconds before the missile flies (0 or below: at once).
    EntityMissile_c(float heading, float startDelay);
    ~EntityMissile_c() override;

    // Places the missile and its straight-line base position there.
    void SnapPosition(b2Vec2 const& position) override;
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override;

    // Removes the missile with its explosion and its three pieces; force also takes one that is no
    // longer alive.
    void ExplodeMissile(bool force);
    static void MissileExplosionEffect(b2Vec2 const& position);

    // The per-frame flight (the state "Missile" calls it before the physics step).
    void Fly(float dt);
    bool HasBeenOnScreen() const { return m_beenOnScreen; }
    float GetWeavePhase() const { return m_weavePhase; }

    float m_startDelay;
    b2Vec2 m_basePosition{0.0f, 0.0f};
    float m_heading;
    b2Vec2 m_flightVelocity{0.0f, 0.0f};
    b2Vec2 m_weaveDirection{0.0f, 0.0f};
    float m_weaveAmplitude = 0.0f;
    float m_weavePhase = 0.0f;
    b2Vec2 m_tailOffset{0.0f, 0.0f};
    Engine::AD::SourceHandle m_singleSource;
    Engine::AD::SourceHandle m_roarSource;

private:
    bool m_beenOnScreen = false;
};

// The missile's only state; it owns the two exhaust trails and the shimmer.
class EntityStateMissile_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateMissile_c() : EntityState_c("Missile") {}
    ~EntityStateMissile_c() override;
    void OnEnter(Engine::Entity::Entity_c& missile) override;
    void PrePhysicsStepTick(Engine::Entity::Entity_c& missile, float dt) override;

    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_trailBottom;
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_trailTop;
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_shimmer;
};
} // namespace Gravlin::Entity
