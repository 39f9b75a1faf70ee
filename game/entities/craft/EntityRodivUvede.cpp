// The boss zeppelin: construction, the script step, rocking, the engines and their zones, sounds.
#include "game/entities/craft/EntityRodivUvede.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Source.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/EffectSprites.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/CraftParts.h"
#include "game/entities/craft/EntityStateRodivUvedeAttackedByDog.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/hazards/HeroHit.h"
#include "game/entities/pals/EntityPirateDoggy.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::Entity::LifeState;
using Engine::General::Variant_c;
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using Sounds = AD::SoundList_c;

// Builds the airship from sprite layers and runs it in two steps that its "Rurur" state calls.
// ScriptStep takes the navigation position, smooths it through a spring, places the craft, and
// only then processes the engines, because their arms, zones and exhaust are placed from the
// craft's layers. Rock turns the velocity measured there into a roll and moves the hatch. Orders
// to an engine only set start, target and duration, and Engine_c::Process plays them out frame by
// frame through springs.
constexpr float kEngineScale = 1.3f;
constexpr float kPlacementY = -50.0f; // the drawn position is the script's plus scale x (0, -50)
constexpr float kFadeInTime = 4.0f;
constexpr float kCloseVolume = -22.0f;

Engine::AdvancedSprite::CompoundSpriteLayer* AddLayer(Engine::Entity::Entity_c& craft, char const* layer,
                                                      char const* frame, int z, int localZ,
                                                      Motion::Enum motion, b2Vec2 offset, float scale = 1.0f,
                                                      b2Vec2 pivot = b2Vec2(0.0f, 0.0f))
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.m_layer = Engine::LayerManager::Instance().GetLayer(layer);
    description.m_zOrder = z;
    description.m_localZ = localZ;
    description.m_animationName = frame;
    description.m_motionType = motion;
    description.m_offset = offset;
    description.m_scaleX = scale;
    description.m_scaleY = scale;
    description.m_pivot = pivot;
    return craft.GetOrCreateCompoundSprite().AddLayer(description);
}

// Falls back to the craft's own position when the layer is missing, so zones, explosions and
// sounds still have a place to work from.
b2Vec2 LayerPosition(Engine::AdvancedSprite::CompoundSpriteLayer const* layer,
                     Engine::Entity::Entity_c& craft)
{
    return layer != nullptr ? layer->GetPosition() : craft.GetPosition();
}
float LayerRotation(Engine::AdvancedSprite::CompoundSpriteLayer const* layer)
{
    return layer != nullptr ? layer->GetRotation() : 0.0f;
}
} // namespace

float const EntityRodivUvede_c::m_propellerZoneHalfHeight = 611.0f;
float const EntityRodivUvede_c::m_propellerZoneHalfWidth = 221.0f;
float const EntityRodivUvede_c::m_stunZoneHalfWidth = 442.0f;
float const EntityRodivUvede_c::m_stunZoneHalfHeight = 390.0f;
// The size of a full slide: an offset order of 1 moves an arm by about 236.7.
float const EntityRodivUvede_c::m_armFactor = 400.0f / 1.69f;
float const EntityRodivUvede_c::m_stallTime = 5.0f;
b2Vec2 const EntityRodivUvede_c::m_hatchOpenPoint(-110.0f, -123.0f);
b2Vec2 const EntityRodivUvede_c::m_hatchShutPoint(10.0f, -128.0f);

// ---- one engine ----

