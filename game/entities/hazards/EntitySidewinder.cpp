// Sidewinders: carrying, delayed launch, flight, contacts, the flak burst and the explosion.
#include "game/entities/hazards/EntitySidewinder.h"

#include <cmath>

#include "engine/audio/Source.h"
#include "engine/core/Maths.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "engine/main/Game.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/hazards/HazardKills.h"
#include "game/entities/hazards/HazardSounds.h"
#include "game/entities/hazards/HeroHit.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::Entity::CollideAnswer;
using Engine::General::Variant_c;
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using Sounds = Gravlin::AD::SoundList_c;
// Flies a rocket by setting its position each frame and ends it by contact, by spent range or by
// leaving the screen. The state's pre-physics step calls Fly, which does nothing visible until two
// flags are set: IsMoving releases the launch countdown and SetPosition marks the rocket as
// placed. Contacts pass ShouldCollide and then ResolveContact, while spent range goes to
// ExplodeFlak, which hits by distance alone. The life state is the shared guard: ExplodeSidewinder
// sets it to ToRemove, and later contacts and the range check test it first.
constexpr char const* kTrailLayer = "PlayLayerSS";
constexpr float kPi = 3.14159265358979f;

// Either countdown protects him. ShouldCollide makes the same test inline, so a change to the rule
// has to be made in both places.
bool HeroInvulnerable(Gravlin::Entity::EntityGravlin_c const& hero)
{
    return hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f;
}
} // namespace

// The flak kind gets the same type name, "Sidewinder", as an ordinary rocket, so other entities
// cannot tell them apart by type; m_kind does that in this class. The pal's rocket is given order
// -2 instead of 2. The speed starts at 0 and heads for velocity once the launch delay is over.
EntitySidewinder_c::EntitySidewinder_c(Type::Enum type, float scale, float energy, float rotation,
                                       float velocity, bool launchSound)
    : Entity_c("Missile", type == Type::PilotPal ? "PilotDogSidewinder" : "Sidewinder"),
      m_speed(0.0f, velocity, 2.0f), m_swayRate(Engine::Maths::RandomFloatRange(5.0f, 10.0f)),
      m_launchSound(launchSound), m_kind(type)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer("PlayLayer2");
    description.m_zOrder = type == Type::PilotPal ? -2 : 2;
    description.m_animationName = "CLUSTER_BOMB_00";
    description.m_motionType = Motion::AttachToRootWithRelativeOffset;
    m_layer = GetOrCreateCompoundSprite().AddLayer(description);
    SetScale(scale);
    SetRotation(rotation);
    SetupBoxHits(10.0f, 50.0f, 1.0f, b2Vec2(0.0f, 0.0f));
    // Moved by setting its position: a sleeping body would never meet what it flies into.
    if (b2Body* const body = GetPhysicsBody())
    {
        body->SetSleepingAllowed(false);
    }
    PostPhysicsSetup();
    m_energy = energy;
    SetCullingSize(100.0f);
}

EntitySidewinder_c::~EntitySidewinder_c()
{
    HazardEffects::Stop(m_trail.Get());
    HazardEffects::Stop(m_shimmer.Get());
    PrepareForDeletion();
}

// Having a current state serves as the "already set up" mark, so a repeated call adds no second
// state.
void EntitySidewinder_c::PostPhysicsSetup()
{
    if (GetStateManager().GetCurrentState() != nullptr)
    {
        return;
    }
    AddState(*new EntityStateSidewinder_c());
    ChangeState("Sidewinder");
}

// A second call resets the delay but starts no second trail or shimmer while the first still
// exists. A delay of exactly 0 launches on the next Fly without the launch sound, since Fly takes
// 0 to mean already launched.
void EntitySidewinder_c::IsMoving(float launchDelay)
{
    m_launchDelay = launchDelay;
    m_released = true;
    if (m_trail.Get() == nullptr)
    {
        m_trail = HazardEffects::Start(kTrailLayer, "Gravlin/Particles/SIDEWINDER.plist", GetPosition());
    }
    if (m_shimmer.Get() == nullptr)
    {
        m_shimmer = HazardEffects::StartAttached(kTrailLayer, "Gravlin/Particles/MISSILE_SHIMMER.plist",
                                                 *this, b2Vec2(0.0f, 60.0f), 0);
    }
}

