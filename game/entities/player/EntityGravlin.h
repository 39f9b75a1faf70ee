#pragma once
// The hero: the one entity the player controls, and the camera subject "Gravlin". The class holds
// his identity ("Gravlin", "PLAYER"), body, energy, his ten sprite layers and their pose tables,
// the scarf and rip-cord springs, the two invulnerability timers, the death type and the path of an
// automatic move. Behaviour while falling lives in the state "PhysicsBased"; the queries and commands
// of that state are forwarded from here and answer false or zero in every other state.
//
// The shield and the guns (PowerUps.h) take hits in place of his energy while active.
//
// Ownership: the hero owns his compound sprite (through the entity base), his states (through the
// state machine), the looped flip sound's handle and the held power-up. GL thread only.
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/audio/Sounds.h"
#include "engine/core/Spring.h"
#include "engine/scene/camera/CameraSubject.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/sprites/SpriteDescription.h"
#include "game/entities/pals/EntityDoggy.h"

namespace Engine
{
class LayerDesc;
}
namespace Engine::AdvancedSprite
{
class CompoundSpriteLayer;
}

namespace Gravlin::Entity
{
class EntityStateGravlinPhysicsBased_c;

class EntityGravlin_c : public Engine::Entity::Entity_c, public Engine::Camera::CameraSubject_c
{
public:
    struct PowerUpTypes
    {
        enum Enum
        {
            Shield = 0,
            Guns = 1,
            None = 2,
        };
    };
    struct HitTrailType
    {
        enum Enum
        {
            Radiation = 0,
            MineGunk = 1,
            Smoke = 2,
        };
    };
    // Death types, also the names of the states they lead to.
    struct DeathType
    {
        enum Enum
        {
            Dying = 0,
            Explode = 1,
            FaceSplat = 2,
            FallOnFire = 3,
            Eviscerate = 4,
        };
    };
    // The state a death type leads to; "Dying" for a type outside 0..4.
    static char const* DeathStateName(int deathType);

    // ---- tuning, shared by every hero ----
    static float m_baseScale;
    static float const m_initialEnergy;
    static float const m_scarfOffsetFreefall;
    static b2Vec2 const m_hitSizeDefault;
    static b2Vec2 const m_hitSizeWithParachute;

    // ---- pose tables: six layers "Body", "Boots", "Jumper", "ChuteStraps", "Hat", "Hair" ----
    using AnimTable = Engine::AdvancedSprite::CompoundSpriteAnimationDefinition;
    static AnimTable m_animFreefall[7];
    static AnimTable m_animInToFreefall[7];
    static AnimTable m_animHanging[7];
    static AnimTable m_animDeployChute[7];
    static AnimTable m_animDeployFailChute[7];
    static AnimTable m_animTumble[7];
    static AnimTable m_animReverseTumble[7];
    static AnimTable m_animFiringGuns[7];
    static AnimTable m_animNotFiringGuns[7];
    static AnimTable m_animInToFastFall[7];
    static AnimTable m_animFastFall[7];
    static AnimTable m_animOutOfFastFall[7];
    static AnimTable m_animFaceSplat[7];
    // Single-layer tables.
    static AnimTable m_animGunsStopped[2];
    static AnimTable m_animGunsFiring[2];
    static AnimTable m_animParachuteNormal[2];
    static AnimTable m_animParachuteTilt[2];
    // The thirteen pose tables, in the order above (for the asset checks).
    static AnimTable const* const kPoseTables[13];

    explicit EntityGravlin_c(b2Vec2 position);
    ~EntityGravlin_c() override;

    // ---- entity and camera-subject overrides ----
    void Edit() override {}
    // The position of the "Body" layer's sprite; GetPosition() without one.
    b2Vec2 GetPositionWithOffset() const override;
    void SnapPosition(b2Vec2 const& position) override;
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override;
    void OnEnergyChanged(float oldEnergy) override;
    // The camera looks at the origin, not at the hero.
    b2Vec2 GetSubjectPosition() const override { return b2Vec2(0.0f, 0.0f); }

    // ---- states ----
    void SetStateWaiting();
    void SetStateFalling();
    bool IsFalling() const;

