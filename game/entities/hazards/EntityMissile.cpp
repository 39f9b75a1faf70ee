// The missile: the wait, the straight flight and its weave, the contacts and the explosion.
#include "game/entities/hazards/EntityMissile.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/SoundBuffer.h"
#include "engine/audio/Source.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/entities/EntityExplodingBits.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/core/EffectSprites.h"
#include "game/core/GameStatistics.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/hazards/HazardKills.h"
#include "game/entities/hazards/HazardSounds.h"
#include "game/entities/hazards/HeroHit.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
Engine::General::Variant_c const kBullet("Bullet");
Engine::General::Variant_c const kBexoBullet("BexoBullet");
Engine::General::Variant_c const kGravlin("Gravlin");
Engine::General::Variant_c const kMissile("Missile");
Engine::General::Variant_c const kDoggyBomb("DoggyBomb");
Engine::General::Variant_c const kPilotDogSidewinder("PilotDogSidewinder");

using Engine::Entity::CollideAnswer;
using Engine::Entity::LifeState;
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using Sounds = AD::SoundList_c;

constexpr float kEntryVolume = -96.0f; // the entry's own volume
constexpr char const* kTrailLayer = "PlayLayerSS";

// Stun is not part of this test, so a stunned hero can still be met by a missile, unlike by a
// mine.
bool HeroInvulnerable(EntityGravlin_c const& hero)
{
    return hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f;
}

// The type decides: this class's own missiles are named "Missile" too, and on the name alone two
// of them would destroy each other.
bool PalWeapon(Engine::Entity::Entity_c const& other)
{
    return other.GetName() == kMissile &&
           (other.GetType() == kDoggyBomb || other.GetType() == kPilotDogSidewinder);
}
} // namespace

// Each bullet takes 1, so the fourth hit brings the energy to 0 and ends the missile.
float const EntityMissile_c::m_startEnergy = 4.0f;
float const EntityMissile_c::m_velocity = 2000.0f;
float const EntityMissile_c::m_scale = 3.5f;
// Static, like the bank's own groups: built as the library loads, kept until it unloads.
Engine::AD::SoundBuffer_c EntityMissile_c::m_roarSounds(2, true, false);

// Gives the missile no place in the world: its creator sets that with SnapPosition, which also
// sets the base that Fly starts from.
EntityMissile_c::EntityMissile_c(float heading, float startDelay)
    : Entity_c("Missile", "Missile"), m_startDelay(startDelay), m_heading(heading)
{
    // Already scaled: 120 x 3.5 = 420 pixels behind the centre, turned by the current rotation at
    // each step.
    m_tailOffset = b2Vec2(0.0f, -120.0f * m_scale);
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer("PlayLayer2");
    description.m_animationName = "MISSILE_00";
    description.m_motionType = Motion::AttachToRoot;
    Engine::AdvancedSprite::CompoundSpriteLayer* const layer =
        GetOrCreateCompoundSprite().AddLayer(description);
    SetScale(m_scale);
    SetupBoxHits(30.0f, 120.0f, 1.0f, b2Vec2(0.0f, 0.0f));
    // Moved by setting its position: a sleeping body would never meet what it flies into.
    if (b2Body* const body = GetPhysicsBody())
    {
        body->SetSleepingAllowed(false);
    }
    PostPhysicsSetup(); // no body made (no world): the missile still flies
    SetCullingSize(120.0f);
    if (layer != nullptr)
    {
        layer->SetFrameRate(20);
    }
    m_energy = m_startEnergy;
    SetRotation(heading);

    // Heading 0 gives a velocity of 0, 2000. It stays the same for the whole flight; the weave
    // never changes it.
    m_flightVelocity = Engine::Maths::RotateInDegrees(b2Vec2(0.0f, m_velocity), -heading);
    // A unit vector at right angles to the flight, along which Fly pushes the missile from side to
    // side.
    m_weaveDirection = Engine::Maths::RotateInDegrees(b2Vec2(0.0f, 1.0f), -(heading + 90.0f));
    float const quarter = 0.25f * EffectSprites::WindowSize().x;
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    // A quarter of the window's width, turned into world units by the camera, or taken as it is
    // when there is none. Measured once, so a later zoom does not change the weave of this
    // missile.
    m_weaveAmplitude = camera != nullptr ? camera->ConvertScreenDistanceToWorldDistance(quarter) : quarter;

    // Both sounds keep their handles in the missile, because the destructor has to fade them out.
    HazardSounds::PlayThrough(Sounds::m_engineSoundBuffer, Sounds::SFX_MISSILE_SINGLE, kEntryVolume, 0.0f,
                              m_singleSource, this);
    HazardSounds::PlayThrough(m_roarSounds, Sounds::SFX_MISSILE_ROAR_LOOP, kEntryVolume, 0.0f, m_roarSource,
                              this);
}

