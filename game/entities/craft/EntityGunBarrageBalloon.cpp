// The gunship balloon: construction, layers, rocking, contacts and the guns.
#include "game/entities/craft/EntityGunBarrageBalloon.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Source.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/pals/EntityPirateDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::AdvancedSprite::CompoundSpriteAnimationDefinition;
using Engine::AdvancedSprite::CompoundSpriteLayer;
using Engine::Entity::CollideAnswer;
using Engine::Entity::LifeState;
using Engine::General::Variant_c;
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using Sounds = AD::SoundList_c;

constexpr float kFireInterval = 0.1f;
constexpr float kKnockOutTime = 5.0f;
// Measured from the gun layer's position, not from the middle of the balloon.
constexpr float kPalHitReach = 400.0f;
// Offsets from the gun before it is turned. StopGuns turns them itself for its puffs, while the
// firing code hands them over as they are.
b2Vec2 const kBarrels[2] = {b2Vec2(-120.0f, -330.0f), b2Vec2(140.0f, -330.0f)};

// ShouldCollide and ResolveContact share this test, so both agree on when the hero cannot be
// bounced.
bool Guarded(EntityGravlin_c const& hero)
{
    return hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f || hero.GetIsStunned();
}
} // namespace

// The name "gun" must match the layer name given in CreateLayers, as that is how the animation
// finds its layer.
CompoundSpriteAnimationDefinition const EntityGunBarrageBalloon_c::m_gunsStopped[2] = {
    {"gun", Engine::AdvancedSprite::SpriteDescription_c("BARRAGE_GUNSHIP_GUNSSTOPPED_00")},
    {"", Engine::AdvancedSprite::SpriteDescription_c()},
};
CompoundSpriteAnimationDefinition const EntityGunBarrageBalloon_c::m_gunsFiring[2] = {
    {"gun", Engine::AdvancedSprite::SpriteDescription_c("BARRAGE_GUNSHIP_GUNS_00")},
    {"", Engine::AdvancedSprite::SpriteDescription_c()},
};
float const EntityGunBarrageBalloon_c::m_pullInTime = 1.0f;
float const EntityGunBarrageBalloon_c::m_takeGunTime = 0.1f;

// The start position goes to the position spring, the navigation manager and the entity alike, so
// none of them begins with a different place. The layers are made before the flip. The state comes
// last, when everything its steps use exists.
EntityGunBarrageBalloon_c::EntityGunBarrageBalloon_c(Engine::LayerDesc& layer, bool interactive,
                                                     b2Vec2 const& position, float scale, int, bool,
                                                     bool flipX, float bulletDrift)
    : Entity_c("GunBarrageBalloon", "GunBarrageBalloon"),
      m_rockingSpeed(Engine::Maths::RandomFloatRange(1.0f, 2.0f)),
      m_rockingAmplitude(Engine::Maths::RandomFloatRange(1.0f, 5.0f)), m_scale(scale), m_flipped(flipX),
      m_bulletDrift(bulletDrift), m_positionSpring(position, 4.0f)
{
    m_navigationManager.Setup(this);
    m_navigationManager.SetPosition(position);
    SetCullingSize(270.0f, 140.0f);
    CreateLayers(layer);
    Entity_c::SetPosition(position);
    SetScale(scale);
    if (flipX)
    {
        GetOrCreateCompoundSprite().SetFlipX(true);
    }
    m_hatchZoneCentre = position;
    if (interactive)
    {
        SetupPolygonHits("BARRAGE_GUNSHIP_BODY_00", 1.0f);
        // Moved by setting positions, which never wakes a body: kept awake, it meets a still hero.
        if (b2Body* const physics = GetPhysicsBody())
        {
            physics->SetSleepingAllowed(false);
        }
        // Made only for an interactive gunship and owned by it. The destructor deletes it, which
        // does nothing for a scenery gunship whose pointer is still null.
        m_hatchZone =
            new Engine::Zones::Zone("", *new Engine::Zones::ZoneShapeSquare(position, 0.0f, 225.0f, 300.0f));
    }
    else
    {
        // ProcessGuns lets a gunship fire in Scenery as it does in Open, so one without a fight
        // can still shoot.
        m_fightPhase = Phase::Scenery;
    }
    // A random start keeps gunships made together from rocking in step.
    m_rockingPhase = Engine::Maths::RandomFloatRange(0.0f, 1.0f);
    Sounds::SFX_RUZOV_ZEPPELIN_DRONE.Play(m_droneVolumeSpring.GetCurrent(), m_droneSource, *this);
    for (HeldParticles_c& exhaust : m_exhaust)
    {
        exhaust.Hold(HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/GUNSHIP_EXHAUST.plist",
                                          position));
        if (flipX && exhaust.Get() != nullptr)
        {
            exhaust.Get()->FlipX();
        }
    }
    AddState(*new EntityStateGunBarrageBalloon_c());
    ChangeState("GunBarrage");
}