EntityRodivUvede_c::Engine_c::Engine_c()
{
    using Engine::Zones::Zone;
    using Engine::Zones::ZoneShapeSquare;
    // Both zones start at the origin with their sensors on. The first Process call puts them on
    // the arm and turns the sensors off, and from then on hits are found by asking each shape
    // directly.
    m_propellerZone = new Zone("", *new ZoneShapeSquare(b2Vec2(0.0f, 0.0f), 0.0f, m_propellerZoneHalfWidth,
                                                        m_propellerZoneHalfHeight));
    m_stunZone = new Zone(
        "", *new ZoneShapeSquare(b2Vec2(0.0f, 0.0f), 0.0f, m_stunZoneHalfWidth, m_stunZoneHalfHeight));
    m_propellerZone->EnableSensor();
    m_stunZone->EnableSensor();
    for (HeldParticles_c& exhaust : m_exhaust)
    {
        exhaust.Hold(
            HazardEffects::Start("PlayLayerSS", "Gravlin/Particles/BLACK_EXHAUST.plist", b2Vec2(0, 0)));
    }
}

EntityRodivUvede_c::Engine_c::~Engine_c()
{
    delete m_propellerZone;
    delete m_stunZone;
    m_propellerZone = nullptr;
    m_stunZone = nullptr;
    for (HeldParticles_c& exhaust : m_exhaust)
    {
        exhaust.Release();
    }
}

// An angle that is not finite becomes 0 here, while SetTargetAngle ignores such an order. A
// duration of 0 is what marks the engine as having no timed turn, so clearing it also makes
// IsMoving forget the turn.
void EntityRodivUvede_c::Engine_c::SnapTargetAngle(float angle)
{
    angle = std::isfinite(angle) ? angle : 0.0f;
    m_angleSpring.Snap(angle);
    m_angleTarget = angle;
    m_angleDuration = 0.0f;
    m_angleElapsed = 0.0f;
    // The layer is turned at once, without waiting for Process. SnapTargetOffset has no such step,
    // so a snapped slide shows only after the next Process.
    if (m_armLayer != nullptr)
    {
        m_armLayer->SetRotationOffset(angle);
    }
}

void EntityRodivUvede_c::Engine_c::SetTargetAngle(float angle, float duration, bool playSound)
{
    if (!std::isfinite(angle))
    {
        return; // an order without an angle changes nothing
    }
    // Written as a negated test so that a duration that is not a number also snaps instead of
    // reaching the division in Process.
    if (!(duration > 0.0f))
    {
        SnapTargetAngle(angle);
        return;
    }
    // The turn starts from where the spring is now, not from the old target, so an order given in
    // the middle of a turn or a stall takes over without a jump.
    m_angleStart = m_angleSpring.GetCurrent();
    m_angleTarget = angle;
    // Kept as a signed turn rather than an end angle: going from 350 to 10 covers 20 degrees
    // forward, not 340 back.
    m_angleDelta = CraftParts::ShortestTurn(m_angleStart, angle);
    m_angleDuration = duration;
    m_angleElapsed = 0.0f;
    if (playSound)
    {
        Sounds::SFX_RURUR_ENGINE_TURN.Play();
    }
}

void EntityRodivUvede_c::Engine_c::SnapTargetOffset(float offset)
{
    offset = std::isfinite(offset) ? offset : 0.0f;
    // m_armFactor here is the engine's own signed member, not the craft's static constant of the
    // same name. The spring, the start and the target all hold the multiplied value.
    m_offsetSpring.Snap(offset * m_armFactor);
    m_offsetTarget = offset * m_armFactor;
    m_offsetDuration = 0.0f;
    m_offsetElapsed = 0.0f;
}

void EntityRodivUvede_c::Engine_c::SetTargetOffset(float offset, float duration)
{
    if (!std::isfinite(offset))
    {
        return;
    }
    if (!(duration > 0.0f))
    {
        SnapTargetOffset(offset);
        return;
    }
    m_offsetStart = m_offsetSpring.GetCurrent();
    // An order of 0.5 becomes about 118.3 for the first engine and -118.3 for the second.
    m_offsetTarget = offset * m_armFactor;
    m_offsetDuration = duration;
    m_offsetElapsed = 0.0f;
}

