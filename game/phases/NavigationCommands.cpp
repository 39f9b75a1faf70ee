// The waiting, leaving and movement commands of the scripted craft.
#include "game/phases/NavigationCommands.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Source.h"
#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/main/Game.h"
#include "engine/scene/entities/Entity.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/hazards/EntityTarget.h"
#include "engine/audio/SoundBase.h"
#include "engine/audio/Source.h"
#include "engine/core/DebugPrintf.h"
#include "game/phases/PhaseEntry.h"
#include "game/phases/PhaseEntryFlak.h"

namespace Gravlin::Navigation
{
namespace
{
// Scripted movement, speech and waiting are cut into commands that work through the navigation
// manager: OnStart takes stock, Tick does one frame's share and returns true when finished, and
// OnExit of the point and loop moves steps the waypoint index on. Position, waypoint index and
// loop stage live in the manager, so a command picks up where the one before it left the craft.
// Point moves interpolate from a stored start, while those along the waypoints spend a distance
// budget per frame.
constexpr float kPi = 3.14159265358979f;
constexpr float kRadiansPerDegree = kPi / 180.0f;
constexpr float kTinyLength = 1.1920929e-7f;
// The weave's phase step per position update (degrees).
constexpr float kWobbleStep = 3.5f;
// How far a loop turns (degrees) before it raises its stage.
constexpr float kLoopStageAngle = 2.0f;

// Moves the position the part step / distance of the way to the target (distance > 0).
b2Vec2 Towards(b2Vec2 const& from, b2Vec2 const& to, float step, float distance)
{
    return from + (step / distance) * (to - from);
}
} // namespace

bool Command_Wait::Tick(float dt)
{
    m_timeLeft -= dt;
    if (m_timeLeft > 0.0f)
    {
        return false;
    }
    // Time past the end is dropped: with 0.01 s left and a 0.016 s frame, the other 0.006 s is not
    // handed to the next command.
    m_timeLeft = 0.0f;
    return true;
}

bool Command_Remove::Tick(float dt)
{
    (void)dt;
    if (m_entity != nullptr)
    {
        m_entity->SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
    return false;
}

bool Command_SetAsDying::Tick(float dt)
{
    (void)dt;
    if (m_entity != nullptr)
    {
        m_entity->SetLifeState(Engine::Entity::LifeState::Died);
    }
    return false;
}

// ---- straight moves ----
void Command_GoToPoint::OnStart()
{
    m_start = m_manager->GetPosition();
    m_elapsed = 0.0f;
    m_duration = 0.0f;
    WayPoint_i const* const target = m_manager->GetCurrentWayPoint();
    // No target or no speed: a duration of 0, finished on the first tick.
    if (target != nullptr && m_speed > 0.0f)
    {
        float const duration = Engine::Maths::Length(target->GetPosition() - m_start) / m_speed;
        // A very small speed can overflow the quotient to infinity, which would hold t at 0 and
        // never finish; 0 ends the move on its first tick instead. Normally 200 pixels at 100
        // pixels a second give 2 s.
        m_duration = std::isfinite(duration) ? duration : 0.0f;
    }
}

bool Command_GoToPoint::Tick(float dt)
{
    if (!(m_duration > 0.0f))
    {
        return true;
    }
    // Capping at the duration makes the last t exactly 1, and keeps this Tick returning true if it
    // is called again after arrival, which the boss intro relies on.
    m_elapsed = std::min(m_elapsed + dt, m_duration);
    float t = m_elapsed / m_duration;
    if (m_easing == 1)
    {
        t = Engine::Maths::SigmoidExtreme(t);
    }
    WayPoint_i const* const target = m_manager->GetCurrentWayPoint();
    if (target == nullptr)
    {
        return true;
    }
    // The span is measured afresh from the fixed start while the duration stays as first worked
    // out, so a target that moves away is still reached on time, at a higher speed.
    b2Vec2 const d = target->GetPosition() - m_start;
    b2Vec2 offset(0.0f, 0.0f);
    if (m_arcAmplitude != 0.0f)
    {
        float const length = Engine::Maths::Length(d);
        // A span of almost no length is used as it is, since dividing by it could give infinite or
        // undefined values.
        b2Vec2 const n = length < kTinyLength ? d : (1.0f / length) * d;
        // The sine is 0 at both ends and 1 half way, so the arc leaves the end points in place.
        // Travelling along +x with an amplitude of 50, t = 0.5 gives (50, 0), turned to (0, 50).
        offset = Engine::Maths::RotateInDegrees(std::sin(t * kPi) * m_arcAmplitude * n, 90.0f);
    }
    m_manager->SetPosition(m_start + t * d + offset);
    return m_elapsed >= m_duration;
}

void Command_GoToPoint::OnExit()
{
    m_manager->MoveToNextWayPoint();
}

void Command_GoToPointInTime::OnStart()
{
    m_speed = 0.0f;
    WayPoint_i const* const target = m_manager->GetCurrentWayPoint();
    if (target != nullptr && m_time > 0.0f)
    {
        m_speed = Engine::Maths::Length(target->GetPosition() - m_manager->GetPosition()) / m_time;
    }
    // The speed must be set before this call, which divides the same distance by it: 300 pixels in
    // 1.5 s give 200 pixels a second, and so 1.5 s again. A speed left at 0 makes the move finish
    // at once.
    Command_GoToPoint::OnStart();
}

// ---- along the waypoints ----
bool Command_GoToEnd::Tick(float dt)
{
    // Written as a negated test so that a NaN speed also finishes.
    if (!(m_speed > 0.0f) || m_manager->GetCurrentWayPoint() == nullptr)
    {
        return true;
    }
    float budget = dt * m_speed;
    // Each pass either uses up the budget or reaches a waypoint and moves on, so waypoints lying
    // on one another cannot hold the loop. With 20 pixels to spend and a waypoint 8 away, 12 are
    // left for the next.
    while (budget > 0.0f)
    {
        WayPoint_i const* const waypoint = m_manager->GetCurrentWayPoint();
        if (waypoint == nullptr)
        {
            return true;
        }
        b2Vec2 const position = m_manager->GetPosition();
        b2Vec2 const target = waypoint->GetPosition();
        float const distance = Engine::Maths::Length(target - position);
        float const step = std::min(distance, budget);
        // A step above 0 implies a distance above 0, which Towards needs for its division.
        if (step > 0.0f)
        {
            m_manager->SetPosition(Towards(position, target, step, distance));
        }
        // The exact comparison works because min returns the distance itself, unchanged, when the
        // budget covers it.
        if (step == distance && !m_manager->MoveToNextWayPoint())
        {
            return true;
        }
        budget -= step;
    }
    return false;
}

bool Command_GoToEndWithWobble::Tick(float dt)
{
    // The current waypoint serves only as the end marker here, while the final one gives the
    // direction.
    if (!(m_speed > 0.0f) || m_manager->GetCurrentWayPoint() == nullptr ||
        m_manager->GetFinalWayPoint() == nullptr)
    {
        return true;
    }
    float budget = dt * m_speed;
    while (budget > 0.0f)
    {
        b2Vec2 const position = m_manager->GetPosition();
        b2Vec2 const target = m_manager->GetFinalWayPoint()->GetPosition();
        float const distance = Engine::Maths::Length(target - position);
        float const step = std::min(distance, budget);
        if (step > 0.0f)
        {
            float const radians = m_angle * kRadiansPerDegree;
            b2Vec2 const wobble(std::sin(radians) * m_wobbleX, std::cos(radians) * m_wobbleY);
            // The weave goes into the stored position, not into a passing offset, so the next pass
            // measures its distance from the displaced point. At angle 0 with a wobble y of 4 the
            // craft is pushed by (0, 4).
            m_manager->SetPosition(Towards(position, target, step, distance) + wobble);
            float const angle = m_angle + kWobbleStep;
            // Wraps the angle into 0 to 360: 358 + 3.5 = 361.5 becomes 1.5.
            m_angle = angle - std::floor(angle / 360.0f) * 360.0f;
        }
        if (step == distance && !m_manager->MoveToNextWayPoint())
        {
            return true;
        }
        budget -= step;
    }
    return false;
}

// ---- the loop ----
bool Command_LoopTheLoop::Tick(float dt)
{
    WayPoint_i const* const waypoint = m_manager->GetCurrentWayPoint();
    if (waypoint == nullptr || !(m_speed > 0.0f) || !(m_circumference > 0.0f))
    {
        return true;
    }
    int& stage = m_manager->m_loopStage;
    // The stage is judged on the angle reached by the previous tick, before this one adds to it.
    // The else keeps both steps from happening in one tick, so stage 1 can be seen for a frame.
    if (stage == 0 && std::fabs(m_angleSoFar) > kLoopStageAngle)
    {
        stage = 1;
    }
    else if (stage == 1)
    {
        stage = 2;
    }
    // The share of the circumference covered, in degrees: 0.1 s at 100 pixels a second round 400
    // pixels is 10 / 400 * 360 = 9.
    m_angleSoFar += dt * m_speed / m_circumference * 360.0f;

    b2Vec2 const w = waypoint->GetPosition();
    float const r = (m_orientation == 1 || m_orientation == 2) ? -m_radius : m_radius;
    bool const vertical = m_orientation == 0 || m_orientation == 1;
    b2Vec2 const centre = vertical ? w + b2Vec2(0.0f, r) : w + b2Vec2(r, 0.0f);
    // The spoke runs from the centre back to the waypoint, so angle 0 is the waypoint itself.
    // Orientation 0 with radius 50 at (0, 0) has its centre at (0, 50) and spoke (0, -50); 90
    // degrees counter-clockwise puts the craft at (50, 50).
    b2Vec2 const spoke = vertical ? b2Vec2(0.0f, -r) : b2Vec2(-r, 0.0f);

    // Capped before the position is worked out, so a long frame stops on the final angle and does
    // not run past it.
    m_angleSoFar = std::min(m_angleSoFar, m_totalAngle);
    b2Vec2 const position = centre + Engine::Maths::RotateInDegrees(
                                         spoke, m_counterClockwise != 0 ? m_angleSoFar : -m_angleSoFar);
    m_manager->SetPosition(position);
    if (NavigationManager_c::m_debugDraw)
    {
        Stage::Color4F const colour{0.0f, 1.0f, 1.0f, 0.3f};
        Engine::Debug::DebugDraw_c::DrawSolidCircle(centre, 30.0f, colour);
        Engine::Debug::DebugDraw_c::DrawLine(centre, position, colour);
    }
    return m_angleSoFar >= m_totalAngle;
}

void Command_LoopTheLoop::OnExit()
{
    m_manager->MoveToNextWayPoint();
}

// ---- speech ----
namespace
{
// A missing game, a missing hero and a life state other than Alive all count as true.
bool HeroDeadOrGone()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c const* const hero = game != nullptr ? game->GetGravlin() : nullptr;
    return hero == nullptr || hero->GetLifeState() != Engine::Entity::LifeState::Alive;
}
} // namespace

void Command_PushConversationPRIVATE::OnStart()
{
    // The choice is made once, at the start; a hero who dies later does not change the line but
    // ends the command through Tick.
    Engine::AD::SoundBase_c* const line =
        m_deadHeroLine != nullptr && HeroDeadOrGone() ? m_deadHeroLine : m_line;
    AD::Speak_c& speak = AD::Speak_c::Instance();
    if (line == nullptr || speak.IsSpeechDisabledThisFrame())
    {
        m_finished = true;
        return;
    }
    speak.PushConversation(m_speaker, *line, m_delay, *this);
}

bool Command_PushConversationPRIVATE::Tick(float dt)
{
    (void)dt;
    return HeroDeadOrGone() || m_finished;
}

// ---- the boss's entrance ----
namespace
{
// Seconds the time limit allows beyond the length of a line that starts.
constexpr float kLineSlack = 2.0f;
// The music's blend into the boss tune (seconds).
constexpr float kTuneBlend = 2.0f;
// A bank entry's own volume.
constexpr float kOwnVolume = -96.0f;
} // namespace

// The old voice is let go first, so after a line that is missing or gets no source VoicePlaying is
// false and the next stage is not held up. The time limit then keeps its old value.
void Command_DoBossIntro::Say(Engine::AD::SoundBase_c* line)
{
    m_heldVoice.reset();
    if (line == nullptr)
    {
        return;
    }
    Engine::AD::SourceHandle voice;
    line->Play(kOwnVolume, voice);
    if (voice != nullptr)
    {
        m_heldVoice = std::move(voice);
        // A line of 3.5 s sets the limit to 5.5 s, whatever was left of it.
        m_timeLimit = m_heldVoice->GetLength() + kLineSlack;
    }
}

bool Command_DoBossIntro::VoicePlaying() const
{
    return m_heldVoice != nullptr && m_heldVoice->IsPlaying();
}

bool Command_DoBossIntro::Tick(float dt)
{
    // The move is ticked before any return below, so the craft keeps flying through the delay and
    // while the lines play.
    bool const moved = Command_GoToPoint::Tick(dt);
    if (HeroDeadOrGone())
    {
        return true;
    }
    m_delay = std::max(m_delay - dt, 0.0f);
    // The limit also runs down during the delay: a limit of 3 s with a delay of 4 s ends the
    // entrance before the first line.
    m_timeLimit -= dt;
    if (m_timeLimit <= 0.0f)
    {
        m_timeLimit = 0.0f;
        return true;
    }
    if (m_delay > 0.0f)
    {
        return false;
    }
    AD::Speak_c& speak = AD::Speak_c::Instance();
    switch (m_stage)
    {
    case 0:
        // Lines pushed now call back at once and the queue empties: the boss has the stage.
        speak.DisableSpeechThisFrame(true);
        speak.ResetForBoss();
        Say(m_firstLine);
        if (m_startFunctor != nullptr)
        {
            (*m_startFunctor)();
        }
        else
        {
            DebugPrintf("NAVIGATION: a boss intro without its start call\n");
        }
        m_stage = 1;
        return false;
    case 1:
        speak.DisableSpeechThisFrame(true); // no other line starts over the first
        if (VoicePlaying())
        {
            return false;
        }
        Say(m_secondLine);
        AD::AudioTune_c::Instance().SetTune(m_tune, kTuneBlend);
        m_stage = 2;
        return false;
    case 2:
        m_stage = 3;
        return false;
    case 3:
        if (VoicePlaying())
        {
            return false;
        }
        m_heldVoice.reset();
        // This ending ignores whether the craft has arrived; OnExit still moves the waypoint index
        // on.
        if (m_thirdLine == nullptr)
        {
            return true;
        }
        Say(m_thirdLine);
        m_stage = 4;
        return false;
    default:
        // Only the move counts now, so the command can finish while the third line is still
        // playing. An arrival during an earlier stage is not lost, because the move goes on
        // reporting true.
        return moved;
    }
}

// ---- flak ----
void Command_CreateFlak::OnStart()
{
    m_target = PhaseEntryFlak_c::CreateFlak();
}

bool Command_CreateFlak::Tick(float dt)
{
    (void)dt;
    // A pointer that is null from the start counts as a marker already gone, so the script does
    // not wait for it.
    return m_doNotWait || m_target.Get() == nullptr;
}
} // namespace Gravlin::Navigation
