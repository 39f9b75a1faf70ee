// The three pal states that belong to one kind each: "CollectPlans" (spy), "AttackingRurur" (biker)
// and "SpinAttack" (pirate). The targets of the first two (plans, boss) are handed over by their kinds;
// without one each ends at once the way a vanished target ends it.
#include <cmath>

#include "engine/core/Maths.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/audio/SoundList.h"
#include "game/entities/player/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityPirateDoggy.h"
#include "game/entities/player/EntityStateDoggy.h"

namespace Gravlin::Entity
{
namespace
{
using AD::SoundList_c;

constexpr float kPi = 3.14159265f;

// Does nothing for a pal that isn't a pirate. The flag is what
// EntityGravlin_c::IsSpinningPiratePal reads.
void SetSpinning(EntityDoggy_c& pal, bool spinning)
{
    if (auto* pirate = dynamic_cast<EntityPirateDoggy_c*>(&pal))
    {
        pirate->m_isSpinning = spinning;
    }
}
} // namespace

// ---- "CollectPlans": no plans are handed over yet, so the pal returns to following at once ----
void EntityStateDoggyCollectPlans_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    m_spring.SetAccel(4.0f);
    // Starts the spring at the pal's own position, so it holds no place left from an earlier visit
    // to this state.
    m_spring.Snap(entity.GetPosition());
}

void EntityStateDoggyCollectPlans_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    (void)dt;
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    SoundList_c::SFX_DOG_BARK.Play(0.0f, 0.0f, 1.0f, pal.m_sound);
    // Comes after the bark, on the first movement step, so the state lasts no longer than that one
    // step.
    pal.ChangeState("Doggy");
}

// ---- "AttackingRurur": no boss is handed over yet, so the pal is removed at once ----
void EntityStateDoggyAttackingRurur_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    pal.GetOrCreateCompoundSprite().SetAnimationOld(EntityDoggy_c::m_animBikerAttack,
                                                    EntityDoggy_c::m_animBikerGrowl,
                                                    Engine::AdvancedSprite::AnimStartPlayMode::Enum(0));
    m_latched = false;
    m_approachSpeed = 0.0f;
    // Start position, latch and approach speed are set afresh on each entry, so nothing carries
    // over from an earlier attack.
    m_start = pal.GetPosition();
    SoundList_c::SFX_DOG_BARK.Play(-3.0f, 0.0f, 1.0f, pal.m_sound);
}

void EntityStateDoggyAttackingRurur_c::OnExit(Engine::Entity::Entity_c& entity)
{
    (void)entity;
}

void EntityStateDoggyAttackingRurur_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    (void)dt;
    entity.SetLifeState(Engine::Entity::LifeState::ToRemove);
}

// ---- "SpinAttack" ----
void EntityStateDoggySpinAttack_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    // The spring owns the position during the spin, so it has to start where the pal is or the pal
    // would jump on the first step.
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
    // Paired with RemoveHits at the end of the spin.
    pal.SetupSphereHits(250.0f, 1000.0f);
}

void EntityStateDoggySpinAttack_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    float const e0 = m_elapsed;
    // Capped at the duration so that the exact comparison further down is sure to succeed on the
    // last step, however large dt is.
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
            // Pulls the pal back along the line to the hero until it is exactly at the limit. At
            // twice the limit, for example, the offset is halved.
            c = h + (kLeashLimit / length) * d;
        }
    }
    // Comes after the leash, so the play box has the last word on the position.
    c = EntityDoggy_c::ClampToPlayBox(c);
    pal.SetPosition(c);
    // The corrected position goes back into the spring. Otherwise it would carry on from outside
    // the limits, and PostPhysicsStepTick would put the pal there.
    m_spring.SetCurrent(c);

    // Progress from 0 to 1. The turning speed eases in over the first tenth and out over the last:
    // f is about 0.71 at r = 0.05 and about 0.29 at r = 0.95.
    float const r = m_elapsed / m_duration;
    float f = 1.0f;
    if (r < 0.1f)
    {
        f = std::sin(r / 0.1f * kPi / 2.0f);
    }
    else if (r > 0.9f)
    {
        f = 1.0f - std::sin((r - 0.9f) / 0.1f * kPi / 2.0f);
        // m_endStarted keeps the closing animation from being restarted on each of the remaining
        // steps.
        if (r > 0.95f && !m_endStarted)
        {
            m_endStarted = true;
            pal.GetOrCreateCompoundSprite().SetAnimationOld(
                EntityDoggy_c::m_animPirateSpinEnd, EntityDoggy_c::m_animPirateFreefall,
                Engine::AdvancedSprite::AnimStartPlayMode::Enum(0));
        }
    }
    // A hit cuts the spin short by jumping to three quarters. With a duration of 1 second, a hit
    // at 0.3 leaves 0.25 seconds, enough for the full ease-out. From then on r is at least 0.75,
    // so the jump isn't repeated.
    if (m_hitSomething && r < 0.75f)
    {
        m_elapsed = 0.75f * m_duration;
    }
    // Four turns a second at full speed: with a dt of 1/60 and f = 1 that is 24 degrees a step.
    float const turn = 1440.0f * dt * f;
    pal.SetRotation(pal.GetRotation() + (m_clockwise ? turn : -turn));

    if (m_elapsed == m_duration)
    {
        SetSpinning(pal, false);
        pal.RemoveHits();
        pal.ChangeState("Doggy");
        // Returning here keeps the 1 second cool-down below from being written after the state
        // change, where it could replace the 3 seconds set in OnExit.
        return;
    }
    pal.ProcessDoggy(dt);
    // Written after ProcessDoggy on each spinning step, so the cool-down stands at 1 second when
    // the step ends.
    pal.m_coolDown = 1.0f;
}

void EntityStateDoggySpinAttack_c::PostPhysicsStepTick(Engine::Entity::Entity_c& entity, float dt)
{
    (void)dt;
    // Puts the pal back on the spring's position after the physics step, undoing any push the
    // simulation gave it.
    entity.SetPosition(m_spring.GetCurrent());
}

void EntityStateDoggySpinAttack_c::OnExit(Engine::Entity::Entity_c& entity)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    // The pal leaves the spin with a longer cool-down than the one held during it.
    pal.m_coolDown = 3.0f;
    if (m_flipSound != nullptr)
    {
        m_flipSound->StopSound(false);
    }
    // Drops the handle, so leaving the state again without a new sound has nothing to stop.
    m_flipSound.reset();
}
} // namespace Gravlin::Entity
