// The bomber: construction with its payload, the scripted flight that carries it, the release, the
// explosion and the contact answers.
#include "game/entities/craft/EntityBomber.h"

#include "engine/audio/Source.h"
#include "engine/core/Maths.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/core/GameStatistics.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/hazards/EntitySidewinder.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/hazards/HazardSounds.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin::Entity
{
namespace
{
// Runs a craft that hauls bombs or rockets along a scripted path. The constructor builds the
// sprite, the payload, the drone and the exhaust trails; from then on the state calls Fly before
// each physics step. Fly smooths the script's position into a pose, moves the payload with it and
// decides when the craft may leave. Payload items are entities of their own, and m_hasShot decides
// who places them: until Shoot sets it, CarryPayload does, and the destructor takes them along.
// ShouldCollide filters the contacts that ResolveContact then answers. The scripted exit and the
// explosion both only set the life state ToRemove.
Engine::General::Variant_c const kAircraft("Aircraft");
Engine::General::Variant_c const kBomber("Bomber");
Engine::General::Variant_c const kGravlin("Gravlin");
Engine::General::Variant_c const kMissile("Missile");
Engine::General::Variant_c const kBomb("Bomb");
Engine::General::Variant_c const kSidewinder("Sidewinder");
Engine::General::Variant_c const kPilotDogSidewinder("PilotDogSidewinder");

using Engine::Entity::CollideAnswer;
using Engine::Entity::LifeState;
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using Sounds = AD::SoundList_c;

constexpr float kEntryVolume = -96.0f; // the entry's own volume
constexpr float kAfterShotDelay = 0.25f;
constexpr float kAfterShotPitch = 0.75f;
constexpr char const* kExhaustLayer = "JustBehindPlayLayerSS";

// Either timer above zero, or a running stun, is enough. ShouldCollide and ResolveContact share
// this test so that the two cannot disagree about the hero.
bool HeroUntouchable(EntityGravlin_c const& hero)
{
    return hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f || hero.GetIsStunned();
}

// The single scale goes to both axes, so a part added here cannot be stretched. The result is kept
// as a plain pointer and tested for null before later use.
Engine::AdvancedSprite::CompoundSpriteLayer* AddLayer(Engine::Entity::Entity_c& bomber, char const* layer,
                                                      char const* frame, int z, int localZ,
                                                      Motion::Enum motion, b2Vec2 offset = b2Vec2(0.0f, 0.0f),
                                                      float rotation = 0.0f, float scale = 1.0f)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer(layer);
    description.m_zOrder = z;
    description.m_localZ = localZ;
    description.m_animationName = frame;
    description.m_motionType = motion;
    description.m_offset = offset;
    description.m_rotationOffset = rotation;
    description.m_scaleX = scale;
    description.m_scaleY = scale;
    return bomber.GetOrCreateCompoundSprite().AddLayer(description);
}

// Accepts null because a watched payload pointer is empty when its slot was not loaded or its
// entity is already gone. It only marks the entity, since the entity registry owns it.
void Remove(Engine::Entity::Entity_c* entity)
{
    if (entity != nullptr)
    {
        entity->SetLifeState(LifeState::ToRemove);
    }
}
} // namespace

// This table and the next two are indexed by the value of Types::Enum, so a new type needs an
// entry in each, in the same order.
char const* const EntityBomber_c::m_typeNames[2] = {"Bomb", "Sidewinder"};
float const EntityBomber_c::m_bombEnergy[2] = {1.0f, 3.0f};
float const EntityBomber_c::m_bombVelocity[2] = {4000.0f, 6000.0f};
b2Vec2 const EntityBomber_c::m_sidewinderOffsets[3] = {b2Vec2(0.0f, 0.0f), b2Vec2(-10.0f, -10.0f),
                                                       b2Vec2(10.0f, -10.0f)};

