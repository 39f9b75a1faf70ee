// The pirate balloon: construction, drift, rocking, the propellers and the bounce.
#include "game/entities/craft/EntityPirateBarrageBalloon.h"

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
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::Entity::CollideAnswer;
using Engine::Entity::LifeState;
using Engine::General::Variant_c;
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using Sounds = AD::SoundList_c;

// Null unless the hero exists and is alive, so a dying hero is not hurt again by the propellers.
EntityGravlin_c* LiveHero()
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    EntityGravlin_c* const hero = game != nullptr ? game->GetGravlin() : nullptr;
    return hero != nullptr && hero->GetLifeState() == LifeState::Alive ? hero : nullptr;
}

// True while either invulnerability timer runs or he is stunned. The body's two collision methods
// use it; the propellers deliberately apply a narrower test of their own.
bool Guarded(EntityGravlin_c const& hero)
{
    return hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f || hero.GetIsStunned();
}
} // namespace

// Builds the balloon in one of two roles. Scenery goes without smoke and propeller zones, while
// the polygon body depends on interactive alone, so the two flags must be passed consistently.
EntityPirateBarrageBalloon_c::EntityPirateBarrageBalloon_c(
    EntityFallSpeedController_c::SetupData const& fallSpeed, bool scenery, bool interactive,
    b2Vec2 const& position, float scale, int z, bool withSound, bool flipX, float)
    : Entity_c("PirateBarrageBalloon", "PirateBarrageBalloon"),
      m_rockingSpeed(Engine::Maths::RandomFloatRange(1.0f, 2.0f)),
      m_rockingAmplitude(Engine::Maths::RandomFloatRange(1.0f, 5.0f)), m_withSound(withSound), m_scale(scale),
      m_fallSpeedController(fallSpeed), m_scenery(scenery)
{
    SetCullingSize(270.0f, 140.0f);
    CreateLayers(z);
    SetPosition(position);
    SetScale(scale);
    if (flipX)
    {
        GetOrCreateCompoundSprite().SetFlipX(true);
    }
    if (interactive)
    {
        SetupPolygonHits("PIRATE_BARRAGE_BODY_00", 1.0f);
        // Moved by setting positions, which never wakes a body: kept awake, it meets a still hero.
        if (b2Body* const physics = GetPhysicsBody())
        {
            physics->SetSleepingAllowed(false);
        }
    }
    // Speed, amplitude and starting phase are all random, so several balloons on screen do not
    // rock in step.
    m_rockingPhase = Engine::Maths::RandomFloatRange(0.0f, 1.0f);
    if (withSound)
    {
        // Room is made before the new sound starts and the handle is filed after it, which keeps
        // each buffer within its limit. Note the pairing: m_engineSounds holds the zeppelin drone
        // and m_droneSounds the chopper loop.
        m_engineSounds.MakeRoom();
        Sounds::SFX_RUZOV_ZEPPELIN_DRONE.Play(-8.0f, m_engineSources[0], *this);
        m_engineSounds.File(m_engineSources[0]);
        m_droneSounds.MakeRoom();
        Sounds::SFX_PIRATE_CHOPPER.Play(-8.0f, m_engineSources[1], *this);
        m_droneSounds.File(m_engineSources[1]);
    }
    if (!scenery)
    {
        using Engine::Zones::Zone;
        using Engine::Zones::ZoneShapeSquare;
        for (int i = 0; i < 2; ++i)
        {
            m_engineSmoke[i].Hold(HazardEffects::Start("JustBehindPlayLayerSS",
                                                       "Gravlin/Particles/PIRATE_ENGINES.plist", position));
            // Created at the origin; UpdateEngines moves each zone onto its propeller at every
            // drift step. The size is fixed here from the scale passed in.
            m_propellerZones[i] =
                new Zone("", *new ZoneShapeSquare(b2Vec2(0.0f, 0.0f), 0.0f, 100.0f * scale, 40.0f * scale));
            m_propellerZones[i]->EnableSensor();
        }
    }
    AddState(*new EntityStatePirateBarrageBalloon_c());
    // The name must match the one the state gives itself in its constructor.
    ChangeState("Pirate");
}

EntityPirateBarrageBalloon_c::~EntityPirateBarrageBalloon_c()
{
    for (Engine::AD::SourceHandle& source : m_engineSources)
    {
        // The handles are empty for a balloon built without sound.
        if (source)
        {
            source->StopSound(true);
            source.reset();
        }
    }
    for (int i = 0; i < 2; ++i)
    {
        m_engineSmoke[i].Release();
        // Scenery never received zones, and deleting a null pointer does nothing, so both roles
        // share this loop.
        delete m_propellerZones[i];
        m_propellerZones[i] = nullptr;
    }
    PrepareForDeletion();
}

