// The falling nuclear bomb: its fall and sway, its contacts and its one detonation.
#include "game/entities/hazards/EntityNuclearBomb.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/entities/EntityExplodingBits.h"
#include "engine/scene/entities/EntitySimplePhysics.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/AudioControllers.h"
#include "game/audio/SoundList.h"
#include "game/core/CameraGravlin.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/hazards/HazardKills.h"
#include "game/entities/pals/EntityPirateDoggy.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::Entity::CollideAnswer;
using Engine::Entity::LifeState;
using Engine::General::Variant_c;
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using SoundList = AD::SoundList_c;

// Moves a bomb by hand once a frame and turns its first effective contact into one explosion. The
// constructor installs a state whose pre-physics step calls Fall; until IsMoving has run, the
// speed stays at 0, so Fall turns the bomb but does not shift it. ShouldCollide filters pairs,
// then ResolveContact works out who pays for the hit and ends in Detonate. The flag m_exploded
// ties these together: the explosion sets it, and later contacts and explosion calls stop at it.
// Leaving the screen takes the other way out, removal without an explosion.
constexpr float kHalfWidth = 60.0f;
constexpr float kHalfHeight = 90.0f;
constexpr float kTrailOffset = 60.0f;
constexpr float kSwayDegrees = 5.0f;

// Either countdown alone is enough. ShouldCollide and ResolveContact both ask here, so the filter
// and the contact agree on who is spared.
bool Protected(EntityGravlin_c const& hero)
{
    return hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f;
}
} // namespace

float const EntityNuclearBomb_c::m_startEnergy = 1.0f;

// The speed starts at 0 with the fall speed as its target, while the rotation starts at the given
// angle with 0 as its target, so a bomb let go at a slant straightens as it falls. The sway rate
// is in radians a second: 5 to 10 gives a full swing in about 1.26 to 0.63 seconds.
EntityNuclearBomb_c::EntityNuclearBomb_c(float scale, float angle, float speed)
    : Entity_c("Missile", "NuclearBomb"), m_speed(0.0f, speed, 2.0f), m_rotation(angle, 0.0f, 2.0f),
      m_swaySpeed(Engine::Maths::RandomFloatRange(5.0f, 10.0f))
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer("PlayLayer2");
    description.m_zOrder = 2;
    description.m_animationName = "NUCLEAR_BOMB_00";
    description.m_motionType = Motion::AttachToRootWithRelativeOffset;
    GetOrCreateCompoundSprite().AddLayer(description);
    SetScale(scale);
    SetupBoxHits(kHalfWidth, kHalfHeight, 0.0f, b2Vec2(0.0f, 0.0f));
    SetRotation(angle);
    m_energy = m_startEnergy;
    // Made in the constructor, where the hit shapes' own call reaches only the base.
    EntityNuclearBomb_c::PostPhysicsSetup();
    SoundList::SFX_GEIGER_COUNTER.Play(-96.0f, m_geigerSource, *this);
}

// The Geiger tick is stopped explicitly before its handle goes; the drop whistle's handle is just
// let go, with no stop call.
EntityNuclearBomb_c::~EntityNuclearBomb_c()
{
    m_trail.Release();
    if (m_geigerSource != nullptr)
    {
        m_geigerSource->StopSound(false);
    }
    m_geigerSource.reset();
    m_dropSource.reset();
}

void EntityNuclearBomb_c::PostPhysicsSetup()
{
    // Hit shapes made again call this a second time: the state is added once.
    if (!m_stateAdded)
    {
        m_stateAdded = true;
        AddState(*new EntityStateNuclearBomb_c());
        ChangeState("Bomb");
    }
}

// Setting m_moving is what lets Fall advance the speed and the sway. The trail starts at the
// bomb's centre, and the next Fall moves it to TrailPoint.
void EntityNuclearBomb_c::IsMoving()
{
    m_moving = true;
    m_trail.Hold(HazardEffects::Start("PlayLayerSS", "Gravlin/Particles/NUCLEAR_TRAIL.plist", GetPosition()));
    SoundList::SFX_NUCLEAR_BOMB_DROP.Play(-3.0f, Engine::Maths::RandomFloatRange(0.05f, 0.75f), m_dropSource,
                                          *this);
}

