// Bombs: carrying, release, flight, contacts, blasts and the explosion.
#include "game/entities/hazards/EntityBomb.h"

#include <cmath>

#include "engine/audio/Source.h"
#include "engine/core/Maths.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "engine/main/Game.h"
#include "engine/scene/physics/ZoneShape.h"
#include "game/core/CameraGravlin.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/GameZones.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/hazards/HazardKills.h"
#include "game/entities/hazards/HazardSounds.h"
#include "game/entities/hazards/HeroHit.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::General::Variant_c;
// A pal bomb starts with this whatever energy the constructor is given. ExplodeBomb takes 1 per
// call, so it counts down 3, 2, 1, 0.
constexpr float kPalBombEnergy = 3.0f;
constexpr float kBlastLifetime = 1.0f / 3.0f;
constexpr char const* kTrailLayer = "PlayLayerSS";
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using Sounds = Gravlin::AD::SoundList_c;

// Drops a square explosion zone where the bomb is now. halfSize is used for both axes, so 250
// covers 500 by 500 pixels. The zone is a separate object with its own lifetime, so it does not
// depend on the bomb staying alive.
void LeaveBlast(Engine::Entity::Entity_c& bomb, float halfSize)
{
    auto* shape = new Engine::Zones::ZoneShapeSquare(bomb.GetPosition(), 0.0f, halfSize, halfSize);
    new Zones::ZoneExplosion(Zones::ZoneExplosion::HitType::Everything, "", *shape, bomb, kBlastLifetime);
}
} // namespace

// The name and type chosen here are what the ShouldCollide and ResolveContact methods test, so
// changing them changes who meets whom. The random sway rate of 5 to 10 radians per second gives a
// swing of about 1.3 to 0.6 seconds, which keeps bombs dropped together out of step.
EntityBomb_c::EntityBomb_c(float scale, float energy, float rotation, float velocity, bool palBomb,
                           bool loveBomb)
    : Entity_c("Missile", palBomb ? "DoggyBomb" : "Bomb"), m_speed(0.0f, velocity, 2.0f), m_palBomb(palBomb),
      m_loveBomb(loveBomb), m_swayRate(Engine::Maths::RandomFloatRange(5.0f, 10.0f))
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer("PlayLayer2");
    description.m_zOrder = palBomb ? -2 : 2;
    description.m_animationName = loveBomb ? "ZIRMA_BOMB_00" : "DOODLE_BOMB_00";
    description.m_motionType = Motion::AttachToRootWithRelativeOffset;
    m_layer = GetOrCreateCompoundSprite().AddLayer(description);
    SetScale(scale);
    SetRotation(rotation);
    SetupBoxHits(30.0f, 50.0f, 1.0f, b2Vec2(0.0f, 0.0f));
    // Moved by setting its position: a sleeping body would never meet what it flies into.
    if (b2Body* const body = GetPhysicsBody())
    {
        body->SetSleepingAllowed(false);
    }
    // The "Bomb" state is what calls Fly each frame, so a bomb still without a state gets it here.
    if (GetStateManager().GetCurrentState() == nullptr)
    {
        PostPhysicsSetup();
    }
    m_energy = palBomb ? kPalBombEnergy : energy;
}

EntityBomb_c::~EntityBomb_c()
{
    // The whistle and the trail were started by IsMoving and are ended here, while the members
    // that refer to them still exist.
    HazardSounds::FadeOut(m_dropSource, true);
    HazardEffects::Stop(m_trail.Get());
    PrepareForDeletion();
}

void EntityBomb_c::PostPhysicsSetup()
{
    // Can be reached more than once, also from the constructor; a bomb that has a state keeps it
    // and gets no second one.
    if (GetStateManager().GetCurrentState() != nullptr)
    {
        return;
    }
    // The state has to be added before ChangeState can find it by name.
    AddState(*new EntityStateBomb_c());
    ChangeState("Bomb");
}

// Despite its name this is an action, not a query. Only the first call has an effect, so an owner
// may repeat it without starting a second trail or whistle.
void EntityBomb_c::IsMoving()
{
    if (m_released)
    {
        return;
    }
    m_released = true;
    m_trail = HazardEffects::Start(kTrailLayer,
                                   m_loveBomb ? "Gravlin/Particles/LOVE_BOMB_TRAIL.plist"
                                              : "Gravlin/Particles/BOMB_TRAIL.plist",
                                   GetPosition());
    HazardSounds::PlayThrough(Sounds::m_engineSoundBuffer, Sounds::SFX_BOMBER_BOMB_DROP, -8.0f, 0.0f,
                              m_dropSource, this);
}