// Sound and particle systems are stopped or let go here because they are played and kept outside
// the gunship and could otherwise outlast it. Each pointer or handle is cleared once dealt with.
EntityGunBarrageBalloon_c::~EntityGunBarrageBalloon_c()
{
    if (m_droneSource)
    {
        m_droneSource->StopSound(true);
        m_droneSource.reset();
    }
    m_casings.Release();
    m_enterMarker.Release();
    m_sparkTrail.Release();
    for (HeldParticles_c& exhaust : m_exhaust)
    {
        exhaust.Release();
    }
    for (HeldParticles_c& shimmer : m_shimmers)
    {
        shimmer.Release();
    }
    delete m_hatchZone;
    m_hatchZone = nullptr;
    for (FlyingPlan_s& plan : m_plans)
    {
        if (plan.sprite != nullptr)
        {
            plan.sprite->ScheduleForDeletion();
            plan.sprite = nullptr;
        }
    }
    PrepareForDeletion();
    // Removing any gunship ends the boss fight (a second call in the same frame finds it ended).
    PhaseManager_c::Instance().EndBossFight();
}

// Builds the seven layers from one table, then picks out by row number those the gunship works
// with later. Row order is therefore part of the contract: a row put in the middle shifts the
// numbers used below, and an eighth needs a larger array.
void EntityGunBarrageBalloon_c::CreateLayers(Engine::LayerDesc& layer)
{
    struct Row
    {
        char const* frame;
        int z;
        int localZ;
        b2Vec2 offset;
        float rotation;
        float scale;
        b2Vec2 pivot;
        char const* name;
    };
    Row const rows[] = {
        {"BARRAGE_GUNSHIP_BODY_00", 0, 0, b2Vec2(0.0f, 0.0f), 0.0f, 1.0f, b2Vec2(0.0f, 0.0f), ""},
        {"GLIMZ_HATCH_00", -1, 0, b2Vec2(-75.0f, 100.0f), 0.0f, 1.0f, b2Vec2(0.0f, 0.0f), ""},
        {"BARRAGE_GUNSHIP_FINS_00", -1, 0, b2Vec2(21.0f, -8.0f), 0.0f, 1.0f, b2Vec2(0.0f, 0.0f), ""},
        {"BARRAGE_GUNSHIP_GUNSSTOPPED_00", 0, 1, b2Vec2(0.0f, -30.0f), 90.0f, 0.75f, b2Vec2(0.0f, 0.0f),
         "gun"},
        {"BARRAGE_GUNSHIP_LIGHTS_00", 0, 2, b2Vec2(-69.0f, 116.0f), 0.0f, 1.0f, b2Vec2(0.0f, 0.0f), ""},
        {"BARRAGE_GUNSHIP_LID_00", 0, 3, b2Vec2(-68.0f, 155.0f), 120.0f, 1.0f, b2Vec2(65.0f, -10.0f), ""},
        {"BARRAGE_GUNSHIP_HATCH_00", 0, 4, b2Vec2(88.0f, 73.0f), 0.0f, 1.0f, b2Vec2(0.0f, 0.0f), ""},
    };
    CompoundSpriteLayer* made[7] = {};
    int i = 0;
    for (Row const& row : rows)
    {
        Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
        description.m_layer = &layer;
        description.m_zOrder = row.z;
        description.m_localZ = row.localZ;
        description.m_animationName = row.frame;
        description.m_layerName = row.name;
        description.m_motionType = Motion::AttachToRootWithRelativeOffset;
        description.m_offset = row.offset;
        description.m_rotationOffset = row.rotation;
        description.m_scaleX = row.scale;
        description.m_scaleY = row.scale;
        description.m_pivot = row.pivot;
        made[i] = GetOrCreateCompoundSprite().AddLayer(description);
        // A layer that could not be made is left out of the relayering list, but the index still
        // moves on, so the later rows keep their numbers.
        if (made[i] != nullptr)
        {
            m_relayering.push_back(made[i]);
        }
        ++i;
    }
    // Rows 2 and 4 are the fins and the lights. A random first frame and rate, from the 15 to 25
    // range for the fins and 25 to 35 for the lights, keep several gunships from animating alike.
    for (int animated : {2, 4})
    {
        if (made[animated] != nullptr && made[animated]->GetSprite() != nullptr)
        {
            made[animated]->GetSprite()->SetToRandomFrame();
            made[animated]->SetFrameRate(Engine::Maths::RandomIntegerRangeExclusive(
                animated == 2 ? 15 : 25, animated == 2 ? 25 : 35, -1));
        }
    }
    m_pilotHatchLayer = made[1];
    m_gunLayer = made[3];
    m_lightsLayer = made[4];
    m_lidLayer = made[5];
    m_sideHatchLayer = made[6];
    if (m_lightsLayer != nullptr)
    {
        m_lightsLayer->SetVisible(false);
    }
    if (m_sideHatchLayer != nullptr)
    {
        m_sideHatchLayer->SetFrameRate(0);
    }
}