// The sway lives in the sprite layer, not in the entity's rotation, so both angles are added to
// keep the smoke on the drawn tail. At scale 0.5 with both angles 0, the point lies 30 pixels
// above the centre. Without a sprite or a layer the sway counts as 0.
b2Vec2 EntityNuclearBomb_c::TrailPoint() const
{
    float sprite = 0.0f;
    if (Engine::AdvancedSprite::CompoundSprite const* compound = GetCompoundSprite())
    {
        if (!compound->GetLayers().empty())
        {
            sprite = compound->GetLayers().front()->GetRotationOffset();
        }
    }
    return GetPosition() + Engine::Maths::RotateInDegrees(b2Vec2(0.0f, kTrailOffset * GetBaseScaleX()),
                                                          GetRotation() + sprite);
}

// The order matters: speed and sway first, then the position, then the rotation, and the trail
// last so that it uses this frame's values. The step moves along the angle left by the previous
// frame.
void EntityNuclearBomb_c::Fall(float dt)
{
    if (m_moving)
    {
        m_speed.Process(dt);
        m_swayPhase += dt * m_swaySpeed;
        // A bomb set off in place has no target speed: its sway is 0.
        float const target = m_speed.GetTarget();
        // The sway grows with the share of the target speed reached: at 300 of 600 with the sine
        // at its peak, it is 5 * 0.5 = 2.5 degrees.
        m_sway =
            target != 0.0f ? std::sin(m_swayPhase) * kSwayDegrees * (m_speed.GetCurrent() / target) : 0.0f;
        if (Engine::AdvancedSprite::CompoundSprite* compound = GetCompoundSprite())
        {
            if (!compound->GetLayers().empty())
            {
                compound->GetLayers().front()->SetRotationOffset(m_sway);
            }
        }
    }
    b2Vec2 const velocity =
        Engine::Maths::RotateInDegrees(b2Vec2(0.0f, -m_speed.GetCurrent()), GetRotation());
    SetPosition(GetPosition() + dt * velocity);
    m_rotation.Process(dt);
    SetRotation(m_rotation.GetCurrent());
    if (Engine::Effects::EffectsParticleSystem* trail = m_trail.Get())
    {
        HazardEffects::MoveTo(*trail, "PlayLayerSS", TrailPoint());
    }
    // A bomb that starts beyond the edge is kept until it has been seen once; without the flag it
    // would be removed on its first frame.
    if (!IsOffScreen())
    {
        m_hasBeenOnScreen = true;
    }
    else if (m_hasBeenOnScreen)
    {
        SetLifeState(LifeState::ToRemove);
    }
}

// The position test comes first, so an off-screen bomb can be neither shot nor touched. Other
// entities named "Missile" are not filtered here, just those of type "NuclearBomb".
int EntityNuclearBomb_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    if (IsOffScreen())
    {
        return CollideAnswer::Never;
    }
    if (other.GetName() == Variant_c("Gravlin"))
    {
        return Protected(static_cast<EntityGravlin_c const&>(other)) ? CollideAnswer::Never
                                                                     : CollideAnswer::NoOpinion;
    }
    if (other.GetName() == Variant_c("Missile") && other.GetType() == Variant_c("NuclearBomb"))
    {
        return CollideAnswer::Never;
    }
    return CollideAnswer::NoOpinion;
}

bool EntityNuclearBomb_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& /*manifold*/)
{
    // Several contacts can arrive before the removal takes effect; without this test a second one
    // could charge the hero or credit a kill again.
    if (m_exploded)
    {
        return true;
    }
    if (other.GetName() == Variant_c("Gravlin"))
    {
        auto& hero = static_cast<EntityGravlin_c&>(other);
        if (Protected(hero))
        {
            return true;
        }
        // The stun is tried only when the guns are active, because the && stops early otherwise.
        // The blow counts as absorbed when that call returns false; in every other case the hero
        // loses 100 energy and the death is counted. The bomb detonates either way.
        bool const absorbed =
            hero.HasActivePowerUp(EntityGravlin_c::PowerUpTypes::Guns) && !hero.ApplyStunWithAShield(false);
        if (!absorbed)
        {
            hero.ModifyEnergy(-100.0f);
            hero.m_deathType = EntityGravlin_c::DeathType::FaceSplat;
            HazardKills::CountDeath(PerGameWord::DeathsByNuclearBomb);
        }
        Detonate();
    }
    else if (other.GetName() == Variant_c("Bullet"))
    {
        // The starting energy is 1, so one bullet is normally enough; the early return matters if
        // m_energy is raised.
        ModifyEnergy(-1.0f);
        if (m_energy > 0.0f)
        {
            return true;
        }
        HazardKills::CreditBulletKill(other);
        Detonate();
    }
    else if (HazardKills::CreditSpinningPirate(other, *this))
    {
        Detonate();
    }
    return true;
}

