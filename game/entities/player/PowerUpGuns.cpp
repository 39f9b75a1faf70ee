// The guns power-up: start-up smoke and aura, the training hints, aiming and firing volleys through
// the bullet stream, the hits that cost guns, and throwing the guns away.
#include <algorithm>

#include "engine/audio/Source.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/entities/EntitySimplePhysics.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/core/GameControlEvents.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/player/PowerUpLinks.h"
#include "game/entities/player/PowerUps.h"
#include "game/screens/HintText.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin::Entity
{
namespace
{
using AD::SoundList_c;

// Turns an offset given for upright guns to match the guns layer's rotation g, in degrees. The
// helper gets the opposite sign, as the casings' angle does in Tick; the smoke, shimmer, casing
// and puff offsets go through here so that they turn together.
b2Vec2 Rotated(b2Vec2 const& v, float g)
{
    return Engine::Maths::RotateInDegrees(v, -g);
}

void MoveTo(EffectPointer const& effect, b2Vec2 const& world)
{
    if (effect.Get() != nullptr)
    {
        effect->SetPositionInWorldSpace(world);
    }
}

b2Vec2 ToScreen(b2Vec2 const& world)
{
    Engine::Camera::Camera_c const* const camera = Engine::Game_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertWorldToScreen(world) : world;
}

// The animation setters keep their hands off while the guns drive the look; the guns lift that
// for their own switches.
template <typename Switch>
void SwitchLook(EntityGravlin_c& hero, Switch&& change)
{
    // The flag ends up true whatever it was before, so this fits only while the guns already own
    // the look. After RemoveGun has cleared the flag, a call would claim the animation again.
    hero.m_gunsDriveAnimation = false;
    change();
    hero.m_gunsDriveAnimation = true;
}

void PlayThroughExplosionGroup(Engine::AD::SoundBase_c& sound, float volume)
{
    Engine::AD::SoundBuffer_c& group = SoundList_c::m_explosionSoundBuffer;
    // Room in the explosion group is asked for first, and without it the sound is dropped
    // altogether. Filing the handle afterwards puts this sound in the same group.
    if (!group.MakeRoom())
    {
        return;
    }
    Engine::AD::SourceHandle handle;
    sound.Play(volume, handle);
    group.File(handle);
}

std::string const kBulletType = "BexoBullet";
// Muzzle offsets from the hero's body for upright guns. They go to BulletStream unturned, with the
// angle g beside them, unlike the effect offsets, which Rotated turns first.
b2Vec2 const kLeftMuzzle(-89.14285f, -245.14284f);
b2Vec2 const kRightMuzzle(103.99999f, -245.14284f);
} // namespace

bool BulletsPowerUp::m_infiniteBullets = true;

BulletsPowerUp::BulletsPowerUp(EntityGravlin_c& hero, float unused)
    : PowerUp_i(hero, EntityGravlin_c::PowerUpTypes::Guns)
{
    (void)unused;
    SoundList_c::SFX_ELECTRIC_SHIELD.Play(-22.0f, m_hum);
}

BulletsPowerUp::~BulletsPowerUp()
{
    m_shimmer1 = nullptr;
    m_shimmer2 = nullptr;
    m_hum.reset();
}

// Passes through PoweringUp to On within the one call, so the first Tick can already fire. One
// object serves one pick-up: m_removed is not cleared here, and once it is set RemoveGun does
// nothing more.
void BulletsPowerUp::OnPowerUp()
{
    m_state = State::PoweringUp;
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game != nullptr)
    {
        game->m_points += GravlinGame_c::PointsPerPowerUp;
    }
    m_hero.SetScale(2.6f);
    m_firing = false;
    m_state = State::On;

    m_autoFire = game != nullptr && game->UseAutoFire();
    bool const scientist = HeroPets::SlotOccupied(m_hero, HeroPets::kScientistSlot);
    // The marks split the guns into thirds for the aura's colour. With 9 guns, 8 and 7 keep the
    // first colour, 6 to 4 take the second and 3 or fewer the third; with 3 guns, 2 is already the
    // second and 1 the third.
    m_guns = scientist ? 9 : 3;
    m_highMark = scientist ? 6 : 2;
    m_lowMark = scientist ? 3 : 1;

    // Both setters run before m_gunsDriveAnimation is raised, since they hold off while it is set.
    m_hero.SetAnimationNotFiringGuns();
    m_hero.SetAnimationGunsStopped();
    if (m_hero.m_gunsLayer != nullptr)
    {
        m_hero.m_gunsLayer->SetIsEnabled(true);
    }
    m_hero.m_gunsDriveAnimation = true;

    m_casings = nullptr;
    m_grace = kGrace;

    b2Vec2 const p = ToScreen(m_hero.GetPositionWithOffset());
    m_smokeLower = SpawnPowerUpEffectOnScreen("PlayLayerSS", "SMOKE_TRAIL_LOWER", 1, p);
    m_smokeTop = SpawnPowerUpEffectOnScreen("PlayLayerSS", "SMOKE_TRAIL_TOP", 1, p);
    m_aura = SpawnPowerUpEffectOnScreen("PlayLayer2SS", "GUN_SHIELD", 2, p);
    if (m_aura.Get() != nullptr)
    {
        // The effect's own alphas are kept because Recolour writes whole colours, so they must be
        // read before the first Recolour below.
        m_auraStartAlpha = m_aura->getStartColour().a;
        m_auraEndAlpha = m_aura->getEndColour().a;
    }
    Recolour(0.65f, 1.0f, 0.0f);
    m_smokeTime = 2.0f;
    ShowHints();
}