EntityMissile_c::~EntityMissile_c()
{
    HazardSounds::FadeOut(m_singleSource, true);
    HazardSounds::FadeOut(m_roarSource, false);
    PrepareForDeletion();
}

// May be called more than once: the constructor calls it itself, and the test for a current state
// keeps a second call from adding the state and its trails again.
void EntityMissile_c::PostPhysicsSetup()
{
    if (GetStateManager().GetCurrentState() != nullptr)
    {
        return;
    }
    AddState(*new EntityStateMissile_c());
    ChangeState("Missile");
}

// Sets the base as well as the visible position. Fly builds each position from the base, so a
// missile moved with SetPosition alone would jump back on its next frame of flight.
void EntityMissile_c::SnapPosition(b2Vec2 const& position)
{
    Entity_c::SetPosition(position);
    m_basePosition = position;
}

// One frame of waiting or flying, then the check for leaving the screen. That check also runs
// during the wait.
void EntityMissile_c::Fly(float dt)
{
    bool moving = false;
    // With 0.5 s left and a frame of 0.6 s the missile starts now and flies the whole frame. A
    // delay that ends exactly on the frame reaches 0 in the other branch and starts it too.
    if (m_startDelay - dt < 0.0f)
    {
        m_startDelay = 0.0f;
        moving = true;
    }
    else
    {
        m_startDelay -= dt;
        moving = m_startDelay == 0.0f;
    }
    if (moving)
    {
        // The base runs straight ahead and the weave is only added on top for the visible
        // position, so the swings never build up into a change of course.
        m_basePosition += dt * m_flightVelocity;
        // The phase stands still until the missile has been seen, so it comes in on a straight
        // line. After that a full swing at 3 radians a second takes about 2.1 s.
        if (m_beenOnScreen)
        {
            m_weavePhase += 3.0f * dt;
        }
        SetPosition(m_basePosition + (std::sin(m_weavePhase) * m_weaveAmplitude) * m_weaveDirection);
        // The cosine follows the sideways speed: the nose is turned furthest, 35 degrees, as the
        // missile crosses its line of flight, and points along the heading at the ends of the
        // swing.
        SetRotation(m_heading + 35.0f * std::cos(m_weavePhase));
    }
    // A missile already set for removal must not be counted as passed.
    if (GetLifeState() != LifeState::Alive)
    {
        return;
    }
    // The missile may start outside the view. Without m_beenOnScreen it would be counted as passed
    // and removed before it ever came in.
    if (!IsOffScreen())
    {
        m_beenOnScreen = true;
    }
    else if (m_beenOnScreen)
    {
        CountInCurrentRun(PerGameWord::MissilesPassed);
        SetLifeState(LifeState::ToRemove);
    }
}

int EntityMissile_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    // Asked first, so nothing can hit a missile that is not in view, pal weapons included.
    if (IsOffScreen())
    {
        return CollideAnswer::Never;
    }
    if (other.GetName() == kGravlin)
    {
        return HeroInvulnerable(static_cast<EntityGravlin_c const&>(other)) ? CollideAnswer::Never
                                                                            : CollideAnswer::NoOpinion;
    }
    // Only the hero's bullets count; those of other guns fly through a missile.
    if ((other.GetName() == kBullet && other.GetType() == kBexoBullet) || PalWeapon(other) ||
        EntityGravlin_c::IsSpinningPiratePal(other))
    {
        return CollideAnswer::NoOpinion;
    }
    return CollideAnswer::Never;
}

bool EntityMissile_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& /*manifold*/)
{
    // A second contact of the same step (the other bullet of a pair) finds the missile gone already.
    if (GetLifeState() != LifeState::Alive)
    {
        return true;
    }
    if (other.GetName() == kBullet)
    {
        // The first three hits stop at the return below; the fourth goes on to the credit and the
        // explosion.
        ModifyEnergy(-1.0f);
        if (m_energy > 0.0f)
        {
            return true;
        }
        if (other.GetType() == kBexoBullet)
        {
            CountInCurrentRun(PerGameWord::MissilesShot);
        }
        HazardKills::CreditBulletKill(other);
        ExplodeMissile(true);
        return true;
    }
    // The spinning pirate is tried first because that call also books the kill when it applies; a
    // pal weapon gets no credit here.
    if (HazardKills::CreditSpinningPirate(other, *this) || PalWeapon(other))
    {
        ExplodeMissile(true);
        return true;
    }
    if (other.GetName() != kGravlin)
    {
        return true;
    }
    auto& hero = static_cast<EntityGravlin_c&>(other);
    // A Protected answer leaves the missile flying on, where a mine in the same case would
    // explode. Every other answer ends it.
    if (HitHero(hero, EntityGravlin_c::HitTrailType::Smoke, hero.m_deathType, PerGameWord::DeathsByMissile,
                false, true) == HeroHitResult::Protected)
    {
        return true;
    }
    ExplodeMissile(true);
    return true;
}

