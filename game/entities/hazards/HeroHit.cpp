// The hero hit protocol's two roads: the stunning blow and the tearing one.
#include "game/entities/hazards/HeroHit.h"

#include "game/core/GameStatistics.h"

namespace Gravlin::Entity
{
// Applies one blow to the hero. HitHero tests protection, power-up, stun and energy in that order
// and returns at the first that settles the outcome, while EviscerateHero skips the stun and takes
// all the energy. A killing blow on either road writes the death type and counts the death.
HeroHitResult::Enum HitHero(EntityGravlin_c& hero, EntityGravlin_c::HitTrailType::Enum trail, int deathType,
                            PerGameWord::Enum deathCounter, bool sparks, bool destroysShield)
{
    if (hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f || hero.GetIsStunned())
    {
        return HeroHitResult::Protected;
    }
    if (hero.HasActivePowerUp())
    {
        if (destroysShield && hero.HasActivePowerUp(EntityGravlin_c::PowerUpTypes::Shield))
        {
            hero.DestroyShield();
        }
        else
        {
            hero.ApplyStunWithAShield(sparks);
        }
        return HeroHitResult::Absorbed;
    }
    bool const atTerminalVelocity = hero.IsAtTerminalVelocity();
    if (!hero.ApplyStun(!atTerminalVelocity, !atTerminalVelocity, -1.0f, -1.0f))
    {
        return HeroHitResult::Refused;
    }
    hero.ModifyEnergy(-1.0f);
    // With 2 energy the blow leaves 1 and he is only hurt; with 1 it leaves 0 and the code goes on
    // to the kill.
    if (hero.GetEnergy() > 0.0f)
    {
        hero.ApplyHitTrail(trail);
        return HeroHitResult::Hurt;
    }
    hero.m_deathType = deathType;
    hero.ModifyEnergy(-100.0f);
    CountInCurrentRun(deathCounter);
    return HeroHitResult::Killed;
}

bool EviscerateHero(EntityGravlin_c& hero, PerGameWord::Enum deathCounter)
{
    if (hero.GetLifeState() != Engine::Entity::LifeState::Alive || hero.GetEnergy() <= 0.0f)
    {
        return false;
    }
    // Read before the loss, which wipes it out, but stored only once the loss has been accepted.
    float const energy = hero.GetEnergy();
    if (!hero.ModifyEnergy(-100.0f))
    {
        return false; // refused (a change already came this frame): nothing is written or counted
    }
    hero.m_energyBeforeEviscerate = energy;
    hero.m_deathType = EntityGravlin_c::DeathType::Eviscerate;
    CountInCurrentRun(deathCounter);
    return true;
}
} // namespace Gravlin::Entity