// The place is held by the entity, the position spring and the navigation manager. All three must
// move together, or the spring and the script would carry on from the old point.
void EntityGunBarrageBalloon_c::SnapPosition(b2Vec2 const& position)
{
    Entity_c::SnapPosition(position);
    m_positionSpring.Snap(position);
    m_navigationManager.SetPosition(position);
}

// Without a gun layer the gunship's own position stands in, so effects, hits and bullets still
// have a point to start from.
b2Vec2 EntityGunBarrageBalloon_c::GunPosition() const
{
    return m_gunLayer != nullptr ? m_gunLayer->GetPosition() : GetPosition();
}

float EntityGunBarrageBalloon_c::GunRotation() const
{
    // The gun as drawn: a mirrored gunship turns its gun layer the other way and fires along it.
    return m_flipped ? -m_gunAngleSpring.GetCurrent() : m_gunAngleSpring.GetCurrent();
}

// Everything is refused except two cases: an unguarded hero while the phase is Open or Scenery,
// and bullets that are neither a gunship's own nor of type BexoBullet. Off screen even those are
// refused.
int EntityGunBarrageBalloon_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    if (IsOffScreen())
    {
        return CollideAnswer::Never;
    }
    if (other.GetName() == Variant_c("Gravlin"))
    {
        bool const bouncing = m_fightPhase == Phase::Open || m_fightPhase == Phase::Scenery;
        return bouncing && !Guarded(static_cast<EntityGravlin_c const&>(other)) ? CollideAnswer::NoOpinion
                                                                                : CollideAnswer::Never;
    }
    if (other.GetName() == Variant_c("Bullet") && other.GetType() != Variant_c("BarrageBalloonGunBullet") &&
        other.GetType() != Variant_c("BexoBullet"))
    {
        return CollideAnswer::NoOpinion;
    }
    return CollideAnswer::Never;
}

