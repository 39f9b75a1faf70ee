// The biplane: construction, the scripted flight and its guns, the nose dive, the explosion and the
// contact answers.
#include "game/entities/craft/EntityAircraft.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Source.h"
#include "engine/core/Maths.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/entities/EntityExplodingBits.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/core/GameStatistics.h"
#include "game/entities/craft/EntityGlimzer.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/hazards/HazardKills.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin::Entity
{
namespace
{
// The names and types the contact code tests, hashed once: a contact compares no strings.
Engine::General::Variant_c const kBexoBullet("BexoBullet");
Engine::General::Variant_c const kBullet("Bullet");
Engine::General::Variant_c const kDoggy("Doggy");
Engine::General::Variant_c const kDoggyBomb("DoggyBomb");
Engine::General::Variant_c const kFokkerBullet("FokkerBullet");
Engine::General::Variant_c const kGravlin("Gravlin");
Engine::General::Variant_c const kMissile("Missile");
Engine::General::Variant_c const kPilotDogSidewinder("PilotDogSidewinder");

using Engine::Entity::CollideAnswer;
using Engine::Entity::LifeState;
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using Sounds = AD::SoundList_c;

bool Is(Engine::Entity::Entity_c const& entity, Engine::General::Variant_c const& name)
{
    return entity.GetName() == name;
}

// The name tells the sort of object and the type its variant: bullets share the name "Bullet"
// while the type says whose they are.
bool Typed(Engine::Entity::Entity_c const& entity, Engine::General::Variant_c const& type)
{
    return entity.GetType() == type;
}

// Used both when a contact is proposed and when it is resolved, so the two stages agree on when
// the hero cannot be hurt.
bool HeroUntouchable(EntityGravlin_c const& hero)
{
    return hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f || hero.GetIsStunned();
}

// Plays through a voice-limit group: a full group first makes room (the craft's groups stop their
// oldest source); the new source is filed in the group.
void PlayThrough(Engine::AD::SoundBuffer_c& group, Engine::AD::SoundBase_c& sound, float volume,
                 Engine::AD::SourceHandle& slot, Engine::Entity::Entity_c* attached)
{
    // When the group refuses, no sound starts and slot keeps what it held.
    if (!group.MakeRoom())
    {
        return;
    }
    if (attached != nullptr)
    {
        sound.Play(volume, slot, *attached);
    }
    else
    {
        sound.Play(volume, slot);
    }
    // An empty slot after Play leaves nothing to file in the group.
    if (slot)
    {
        group.File(slot);
    }
}

// Empties the caller's handle as well, so a second call on the same source does nothing.
void FadeOut(Engine::AD::SourceHandle& source)
{
    if (source)
    {
        source->StopSound(true);
        source.reset();
    }
}

Engine::AdvancedSprite::CompoundSpriteLayer* AddLayer(Engine::Entity::Entity_c& craft, char const* frame,
                                                      int localZ, b2Vec2 offset, float scale)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer("PlayLayer");
    description.m_zOrder = 1;
    description.m_localZ = localZ;
    description.m_animationName = frame;
    description.m_offset = offset;
    description.m_scaleX = scale;
    description.m_scaleY = scale;
    description.m_motionType = Motion::AttachToRootWithRelativeOffset;
    return craft.GetOrCreateCompoundSprite().AddLayer(description);
}

float const kNoVolume = -96.0f; // the entry's own volume
} // namespace

// A bullet takes 1.0, so a single hit brings the craft down.
float const EntityAircraft_c::m_startEnergy = 1.0f;

