// The falling state's movement step: input to targets, the box, the springs, the fall speed and the
// dive, once per frame in the movement pass.
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/GameControlEvents.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin::Entity
{
using State = EntityStateGravlinPhysicsBased_c;

// The fall starts at this speed, and it is also the lower end of the range in
// SetFallSpeedPercentage.
float const State::m_initialSpeed = 1000.0f;
float const State::m_speedIncrease = 50.0f;
// OnEnter copies this into m_currentTerminalVelocity; the code below uses that copy and not this
// constant, so the limit can differ during a fall.
float const State::m_freefallTerminalVelocity = 3500.0f;
float const State::m_speedIncreaseModifierInFastFall = 100.0f;
float const State::m_speedIncreaseModifierWhilstBraking = -50.0f;
// Seconds, loaded into m_brakingTime when a dive ends.
float const State::m_speedIncreaseModifierWhilstBrakingDuration = 2.0f;
float const State::m_speedIncreaseJustAfterRelease = 1500.0f;
float const State::m_speedIncreaseJustAfterReleaseDuration = 0.2f;
float const State::m_parachuteTerminalVelocity = 800.0f;
float const State::m_freefallMaxSideSpeed[3] = {10000.0f, 10000.0f, 5000.0f};
float const State::m_parachuteMaxSideSpeed = 6000.0f;
float const State::m_gunsMaxSideSpeed = 5500.0f;
// OnEnter picks the entry by control style, 0 to 2, so this table and the next need an entry for
// each style.
float const State::m_freefallTranslationXSpringAcceleration[3] = {1.5f, 1.8f, 4.4f};
float const State::m_freefallTranslationYSpringAcceleration[3] = {1.5f, 1.8f, 2.2f};
float const State::m_parachuteTranslationXSpringAcceleration[3] = {1.5f, 1.8f, 2.2f};
float const State::m_parachuteTranslationYSpringAcceleration[3] = {1.5f, 1.8f, 2.2f};
float const State::m_translationXSpringAccelerationSpringAcceleration[3] = {0.5f, 0.5f, 2.0f};
float const State::m_translationYSpringAccelerationSpringAccelerationInToFreefall[3] = {0.5f, 0.5f, 0.5f};
float const State::m_translationYSpringAccelerationSpringAccelerationInToParachute[3] = {8.0f, 8.0f, 8.0f};
float const State::m_deviceRollHalfRange[3] = {45.0f, 45.0f, 45.0f};
float const State::m_devicePitchHalfRange[3] = {15.0f, 15.0f, 15.0f};
float const State::m_rotationSpringAcceleration = 2.0f;
float const State::m_freefallBankAnglePercentage = 0.8f;
float const State::m_parachuteBankAnglePercentage = 0.6f;
// A share of the window height: 0.5 starts the vertical spring at the middle of the screen.
float const State::m_freefallPlaySpaceStartSS = 0.5f;
float const State::m_freefallPlaySpaceTopSS = 0.05f;
float const State::m_freefallPlaySpaceBottomSS = 0.12f;
float const State::m_freefallPlaySpaceSideSS = 0.02f;
float const State::m_pilotDogTranslationXSpringAccelerationDifference = 0.2f;
float const State::m_pilotDogTranslationYSpringAccelerationDifference = 0.2f;
float const State::m_superjumpTranslationXSpringAcceleration = 0.1f;
float const State::m_superjumpTranslationYSpringAcceleration = 0.1f;
float const State::m_freefallFlickRollSpring = 5.0f;
float const State::m_parachutePlaySpaceTopSS = 0.22f;
float const State::m_parachutePlaySpaceBottomSS = 0.02f;
float const State::m_parachutePlaySpaceSideSS = 0.04f;

b2Vec2 EntityStateGravlinPhysicsBased_c::ToWorld(b2Vec2 const& screen)
{
    Engine::Camera::Camera_c* const camera = Engine::GameBase_c::GetCurrentCamera();
    // Without a camera the screen point comes back unchanged, so the caller then gets window
    // pixels in place of world units.
    return camera != nullptr ? camera->ConvertScreenToWorld(screen) : screen;
}

namespace
{
int ControlStyle(GravlinGame_c const* game)
{
    // Without a game the middle style, 1, is used. The clamp keeps the value a valid index into
    // the tables of three: 5 becomes 2 and -1 becomes 0.
    int const style = game != nullptr ? game->m_options.m_data.ControlStyle : 1;
    return std::clamp(style, 0, 2);
}

} // namespace

EntityStateGravlinPhysicsBased_c::EntityStateGravlinPhysicsBased_c() : EntityState_c("PhysicsBased") {}

int EntityStateGravlinPhysicsBased_c::SensitivityIndex()
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    // The virtual joystick overrides the chosen control style and uses the middle entry.
    if (game != nullptr && game->m_options.m_data.UseVirtualJoystick)
    {
        return 1;
    }
    return ControlStyle(game);
}

