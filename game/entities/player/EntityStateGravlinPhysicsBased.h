#pragma once
// The hero's falling state, "PhysicsBased": tilt (or the on-screen stick's control events) becomes
// a place inside a box on the screen and a sideways speed, while the fall speed builds up, dives
// and brakes and is written to the game object every frame, which turns it into distance.
//
// Built: the movement step's input, box, springs, bank angle, fall speed, dive and brake, the
// guns' share (aim, side speed, no bank, the power-up's tick), the upkeep of the hero's timers,
// scarf and rip cord, the listener and the points for distance. Not
// built (each a plain default here): the on-screen pad (no pad is made), the canopy (always closed),
// stuns, bounces, barrel rolls and auto-avoid (never running), the pals
// (no pilot or pirate pal), the dive's particle effects and the hit trails, the death check beyond
// the energy (a hero whose life state left 0 enters the state of his death type).
//
// Owned by the hero's state machine. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/CircularBuffer.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/EntityState.h"

namespace Gravlin::Entity
{
class EntityGravlin_c;

class EntityStateGravlinPhysicsBased_c : public Engine::Entity::EntityState_c
{
public:
    // ---- tuning (arrays indexed by the sensitivity index) ----
    static float const m_initialSpeed;
    static float const m_speedIncrease;
    static float const m_freefallTerminalVelocity;
    static float const m_speedIncreaseModifierInFastFall;
    static float const m_speedIncreaseModifierWhilstBraking;
    static float const m_speedIncreaseModifierWhilstBrakingDuration;
    static float const m_speedIncreaseJustAfterRelease;
    static float const m_speedIncreaseJustAfterReleaseDuration;
    static float const m_parachuteTerminalVelocity;
    static float const m_freefallMaxSideSpeed[3];
    static float const m_parachuteMaxSideSpeed;
    static float const m_gunsMaxSideSpeed;
    static float const m_freefallTranslationXSpringAcceleration[3];
    static float const m_freefallTranslationYSpringAcceleration[3];
    static float const m_parachuteTranslationXSpringAcceleration[3];
    static float const m_parachuteTranslationYSpringAcceleration[3];
    static float const m_translationXSpringAccelerationSpringAcceleration[3];
    static float const m_translationYSpringAccelerationSpringAccelerationInToFreefall[3];
    static float const m_translationYSpringAccelerationSpringAccelerationInToParachute[3];
    static float const m_deviceRollHalfRange[3];
    static float const m_devicePitchHalfRange[3];
    static float const m_rotationSpringAcceleration;
    static float const m_freefallBankAnglePercentage;
    static float const m_parachuteBankAnglePercentage;
    static float const m_freefallPlaySpaceStartSS;
    static float const m_freefallPlaySpaceTopSS;
    static float const m_freefallPlaySpaceBottomSS;
    static float const m_freefallPlaySpaceSideSS;
    static float const m_parachutePlaySpaceTopSS;
    static float const m_parachutePlaySpaceBottomSS;
    static float const m_parachutePlaySpaceSideSS;
    // ---- guns tuning (EntityStateGravlinPhysicsBased_guns.cpp) ----
    static float const m_gunsTranslationXSpringAccelerationDifference;
    static float const m_gunsTranslationYSpringAccelerationDifference;
    static float const m_gunsBankAnglePercentage;

    EntityStateGravlinPhysicsBased_c();

    void OnEnter(Engine::Entity::Entity_c& hero) override;
    void OnExit(Engine::Entity::Entity_c& hero) override { (void)hero; }
    void PrePhysicsStepTick(Engine::Entity::Entity_c& hero, float dt) override;
    void ProcessMovement(Engine::Entity::Entity_c& hero, float dt) override;
    void PostPhysicsStepTick(Engine::Entity::Entity_c& hero, float dt) override;

    void ResetFallSpeed();
    void SetFallSpeedPercentage(float percentage);
    void ResetFastFall();
    // The dive trail is not drawn yet: counts the requests.
    void TriggerFastfallTrail() { ++m_fastfallTrails; }
    void StartMoveToTarget(EntityGravlin_c& hero);
    void SnapPosition(b2Vec2 const& position);
    void ProcessTerminalVelocity(float dt);
    bool IsParachuteOpen() const { return m_parachuteState != 0; }
    // +1 or -1 for a jerk of more than one whole span between the last two samples; 0 otherwise or
    // during the lock-out. Either answer but 0 locks out for 1 s.
    int GetHasTiltFlicked();
    int GetHasRollFlicked();
    // 0 low, 1 medium, 2 high: the ControlStyle option, 1 with the on-screen stick.
    static int SensitivityIndex();

    // ---- instance data ----
    int m_parachuteState = 0;
    Engine::Maths::SpringAngle_c m_rotationSpring{0.0f, 2.0f};
    Engine::Maths::SpringAngle_c m_aimSpringSlow{0.0f, 2.0f};
    Engine::Maths::SpringAngle_c m_aimSpringFast{0.0f, 5.0f};
    Engine::Maths::Spring_c m_positionXSpring;
    Engine::Maths::Spring_c m_positionYSpring;
    Engine::Maths::Spring_c m_accelerationXSpring;
    Engine::Maths::Spring_c m_accelerationYSpring;
    Engine::Maths::Spring_c m_fallSpeedSpring{1000.0f, 4.0f};
    float m_currentSpeedIncrease = 0.0f;
    float m_currentTerminalVelocity = 3500.0f;
    float m_currentFastFallModifier = 0.0f;
    float m_currentBrakingModifier = 0.0f;
    float m_currentAccelerationX = 0.0f;
    float m_currentAccelerationY = 0.0f;
    bool m_fastFall = false;
    float m_fastFallCooldown = 0.0f;
    float m_brakingTime = 0.0f;
    float m_releaseBoostTime = 0.0f;
    bool m_forceFastFall = false;
    float m_lastYTarget = 0.0f;
    float m_lastSideSpeed = 0.0f;
    b2Vec2 m_lastPosition{0.0f, 0.0f};
    float m_canopyLift = 0.0f;
    bool m_movingToTarget = false;
    Engine::General::CircularBuffer<float> m_pitchHistory{60};
    Engine::General::CircularBuffer<float> m_rollHistory{60};
    float m_pitchLockOut = 0.0f;
    float m_rollLockOut = 0.0f;
    int m_lastFeet = 0;
    float m_timeAtTerminalVelocity = 0.0f;
    bool m_reachedTerminalVelocity = false;
    float m_stunTime = 0.0f; // stuns are not built: stays 0
    unsigned m_fastfallTrails = 0;
    // The on-screen stick's virtual pitch and roll (degrees), zeroed on entry.
    float m_virtualPitch = 0.0f;
    float m_virtualRoll = 0.0f;

    // Step 20, the guns' aim: with guns the stick ("MOVE_GUN_ROTATE_X", "MOVE_GUN_ROTATE_Y") aims
    // both aim springs against the bank; without, they return to 0. The "Body" layer takes the slow
    // aim, the "Guns" layer the fast one, at most 35 degrees apart.
    void ProcessAim(EntityGravlin_c& hero, bool guns, float bank, float dt);

private:
    // The world point of a window point through the scene camera; the point itself without one.
    static b2Vec2 ToWorld(b2Vec2 const& screen);
    static int Flicked(Engine::General::CircularBuffer<float> const& history, float& lockOut);
    void StartDive(EntityGravlin_c& hero);
    void EndDive(EntityGravlin_c& hero);
    void AwardDistancePoints();
};
} // namespace Gravlin::Entity