EntityBomber_c::EntityBomber_c(Types::Enum type, float scale, bool first, bool second)
    : Entity_c("Aircraft", "Bomber"), m_bomberType(type)
{
    m_navigationManager.Setup(this);
    CreateLayers();
    // No payload exists yet, so the override finds only empty pointers here; the bombs and rockets
    // below receive the scale through their own constructors.
    SetScale(scale, scale);
    SetupPolygonHits("BOMBER_BODY_00", 1.0f);
    // Moved by setting its position: a sleeping body would never meet what it flies into.
    if (b2Body* const body = GetPhysicsBody())
    {
        body->SetSleepingAllowed(false);
    }
    PostPhysicsSetup(); // no body made (no world): the bomber still flies
    SetCullingSize(150.0f);

    // The enum value is the table index: Sidewinders is 1, which gives energy 3 and velocity 6000,
    // while Bombs is 0 and gives 1 and 4000.
    int const kind = static_cast<int>(m_bomberType);
    float const velocity = m_bombVelocity[kind];
    float const energy = m_bombEnergy[kind];
    if (m_bomberType == Types::Bombs)
    {
        if (first)
        {
            m_bomb1 = new EntityBomb_c(scale, energy, 0.0f, velocity, false, false);
        }
        if (second)
        {
            m_bomb2 = new EntityBomb_c(scale, energy, 0.0f, velocity, false, false);
        }
    }
    else
    {
        using Sidewinder = EntitySidewinder_c::Type;
        // Created last to first; only the third of the left group and the second of the right one
        // carry the launch sound.
        if (first)
        {
            for (int n = 2; n >= 0; --n)
            {
                m_sidewindersA[n] =
                    new EntitySidewinder_c(Sidewinder::Bomber, scale, energy, 180.0f, velocity, n == 2);
            }
        }
        if (second)
        {
            for (int n = 2; n >= 0; --n)
            {
                m_sidewindersB[n] =
                    new EntitySidewinder_c(Sidewinder::Bomber, scale, energy, 180.0f, velocity, n == 1);
            }
        }
    }

    Engine::AD::SoundBuffer_c& group = PhaseManager_c::Instance().m_gunnerMode
                                           ? Sounds::m_engineSoundBuffer
                                           : Sounds::m_bomberDroneSoundBuffer;
    // Started at the volume spring's current value, so that the first SetVolumedB in Fly carries
    // on from the same level.
    HazardSounds::PlayThrough(group, Sounds::SFX_BOMBER_DRONE, m_engineVolume.GetCurrent(), 0.0f,
                              m_droneSource, this);
    for (auto& trail : m_exhaustTrails)
    {
        trail = HazardEffects::Start(kExhaustLayer, "Gravlin/Particles/BOMB_TRAIL.plist", GetPosition(), -5);
    }
    // Both trails were started at the craft's centre; this moves them to their own offsets before
    // the first Fly.
    PlaceExhausts();
}

EntityBomber_c::~EntityBomber_c()
{
    HazardSounds::FadeOut(m_droneSource);
    HazardSounds::FadeOut(m_afterShotSource);
    // A payload that was never released goes with its carrier, whether that was shot down or
    // deleted for another reason. After Shoot the items fly on their own and must outlive the
    // bomber, so they are left alone.
    if (!m_hasShot)
    {
        Remove(m_bomb1.Get());
        Remove(m_bomb2.Get());
        for (int n = 0; n < 3; ++n)
        {
            Remove(m_sidewindersA[n].Get());
            Remove(m_sidewindersB[n].Get());
        }
    }
    for (auto& trail : m_exhaustTrails)
    {
        HazardEffects::Stop(trail.Get());
    }
    PrepareForDeletion();
}

void EntityBomber_c::CreateLayers()
{
    m_bodyLayer =
        AddLayer(*this, "PlayLayer", "BOMBER_BODY_00", 1, 0, Motion::AttachToRootWithRelativeOffset);
    m_propellerLayer =
        AddLayer(*this, "PlayLayer", "ZEPPELIN_PROP_01", 1, 1, Motion::AttachToBaseLayerWithRelativeOffset,
                 b2Vec2(0.0f, -200.0f), 90.0f, 0.5f);
    m_bayLayer =
        AddLayer(*this, "PlayLayer2", "ARMATURE_00", 3, 2, Motion::AttachToBaseLayerWithRelativeOffset);
    if (m_bayLayer != nullptr && m_bayLayer->GetSprite() != nullptr)
    {
        // Zero frames per second holds the bay on its frame until OpenArmature gives it a speed.
        Engine::AdvancedSprite::AdvancedSprite_c& bay = *m_bayLayer->GetSprite();
        bay.SetFps(0.0f);
        bay.SetPlayType(Engine::AdvancedSprite::PlayType::Once);
    }
}

