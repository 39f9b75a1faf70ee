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

void EntityStateGravlinPhysicsBased_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& hero = static_cast<EntityGravlin_c&>(entity);
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    Engine::Controller::Controller_c const& controller = Engine::Controller::Controller_c::Instance();
    int const idx = SensitivityIndex();
    bool const stick = game != nullptr && game->m_options.m_data.UseVirtualJoystick;
    bool const inverted = game != nullptr && game->m_options.m_data.InvertedTilt;

    // Step 2: this frame's tuning (no pilot pal is ever in a slot yet).
    m_currentAccelerationX = m_freefallTranslationXSpringAcceleration[idx];
    m_currentAccelerationY = m_freefallTranslationYSpringAcceleration[idx];
    m_currentSpeedIncrease = m_speedIncrease;
    m_currentTerminalVelocity = m_freefallTerminalVelocity;
    m_currentFastFallModifier = m_speedIncreaseModifierInFastFall;
    m_currentBrakingModifier = m_speedIncreaseModifierWhilstBraking;

    // Step 3: the guns, held and neither powering down nor finished.
    bool const guns = hero.GunsActive();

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

    // Step 11: the fall speed reaches the game object.
    m_fallSpeedSpring.Process(dt);
    if (game != nullptr)
    {
        game->m_fallSpeed = m_fallSpeedSpring.GetCurrent();
    }
    ProcessTerminalVelocity(dt);

    // Steps 12 and 14: the horizontal target moves by the side speed; both stay in the box.
    float xTarget = m_positionXSpring.GetTarget() + sideSpeed * dt;
    bool const canopyBox = m_parachuteState == 1 || m_parachuteState == 3;
    float const top = canopyBox ? m_parachutePlaySpaceTopSS : m_freefallPlaySpaceTopSS;
    float const bottom = canopyBox ? m_parachutePlaySpaceBottomSS : m_freefallPlaySpaceBottomSS;
    float const side = canopyBox ? m_parachutePlaySpaceSideSS : m_freefallPlaySpaceSideSS;
    float const topEdge = ToWorld(b2Vec2(0.0f, window.height - window.width * top)).y;
    float const bottomEdge = ToWorld(b2Vec2(0.0f, window.width * bottom)).y;
    float const leftEdge = ToWorld(b2Vec2(window.width * side, 0.0f)).x;
    xTarget = std::clamp(xTarget, std::min(leftEdge, -leftEdge), std::max(leftEdge, -leftEdge));
    yTarget = std::clamp(yTarget, std::min(bottomEdge, topEdge), std::max(bottomEdge, topEdge));

    // Step 15: the accelerations rise slowly and fall at once.
    if (guns)
    {
        m_currentAccelerationX += m_gunsTranslationXSpringAccelerationDifference;
        m_currentAccelerationY += m_gunsTranslationYSpringAccelerationDifference;
    }
    m_accelerationXSpring.SetAccel(m_translationXSpringAccelerationSpringAcceleration[idx]);
    m_accelerationXSpring.SetTarget(m_currentAccelerationX);
    m_accelerationYSpring.SetAccel(m_translationYSpringAccelerationSpringAccelerationInToFreefall[idx]);
    m_accelerationYSpring.SetTarget(m_currentAccelerationY);
    m_accelerationXSpring.Process(dt);
    m_accelerationYSpring.Process(dt);
    if (m_accelerationXSpring.GetCurrent() > m_accelerationXSpring.GetTarget())
    {
        m_accelerationXSpring.Snap(m_accelerationXSpring.GetTarget());
    }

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
    m_rotationSpring.SetTarget(bank);
    ProcessAim(hero, guns, m_rotationSpring.GetCurrentSigned(), dt);
    m_rotationSpring.Process(dt);
    float const rotation = m_rotationSpring.GetCurrentSigned();
    if (hero.GetRotation() != rotation)
    {
        hero.SetRotation(rotation);
    }

    // Step 22: the hero's upkeep; with the canopy never used the rip cord hangs at full pull.
    hero.UpdateTimers(dt);
    hero.ProcessScarf(dt);
    hero.ProcessRipCord(dt, 1.0f);

    // Steps 23 and 24: dive on a downward flick, brake on an upward one.
    m_fastFallCooldown = std::max(0.0f, m_fastFallCooldown - dt);
    if (m_parachuteState == 0 && m_stunTime <= 0.0f)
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
    m_lastYTarget = yTarget;
    m_lastSideSpeed = sideSpeed;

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