// Adds the six parts from a table, row by row. The hull and fins go behind the play layer and the
// engines in front of it, except for scenery, where everything shares the background layer.
void EntityPirateBarrageBalloon_c::CreateLayers(int z)
{
    char const* const back = m_scenery ? "BackgroundLayer" : "JustBehindPlayLayer";
    char const* const front = m_scenery ? "BackgroundLayer" : "PlayLayer";
    struct Row
    {
        char const* layer;
        char const* frame;
        int localZ;
        Motion::Enum motion;
        b2Vec2 offset;
        float rotation;
    };
    Motion::Enum const root = Motion::AttachToRootWithRelativeOffset;
    Motion::Enum const previous = Motion::AttachToPreviousLayerWithRelativeOffset;
    // Row order matters twice. Each propeller hangs on the layer added just before it, so it must
    // directly follow its engine, and the engines are picked out below by their places, 2 and 4.
    Row const rows[] = {
        {back, "PIRATE_BARRAGE_BODY_00", 0, root, b2Vec2(0.0f, 0.0f), 0.0f},
        {back, "PIRATE_BARRAGE_FINS_00", -1, root, b2Vec2(0.0f, 0.0f), 0.0f},
        {front, "PIRATE_BARRAGE_ENGINES_00", 0, root, b2Vec2(135.0f, -70.0f), 0.0f},
        {front, "ZEPPELIN_PROP_01", 1, previous, b2Vec2(-5.0f, 60.0f), -90.0f},
        {front, "PIRATE_BARRAGE_ENGINES_00", 0, root, b2Vec2(-95.0f, -80.0f), 0.0f},
        {front, "ZEPPELIN_PROP_01", 1, previous, b2Vec2(-5.0f, 60.0f), -90.0f},
    };
    Engine::AdvancedSprite::CompoundSpriteLayer* made[6] = {};
    int i = 0;
    for (Row const& row : rows)
    {
        Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
        description.m_layer = Engine::LayerManager::Instance().GetLayer(row.layer);
        description.m_zOrder = z;
        description.m_localZ = row.localZ;
        description.m_animationName = row.frame;
        description.m_motionType = row.motion;
        description.m_offset = row.offset;
        description.m_rotationOffset = row.rotation;
        made[i++] = GetOrCreateCompoundSprite().AddLayer(description);
    }
    if (made[1] != nullptr && made[1]->GetSprite() != nullptr)
    {
        // A random first frame and frame rate keep the fins of two balloons from flapping
        // together.
        made[1]->GetSprite()->SetToRandomFrame();
        made[1]->SetFrameRate(Engine::Maths::RandomIntegerRangeExclusive(15, 25, -1));
    }
    m_engineLayers[0] = made[2];
    m_engineLayers[1] = made[4];
}

void EntityPirateBarrageBalloon_c::SnapPosition(b2Vec2 const& position)
{
    Entity_c::SnapPosition(position);
}

// Places smoke and zones from the engine layers' own positions, so they follow the hull's rocking,
// then charges the hero for being in either propeller. Without a layer the balloon's own position
// and rotation stand in.
void EntityPirateBarrageBalloon_c::UpdateEngines()
{
    float const s = GetBaseScaleX();
    bool inside = false;
    EntityGravlin_c* const hero = LiveHero();
    for (int i = 0; i < 2; ++i)
    {
        Engine::AdvancedSprite::CompoundSpriteLayer const* const layer = m_engineLayers[i];
        b2Vec2 const at = layer != nullptr ? layer->GetPosition() : GetPosition();
        float const rotation = layer != nullptr ? layer->GetRotation() : GetRotation();
        // The offset is turned with the engine, so the smoke stays 60 scaled units on one side of
        // it and the blades' zone 70 on the other, whatever the roll.
        m_engineSmoke[i].MoveTo(at + Engine::Maths::RotateInDegrees(b2Vec2(0.0f, -60.0f * s), -rotation));
        if (m_propellerZones[i] == nullptr)
        {
            continue;
        }
        Engine::Zones::ZoneShape& shape = m_propellerZones[i]->GetShape();
        shape.SetPosition(at + Engine::Maths::RotateInDegrees(b2Vec2(0.0f, 70.0f * s), -rotation));
        shape.SetRotation(rotation);
        // Once one propeller has him the second is not tested, so overlapping both costs no more
        // than one. Its zone has still been moved by then.
        inside = inside || (hero != nullptr && shape.IsEntityInZone(*hero, hero->GetPositionWithOffset()));
    }
    // The stun's m_invulnerableTime and the shield do not keep him out of the blades.
    if (!inside || hero->IsSuperJumping() || hero->m_extraInvulnerableTime > 0.0f)
    {
        return;
    }
    // Only the point that takes his last energy kills and counts: a hero left at 0 for a frame before
    // his death state takes over is not counted again.
    bool const took = hero->GetEnergy() > 0.0f && hero->ModifyEnergy(-1.0f);
    if (took && hero->GetEnergy() <= 0.0f)
    {
        hero->m_energyBeforeEviscerate = 0.0f;
        hero->ModifyEnergy(-100.0f);
        hero->m_deathType = EntityGravlin_c::DeathType::Eviscerate;
        CountInCurrentRun(PerGameWord::DeathsByPirate);
    }
    Sounds::SFX_PROP_DEATH.Play(-2.5f);
}