void BulletsPowerUp::ShowHints()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr || !game->IsTrainingEnabled() ||
        GravlinRulesStateMainGame_c::m_gunHintDisplayedThisGame)
    {
        return;
    }
    GravlinRulesStateMainGame_c::m_gunHintDisplayedThisGame = true;
    float const w = Stage::SceneRunner::Instance().GetWinSize().width;
    auto hint = [w](float x, bool leftArrow, char const* key)
    {
        auto* text = new GravlinRulesStateMainGame_c::HintText();
        // Both coordinates are fractions of the window's width, the vertical one included: on a
        // width of 1000 an x of 0.2 gives (200, 450).
        text->m_position = b2Vec2(x * w, 0.45f * w);
        text->m_scale = 0.8f;
        text->AddText(b2Vec2(0.0f, 0.0f), key, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        if (leftArrow)
        {
            text->AddArrow(b2Vec2(-0.15f * w, -0.08f * w), 180.0f, true, true);
        }
        else
        {
            text->AddArrow(b2Vec2(0.15f * w, -0.08f * w), 180.0f, false, false);
        }
        GravlinRulesStateMainGame_c::AddHintText(text);
    };
    bool const southPaw = game->m_options.m_data.SouthPaw;
    char const* const aim = "MainGame.Hint.Guns.Aim";
    char const* const shoot = "MainGame.Hint.Guns.Shoot";
    // The virtual joystick is tested before auto fire and so wins when both are on. Either one
    // leaves only the aiming hint; without them a shooting hint takes the other side.
    if (game->m_options.m_data.UseVirtualJoystick)
    {
        southPaw ? hint(0.2f, false, aim) : hint(0.8f, true, aim);
    }
    else if (game->UseAutoFire())
    {
        southPaw ? hint(0.8f, false, aim) : hint(0.2f, true, aim);
    }
    else if (southPaw)
    {
        hint(0.2f, true, shoot);
        hint(0.8f, false, aim);
    }
    else
    {
        hint(0.2f, true, aim);
        hint(0.8f, false, shoot);
    }
}