// Puts the state back to the start of a fall, as the same object may hold values from an earlier
// one. The springs are snapped rather than given targets, so nothing from before carries on moving
// him.
void EntityStateGravlinPhysicsBased_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    int const style = ControlStyle(game);
    b2Vec2 const position = entity.GetPosition();
    m_virtualPitch = m_virtualRoll = 0.0f;
    m_rotationSpring.Snap(entity.GetRotation());
    m_aimSpringSlow.Snap(0.0f);
    m_aimSpringFast.Snap(0.0f);
    m_positionXSpring.Snap(position.x);
    m_positionYSpring.Snap(position.y);
    m_accelerationXSpring.Snap(m_freefallTranslationXSpringAcceleration[style]);
    m_accelerationYSpring.Snap(m_freefallTranslationYSpringAcceleration[style]);
    m_fallSpeedSpring.Snap(m_initialSpeed);
    m_parachuteState = 0;
    m_fastFall = m_forceFastFall = m_movingToTarget = m_reachedTerminalVelocity = m_heldByPirate = false;
    m_fastFallCooldown = m_brakingTime = m_releaseBoostTime = m_canopyLift = m_stunTime = 0.0f;
    m_timeAtTerminalVelocity = m_pitchLockOut = m_rollLockOut = 0.0f;
    m_lastFeet = 0;
    m_pitchHistory.SetCapacity(60);
    m_rollHistory.SetCapacity(60);
    m_currentTerminalVelocity = m_freefallTerminalVelocity;
    if (game != nullptr)
    {
        // The game keeps its own copies of the fall speed; they're set to the spring's starting
        // value so that both agree from the first frame.
        game->m_fallSpeed = m_initialSpeed;
        game->m_tickFallSpeed = m_initialSpeed;
    }
    if (b2Body* body = entity.GetPhysicsBody())
    {
        // With damping at zero, Box2D doesn't slow the body by itself between steps.
        body->SetLinearDamping(0.0f);
        body->SetAngularDamping(0.0f);
    }
    float const height = Stage::SceneRunner::Instance().GetWinSize().height;
    // This replaces the height snapped above: the spring now starts at the world height of the
    // middle of the window, while m_lastPosition keeps the place where he really was. Only y is
    // used, so the x of 0 doesn't matter.
    m_positionYSpring.Snap(ToWorld(b2Vec2(0.0f, height * m_freefallPlaySpaceStartSS)).y);
    m_lastYTarget = m_positionYSpring.GetCurrent();
    m_lastSideSpeed = 0.0f;
    m_lastPosition = position;
    ResetHitsAndTricks(static_cast<EntityGravlin_c&>(entity));
    EnterCanopy(static_cast<EntityGravlin_c&>(entity));
}

void EntityStateGravlinPhysicsBased_c::PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt)
{
    (void)dt;
    if (b2Body* body = entity.GetPhysicsBody())
    {
        // Switched on before every step, so the body takes part in it even if something disabled
        // it since the last one.
        body->SetEnabled(true);
    }
}