void EntityRodivUvede_c::Engine_c::Stall(EntityRodivUvede_c& craft)
{
    Engine::AD::SourceHandle later;
    Sounds::SFX_RURUR_ENGINE_BANG.Play();
    Sounds::SFX_RURUR_ENGINE_BANG.Play(-96.0f, 0.5f, later);
    Engine::AD::SourceHandle stall;
    Sounds::SFX_RURUR_ENGINE_STALL.Play(-96.0f, 0.5f, stall);
    // The explosion's offset is fixed in world axes and does not turn with the arm.
    EngineExplodeEffect(LayerPosition(m_armLayer, craft) + b2Vec2(290.0f, -430.0f), 3.0f);
    // The timer is set, not added to, so several hits never stall the engine for longer than
    // m_stallTime after the last one.
    m_stallTimer = m_stallTime;
}

// The order matters: timed moves set the spring targets, the springs move the arm layer, the zones
// are placed from the moved layer, and only then are the hero, bombs and pals tested against them.
void EntityRodivUvede_c::Engine_c::Process(EntityRodivUvede_c& craft, float dt)
{
    dt = std::max(dt, 0.0f);
    // With no timed turn running the spring keeps its present target, including one left there by
    // a stall.
    float angleTarget = m_angleSpring.GetTarget();
    if (m_angleDuration > 0.0f)
    {
        m_angleElapsed = std::min(m_angleElapsed + dt, m_angleDuration);
        // Linear in time: from 0 with a delta of 90 over 2 s, the target is 22.5 after 0.5 s. The
        // elapsed time is capped at the duration, so a long frame lands on the end of the turn and
        // never past it.
        angleTarget = m_angleStart + m_angleElapsed / m_angleDuration * m_angleDelta;
        if (m_angleElapsed >= m_angleDuration)
        {
            m_angleDuration = 0.0f;
        }
    }
    if (m_offsetDuration > 0.0f)
    {
        m_offsetElapsed = std::min(m_offsetElapsed + dt, m_offsetDuration);
        m_offsetSpring.SetTarget(m_offsetStart +
                                 (m_offsetTarget - m_offsetStart) * m_offsetElapsed / m_offsetDuration);
        if (m_offsetElapsed >= m_offsetDuration)
        {
            m_offsetDuration = 0.0f;
        }
    }
    if (m_stallTimer > 0.0f)
    {
        m_stallTimer -= dt;
        // A stall overrides the angle but not the clock of a timed turn, which runs on above; a
        // turn that outlasts the stall resumes at the angle due by then. An arm left of the craft
        // goes to 180 and any other to 0, which points the propeller away from the body. The slide
        // is not held.
        angleTarget = LayerPosition(m_armLayer, craft).x < craft.GetPosition().x ? 180.0f : 0.0f;
    }
    m_angleSpring.SetTarget(angleTarget);
    m_angleSpring.Process(dt);
    m_offsetSpring.Process(dt);
    float const rotation = m_angleSpring.GetCurrent();
    if (m_armLayer != nullptr)
    {
        m_armLayer->SetRotationOffset(rotation);
        b2Vec2 offset = m_armLayer->GetOffset();
        // Only x slides, measured from the offset the layer was built with; y is kept as it is.
        offset.x = m_baseX + m_offsetSpring.GetCurrent();
        m_armLayer->SetOffset(offset);
        // A tick of no time comes before the layer is read back below, so that zones and exhaust
        // follow this frame's arm instead of the last one's.
        craft.GetOrCreateCompoundSprite().Tick(0.0f);
    }

    float const armRotation = LayerRotation(m_armLayer);
    b2Vec2 const arm = LayerPosition(m_armLayer, craft);
    float const s = craft.GetBaseScaleX();
    // RotateInDegrees needs the layer's rotation negated, while the shapes take it unchanged. At
    // scale 1 and rotation 0 the blades' centre is 130 to the right of the arm (1.3 x 100) and the
    // stun centre is at (-26, -13). The craft's scale moves these centres but does not resize the
    // zones.
    m_propellerZoneCentre =
        arm + kEngineScale * Engine::Maths::RotateInDegrees(b2Vec2(100.0f * s, 0.0f), -armRotation);
    b2Vec2 const stunCentre =
        arm + kEngineScale * Engine::Maths::RotateInDegrees(b2Vec2(-20.0f * s, -10.0f * s), -armRotation);
    Engine::Zones::ZoneShape& propeller = m_propellerZone->GetShape();
    Engine::Zones::ZoneShape& stun = m_stunZone->GetShape();
    propeller.SetPosition(m_propellerZoneCentre);
    propeller.SetRotation(armRotation);
    stun.SetPosition(stunCentre);
    stun.SetRotation(armRotation);
    m_propellerZone->DisableSensor();
    m_stunZone->DisableSensor();

    if (EntityGravlin_c* hero = LiveHero())
    {
        // Either timer protects him from the stun, but only the extra one counts against the
        // blades.
        bool const guarded = hero->m_invulnerableTime > 0.0f || hero->m_extraInvulnerableTime > 0.0f;
        // The blades are tested first and the stun only in the else branch, so one engine cannot
        // do both to him in the same frame, although the zones overlap.
        if (propeller.IsEntityInZone(*hero))
        {
            // The stun's m_invulnerableTime does not keep him out of the blades.
            if (!hero->IsSuperJumping() && !(hero->m_extraInvulnerableTime > 0.0f) &&
                EviscerateHero(*hero, PerGameWord::DeathsByRodivUvede))
            {
                Sounds::SFX_PROP_DEATH.Play(-2.5f);
            }
        }
        else if (!guarded && !hero->GetIsStunned() && stun.IsEntityInZone(*hero))
        {
            // With a power-up active he takes the shielded stun instead, and no bounce, points or
            // effects follow.
            if (hero->HasActivePowerUp())
            {
                hero->ApplyStunWithAShield(false);
            }
            else if (hero->ApplyStun(true, true, -1.0f, -1.0f))
            {
                b2Vec2 const at = hero->GetPosition();
                HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/COLLECT_SMOKE.plist", at);
                HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/SPARK_EXPLOSION.plist", at);
                Sounds::SFX_IMAPCTS_BALLOON_THUD.Play();
                CountInCurrentRun(PerGameWord::Bounces);
                CraftParts::AddRunPoints(GravlinGame_c::PointsPerBounce);
                // A stun that leaves him without energy is also counted as a death by this boss,
                // on top of the bounce.
                if (hero->GetEnergy() <= 0.0f)
                {
                    CountInCurrentRun(PerGameWord::DeathsByRodivUvede);
                }
            }
        }
    }

    // Bombs only raise a flag inside the loop, so two bombs in one frame give two bomb explosions
    // but a single stall.
    bool bombed = false;
    EntityBomb_c::Registry::ForEach(
        [&](EntityBomb_c& bomb)
        {
            if (bomb.GetLifeState() == LifeState::Alive && bomb.GetType() == Variant_c("DoggyBomb") &&
                stun.IsEntityInZone(bomb))
            {
                EntityBomb_c::BombExplosionEffect(bomb.GetPosition(), false);
                // Once marked for removal the bomb fails the Alive test, so the other engine
                // cannot be stalled by it as well.
                bomb.SetLifeState(LifeState::ToRemove);
                bombed = true;
            }
        });
    if (bombed)
    {
        Stall(craft);
    }
    // A bomb restarts a running stall, but a spinning pirate does not: he can stay in the zone for
    // many frames, and each one would set off the bangs and the explosion again.
    if (!(m_stallTimer > 0.0f))
    {
        bool spun = false;
        EntityPirateDoggy_c::Registry::ForEach(
            [&](EntityPirateDoggy_c& pirate)
            { spun = spun || (pirate.m_isSpinning && stun.IsEntityInZone(pirate)); });
        if (spun)
        {
            Stall(craft);
        }
    }

    float const exhaustScale = s * kEngineScale;
    b2Vec2 const points[2] = {b2Vec2(-105.0f, -40.0f), b2Vec2(-80.0f, -60.0f)};
    for (int i = 0; i < 2; ++i)
    {
        // An exhaust system that is no longer held is simply skipped.
        if (Engine::Effects::EffectsParticleSystem* exhaust = m_exhaust[i].Get())
        {
            HazardEffects::MoveTo(*exhaust, "PlayLayerSS",
                                  arm +
                                      exhaustScale * Engine::Maths::RotateInDegrees(points[i], -armRotation));
            // The plume turns with the arm: a rotation of 30 gives an angle of -120.
            exhaust->setAngle(-armRotation - 90.0f);
        }
    }
}