// Power-down is spread over ticks. The tick that finds the ammunition gone returns false, the next
// one finishes the job and also returns false, and the one after that returns true, at which the
// hero deletes the object.
bool BulletsPowerUp::Tick(float dt)
{
    // Clamped to exactly 0, which ApplyStunWithGuns tests for with ==.
    m_grace = std::max(m_grace - dt, 0.0f);
    if (m_state == State::PoweringDown)
    {
        OnInstantPowerDown();
        return false;
    }
    // Last tick's value is kept so that StartFiring and StopFiring run once per burst, on the tick
    // where m_firing changes.
    bool const was = m_firing;
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    m_autoFire = game != nullptr && game->UseAutoFire();
    m_firing = m_autoFire || ControlEvents::ReadBool("FIRE");

    b2Vec2 const body = m_hero.GetPositionWithOffset();
    Engine::AdvancedSprite::CompoundSpriteLayer* const guns = m_hero.m_gunsLayer;
    float const g = guns != nullptr ? guns->GetRotation() : 0.0f;
    float const sx = m_hero.GetBaseScaleX();

    if (m_state == State::On)
    {
        MoveTo(m_aura, body);
        if (m_smokeLower.Get() != nullptr || m_smokeTop.Get() != nullptr)
        {
            // The smoke clock runs only while a trail is held. When it runs out, StopEffect
            // forgets both trails, so this block is skipped from then on.
            m_smokeTime -= dt;
            if (m_smokeTime > 0.0f)
            {
                MoveTo(m_smokeLower, body + Rotated(b2Vec2(0.0f, 200.0f), g));
                MoveTo(m_smokeTop, body + Rotated(b2Vec2(0.0f, 200.0f), g));
            }
            else
            {
                StopEffect(m_smokeLower);
                StopEffect(m_smokeTop);
            }
        }
        if (!m_infiniteBullets && m_ammo <= 0)
        {
            OnPowerDown();
        }
        else if (m_firing)
        {
            if (!was)
            {
                StartFiring(body);
            }
            m_gunSound.Tick(dt);
            m_fireClock += dt;
            b2Vec2 const muzzles = guns != nullptr ? guns->GetPosition() : body;
            if (guns != nullptr)
            {
                guns->Tick(dt);
            }
            MoveTo(m_shimmer1, muzzles + Rotated(b2Vec2(40.0f * sx, -80.0f * sx), g));
            MoveTo(m_shimmer2, muzzles + Rotated(b2Vec2(-40.0f * sx, -80.0f * sx), g));
            if (m_fireClock >= m_fireInterval)
            {
                // Subtracting the interval instead of zeroing the clock carries the remainder
                // over: with ticks of 0.06 s the clock reaches 0.12, fires and keeps 0.02. A tick
                // fires one volley at most, so a 0.25 s tick leaves 0.15 and the next tick fires
                // again.
                m_fireClock -= m_fireInterval;
                EntityGunBarrageBalloon_c::BulletStream(body, g, kLeftMuzzle, 0.0f, kBulletType, 10.0f,
                                                        false);
                EntityGunBarrageBalloon_c::BulletStream(body, g, kRightMuzzle, 0.0f, kBulletType, 10.0f,
                                                        false);
                MoveTo(m_casings, body + Rotated(b2Vec2(80.0f, 180.0f), g));
                if (m_casings.Get() != nullptr)
                {
                    m_casings->setAngle(-g);
                }
                if (!m_infiniteBullets)
                {
                    // One round for each muzzle. When ammunition is spent, 500 rounds last 250
                    // volleys, about 25 seconds of fire at 0.1 s a volley.
                    m_ammo -= 2;
                }
            }
        }
        else if (was)
        {
            StopFiring(body, g);
        }
    }

    if (m_stopDelay > 0.0f)
    {
        m_stopDelay -= dt;
        if (m_stopDelay <= 0.0f)
        {
            m_stopDelay = 0.0f;
            m_hero.SetAnimationGunsStopped();
        }
    }
    return m_state == State::Finished;
}