EntityAircraft_c::EntityAircraft_c(float scale, float speed) : Entity_c("Aircraft", "Fokker"), m_speed(speed)
{
    // Half the craft get 0, which Dive's remaining angle can never fall below, so they dive whole
    // until they leave the screen. The others break up 25 to 35 degrees short of the full dive.
    m_breakApartAngle = Engine::Maths::RandomBool() ? 0.0f : Engine::Maths::RandomFloatRange(25.0f, 35.0f);
    CreateLayers();
    m_navigationManager.Setup(this);
    if (m_planeLayer != nullptr && m_planeLayer->GetSprite() != nullptr)
    {
        m_planeLayer->GetSprite()->SetPlayType(Engine::AdvancedSprite::PlayType::PingPong);
    }
    SetScale(scale);
    SetupBoxHits(110.0f, 55.0f, 1.0f, b2Vec2(0.0f, 0.0f));
    // Moved by setting its position, which never wakes a body: kept awake, it meets the blasts' and
    // the love blast's zones it flies into.
    if (b2Body* const body = GetPhysicsBody())
    {
        body->SetSleepingAllowed(false);
    }
    PostPhysicsSetup(); // no body made (no world): the craft still flies
    m_energy = m_startEnergy;
    SetCullingSize(150.0f);

    PhaseManager_c const& phases = PhaseManager_c::Instance();
    // Gunner mode is tested first, so it decides the engine sound even when a boss fight is on as
    // well.
    if (phases.m_gunnerMode)
    {
        PlayThrough(Sounds::m_engineSoundBuffer, Sounds::SFX_BI_PLANE_LOOP, m_engineVolume.GetCurrent(),
                    m_engineSource, this);
    }
    else if (phases.DoingBossFight())
    {
        // Set before the sound starts, so the boss fight's volume settings are in place by the
        // time Fly first processes the volume.
        m_engineVolume.SetAccel(4.0f);
        m_engineVolume.m_rate = 8.0f;
        PlayThrough(Sounds::m_notInGunEngineSoundBuffer, Sounds::SFX_BI_PLANE_TURN_FAT,
                    m_engineVolume.GetCurrent(), m_engineSource, this);
    }
    else
    {
        PlayThrough(Sounds::m_notInGunEngineSoundBuffer, Sounds::SFX_BI_PLANE_LOOP,
                    m_engineVolume.GetCurrent(), m_engineSource, this);
    }
}

// The sounds and particle systems are started apart from the craft's own layers, so each held one
// is stopped here, ahead of PrepareForDeletion.
EntityAircraft_c::~EntityAircraft_c()
{
    m_gunSound.Stop();
    FadeOut(m_engineSource);
    FadeOut(m_turnSource);
    HazardEffects::Stop(m_smokeTrailLower.Get());
    HazardEffects::Stop(m_smokeTrailTop.Get());
    HazardEffects::Stop(m_muzzleShimmer.Get());
    PrepareForDeletion();
}

void EntityAircraft_c::CreateLayers()
{
    m_planeLayer = AddLayer(*this, "FOCKER_PLANE_00", 0, b2Vec2(0.0f, 0.0f), 1.0f);
    m_propellerLayer = AddLayer(*this, "ZEPPELIN_PROP_01", 1, b2Vec2(250.0f, -30.0f), 0.5f);
}

void EntityAircraft_c::PostPhysicsSetup()
{
    // The constructor calls this itself, so a further call must find the state in place and leave;
    // otherwise a second state would be added.
    if (GetStateManager().GetCurrentState() != nullptr)
    {
        return;
    }
    AddState(*new EntityStateAircraft_c());
    ChangeState("Aircraft");
}

void EntityAircraft_c::SnapPosition(b2Vec2 const& position)
{
    Entity_c::SnapPosition(position);
    // Fly sets the position from this spring each frame, so without the snap the craft would be
    // pulled back to where the spring still stood.
    m_positionSpring.Snap(position);
}

void EntityAircraft_c::SetFlipX(bool flip)
{
    // The hit shape's flag is set even without a compound sprite; with one, shape and picture turn
    // together.
    m_flipPolygonX = flip;
    if (GetCompoundSprite() != nullptr)
    {
        GetCompoundSprite()->SetFlipX(flip);
    }
}

void EntityStateAircraft_c::PrePhysicsStepTick(Engine::Entity::Entity_c& craft, float dt)
{
    // The cast is unchecked, so this state may be added to an EntityAircraft_c only.
    static_cast<EntityAircraft_c&>(craft).Fly(dt);
}

void EntityStateAircraft_c::ProcessMovement(Engine::Entity::Entity_c& craft, float dt)
{
    static_cast<EntityAircraft_c&>(craft).m_gunSound.Tick(dt);
}