// Moves the balloon by its fall speed controller and measures the velocity from the distance
// really covered; Rock later turns the sideways part of it into roll.
void EntityPirateBarrageBalloon_c::Drift(float dt)
{
    b2Vec2 const old = GetPosition();
    b2Vec2 now = old;
    m_fallSpeedController.Process(dt, now);
    SetPosition(now);
    m_velocity = CraftParts::MeasuredVelocity(old, now, dt, m_velocity);
    // Takes no animation time. It stands between the move and UpdateEngines, which reads the
    // layers' positions.
    GetOrCreateCompoundSprite().Tick(0.0f);
    if (!m_scenery)
    {
        // The zones exist only when the balloon was built as non-scenery, so m_scenery must not
        // change after construction or this loop would meet null pointers.
        for (Engine::Zones::Zone* zone : m_propellerZones)
        {
            zone->DisableSensor();
        }
        UpdateEngines();
    }
}

// Tilts the hull by a slow sine plus a lean from its sideways speed, smoothed by a spring. The
// bounce shake is added after the spring, so a hit shows at once and is not smoothed away.
void EntityPirateBarrageBalloon_c::Rock(float dt)
{
    m_rockingPhase = CraftParts::WrapPhase(m_rockingPhase + dt * m_rockingSpeed);
    m_shake.Process(dt);
    // The lean is capped at 30 degrees: a sideways speed of 1250 gives 15, and 2500 or more gives
    // the full 30. The sine adds at most 5 either way.
    float const roll = std::sin(m_rockingPhase) * m_rockingAmplitude +
                       std::clamp(m_velocity.x / 2500.0f, -1.0f, 1.0f) * 30.0f;
    m_rollSpring.SetTarget(roll);
    m_rollSpring.Process(dt);
    SetRotation(m_rollSpring.GetCurrentSigned() + m_shake.Rotation());
    CraftParts::Breathe(*this, m_scale, m_rockingPhase);
    if (IsOffTopOfScreen())
    {
        CountInCurrentRun(PerGameWord::PiratesPassed);
        SetLifeState(LifeState::ToRemove);
    }
}

// Filters pairs before contact. Off screen nothing touches the balloon; on screen only bullets and
// an unguarded hero are left to the usual rules, and everything else passes through.
int EntityPirateBarrageBalloon_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    if (IsOffScreen())
    {
        return CollideAnswer::Never;
    }
    if (other.GetName() != Variant_c("Gravlin"))
    {
        return other.GetName() == Variant_c("Bullet") ? CollideAnswer::NoOpinion : CollideAnswer::Never;
    }
    return Guarded(static_cast<EntityGravlin_c const&>(other)) ? CollideAnswer::Never
                                                               : CollideAnswer::NoOpinion;
}

// Deals with a hero touching the hull: a power-up absorbs the hit, otherwise he is stunned and the
// bounce is scored. The answer is true on every path, so the result does not tell whether a bounce
// took place.
bool EntityPirateBarrageBalloon_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold)
{
    if (other.GetName() != Variant_c("Gravlin"))
    {
        return true;
    }
    auto& hero = static_cast<EntityGravlin_c&>(other);
    // Asked again although ShouldCollide asked before, since an earlier contact may have stunned
    // him in the meantime.
    if (Guarded(hero))
    {
        return true;
    }
    // With a power-up he takes the shield's form of stun, and no bounce, points or shake follow.
    if (hero.HasActivePowerUp())
    {
        hero.ApplyStunWithAShield(false);
        return true;
    }
    // Count, points, effect and shake hang on the stun being accepted, so a refused one scores
    // nothing.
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

// The drift runs before the physics step so that contacts are found at the balloon's new position.
// The cast holds only while this state is added to pirate balloons alone.
void EntityStatePirateBarrageBalloon_c::PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt)
{
    static_cast<EntityPirateBarrageBalloon_c&>(entity).Drift(dt);
}

void EntityStatePirateBarrageBalloon_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    static_cast<EntityPirateBarrageBalloon_c&>(entity).Rock(dt);
}
} // namespace Gravlin::Entity
