#pragma once
// The script commands that act on one kind of craft: the gunship balloon's lid, gun and pal window,
// and the zeppelin's propellers, hatch, stolen plans and engine failure. Each casts its entity to the
// craft class it names: a command is only added to the manager of that kind of craft.
//
// The gunship's gun commands steer its gun-angle spring only while its spin timer (the guns spinning
// by themselves after a knock-out) is 0.
#include <box2d/box2d.h>

#include "engine/core/Spring.h"
#include "game/phases/NavigationCommands.h"

namespace Gravlin::Navigation
{
// ---- the gunship balloon ----

// Opens the lid (with its sound, storing the lid mode) unless it is open already; after the open time
// (seconds) closes it with its sound and finishes.
class Command_GunBarrageOpenLid : public virtual Command_i
{
public:
    Command_GunBarrageOpenLid(float openTime, int lidMode) : m_openTime(openTime), m_lidMode(lidMode) {}
    void OnStart() override;
    bool Tick(float dt) override;

    float m_openTime;
    int m_lidMode;
};

// Turns the gun to the target angle (degrees); finished once it is within 1 degree, then snapped on.
class Command_GunBarrageSetGunAngle : public virtual Command_i
{
public:
    explicit Command_GunBarrageSetGunAngle(float targetAngle) : m_targetAngle(targetAngle) {}
    void OnStart() override;
    bool Tick(float dt) override;

    float m_targetAngle;
};

// Fires for a time (seconds), the gun sweeping to either side of where it pointed at the start by the
// amplitude (degrees; 0: no sweep); the gun returns to that angle at the end.
class Command_GunBarrageShoot : public virtual Command_i
{
public:
    Command_GunBarrageShoot(float time, float sweepAmplitude)
        : m_timeLeft(time), m_sweepAmplitude(sweepAmplitude)
    {
    }
    void OnStart() override;
    bool Tick(float dt) override;
    void OnExit() override;

    float m_timeLeft;
    float m_sweepAmplitude;
    Engine::Maths::Spring_c m_sweepSpring{0.0f, 0.0f, 2.0f};
    float m_baseAngle = 0.0f;
};

// Closes the pal's activation window once its time (seconds) has run out (0: on the first tick).
class Command_GunBarrageClosePlinkyActivationWindow : public virtual Command_i
{
public:
    explicit Command_GunBarrageClosePlinkyActivationWindow(float time) : m_timeLeft(time) {}
    bool Tick(float dt) override;

    float m_timeLeft;
};

// The gun angle (degrees) that points along v in screen pixels: up 0, right 90, down 180, left 270;
// 90 for a v of no length.
float GunAngleAlong(b2Vec2 const& v);

// Moves to the current waypoint at a speed while the gun turns towards the middle of the window
// (aimed once, or every tick with reAim); finished when both have finished.
class Command_GoToPointAndSetGunAngle_c : public Command_GoToPoint, public Command_GunBarrageSetGunAngle
{
public:
    Command_GoToPointAndSetGunAngle_c(float speed, float arcAmplitude, int easing, bool reAim);
    void OnStart() override;
    bool Tick(float dt) override;
    void OnExit() override;

    bool m_reAim;
    b2Vec2 m_windowSize; // pixels, when the command was made

private:
    void Aim();
};

// Moves to the current waypoint in a set time while firing at the hero (at the middle of the window
// when there is none); the gun fires from start to exit.
class Command_GoToPointWhileFiringAtBexo_c : public Command_GoToPointInTime, public Command_GunBarrageShoot
{
public:
    Command_GoToPointWhileFiringAtBexo_c(float time, float arcAmplitude, int easing);
    void OnStart() override;
    bool Tick(float dt) override;
    void OnExit() override;

    b2Vec2 m_windowSize; // pixels, when the command was made

private:
    void Aim();
};

// ---- the zeppelin ----

class Command_RodivUvedeSetRotationMultiplier : public virtual Command_i
{
public:
    explicit Command_RodivUvedeSetRotationMultiplier(float multiplier) : m_multiplier(multiplier) {}
    void OnStart() override;

    float m_multiplier;
};

// One engine (0 the first, any other the second) turns to the angle over the time, with its sound.
class Command_RodivUvedeSetPropellorAngle : public virtual Command_i
{
public:
    Command_RodivUvedeSetPropellorAngle(int engine, float angle, float time)
        : m_engine(engine), m_angle(angle), m_time(time)
    {
    }
    void OnStart() override;

    int m_engine;
    float m_angle;
    float m_time;
};

class Command_RodivUvedeSetPropellorAngles : public virtual Command_i
{
public:
    Command_RodivUvedeSetPropellorAngles(float first, float second, float time)
        : m_first(first), m_second(second), m_time(time)
    {
    }
    void OnStart() override;

    float m_first;
    float m_second;
    float m_time;
};

class Command_RodivUvedeSetPropellorOffset : public virtual Command_i
{
public:
    Command_RodivUvedeSetPropellorOffset(int engine, float offset, float time)
        : m_engine(engine), m_offset(offset), m_time(time)
    {
    }
    void OnStart() override;

    int m_engine;
    float m_offset;
    float m_time;
};

class Command_RodivUvedeSetPropellorOffsets : public virtual Command_i
{
public:
    Command_RodivUvedeSetPropellorOffsets(float first, float second, float time)
        : m_first(first), m_second(second), m_time(time)
    {
    }
    void OnStart() override;

    float m_first;
    float m_second;
    float m_time;
};

// Finished once both engines have ended their moves.
class Command_RodivUvedeWaitForPropellors : public virtual Command_i
{
public:
    bool Tick(float dt) override;
};

class Command_RodivUvedeSetIsHatchOpen : public virtual Command_i
{
public:
    explicit Command_RodivUvedeSetIsHatchOpen(bool open) : m_open(open) {}
    void OnStart() override;

    bool m_open;
};

// When the hero carries a plan, one is taken and flies off from the villain; nothing otherwise.
class Command_RodivUvedeStealPlan : public virtual Command_i
{
public:
    void OnStart() override;
};

// Launches escort fighters by entry name (Reset, then Spawn): mode 0 one group, from the top left when
// the hero is more than 30 above the middle of the window's left edge, else from the bottom right;
// mode 1 the bottom-right and the middle groups; any other mode none. Names not found are skipped.
class Command_RodivUvedeSpawnHugeFokker : public virtual Command_i
{
public:
    explicit Command_RodivUvedeSpawnHugeFokker(int mode) : m_mode(mode) {}
    void OnStart() override;

    int m_mode;
};

// The engines fail; for the time (seconds) a puff of smoke and a jerked propeller every interval
// (the first one interval after the start), then one propeller settles and the command finishes.
class Command_RodivUvedeStartEngineFail : public virtual Command_i
{
public:
    Command_RodivUvedeStartEngineFail(float time, float interval)
        : m_timeLeft(time), m_interval(interval), m_intervalLeft(interval)
    {
    }
    void OnStart() override;
    bool Tick(float dt) override;

    float m_timeLeft;
    float m_interval;
    float m_intervalLeft;
};

// Asks the zeppelin's entry to move its pattern on; the entry does nothing with it.
class Command_Rurur_BumpPatternIndex : public virtual Command_i
{
public:
    void OnStart() override;
};
} // namespace Gravlin::Navigation