// ---- the craft ----

EntityRodivUvede_c::EntityRodivUvede_c(bool, b2Vec2 const& position, float scale, int, bool, bool, float)
    : Entity_c("RodivUvede", "RodivUvede"), m_rockingSpeed(Engine::Maths::RandomFloatRange(1.0f, 2.0f)),
      m_rockingAmplitude(Engine::Maths::RandomFloatRange(1.0f, 5.0f)), m_scale(scale),
      m_positionSpring(position, 4.0f), m_hatchSpring(b2Vec2(0.0f, 0.0f), 4.0f),
      m_ambienceTimer(Engine::Maths::RandomFloatRange(2.0f, 4.0f))
{
    m_navigationManager.Setup(this);
    m_navigationManager.SetPosition(position);
    SetCullingSize(350.0f, 300.0f);
    // The layers must exist before the engine loop and the hatch spring below, which read their
    // starting offsets from them.
    CreateLayers();
    // The opposite signs mirror the slide: the first arm hangs on the left and the second on the
    // right, so a positive order draws both in towards the body.
    m_engines[0].m_armFactor = m_armFactor;
    m_engines[1].m_armFactor = -m_armFactor;
    for (Engine_c& engine : m_engines)
    {
        engine.SnapTargetAngle(0.0f);
        engine.m_baseX = engine.m_armLayer != nullptr ? engine.m_armLayer->GetOffset().x : 0.0f;
    }
    m_hatchSpring.Snap(m_hatchLayer != nullptr ? m_hatchLayer->GetOffset() : m_hatchShutPoint);
    Entity_c::SetPosition(position + scale * b2Vec2(0.0f, kPlacementY));
    SetScale(scale);
    m_rockingPhase = Engine::Maths::RandomFloatRange(0.0f, 1.0f);
    // The drone and the propellers start at -96 dB and ProcessSounds fades them in; the close
    // propellers start at their far-away volume.
    Sounds::SFX_RUZOV_ZEPPELIN_DRONE.Play(-96.0f, m_droneSource, *this);
    Sounds::SFX_RUZOV_ZEPPELIN_PROPS.Play(-96.0f, m_propsSource, *this);
    for (Engine::AD::SourceHandle& close : m_closePropsSources)
    {
        Sounds::SFX_RUZOV_ZEPPELIN_PROPS_CLOSE.Play(kCloseVolume, close, *this);
    }
    // Both states have to be added before ChangeState names one of them.
    AddState(*new EntityStateRodivUvede_c());
    AddState(*new EntityStateRodivUvedeAttackedByDog_c());
    ChangeState("Rurur");
}

