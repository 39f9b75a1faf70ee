#pragma once
// The nuclear balloon's bomb once it lets go: it falls faster than the hero, swaying more as it picks
// up speed, trailing radioactive smoke and ticking like a Geiger counter. Touching it kills an
// unprotected hero (a shield does not help; active guns may take the blow). A bullet, the spinning
// pirate pal or a blast sets it off; any detonation starts the blast's sound sequence and a huge
// explosion, once. Removed when it has left the screen after being seen, or when it detonates.
//
// Pixels, degrees, seconds. Owned by the entity registry. GL thread only.
#include <box2d/box2d.h>

#include "engine/audio/SoundBase.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"
#include "game/entities/player/HeldParticles.h"

namespace Gravlin::Entity
{
class EntityNuclearBomb_c : public Engine::Entity::Entity_c
{
public:
    static float const m_startEnergy;

    // scale and angle: the balloon's bomb layer's; speed: the fall speed it reaches (pixels a
    // second; 0 for a bomb set off in place).
    EntityNuclearBomb_c(float scale, float angle, float speed);
    ~EntityNuclearBomb_c() override;

    // Off screen, another nuclear bomb: never. The hero: never while either invulnerability
    // countdown runs, else no opinion (a stun does not protect him). Anything else: no opinion.
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    // The hero's death, a bullet's damage or the pirate pal's spin, each ending in the detonation.
    // A bomb that has detonated ignores every later contact. Always true.
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override;

    // Starts the fall: the trail and the drop whistle (after a short random delay).
    void IsMoving();
    // The explosion, the flung pieces and removal; without force nothing unless the bomb is alive.
    // Never twice.
    void ExplodeNuclearBomb(bool force);
    // The explosion's particles and shock ring at a world point.
    static void NuclearBombExplosionEffect(b2Vec2 const& position);

    // One frame of the fall (the state's step).
    void Fall(float dt);

    bool IsFalling() const { return m_moving; }
    bool HasExploded() const { return m_exploded; }
    float GetCurrentSpeed() const { return m_speed.GetCurrent(); }
    // The sprite's sway in degrees (0 for a bomb whose target speed is 0).
    float GetSway() const { return m_sway; }

    Engine::Maths::Spring_c m_speed;
    Engine::Maths::SpringAngle_c m_rotation;
    bool m_hasBeenOnScreen = false;
    bool m_moving = false;
    float m_swayPhase = 0.0f;
    float m_swaySpeed;

private:
    // The contact's detonation: the blast's sound sequence, then the explosion, forced (a bullet
    // that emptied the bomb's energy has already left it dying).
    void Detonate();
    b2Vec2 TrailPoint() const;

    HeldParticles_c m_trail;
    Engine::AD::SourceHandle m_dropSource;
    Engine::AD::SourceHandle m_geigerSource;
    float m_sway = 0.0f;
    bool m_exploded = false;
    bool m_stateAdded = false;
};

class EntityStateNuclearBomb_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateNuclearBomb_c() : EntityState_c("Bomb") {}
    void OnEnter(Engine::Entity::Entity_c& /*entity*/) override {}
    void ProcessMovement(Engine::Entity::Entity_c& /*entity*/, float /*dt*/) override {}
    void PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt) override;
};
} // namespace Gravlin::Entity
