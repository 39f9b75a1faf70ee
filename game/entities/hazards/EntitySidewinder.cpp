// Sidewinders: carrying, delayed launch, flight, contacts and the explosion.
#include "game/entities/hazards/EntitySidewinder.h"

#include <cmath>

#include "engine/core/Maths.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/hazards/HazardKills.h"
#include "game/entities/hazards/HeroHit.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::Entity::CollideAnswer;
using Engine::General::Variant_c;
} // namespace

EntitySidewinder_c::EntitySidewinder_c(Type::Enum type, float scale, float energy, float rotation,
                                       float velocity, bool launchSound)
    : Entity_c("Missile", type == Type::PilotPal ? "PilotDogSidewinder" : "Sidewinder"),
      m_speed(0.0f, velocity, 2.0f), m_swayRate(Engine::Maths::RandomFloatRange(5.0f, 10.0f)),
      m_launchSound(launchSound), m_kind(type)
{
    SetScale(scale);
    SetRotation(rotation);
    SetupBoxHits(10.0f, 50.0f, 1.0f, b2Vec2(0.0f, 0.0f));
    PostPhysicsSetup();
    m_energy = energy;
    SetCullingSize(100.0f);
}

void EntitySidewinder_c::PostPhysicsSetup()
{
    if (GetStateManager().GetCurrentState() != nullptr)
    {
        return;
    }
    AddState(*new EntityStateSidewinder_c());
    ChangeState("Sidewinder");
}

void EntitySidewinder_c::IsMoving(float launchDelay)
{
    m_launchDelay = launchDelay;
    m_released = true;
}

void EntitySidewinder_c::SetPosition(b2Vec2 const& position)
{
    Entity_c::SetPosition(position);
    m_placed = true;
}

void EntitySidewinder_c::Fly(float dt)
{
    if (m_released)
    {
        if (m_launchDelay - dt > 0.0f)
        {
            m_launchDelay -= dt;
        }
        else
        {
            m_launchDelay = 0.0f;
            m_speed.Process(dt);
        }
        m_swayPhase += dt * m_swayRate;
    }
    if (m_placed)
    {
        b2Vec2 const velocity =
            Engine::Maths::RotateInDegrees(b2Vec2(0.0f, -m_speed.GetCurrent()), -GetRotation());
        SetPosition(GetPosition() + dt * velocity);
        m_rangeLeft -= dt * velocity.Length();
    }
    if (m_rangeLeft < 0.0f)
    {
        ExplodeSidewinder(true);
        return;
    }
    if (m_placed && !IsOffScreen())
    {
        m_beenOnScreen = true;
    }
    else if (m_beenOnScreen)
    {
        SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
}

int EntitySidewinder_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    if (m_kind == Type::Flak || IsOffScreen())
    {
        return CollideAnswer::Never;
    }
    bool const mine = m_kind == Type::PilotPal;
    if (other.GetName() == Variant_c("Gravlin"))
    {
        auto const& hero = static_cast<EntityGravlin_c const&>(other);
        bool const protectedHero = hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f;
        return protectedHero || mine ? CollideAnswer::Never : CollideAnswer::NoOpinion;
    }
    if (other.GetName() == Variant_c("Missile"))
    {
        if (other.GetType() == Variant_c("Sidewinder") ||
            (mine && other.GetType() == Variant_c("PilotDogSidewinder")))
        {
            return CollideAnswer::Never;
        }
    }
    if (!mine && other.GetName() == Variant_c("Aircraft") && other.GetType() == Variant_c("Bomber"))
    {
        return CollideAnswer::Never;
    }
    return CollideAnswer::NoOpinion;
}

bool EntitySidewinder_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& /*manifold*/)
{
    if (other.GetName() == Variant_c("Bullet"))
    {
        ModifyEnergy(-1.0f);
        if (m_energy > 0.0f)
        {
            return true;
        }
        HazardKills::CreditBulletKill(other);
        ExplodeSidewinder(true);
        return true;
    }
    if (HazardKills::CreditSpinningPirate(other, *this))
    {
        ExplodeSidewinder(true);
        return true;
    }
    if (other.GetName() != Variant_c("Gravlin"))
    {
        if (m_kind == Type::PilotPal)
        {
            ExplodeSidewinder(true);
        }
        return true;
    }
    auto& hero = static_cast<EntityGravlin_c&>(other);
    if (hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f)
    {
        return true;
    }
    // An active shield ends at once (a rocket); the guns take the blow. A refused stun kills outright.
    if (HitHero(hero, EntityGravlin_c::HitTrailType::Smoke, hero.m_deathType, PerGameWord::DeathsBySidewinder,
                true, true) == HeroHitResult::Refused)
    {
        hero.ModifyEnergy(-100.0f);
        HazardKills::CountDeath(PerGameWord::DeathsBySidewinder);
    }
    ExplodeSidewinder(true);
    return true;
}

void EntitySidewinder_c::ExplodeSidewinder(bool force)
{
    if (!force && GetLifeState() != Engine::Entity::LifeState::Alive)
    {
        return;
    }
    SetLifeState(Engine::Entity::LifeState::ToRemove);
    SidewinderExplosionEffect(GetPosition());
}

void EntitySidewinder_c::SidewinderExplosionEffect(b2Vec2 const& position)
{
    static char const* const kLists[] = {
        "Gravlin/Particles/BOMB_SHOCKWAVE.plist",     "Gravlin/Particles/FIRE_EXPLOSION_LOWER.plist",
        "Gravlin/Particles/FIRE_EXPLOSION_TOP.plist", "Gravlin/Particles/EXPLOSION_FLASH.plist",
        "Gravlin/Particles/BRIGHT_FLASH.plist",       "Gravlin/Particles/SPARKS_MISSILE_EXPLO.plist"};
    for (int i = 0; i < 6; ++i)
    {
        HazardEffects::Start("InFrontOfPlayLayerSS", kLists[i], position, i + 1);
    }
}

void EntityStateSidewinder_c::PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt)
{
    static_cast<EntitySidewinder_c&>(entity).Fly(dt);
}
} // namespace Gravlin::Entity
