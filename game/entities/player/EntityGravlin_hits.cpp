// The hero's face for hits, stuns and tricks: each forwards to the falling state and does nothing
// (answering false) in any other state.
#include "game/core/GameStatistics.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"

namespace Gravlin::Entity
{
bool EntityGravlin_c::ApplyStun(bool resetFallSpeed, bool tumble, float stunTime, float invulnerableTime)
{
    return IsFalling() &&
           m_physicsBased->ApplyStun(*this, resetFallSpeed, tumble, stunTime, invulnerableTime, false, 0.0f);
}

void EntityGravlin_c::CancelStunned()
{
    if (IsFalling())
    {
        m_physicsBased->CancelStunned(*this);
    }
}

void EntityGravlin_c::ApplyHitTrail(HitTrailType::Enum type)
{
    if (IsFalling())
    {
        m_physicsBased->ApplyHitTrail(*this, type);
    }
}

void EntityGravlin_c::ApplyBounce(float flipSoundTime)
{
    if (IsFalling())
    {
        m_physicsBased->ApplyBounce(*this, flipSoundTime);
    }
}

bool EntityGravlin_c::IsBouncing() const
{
    return IsFalling() && m_physicsBased->IsBouncing();
}

void EntityGravlin_c::ApplyGunRelease(float angle)
{
    if (IsFalling())
    {
        m_physicsBased->ApplyGunRelease(*this, angle);
    }
}

bool EntityGravlin_c::IsSuperJumping() const
{
    return IsFalling() && m_physicsBased->IsSuperJumping();
}

void EntityGravlin_c::DoBarrelRoll(bool direction, int count, float peakScaleFactor)
{
    if (!IsFalling())
    {
        return;
    }
    m_physicsBased->DoBarrelRoll(*this, direction, count, peakScaleFactor);
    CountInCurrentRun(PerGameWord::BarrelRolls);
}

void EntityGravlin_c::LockRotation()
{
    m_rotateWithBody = false;
    if (m_physicsBody != nullptr)
    {
        m_physicsBody->SetFixedRotation(true); // Box2D resets the mass data with the flag
    }
}
} // namespace Gravlin::Entity