EntityRodivUvede_c::~EntityRodivUvede_c()
{
    for (Engine::AD::SourceHandle* source :
         {&m_droneSource, &m_propsSource, &m_closePropsSources[0], &m_closePropsSources[1]})
    {
        // EngineFail may already have stopped and dropped these sources, so each handle is tested
        // first.
        if (*source)
        {
            (*source)->StopSound(true);
            source->reset();
        }
    }
    m_ambienceSource.reset();
    PrepareForDeletion();
}

void EntityRodivUvede_c::CreateLayers()
{
    using M = Motion::Enum;
    M const root = Motion::AttachToRootWithRelativeOffset;
    M const base = Motion::AttachToBaseLayerWithRelativeOffset;
    // Layers attached to the previous one depend on the order of these calls: each propeller must
    // be added straight after its engine, or it would hang on some other layer.
    M const previous = Motion::AttachToPreviousLayerWithRelativeOffset;
    m_bodyLayer = AddLayer(*this, "RururZeppelinLayer", "ZEPP_BODY_00", -4, 0, root, b2Vec2(0.0f, 0.0f), 1.0f,
                           b2Vec2(0.0f, kPlacementY));
    AddLayer(*this, "RururZeppelinLayer", "ZEPP_ENGINE_00", -9, 1, base, b2Vec2(-150.0f, 180.0f));
    AddLayer(*this, "RururZeppelinLayer", "ZEPPELIN_PROP_01", -9, 2, previous, b2Vec2(100.0f, 0.0f));
    AddLayer(*this, "RururZeppelinLayer", "BULL_HATCH_00", -3, 3, base, b2Vec2(40.0f, -150.0f));
    m_hatchLayer = AddLayer(*this, "RururZeppelinHatchLayer", "HATCH_00", -3, 4, base, m_hatchShutPoint);
    m_engines[0].m_armLayer = AddLayer(*this, "PlayLayer", "ZEPP_ENGINE_00", -2, 5, base,
                                       b2Vec2(-450.0f / kEngineScale, -10.0f / kEngineScale), kEngineScale);
    m_engines[0].m_propellerLayer =
        AddLayer(*this, "PlayLayer", "ZEPPELIN_PROP_01", -2, 6, previous, b2Vec2(100.0f, 0.0f), kEngineScale);
    m_engines[1].m_armLayer = AddLayer(*this, "PlayLayer", "ZEPP_ENGINE_00", -2, 7, base,
                                       b2Vec2(470.0f / kEngineScale, -20.0f / kEngineScale), kEngineScale);
    m_engines[1].m_propellerLayer =
        AddLayer(*this, "PlayLayer", "ZEPPELIN_PROP_01", -2, 8, previous, b2Vec2(100.0f, 0.0f), kEngineScale);
}

