// The bullet: construction, flight, contact answers and impacts; and the bullet stream every gun
// fires through.
#include "game/entities/hazards/EntityBullet.h"

#include "engine/audio/SoundBase.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
// The names and types the contact code tests, hashed once: a contact compares no strings.
Engine::General::Variant_c const kAircraft("Aircraft");
Engine::General::Variant_c const kBarrageBalloon("BarrageBalloon");
Engine::General::Variant_c const kBexoBullet("BexoBullet");
Engine::General::Variant_c const kBullet("Bullet");
Engine::General::Variant_c const kCoin("Coin");
Engine::General::Variant_c const kFokker("Fokker");
Engine::General::Variant_c const kFokkerBullet("FokkerBullet");
Engine::General::Variant_c const kGravlin("Gravlin");
Engine::General::Variant_c const kMine("Mine");
Engine::General::Variant_c const kMissile("Missile");

using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using Engine::Entity::CollideAnswer;

bool Named(Engine::Entity::Entity_c const& entity, Engine::General::Variant_c const& name)
{
    return entity.GetName() == name;
}

bool Typed(Engine::Entity::Entity_c const& entity, Engine::General::Variant_c const& type)
{
    return entity.GetType() == type;
}

// Without a current scene or the named layer the effect is skipped silently; the impact itself
// still counts. The effect is loaded and placed before the scene's effects manager gets it.
void ImpactEffect(char const* layerName, char const* file, b2Vec2 const& world)
{
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer(layerName);
    if (scene == nullptr || layer == nullptr)
    {
        return;
    }
    auto* effect = new Engine::Effects::EffectsParticleSystem(layer, 0, 3.4028235e38f);
    effect->LoadFromPlist(file);
    effect->SetPositionInWorldSpace(world);
    scene->m_effectsManager.AddEffect(effect);
}

// Does nothing when there is no game or no statistics, so contact code can call it
// unconditionally. MarkChanged goes with each Add.
void CountRun(PerGameWord::Enum word)
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game != nullptr && game->m_statistics != nullptr)
    {
        game->m_statistics->m_perGame.Add(word);
        game->m_statistics->m_perGame.MarkChanged();
    }
}
} // namespace

// Static, so all bullets share this one buffer and compete for its room; see ImpactSound.
Engine::AD::SoundBuffer_c EntityBullet_c::m_impacts(3, true, false);

// Fires one bullet per call. The angle is negated both for the muzzle offset and for the flight,
// so the two turn together: at 30 the offset is turned by -30 and the bullet flies at -122 to -118
// degrees, spread included.
void EntityGunBarrageBalloon_c::BulletStream(b2Vec2 origin, float angle, b2Vec2 muzzleOffset, float drift,
                                             std::string const& type, float stretchRate, bool unused)
{
    (void)unused;
    b2Vec2 const start = origin + Engine::Maths::RotateInDegrees(muzzleOffset, -angle);
    float const spread = Engine::Maths::RandomFloatRange(-2.0f, 2.0f);
    // Gives 4000 to 10000 pixels per second, so bullets of one stream do not travel at even
    // distances.
    float const speed = 10000.0f - Engine::Maths::RandomFloatRange(0.0f, 6000.0f);
    new EntityBullet_c(start, spread - 90.0f - angle, speed, drift, type, stretchRate);
}

EntityBullet_c::EntityBullet_c(b2Vec2 position, float angle, float speed, float drift,
                               std::string const& type, float stretchRate)
    : Entity_c("Bullet", type), m_firingAngle(angle), m_driftFactor(drift), m_stretchRate(stretchRate)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer("PlayLayer");
    description.m_zOrder = 5;
    description.m_animationName = "TRACER_00";
    description.m_blend = Engine::AdvancedSprite::AdvancedSprite_c::blendFunc_Additive;
    description.m_motionType = Motion::AttachToRoot;
    Engine::AdvancedSprite::CompoundSpriteLayer* const tracer =
        GetOrCreateCompoundSprite().AddLayer(description);
    SetScale(kScale, kScale);
    SetupSphereHits(kRadius, 1.0f);
    // The flag tells whether PostPhysicsSetup has already run for this bullet.
    if (!m_hasState)
    {
        PostPhysicsSetup(); // no body was made: the bullet still flies
    }
    // Angle and speed are turned into a velocity once, here. The flight code reads only
    // m_velocity, so a later change of the angle would not bend the path.
    m_velocity = Engine::Maths::RotateInDegrees(b2Vec2(speed, 0.0f), m_firingAngle);
    // The quarter turn lines the sprite's Y axis up with the line of flight, which is also the
    // axis the flight code stretches. A shot at -90 degrees comes out unrotated, give or take a
    // full turn.
    SetRotation(Engine::Maths::AngleInDegreesFromVector(m_velocity) + 90.0f);
    SetPosition(position);
    if (tracer != nullptr)
    {
        // The tracer trails 25 pixels behind the body.
        tracer->SetOffset(b2Vec2(0.0f, -25.0f));
        tracer->SetUpdateFunction(Motion::AttachToRootWithRelativeOffset);
    }
}