void EntityBomber_c::PostPhysicsSetup()
{
    // The constructor calls this explicitly, so the method must bear being called more than once:
    // a state that is already current means the setup is done, and a second one is not added.
    if (GetStateManager().GetCurrentState() != nullptr)
    {
        return;
    }
    AddState(*new EntityStateBomber_c());
    // The name must match the one EntityStateBomber_c passes to its base.
    ChangeState("Bomber");
}

void EntityBomber_c::SnapPosition(b2Vec2 const& position)
{
    Entity_c::SnapPosition(position);
    // Fly sets the position from this spring every frame. Without the snap the next Fly would pull
    // the craft back towards where the spring had been.
    m_positionSpring.Snap(position);
}

void EntityBomber_c::SetScale(float x, float y)
{
    Entity_c::SetScale(x, y);
    for (EntityBomb_c* bomb : {m_bomb1.Get(), m_bomb2.Get()})
    {
        if (bomb != nullptr)
        {
            bomb->SetScale(x, y);
        }
    }
    for (int n = 0; n < 3; ++n)
    {
        for (EntitySidewinder_c* rocket : {m_sidewindersA[n].Get(), m_sidewindersB[n].Get()})
        {
            if (rocket != nullptr)
            {
                rocket->SetScale(x, y);
            }
        }
    }
}

// Relies on the pointers clearing themselves when their entities are deleted. Released items still
// count until then, and a bomber built with both positions empty reports true from the start.
bool EntityBomber_c::PayloadGone() const
{
    if (m_bomb1.Get() != nullptr || m_bomb2.Get() != nullptr)
    {
        return false;
    }
    for (int n = 0; n < 3; ++n)
    {
        if (m_sidewindersA[n].Get() != nullptr || m_sidewindersB[n].Get() != nullptr)
        {
            return false;
        }
    }
    return true;
}

void EntityStateBomber_c::PrePhysicsStepTick(Engine::Entity::Entity_c& bomber, float dt)
{
    // The cast holds because EntityBomber_c::PostPhysicsSetup adds this state to a bomber.
    static_cast<EntityBomber_c&>(bomber).Fly(dt);
}

// The order matters: script, position spring, rotation, sway, then the pose, and only after that
// the payload and exhausts, which read the new pose.
void EntityBomber_c::Fly(float dt)
{
    if (m_droneSource)
    {
        m_engineVolume.Process(dt);
        m_droneSource->SetVolumedB(m_engineVolume.GetCurrent());
    }
    m_scriptFinished = m_navigationManager.Process(dt);
    m_positionSpring.SetTarget(m_navigationManager.GetPosition());
    // The heading comes from the distance the spring really moved this frame, not from the
    // script's target, so the nose follows the smoothed path.
    b2Vec2 const before = m_positionSpring.GetCurrent();
    m_positionSpring.Process(dt);
    b2Vec2 const movement = m_positionSpring.GetCurrent() - before;
    // A zero movement has no direction, so a hovering craft keeps its last heading target.
    // Otherwise the target is the movement's angle less 90 degrees: an angle of 90 gives rotation
    // 0, an angle of 180 gives 90.
    if (movement.x != 0.0f || movement.y != 0.0f)
    {
        m_rotationSpring.SetTarget(Engine::Maths::AngleInDegreesFromVector(movement) - 90.0f);
    }
    m_rotationSpring.Process(dt);

    // A new random target each frame, within 50 pixels on each axis, is smoothed by the spring
    // into a slow drift. It shifts the body layer and the payload but not the entity's position,
    // so the exhausts do not follow it.
    b2Vec2 const swayBefore = m_swaySpring.GetCurrent();
    float const swayX = Engine::Maths::RandomFloatRange(-50.0f, 50.0f);
    float const swayY = Engine::Maths::RandomFloatRange(-50.0f, 50.0f);
    m_swaySpring.SetTarget(b2Vec2(swayX, swayY));
    m_swaySpring.Process(dt);
    b2Vec2 const sway = m_swaySpring.GetCurrent();
    if (m_bodyLayer != nullptr && (sway.x != swayBefore.x || sway.y != swayBefore.y))
    {
        m_bodyLayer->SetOffset(sway);
    }
    SetPosition(m_positionSpring.GetCurrent());
    SetRotation(m_rotationSpring.GetCurrent());
    // Once Shoot has run the items move by themselves; placing them here again would drag them
    // back under the wings.
    if (!m_hasShot)
    {
        CarryPayload();
    }

    // The timer is zero until Shoot sets it to 0.25 s, so nothing sounds before a release. With a
    // dt of 0.1 it runs 0.15, 0.05, -0.05, and the sound plays in the third frame.
    if (!m_afterShotSoundPlayed && m_afterShotTimer > 0.0f)
    {
        m_afterShotTimer -= dt;
        if (m_afterShotTimer <= 0.0f)
        {
            HazardSounds::PlayThrough(Sounds::m_engineSoundBuffer, Sounds::SFX_BI_PLANE_TURN, kEntryVolume,
                                      0.0f, m_afterShotSource, nullptr);
            // The handle can be empty after the call, so the pitch is set only when there is a
            // source.
            if (m_afterShotSource)
            {
                m_afterShotSource->SetPitch(kAfterShotPitch);
            }
            m_afterShotSoundPlayed = true;
        }
    }
    PlaceExhausts();

    // The end of the script is not enough: the bomber stays until its last bomb or rocket is
    // deleted, even one released long before. The Alive test keeps a bomber that was blown up from
    // also counting as passed, and ToRemove keeps it from being counted twice.
    if (m_scriptFinished && PayloadGone() && GetLifeState() == LifeState::Alive)
    {
        CountInCurrentRun(m_bomberType == Types::Bombs ? PerGameWord::BombersPassed
                                                       : PerGameWord::SidewindersPassed);
        SetLifeState(LifeState::ToRemove);
    }
}

