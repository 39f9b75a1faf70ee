#pragma once
// The five states every pal carries, added by the pal's constructor in this order and entered by
// name: "Doggy" (following the hero 800 pixels out, the start state), "Parachuting" (leaving under its
// own canopy, for good), "CollectPlans" (the spy fetching plans), "AttackingRurur" (the biker at the
// boss) and "SpinAttack" (the pirate's spin). "Doggy", "Parachuting" and "SpinAttack" run the pal's
// tap machine (ProcessDoggy); the two others take no taps.
//
// The two states that chase a target (plans, the boss) are handed none yet, so they end at once the
// way a vanished target ends them: "CollectPlans" returns to "Doggy", "AttackingRurur" removes the
// pal. Not built yet: those targets, the hero's barrel roll a fifth of the way into a spin, the pirate's
// spin-blur layer, and the hint text of a lost pal (its flag is raised).
//
// Ownership: heap objects owned by the pal's state machine. GL thread only.
#include <box2d/box2d.h>

#include "engine/audio/Sounds.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/EntityState.h"

namespace Engine::Effects
{
class EffectsParticleSystem;
}

namespace Gravlin::Entity
{
class EntityDoggy_c;
class EntityRodivUvede_c;
class EntitySecretPlans_c;

class EntityStateDoggy_c : public Engine::Entity::EntityState_c
{
public:
    // Following the hero at this distance, and apart from every other pal by the same.
    static constexpr float kFollowDistance = 800.0f;

    EntityStateDoggy_c() : EntityState_c("Doggy") {}
    void OnEnter(Engine::Entity::Entity_c& entity) override;
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;

    // Steps left during which an open hero canopy does not send the pal away.
    int m_graceSteps = 3;
};

class EntityStateDoggyParachuting_c : public Engine::Entity::EntityState_c
{
public:
    // The canopy's own drift up the screen, pixels per second.
    static constexpr float kRiseSpeed = 700.0f;

    EntityStateDoggyParachuting_c() : EntityState_c("Parachuting") {}
    void OnEnter(Engine::Entity::Entity_c& entity) override;
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;

    // The canopy's opening curves by opening time t (seconds, 0 to OpenEndT()): width, height and
    // the fraction of the drop length it hangs below its anchor.
    static float OpeningXScale(float t);
    static float OpeningYScale(float t);
    static float OpeningDrop(float t);
    static float OpenEndT();

    Engine::Maths::Spring_c m_canopyScaleX{1e-5f, 1e-5f, 8.0f};
    Engine::Maths::Spring_c m_canopyScaleY{1e-5f, 1e-5f, 8.0f};
    Engine::Maths::Spring_c m_canopyDrop{0.0f, 0.0f, 8.0f};
    float m_openTime = 0.0f;
    float m_canopyScaleFactor = 1.0f;
    float m_canopyDropLength = 140.0f;
    bool m_flippedX = false; // the random mirror last applied to the pal's sprite
};

class EntityStateDoggyCollectPlans_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateDoggyCollectPlans_c() : EntityState_c("CollectPlans") {}
    void OnEnter(Engine::Entity::Entity_c& entity) override;
    void OnExit(Engine::Entity::Entity_c&) override {}
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;

    Engine::Maths::b2Vec2Spring_c m_spring;

    // ---- the plans the spy fetches (set before the change) ----
    void SetPlansToCollect(EntitySecretPlans_c& plans);
    Engine::Templates::NotadPointer<EntitySecretPlans_c> m_plans;
};

class EntityStateDoggyAttackingRurur_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateDoggyAttackingRurur_c() : EntityState_c("AttackingRurur") {}
    void OnEnter(Engine::Entity::Entity_c& entity) override;
    void OnExit(Engine::Entity::Entity_c& entity) override;
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;

    bool m_latched = false;
    b2Vec2 m_start{0.0f, 0.0f};
    float m_approachSpeed = 0.0f;

    // ---- the boss the biker attacks (handed over before the change) and the blood of the attack ----
    Engine::Templates::NotadPointer<EntityRodivUvede_c> m_boss;
    // Owned by the effects manager; auto-nulling.
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_bloodEffect;
};

class EntityStateDoggySpinAttack_c : public Engine::Entity::EntityState_c
{
public:
    // The spinning pal tows the hero but never strays further than this from him.
    static constexpr float kLeashLimit = 2500.0f;

    EntityStateDoggySpinAttack_c() : EntityState_c("SpinAttack") {}
    void OnEnter(Engine::Entity::Entity_c& entity) override;
    void OnExit(Engine::Entity::Entity_c& entity) override;
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;
    void PostPhysicsStepTick(Engine::Entity::Entity_c& entity, float dt) override;

    float m_elapsed = 0.0f;
    float m_duration = 1.0f;
    Engine::Maths::b2Vec2Spring_c m_spring{b2Vec2(0.0f, 0.0f), 3.0f};
    bool m_endStarted = false;
    bool m_clockwise = false;
    bool m_hitSomething = false;
    Engine::AD::SourceHandle m_flipSound;
};
} // namespace Gravlin::Entity