void BulletsPowerUp::StartFiring(b2Vec2 const& body)
{
    m_gunSound.Start();
    m_casings = SpawnPowerUpEffect("PlayLayer2SS", "BULLET_CASINGS", 0, body);
    EntityGravlin_c& hero = m_hero;
    SwitchLook(hero,
               [&hero]
               {
                   hero.SetAnimationGunsFiring();
                   hero.SetAnimationFiringGuns();
               });
    if (m_shimmer1.Get() == nullptr)
    {
        m_shimmer1 = SpawnPowerUpEffect("InFrontOfPlayLayerSS", "MISSILE_SHIMMER", 0, body);
    }
    if (m_shimmer2.Get() == nullptr)
    {
        m_shimmer2 = SpawnPowerUpEffect("InFrontOfPlayLayerSS", "MISSILE_SHIMMER", 0, body);
    }
}

// StopEffect also forgets the casings and shimmers, so the next StartFiring makes new ones. The
// stopped look waits 0.25 s, counted down at the end of Tick.
void BulletsPowerUp::StopFiring(b2Vec2 const& body, float g)
{
    m_gunSound.Stop();
    StopEffect(m_casings);
    EntityGravlin_c& hero = m_hero;
    SwitchLook(hero, [&hero] { hero.SetAnimationNotFiringGuns(); });
    m_stopDelay = 0.25f;
    StopEffect(m_shimmer1);
    StopEffect(m_shimmer2);
    SpawnPowerUpEffect("PlayLayer2SS", "HIT_PUFF", 0, body + Rotated(b2Vec2(-80.0f, -200.0f), g));
    SpawnPowerUpEffect("PlayLayer2SS", "HIT_PUFF", 0, body + Rotated(b2Vec2(100.0f, -200.0f), g));
}

void BulletsPowerUp::Recolour(float r, float g, float b)
{
    if (m_aura.Get() != nullptr)
    {
        m_aura->setStartColour(Stage::Color4F{r, g, b, m_auraStartAlpha});
        m_aura->setEndColour(Stage::Color4F{r, g, b, m_auraEndAlpha});
    }
}

// A hit within the grace time changes no gun count, colour or effect while guns are left, yet it
// can still lengthen the grace at the end.
bool BulletsPowerUp::ApplyStunWithGuns(bool sparks)
{
    bool const counted = m_grace == 0.0f;
    if (counted)
    {
        m_guns -= 1;
        SpawnPowerUpEffect("PlayLayer2SS", "METAL_CHUNK", 0, m_hero.GetPosition());
        PlayThroughExplosionGroup(SoundList_c::SFX_SHIELD_IMPACT, 0.0f);
        if (m_guns > m_highMark)
        {
            Recolour(0.65f, 1.0f, 0.0f);
        }
        else if (m_guns > m_lowMark)
        {
            Recolour(1.0f, 0.86f, 0.0f);
        }
        else
        {
            Recolour(0.85f, 0.3f, 0.0f);
        }
    }
    if (m_guns > 0)
    {
        if (counted)
        {
            SpawnPowerUpEffect("InFrontOfPlayLayerSS", sparks ? "SPARK_EXPLOSION" : "BOMB_SHOCKWAVE", 0,
                               m_hero.GetPosition());
            HeroMoves::DoBarrelRoll(m_hero);
        }
    }
    else
    {
        // With m_guns at 0, the RemoveGun inside this call throws nothing, which leaves the single
        // smoking gun thrown below. The call comes before the bounce because RemoveGun does not
        // release the animation while the hero is bouncing.
        OnPowerDown();
        GunExplosionEffect(m_hero.GetPosition());
        HeroMoves::ApplyBounce(m_hero);
        m_hero.m_invulnerableTime = 2.0f;
        m_hero.m_extraInvulnerableTime = 2.0f;
        if (Engine::Entity::EntitySimplePhysics_c* const gun = SpawnGun())
        {
            b2Vec2 const p = ToScreen(gun->GetPosition());
            for (char const* name : {"SMOKE_TRAIL_LOWER", "SMOKE_TRAIL_TOP"})
            {
                if (Engine::Effects::EffectsParticleSystem* smoke =
                        SpawnPowerUpEffectOnScreen("PlayLayerSS", name, 1, p))
                {
                    // The smoke is filed with the falling gun and not in this object's pointers,
                    // so RemoveGun's StopEffect calls do not reach it.
                    gun->m_particleSystems.emplace_back(smoke);
                }
            }
        }
    }
    // A hit leaves at least 1 second of grace, counted or not: 0.4 s left rises to 1, while 2.5 s
    // left stays. Hits that keep coming within that second therefore cost no further guns.
    m_grace = std::max(m_grace, 1.0f);
    return false;
}