// Returns true on every path; what differs is the effect on the hero. A guarded hero gets none,
// one with an active power-up gets the shielded stun, and another is stunned and scores a bounce.
bool EntityGunBarrageBalloon_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold)
{
    if (other.GetName() != Variant_c("Gravlin"))
    {
        return true;
    }
    auto& hero = static_cast<EntityGravlin_c&>(other);
    if (Guarded(hero))
    {
        return true;
    }
    if (hero.HasActivePowerUp())
    {
        hero.ApplyStunWithAShield(true);
        return true;
    }
    // Statistics, points, effect and shake depend on the stun taking hold, so a refused stun
    // scores nothing.
    if (hero.ApplyStun(true, true, -1.0f, -1.0f))
    {
        b2Vec2 const contact = manifold.points[0];
        CountInCurrentRun(PerGameWord::Bounces);
        CraftParts::AddRunPoints(GravlinGame_c::PointsPerBounce);
        EntityBarrageBalloon_c::BarrageBalloonBounceEffect(contact);
        m_shake.Bounce(contact, GetPosition());
    }
    return true;
}

void EntityGunBarrageBalloon_c::Rock(float dt)
{
    m_rockingPhase = CraftParts::WrapPhase(m_rockingPhase + dt * m_rockingSpeed);
    m_shake.Process(dt);
    // Three parts add up: the sine sway, the offset m_rollOffset and a lean with sideways speed.
    // At 1250 pixels per second the lean is 0.5 * 30 = 15 degrees; from 2500 up it stays at 30.
    float const roll = std::sin(m_rockingPhase) * m_rockingAmplitude + m_rollOffset +
                       std::clamp(m_velocity.x / 2500.0f, -1.0f, 1.0f) * 30.0f;
    m_rollSpring.SetTarget(roll);
    m_rollSpring.Process(std::max(dt, 0.0f));
    // The shake is added after the spring, so a bounce shows at once instead of being smoothed
    // away with the roll.
    SetRotation(m_rollSpring.GetCurrentSigned() + m_shake.Rotation());
    CraftParts::Breathe(*this, m_scale, m_rockingPhase);
}

void EntityGunBarrageBalloon_c::SetAnimsGunsStopped()
{
    GetOrCreateCompoundSprite().SetAnimationOld(m_gunsStopped,
                                                Engine::AdvancedSprite::AnimStartPlayMode::StartNow);
}

void EntityGunBarrageBalloon_c::SetAnimsGunsFiring()
{
    GetOrCreateCompoundSprite().SetAnimationOld(m_gunsFiring,
                                                Engine::AdvancedSprite::AnimStartPlayMode::StartNow);
}

// One source handle serves all the speech, so a line still playing makes a new one fail rather
// than cut it off. Callers learn from the result whether it was played.
bool EntityGunBarrageBalloon_c::Speak(Engine::AD::SoundBase_c& line, float volume, float pitch)
{
    if (m_speechSource && m_speechSource->IsPlaying())
    {
        return false;
    }
    return line.Play(volume, 0.0f, pitch, m_speechSource, *this);
}

void EntityGunBarrageBalloon_c::EngineExplodeEffect(b2Vec2 const& position, float size)
{
    CraftParts::ExplodeEffect(position, size);
}

void EntityGunBarrageBalloon_c::GunExplosionEffect(b2Vec2 const& position)
{
    HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/FIRE_EXPLOSION_LOWER.plist", position, 1);
    HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/FIRE_EXPLOSION_TOP.plist", position, 2);
    HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/EXPLOSION_FLASH.plist", position, 3);
    // The particles always start, but the sound plays only if the shared explosion buffer can make
    // room. Its handle is then filed there, so it counts against later explosions.
    if (Sounds::m_explosionSoundBuffer.MakeRoom())
    {
        Engine::AD::SourceHandle blast;
        Sounds::SFX_EXPLOSION_FAST.Play(-96.0f, blast);
        Sounds::m_explosionSoundBuffer.File(blast);
    }
}