    // ---- forwarded to "PhysicsBased"; no-ops answering false or zero in any other state ----
    bool GetIsStunned() const;
    void ResetFallSpeed();
    void SetFallSpeedPercentage(float percentage);
    void ResetFastFall();
    void TriggerFastfallTrail();
    void SetFastfallCooldown(float seconds);
    bool IsInFastfall() const;
    void GetMovementValues(float& x, float& y, float& fallSpeed) const;
    bool IsParachuteOpen() const;
    bool IsParachuteAwayOrClosing() const;

    // ---- hits, stun and tricks, forwarded to "PhysicsBased" (EntityGravlin_hits.cpp) ----
    // True when the stun took effect; -1 times take the falling state's defaults.
    bool ApplyStun(bool resetFallSpeed, bool tumble, float stunTime, float invulnerableTime);
    void CancelStunned();
    void ApplyHitTrail(HitTrailType::Enum type);
    void ApplyBounce(float flipSoundTime);
    bool IsBouncing() const;
    void ApplyGunRelease(float angle);
    bool IsSuperJumping() const;
    // Also counts one more barrel roll in the run's statistics.
    void DoBarrelRoll(bool direction, int count, float peakScaleFactor);
    // The death states' entry: his rotation stops following the body, which keeps its angle.
    void LockRotation();

    // The game object's fall-speed fraction is exactly 1.
    bool IsAtTerminalVelocity() const;
    // A straight path from the drawn hero to the target, progress 0.
    void StartMoveToTarget(b2Vec2 const& target);
    // The point at m_moveToTargetProgress of the path's length (see the .cpp for the ends).
    b2Vec2 GetCurrentMoveToTargetPosition() const;
    // Once per frame from the falling step: the flip sound's volume and time, the two timers, and the
    // developer views of them.
    void UpdateTimers(float dt);
    // Display mode 10 tints him by his protection (yellow second timer, red invulnerable, green
    // stunned, else white); mode 3 prints his world and screen position. Other modes draw nothing.
    static constexpr int kColouredStatesMode = 10;
    static constexpr int kPlayerInfoMode = 3;
    void DrawDebugTimers();

    // ---- pals, as far as the shop decides ----
    int GetNumPetSlots() const;
    static int GetNumPetsInPetDeck() { return 3; }
    static std::vector<std::string> GetPetsInPetDeck();

    // ---- pet slots (EntityGravlin_pets.cpp) ----
    // The pals of the slots in slot order, empty slots skipped; a fixed list, so asking allocates
    // nothing.
    struct PetList
    {
        EntityDoggy_c* m_pets[EntityDoggy_c::kNumTypes] = {};
        int m_count = 0;
        EntityDoggy_c* const* begin() const { return m_pets; }
        EntityDoggy_c* const* end() const { return m_pets + m_count; }
        int size() const { return m_count; }
    };
    PetList GetPets() const;
    // The same, without the pals that are parachuting away.
    PetList GetAttachedPets() const;
    // The kind of each occupied slot, in slot order.
    std::vector<EntityDoggy_c::Type::Enum> GetPetTypes() const;
    // True for a pirate pal in its spin attack (the hero never collides with it).
    static bool IsSpinningPiratePal(Engine::Entity::Entity_c& other);

    // ---- look (EntityGravlin_look.cpp) ----
    void CreateLayers();
    void SetAnimationFreefall(bool intro);
    void SetAnimationFreefallInstant();
    void SetAnimationDeployParachute();
    void SetAnimationDeployParachuteFail();
    void SetAnimationHanging();
    void SetAnimationTumble();
    void SetAnimationReverseTumble();
    void SetAnimationFiringGuns();
    void SetAnimationNotFiringGuns();
    void SetAnimationFastFall();
    void SetAnimationFastFallSnap();
    void SetAnimationFastFallToFreefall(bool atOnce);
    void SetAnimationFaceSplat();
    void SetAnimationGunsStopped();
    void SetAnimationGunsFiring();
    void SetAnimationParachuteNormal();
    void SetAnimationParachuteTilt();
    void ProcessScarf(float dt);
    void ProcessRipCord(float dt, float pull);
    // One of the three blood splats on that drawing layer, owned by the scene's effects manager;
    // nothing without a scene or without the layer.
    static void RandomBloodSplat(Engine::LayerDesc* layer, b2Vec2 const& position, float delay);
    void RandomBloodSplat(float delay);
    static void SetBaseScale(float scale);