// Offsets are scaled first, then rotated, then added to the centre plus the scaled sway, so the
// load stays with the drawn body. At scale 0.5, rotation 0 and no sway, the left point is (-37.5,
// -7.5) from the centre, and the left group's rocket at index 1 adds (-5, -5), ending at (-42.5,
// -12.5).
void EntityBomber_c::CarryPayload()
{
    float const s = GetBaseScaleX();
    float const rotation = GetRotation();
    b2Vec2 const p = GetPosition() + s * m_swaySpring.GetCurrent();
    b2Vec2 const left = p + Engine::Maths::RotateInDegrees(b2Vec2(-75.0f * s, -15.0f * s), rotation);
    b2Vec2 const right = p + Engine::Maths::RotateInDegrees(b2Vec2(75.0f * s, -15.0f * s), rotation);
    if (m_bomb1.Get() != nullptr)
    {
        m_bomb1->SetPosition(left);
    }
    if (m_bomb2.Get() != nullptr)
    {
        m_bomb2->SetPosition(right);
    }
    for (int n = 0; n < 3; ++n)
    {
        b2Vec2 const extra = Engine::Maths::RotateInDegrees(s * m_sidewinderOffsets[n], rotation);
        if (m_sidewindersA[n].Get() != nullptr)
        {
            m_sidewindersA[n]->SetPosition(left + extra);
        }
        if (m_sidewindersB[n].Get() != nullptr)
        {
            m_sidewindersB[n]->SetPosition(right + extra);
        }
    }
}

// Runs in each Fly because the trails are separate effects that do not follow the craft by
// themselves. A trail that has already gone is skipped.
void EntityBomber_c::PlaceExhausts()
{
    float const s = GetBaseScaleX();
    for (int i = 0; i < 2; ++i)
    {
        if (m_exhaustTrails[i].Get() != nullptr)
        {
            HazardEffects::MoveTo(
                *m_exhaustTrails[i].Get(), kExhaustLayer,
                GetPosition() + Engine::Maths::RotateInDegrees(s * m_exhaustOffsets[i], -GetRotation()));
        }
    }
}

void EntityBomber_c::OpenArmature()
{
    if (m_bayLayer != nullptr && m_bayLayer->GetSprite() != nullptr)
    {
        Engine::AdvancedSprite::AdvancedSprite_c& bay = *m_bayLayer->GetSprite();
        // Rewinds before the speed is set, so the opening runs from its first frame whatever frame
        // the bay was on.
        bay.snapToFrame(0);
        bay.SetPlayType(Engine::AdvancedSprite::PlayType::Once);
        bay.SetFps(15.0f);
    }
    Sounds::SFX_BOMBER_SERVO.Play(-3.0f, Engine::Maths::RandomFloatRange(0.1f, 0.3f), m_servoSource, *this);
}