void EntityGunBarrageBalloon_c::KnockOut()
{
    Engine::AD::SourceHandle later;
    Sounds::SFX_RURUR_ENGINE_BANG.Play();
    Sounds::SFX_RURUR_ENGINE_BANG.Play(-96.0f, 0.5f, later);
    EngineExplodeEffect(GunPosition(), 3.0f);
    m_gunKnockedOutTimer = kKnockOutTime;
    // ProcessGuns adds to the target each frame while the gun is out, so the spin has to start
    // from the angle the gun has now and not from where it was being aimed.
    m_gunAngleSpring.SetTarget(m_gunAngleSpring.GetCurrent());
}

// Called only on the change from silent to firing, so casings, sound and animation start once per
// burst. Shimmers still held are kept and not started again.
void EntityGunBarrageBalloon_c::StartGuns()
{
    m_casings.Hold(HazardEffects::Start("UI", "Gravlin/Particles/BULLET_CASINGS.plist", GunPosition()));
    m_firing = true;
    m_gunsAudio.Start();
    SetAnimsGunsFiring();
    for (HeldParticles_c& shimmer : m_shimmers)
    {
        if (shimmer.Get() == nullptr)
        {
            shimmer.Hold(HazardEffects::Start("InFrontOfPlayLayerSS",
                                              "Gravlin/Particles/MISSILE_SHIMMER.plist", GunPosition(), 2));
        }
    }
}

void EntityGunBarrageBalloon_c::StopGuns()
{
    m_casings.Release();
    m_firing = false;
    // The firing animation is left running for a quarter of a second; ProcessGuns counts this down
    // and then puts the stopped one back.
    m_stopAnimationTimer = 0.25f;
    for (HeldParticles_c& shimmer : m_shimmers)
    {
        shimmer.Release();
    }
    float const rotation = GunRotation();
    for (b2Vec2 const& barrel : kBarrels)
    {
        HazardEffects::Start("PlayLayer2SS", "Gravlin/Particles/HIT_PUFF.plist",
                             GunPosition() + Engine::Maths::RotateInDegrees(barrel, -rotation));
    }
    m_gunsAudio.Stop();
}