    // The falling state; null before the physics set-up.
    EntityStateGravlinPhysicsBased_c* GetPhysicsBasedState() const { return m_physicsBased; }

    // ---- power-ups (EntityGravlin_powerups.cpp; the classes in PowerUps.h) ----
    class PowerUp_i;
    // Ends and deletes a held power-up at once, then starts a shield (0) or the guns (1); 2 starts
    // nothing.
    void ApplyPowerUp(PowerUpTypes::Enum type);
    // Every frame from the falling step: applies a pending power-up, then deletes a power-up that has
    // finished or finishes now.
    void ProcessPowerups(float dt);
    // The active power-up (state 0 or 1) takes the hit; always false: no stun follows.
    bool ApplyStunWithAShield(bool sparks);
    bool ApplyStunWithShieldPowerUp(bool sparks);
    bool ApplyStunWithGuns(bool sparks);
    // Ends an active shield at once, whatever its hits left.
    void DestroyShield();
    // A power-up of that kind is held and powering up or on (the hit protocol's test).
    bool HasActivePowerUp(PowerUpTypes::Enum type) const;
    bool HasActivePowerUp() const;
    // The guns are held and neither powering down nor finished (the falling step's test).
    bool GunsActive() const;
    // Ends a held power-up at once and deletes it (the death check, the hero's end).
    void EndPowerUp();
    PowerUp_i* m_powerUp = nullptr; // owned
    // Applied at the start of the next ProcessPowerups pass, then back to None (a crate sets it).
    PowerUpTypes::Enum m_pendingPowerUp = PowerUpTypes::None;

    // ---- members ----
    float m_invulnerableTime = 0.0f;
    float m_extraInvulnerableTime = 0.0f;
    bool m_inControl = true;
    bool m_dropCanopyRequest = false;
    bool m_gunsDriveAnimation = false;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_parachuteLayer = nullptr; // borrowed from the sprite
    Engine::AdvancedSprite::CompoundSpriteLayer* m_gunsLayer = nullptr;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_bodyLayer = nullptr;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_scarfLayer = nullptr;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_ripCordLayer = nullptr;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_bootsLayer = nullptr;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_jumperLayer = nullptr;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_chuteStrapsLayer = nullptr;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_hatLayer = nullptr;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_hairLayer = nullptr;
    float m_scarfLength = 1.0f;
    Engine::Maths::b2Vec2Spring_c m_scarfSpring{b2Vec2(0.0f, 0.0f), 2.0f};
    Engine::Maths::b2Vec2Spring_c m_ripCordSpring{b2Vec2(0.0f, 0.0f), 2.0f};
    int m_deathType = DeathType::Dying;
    std::vector<b2Vec2> m_moveToTargetPath;
    float m_moveToTargetProgress = 0.0f;
    Engine::AD::SourceHandle m_loopedFlipSource;
    Engine::Maths::Spring_c m_loopedFlipVolume{-96.0f, -96.0f, 2.0f};
    float m_loopedFlipTime = 0.0f;
    float m_verticalScreenFraction = 0.0f;
    float m_energyBeforeEviscerate = 0.0f;
    bool m_isChilly = false;
    // Pet slots: index = the pal's kind; filled and cleared by the pal code and the pal cage.
    Engine::Templates::NotadPointer<EntityDoggy_c> m_petSlots[EntityDoggy_c::kNumTypes];
    unsigned m_petStamps[EntityDoggy_c::kNumTypes] = {}; // order stamps, written as pals join and leave
    unsigned m_nextPetStamp = 1;

    // What the outfit and canopy records gave CreateLayers (for the look's checks).
    std::string m_outfitId;
    std::string m_canopyId;

private:
    EntityStateGravlinPhysicsBased_c* m_physicsBased = nullptr; // owned by the state machine
};
} // namespace Gravlin::Entity