// The sound sequence is triggered here and not in ExplodeNuclearBomb, so calling that one directly
// gives the explosion without it.
void EntityNuclearBomb_c::Detonate()
{
    AD::AudioNuclearBomb_c::Instance().Trigger();
    ExplodeNuclearBomb(true);
}

void EntityNuclearBomb_c::ExplodeNuclearBomb(bool force)
{
    // Force overrides the life state but not m_exploded, which is set before any effect starts.
    if (m_exploded || (!force && m_lifeState != LifeState::Alive))
    {
        return;
    }
    m_exploded = true;
    NuclearBombExplosionEffect(GetPosition());
    Camera::CameraGravlin_c::Shake(Camera::SHAKE::HUGE);
    // Without the layer the pieces are skipped, but the bomb is still removed below.
    if (Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer2"))
    {
        std::vector<std::string> pieces = {"NUCLEAR_BROKEN_TOP_00", "NUCLEAR_BROKEN_LEFT_00",
                                           "NUCLEAR_BROKEN_RIGHT_00"};
        Engine::Entity::EntityExplodingBits_c::ExplodeEntityRadial(*layer, *this, pieces,
                                                                   "Gravlin/Particles/BOMB_TRAIL.plist", "",
                                                                   -90.0f, 2000.0f, 2500.0f, 100.0f, 200.0f);
    }
    SetLifeState(LifeState::ToRemove);
}

// Needs no bomb, just a position. The numbers passed along run 1 for the shockwave, 2 for the ring
// and 3 to 7 for the list.
void EntityNuclearBomb_c::NuclearBombExplosionEffect(b2Vec2 const& position)
{
    char const* const kLayer = "InFrontOfPlayLayerSS";
    HazardEffects::Start(kLayer, "Gravlin/Particles/BOMB_SHOCKWAVE.plist", position, 1);
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer(kLayer);
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    if (layer != nullptr && camera != nullptr)
    {
        float const scale = Engine::GameBase_c::m_deviceScaleNarrowest;
        auto* ring = new Engine::Entity::EntitySimplePhysics_c(*layer, "FART_SHOCKWAVE", 2);
        // The ring is placed in screen coordinates, unlike the particles, which take the world
        // position; hence the need for a camera. Its size and growth share the device factor, so
        // it spreads in the same proportion on every device.
        ring->SetPosition(camera->ConvertWorldToScreen(position));
        ring->m_opacity = 204.0f / 255.0f;
        ring->SetScale(scale, scale);
        ring->m_scaleVelocity = 5.0f * scale;
        ring->m_fadeDelay = 0.5f;
        ring->m_fadeRate = -2.0f;
    }
    static char const* const kLists[] = {
        "Gravlin/Particles/FIRE_EXPLOSION_LOWER.plist", "Gravlin/Particles/FIRE_EXPLOSION_TOP.plist",
        "Gravlin/Particles/EXPLOSION_FLASH.plist", "Gravlin/Particles/BRIGHT_FLASH.plist",
        "Gravlin/Particles/SPARKS_NUCLEAR.plist"};
    // The bound must match the number of entries in kLists.
    for (int i = 0; i < 5; ++i)
    {
        HazardEffects::Start(kLayer, kLists[i], position, i + 3);
    }
}

// The cast holds because the bomb's own PostPhysicsSetup is what adds this state; it must not be
// given to another kind of entity.
void EntityStateNuclearBomb_c::PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt)
{
    static_cast<EntityNuclearBomb_c&>(entity).Fall(dt);
}
} // namespace Gravlin::Entity
