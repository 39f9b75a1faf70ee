#pragma once
// The script commands any scripted craft can run: waiting, leaving the game, and moving the path
// position along the waypoints (straight at a speed or in a set time, eased on an S-curve, bulged
// sideways on an arc, weaving towards the last waypoint, or round a loop).
//
// A movement command with nothing to do (no current or final waypoint, a distance of 0, or a speed,
// time or circumference of 0 or less) finishes on its first tick without moving the position; those
// that target the current waypoint still move the waypoint index on in OnExit, so the script keeps
// its place. No command allocates after it is made.
#include <memory>

#include "engine/audio/Sounds.h"
#include "engine/core/NotadPointer.h"
#include "game/audio/AudioTune.h"
#include "game/audio/Speak.h"
#include "game/phases/NavigationManager.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
class DisplayWarningFunctor_c;
}

namespace Gravlin::Entity
{
class EntityTarget_c;
}

namespace Gravlin::Navigation
{
// Finishes once its time (seconds) has run out; a time of 0 or less finishes on the first tick.
class Command_Wait : public virtual Command_i
{
public:
    explicit Command_Wait(float time) : m_timeLeft(time) {}
    bool Tick(float dt) override;

    float m_timeLeft;
};

// Marks its craft for removal every tick and never finishes (the craft, the manager and this command
// are deleted at the end of the frame).
class Command_Remove : public virtual Command_i
{
public:
    bool Tick(float dt) override;
};

// Keeps its craft dying and never finishes.
class Command_SetAsDying : public virtual Command_i
{
public:
    bool Tick(float dt) override;
};

// From the position at its start to the current waypoint at a speed (pixels a second). Easing 1
// follows the engine's extreme S-curve, anything else is linear; a non-zero arc amplitude (pixels)
// bulges the path to the left of the direction of travel (right when negative), most at half way.
// A moving waypoint is followed.
class Command_GoToPoint : public virtual Command_i
{
public:
    Command_GoToPoint(float speed, float arcAmplitude = 0.0f, int easing = 0)
        : m_speed(speed), m_arcAmplitude(arcAmplitude), m_easing(easing)
    {
    }
    void OnStart() override;
    bool Tick(float dt) override;
    void OnExit() override;

    float m_speed;
    b2Vec2 m_start{0.0f, 0.0f};
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    float m_arcAmplitude;
    int m_easing;
};

// Command_GoToPoint taking a set time (seconds) whatever the distance: the speed is worked out at the
// start.
class Command_GoToPointInTime : public Command_GoToPoint
{
public:
    Command_GoToPointInTime(float time, float arcAmplitude = 0.0f, int easing = 0)
        : Command_GoToPoint(0.0f, arcAmplitude, easing), m_time(time)
    {
    }
    void OnStart() override;

    float m_time;
};

// Along the waypoints from the current one to the last at a speed (pixels a second); the distance
// left over at a waypoint carries on towards the next in the same tick. Finishes past the last.
class Command_GoToEnd : public virtual Command_i
{
public:
    explicit Command_GoToEnd(float speed) : m_speed(speed) {}
    bool Tick(float dt) override;

    float m_speed;
};

// Straight at the last waypoint at a speed, with a weave added to the position on every update:
// (sin(angle) * wobble x, cos(angle) * wobble y) pixels, the angle moving on 3.5 degrees an update.
// Each arrival at the last waypoint moves the index on; it finishes once the index is past the end.
class Command_GoToEndWithWobble : public virtual Command_i
{
public:
    Command_GoToEndWithWobble(float speed, float wobbleX, float wobbleY, float angle)
        : m_speed(speed), m_wobbleX(wobbleX), m_wobbleY(wobbleY), m_angle(angle)
    {
    }
    bool Tick(float dt) override;

    float m_speed;
    float m_wobbleX;
    float m_wobbleY;
    float m_angle; // degrees
};

// A loop that starts and (for a whole turn) ends at the current waypoint, round at the speed when the
// circumference is 2 pi radius. Orientation 0 puts the centre above the waypoint, 1 below, 2 to its
// left and 3 to its right (y up). It raises the manager's loop stage to 1 for one frame once it has
// turned 2 degrees, then to 2.
class Command_LoopTheLoop : public virtual Command_i
{
public:
    Command_LoopTheLoop(float speed, float radius, int orientation, int counterClockwise, float totalAngle,
                        float circumference)
        : m_speed(speed), m_radius(radius), m_orientation(orientation), m_counterClockwise(counterClockwise),
          m_totalAngle(totalAngle), m_circumference(circumference)
    {
    }
    bool Tick(float dt) override;
    void OnExit() override;