// A living craft follows its script through the position spring, any other goes to Dive; both then
// share the spring steps, the smoke, the guns and the removal tests. The order matters: the guns
// and smoke use the position set in this same frame.
void EntityAircraft_c::Fly(float dt)
{
    if (m_engineSource)
    {
        m_engineVolume.Process(dt);
        m_engineSource->SetVolumedB(m_engineVolume.GetCurrent());
    }
    // Read once, so the heading and the smoke trail use the same facing throughout the frame.
    bool const mirrored = IsMirrored();
    if (GetLifeState() == LifeState::Alive)
    {
        // Kept for the end of the frame, so the last scripted step is still flown before the craft
        // is removed.
        m_scriptFinished = m_navigationManager.Process(dt);
        m_positionSpring.SetTarget(m_navigationManager.GetPosition());
        if (m_firingDuration > 0.0f)
        {
            // The frame that uses up the delay does not fire yet: a delay of 0.25 with steps of
            // 0.125 waits two frames and fires on the third.
            if (m_firingDelay > 0.0f)
            {
                m_firingDelay -= dt;
            }
            else
            {
                // The gun loop is started on the first frame of a burst, not on each one.
                if (!m_firing)
                {
                    m_gunSound.Start();
                }
                m_firing = true;
                m_firingDuration -= dt;
                // Ends the burst before Guns runs below. With 0.25 left and steps of 0.125, the
                // first frame shoots and the second reaches 0 and does not.
                if (m_firingDuration <= 0.0f)
                {
                    m_firing = false;
                    m_gunSound.Stop();
                }
            }
        }
    }
    else
    {
        Dive(dt);
    }

    // Taken after Dive has snapped the spring, so movement holds just the spring's own step.
    b2Vec2 const before = m_positionSpring.GetCurrent();
    m_positionSpring.Process(dt);
    b2Vec2 const movement = m_positionSpring.GetCurrent() - before;
    // A craft that did not move has no direction to read, so it keeps its last heading. A diving
    // craft gets its heading from Dive instead.
    if (GetLifeState() == LifeState::Alive && (movement.x != 0.0f || movement.y != 0.0f))
    {
        // A mirrored picture faces the other way, so its rotation is half a turn from the
        // direction of travel.
        m_rotationSpring.SetTarget(Engine::Maths::AngleInDegreesFromVector(movement) +
                                   (mirrored ? 180.0f : 0.0f));
    }
    m_rotationSpring.Process(dt);
    SetPosition(m_positionSpring.GetCurrent());
    SetRotation(m_rotationSpring.GetCurrent());

    if (m_smokeTrailLower.Get() != nullptr && m_smokeTrailTop.Get() != nullptr)
    {
        // The smoke starts behind the craft's middle and shrinks with it: at scale 0.5 it sits 70
        // pixels back.
        float const back = 140.0f * GetBaseScaleX();
        b2Vec2 const at = GetPosition() + Engine::Maths::RotateInDegrees(
                                              b2Vec2(mirrored ? back : -back, 0.0f), -GetRotation());
        HazardEffects::MoveTo(*m_smokeTrailLower.Get(), "JustBehindPlayLayerSS", at);
        HazardEffects::MoveTo(*m_smokeTrailTop.Get(), "JustBehindPlayLayerSS", at);
    }
    // This is how a dive that never breaks apart ends. A living craft may be off screen, since its
    // script can start or pass there.
    if (GetLifeState() != LifeState::Alive && IsOffScreen())
    {
        SetLifeState(LifeState::ToRemove);
    }
    Guns();
    // The life state is asked again so that a craft brought down is not counted as passed, even if
    // its script had finished.
    if (m_scriptFinished && GetLifeState() == LifeState::Alive)
    {
        CountInCurrentRun(PerGameWord::FokkersPassed);
        SetLifeState(LifeState::ToRemove);
    }
    if (m_navigationManager.m_loopStage == 1)
    {
        PlayTurnSound();
    }
}

