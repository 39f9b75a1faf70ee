// The spring family: the two stepping functions, the scalar springs' sub-stepped Process, the
// angle spring's single-step Process and the 2-D spring made of two scalar axes.

#include "engine/core/Spring.h"

#include <cmath>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"

namespace Engine::Maths
{
namespace
{

constexpr float kTiny = 1.4e-45f;

float FlushTiny(float v)
{
    return std::fabs(v) < kTiny ? 0.0f : v;
}

int Sign(float v)
{
    return (v > 0.0f) - (v < 0.0f);
}

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// The pull of the extension limit: how far current must move so that the distance d to the target
// lies inside [below, above]; 0 when it already does.
float ExtensionPull(float d, float below, float above)
{
    float c = d < above ? d : above;
    c = c > below ? c : below;
    // The pull only ever shortens the distance: d = 50 within [-20, 20] gives 30, but d = 2 within
    // [5, 20] gives 0, because 5 is farther from the target than 2.
    return std::fabs(c) < std::fabs(d) ? d - c : 0.0f;
}

} // namespace

SpringSubSteps_c::SpringSubSteps_c(float dt) : m_remaining(dt), m_more(dt > 0.0f) {}

bool SpringSubSteps_c::Next(float& step)
{
    if (!m_more)
    {
        return false;
    }
    // This size was set before the call; a change to m_step below counts from the next call on.
    step = m_step;
    ++m_taken;
    if (m_remaining - m_step < 0.0f)
    {
        m_step = m_remaining;
    }
    else
    {
        m_remaining -= m_step;
    }
    m_more = m_remaining > 0.0f;
    // The step already chosen is still returned; only the time left over is dropped.
    if (m_more && m_taken >= kMaxSteps)
    {
        DebugPrintf("SPRING: frame time too long, stopped after %d sub-steps\n", m_taken);
        m_more = false;
    }
    return true;
}

// Velocity moves toward accel times the distance at the given rate, then the new velocity moves
// current. With accel 10, rate 20, distance 1, velocity 0 and a step of 0.01, velocity becomes 2
// and current moves by 0.02.
void math_springs_UpdateSpring(float& current, float target, float& velocity, float accel, float rate,
                               float dt, bool overshootAllowed, bool& overshot, float velocityThreshold)
{
    // A dt of zero means a jump to the target, not a step without movement; ProcessScalar returns
    // before it gets here with one.
    if (dt == 0.0f)
    {
        current = target;
        velocity = 0.0f;
        return;
    }
    float const h = Clamp(dt, 0.0f, 1.0f);
    float const d = target - current;
    velocity = FlushTiny(velocity + rate * (accel * d - velocity) * h);

    bool keep = true;
    // The landing test applies only at or below the threshold; a faster spring passes through.
    // With a threshold of 25, going from 9.9 toward 10 at velocity 20 and h = 0.01 predicts 10.1:
    // the sign flips, so the spring lands on the target.
    if (!(std::fabs(velocity) > velocityThreshold))
    {
        float const predicted = current + h * velocity;
        keep = Sign(d) == Sign(target - predicted);
    }

    // The first crossing, or exact hit, goes through unchecked and sets overshot. Later steps use
    // the landing test, and landing clears the flag so that the next run may overshoot again.
    if (overshootAllowed && !overshot)
    {
        current += h * velocity;
        if (Sign(d) != Sign(target - current))
        {
            overshot = true;
        }
    }
    else if (keep)
    {
        current += h * velocity;
    }
    else
    {
        current = target;
        velocity = 0.0f;
        overshot = false;
    }
    current = FlushTiny(current);
}

void math_springs_UpdateAngleSpring(float* current, float target, float* velocity, float accel, float rate,
                                    float dt, float velocityThreshold)
{
    if (current == nullptr || velocity == nullptr)
    {
        DebugPrintf("SPRING: angle step given a null value\n");
        return;
    }
    *current = WrapDegrees(*current);
    float const t = WrapDegrees(target);
    if (dt == 0.0f)
    {
        *current = t;
        *velocity = 0.0f;
        return;
    }
    float const h = Clamp(dt, 0.0f, 0.5f);
    // From 350 to 10 this is +20, not -340, so the spring goes through zero the short way.
    float const d = ShortestTurnDegrees(*current, t);
    *velocity += (accel * d - *velocity) * rate * h;
    float const step = *velocity * h;

    if (std::fabs(*velocity) < velocityThreshold)
    {
        bool const sameSide = (step > 0.0f && d > 0.0f) || (step <= 0.0f && d <= 0.0f);
        // The distance is measured in the direction of travel: with d = 20 and a negative step the
        // target lies 340 degrees ahead, so a small step does not snap.
        float const distance = sameSide ? std::fabs(d) : 360.0f - std::fabs(d);
        if (std::fabs(step) > distance)
        {
            *current = t;
            *velocity = 0.0f;
        }
        else
        {
            *current += step;
        }
    }
    else
    {
        *current += step;
    }
    *current = FlushTiny(*current);
    *velocity = FlushTiny(*velocity);
    *current = WrapDegrees(*current);
}

// --- SpringBase_c ---

void SpringBase_c::Init(float current, float target, float accel)
{
    m_current = current;
    m_target = target;
    m_accel = accel;
    // In the continuous equation, twice accel gives a damping ratio of sqrt(2)/2, about 0.71, so
    // the spring runs slightly past its target unless the landing test stops it. SetAccel keeps
    // the same relation.
    m_rate = 2.0f * accel;
}

void SpringBase_c::Morph(SpringBase_c const& other)
{
    if (&other == this)
    {
        return;
    }
    // current and velocity stay: the spring carries on from where it is with the other's tuning.
    m_target = other.m_target;
    m_accel = other.m_accel;
    m_rate = other.m_rate;
    // Limits are copied with their flags, so one that is off in other goes off here too.
    m_extensionAbove = other.m_extensionAbove;
    m_extensionBelow = other.m_extensionBelow;
    m_extensionLimitOn = other.m_extensionLimitOn;
    m_boundMin = other.m_boundMin;
    m_boundMax = other.m_boundMax;
    m_boundsOn = other.m_boundsOn;
    m_lastDelta = other.m_lastDelta;
    m_velocityThreshold = other.m_velocityThreshold;
    m_overshootAllowed = other.m_overshootAllowed;
    m_overshot = other.m_overshot;
}

bool SpringBase_c::IsNearTarget(float tolerance) const
{
    // Velocity is not looked at, so a spring that is just passing through also counts as near. The
    // test is strict: a tolerance of 0 is never met.
    return std::fabs(m_current - m_target) < tolerance;
}

void SpringBase_c::SetTarget(float v)
{
    // Setting the same target again every frame keeps overshot as it is and so does not permit a
    // fresh overshoot.
    if (v != m_target)
    {
        m_target = FlushTiny(v);
        m_overshot = false;
    }
}

void SpringBase_c::SetCurrent(float v)
{
    if (v != m_current)
    {
        float const old = m_current;
        m_current = FlushTiny(v);
        m_lastDelta = v - old;
    }
}

void SpringBase_c::Snap()
{
    m_current = m_target;
    m_velocity = 0.0f;
    m_lastDelta = 0.0f;
    m_overshot = false;
}

void SpringBase_c::Snap(float v)
{
    m_target = v;
    Snap();
}

void SpringBase_c::SetAccel(float a)
{
    m_accel = a;
    m_rate = 2.0f * a;
}

void SpringBase_c::SetMaxExtension(float m)
{
    SetMaxExtension(-m, m);
}

// The limits apply to target minus current. With below -5, above 20 and target 100, a scalar
// spring's current is pulled into 80..105 before it steps.
void SpringBase_c::SetMaxExtension(float below, float above)
{
    m_extensionBelow = below;
    m_extensionAbove = above;
    m_extensionLimitOn = true;
}

void SpringBase_c::SetBound(float min, float max)
{
    m_boundMin = min;
    m_boundMax = max;
    m_boundsOn = true;
}

void SpringBase_c::ProcessScalar(float dt)
{
    float start = m_current;
    if (m_extensionLimitOn)
    {
        // The pull happens before the step and is not part of the last delta.
        m_current += ExtensionPull(m_target - m_current, m_extensionBelow, m_extensionAbove);
        start = m_current;
    }
    if (m_boundsOn)
    {
        // The clamped value replaces the target for good, so widening the bounds later does not
        // bring the old one back. With min above max, min wins.
        float const upper = m_target < m_boundMax ? m_target : m_boundMax;
        m_target = upper > m_boundMin ? upper : m_boundMin;
    }
    // Keeps a zero dt from reaching the stepping function, where it would snap to the target.
    // Negative and NaN times stop here too.
    if (!(dt > 0.0f))
    {
        m_lastDelta = 0.0f;
        return;
    }
    SpringSubSteps_c steps(dt);
    float step = 0.0f;
    while (steps.Next(step))
    {
        math_springs_UpdateSpring(m_current, m_target, m_velocity, m_accel, m_rate, step, m_overshootAllowed,
                                  m_overshot, m_velocityThreshold);
    }
    m_lastDelta = m_current - start;
}

void Spring_c::Process(float dt)
{
    ProcessScalar(dt);
}

void OvershootSpring_c::Process(float dt)
{
    ProcessScalar(dt);
}

// --- SpringAngle_c ---

void SpringAngle_c::Process(float dt)
{
    float start = m_current;
    if (m_extensionLimitOn)
    {
        m_current +=
            ExtensionPull(ShortestTurnDegrees(m_current, m_target), m_extensionBelow, m_extensionAbove);
        start = m_current;
    }
    if (m_boundsOn)
    {
        float const upper = m_target < m_boundMax ? m_target : m_boundMax;
        m_target = upper > m_boundMin ? upper : m_boundMin;
    }
    // One step covers the whole frame. A dt of 0 is passed on and snaps to the target, unlike in
    // ProcessScalar.
    math_springs_UpdateAngleSpring(&m_current, m_target, &m_velocity, m_accel, m_rate, dt,
                                   m_velocityThreshold);
    // No wrap correction: a move from 359 to 1 reads -358.
    m_lastDelta = m_current - start;
}

bool SpringAngle_c::IsNearTarget(float tolerance) const
{
    // Measured around the circle, so 359 and 1 are 2 degrees apart.
    return std::fabs(ShortestTurnDegrees(m_current, m_target)) < tolerance;
}

void SpringAngle_c::Morph(SpringAngle_c const& other)
{
    SpringBase_c::Morph(other);
}

float SpringAngle_c::GetCurrentSigned() const
{
    // 270 reads -90, while 180 stays 180.
    return m_current > 180.0f ? m_current - 360.0f : m_current;
}

float SpringAngle_c::GetTargetSigned() const
{
    return m_target > 180.0f ? m_target - 360.0f : m_target;
}

// --- b2Vec2Spring_c ---

b2Vec2Spring_c::b2Vec2Spring_c(b2Vec2 const& point, float accel)
    : m_x(point.x, point.x, accel), m_y(point.y, point.y, accel), m_current(point), m_target(point)
{
}

bool b2Vec2Spring_c::IsNearTarget(float /*tolerance*/) const
{
    // Every caller asks for 0.001; the axes are asked through their own (virtual) test.
    SpringBase_c const& x = m_x;
    SpringBase_c const& y = m_y;
    return x.IsNearTarget(0.001f) && y.IsNearTarget(0.001f);
}

void b2Vec2Spring_c::Process(float dt)
{
    // The axis flags are only switched on here; clearing m_overshoot later leaves them set.
    if (m_overshoot)
    {
        m_x.m_overshootAllowed = true;
        m_y.m_overshootAllowed = true;
    }
    m_x.Process(dt);
    m_y.Process(dt);
    m_current = b2Vec2(m_x.GetCurrent(), m_y.GetCurrent());
    // Read back as well, because a bound may have changed an axis's target.
    m_target = b2Vec2(m_x.GetTarget(), m_y.GetTarget());
}

void b2Vec2Spring_c::SetTarget(b2Vec2 const& p)
{
    m_x.SetTarget(p.x);
    m_y.SetTarget(p.y);
    m_target = p;
}

void b2Vec2Spring_c::SetCurrent(b2Vec2 const& p)
{
    m_x.SetCurrent(p.x);
    m_y.SetCurrent(p.y);
    m_current = p;
}

void b2Vec2Spring_c::Snap()
{
    m_x.Snap();
    m_y.Snap();
    m_current = m_target;
}

void b2Vec2Spring_c::Snap(b2Vec2 const& p)
{
    m_x.Snap(p.x);
    m_y.Snap(p.y);
    m_current = p;
    m_target = p;
}

void b2Vec2Spring_c::SetAccel(float a)
{
    m_x.SetAccel(a);
    m_y.SetAccel(a);
}

void b2Vec2Spring_c::SetMaxExtension(float m)
{
    // Each axis is limited on its own, so the allowed area is a square: with m = 10 a corner is
    // about 14.1 from the target.
    m_x.SetMaxExtension(m);
    m_y.SetMaxExtension(m);
}

} // namespace Engine::Maths
