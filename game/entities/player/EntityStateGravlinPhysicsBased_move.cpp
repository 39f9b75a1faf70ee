// The falling state's per-frame movement step. Pitch places the hero on the screen (rest pitch in
// the middle), roll gives him a sideways speed; both targets stay inside the free-fall box, whose
// margins are fractions of the window width. The fall speed grows toward its ceiling, faster in a
// dive and slower while braking after one, and reaches the game object every frame.
#include <algorithm>
#include <cmath>

#include "engine/audio/Listener.h"
#include "engine/core/Maths.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/audio/SoundList.h"
#include "game/core/GameControlEvents.h"
#include "game/core/GravlinGame.h"
#include "game/entities/pals/EntityPirateDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/phases/PhaseManager.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin::Entity
{
namespace
{
float Sign(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

bool BossFightOrGunner()
{
    PhaseManager_c& phases = PhaseManager_c::Instance();
    Phase_c const* const phase = phases.GetCurrentPhase();
    return (phase != nullptr && phase->DoingBossFight()) || phases.m_gunnerMode;
}
} // namespace

void EntityStateGravlinPhysicsBased_c::ProcessPirateHold(EntityGravlin_c& hero, float& xTarget,
                                                         float& yTarget)
{
    auto const* pirate =
        dynamic_cast<EntityPirateDoggy_c const*>(hero.m_petSlots[EntityDoggy_c::Type::DoggyPirate].Get());
    if (pirate != nullptr && pirate->m_isSpinning)
    {
        b2Vec2 const centre = pirate->GetPosition();
        b2Vec2 const offset = b2Vec2(xTarget, yTarget) - centre;
        float const distance = offset.Length();
        if (distance > kPirateHoldRadius)
        {
            b2Vec2 const held = centre + (kPirateHoldRadius / distance) * offset;
            xTarget = held.x;
            yTarget = held.y;
            m_accelerationXSpring.Snap(m_freefallFlickRollSpring);
            m_accelerationYSpring.Snap(m_freefallFlickRollSpring);
            m_heldByPirate = true;
            hero.m_invulnerableTime = kPirateHoldInvulnerableTime;
            return;
        }
    }
    if (m_heldByPirate)
    {
        m_heldByPirate = false;
        m_accelerationXSpring.Snap(m_currentAccelerationX);
        m_accelerationYSpring.Snap(m_currentAccelerationY);
    }
}

void EntityStateGravlinPhysicsBased_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& hero = static_cast<EntityGravlin_c&>(entity);
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    Engine::Controller::Controller_c const& controller = Engine::Controller::Controller_c::Instance();
    int const idx = SensitivityIndex();
    bool const stick = game != nullptr && game->m_options.m_data.UseVirtualJoystick;
    bool const inverted = game != nullptr && game->m_options.m_data.InvertedTilt;

    // Step 1: the on-screen pad for this frame's control mode.
    CreateVirtualJoystick(hero);

    // Step 2: this frame's tuning; a pilot pal in its slot makes the fall faster.
    m_currentAccelerationX = m_freefallTranslationXSpringAcceleration[idx];
    m_currentAccelerationY = m_freefallTranslationYSpringAcceleration[idx];
    bool const pilot = hero.m_petSlots[EntityDoggy_c::Type::DoggyPilot].Get() != nullptr;
    m_currentSpeedIncrease = pilot ? 70.0f : m_speedIncrease;
    m_currentTerminalVelocity = pilot ? 3500.0f : m_freefallTerminalVelocity;
    m_currentFastFallModifier = pilot ? 140.0f : m_speedIncreaseModifierInFastFall;
    m_currentBrakingModifier = pilot ? -70.0f : m_speedIncreaseModifierWhilstBraking;

    // Step 3: the guns, held and neither powering down nor finished.
    bool const guns = hero.GunsActive();
    m_gunsActive = guns; // the canopy and the pad read it

    // Step 4: pitch (or the stick's virtual pitch) to a height.
    float const pitchHalf = m_devicePitchHalfRange[idx];
    float v = 0.0f;
    float low = -pitchHalf;
    float high = pitchHalf;
    if (stick)
    {
        float const s = ControlEvents::ReadFloat("MOVE_BEXO_Y");
        m_virtualPitch =
            std::clamp(m_virtualPitch + Sign(s) * s * s * dt * 2.0f * pitchHalf, -pitchHalf, pitchHalf);
        v = m_virtualPitch;
    }
    else
    {
        float const rest = game != nullptr ? game->m_tiltRestPitch : 0.0f;
        v = controller.GetRawDevicePitchInDegrees();
        low = rest - pitchHalf;
        high = rest + pitchHalf;
    }
    float const pitchSample = (v - low) / (high - low);
    float y = ((std::clamp(v, low, high) - low) / (high - low) - 0.5f) * 2.0f;
    if (inverted)
    {
        y = -y;
    }

    // Step 5: roll (or the stick's x) to a sideways fraction.
    float const rollHalf = m_deviceRollHalfRange[idx];
    float r = 0.0f;
    if (stick)
    {
        float const sx = ControlEvents::ReadFloat("MOVE_BEXO_X");
        r = std::clamp(Sign(sx) * sx * sx * 45.0f, -45.0f, 45.0f);
        m_virtualRoll = r;
    }
    else
    {
        r = controller.GetRawDeviceRollInDegrees();
    }
    float const rollSample = r / rollHalf;
    float x = std::clamp(r, -rollHalf, rollHalf) / rollHalf;

    // Step 6: side speed and the vertical target.
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    float sideSpeed = x * (m_parachuteState == 0 ? m_freefallMaxSideSpeed[idx] : m_parachuteMaxSideSpeed);
    if (guns)
    {
        sideSpeed = x * m_gunsMaxSideSpeed;
    }
    float yTarget = ToWorld(b2Vec2(0.0f, (y + 1.0f) / 2.0f * window.height)).y;

    // Step 7: the tilt histories and their flicks.
    m_pitchHistory.AddItem(pitchSample, dt);
    m_rollHistory.AddItem(rollSample, dt);
    m_pitchLockOut = std::max(0.0f, m_pitchLockOut - dt);
    int const tiltFlick = GetHasTiltFlicked();
    m_rollLockOut = std::max(0.0f, m_rollLockOut - dt);
    (void)GetHasRollFlicked();

    // Step 8: the fall-speed target.
    float growth = m_currentSpeedIncrease;
    if (m_fastFall)
    {
        growth += m_currentFastFallModifier;
    }
    else if (m_brakingTime > 0.0f)
    {
        m_brakingTime = std::max(0.0f, m_brakingTime - dt);
        growth += m_currentBrakingModifier;
    }
    m_releaseBoostTime = std::max(0.0f, m_releaseBoostTime - dt);
    if (m_releaseBoostTime > 0.0f)
    {
        growth = m_speedIncreaseJustAfterRelease;
    }
    float target =
        std::clamp(m_fallSpeedSpring.GetTarget() + growth * dt, m_initialSpeed, m_currentTerminalVelocity);
    bool const bossOrGunner = BossFightOrGunner();
    if (bossOrGunner)
    {
        target = std::min(target, m_initialSpeed + (m_currentTerminalVelocity - m_initialSpeed) * 0.5f);
    }
    m_fallSpeedSpring.SetTarget(target);

    // Steps 9 and 10: bounce, stun, then the canopy and its pop (the canopy comes after the target
    // grew, so its cap wins); the hit trails ride with the hero.
    ProcessBounce(hero, dt);
    ProcessStunned(hero, dt);
    ProcessParachute(hero, dt);
    ProcessTiltEffect(hero, dt);
    ProcessHitTrails(hero, dt);

    // Step 11: the fall speed reaches the game object.
    m_fallSpeedSpring.Process(dt);
    if (game != nullptr)
    {
        game->m_fallSpeed = m_fallSpeedSpring.GetCurrent();
    }
    ProcessTerminalVelocity(dt);

    // Steps 12 and 14: the horizontal target moves by the side speed; both stay in the box. A
    // stunned hero keeps drifting sideways and sinks to the bottom of the box.
    if (IsStunned() && !m_superJumping)
    {
        sideSpeed = m_lastSideSpeed;
        yTarget = m_lastYTarget - 1000.0f;
    }
    float xTarget = m_positionXSpring.GetTarget() + sideSpeed * dt;

    // Step 13: a spinning pirate pal tows him.
    ProcessPirateHold(hero, xTarget, yTarget);

    bool const canopyBox = m_parachuteState == 1 || m_parachuteState == 3;
    float const top = canopyBox ? m_parachutePlaySpaceTopSS : m_freefallPlaySpaceTopSS;
    float const bottom = canopyBox ? m_parachutePlaySpaceBottomSS : m_freefallPlaySpaceBottomSS;
    float const side = canopyBox ? m_parachutePlaySpaceSideSS : m_freefallPlaySpaceSideSS;
    float const topEdge = ToWorld(b2Vec2(0.0f, window.height - window.width * top)).y;
    float const bottomEdge = ToWorld(b2Vec2(0.0f, window.width * bottom)).y;
    float const leftEdge = ToWorld(b2Vec2(window.width * side, 0.0f)).x;
    xTarget = std::clamp(xTarget, std::min(leftEdge, -leftEdge), std::max(leftEdge, -leftEdge));
    yTarget = std::clamp(yTarget, std::min(bottomEdge, topEdge), std::max(bottomEdge, topEdge));

    // Step 15: the accelerations rise slowly and fall at once. Under the open canopy its own
    // accelerations, reached at once; then the guns', the pilot pal's and the super jump's shares.
    float accelerationX = m_currentAccelerationX;
    float accelerationY = m_currentAccelerationY;
    if (m_parachuteState == 3)
    {
        accelerationX = m_parachuteTranslationXSpringAcceleration[idx];
        accelerationY = m_parachuteTranslationYSpringAcceleration[idx];
        m_accelerationXSpring.Snap(accelerationX);
        m_accelerationYSpring.Snap(accelerationY);
    }
    if (guns)
    {
        accelerationX += m_gunsTranslationXSpringAccelerationDifference;
        accelerationY += m_gunsTranslationYSpringAccelerationDifference;
    }
    if (pilot)
    {
        accelerationX += m_pilotDogTranslationXSpringAccelerationDifference;
        accelerationY += m_pilotDogTranslationYSpringAccelerationDifference;
    }
    if (m_superJumping)
    {
        accelerationX += m_superjumpTranslationXSpringAcceleration;
        accelerationY += m_superjumpTranslationYSpringAcceleration;
    }
    m_accelerationXSpring.SetAccel(m_translationXSpringAccelerationSpringAcceleration[idx]);
    m_accelerationXSpring.SetTarget(accelerationX);
    m_accelerationYSpring.SetAccel(m_parachuteState == 3
                                       ? m_translationYSpringAccelerationSpringAccelerationInToParachute[idx]
                                       : m_translationYSpringAccelerationSpringAccelerationInToFreefall[idx]);
    m_accelerationYSpring.SetTarget(accelerationY);
    m_accelerationXSpring.Process(dt);
    m_accelerationYSpring.Process(dt);
    // A barrel roll within a second of a roll flick swings him across at once.
    if (m_barrelRolling && m_rollLockOut > 0.0f)
    {
        m_accelerationXSpring.Snap(m_freefallFlickRollSpring);
    }
    else if (m_accelerationXSpring.GetCurrent() > m_accelerationXSpring.GetTarget())
    {
        m_accelerationXSpring.Snap(m_accelerationXSpring.GetTarget());
    }
    if (IsStunned() && !m_superJumping)
    {
        m_accelerationYSpring.Snap(m_accelerationYSpring.GetTarget());
    }

    // Step 16: auto-avoid pushes him sideways out of the obstacles' shells.
    ProcessAutoAvoid(dt, hero, xTarget);

    // Step 17: the position springs, or the automatic move.
    m_positionXSpring.SetAccel(m_accelerationXSpring.GetCurrent());
    m_positionYSpring.SetAccel(m_accelerationYSpring.GetCurrent());
    m_positionXSpring.SetTarget(xTarget);
    m_positionYSpring.SetTarget(yTarget);
    m_positionXSpring.Process(dt);
    m_positionYSpring.Process(dt);
    if (m_movingToTarget)
    {
        b2Vec2 const point = hero.GetCurrentMoveToTargetPosition();
        m_positionXSpring.Snap(point.x);
        m_positionYSpring.Snap(point.y);
        x = 0.0f;
        if (hero.m_moveToTargetProgress == 1.0f)
        {
            m_movingToTarget = false;
        }
    }

    // Step 18: the hero's place and his height in the box (0 top, 1 bottom).
    hero.SetPosition(b2Vec2(m_positionXSpring.GetCurrent(), m_positionYSpring.GetCurrent() + m_canopyLift));
    float const span = bottomEdge - topEdge;
    hero.m_verticalScreenFraction = span != 0.0f ? (hero.GetPosition().y - topEdge) / span : 0.0f;
    MovementDebug_s debug;
    debug.m_target = b2Vec2(xTarget, yTarget);
    debug.m_sideSpeed = sideSpeed;
    debug.m_roll = r;
    debug.m_rollFraction = x;
    debug.m_pitch = v;
    debug.m_pitchLow = low;
    debug.m_pitchHigh = high;
    debug.m_pitchFraction = y;
    DrawMovementDebug(hero, debug);

    // Steps 19 to 21: bank, aim, turn.
    float bank =
        (m_parachuteState == 0 ? m_freefallBankAnglePercentage : m_parachuteBankAnglePercentage) * x * 90.0f;
    if (guns)
    {
        bank = m_gunsBankAnglePercentage * x * 90.0f;
    }
    if (m_fastFall)
    {
        bank = -bank;
    }
    // Hanging under the open canopy against a side of the box: no bank.
    if (m_parachuteState == 3 && std::fabs(std::fabs(hero.GetPosition().x) - std::fabs(leftEdge)) <= 0.1f)
    {
        bank = 0.0f;
    }
    if (m_barrelRolling)
    {
        ProcessBarrelRoll(hero, dt);
    }
    else if (!IsStunned() && !m_bouncing)
    {
        m_rotationSpring.SetTarget(bank);
    }
    // Step 20's pad: with guns the aiming controls (3 with the stick option, 4 without).
    if (m_gunsActive)
    {
        m_wantedPadMode = stick ? 3 : 4;
        CreateVirtualJoystick(hero);
    }
    ProcessAim(hero, guns, m_rotationSpring.GetCurrentSigned(), dt);
    m_rotationSpring.Process(dt);
    float const rotation = m_rotationSpring.GetCurrentSigned();
    if (hero.GetRotation() != rotation)
    {
        hero.SetRotation(rotation);
    }

    // Step 22: the hero's upkeep; the rip cord shows how much of the canopy's cool-down is left.
    hero.UpdateTimers(dt);
    CheckIfChilly(hero, dt);
    hero.ProcessScarf(dt);
    float const pull = m_parachuteState == 3 || m_parachuteCooldownTotal == 0.0f
                           ? 1.0f
                           : m_parachuteCooldown / m_parachuteCooldownTotal;
    hero.ProcessRipCord(dt, pull);

    // Steps 23 and 24: dive on a downward flick, brake on an upward one.
    m_fastFallCooldown = std::max(0.0f, m_fastFallCooldown - dt);
    ProcessDiveEffects(hero, dt);
    if (m_parachuteState == 0 && m_stunTime <= 0.0f && !m_bouncing && !m_barrelRolling)
    {
        bool const bossFight = PhaseManager_c::Instance().GetCurrentPhase() != nullptr &&
                               PhaseManager_c::Instance().GetCurrentPhase()->DoingBossFight();
        if (!m_fastFall)
        {
            if (!bossFight && (m_forceFastFall || (tiltFlick == -1 && m_fastFallCooldown == 0.0f)))
            {
                StartDive(hero);
            }
        }
        else if ((tiltFlick == 1 && m_fastFallCooldown == 0.0f) || bossFight)
        {
            EndDive(hero);
        }
    }

    // Step 25: what the next frame keeps.
    m_forceFastFall = false;
    m_lastPosition = hero.GetPosition();
    hero.ProcessPowerups(dt);
    if (!(IsStunned() && m_superJumping))
    {
        m_lastYTarget = yTarget;
        m_lastSideSpeed = sideSpeed;
    }

    // Step 26: the odd strain of the straps; the listener rides with the hero.
    if (Engine::Maths::RandomFloatRange(0.0f, 180.0f) < 1.0f)
    {
        AD::SoundList_c::SFX_PARACHUTE_STRAIN.Play(-96.0f);
    }
    b2Vec2 const p = hero.GetPosition();
    b2Vec2 const previous = hero.GetPreviousPosition();
    Engine::AD::Listener_c& listener = Engine::AD::Listener_c::Instance();
    listener.SetPosition(Engine::AD::Vec3_s{p.x, p.y, 0.0f});
    listener.SetDirection(Engine::AD::Vec3_s{0.0f, 0.0f, 1.0f});
    listener.SetVelocity(Engine::AD::Vec3_s{p.x - previous.x, 0.0f, p.y - previous.y - 10.0f});

    // Step 27.
    AwardDistancePoints();
}
} // namespace Gravlin::Entity