EntityGravlin_c* EntityRodivUvede_c::LiveHero()
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    EntityGravlin_c* const hero = game != nullptr ? game->GetGravlin() : nullptr;
    return hero != nullptr && hero->GetLifeState() == LifeState::Alive ? hero : nullptr;
}

void EntityRodivUvede_c::SnapPosition(b2Vec2 const& position)
{
    // The drawn position; the script's is scale x (0, 50) below it, and the craft stays there until
    // a command moves it.
    Entity_c::SnapPosition(position);
    b2Vec2 const scripted = position - m_scale * b2Vec2(0.0f, kPlacementY);
    // The spring and the navigation manager both need the new place; if either kept the old one,
    // the next ScriptStep would pull the craft back. At scale 2, a drawn position of (0, 0) gives
    // a script position of (0, 100).
    m_positionSpring.Snap(scripted);
    m_navigationManager.SetPosition(scripted);
}

int EntityRodivUvede_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    (void)other;
    return Engine::Entity::CollideAnswer::Never;
}

bool EntityRodivUvede_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold)
{
    (void)other;
    (void)manifold;
    return true;
}

b2Vec2 EntityRodivUvede_c::GetPropellorPosition(bool first) const
{
    return m_engines[first ? 0 : 1].m_propellerZoneCentre;
}

float EntityRodivUvede_c::GetPropellorRadius() const
{
    // Before the first Process the zone centres are still (0, 0), so a radius of 0 keeps a caller
    // from finding a propeller there.
    return m_enginesProcessed ? m_propellerZoneHalfHeight : 0.0f;
}

