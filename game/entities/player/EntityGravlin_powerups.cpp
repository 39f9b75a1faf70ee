// The hero's power-up operations, the shared effect helpers and the shield.
#include <algorithm>

#include "engine/audio/Source.h"
#include "engine/core/DebugPrintf.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/PowerUps.h"
#include "game/entities/player/PowerUpLinks.h"

namespace Gravlin::Entity
{
namespace
{
// Returns null, with nothing allocated, when there is no current scene or the named layer doesn't
// exist, so callers have to test the result. The name becomes a path: "GUN_SHIELD" loads
// "Gravlin/Particles/GUN_SHIELD.plist".
Engine::Effects::EffectsParticleSystem* MakeEffect(char const* layerName, char const* name, int z)
{
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer(layerName);
    if (scene == nullptr || layer == nullptr)
    {
        return nullptr;
    }
    auto* effect = new Engine::Effects::EffectsParticleSystem(layer, z, 3.4028235e38f);
    effect->LoadFromPlist(std::string("Gravlin/Particles/") + name + ".plist");
    // The effect is registered with the scene's manager before its position is set; the two spawn
    // helpers place it right after this returns.
    scene->m_effectsManager.AddEffect(effect);
    return effect;
}

// The shield's aura colour, start and end alike, with the alphas the list gave.
void Tint(Engine::Effects::EffectsParticleSystem* effect, float r, float g, float b)
{
    // Lets a caller pass on the result of a spawn without testing it first, as the shield does
    // with its aura.
    if (effect == nullptr)
    {
        return;
    }
    effect->setStartColour(Stage::Color4F{r, g, b, effect->getStartColour().a});
    effect->setEndColour(Stage::Color4F{r, g, b, effect->getEndColour().a});
}
} // namespace

Engine::Effects::EffectsParticleSystem* SpawnPowerUpEffect(char const* layer, char const* name, int z,
                                                           b2Vec2 const& world)
{
    Engine::Effects::EffectsParticleSystem* const effect = MakeEffect(layer, name, z);
    if (effect != nullptr)
    {
        effect->SetPositionInWorldSpace(world);
    }
    return effect;
}

Engine::Effects::EffectsParticleSystem* SpawnPowerUpEffectOnScreen(char const* layer, char const* name, int z,
                                                                   b2Vec2 const& screen)
{
    Engine::Effects::EffectsParticleSystem* const effect = MakeEffect(layer, name, z);
    if (effect != nullptr)
    {
        effect->SetPosition(screen);
    }
    return effect;
}

// Safe to call with an empty pointer. Whatever the pointer held, it is null afterwards, so a
// second call does nothing.
void StopEffect(EffectPointer& effect)
{
    if (effect.Get() != nullptr)
    {
        effect->stopSystem();
    }
    effect = nullptr;
}

// ---- the hero's operations ----

void EntityGravlin_c::ApplyPowerUp(PowerUpTypes::Enum type)
{
    // The held power-up ends first, whatever the new type is. A type other than Guns or Shield
    // therefore just leaves the hero without one.
    EndPowerUp();
    if (type == PowerUpTypes::Guns)
    {
        m_powerUp = new BulletsPowerUp(*this, 80.0f);
    }
    else if (type == PowerUpTypes::Shield)
    {
        // FLT_MAX marks a shield without a time limit: Tick skips the countdown for this exact
        // value.
        m_powerUp = new ShieldPowerUp(*this, FLT_MAX);
    }
    else
    {
        return;
    }
    // m_powerUp is already set when this runs, so the hero's queries can see the new power-up from
    // inside OnPowerUp.
    m_powerUp->OnPowerUp();
}

void EntityGravlin_c::ProcessPowerups(float dt)
{
    // A power-up handed over since the last pass (a crate) replaces the held one now.
    if (m_pendingPowerUp != PowerUpTypes::None)
    {
        PowerUpTypes::Enum const pending = m_pendingPowerUp;
        // Cleared before the request is applied, so a new request made while applying would stay
        // pending for the next pass instead of being wiped.
        m_pendingPowerUp = PowerUpTypes::None;
        ApplyPowerUp(pending);
    }
    if (m_powerUp == nullptr)
    {
        return;
    }
    // A power-up that was finished between passes, for example by DestroyShield, is deleted here
    // without another Tick. Deleting only in this pass or in EndPowerUp lets a power-up's own
    // methods mark it finished and still go on using their members.
    if (m_powerUp->m_state == PowerUp_i::State::Finished || m_powerUp->Tick(dt))
    {
        delete m_powerUp;
        m_powerUp = nullptr;
    }
}

void EntityGravlin_c::EndPowerUp()
{
    PowerUp_i* const powerUp = m_powerUp;
    if (powerUp == nullptr)
    {
        return;
    }
    // Detached before it is powered down, so that during OnInstantPowerDown the hero already
    // counts as having no power-up and the object can't be reached through m_powerUp.
    m_powerUp = nullptr;
    // A finished power-up has already been through its power-down, so it only needs deleting.
    if (powerUp->m_state != PowerUp_i::State::Finished)
    {
        powerUp->OnInstantPowerDown();
    }
    delete powerUp;
}

bool EntityGravlin_c::HasActivePowerUp(PowerUpTypes::Enum type) const
{
    // The kind test also makes the static_casts in the stun and destroy methods valid, which is
    // why each of them asks this first.
    return m_powerUp != nullptr && m_powerUp->m_kind == type && m_powerUp->IsActive();
}

bool EntityGravlin_c::HasActivePowerUp() const
{
    return HasActivePowerUp(PowerUpTypes::Shield) || HasActivePowerUp(PowerUpTypes::Guns);
}

// Neither powering down nor finished is powering up or on: the hit protocol's test for the guns.
bool EntityGravlin_c::GunsActive() const
{
    return HasActivePowerUp(PowerUpTypes::Guns);
}

bool EntityGravlin_c::ApplyStunWithAShield(bool sparks)
{
    // The hero holds one power-up at a time, so at most one of these two branches can apply to a
    // hit.
    if (HasActivePowerUp(PowerUpTypes::Shield))
    {
        return ApplyStunWithShieldPowerUp(sparks);
    }
    if (HasActivePowerUp(PowerUpTypes::Guns))
    {
        return ApplyStunWithGuns(sparks);
    }
    return false;
}

bool EntityGravlin_c::ApplyStunWithShieldPowerUp(bool sparks)
{
    if (HasActivePowerUp(PowerUpTypes::Shield))
    {
        static_cast<ShieldPowerUp*>(m_powerUp)->ApplyStunWithShieldPowerUp(sparks);
    }
    return false;
}

bool EntityGravlin_c::ApplyStunWithGuns(bool sparks)
{
    if (HasActivePowerUp(PowerUpTypes::Guns))
    {
        static_cast<BulletsPowerUp*>(m_powerUp)->ApplyStunWithGuns(sparks);
    }
    return false;
}

void EntityGravlin_c::DestroyShield()
{
    if (HasActivePowerUp(PowerUpTypes::Shield))
    {
        static_cast<ShieldPowerUp*>(m_powerUp)->DestroyShield();
    }
}

// ---- the shield ----

ShieldPowerUp::ShieldPowerUp(EntityGravlin_c& hero, float duration)
    : PowerUp_i(hero, EntityGravlin_c::PowerUpTypes::Shield), m_duration(duration)
{
}

// The hit count is fixed here: a spy pal in its slot at this moment doubles it, and one that comes
// or goes later changes nothing.
void ShieldPowerUp::OnPowerUp()
{
    m_state = State::On;
    m_hits = HeroPets::SlotOccupied(m_hero, HeroPets::kSpySlot) ? kHits * 2 : kHits;
    m_aura = SpawnPowerUpEffect("JustBehindPlayLayerSS", "GUN_SHIELD", 0, m_hero.GetPosition());
    // Divided by 255 because the colour is given in 0..1: about 0.51, 0.86 and 1.0, a light blue.
    Tint(m_aura.Get(), 130.0f / 255.0f, 220.0f / 255.0f, 1.0f);
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game != nullptr && game->m_statistics != nullptr)
    {
        game->m_statistics->m_perGame.Add(PerGameWord::PowerUpsShield);
        game->m_statistics->m_perGame.MarkChanged();
    }
}