// The order matters: pal hits first, so a knock-out cancels the fire order in the same frame; then
// the gun is turned, so that the start, shimmers and bullets below use this frame's angle; then
// starting or stopping; and firing last.
void EntityGunBarrageBalloon_c::ProcessGuns(float dt)
{
    dt = std::max(dt, 0.0f);
    // No hits are looked for while the gun is out, so a second hit cannot lengthen the knock-out,
    // and bombs arriving meanwhile are not used up here.
    if (m_gunKnockedOutTimer == 0.0f)
    {
        b2Vec2 const gun = GunPosition();
        bool hit = false;
        // Every live doggy bomb in reach explodes and is removed, but they only raise one flag, so
        // several in one frame still make a single knock-out.
        EntityBomb_c::Registry::ForEach(
            [&](EntityBomb_c& bomb)
            {
                if (bomb.GetLifeState() == LifeState::Alive && bomb.GetType() == Variant_c("DoggyBomb") &&
                    (bomb.GetPosition() - gun).Length() <= kPalHitReach)
                {
                    EntityBomb_c::BombExplosionEffect(bomb.GetPosition(), false);
                    bomb.SetLifeState(LifeState::ToRemove);
                    hit = true;
                }
            });
        // A pirate counts only while spinning and, unlike a bomb, is left as he is.
        EntityPirateDoggy_c::Registry::ForEach(
            [&](EntityPirateDoggy_c& pirate)
            { hit = hit || (pirate.m_isSpinning && (pirate.GetPosition() - gun).Length() <= kPalHitReach); });
        if (hit)
        {
            KnockOut();
        }
    }
    // This also runs in the frame of the hit, so the first step is already taken off: with 0.016
    // the timer goes from 5 to 4.984.
    if (m_gunKnockedOutTimer > 0.0f)
    {
        m_gunKnockedOutTimer = std::max(m_gunKnockedOutTimer - dt, 0.0f);
        // The stiffer spring lets the gun keep up with the spin. In the frame the timer reaches
        // zero, 0.8 returns, the value the spring was made with.
        m_gunAngleSpring.SetAccel(m_gunKnockedOutTimer > 0.0f ? 8.0f : 0.8f);
        // Half a turn a second, so the full five seconds move the target by 900 degrees, or two
        // and a half turns.
        m_gunAngleSpring.SetTarget(m_gunAngleSpring.GetTarget() + 180.0f * dt);
        // Cleared in each frame of the knock-out, so the guns stay silent until a new order is
        // given afterwards.
        m_fireOrder = false;
    }
    m_gunAngleSpring.Process(dt);
    if (m_gunLayer != nullptr)
    {
        m_gunLayer->SetRotationOffset(GunRotation());
    }
    // Leaving the screen or the phase stops the guns but does not touch the order, so they start
    // again by themselves if it still stands on return.
    bool const mayFire = (m_fightPhase == Phase::Open || m_fightPhase == Phase::Scenery) && !IsOffScreen();
    if (mayFire && m_fireOrder && !m_firing)
    {
        StartGuns();
    }
    else if (m_firing && (!m_fireOrder || !mayFire))
    {
        StopGuns();
    }
    m_gunsAudio.Tick(dt);
    float const rotation = GunRotation();
    float const s = GetBaseScaleX();
    // Scaled by hand with the gunship, because the shimmers are separate particle systems and not
    // layers of its sprite.
    b2Vec2 const muzzles[2] = {b2Vec2(40.0f * s, -80.0f * s), b2Vec2(-40.0f * s, -80.0f * s)};
    for (int i = 0; i < 2; ++i)
    {
        if (Engine::Effects::EffectsParticleSystem* shimmer = m_shimmers[i].Get())
        {
            HazardEffects::MoveTo(*shimmer, "InFrontOfPlayLayerSS",
                                  GunPosition() + Engine::Maths::RotateInDegrees(muzzles[i], -rotation));
        }
    }
    if (m_firing)
    {
        m_fireTimer += dt;
        if (m_fireTimer >= kFireInterval)
        {
            // One pair a frame at most; the rest of the time carries over.
            m_fireTimer -= kFireInterval;
            b2Vec2 const gun = GunPosition();
            if (Engine::Effects::EffectsParticleSystem* casings = m_casings.Get())
            {
                HazardEffects::MoveTo(*casings, "UI",
                                      gun + Engine::Maths::RotateInDegrees(b2Vec2(80.0f, 180.0f), -rotation));
                casings->setAngle(-rotation);
            }
            // Both barrels share one gun point and angle. The offset is passed unturned because
            // BulletStream turns it; turning it here as well would do so twice.
            for (b2Vec2 const& barrel : kBarrels)
            {
                BulletStream(gun, rotation, barrel, m_bulletDrift, "BarrageBalloonGunBullet", 10.0f, true);
            }
        }
    }
    // Counted outside the firing branch, since StopGuns starts it just when m_firing becomes
    // false.
    if (m_stopAnimationTimer > 0.0f)
    {
        m_stopAnimationTimer -= dt;
        if (m_stopAnimationTimer <= 0.0f)
        {
            m_stopAnimationTimer = 0.0f;
            SetAnimsGunsStopped();
        }
    }
}

void EntityStateGunBarrageBalloon_c::PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt)
{
    // The cast holds because this state is added only by the gunship's own constructor; on another
    // kind of entity it would be invalid.
    static_cast<EntityGunBarrageBalloon_c&>(entity).FightStep(dt);
}

void EntityStateGunBarrageBalloon_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    static_cast<EntityGunBarrageBalloon_c&>(entity).Rock(dt);
}
} // namespace Gravlin::Entity