// Every placement goes through here, the owner's as well as Fly's own. Until the first one
// m_placed is false, and Fly neither moves the bomb nor tests it against the screen.
void EntityBomb_c::SetPosition(b2Vec2 const& position)
{
    Entity_c::SetPosition(position);
    m_placed = true;
}

// Runs for a carried bomb too. Its speed is not processed before release and stays at the starting
// 0, so the step below is zero and the bomb stays where its owner put it.
void EntityBomb_c::Fly(float dt)
{
    if (m_released)
    {
        m_speed.Process(dt);
        m_swayPhase += dt * m_swayRate;
        float const target = m_speed.GetTarget();
        // The swing grows with the speed: up to 5 degrees at the target speed, 2.5 at half of it.
        // A target of 0 would divide by zero, so it gives no sway.
        m_swayRotation =
            target != 0.0f ? std::sin(m_swayPhase) * 5.0f * (m_speed.GetCurrent() / target) : 0.0f;
        if (m_layer != nullptr)
        {
            // Only the sprite layer sways. The body and the flight direction keep the entity's own
            // rotation.
            m_layer->SetRotationOffset(m_swayRotation);
        }
    }
    if (m_placed)
    {
        // The nose points along negative Y before rotation. At a speed of 500 and a dt of 0.02 the
        // bomb moves 10 pixels.
        b2Vec2 const step =
            Engine::Maths::RotateInDegrees(b2Vec2(0.0f, -m_speed.GetCurrent()), GetRotation());
        SetPosition(GetPosition() + dt * step);
    }
    if (m_trail.Get() != nullptr)
    {
        // The smoke sits at the tail, opposite the nose: 60 pixels times the scale, so 30 at scale
        // 0.5. The sway is added to the angle so that the smoke stays on the drawn tail.
        HazardEffects::MoveTo(*m_trail.Get(), kTrailLayer,
                              GetPosition() +
                                  Engine::Maths::RotateInDegrees(b2Vec2(0.0f, 60.0f * GetBaseScaleX()),
                                                                 GetRotation() + m_swayRotation));
    }
    if (m_placed)
    {
        if (m_released)
        {
            // A bomb released outside the view is kept until it has been seen once; only leaving
            // the screen after that removes it.
            if (!IsOffScreen())
            {
                m_beenOnScreen = true;
            }
            else if (m_beenOnScreen)
            {
                SetLifeState(Engine::Entity::LifeState::ToRemove);
            }
        }
    }
}

int EntityBomb_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    if (IsOffScreen())
    {
        return Engine::Entity::CollideAnswer::Never;
    }
    if (other.GetName() == Variant_c("Gravlin"))
    {
        auto const& hero = static_cast<EntityGravlin_c const&>(other);
        bool const protectedHero = hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f;
        return protectedHero || m_palBomb ? Engine::Entity::CollideAnswer::Never
                                          : Engine::Entity::CollideAnswer::NoOpinion;
    }
    if (other.GetName() == Variant_c("Missile") && other.GetType() == Variant_c("Bomb"))
    {
        return Engine::Entity::CollideAnswer::Never;
    }
    // A plain bomb passes through bombers, which it is dropped from. A pal bomb skips this test
    // and can hit them.
    if (!m_palBomb && other.GetName() == Variant_c("Aircraft") && other.GetType() == Variant_c("Bomber"))
    {
        return Engine::Entity::CollideAnswer::Never;
    }
    return Engine::Entity::CollideAnswer::NoOpinion;
}

