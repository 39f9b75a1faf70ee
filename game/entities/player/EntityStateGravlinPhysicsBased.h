#pragma once
// The hero's falling state, "PhysicsBased": tilt (or the on-screen stick's control events) becomes
// a place inside a box on the screen and a sideways speed, while the fall speed builds up, dives
// and brakes and is written to the game object every frame, which turns it into distance.
//
// Built: the movement step's input, box, springs, bank angle, fall speed, dive and brake, the
// guns' share (aim, side speed, no bank, the power-up's tick), the upkeep of the hero's timers,
// scarf and rip cord, the listener and the points for distance; the stun, bounce, gun release,
// barrel rolls, hit trails, dive effects, the chilly check and the death check (_hits.cpp),
// auto-avoid (_avoid.cpp), the canopy (_canopy.cpp), the on-screen pad (_pad.cpp) and the guns' aim
// (_guns.cpp).
//
// Owned by the hero's state machine. GL thread only.
#include <box2d/box2d.h>

#include <string>

#include "engine/audio/Sounds.h"
#include "engine/core/CircularBuffer.h"
#include "engine/core/Maths.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/EntityState.h"
#include "game/entities/player/HeldParticles.h"

namespace Engine::Controller
{
class JoystickVirtualStick_c;
}

namespace Engine::Effects
{
class EffectsParticleSystem;
}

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
    // ---- the pilot pal's and the super jump's tuning ----
    static float const m_pilotDogTranslationXSpringAccelerationDifference;
    static float const m_pilotDogTranslationYSpringAccelerationDifference;
    static float const m_superjumpTranslationXSpringAcceleration;
    static float const m_superjumpTranslationYSpringAcceleration;
    // The acceleration the horizontal spring snaps to during a barrel roll within 1 s of a roll
    // flick, and both springs while a spinning pirate pal holds the hero.
    static float const m_freefallFlickRollSpring;
    // A spinning pirate pal keeps the hero's targets within this many pixels of itself.
    static constexpr float kPirateHoldRadius = 800.0f;
    static constexpr float kPirateHoldInvulnerableTime = 0.5f;

    EntityStateGravlinPhysicsBased_c();

    void OnEnter(Engine::Entity::Entity_c& hero) override;
    // Drops an opening or open canopy, then removes the on-screen pad (_canopy.cpp).
    void OnExit(Engine::Entity::Entity_c& hero) override;
    ~EntityStateGravlinPhysicsBased_c() override;
    void PrePhysicsStepTick(Engine::Entity::Entity_c& hero, float dt) override;
    void ProcessMovement(Engine::Entity::Entity_c& hero, float dt) override;
    void PostPhysicsStepTick(Engine::Entity::Entity_c& hero, float dt) override;

    void ResetFallSpeed();
    void SetFallSpeedPercentage(float percentage);
    void ResetFastFall();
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
    // A spinning pirate pal held the hero's target last frame.
    bool m_heldByPirate = false;
    float m_stunTime = 0.0f; // seconds of stun left; stunned while above 0
    // The on-screen stick's virtual pitch and roll (degrees), zeroed on entry.
    float m_virtualPitch = 0.0f;
    float m_virtualRoll = 0.0f;

    // ---- hits, stun and tricks (EntityStateGravlinPhysicsBased_hits.cpp and _avoid.cpp) ----
    static float const m_defaultStunnedTime;
    static float const m_defaultStunnedInvulnerabilityTime;
    static float const m_stunnedScale;
    static float const m_stunnedSpringAcceleration;
    static float const m_defaultStunnedRotationSpeed;
    static float const m_stunnedRotationSpringAcceleration;
    static float const m_defaultBounceTime;
    static float const m_bounceScale;
    static float const m_bounceSpringAcceleration;
    static bool m_autoAvoidEnabled;
    static float const m_autoAvoidRadius;
    static float const m_autoAvoidShellHardness;
    static float const m_autoAvoidMaximumDeflectionPerFrame;

    // False, changing nothing, while already stunned. -1 times take the defaults (see the .cpp).
    bool ApplyStun(EntityGravlin_c& hero, bool resetFallSpeed, bool tumble, float stunTime,
                   float invulnerableTime, bool superJump, float flipSoundTime);
    void CancelStunned(EntityGravlin_c& hero);
    void ApplyHitTrail(EntityGravlin_c& hero, int type);
    void ApplyBounce(EntityGravlin_c& hero, float flipSoundTime);
    void ApplyGunRelease(EntityGravlin_c& hero, float angle);
    void SetBouncing(EntityGravlin_c& hero, bool on, float flipSoundTime);
    void DoBarrelRoll(EntityGravlin_c& hero, bool positive, int count, float peakScaleFactor);
    void SetBarrelRoll(EntityGravlin_c& hero, bool on);
    void TriggerPreFastfallEffect(EntityGravlin_c& hero);
    void TriggerFastfallTrail(EntityGravlin_c& hero);
    // True when it sent a dying hero to his death state.
    bool CheckForDead(EntityGravlin_c& hero);
    void ProcessStunned(EntityGravlin_c& hero, float dt);
    void ProcessBounce(EntityGravlin_c& hero, float dt);
    void CheckIfChilly(EntityGravlin_c& hero, float dt);
    // Pushes the hero sideways out of the obstacles' shells; moves xTarget with him.
    void ProcessAutoAvoid(float dt, EntityGravlin_c& hero, float& xTarget);
    // One obstacle's push on p (x only), never toward the obstacle; sets pushed when it moved p.
    static void ProcessAutoAvoidPushSphere(b2Vec2& p, bool& pushed, b2Vec2 const& centre, float radius);
    // The movement step's per-frame parts of the above.
    void ProcessHitTrails(EntityGravlin_c& hero, float dt);
    void ProcessBarrelRoll(EntityGravlin_c& hero, float dt);
    void ProcessDiveEffects(EntityGravlin_c& hero, float dt);
    void StopDiveEffects();
    // The entry values of everything above.
    void ResetHitsAndTricks(EntityGravlin_c& hero);
    bool IsSuperJumping() const { return m_superJumping; }
    bool IsBouncing() const { return m_bouncing; }
    bool IsBarrelRolling() const { return m_barrelRolling; }
    bool IsStunned() const { return m_stunTime > 0.0f; }

    float m_stunScaleDuration = 0.25f;
    float m_stunScaleTime = 0.0f;
    float m_stunStartScale = 2.5f;
    float m_stunPeakScale = 2.5f;
    float m_stunEndScale = 2.5f;
    Engine::Maths::Spring_c m_stunScaleSpring{2.5f, 6.0f};
    float m_stunRotationSpeed = 20.0f;
    bool m_stunTumble = false;
    bool m_superJumping = false;
    bool m_bouncing = false;
    float m_bounceDuration = 1.0f;
    float m_bounceTime = 0.0f;
    float m_bounceStartScale = 2.5f;
    float m_bouncePeakScale = 2.5f;
    float m_bounceEndScale = 2.5f;
    Engine::Maths::Spring_c m_bounceScaleSpring{2.5f, 6.0f};
    bool m_barrelRolling = false;
    float m_barrelRollDuration = 0.5f;
    float m_barrelRollTime = 0.0f;
    float m_barrelRollScaleDuration = 0.5f;
    float m_barrelRollScaleTime = 0.0f;
    int m_barrelRollsLeft = 0;
    float m_barrelRollStartAngle = 0.0f;
    float m_barrelRollAngle = 360.0f;
    float m_barrelRollDirection = 1.0f;
    float m_barrelRollStartScale = 1.0f;
    float m_barrelRollPeakScale = 1.0f;
    float m_barrelRollEndScale = 1.0f;
    HeldParticles_c m_preFastFallEffect;
    HeldParticles_c m_fastFallTrail;
    float m_preFastFallEffectTime = 0.0f;
    float m_fastFallTrailTime = 0.0f;
    HeldParticles_c m_hitTrailLower;
    HeldParticles_c m_hitTrailUpper;
    float m_hitTrailTime = 0.0f;
    float m_chillyTime = 0.0f;
    // ---- the on-screen pad (EntityStateGravlinPhysicsBased_pad.cpp) ----
    // Modes: 0 none (tilt; touches open the canopy), 1 steering stick only, 2 steering stick and
    // canopy button, 3 steering and aiming sticks, 4 aiming stick and fire button.
    // The mode without guns: 0 with the stick option off; 1 in a training run before the canopy
    // lesson started or finished; 2 otherwise.
    static int PadModeWithoutGuns(bool useStick, bool training, bool lessonStarted, bool lessonFinished);
    // Rebuilds the pad when the wanted mode (or the SouthPaw option) changed since it was built.
    void CreateVirtualJoystick(EntityGravlin_c& hero);
    // With a pad: both modes 0 and a fresh null pad current (the old pad and its events deleted).
    void DestroyVirtualJoystick();
    int m_padMode = 0;
    int m_wantedPadMode = 0;
    bool m_southPaw = false;
    // The first stick of the current pad; owned by the pad, null without one.
    Engine::Controller::JoystickVirtualStick_c* m_steeringStick = nullptr;
    // Guns active this frame (the hero's power-up is the guns and not powering down); written by
    // the power-ups, false while the hero has none. With it the movement step wants mode 3 or 4.
    bool m_gunsActive = false;
    // ---- canopy (EntityStateGravlinPhysicsBased_canopy.cpp) ----
    static float const m_parachuteOpenSpeed;
    static float const m_parachuteCooldownDuration;
    static float const m_parachuteEndT;
    static float const m_parachuteOpenMaxOffset;
    static Engine::Maths::MapPair const m_parachuteOpeningTranslateMap[2];
    static Engine::Maths::MapPair const m_parachuteOpeningXScaleMap[8];
    static Engine::Maths::MapPair const m_parachuteOpeningYScaleMap[9];
    static int const m_parachuteOpeningTranslateMapArraySize;
    static int const m_parachuteOpeningXScaleMapArraySize;
    static int const m_parachuteOpeningYScaleMapArraySize;

    // The canopy's frame: press or touch to open, let go to drop; step 9 of the movement step.
    void ProcessParachute(EntityGravlin_c& hero, float dt);
    // Cuts the canopy loose as a drifting entity and returns the hero to free fall.
    void ReleaseParachute(EntityGravlin_c& hero);
    // The pop of hero and canopy when the canopy first spreads; step 9, after ProcessParachute.
    void ProcessTiltEffect(EntityGravlin_c& hero, float dt);
    // True while a release is pending or the canopy is closed.
    bool IsParachuteAwayOrClosing() const { return m_parachuteReleasePending || m_parachuteState == 0; }

    // State 0 closed, 1 deploy requested, 2 opening, 3 open (m_parachuteState above).
    float m_deployRequestTime = 0.0f;
    float m_parachuteOpeningT = 0.0f; // 0.4 to 2.4 while opening
    bool m_parachuteReleasePending = false;
    int m_parachuteTouchIndex = -1; // the touch slot that opened the canopy
    Engine::Maths::Spring_c m_canopyXScaleSpring{0.0f, 8.0f};
    Engine::Maths::Spring_c m_canopyYScaleSpring{0.0f, 8.0f};
    Engine::Maths::Spring_c m_canopyOffsetSpring{0.0f, 8.0f};
    bool m_canopySpread = false;
    float m_parachuteCooldown = 0.0f;
    float m_parachuteCooldownTotal = 0.0f;
    float m_deployFailTime = 0.0f;
    Engine::AD::SourceHandle m_strapRattleSound;
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_parachuteTrail; // the manager's
    float m_parachuteTrailTime = 0.0f;
    b2Vec2 m_parachuteTrailOffset{0.0f, -180.0f};
    std::string m_parachuteParticleFile;
    std::string m_parachuteItemId;
    bool m_tiltEffectActive = false;
    float m_tiltEffectTime = 0.0f;
    float m_tiltEffectDuration = 0.0f;
    float m_tiltEffectStartScale = 0.0f;
    float m_tiltEffectPeakScale = 0.0f;
    float m_tiltEffectEndScale = 0.0f;
    float m_tiltEffectCanopyPeakScale = 0.0f;
    // A super jump the canopy started and has not yet seen end; its end holds the canopy closed for
    // twice the cool-down.
    bool m_canopySuperJump = false;

    // Step 20, the guns' aim: with guns the stick ("MOVE_GUN_ROTATE_X", "MOVE_GUN_ROTATE_Y") aims
    // both aim springs against the bank; without, they return to 0. The "Body" layer takes the slow
    // aim, the "Guns" layer the fast one, at most 35 degrees apart.
    void ProcessAim(EntityGravlin_c& hero, bool guns, float bank, float dt);