// This is more than a query: each spring within 1 of its target is snapped onto it, and stays
// snapped even if a later spring fails the test. Nothing is snapped while a timed move is running.
bool EntityRodivUvede_c::ArePropellorsAtTarget()
{
    if (m_engines[0].IsMoving() || m_engines[1].IsMoving())
    {
        return false;
    }
    Engine::Maths::SpringBase_c* const springs[4] = {&m_engines[0].m_angleSpring, &m_engines[1].m_angleSpring,
                                                     &m_engines[0].m_offsetSpring,
                                                     &m_engines[1].m_offsetSpring};
    for (Engine::Maths::SpringBase_c* spring : springs)
    {
        if (!spring->IsNearTarget(1.0f))
        {
            return false;
        }
        spring->Snap();
    }
    return true;
}

float EntityRodivUvede_c::CloseVolumeAt(float distance)
{
    if (distance < 150.0f)
    {
        return 0.0f;
    }
    // A distance that is not a number also ends here and gets the quiet volume.
    if (!(distance < 600.0f))
    {
        return kCloseVolume;
    }
    // Falls evenly between the two limits: at 375 the volume is -11 dB.
    return kCloseVolume * (distance - 150.0f) / 450.0f;
}

void EntityRodivUvede_c::EngineFail()
{
    for (Engine::AD::SourceHandle* source :
         {&m_closePropsSources[0], &m_closePropsSources[1], &m_propsSource, &m_droneSource})
    {
        if (*source)
        {
            (*source)->StopSound(true);
            // Dropping the handles also makes ProcessSounds leave these sounds alone, so neither
            // the fade-in nor the hero's distance can raise them again.
            source->reset();
        }
    }
    Engine::AD::SourceHandle later;
    Sounds::SFX_RURUR_ENGINE_BANG.Play();
    Sounds::SFX_RURUR_ENGINE_BANG.Play(-96.0f, 0.5f, later);
    Engine::AD::SourceHandle stall;
    Sounds::SFX_RURUR_ENGINE_STALL.Play(-96.0f, 0.5f, stall);
    for (Engine_c& engine : m_engines)
    {
        EngineExplodeEffect(LayerPosition(engine.m_armLayer, *this) + b2Vec2(290.0f, -430.0f), 3.0f);
    }
    // Rock multiplies the whole roll by this, so a roll of 1 degree becomes 6 and anything above
    // about 1.7 reaches the limit of 10.
    m_rotationMultiplier = 6.0f;
}

