#pragma once
// The biplane, the commonest enemy craft ("Aircraft", "Fokker"). Every live biplane is in the
// biplane registry, in creation order.
//
// It follows its navigation script through a position spring, banks into its direction of travel,
// fires a bullet stream at its firing window (set by Command_SetFokkerFiringPattern), and leaves,
// counted as passed, when the script ends. Hit by anything but its own kind's bullets (a gunship
// bullet downs it without score, the hero's bullets with score), by a pal's weapon or spin, or by the
// hero himself, it goes into its nose dive: the explosion, perhaps its pilot bailing out, smoke, the
// nose turning down, and either breaking apart (half the craft, drawn at construction) or falling off
// the screen whole. A love blast sends it into a gentle dive that never breaks it apart.
//
// Owned by the entity registry. GL thread only.
#include <box2d/box2d.h>

#include "engine/audio/Sounds.h"
#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"
#include "game/audio/AudioGuns.h"
#include "game/phases/NavigationManager.h"

namespace Engine::AdvancedSprite
{
class CompoundSpriteLayer;
}

namespace Engine::Effects
{
class EffectsParticleSystem;
}

namespace Gravlin::Entity
{
class EntityAircraft_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityAircraft_c>
{
public:
    // This class's registry (the entity base has one of its own, over every entity).
    using Registry = Engine::Templates::Autolist<EntityAircraft_c>;

    static float const m_startEnergy;

    EntityAircraft_c(float scale, float speed);
    ~EntityAircraft_c() override;

    // Places the craft and its position spring at once (no glide from the origin).
    void SnapPosition(b2Vec2 const& position) override;
    // 2 (never) off the screen or not alive, and for a hero who cannot be hurt now; else 0.
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    // Always true (the contact is disabled); what hits the craft decides whether it dives.
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    // Adds and enters the state "Aircraft" once.
    void PostPhysicsSetup() override;

    // Starts the last dive; false (nothing changes) when the craft is not alive and force is not set.
    // attractor (may be null) is where a bailing pilot flies; explode shows the explosion and smoke;
    // inLove is the love blast's gentle dive, which never breaks the craft apart.
    bool StartNoseDive(Engine::Entity::Entity_c* attractor, bool force, bool explode, bool inLove);
    // The explosion of a biplane at a world point.
    static void FokkerExplosionEffect(b2Vec2 const& position);

    // Mirrors a craft that flies the other way: it dives to -90 degrees and fires along rotation + 90.
    void SetFlipX(bool flip);
    bool IsMirrored() const { return m_flipPolygonX; }

    // The per-frame behaviour of the state "Aircraft".
    void Fly(float dt);

    float m_speed; // pixels per second
    float m_diveTime = 0.0f;
    float m_diveDuration = 0.0f;
    bool m_settled = false;
    float m_breakApartAngle = 0.0f; // degrees; 0 never breaks apart
    Navigation::NavigationManager_c m_navigationManager;
    Engine::Maths::b2Vec2Spring_c m_positionSpring{b2Vec2(0.0f, 0.0f), 8.0f};
    Engine::Maths::SpringAngle_c m_rotationSpring{0.0f, 0.0f, 8.0f};
    bool m_scriptFinished = false;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_planeLayer = nullptr;     // owned by the sprite
    Engine::AdvancedSprite::CompoundSpriteLayer* m_propellerLayer = nullptr; // owned by the sprite
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_smokeTrailLower;
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_smokeTrailTop;
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_muzzleShimmer;
    bool m_firing = false;
    float m_firingDelay = 0.0f;                                  // seconds
    float m_firingDuration = 0.0f;                               // seconds
    Engine::Maths::Spring_c m_engineVolume{-30.0f, -2.0f, 2.0f}; // dB
    Engine::AD::SourceHandle m_engineSource;
    Engine::AD::SourceHandle m_turnSource;
    AD::AudioGunsFokker_c m_gunSound;

private:
    void CreateLayers();
    void PlayTurnSound();
    void Dive(float dt);
    void Guns();
    void RamHero(Engine::Entity::Entity_c& other);
};

// The craft's only state: the flight runs before the physics step, the gun sound ticks after it.
class EntityStateAircraft_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateAircraft_c() : EntityState_c("Aircraft") {}
    void OnEnter(Engine::Entity::Entity_c& craft) override { (void)craft; }
    void PrePhysicsStepTick(Engine::Entity::Entity_c& craft, float dt) override;
    void ProcessMovement(Engine::Entity::Entity_c& craft, float dt) override;
    void PostPhysicsStepTick(Engine::Entity::Entity_c& craft, float dt) override
    {
        (void)craft;
        (void)dt;
    }
};
} // namespace Gravlin::Entity
