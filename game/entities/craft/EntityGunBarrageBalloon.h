#pragma once
// The gunship balloon ("GunBarrageBalloon", "GunBarrageBalloon"): a boss balloon with a twin machine
// gun on top, flown by an enemy pilot under a navigation script that flies it, aims and fires its
// guns and opens its lid. The hero bounces off it, pal weapons knock its gun out, and in the fight
// (EntityGunBarrageBalloon_fight.cpp) it sucks his carried plans in, lets him in through the lid,
// loses plans and gun to him and flees; or the girl pal charms its pilot. Every gun in the game (the
// biplanes, the gunship's two barrels, the hero's guns) fires through BulletStream.
//
// Fight phases: 0 approach, 1 plans in flight, 2 charmed, 3 open, 4 pulled in, 5 inside, 6 taking
// the gun, 7 escape, 8 scenery (a non-interactive gunship: no fight). Angles in degrees, lengths in
// world pixels, times in seconds. Owned by the entity registry; it owns its hatch zone and plans
// sprites and holds (never owns) its particle systems. Removing any gunship ends the boss fight.
// GL thread only.
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/audio/SoundBase.h"
#include "engine/core/Autolist.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"
#include "engine/scene/sprites/SpriteDescription.h"
#include "game/audio/AudioGuns.h"
#include "game/entities/craft/CraftParts.h"
#include "game/entities/player/HeldParticles.h"
#include "game/phases/NavigationManager.h"

namespace Engine
{
class LayerDesc;
}
namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
class CompoundSpriteLayer;
} // namespace Engine::AdvancedSprite
namespace Engine::Zones
{
class Zone;
}

namespace Gravlin::Entity
{
class EntityGravlin_c;

class EntityGunBarrageBalloon_c : public Engine::Entity::Entity_c,
                                  public Engine::Templates::Autolist<EntityGunBarrageBalloon_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityGunBarrageBalloon_c>;

    struct Phase
    {
        enum Enum
        {
            Approach = 0,
            PlansInFlight = 1,
            Charmed = 2,
            Open = 3,
            PulledIn = 4,
            Inside = 5,
            TakingGun = 6,
            Escape = 7,
            Scenery = 8,
        };
    };

    // One of the three plans sheets that fly from the counter into the gunship.
    struct FlyingPlan_s
    {
        Engine::AdvancedSprite::AdvancedSprite_c* sprite = nullptr; // owned
        float delay = 0.0f;
        float duration = 1.0f;
        float elapsed = 0.0f;
        float spin = 360.0f; // degrees per second
        bool soundPlayed = false;
    };

    // The gun layer's two animations: stopped and firing.
    static Engine::AdvancedSprite::CompoundSpriteAnimationDefinition const m_gunsStopped[2];
    static Engine::AdvancedSprite::CompoundSpriteAnimationDefinition const m_gunsFiring[2];
    // The pull-in time and the gun-taking time of the fight.
    static float const m_pullInTime;
    static float const m_takeGunTime;

    // The int and the first of the two later bools are accepted and not used.
    EntityGunBarrageBalloon_c(Engine::LayerDesc& layer, bool interactive, b2Vec2 const& position, float scale,
                              int, bool, bool flipX, float bulletDrift);
    ~EntityGunBarrageBalloon_c() override;

    void SnapPosition(b2Vec2 const& position) override;
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override {}

    // One bullet from origin + the muzzle offset turned by -angle, flying at spread - 90 - angle
    // degrees (spread drawn in -2..2 before the speed, 4000 to 10000 pixels per second). The bullet
    // belongs to the entity registry from then on; the shooter keeps nothing. The last argument is
    // not read.
    static void BulletStream(b2Vec2 origin, float angle, b2Vec2 muzzleOffset, float drift,
                             std::string const& type, float stretchRate, bool unused);

    // The guns' frame: pal hits and the knock-out spin, aiming, starting and stopping, firing.
    void ProcessGuns(float dt);
    void SetAnimsGunsStopped();
    void SetAnimsGunsFiring();
    // Plays a line attached to the gunship, unless the last one still plays (then false).
    bool Speak(Engine::AD::SoundBase_c& line, float volume, float pitch);
    // Where the hero gets in: the hatch zone's centre plus (0, 200).
    b2Vec2 GetHatchEntrancePosition() const { return m_hatchZoneCentre + b2Vec2(0.0f, 200.0f); }
    // The fight's phase in which the hero may get in.
    bool IsHatchEnterable() const { return m_fightPhase == Phase::Open && m_lidOpen; }
    static void EngineExplodeEffect(b2Vec2 const& position, float size);
    static void GunExplosionEffect(b2Vec2 const& position);

