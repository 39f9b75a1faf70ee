// The three pal states that belong to one kind each: "CollectPlans" (spy), "AttackingRurur" (biker)
// and "SpinAttack" (pirate). The targets of the first two (plans, boss) are handed over by their kinds;
// without one each ends at once the way a vanished target ends it.
#include <cmath>

#include "engine/core/Maths.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/audio/SoundList.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/pals/EntityPirateDoggy.h"
#include "game/entities/pals/EntityStateDoggy.h"
// The kinds the three kind states serve, and what they reach.
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/audio/Speak.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/pals/EntityBikerDoggy.h"
#include "game/entities/pals/EntitySpyDoggy.h"

namespace Gravlin::Entity
{
namespace
{
using AD::SoundList_c;

constexpr float kPi = 3.14159265f;
constexpr float kLatchDistance = 200.0f;  // the biker latches on within this of the villain
constexpr float kLetGoDistance = 1500.0f; // further than this from the hero the leash lets go

void SetSpinning(EntityDoggy_c& pal, bool spinning)
{
    // Every pal carries the spin state, so for any other kind this does nothing.
    if (auto* pirate = dynamic_cast<EntityPirateDoggy_c*>(&pal))
    {
        pirate->m_isSpinning = spinning;
    }
}
} // namespace

// ---- "CollectPlans": the spy flies to the plans it was given and returns once they are gone ----
void EntityStateDoggyCollectPlans_c::SetPlansToCollect(EntitySecretPlans_c& plans)
{
    // Call this before changing to "CollectPlans". A second call replaces the first, and the
    // pointer becoming null is how the state learns that the plans are gone.
    m_plans = &plans;
}

void EntityStateDoggyCollectPlans_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    if (auto* spy = dynamic_cast<EntitySpyDoggy_c*>(&entity))
    {
        // Raised here as well as by the spy, so that entering the state by any route blocks
        // further handovers.
        spy->m_isCollectingPlans = true;
    }
    m_spring.SetAccel(4.0f);
    // Starts the flight from where the pal is, not from where an earlier fetch ended.
    m_spring.Snap(entity.GetPosition());
}

// Chases the plans' current position, so moving plans are followed. ProcessDoggy is not run here:
// carried plans are not secured, and jammer pulses do not advance, until the pal is back in
// "Doggy". The hero's death is likewise noticed only there.
void EntityStateDoggyCollectPlans_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    if (EntitySecretPlans_c* plans = m_plans.Get())
    {
        m_spring.SetTarget(plans->GetPosition());
        m_spring.Process(dt);
        pal.SetPosition(m_spring.GetCurrent());
        return;
    }
    if (auto* spy = dynamic_cast<EntitySpyDoggy_c*>(&pal))
    {
        // Cleared before the change, so the first ProcessDoggy in "Doggy" can hand over the next
        // set.
        spy->m_isCollectingPlans = false;
    }
    SoundList_c::SFX_DOG_BARK.Play(0.0f, 0.0f, 1.0f, pal.m_sound);
    pal.ChangeState("Doggy");
}

// ---- "AttackingRurur": the biker flies at the boss it was given, latches on and stays until the boss goes
// ----
void EntityStateDoggyAttackingRurur_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    pal.GetOrCreateCompoundSprite().SetAnimationOld(EntityDoggy_c::m_animBikerAttack,
                                                    EntityDoggy_c::m_animBikerGrowl,
                                                    Engine::AdvancedSprite::AnimStartPlayMode::Enum(0));
    // The state object is reused, so what an earlier attack left behind is cleared. The boss is
    // not touched, as it was handed over before the change.
    m_latched = false;
    m_bloodEffect = nullptr;
    m_approachSpeed = 0.0f;
    // Fixed for the whole approach: each step measures its distance along the line from this point
    // to the boss.
    m_start = pal.GetPosition();
    SoundList_c::SFX_DOG_BARK.Play(-3.0f, 0.0f, 1.0f, pal.m_sound);
}

// The blood effect belongs to the effects manager, so it is stopped here and only the pointer is
// dropped.
void EntityStateDoggyAttackingRurur_c::OnExit(Engine::Entity::Entity_c& entity)
{
    (void)entity;
    HazardEffects::Stop(m_bloodEffect.Get());
    m_bloodEffect = nullptr;
}