void EntityAircraft_c::Dive(float dt)
{
    bool const mirrored = IsMirrored();
    m_diveTime += dt;
    float const t = std::clamp(m_diveTime, 0.0f, m_diveDuration);
    // The turn tightens as the dive goes on: 1 at the start, 2.5 halfway and 4 from the full
    // duration onward. A zero duration goes straight to 4 rather than dividing by it.
    m_rotationSpring.SetAccel(m_diveDuration > 0.0f ? 1.0f + 3.0f * t / m_diveDuration : 4.0f);
    m_rotationSpring.SetTarget(mirrored ? -90.0f : 90.0f);
    b2Vec2 step = Engine::Maths::RotateInDegrees(b2Vec2(dt * m_speed, 0.0f), -GetRotation());
    if (mirrored)
    {
        step.x = -step.x;
    }
    // Fly copies this spring into the craft's position, so the step has to be written into the
    // spring and not into the position alone.
    m_positionSpring.Snap(GetPosition() + step);
    Engine::AdvancedSprite::AdvancedSprite_c* const plane =
        m_planeLayer != nullptr ? m_planeLayer->GetSprite() : nullptr;
    // Ping-pong play is changed to a single run once the sprite is on its backward leg; until then
    // each dive frame tests again.
    if (plane != nullptr && plane->GetDirection() == Engine::AdvancedSprite::PlayDirection::Backwards)
    {
        plane->SetPlayType(Engine::AdvancedSprite::PlayType::Once);
    }
    // m_settled is set by a break-up or by a dive in love, so neither gets past this point to
    // burst into pieces.
    if (m_settled || GetLifeState() == LifeState::ToRemove)
    {
        return;
    }
    float const left = std::fabs(
        Engine::Maths::AngleBetweenSigned(m_rotationSpring.GetCurrent(), m_rotationSpring.GetTarget()));
    // With a break angle of 30 and a target of 90, the craft holds together until its rotation has
    // passed 60.
    if (left >= m_breakApartAngle)
    {
        return;
    }
    // Set before the layer is looked up, so the craft is removed even when there is no layer to
    // throw the pieces on.
    SetLifeState(LifeState::ToRemove);
    m_settled = true;
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer2");
    if (layer == nullptr)
    {
        return;
    }
    std::vector<std::string> pieces = {"FOCKER_MIDDLE_00", "FOCKER_BACK_00", "FOCKER_FRONT_00"};
    float const rotation = GetRotation();
    Engine::Entity::EntityExplodingBits_c::ExplodeEntityDirected(
        *layer, *this, pieces, "Gravlin/Particles/SMOKE_TRAIL_LOWER.plist",
        "Gravlin/Particles/SMOKE_TRAIL_TOP.plist", rotation + (mirrored ? 180.0f : 0.0f), rotation, 10.0f,
        m_speed, 1.2f * m_speed, 100.0f, 200.0f);
}

void EntityAircraft_c::Guns()
{
    if (!m_firing)
    {
        // The first frame without fire stops the shimmer and clears the handle, which lets the
        // next burst start a new one.
        if (m_muzzleShimmer.Get() != nullptr)
        {
            HazardEffects::Stop(m_muzzleShimmer.Get());
            m_muzzleShimmer = nullptr;
        }
        return;
    }
    // If no system could be started the handle stays null, so the next firing frame tries again;
    // the bullets do not depend on it.
    if (m_muzzleShimmer.Get() == nullptr)
    {
        m_muzzleShimmer = HazardEffects::Start("InFrontOfPlayLayerSS",
                                               "Gravlin/Particles/MISSILE_SHIMMER.plist", GetPosition());
        if (m_muzzleShimmer.Get() != nullptr)
        {
            m_muzzleShimmer->setPositionType(Stage::ParticlePositionType::Grouped);
        }
    }
    // The muzzle offsets run along the y axis, so the gun angle is a quarter turn from the craft's
    // rotation: rotation 0 gives -90, or 90 when mirrored.
    float const gunAngle = GetRotation() + (IsMirrored() ? 90.0f : -90.0f);
    // The type given here is the one ResolveContact looks for to let these bullets pass through
    // other craft of this kind.
    EntityGunBarrageBalloon_c::BulletStream(GetPosition(), gunAngle, b2Vec2(0.0f, -300.0f), 0.0f,
                                            "FokkerBullet", 1.0f, false);
    if (m_muzzleShimmer.Get() != nullptr)
    {
        // Uses the same angle as the bullets but 360 instead of 300, so the shimmer sits 60 pixels
        // farther out.
        HazardEffects::MoveTo(*m_muzzleShimmer.Get(), "InFrontOfPlayLayerSS",
                              GetPosition() +
                                  Engine::Maths::RotateInDegrees(b2Vec2(0.0f, -360.0f), -gunAngle));
    }
}