void EntityStateGravlinPhysicsBased_c::PostPhysicsStepTick(Engine::Entity::Entity_c& entity, float dt)
{
    (void)dt;
    // Death is checked after the step, when Box2D has already reported the contacts of that step.
    CheckForDead(static_cast<EntityGravlin_c&>(entity));
}

void EntityStateGravlinPhysicsBased_c::ResetFallSpeed()
{
    // Sets only the target, so the speed eases back to the start value; OnEnter, by contrast,
    // snaps it there.
    m_fallSpeedSpring.SetTarget(m_initialSpeed);
}

void EntityStateGravlinPhysicsBased_c::SetFallSpeedPercentage(float p)
{
    // Values outside 0 to 1 are held at the ends. Between them the speed is blended: with a
    // terminal velocity of 3500, a p of 0.5 gives 1000 + 2500 * 0.5 = 2250.
    if (p >= 1.0f)
    {
        m_fallSpeedSpring.SetTarget(m_currentTerminalVelocity);
    }
    else if (p <= 0.0f)
    {
        m_fallSpeedSpring.SetTarget(m_initialSpeed);
    }
    else
    {
        m_fallSpeedSpring.SetTarget(m_initialSpeed + (m_currentTerminalVelocity - m_initialSpeed) * p);
    }
}

void EntityStateGravlinPhysicsBased_c::ResetFastFall()
{
    m_fastFall = false;
    // Ending a dive loads a cooldown of one second and the full braking time, whatever was left of
    // either.
    m_fastFallCooldown = 1.0f;
    m_brakingTime = m_speedIncreaseModifierWhilstBrakingDuration;
}

void EntityStateGravlinPhysicsBased_c::StartMoveToTarget(EntityGravlin_c& hero)
{
    m_movingToTarget = true;
    // Bouncing and stun are ended before control is taken away, so that neither is still active
    // while he is being moved to the target.
    SetBouncing(hero, false, 0.0f);
    hero.CancelStunned();
    hero.m_inControl = false;
    hero.SetAnimationFreefall(true);
}

// Moves the springs only and leaves the entity where it is. Snapping both axes means he doesn't
// glide over from the old place.
void EntityStateGravlinPhysicsBased_c::SnapPosition(b2Vec2 const& position)
{
    m_positionXSpring.Snap(position.x);
    m_positionYSpring.Snap(position.y);
}

void EntityStateGravlinPhysicsBased_c::ProcessTerminalVelocity(float dt)
{
    // The exact comparison holds only once the spring has settled on its target; a speed just
    // short of it sets the time back to zero. The reached flag, however, stays set until the next
    // OnEnter.
    if (m_fallSpeedSpring.GetCurrent() == m_currentTerminalVelocity)
    {
        m_reachedTerminalVelocity = true;
        m_timeAtTerminalVelocity += dt;
    }
    else
    {
        m_timeAtTerminalVelocity = 0.0f;
    }
}

// Looks at the two newest samples only: a change of more than 1 is a flick, and the result is its
// direction. From -0.3 to 0.9 is a change of 1.2 and gives 1; a change of exactly 1 gives 0.
int EntityStateGravlinPhysicsBased_c::Flicked(Engine::General::CircularBuffer<float> const& history,
                                              float& lockOut)
{
    int const count = history.GetCount();
    // One sample has nothing to be compared with. The lock-out keeps a single quick movement
    // spread over several samples from being reported again and again.
    if (count < 2 || lockOut > 0.0f)
    {
        return 0;
    }
    int const newest = history.GetNewestIndex();
    // The buffer wraps round: with the newest at index 0 and 60 items, the one before is at 59.
    // Adding count first is needed because -1 % 60 is -1 in C++.
    float const d = history.GetItem(newest) - history.GetItem((newest - 1 + count) % count);
    int const flick = d > 1.0f ? 1 : (d < -1.0f ? -1 : 0);
    if (flick != 0)
    {
        // The reference is to the caller's own timer, so a pitch flick doesn't block a roll flick.
        lockOut = 1.0f;
    }
    return flick;
}