// The flag keeps Fly from moving or screen-testing a rocket that still sits at its default
// position.
void EntitySidewinder_c::SetPosition(b2Vec2 const& position)
{
    Entity_c::SetPosition(position);
    m_placed = true;
}

void EntitySidewinder_c::Fly(float dt)
{
    if (m_released)
    {
        // With a delay of 0.03 and frames of 0.02, the first frame leaves 0.01; the second goes
        // below 0, plays the sound, sets the delay to 0 and starts the speed. From then on the
        // delay is 0, so the sound is not repeated.
        if (m_launchDelay - dt > 0.0f)
        {
            m_launchDelay -= dt;
        }
        else
        {
            if (m_launchDelay != 0.0f && m_launchSound)
            {
                HazardSounds::PlayThrough(Sounds::m_sidewinderSounds, Sounds::SFX_BOMBER_MISSILE, -2.0f, 0.0f,
                                          m_launchSource, this);
            }
            m_launchDelay = 0.0f;
            m_speed.Process(dt);
        }
        // The phase is in degrees: a slow sway of about a degree and a half a second.
        m_swayPhase += dt * m_swayRate;
        // At a rate of 10 the phase needs 9 seconds to reach 90 degrees and the full 5 degree
        // swing; at 5 it needs 18. The sway also runs during the launch delay, as it sits outside
        // that branch.
        m_swayRotation = 5.0f * std::sin(m_swayPhase * kPi / 180.0f);
        if (m_layer != nullptr)
        {
            m_layer->SetRotationOffset(m_swayRotation);
        }
    }
    if (m_placed)
    {
        // This and the trail offset below both use the negated rotation, and the signs must stay
        // alike to keep the smoke behind the rocket. At rotation 0 the rocket moves straight down
        // and the trail sits 60 pixels times the scale above it.
        b2Vec2 const velocity =
            Engine::Maths::RotateInDegrees(b2Vec2(0.0f, -m_speed.GetCurrent()), -GetRotation());
        SetPosition(GetPosition() + dt * velocity);
        // Range is spent by distance flown, not by time: 300 pixels a second over 0.02 seconds
        // costs 6. A rocket still waiting has speed 0 and spends none.
        m_rangeLeft -= dt * velocity.Length();
    }
    if (m_trail.Get() != nullptr)
    {
        // The trail has to be moved by hand, while the shimmer was started attached to the rocket.
        HazardEffects::MoveTo(*m_trail.Get(), kTrailLayer,
                              GetPosition() +
                                  Engine::Maths::RotateInDegrees(b2Vec2(0.0f, 60.0f * GetBaseScaleX()),
                                                                 -(GetRotation() + m_swayRotation)));
    }
    // The kind is not tested, so any rocket whose range runs out bursts. The explosion takes it
    // out of the Alive state, so the burst happens once even if Fly runs again before the removal.
    if (m_rangeLeft < 0.0f)
    {
        if (GetLifeState() == Engine::Entity::LifeState::Alive)
        {
            ExplodeSidewinder(true);
            ExplodeFlak();
        }
        return;
    }
    // Removal needs an earlier frame on screen, so a rocket launched from outside is not lost
    // before it arrives.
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
    // A flak rocket takes no part in contacts: it can be neither shot nor rammed, and hurts the
    // hero through its burst.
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
        // The pal's rocket refuses both types. An ordinary one refuses just "Sidewinder", so for a
        // mixed pair the refusal comes from the pal's side.
        if (other.GetType() == Variant_c("Sidewinder") ||
            (mine && other.GetType() == Variant_c("PilotDogSidewinder")))
        {
            return CollideAnswer::Never;
        }
    }
    // Ordinary rockets pass through bombers; the pal's rocket may hit them.
    if (!mine && other.GetName() == Variant_c("Aircraft") && other.GetType() == Variant_c("Bomber"))
    {
        return CollideAnswer::Never;
    }
    return CollideAnswer::NoOpinion;
}