private:
    // The world point of a window point through the scene camera; the point itself without one.
    static b2Vec2 ToWorld(b2Vec2 const& screen);
    static int Flicked(Engine::General::CircularBuffer<float> const& history, float& lockOut);
    // ---- developer views (EntityStateGravlinPhysicsBased_debug.cpp), drawn only in their display modes ----
    static constexpr int kPlayerInfoMode = 3;
    static constexpr int kTiltGraphsMode = 7;
    static constexpr int kPlayerDebugMode = 15;
    static constexpr int kPlaySpaceMode = 16;
    // What one movement step read and chose, for the views.
    struct MovementDebug_s
    {
        b2Vec2 m_target{0.0f, 0.0f};
        float m_sideSpeed = 0.0f;
        float m_roll = 0.0f;         // degrees
        float m_rollFraction = 0.0f; // -1..1
        float m_pitch = 0.0f;        // degrees
        float m_pitchLow = 0.0f;
        float m_pitchHigh = 0.0f;
        float m_pitchFraction = 0.0f; // -1..1
    };
    // Mode 3: the speed and the tilt read; mode 15: the target, the hero and the speeds; mode 16: both
    // play boxes, on the screen and in the world.
    void DrawMovementDebug(EntityGravlin_c const& hero, MovementDebug_s const& step);
    // Mode 7: a history as a graph of its samples (low..high spans the box), jerks of more than a whole
    // span highlighted; the box is centred at half the width and this fraction of the height.
    static void DrawFlickGraph(Engine::General::CircularBuffer<float> const& history,
                               float centreHeightFraction, float low, float high);
    // Step 13: a spinning pirate pal tows the hero, holding the target within its reach.
    void ProcessPirateHold(EntityGravlin_c& hero, float& xTarget, float& yTarget);
    void StartDive(EntityGravlin_c& hero);
    void EndDive(EntityGravlin_c& hero);
    void AwardDistancePoints();
    // The canopy's part of OnEnter: the equipped canopy, the cool-down and every canopy field.
    void EnterCanopy(EntityGravlin_c& hero);
    void StartOpening(EntityGravlin_c& hero);
    void SpreadCanopy(EntityGravlin_c& hero);
    void StartTiltEffect(EntityGravlin_c& hero);
    void StopParachuteTrail();
};
} // namespace Gravlin::Entity
