#pragma once
// The hero's two power-ups: the shield a pal lends him and the guns he takes from the gunship.
// Either one absorbs the hits of the hit protocol in place of his energy while it is powering up
// or on (states 0 and 1); the guns also aim, fire "BexoBullet" volleys and lose one gun per hit
// (with a grace time between counted hits), and thrown away they fall off the screen with smoke.
// Ammunition never runs out (m_infiniteBullets) and auto fire, when on, never stops while the guns
// last: both on purpose.
//
// The pals and tricks they call are in PowerUpLinks.h: the spy in his slot doubles the shield's
// hits, the shield lasts while the scientist is on the leash and sends him away when it breaks, and
// a hit on either power-up sets off the falling state's barrel roll and bounce.
//
// Ownership: the hero owns his power-up (m_powerUp) and deletes it; the particle effects belong to
// the scene (their layers' nodes): a power-up only refers to them through auto-nulling pointers. The
// guns own their sound controller and the hum's handle. GL thread only.
#include <box2d/box2d.h>

#include <cfloat>
#include <string>

#include "engine/audio/Sounds.h"
#include "engine/core/NotadPointer.h"
#include "game/audio/AudioGuns.h"
#include "game/entities/player/EntityGravlin.h"

namespace Engine::Effects
{
class EffectsParticleSystem;
}
namespace Engine::Entity
{
class EntitySimplePhysics_c;
}

namespace Gravlin::Entity
{
using EffectPointer = Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem>;

// A particle effect from "Gravlin/Particles/" + name + ".plist" on the named drawing layer, placed
// at a world point, handed to the current scene's effects manager. Null (nothing made) without a
// scene or without the layer.
Engine::Effects::EffectsParticleSystem* SpawnPowerUpEffect(char const* layer, char const* name, int z,
                                                           b2Vec2 const& world);
// The same at a window point.
Engine::Effects::EffectsParticleSystem* SpawnPowerUpEffectOnScreen(char const* layer, char const* name, int z,
                                                                   b2Vec2 const& screen);
// Ends the emission of a held effect (its live particles finish) and forgets it.
void StopEffect(EffectPointer& effect);

class EntityGravlin_c::PowerUp_i
{
public:
    struct State
    {
        enum Enum
        {
            PoweringUp = 0,
            On = 1,
            PoweringDown = 2,
            Finished = 3,
        };
    };

    PowerUp_i(EntityGravlin_c& hero, PowerUpTypes::Enum kind) : m_kind(kind), m_hero(hero) {}
    virtual ~PowerUp_i() = default;
    PowerUp_i(PowerUp_i const&) = delete;
    PowerUp_i& operator=(PowerUp_i const&) = delete;

    virtual void OnPowerUp() { m_state = State::PoweringUp; }
    // True once the power-up has finished (the hero then deletes it).
    virtual bool Tick(float dt) = 0;
    virtual void OnPowerDown() { m_state = State::PoweringDown; }
    virtual void OnInstantPowerDown() { m_state = State::PoweringDown; }

    // Powering up or on: the power-up takes the hits.
    bool IsActive() const { return m_state == State::PoweringUp || m_state == State::On; }

    PowerUpTypes::Enum m_kind;
    int m_state = State::PoweringUp;
    EntityGravlin_c& m_hero; // the owner, who outlives the power-up
};

class ShieldPowerUp : public EntityGravlin_c::PowerUp_i
{
public:
    static constexpr int kHits = 6; // doubled with a pal in the spy's slot

    ShieldPowerUp(EntityGravlin_c& hero, float duration);
    ~ShieldPowerUp() override = default;

    void OnPowerUp() override;
    bool Tick(float dt) override;
    void OnPowerDown() override;
    void OnInstantPowerDown() override;

    // One hit absorbed: the last one destroys the shield; the hero's dive and fall speed reset and
    // he is invulnerable for 0.5 s. Always false.
    bool ApplyStunWithShieldPowerUp(bool sparks);
    // The shockwave, the lending pal leaves, the hero bounces and is invulnerable for 0.5 s.
    void DestroyShield();

    float m_duration = FLT_MAX; // seconds; FLT_MAX never runs out by time
    EffectPointer m_aura;
    int m_hits = kHits;
};

class BulletsPowerUp : public EntityGravlin_c::PowerUp_i
{
public:
    static bool m_infiniteBullets; // true: ammunition is never spent
    static constexpr float kGrace = 3.0f;
    static constexpr float kFireInterval = 0.1f;
    static constexpr int kAmmo = 500;

    // The float is not read (the hero passes 80). Starts the hum at -22 dB.
    BulletsPowerUp(EntityGravlin_c& hero, float unused);
    // Releases the shimmers, the hum's handle and the gun sound.
    ~BulletsPowerUp() override;

    void OnPowerUp() override;
    bool Tick(float dt) override;
    void OnPowerDown() override;
    void OnInstantPowerDown() override;

    // One hit: outside the grace time it costs a gun; the last gun lost throws them away. Always
    // false.
    bool ApplyStunWithGuns(bool sparks);
    // A gun falling away from the hero, or null without a scene or its layer.
    Engine::Entity::EntitySimplePhysics_c* SpawnGun();
    // The explosion of the guns: three effects and the fast explosion sound.
    static void GunExplosionEffect(b2Vec2 position);

    float m_grace = 0.0f;
    float m_fireInterval = kFireInterval;
    float m_fireClock = 0.0f;
    int m_ammo = kAmmo;
    bool m_firing = false;
    EffectPointer m_casings;
    EffectPointer m_smokeLower;
    EffectPointer m_smokeTop;
    EffectPointer m_aura;
    float m_auraStartAlpha = 1.0f;
    float m_auraEndAlpha = 1.0f;
    float m_smokeTime = 2.0f;
    AD::AudioGuns_c m_gunSound;
    bool m_autoFire = false;
    int m_guns = 3;
    int m_highMark = 2;
    int m_lowMark = 1;
    Engine::AD::SourceHandle m_hum;
    EffectPointer m_shimmer1;
    EffectPointer m_shimmer2;
    float m_stopDelay = 0.0f;

private:
    // Throws away what guns are left and clears the look, the effects and the sounds; runs once.
    void RemoveGun();
    void ShowHints();
    void StartFiring(b2Vec2 const& body);
    void StopFiring(b2Vec2 const& body, float g);
    void Recolour(float r, float g, float b);
    bool m_removed = false;
};
} // namespace Gravlin::Entity
