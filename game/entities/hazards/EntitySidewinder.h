#pragma once
// A sidewinder rocket: the bomber's, the flak target's, or the pilot pal's ("PilotDogSidewinder").
// Carried (placed by its owner) until IsMoving releases it; after its launch delay it speeds up
// along its nose, sways a little, trails smoke and a shimmer, and explodes on contact; a flak rocket
// never collides and bursts at the end of its range, killing a hero within 600 of the burst unless
// his guns take it. Pixels, seconds, degrees. Owned by the entity list.
#include <box2d/box2d.h>

#include "engine/audio/Sounds.h"
#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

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
class EntitySidewinder_c : public Engine::Entity::Entity_c,
                           public Engine::Templates::Autolist<EntitySidewinder_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntitySidewinder_c>;
    struct Type
    {
        enum Enum
        {
            Bomber = 0,
            Flak = 1,
            PilotPal = 2,
        };
    };

    EntitySidewinder_c(Type::Enum type, float scale, float energy, float rotation, float velocity,
                       bool launchSound);
    ~EntitySidewinder_c() override;

    // Releases the rocket; it starts to fly once launchDelay has passed.
    void IsMoving(float launchDelay);
    // Removes the rocket with its explosion; force also takes one that is no longer alive.
    void ExplodeSidewinder(bool force);
    static void SidewinderExplosionEffect(b2Vec2 const& position);
    // The flak burst's harm to the hero: within kFlakRadius of the rocket, unless invulnerable or
    // covered by the guns, he loses 100 energy and burns; a shield does not help.
    void ExplodeFlak();
    static constexpr float kFlakRadius = 600.0f;

    void SetPosition(b2Vec2 const& position) override;
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override;

    // The per-frame flight (the state "Sidewinder" calls it before the physics step).
    void Fly(float dt);

    bool IsReleased() const { return m_released; }
    float GetLaunchDelay() const { return m_launchDelay; }
    float GetSpeed() const { return m_speed.GetCurrent(); }
    Type::Enum GetKind() const { return m_kind; }
    bool HasLaunchSound() const { return m_launchSound; }
    float GetSwayRotation() const { return m_swayRotation; }
    Engine::AD::SourceHandle const& GetLaunchSource() const { return m_launchSource; }

    float m_rangeLeft = 3.4028235e38f; // pixels; the flak target sets it

private:
    Engine::Maths::Spring_c m_speed;
    float m_swayPhase = 0.0f;
    bool m_beenOnScreen = false;
    bool m_released = false;
    float m_launchDelay = 0.0f;
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_trail;
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_shimmer;
    float m_swayRate = 0.0f; // degrees per second
    Engine::AD::SourceHandle m_launchSource;
    bool m_placed = false;
    bool m_launchSound = false;
    Type::Enum m_kind = Type::Bomber;
    float m_swayRotation = 0.0f;                                    // degrees, the sprite layer's
    Engine::AdvancedSprite::CompoundSpriteLayer* m_layer = nullptr; // owned by the sprite
};

class EntityStateSidewinder_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateSidewinder_c() : EntityState_c("Sidewinder") {}
    void PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt) override;
};
} // namespace Gravlin::Entity