void EntityRodivUvede_c::EngineFailEffect(bool first, float size)
{
    using Engine::Maths::RandomFloatRange;
    auto const sign = [] { return RandomFloatRange(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f; };
    // The sign is drawn apart from the size, so the explosion lies at least 100 from the arm on
    // both axes.
    float const x = RandomFloatRange(100.0f, 290.0f) * sign();
    float const y = RandomFloatRange(100.0f, 430.0f) * sign();
    EngineExplodeEffect(LayerPosition(m_engines[first ? 0 : 1].m_armLayer, *this) + b2Vec2(x, y), size);
}

void EntityRodivUvede_c::EngineExplodeEffect(b2Vec2 const& position, float size)
{
    CraftParts::ExplodeEffect(position, size);
}

void EntityRodivUvede_c::ProcessSounds(float dt)
{
    if (m_soundFadeTime < kFadeInTime)
    {
        m_soundFadeTime = std::min(m_soundFadeTime + dt, kFadeInTime);
        // Reaches -48 dB after 2 s and 0 dB at 4 s; from then on the volume is no longer touched
        // here.
        float const volume = -96.0f + 24.0f * m_soundFadeTime;
        for (Engine::AD::SourceHandle* source : {&m_droneSource, &m_propsSource})
        {
            if (*source)
            {
                (*source)->SetVolumedB(volume);
            }
        }
    }
    EntityGravlin_c* const hero = LiveHero();
    if (hero != nullptr && m_closePropsSources[0] && m_closePropsSources[1])
    {
        b2Vec2 const at = EffectSprites::WorldToScreen(hero->GetPosition());
        // Starts at a huge value so that the first arm always replaces it. Distances are measured
        // on screen, and the nearer arm sets the volume of both sources.
        float distance = 3.4e38f;
        for (Engine_c const& engine : m_engines)
        {
            b2Vec2 const arm = EffectSprites::WorldToScreen(LayerPosition(engine.m_armLayer, *this));
            distance = std::min(distance, (arm - at).Length());
        }
        float const volume = CloseVolumeAt(distance);
        m_closePropsSources[0]->SetVolumedB(volume);
        m_closePropsSources[1]->SetVolumedB(volume);
    }
    m_ambienceTimer -= dt;
    if (m_ambienceTimer <= 0.0f)
    {
        m_ambienceTimer = Engine::Maths::RandomFloatRange(2.0f, 4.0f);
        Engine::AD::SoundBase_c& sound =
            Engine::Maths::RandomFloatRange(0.0f, 1.0f) < 0.5f
                ? static_cast<Engine::AD::SoundBase_c&>(Sounds::AMBI_DISTANT_GUNS)
                : Sounds::AMBI_SHELL_BLAST;
        sound.Play(-96.0f, m_ambienceSource);
    }
}

void EntityRodivUvede_c::ScriptStep(float dt)
{
    m_scriptFinished = m_navigationManager.Process(dt);
    // The spring follows the script's position, and the placement offset is added only afterwards,
    // so the script never has to know about it.
    m_positionSpring.SetTarget(m_navigationManager.GetPosition());
    m_positionSpring.Process(dt);
    b2Vec2 const old = GetPosition();
    b2Vec2 const now = m_positionSpring.GetCurrent() + m_scale * b2Vec2(0.0f, kPlacementY);
    Entity_c::SetPosition(now);
    m_velocity = CraftParts::MeasuredVelocity(old, now, dt, m_velocity);
    m_engines[0].Process(*this, dt);
    m_engines[1].Process(*this, dt);
    m_enginesProcessed = true;
    // The end of the script removes the craft even if the spring has not yet caught up with the
    // last position.
    if (m_scriptFinished)
    {
        SetLifeState(LifeState::ToRemove);
    }
    ProcessSounds(std::max(dt, 0.0f));
}

void EntityRodivUvede_c::Rock(float dt)
{
    m_rockingPhase = CraftParts::WrapPhase(m_rockingPhase + dt * m_rockingSpeed);
    // Sideways speed leans the craft by up to 5 degrees: 1250 gives 2.5, and from 2500 on it stays
    // at 5.
    float const drift = std::clamp(m_velocity.x / 2500.0f, -1.0f, 1.0f) * 5.0f;
    // The phase is in radians, so at a speed of 1 to 2 one swing takes about 6.3 to 3.1 s. With
    // the sine at 1, an amplitude of 3 and a drift of 2.5 the roll is 5.5; after EngineFail it
    // would be 33 and is held to 10.
    float const roll = std::clamp(
        (std::sin(m_rockingPhase) * m_rockingAmplitude + drift) * m_rotationMultiplier, -10.0f, 10.0f);
    m_rotationSpring.SetTarget(roll);
    m_rotationSpring.Process(dt);
    SetRotation(m_rotationSpring.GetCurrentSigned());
    CraftParts::Breathe(*this, m_scale, m_rockingPhase);
    m_hatchSpring.Process(dt);
    if (m_hatchLayer != nullptr)
    {
        m_hatchLayer->SetOffset(m_hatchSpring.GetCurrent());
    }
}

void EntityStateRodivUvede_c::PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt)
{
    static_cast<EntityRodivUvede_c&>(entity).ScriptStep(dt);
}

void EntityStateRodivUvede_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    static_cast<EntityRodivUvede_c&>(entity).Rock(dt);
}
} // namespace Gravlin::Entity