void BulletsPowerUp::OnPowerDown()
{
    m_state = State::PoweringDown;
    RemoveGun();
}

void BulletsPowerUp::OnInstantPowerDown()
{
    m_state = State::PoweringDown;
    RemoveGun();
    m_state = State::Finished;
}

// A power-down followed by the instant one (the next tick's) takes the guns away only once, so
// guns left over are thrown once.
void BulletsPowerUp::RemoveGun()
{
    if (m_removed)
    {
        return;
    }
    m_removed = true;
    // One gun entity is thrown however many are left; at zero ApplyStunWithGuns throws its own.
    if (m_guns > 0)
    {
        SpawnGun();
    }
    m_hero.SetBaseColour(Stage::Color3B{255, 255, 255});
    if (!HeroMoves::IsBouncing(m_hero))
    {
        // The flag drops first, since the animation setters hold off while it is up. A bounce in
        // progress skips both lines, so its animation is not replaced by the freefall.
        m_hero.m_gunsDriveAnimation = false;
        m_hero.SetAnimationFreefallInstant();
    }
    if (m_hero.m_gunsLayer != nullptr)
    {
        m_hero.m_gunsLayer->SetIsEnabled(false);
    }
    StopEffect(m_casings);
    StopEffect(m_smokeLower);
    StopEffect(m_smokeTop);
    StopEffect(m_aura);
    m_gunSound.Stop();
    if (m_hum)
    {
        m_hum->StopSound(true);
    }
    StopEffect(m_shimmer1);
    StopEffect(m_shimmer2);
}

// Leaves m_guns alone; the callers decide whether a gun is due, and must expect null.
Engine::Entity::EntitySimplePhysics_c* BulletsPowerUp::SpawnGun()
{
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer2");
    if (Engine::Game_c::GetCurrentScene() == nullptr || layer == nullptr)
    {
        return nullptr;
    }
    auto* gun = new Engine::Entity::EntitySimplePhysics_c(*layer, "IDLE__GUNS_COL_00", 0);
    gun->SetPosition(m_hero.GetPosition());
    gun->SetRotation(m_hero.GetRotation());
    gun->SetScale(m_hero.GetBaseScaleX(), m_hero.GetBaseScaleY());
    // Velocity and acceleration share their sign along y, so the gun gains speed from the start:
    // 1500 at release, 3500 half a second later.
    gun->m_velocity = b2Vec2(Engine::Maths::RandomFloatRange(-1000.0f, 1000.0f), 1500.0f);
    gun->m_acceleration = b2Vec2(0.0f, 4000.0f);
    gun->m_angularVelocity = 90.0f;
    gun->SetCullingSize(50.0f);
    return gun;
}

void BulletsPowerUp::GunExplosionEffect(b2Vec2 position)
{
    SpawnPowerUpEffect("InFrontOfPlayLayerSS", "FIRE_EXPLOSION_LOWER", 1, position);
    SpawnPowerUpEffect("InFrontOfPlayLayerSS", "FIRE_EXPLOSION_TOP", 2, position);
    SpawnPowerUpEffect("InFrontOfPlayLayerSS", "EXPLOSION_FLASH", 3, position);
    PlayThroughExplosionGroup(SoundList_c::SFX_EXPLOSION_FAST, -96.0f);
}
} // namespace Gravlin::Entity