// Works in two stages: an accelerating flight along a straight line, then, within 200 pixels, a
// latch that holds the pal on the boss. Both write the pal's position spring, which places the pal
// further down.
void EntityStateDoggyAttackingRurur_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    EntityRodivUvede_c* boss = m_boss.Get();
    if (boss == nullptr)
    {
        pal.SetLifeState(Engine::Entity::LifeState::ToRemove);
        return;
    }
    if (pal.m_sound == nullptr || pal.m_sound->IsStopped())
    {
        pal.MakeAttackSound();
    }
    b2Vec2 const target = boss->GetRururPosition();
    auto* biker = dynamic_cast<EntityBikerDoggy_c*>(&pal);
    // Tells the step that latches from the later ones, which treat the spring differently.
    bool const latchedBefore = m_latched;
    // Measured from the spring before this step's move. The blood, the foam's end, the layer
    // change and the speech happen once, because m_latched stays set until the state is entered
    // again.
    if (!m_latched && (pal.m_positionSpring.GetCurrent() - target).Length() < kLatchDistance)
    {
        m_latched = true;
        m_bloodEffect =
            HazardEffects::Start("RururAttackedBloodLayerSS", "Gravlin/Particles/BIG_SPLASHER.plist", target);
        if (biker != nullptr)
        {
            biker->StopFoam();
        }
        Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer("RururZeppelinLayer");
        if (layer != nullptr)
        {
            pal.GetOrCreateCompoundSprite().SetLayer(layer, -3, 0);
        }
        AD::Speak_c::Instance().PushCriticalConversation(AD::Speak_c::WHO::RUZOV,
                                                         SoundList_c::SPEECH_RUZOV_ATTACKED);
    }
    if (m_latched)
    {
        if (latchedBefore)
        {
            // Skipped on the step that latches, so the spring closes the last stretch smoothly.
            // From the next step on it is snapped first, so that the pal does not trail behind a
            // moving boss.
            pal.m_positionSpring.Snap();
        }
        if (m_bloodEffect != nullptr)
        {
            HazardEffects::MoveTo(*m_bloodEffect, "RururAttackedBloodLayerSS", target);
        }
        pal.m_positionSpring.SetTarget(target);
    }
    else
    {
        b2Vec2 const line = target - m_start;
        float const length = line.Length();
        // The distance already covered is read back from the spring's target. Starting at 0 with
        // steps of 0.1 s, it runs 0, 100, 300, 600 while the speed grows by 1000 a step.
        float const along = (pal.m_positionSpring.GetTarget() - m_start).Length() + m_approachSpeed * dt;
        // Capped at the boss, so a fast step cannot carry the pal past him.
        float distance = length;
        if (along < length)
        {
            m_approachSpeed += 10000.0f * dt;
            distance = along;
        }
        // A boss exactly at the starting point gives no direction; the zero vector then keeps the
        // pal at m_start.
        b2Vec2 const unit = length > 1.1920929e-7f ? (1.0f / length) * line : b2Vec2(0.0f, 0.0f);
        pal.m_positionSpring.Snap(m_start + distance * unit);
    }
    pal.m_positionSpring.Process(dt);
    pal.SetPosition(pal.m_positionSpring.GetCurrent());
    pal.m_angleSpring.SetTarget(0.0f);
    pal.m_angleSpring.Process(dt);
    pal.SetRotation(pal.m_angleSpring.GetCurrent());

    EntityGravlin_c* hero = EntityDoggy_c::GetHero();
    // The order matters: the distance is measured only when there is a hero and the pal has not
    // latched.
    if (hero == nullptr || m_latched ||
        (pal.GetPosition() - hero->GetPositionWithOffset()).Length() > kLetGoDistance)
    {
        // The leash lets go of a pal in life state 1; the attack goes on until the boss is gone.
        pal.SetLifeState(Engine::Entity::LifeState::Died);
    }
    if (biker != nullptr)
    {
        // Done last, so the foam gets the position set in this step.
        biker->UpdateFoamParticlePosition();
    }
}

// ---- "SpinAttack" ----
void EntityStateDoggySpinAttack_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    // Sets only the spring's current value, leaving its target as it is.
    m_spring.SetCurrent(pal.GetPosition());
    SoundList_c::SFX_BEXO_LOOPED_FLIP.Play(-3.0f, 0.0f, 1.0f, m_flipSound);
    m_elapsed = 0.0f;
    m_duration = 1.0f;
    m_endStarted = false;
    m_clockwise = Engine::Maths::RandomBool();
    m_hitSomething = false;
    pal.GetOrCreateCompoundSprite().SetAnimationOld(EntityDoggy_c::m_animPirateSpin,
                                                    Engine::AdvancedSprite::AnimStartPlayMode::Enum(0));
    SetSpinning(pal, true);
    // The larger hit sphere lasts until ProcessMovement removes it at the end of the spin.
    pal.SetupSphereHits(250.0f, 1000.0f);
}