bool EntitySidewinder_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& /*manifold*/)
{
    // A second contact of the same step (the other bullet of a pair) finds the rocket gone already.
    if (GetLifeState() != Engine::Entity::LifeState::Alive)
    {
        return true;
    }
    if (other.GetName() == Variant_c("Bullet"))
    {
        // Each bullet costs 1, so a rocket made with energy 3 survives two and goes on the third.
        // Credit is given for that last bullet alone.
        ModifyEnergy(-1.0f);
        if (m_energy > 0.0f)
        {
            return true;
        }
        if (other.GetType() == Variant_c("BexoBullet"))
        {
            CountInCurrentRun(PerGameWord::SidewindersShot);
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
    // Anything that is not a bullet, the spinning pirate or the hero sets off the pal's rocket,
    // while an ordinary one flies on. This test must also stay ahead of the cast to the hero
    // below.
    if (other.GetName() != Variant_c("Gravlin"))
    {
        if (m_kind == Type::PilotPal)
        {
            ExplodeSidewinder(true);
        }
        return true;
    }
    auto& hero = static_cast<EntityGravlin_c&>(other);
    // An invulnerable hero leaves the rocket intact; every path below ends in its explosion.
    if (HeroInvulnerable(hero))
    {
        return true;
    }
    // An active shield ends at once (a rocket); the guns take the blow. Only invulnerability spares
    // him otherwise: a hero already stunned, whose stun is therefore refused, dies outright.
    bool const covered = hero.HasActivePowerUp();
    if (!covered && hero.GetIsStunned())
    {
        if (hero.ModifyEnergy(-100.0f))
        {
            HazardKills::CountDeath(PerGameWord::DeathsBySidewinder);
        }
    }
    else if (HitHero(hero, EntityGravlin_c::HitTrailType::Smoke, hero.m_deathType,
                     PerGameWord::DeathsBySidewinder, false, true) == HeroHitResult::Refused)
    {
        if (hero.ModifyEnergy(-100.0f))
        {
            HazardKills::CountDeath(PerGameWord::DeathsBySidewinder);
        }
    }
    ExplodeSidewinder(true);
    return true;
}

// Works without a contact, so it repeats the invulnerability test itself. The distance is taken
// from the hero's offset position, and a hero exactly at kFlakRadius is outside. Inside it, active
// guns turn the burst into a stun attempt; other power-ups do not help, and he loses 100 energy.
void EntitySidewinder_c::ExplodeFlak()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    EntityGravlin_c* const hero = game != nullptr ? game->GetGravlin() : nullptr;
    if (hero == nullptr || HeroInvulnerable(*hero))
    {
        return;
    }
    if ((hero->GetPositionWithOffset() - GetPosition()).Length() >= kFlakRadius)
    {
        return;
    }
    if (hero->HasActivePowerUp(EntityGravlin_c::PowerUpTypes::Guns))
    {
        hero->ApplyStunWithAShield(false); // the guns take the burst
        return;
    }
    hero->ModifyEnergy(-100.0f);
    hero->m_deathType = EntityGravlin_c::DeathType::FallOnFire;
}

// With force the life state is not checked, so callers must make sure the rocket is still Alive or
// the effects play twice.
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
    // The handle is local and no entity is passed, so the sound does not depend on the rocket,
    // which is about to be removed.
    Engine::AD::SourceHandle none;
    HazardSounds::PlayThrough(Sounds::m_explosionSoundBuffer, Sounds::SFX_EXPLOSION_FAST, -96.0f, 0.0f, none,
                              nullptr);
}

// The cast relies on this state being added by the sidewinder's own PostPhysicsSetup.
void EntityStateSidewinder_c::PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt)
{
    static_cast<EntitySidewinder_c&>(entity).Fly(dt);
}
} // namespace Gravlin::Entity