EntityBullet_c::~EntityBullet_c()
{
    PrepareForDeletion();
}

void EntityBullet_c::PostPhysicsSetup()
{
    // Keeps a second call from adding a second state.
    if (m_hasState)
    {
        return;
    }
    m_hasState = true;
    AddState(*new EntityStateBullet_c());
    ChangeState("Bullet");
}

// Range and jitter are kept squared so that the test needs no square root. A range of 1000 gives
// 1,000,000 with a jitter of 100,000, so the bullet ends somewhere between about 949 and 1049
// pixels.
EntityShortBullet_c::EntityShortBullet_c(float range, b2Vec2 position, float angle, float speed, float drift,
                                         std::string const& type, float stretchRate)
    : EntityBullet_c(position, angle, speed, drift, type, stretchRate), m_startPosition(position),
      m_rangeSquared(range * range), m_rangeJitter(0.1f * range * range)
{
}

void EntityShortBullet_c::ProcessMovement(float dt)
{
    // The base goes first, so the range is tested against the position it leaves behind.
    EntityBullet_c::ProcessMovement(dt);
    // The limit is drawn anew on each call. Inside the jitter band a bullet may expire at any
    // step; past the band's outer edge it is certain to.
    float const limit = m_rangeSquared + Engine::Maths::RandomFloatRange(-m_rangeJitter, m_rangeJitter);
    // This is the straight distance from the start, drift included, not the length of the path.
    if ((GetPosition() - m_startPosition).LengthSquared() > limit)
    {
        SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
}

void EntityStateBullet_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    // The cast is unchecked: this state may be added only to bullets.
    auto& bullet = static_cast<EntityBullet_c&>(entity);
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    b2Vec2 const fall = game != nullptr ? game->m_frameFallOffset : b2Vec2(0.0f, 0.0f);
    // The fall offset is already an amount per frame, so unlike the velocity it is not multiplied
    // by dt. A drift factor of 0 ignores it and 1 follows it fully. At 10000 pixels per second and
    // a dt of 0.02 the velocity part is 200 pixels.
    bullet.SetPosition(bullet.GetPosition() + dt * bullet.m_velocity + bullet.m_driftFactor * fall);
    // Only Y changes, so the tracer grows longer but not wider; a rate of 0 keeps its shape.
    bullet.SetScale(bullet.GetBaseScaleX(), bullet.GetBaseScaleY() + dt * bullet.m_stretchRate);
    bullet.m_age += dt;
    // The half second lets a bullet fired from outside the view reach it. At 4000 pixels per
    // second that is 2000 pixels of flight.
    if (bullet.m_age > 0.5f && bullet.IsOffScreen())
    {
        bullet.SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
}

int EntityBullet_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    // The name tests first: they cost a compare, the screen test a projection of the culling box.
    if (Typed(other, kCoin) || Named(other, kBullet) || IsOffScreen())
    {
        return CollideAnswer::Never;
    }
    // The hero's own guns fire from inside his box (the muzzles sit 245 pixels out, an open canopy
    // reaches 250): his bullets never meet him.
    if (Typed(*this, kBexoBullet) && Named(other, kGravlin))
    {
        return CollideAnswer::Never;
    }
    // Fokkers do not shoot each other down: their bullets pass through every aircraft of that
    // type.
    if (Typed(*this, kFokkerBullet) && Named(other, kAircraft) && Typed(other, kFokker))
    {
        return CollideAnswer::Never;
    }
    if (other.IsOffScreen())
    {
        return CollideAnswer::Never;
    }
    if (Named(other, kGravlin))
    {
        auto const& hero = static_cast<EntityGravlin_c const&>(other);
        // Answering Never lets the bullet fly on through a protected hero. Once a contact reaches
        // ResolveContact, the bullet is spent even if he is protected.
        if (hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f || hero.GetIsStunned())
        {
            return CollideAnswer::Never;
        }
    }
    return CollideAnswer::NoOpinion;
}