// The spin runs on r, the share of its duration that has passed: speeding up to 0.1, full speed
// with blur to 0.9, then slowing down, with the end animation from just past 0.95. The position
// comes from the state's own spring, limited by the leash and the play box.
void EntityStateDoggySpinAttack_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    float const e0 = m_elapsed;
    // Capped so that the last step lands exactly on m_duration, which the equality test at the end
    // relies on.
    m_elapsed = b2Min(e0 + dt, m_duration);
    m_spring.Process(dt);
    b2Vec2 c = m_spring.GetCurrent();

    EntityGravlin_c* hero = EntityDoggy_c::GetHero();
    if (hero != nullptr)
    {
        b2Vec2 const h = hero->GetPosition();
        b2Vec2 const d = c - h;
        float const length = d.Length();
        if (length > kLeashLimit)
        {
            // A pal 5000 pixels out is scaled by 2500 / 5000 back to the limit. The length is
            // above 2500 here, so the division cannot meet zero.
            c = h + (kLeashLimit / length) * d;
        }
    }
    c = EntityDoggy_c::ClampToPlayBox(c);
    pal.SetPosition(c);
    // Written back so that the spring goes on from the limited place, which PostPhysicsStepTick
    // also reads.
    m_spring.SetCurrent(c);

    float const r = m_elapsed / m_duration;
    float f = 1.0f;
    auto* pirate = dynamic_cast<EntityPirateDoggy_c*>(&pal);
    // True only on the step that crosses 0.2: from 0.19 to 0.21 it fires, and the next step starts
    // beyond it. A hit before that point skips the roll, because the jump to 0.75 passes over it.
    if (r > 0.2f && e0 / m_duration <= 0.2f && hero != nullptr)
    {
        hero->DoBarrelRoll(Engine::Maths::RandomBool(), 2, 1.5f);
    }
    if (r < 0.1f)
    {
        // A quarter sine from 0 to 1; at r = 0.05 the factor is about 0.71.
        f = std::sin(r / 0.1f * kPi / 2.0f);
    }
    else if (r <= 0.9f && pirate != nullptr)
    {
        pirate->SetSpinBlurVisible(true);
    }
    else if (r > 0.9f)
    {
        // The reverse, from 1 to 0, falling fastest at first: at r = 0.95 about 0.29 is left.
        f = 1.0f - std::sin((r - 0.9f) / 0.1f * kPi / 2.0f);
        if (r > 0.95f && !m_endStarted)
        {
            m_endStarted = true;
            if (pirate != nullptr)
            {
                pirate->SetSpinBlurVisible(false);
            }
            pal.GetOrCreateCompoundSprite().SetAnimationOld(
                EntityDoggy_c::m_animPirateSpinEnd, EntityDoggy_c::m_animPirateFreefall,
                Engine::AdvancedSprite::AnimStartPlayMode::Enum(0));
        }
    }
    if (m_hitSomething && r < 0.75f)
    {
        // A hit cuts the spin short, leaving its last quarter. The test on r keeps a later hit
        // from setting the clock back.
        m_elapsed = 0.75f * m_duration;
    }
    // Four full turns a second at f = 1, so 24 degrees in a step of 1/60 s.
    float const turn = 1440.0f * dt * f;
    pal.SetRotation(pal.GetRotation() + (m_clockwise ? turn : -turn));

    if (m_elapsed == m_duration)
    {
        SetSpinning(pal, false);
        pal.RemoveHits();
        pal.ChangeState("Doggy");
        // Leaves before the cool-down of 1 below is written, so the 3 set by OnExit stands.
        return;
    }
    pal.ProcessDoggy(dt);
    // Written after ProcessDoggy on each step, so the cool-down cannot run out during the spin.
    pal.m_coolDown = 1.0f;
}

void EntityStateDoggySpinAttack_c::PostPhysicsStepTick(Engine::Entity::Entity_c& entity, float dt)
{
    (void)dt;
    // Puts the pal back on the spring's position, so that collisions in the physics step do not
    // push it off its path.
    entity.SetPosition(m_spring.GetCurrent());
}

void EntityStateDoggySpinAttack_c::OnExit(Engine::Entity::Entity_c& entity)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    pal.m_coolDown = 3.0f;
    if (m_flipSound != nullptr)
    {
        m_flipSound->StopSound(false);
    }
    m_flipSound.reset();
}
} // namespace Gravlin::Entity