void EntityAircraft_c::PlayTurnSound()
{
    Engine::AD::SoundBuffer_c& group = PhaseManager_c::Instance().m_gunnerMode
                                           ? Sounds::m_engineSoundBuffer
                                           : Sounds::m_bomberDroneSoundBuffer;
    // Shares m_turnSource between the scripted turn and the start of a dive, so the destructor has
    // one handle to fade.
    PlayThrough(group, Sounds::SFX_BI_PLANE_TURN, kNoVolume, m_turnSource, this);
}

// Turns a flying craft into a falling one and returns whether it did. With force, a craft that is
// already diving is accepted too; without it, only a living one is.
bool EntityAircraft_c::StartNoseDive(Engine::Entity::Entity_c* attractor, bool force, bool explode,
                                     bool inLove)
{
    // A craft already removed is never brought back, whatever the caller forces.
    if ((!force && GetLifeState() != LifeState::Alive) || GetLifeState() == LifeState::ToRemove)
    {
        return false;
    }
    // From here on Fly calls Dive instead of the script, and new contacts are refused.
    SetLifeState(LifeState::Died);
    b2Vec2 const position = GetPosition();
    if (explode)
    {
        FokkerExplosionEffect(position);
    }
    // Half the dives throw out a glimzer: a real entity when there is an attractor to give it,
    // otherwise just a particle effect. Either way a line is spoken.
    if (Engine::Maths::RandomBool())
    {
        if (attractor != nullptr)
        {
            new EntityGlimzer_c(position, *attractor);
        }
        else
        {
            HazardEffects::Start("JustBehindPlayLayerSS", "Gravlin/Particles/DEAD_GLIMZ.plist", position);
        }
        // The handle is local and no entity is attached, so the craft's destructor does not fade
        // this speech.
        Engine::AD::SourceHandle speech;
        PlayThrough(Sounds::m_ejectGlimSoundBuffer,
                    inLove ? static_cast<Engine::AD::SoundBase_c&>(Sounds::SPEECH_GLIMZERS_IN_LOVE)
                           : static_cast<Engine::AD::SoundBase_c&>(Sounds::SPEECH_GLIMZERS_EJECT_GLIM),
                    0.0f, speech, nullptr);
    }
    // Fly moves the trails only when both exist, so a dive without an explosion leaves no smoke.
    if (explode)
    {
        m_smokeTrailLower = HazardEffects::Start("JustBehindPlayLayerSS",
                                                 "Gravlin/Particles/SMOKE_TRAIL_LOWER.plist", position);
        m_smokeTrailTop = HazardEffects::Start("JustBehindPlayLayerSS",
                                               "Gravlin/Particles/SMOKE_TRAIL_TOP.plist", position, 1);
    }
    if (inLove)
    {
        // Makes Dive skip the break-up, so a craft in love falls in one piece and is removed once
        // off screen.
        m_settled = true;
    }
    // The guns fall silent with the dive: the loop would otherwise play on until the craft goes.
    m_firing = false;
    m_gunSound.Stop();
    // Sets how long Dive takes to reach its tightest turn, not when the dive ends.
    m_diveDuration = Engine::Maths::RandomFloatRange(1.5f, 2.5f);
    float const lurch = Engine::Maths::RandomSgn() * Engine::Maths::RandomFloatRange(15.0f, 45.0f);
    // The craft is knocked 15 to 45 degrees either way at once, and the spring then turns it from
    // there toward the dive.
    m_rotationSpring.Snap(m_rotationSpring.GetCurrent() + lurch);
    PhaseManager_c::Instance().RecordCraftDown(position);
    PlayTurnSound();
    return true;
}

void EntityAircraft_c::FokkerExplosionEffect(b2Vec2 const& position)
{
    char const* const lists[5] = {
        "Gravlin/Particles/BOMB_SHOCKWAVE.plist", "Gravlin/Particles/FIRE_EXPLOSION_LOWER.plist",
        "Gravlin/Particles/FIRE_EXPLOSION_TOP.plist", "Gravlin/Particles/EXPLOSION_FLASH.plist",
        "Gravlin/Particles/BRIGHT_FLASH.plist"};
    for (int i = 0; i < 5; ++i)
    {
        // The order runs from 1 to 5 along the list, so the list's sequence matters.
        HazardEffects::Start("InFrontOfPlayLayerSS", lists[i], position, i + 1);
    }
    Engine::AD::SourceHandle sound;
    PlayThrough(Sounds::m_explosionSoundBuffer, Sounds::SFX_FOKKER_EXPLODE, -4.0f, sound, nullptr);
}