    float m_speed;
    float m_radius;
    int m_orientation;
    int m_counterClockwise;
    float m_angleSoFar = 0.0f;
    float m_totalAngle;
    float m_circumference;
};

// Says a line through the speech queue when it starts: the dead-hero line (when there is one) once the
// hero is dead or gone, else the line. It finishes once the queue has called back, at once when the
// hero is dead or gone, and at once when there is nothing to say or speech is off this frame (the
// queue would then never call back). The queue holds the command through an auto-nulling pointer, so
// a call back after the command is gone reaches nothing.
class Command_PushConversationPRIVATE : public virtual Command_i, public AD::SpeakFinishedCallback_c
{
public:
    Command_PushConversationPRIVATE(AD::Speak_c::WHO::Enum speaker, Engine::AD::SoundBase_c* line,
                                    Engine::AD::SoundBase_c* deadHeroLine, float delay)
        : m_speaker(speaker), m_line(line), m_deadHeroLine(deadHeroLine), m_delay(delay)
    {
    }
    void OnStart() override;
    bool Tick(float dt) override;
    void operator()() override { m_finished = true; }

    AD::Speak_c::WHO::Enum m_speaker;
    Engine::AD::SoundBase_c* m_line;         // borrowed: a bank entry; may be null
    Engine::AD::SoundBase_c* m_deadHeroLine; // borrowed; may be null
    float m_delay;
    bool m_finished = false;
};

// The same line, the script going on at once.
class Command_PushConversationNoWait : public Command_PushConversationPRIVATE
{
public:
    using Command_PushConversationPRIVATE::Command_PushConversationPRIVATE;
    bool Tick(float dt) override
    {
        (void)dt;
        return true;
    }
};

// A boss's entrance: it flies to the current waypoint in its set time while its lines and music play.
// After the delay it silences the speech queue, says the first line and calls the start functor (the
// boss warning); once that line has ended it says the second and blends to the tune; one frame later,
// once the second has ended, the third, and then it waits for the move. It finishes as soon as the
// hero is dead or gone or the time limit runs out (a line that starts resets the limit to its length
// + 2 s), and after the second line when there is no third. A line that does not start (none given,
// no source) is passed over at once. Moves the waypoint index on in OnExit.
class Command_DoBossIntro : public Command_GoToPointInTime, public AD::SpeakFinishedCallback_c
{
public:
    // startFunctor must not be null (a null one is passed over with a log line).
    Command_DoBossIntro(float time, float arcAmplitude, int easing, Engine::AD::SoundBase_c* firstLine,
                        std::shared_ptr<DisplayWarningFunctor_c> startFunctor,
                        Engine::AD::SoundBase_c* secondLine, Engine::AD::SoundBase_c* thirdLine, float delay,
                        AD::AudioTune_c::TUNES::Enum tune, float timeLimit)
        : Command_GoToPointInTime(time, arcAmplitude, easing), m_firstLine(firstLine),
          m_startFunctor(std::move(startFunctor)), m_secondLine(secondLine), m_thirdLine(thirdLine),
          m_delay(delay), m_tune(tune), m_timeLimit(timeLimit)
    {
    }
    bool Tick(float dt) override;
    void operator()() override { m_finished = true; }

    Engine::AD::SoundBase_c* m_firstLine; // borrowed: bank entries; each may be null
    std::shared_ptr<DisplayWarningFunctor_c> m_startFunctor;
    Engine::AD::SoundBase_c* m_secondLine;
    Engine::AD::SoundBase_c* m_thirdLine;
    int m_stage = 0; // 0 to 4
    float m_delay;   // seconds before stage 0
    AD::AudioTune_c::TUNES::Enum m_tune;
    float m_timeLimit; // seconds
    Engine::AD::SourceHandle m_heldVoice;
    bool m_finished = false; // a speech queue call back; the stages watch the held voice

private:
    // Plays the line at its own volume into the held voice; the limit then follows its length.
    void Say(Engine::AD::SoundBase_c* line);
    bool VoicePlaying() const;
};

// Calls in flak: a flak marker is made when the command starts. Without the do-not-wait flag the
// command waits until the marker is gone; with it, it finishes at once.
class Command_CreateFlak : public virtual Command_i
{
public:
    explicit Command_CreateFlak(bool doNotWait) : m_doNotWait(doNotWait) {}
    void OnStart() override;
    bool Tick(float dt) override;

    Engine::Templates::NotadPointer<Entity::EntityTarget_c> m_target;
    bool m_doNotWait;
};
} // namespace Gravlin::Navigation