// Handles the bullet's side of a hit. Only the hero loses energy here; a bomb, for one, takes its
// loss in its own ResolveContact.
bool EntityBullet_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold)
{
    if (GetLifeState() != Engine::Entity::LifeState::Alive)
    {
        return true; // spent on an earlier contact of this step: it does nothing more
    }
    if (other.GetLifeState() != Engine::Entity::LifeState::Alive)
    {
        return true; // the bullet flies on past a dying entity
    }
    b2Vec2 const impact = manifold.points[0]; // world pixels
    bool const hero = Named(other, kGravlin);
    if (hero)
    {
        auto& gravlin = static_cast<EntityGravlin_c&>(other);
        // Tested again because his protection may have begun since ShouldCollide answered, for
        // instance through another bullet's stun.
        bool const protectedNow = gravlin.m_invulnerableTime > 0.0f ||
                                  gravlin.m_extraInvulnerableTime > 0.0f || gravlin.GetIsStunned();
        // An active power-up takes the blow: this branch removes no energy and records no death.
        if (!protectedNow && gravlin.HasActivePowerUp())
        {
            gravlin.ApplyStunWithAShield(false);
        }
        else if (!protectedNow)
        {
            // Energy, blood and sound depend on the stun being accepted; a refused one costs him
            // nothing here.
            if (gravlin.ApplyStun(true, true, -1.0f, -1.0f))
            {
                gravlin.ModifyEnergy(-1.0f);
                gravlin.RandomBloodSplat(0.0f);
                ImpactSound(AD::SoundList_c::SFX_BULLET_FLESH, -6.0f);
            }
            // Read after the loss above, so the hit that empties his energy also sets the death
            // type and counts the death.
            if (gravlin.GetEnergy() <= 0.0f)
            {
                gravlin.m_deathType = 0; // the plain dying death
                CountRun(PerGameWord::DeathsByGlimzer);
            }
        }
    }
    else if (Named(other, kMissile) || Named(other, kMine) || Named(other, kAircraft))
    {
        // Only a draw of 0 shows the spark and plays the sound, which thins out the effects under
        // steady fire. The other hits still count and spend the bullet.
        if (Engine::Maths::RandomIntegerRangeExclusive(0, 3, -1) == 0)
        {
            ImpactEffect("InFrontOfPlayLayerSS", "Gravlin/Particles/SPARK_EXPLOSION.plist", impact);
            ImpactSound(AD::SoundList_c::SFX_BULLET_METAL, -9.0f);
        }
    }
    else if (Named(other, kBarrageBalloon))
    {
        if (Engine::Maths::RandomIntegerRangeExclusive(0, 3, -1) == 0)
        {
            ImpactEffect("UI", "Gravlin/Particles/COLLECT_SMOKE.plist", impact);
            ImpactSound(AD::SoundList_c::SFX_BULLET_FLESH, -6.0f);
        }
    }
    else if (EntityGravlin_c::IsSpinningPiratePal(other))
    {
        // A spinning pirate pal turns bullets aside, every time.
        ImpactEffect("InFrontOfPlayLayerSS", "Gravlin/Particles/SPARK_EXPLOSION.plist", impact);
        ImpactSound(AD::SoundList_c::SFX_BULLET_METAL, -9.0f);
    }
    // Counts hits, not kills: the target's remaining energy is not looked at.
    if (!hero)
    {
        CountRun(PerGameWord::BaddiesShot);
    }
    // This is what limits a bullet to one hit, since the first test above turns away its later
    // contacts.
    SetLifeState(Engine::Entity::LifeState::ToRemove);
    return true;
}

void EntityBullet_c::ImpactSound(Engine::AD::SoundBase_c& sound, float volume)
{
    // Room is asked for before playing. If the shared buffer has none, this sound is dropped and
    // the hit stays silent.
    if (!m_impacts.MakeRoom())
    {
        return;
    }
    Engine::AD::SourceHandle handle;
    sound.Play(volume, handle);
    // Filed after Play, so that the buffer can take this sound into account when the next impact
    // asks for room.
    m_impacts.File(handle);
}
} // namespace Gravlin::Entity