bool ShieldPowerUp::Tick(float dt)
{
    if (m_duration != FLT_MAX)
    {
        m_duration -= dt;
    }
    // The shield lasts while the pal that lends it is on the leash.
    if (!HeroPets::SlotOccupied(m_hero, HeroPets::kScientistSlot) ||
        HeroPets::IsParachuting(m_hero, HeroPets::kScientistSlot))
    {
        // Zero replaces even the unlimited FLT_MAX, so the check below ends the shield in this
        // same tick. Tick then returns true and ProcessPowerups deletes the object.
        m_duration = 0.0f;
    }
    if (m_state == State::On)
    {
        if (m_duration <= 0.0f)
        {
            OnPowerDown();
        }
        else if (m_aura.Get() != nullptr)
        {
            // The aura is placed in the world rather than tied to the hero, so it must be moved to
            // him on each tick.
            m_aura->SetPositionInWorldSpace(m_hero.GetPosition());
        }
    }
    return m_state == State::Finished;
}

void ShieldPowerUp::OnPowerDown()
{
    // The shield has no gradual ending: both ways down go straight to Finished.
    OnInstantPowerDown();
}

void ShieldPowerUp::OnInstantPowerDown()
{
    // Only marks the shield as finished and stops the aura; the object itself lives on until the
    // hero deletes it.
    m_state = State::Finished;
    if (m_aura.Get() != nullptr)
    {
        m_aura->stopSystem();
    }
}

// Uses up one hit. With two left, the first hit leaves one and makes the hero roll; the next finds
// before equal to 1 and destroys the shield. The fall resets and the 0.5 seconds of
// invulnerability follow in both cases.
bool ShieldPowerUp::ApplyStunWithShieldPowerUp(bool sparks)
{
    int const before = m_hits;
    m_hits -= 1;
    if (before == 1)
    {
        DestroyShield();
    }
    else
    {
        SpawnPowerUpEffect("InFrontOfPlayLayerSS", sparks ? "SPARK_EXPLOSION" : "BOMB_SHOCKWAVE", 0,
                           m_hero.GetPosition());
        HeroMoves::DoBarrelRoll(m_hero);
    }
    // Still valid after DestroyShield, which finishes the shield but doesn't delete it.
    m_hero.ResetFastFall();
    m_hero.ResetFallSpeed();
    m_hero.m_invulnerableTime = 0.5f;
    return false;
}

// Ends the shield at once, whatever hits remain. The scientist pal that lends it is sent away too,
// and the hero bounces and is invulnerable for half a second.
void ShieldPowerUp::DestroyShield()
{
    SpawnPowerUpEffect("InFrontOfPlayLayerSS", "BOMB_SHOCKWAVE", 0, m_hero.GetPosition());
    HeroPets::SendAway(m_hero, HeroPets::kScientistSlot);
    // Finishing here, rather than leaving it to the next Tick to notice the missing pal, means
    // that the shield stops counting as active immediately.
    OnPowerDown();
    HeroMoves::ApplyBounce(m_hero);
    m_hero.m_invulnerableTime = 0.5f;
}
} // namespace Gravlin::Entity