int EntityAircraft_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    // An off-screen or falling craft refuses contact with everything, the hero included.
    if (IsOffScreen() || GetLifeState() != LifeState::Alive)
    {
        return CollideAnswer::Never;
    }
    // The cast below is unchecked, so anything not named "Gravlin" has to leave here.
    if (!Is(other, kGravlin))
    {
        return CollideAnswer::NoOpinion;
    }
    return HeroUntouchable(static_cast<EntityGravlin_c const&>(other)) ? CollideAnswer::Never
                                                                       : CollideAnswer::NoOpinion;
}

bool EntityAircraft_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold)
{
    (void)manifold;
    // Asked again because a craft can change state after a contact was allowed: of two bullets
    // landing together, the first starts the dive and the second must not count another kill.
    if (IsOffScreen() || GetLifeState() != LifeState::Alive)
    {
        return true;
    }
    if (Is(other, kBullet))
    {
        if (Typed(other, kFokkerBullet))
        {
            return true; // its own kind's bullets pass
        }
        ModifyEnergy(-1.0f);
        if (GetEnergy() > 0.0f)
        {
            return true;
        }
        // Any other bullet still brings the craft down, but the run's count and the kill credit
        // are for this type alone.
        if (Typed(other, kBexoBullet))
        {
            CountInCurrentRun(PerGameWord::FokkersShot);
            HazardKills::CreditBulletKill(other);
        }
        StartNoseDive(nullptr, true, true, false);
    }
    else if (Is(other, kDoggy))
    {
        // The credit call also decides the outcome: when it answers false, the craft flies on
        // unharmed.
        if (HazardKills::CreditSpinningPirate(other, *this))
        {
            StartNoseDive(nullptr, true, true, false);
        }
    }
    else if (Is(other, kMissile))
    {
        // Missiles of other types have no effect on the craft.
        if (Typed(other, kDoggyBomb) || Typed(other, kPilotDogSidewinder))
        {
            StartNoseDive(nullptr, true, true, false);
        }
    }
    else if (Is(other, kGravlin))
    {
        RamHero(other);
    }
    return true;
}

// The craft goes into its dive on every path; the paths differ in what the hero loses.
void EntityAircraft_c::RamHero(Engine::Entity::Entity_c& other)
{
    auto& hero = static_cast<EntityGravlin_c&>(other);
    // ShouldCollide refuses such a hero beforehand, so this covers one who became untouchable
    // between the two calls. He loses nothing.
    if (HeroUntouchable(hero))
    {
        StartNoseDive(nullptr, true, true, false);
        return;
    }
    if (hero.HasActivePowerUp())
    {
        // A false answer ends the matter with the craft's dive; a true one goes on to the fatal
        // part at the end.
        if (!hero.ApplyStunWithAShield(false))
        {
            StartNoseDive(nullptr, true, true, false);
            return;
        }
    }
    else
    {
        bool const full = !hero.IsAtTerminalVelocity(); // at full speed: no lost speed, no tumble
        // When the stun is not applied, the hero keeps his energy too.
        if (!hero.ApplyStun(full, full, -1.0f, -1.0f))
        {
            StartNoseDive(nullptr, true, true, false);
            return;
        }
        hero.ModifyEnergy(-1.0f);
        // A hero with 2 drops to 1, trails smoke and lives; one with 1 reaches 0 and goes on to
        // the death below.
        if (hero.GetEnergy() != 0.0f)
        {
            hero.ApplyHitTrail(EntityGravlin_c::HitTrailType::Smoke);
            StartNoseDive(nullptr, true, true, false);
            return;
        }
    }
    // Both fatal paths, with and without a power-up, meet here, so a death is counted once.
    hero.ModifyEnergy(-100.0f);
    CountInCurrentRun(PerGameWord::DeathsByFokker);
    StartNoseDive(nullptr, true, true, false);
}
} // namespace Gravlin::Entity