void EntityBomber_c::Shoot()
{
    if (m_hasShot)
    {
        return;
    }
    // Set before the items are let go: from here on neither CarryPayload nor the destructor
    // touches them.
    m_hasShot = true;
    for (EntityBomb_c* bomb : {m_bomb1.Get(), m_bomb2.Get()})
    {
        if (bomb != nullptr)
        {
            // Called for its effect, not for an answer: despite its name this is the call that
            // lets the bomb go.
            bomb->IsMoving();
            HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/SPARK_EXPLOSION.plist",
                                 bomb->GetPosition());
        }
    }
    // Indexed by place in the group, so one rocket from each side shares a delay: index 1 of both
    // groups starts at 0.5 s. The bomber stops placing them all at once, including those still
    // waiting.
    float const delays[3] = {0.0f, 0.5f, 1.0f};
    for (int n = 0; n < 3; ++n)
    {
        for (EntitySidewinder_c* rocket : {m_sidewindersA[n].Get(), m_sidewindersB[n].Get()})
        {
            if (rocket != nullptr)
            {
                rocket->IsMoving(delays[n]);
            }
        }
    }
    m_afterShotSoundPlayed = false;
    m_afterShotTimer = kAfterShotDelay;
}

void EntityBomber_c::ExplodeBomber(bool force)
{
    if (!force && GetLifeState() != LifeState::Alive)
    {
        return;
    }
    // With the life state changed, Fly can no longer count this bomber as passed.
    SetLifeState(LifeState::ToRemove);
    BomberExplosionEffect(GetPosition());
}

// Static and given a point, so it needs no live bomber.
void EntityBomber_c::BomberExplosionEffect(b2Vec2 const& position)
{
    HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/FIRE_EXPLOSION_LOWER.plist", position, 1);
    HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/FIRE_EXPLOSION_TOP.plist", position, 2);
    HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/EXPLOSION_FLASH.plist", position, 3);
    Engine::AD::SourceHandle none;
    HazardSounds::PlayThrough(Sounds::m_explosionSoundBuffer, Sounds::SFX_EXPLOSION_FAST, kEntryVolume, 0.0f,
                              none, nullptr);
}

int EntityBomber_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    // Tested before anything else, so off the screen even the pal's sidewinder cannot hit the
    // bomber.
    if (IsOffScreen())
    {
        return CollideAnswer::Never;
    }
    if (other.GetName() == kGravlin)
    {
        return HeroUntouchable(static_cast<EntityGravlin_c const&>(other)) ? CollideAnswer::Never
                                                                           : CollideAnswer::NoOpinion;
    }
    // Keeps the bomber from meeting its own load, which hangs right against it. The pal's rocket
    // has the type PilotDogSidewinder, matches neither and so gets through to ResolveContact.
    if (other.GetName() == kMissile && (other.GetType() == kBomb || other.GetType() == kSidewinder))
    {
        return CollideAnswer::Never;
    }
    return CollideAnswer::NoOpinion;
}

bool EntityBomber_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& /*manifold*/)
{
    if (other.GetName() == kGravlin)
    {
        auto& hero = static_cast<EntityGravlin_c&>(other);
        // Asked again because the hero may have been stunned or made invulnerable since the
        // contact was let through.
        if (HeroUntouchable(hero))
        {
            return true;
        }
        bool const stunned = hero.HasActivePowerUp() ? hero.ApplyStunWithAShield(false)
                                                     : hero.ApplyStun(true, true, -1.0f, -1.0f);
        // Energy is taken only when the stun took hold. A hero with energy 1 drops to 0 and the
        // death is counted under the kind of payload this bomber was built for; with energy 3 he
        // drops to 2 and nothing is counted.
        if (stunned)
        {
            hero.ModifyEnergy(-1.0f);
            if (hero.GetEnergy() == 0.0f)
            {
                CountInCurrentRun(m_bomberType == Types::Bombs ? PerGameWord::DeathsByBomb
                                                               : PerGameWord::DeathsBySidewinder);
            }
        }
        return true;
    }
    if (other.GetName() == kMissile && other.GetType() == kPilotDogSidewinder)
    {
        // Forced, so the life state is not asked. Other missiles fall through and leave the bomber
        // unharmed.
        ExplodeBomber(true);
    }
    return true;
}
} // namespace Gravlin::Entity