bool EntityBomb_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& /*manifold*/)
{
    // A second contact of the same step (the other bullet of a pair) finds the bomb gone already.
    if (GetLifeState() != Engine::Entity::LifeState::Alive)
    {
        return true;
    }
    if (other.GetName() == Variant_c("Bullet"))
    {
        ModifyEnergy(-1.0f);
        if (m_energy > 0.0f)
        {
            return true;
        }
        HazardKills::CreditBulletKill(other);
        ExplodeBomb(true);
        return true;
    }
    // Has to come before the test for everything but the hero, which would return without the
    // credit.
    if (HazardKills::CreditSpinningPirate(other, *this))
    {
        ExplodeBomb(true);
        return true;
    }
    // A plain bomb ignores whatever is left here except the "PilotDogSidewinder" missile, while a
    // pal bomb takes a hit from each such contact.
    if (other.GetName() != Variant_c("Gravlin"))
    {
        bool const rocket =
            other.GetName() == Variant_c("Missile") && other.GetType() == Variant_c("PilotDogSidewinder");
        if (m_palBomb || rocket)
        {
            ExplodeBomb(true);
        }
        return true;
    }
    // Everything not named "Gravlin" has returned by now, which is what makes this cast valid.
    auto& hero = static_cast<EntityGravlin_c&>(other);
    if (m_palBomb)
    {
        return true;
    }
    // Guns absorb the blow, an active shield is destroyed; either way the bomb goes off.
    if (HitHero(hero, EntityGravlin_c::HitTrailType::Smoke, hero.m_deathType, PerGameWord::DeathsByBomb,
                false, true) == HeroHitResult::Protected)
    {
        return true;
    }
    ExplodeBomb(true);
    return true;
}

void EntityBomb_c::ExplodeBomb(bool force)
{
    if (!force && GetLifeState() != Engine::Entity::LifeState::Alive)
    {
        return;
    }
    ModifyEnergy(-1.0f);
    // For a pal bomb the first two calls leave 2 and 1 and fall through to the small blast; the
    // third reaches 0, removes the bomb and leaves the large one.
    if (m_energy == 0.0f)
    {
        SetLifeState(Engine::Entity::LifeState::ToRemove);
        BombExplosionEffect(GetPosition(), m_loveBomb);
        Camera::CameraGravlin_c::Shake(Camera::SHAKE::LARGE);
        if (m_palBomb)
        {
            LeaveBlast(*this, 500.0f);
        }
        return;
    }
    if (m_palBomb)
    {
        LeaveBlast(*this, 250.0f);
    }
}

void EntityBomb_c::BombExplosionEffect(b2Vec2 const& position, bool love)
{
    static char const* const kLove[] = {
        "Gravlin/Particles/PINK_SMOKE.plist", "Gravlin/Particles/LOVE_EXPLOSION.plist",
        "Gravlin/Particles/EXPLOSION_FLASH.plist", "Gravlin/Particles/SPARKS_MISSILE_EXPLO.plist"};
    static char const* const kPlain[] = {
        "Gravlin/Particles/BOMB_SHOCKWAVE.plist",     "Gravlin/Particles/FIRE_EXPLOSION_LOWER.plist",
        "Gravlin/Particles/FIRE_EXPLOSION_TOP.plist", "Gravlin/Particles/EXPLOSION_FLASH.plist",
        "Gravlin/Particles/BRIGHT_FLASH.plist",       "Gravlin/Particles/SPARKS_MISSILE_EXPLO.plist"};
    // The love variant returns early, so it has neither the shockwave nor the explosion sound.
    if (love)
    {
        for (int i = 0; i < 4; ++i)
        {
            HazardEffects::Start("InFrontOfPlayLayerSS", kLove[i], position, i + 1);
        }
        return;
    }
    // Depth 2 is left out because the shockwave takes it, between the first effect at 1 and the
    // second at 3.
    int const z[] = {1, 3, 4, 5, 6, 7};
    for (int i = 0; i < 6; ++i)
    {
        HazardEffects::Start("InFrontOfPlayLayerSS", kPlain[i], position, z[i]);
        if (i == 0)
        {
            HazardEffects::StartShockwave("InFrontOfPlayLayerSS", "FART_SHOCKWAVE", position, 2, 5.0f, 0.5f,
                                          2.0f);
        }
    }
    // The handle is local because nobody needs to stop this sound: it must outlast the bomb, whose
    // destructor fades only the drop whistle.
    Engine::AD::SourceHandle none;
    HazardSounds::PlayThrough(Sounds::m_explosionSoundBuffer, Sounds::SFX_MINE_EXPLODE, -96.0f, 0.0f, none,
                              nullptr);
}

void EntityStateBomb_c::PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt)
{
    // The cast is unchecked, so this state may be added only to an EntityBomb_c, as
    // PostPhysicsSetup does.
    static_cast<EntityBomb_c&>(entity).Fly(dt);
}
} // namespace Gravlin::Entity