    // ---- the state's steps ----
    void Rock(float dt);
    // The fight (EntityGunBarrageBalloon_fight.cpp).
    void FightStep(float dt);
    // The plans go from the gunship: to the girl pal (byPal) or to the hero who got in.
    void SecurePlans(bool byPal);
    // The bonus plans for the gunships taken in the run so far: 3, 3, 4, 4, 5, 5, then 6.
    static int BonusFor(unsigned gunshipsTaken);

    float m_rockingSpeed = 1.0f;
    float m_rockingAmplitude = 1.0f;
    float m_rockingPhase = 0.0f;
    CraftParts::BounceShake_c m_shake;
    float m_scale = 1.0f;
    bool m_flipped = false;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_gunLayer = nullptr;        // borrowed
    Engine::AdvancedSprite::CompoundSpriteLayer* m_lightsLayer = nullptr;     // borrowed
    Engine::AdvancedSprite::CompoundSpriteLayer* m_lidLayer = nullptr;        // borrowed
    Engine::AdvancedSprite::CompoundSpriteLayer* m_sideHatchLayer = nullptr;  // borrowed
    Engine::AdvancedSprite::CompoundSpriteLayer* m_pilotHatchLayer = nullptr; // borrowed
    std::vector<Engine::AdvancedSprite::CompoundSpriteLayer*> m_relayering;   // borrowed
    bool m_lidOpen = false;
    float m_lidOpenAngle = 170.0f;
    int m_lidMode = 0;
    Engine::Maths::Spring_c m_lidSpring{0.0f, 4.0f};
    Engine::Maths::Spring_c m_pilotHatchSpring{100.0f, 4.0f};
    Engine::Zones::Zone* m_hatchZone = nullptr; // owned; only on an interactive gunship
    b2Vec2 m_hatchZoneCentre{0.0f, 0.0f};
    int m_fightPhase = Phase::Approach;
    float m_phaseTimer = 0.0f;
    bool m_fireOrder = false;
    bool m_firing = false;
    HeldParticles_c m_casings;
    HeldParticles_c m_sparkTrail;
    AD::AudioGuns_c m_gunsAudio;
    float m_bulletDrift = 0.0f;
    Engine::Maths::SpringAngle_c m_gunAngleSpring{90.0f, 0.8f};
    Engine::Maths::SpringAngle_c m_rollSpring{0.0f, 4.0f};
    float m_gunKnockedOutTimer = 0.0f;
    Engine::AD::SourceHandle m_droneSource;
    Engine::Maths::Spring_c m_droneVolumeSpring{-30.0f, -3.0f, 1.0f};
    Navigation::NavigationManager_c m_navigationManager;
    Engine::Maths::b2Vec2Spring_c m_positionSpring;
    float m_rollOffset = 0.0f;
    float m_fireTimer = 0.0f;
    bool m_scriptFinished = false;
    b2Vec2 m_velocity{0.0f, 0.0f};
    HeldParticles_c m_exhaust[3];
    HeldParticles_c m_enterMarker;
    Engine::AD::SourceHandle m_speechSource;
    FlyingPlan_s m_plans[3];
    b2Vec2 m_plansStart{0.0f, 0.0f}; // the counter, in screen space
    float m_waitTimer = 0.0f;
    bool m_inside = false;
    bool m_plansGiven = false;
    bool m_palFlagRaised = false;
    bool m_palWindowOpen = false;
    HeldParticles_c m_shimmers[2];
    float m_stopAnimationTimer = 0.0f;
    int m_lastLidRotation = 0; // the lid's rotation cut to a whole number, last frame
    // The fight's derived points of this frame: inside, seat, hatch zone centre.
    b2Vec2 m_insidePoint{0.0f, 0.0f};
    b2Vec2 m_seatPoint{0.0f, 0.0f};

private:
    void CreateLayers(Engine::LayerDesc& layer);
    b2Vec2 GunPosition() const;
    float GunRotation() const;
    void StartGuns();
    void StopGuns();
    void KnockOut();
    // The fight's parts (EntityGunBarrageBalloon_fight.cpp).
    void SetUpPlansFlight();
    void FlyPlans(float dt);
    bool PalCheck();
    void TryGetIn(EntityGravlin_c* hero);
    void FollowPath(EntityGravlin_c& hero);
    void TakeGun(EntityGravlin_c& hero);
    void Relayer(char const* drawingLayer, int z);
    void FightTail(float dt);
};

// The gunship's one state: the fight before physics, the rocking after.
class EntityStateGunBarrageBalloon_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateGunBarrageBalloon_c() : EntityState_c("GunBarrage") {}
    void OnEnter(Engine::Entity::Entity_c& entity) override { m_gunship = &entity; }
    void PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt) override;
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;
    static void SecurePlans(EntityGunBarrageBalloon_c& gunship, bool byPal) { gunship.SecurePlans(byPal); }

    Engine::Entity::Entity_c* m_gunship = nullptr; // borrowed: the state's own entity
};
} // namespace Gravlin::Entity