int EntityStateGravlinPhysicsBased_c::GetHasTiltFlicked()
{
    DrawFlickGraph(m_pitchHistory, 0.75f, 0.0f, 1.0f);
    // Asking has an effect: a reported flick starts the lock-out, so a second call straight after
    // returns 0. Keep the result if it is needed twice.
    return Flicked(m_pitchHistory, m_pitchLockOut);
}

int EntityStateGravlinPhysicsBased_c::GetHasRollFlicked()
{
    DrawFlickGraph(m_rollHistory, 0.25f, -1.0f, 1.0f);
    return Flicked(m_rollHistory, m_rollLockOut);
}

void EntityStateGravlinPhysicsBased_c::StartDive(EntityGravlin_c& hero)
{
    hero.SetAnimationFastFall();
    AD::SoundList_c::SFX_BEXO_SWOOP.Play(-10.0f);
    m_fastFall = true;
    RodivUvede_c::Instance().PostEscapeEvent(RodivUvede_c::ESCAPE_EVENTS::ENTER_FAST_FALL);
    m_fastFallCooldown = 1.0f;
    // A forced dive goes without the lead-in effect and the trail; its sounds, event and speech
    // are the same.
    if (!m_forceFastFall)
    {
        TriggerPreFastfallEffect(hero);
        TriggerFastfallTrail(hero);
    }
    AD::SoundList_c::SFX_MACH1.Play(0.0f);
    AD::Speak_c::Instance().PushCriticalConversation(AD::Speak_c::WHO::BEXO,
                                                     AD::SoundList_c::SPEECH_BEXO_SUPER_BEXO);
}

// The counterpart of StartDive: it stops the effects, changes back to the freefall animation and
// clears the dive flag through ResetFastFall, which also starts the braking.
void EntityStateGravlinPhysicsBased_c::EndDive(EntityGravlin_c& hero)
{
    StopDiveEffects();
    hero.SetAnimationFastFallToFreefall(true);
    ResetFastFall();
    RodivUvede_c::Instance().PostCatchUpEvent(RodivUvede_c::CATCH_EVENTS::LEAVE_FAST_FALL);
    AD::Speak_c::Instance().PushCriticalConversation(AD::Speak_c::WHO::BEXO,
                                                     AD::SoundList_c::SPEECH_BEXO_AIR_BRAKE);
}

void EntityStateGravlinPhysicsBased_c::AwardDistancePoints()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr)
    {
        return;
    }
    // The cast drops fractions, so calls within the same foot leave at the test below without
    // paying anything.
    int const feet = static_cast<int>(game->m_distance * GravlinGame_c::kFeetPerMetre);
    if (feet == m_lastFeet)
    {
        return;
    }
    // Whole-number division finds a crossed thousand: from 1990 to 2010 it goes from 1 to 2. This
    // bonus comes on top of the points below.
    if (feet / 1000 != m_lastFeet / 1000)
    {
        game->m_points += GravlinGame_c::PointsPer1000Feet;
    }
    // Full fall speed takes precedence over the distance bands. Otherwise 1999 feet is in the
    // first band, 2000 to 4999 in the second and 5000 in the last.
    if (game->GetFallSpeedT() == 1.0f)
    {
        game->m_points += GravlinGame_c::PointsPerFootAtTerminalVelocity;
    }
    else if (feet < 2000)
    {
        game->m_points += GravlinGame_c::PointsPerFootLessThan2000;
    }
    else if (feet < 5000)
    {
        game->m_points += GravlinGame_c::PointsPerFoot2000To5000;
    }
    else
    {
        game->m_points += GravlinGame_c::PointsPerFoot5000Plus;
    }
    m_lastFeet = feet;
}
} // namespace Gravlin::Entity
