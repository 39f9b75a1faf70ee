// The boss zeppelin as the pals reach it: the villain's spot, the hatch, and the biker pal's attack.
#include <algorithm>
#include <cmath>

#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/CollectEffects.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/craft/EntityStateRodivUvedeAttackedByDog.h"
#include "game/entities/pals/EntityBikerDoggy.h"

namespace Gravlin::Entity
{
namespace
{
// Gives the pals a spot to aim at, a hatch to open and shut, and a way to drive the boss off.
// AttackedByDoggyBiker switches the craft to the "Attack" state, whose OnEnter sets a row of
// delays that ProcessMovement counts down. SetHatchOpen only gives the spring a new target; the
// movement step of the current state slides the door.
constexpr float kClimbSpeed = 2500.0f;
} // namespace

b2Vec2 EntityRodivUvede_c::GetRururPosition() const
{
    b2Vec2 const offset(35.0f * GetBaseScaleX(), -100.0f * GetBaseScaleY());
    return GetPosition() + Engine::Maths::RotateInDegrees(offset, GetRotation());
}

void EntityRodivUvede_c::SetHatchOpen(bool open)
{
    m_hatchOpen = open;
    b2Vec2 const wanted = open ? m_hatchOpenPoint : m_hatchShutPoint;
    // The two points differ in y (-123 open, -128 shut), so y alone tells which order is in force.
    // A repeated order stops here without a sound, which lets the attack state ask for a shut
    // hatch every frame.
    if (m_hatchSpring.GetTarget().y == wanted.y)
    {
        return;
    }
    m_hatchSpring.SetTarget(wanted);
    if (open)
    {
        AD::SoundList_c::SFX_RUZOV_DOOR_OPEN.Play();
        AD::Speak_c::Instance().ClearConversation();
    }
    else
    {
        AD::SoundList_c::SFX_RUZOV_DOOR_CLOSE.Play();
    }
}

void EntityRodivUvede_c::AttackedByDoggyBiker()
{
    if (GetStateManager().GetCurrentStateName() == "Attack")
    {
        return;
    }
    ChangeState("Attack");
}

void EntityStateRodivUvedeAttackedByDog_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    // Every delay counts from the biker's own: if that were 2 s, shake and plans would come at 3
    // s, the hatch at 4 s and the climb at 6 s.
    float const m = EntityBikerDoggy_c::m_attackRururDelayTime;
    m_shakeDelay = m + 1.0f;
    m_plansDelay = m + 1.0f;
    m_hatchShutDelay = m + 2.0f;
    m_leaveDelay = m + 4.0f;
    m_shakePhase = 0.0f;
    m_rotationAtEntry = entity.GetRotation();
    m_plansGiven = false;
}

void EntityStateRodivUvedeAttackedByDog_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& boss = static_cast<EntityRodivUvede_c&>(entity);
    dt = std::max(dt, 0.0f);
    m_shakeDelay = std::max(m_shakeDelay - dt, 0.0f);
    m_hatchShutDelay = std::max(m_hatchShutDelay - dt, 0.0f);
    m_leaveDelay = std::max(m_leaveDelay - dt, 0.0f);
    m_plansDelay -= dt;
    // This delay runs on below 0, so the flag is what keeps the plans from being given twice.
    if (m_plansDelay <= 0.0f && !m_plansGiven)
    {
        m_plansGiven = true;
        if (GravlinGame_c* game = Engine::Game_c::GetGravlinGame())
        {
            game->CollectSecretPlans();
        }
        Effects::SecretPlansCollect::CreateSecretPlansCollect(boss.GetPosition(), 35.0f);
    }
    // The exact comparison works because std::max above returns 0 itself once the time is up.
    if (m_shakeDelay == 0.0f)
    {
        m_shakePhase += 5.0f * dt;
        if (boss.m_bodyLayer != nullptr)
        {
            boss.m_bodyLayer->SetRotationOffset(10.0f * std::sin(m_shakePhase));
        }
    }
    if (m_hatchShutDelay == 0.0f)
    {
        boss.SetHatchOpen(false);
    }
    if (m_leaveDelay == 0.0f)
    {
        boss.Entity_c::SetPosition(boss.GetPosition() + b2Vec2(0.0f, kClimbSpeed * dt));
        if (boss.IsOffScreen())
        {
            boss.SetLifeState(Engine::Entity::LifeState::ToRemove);
        }
    }
    boss.m_hatchSpring.Process(dt);
    if (boss.m_hatchLayer != nullptr)
    {
        boss.m_hatchLayer->SetOffset(boss.m_hatchSpring.GetCurrent());
    }
}
} // namespace Gravlin::Entity