void EntityMissile_c::ExplodeMissile(bool force)
{
    if (!force && GetLifeState() != LifeState::Alive)
    {
        return;
    }
    // Comes before the effects, so a further contact in this step is turned away by the test in
    // ResolveContact.
    SetLifeState(LifeState::ToRemove);
    MissileExplosionEffect(GetPosition());
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer2");
    // Without the layer the pieces are left out; the removal and the explosion have already been
    // done.
    if (layer == nullptr)
    {
        return;
    }
    std::vector<std::string> pieces = {"MISSILE_BITS_TIP", "MISSILE_BITS_LEFT", "MISSILE_BITS_RIGHT"};
    // Taken from the flight velocity, so the pieces keep the missile's pace: 2000 to 2400 pixels
    // per second at 1 to 1.2 times its speed.
    float const speed = m_flightVelocity.Length();
    // The rotation of the moment, with the weave's tilt, and not m_heading, so the pieces match
    // the way the missile was last drawn.
    float const rotation = GetRotation();
    Engine::Entity::EntityExplodingBits_c::ExplodeEntityDirected(
        *layer, *this, pieces, "Gravlin/Particles/SMOKE_TRAIL_LOWER.plist",
        "Gravlin/Particles/SMOKE_TRAIL_TOP.plist", rotation - 90.0f, rotation, 10.0f, speed, 1.2f * speed,
        100.0f, 200.0f);
}

void EntityMissile_c::MissileExplosionEffect(b2Vec2 const& position)
{
    char const* const layer = "InFrontOfPlayLayerSS";
    HazardEffects::Start(layer, "Gravlin/Particles/BOMB_SHOCKWAVE.plist", position, 1);
    HazardEffects::StartShockwave(layer, "SHOCK_WAVE", position, 2, 6.0f, 0.2f, 4.8f);
    HazardEffects::Start(layer, "Gravlin/Particles/SPARKS_MISSILE_EXPLO.plist", position, 3);
    HazardEffects::Start(layer, "Gravlin/Particles/FIRE_EXPLOSION_LOWER.plist", position, 4);
    HazardEffects::Start(layer, "Gravlin/Particles/FIRE_EXPLOSION_TOP.plist", position, 5);
    HazardEffects::Start(layer, "Gravlin/Particles/EXPLOSION_FLASH.plist", position, 6);
    HazardEffects::Start(layer, "Gravlin/Particles/BRIGHT_FLASH.plist", position, 7);
    HazardEffects::Start(layer, "Gravlin/Particles/SPARKS_MISSILE_EXPLO.plist", position, 8);
    Engine::AD::SourceHandle none;
    // A static function has no missile to pass with the sound, hence the null, and the handle is
    // dropped because nothing has to stop the blast later.
    HazardSounds::PlayThrough(Sounds::m_explosionSoundBuffer, Sounds::SFX_MISSILE_BLAST, kEntryVolume, 0.0f,
                              none, nullptr);
}

// ---- the state ----

EntityStateMissile_c::~EntityStateMissile_c()
{
    // Neither Fly nor ExplodeMissile ends these effects; they last until the state is destroyed.
    HazardEffects::Stop(m_trailBottom.Get());
    HazardEffects::Stop(m_trailTop.Get());
    HazardEffects::Stop(m_shimmer.Get());
}

void EntityStateMissile_c::OnEnter(Engine::Entity::Entity_c& missile)
{
    // Entered from the missile's constructor, before SnapPosition has placed it, so this position
    // is provisional; PrePhysicsStepTick brings both trails to the tail at each step.
    m_trailBottom = HazardEffects::Start(kTrailLayer, "Gravlin/Particles/MISSILE_TRAIL_BOTTOM.plist",
                                         missile.GetPosition(), 0);
    m_trailTop = HazardEffects::Start(kTrailLayer, "Gravlin/Particles/MISSILE_TRAIL_TOP.plist",
                                      missile.GetPosition(), 1);
    // Attached to the missile, so it needs no moving by hand, unlike the two trails.
    m_shimmer = HazardEffects::StartAttached(kTrailLayer, "Gravlin/Particles/MISSILE_SHIMMER.plist", missile,
                                             b2Vec2(0.0f, -120.0f), 2);
}

void EntityStateMissile_c::PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt)
{
    auto& missile = static_cast<EntityMissile_c&>(entity);
    // Flies first: the tail point below must come from the new position and rotation, or the
    // trails would lag a step behind.
    missile.Fly(dt);
    b2Vec2 const tail =
        missile.GetPosition() + Engine::Maths::RotateInDegrees(missile.m_tailOffset, -missile.GetRotation());
    for (Engine::Effects::EffectsParticleSystem* trail : {m_trailBottom.Get(), m_trailTop.Get()})
    {
        // Null once the effect has ended; the other trail is still moved.
        if (trail != nullptr)
        {
            HazardEffects::MoveTo(*trail, kTrailLayer, tail);
        }
    }
}
} // namespace Gravlin::Entity
