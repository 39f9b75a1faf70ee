// The boss zeppelin as the pals reach it: the villain's spot, and the attack by the biker pal.
#include <algorithm>

#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/craft/EntityStateRodivUvedeAttackedByDog.h"

namespace Gravlin::Entity
{
namespace
{
constexpr float kAttackDelay = 0.5f; // the biker pal's delay between its tap and its leap
constexpr float kClimbSpeed = 2500.0f;
} // namespace

b2Vec2 EntityRodivUvede_c::GetRururPosition() const
{
    b2Vec2 const offset(35.0f * GetBaseScaleX(), -100.0f * GetBaseScaleY());
    return GetPosition() + Engine::Maths::RotateInDegrees(offset, GetRotation());
}

void EntityRodivUvede_c::AttackedByDoggyBiker()
{
    if (GetStateManager().GetCurrentStateName() == "Attack")
    {
        return;
    }
    AddState(*new EntityStateRodivUvedeAttackedByDog_c());
    ChangeState("Attack");
}

void EntityStateRodivUvedeAttackedByDog_c::OnEnter(Engine::Entity::Entity_c& /*entity*/)
{
    m_plansDelay = kAttackDelay + 1.0f;
    m_hatchShutDelay = kAttackDelay + 2.0f;
    m_leaveDelay = kAttackDelay + 4.0f;
    m_plansGiven = false;
}

void EntityStateRodivUvedeAttackedByDog_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& boss = static_cast<EntityRodivUvede_c&>(entity);
    m_hatchShutDelay = std::max(m_hatchShutDelay - dt, 0.0f);
    m_leaveDelay = std::max(m_leaveDelay - dt, 0.0f);
    m_plansDelay -= dt;
    if (m_plansDelay <= 0.0f && !m_plansGiven)
    {
        m_plansGiven = true;
        if (GravlinGame_c* game = Engine::Game_c::GetGravlinGame())
        {
            game->CollectSecretPlans();
        }
    }
    if (m_hatchShutDelay == 0.0f)
    {
        boss.SetHatchOpen(false);
    }
    if (m_leaveDelay == 0.0f)
    {
        boss.SetPosition(boss.GetPosition() + b2Vec2(0.0f, kClimbSpeed * dt));
        if (boss.IsOffScreen())
        {
            boss.SetLifeState(Engine::Entity::LifeState::ToRemove);
        }
    }
}
} // namespace Gravlin::Entity
