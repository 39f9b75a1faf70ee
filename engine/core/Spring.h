#pragma once
// Springs: values that follow a target over time. The owner sets a target, calls Process(dt) once a
// frame with the frame time in seconds and reads the current value. Scalar springs integrate in
// sub-steps of 1/120 s; the angle spring (degrees, current kept in [0, 360)) takes one step a call.
// Springs are plain value members of their owners, allocate nothing and live on the GL thread.

#include <box2d/box2d.h>

namespace Engine::Maths
{

/// The sub-step sequence of the scalar springs for one frame time. Every step is taken before the
/// remainder test, so a frame time that is not a whole multiple of 1/120 s advances the spring by
/// the frame time plus 1/120 s in all (0.02 s gives 1/120, 1/120, 1/120, 1/300), while 1/60 s gives
/// exactly two steps. The spring tunings of the game are set for this integration.
class SpringSubSteps_c
{
public:
    static constexpr float kStep = 0.008333334f;
    /// Longest run of steps for one frame (about ten seconds); a longer or non-finite frame time
    /// stops there with a log line instead of looping without end.
    static constexpr int kMaxSteps = 1202;

    explicit SpringSubSteps_c(float dt);

    /// Writes the next step size and returns true, or returns false when the frame time is used up.
    bool Next(float& step);

private:
    float m_remaining = 0.0f;
    float m_step = kStep;
    int m_taken = 0;
    bool m_more = false;
};

/// One integration step of a scalar spring. A dt of exactly 0 snaps current to target. Without
/// overshoot the step that would reach or cross the target lands on it and stops.
void math_springs_UpdateSpring(float& current, float target, float& velocity, float accel, float rate,
                               float dt, bool overshootAllowed, bool& overshot, float velocityThreshold);

/// One integration step of an angle spring in degrees, turning the shorter way; dt is clamped to
/// 0.5 s and a dt of exactly 0 snaps current to target. Current leaves wrapped into [0, 360].
void math_springs_UpdateAngleSpring(float* current, float target, float* velocity, float accel, float rate,
                                    float dt, float velocityThreshold);

/// The shared state and operations of the scalar springs. Fields are public: owners tune the
/// velocity threshold and overshoot directly.
class SpringBase_c
{
public:
    SpringBase_c() = default;
    virtual ~SpringBase_c() = default;

    virtual void Process(float dt) = 0;
    /// Copies every field of other except current and velocity.
    virtual void Morph(SpringBase_c const& other);
    /// |current - target| < tolerance.
    virtual bool IsNearTarget(float tolerance) const;

    /// A new value re-arms the overshoot; an equal value changes nothing.
    void SetTarget(float v);
    /// Moves current without touching velocity; the move is the last delta.
    void SetCurrent(float v);
    float GetTarget() const { return m_target; }
    float GetCurrent() const { return m_current; }
    float GetVelocity() const { return m_velocity; }
    float GetLastDelta() const { return m_lastDelta; }
    float GetAccel() const { return m_accel; }
    void GetAccel(float& out) const { out = m_accel; }

    /// current = target, at rest.
    void Snap();
    /// current = target = v, at rest.
    void Snap(float v);
    /// Stiffness a; the damping rate follows as 2a.
    void SetAccel(float a);
    /// Limits target - current to [-m, m] at the start of each Process.
    void SetMaxExtension(float m);
    void SetMaxExtension(float below, float above);
    /// Clamps the target into [min, max] at each Process (min wins on an inverted pair).
    void SetBound(float min, float max);

    float m_current = 0.0f;
    float m_target = 0.0f;
    float m_velocity = 0.0f;
    float m_accel = 2.0f;
    float m_rate = 4.0f;
    float m_extensionAbove = 0.0f;
    float m_extensionBelow = 0.0f;
    bool m_extensionLimitOn = false;
    float m_boundMin = 0.0f;
    float m_boundMax = 0.0f;
    bool m_boundsOn = false;
    float m_lastDelta = 0.0f;
    /// The crossing test of a step applies only while the speed is at or below this.
    float m_velocityThreshold = 3.4028235e38f;
    bool m_overshootAllowed = false;
    bool m_overshot = false;

protected:
    /// Extension limit, bounds, then the sub-stepped integration of the scalar springs.
    void ProcessScalar(float dt);
    void Init(float current, float target, float accel);
};

/// A scalar that stops on its target.
class Spring_c : public SpringBase_c
{
public:
    Spring_c() = default;
    Spring_c(float current, float target, float accel) { Init(current, target, accel); }
    Spring_c(float value, float accel) { Init(value, value, accel); }

    void Process(float dt) override;
};

/// A scalar that may pass its target once before landing on it.
class OvershootSpring_c : public SpringBase_c
{
public:
    OvershootSpring_c() { m_overshootAllowed = true; }
    OvershootSpring_c(float current, float target, float accel) { Init(current, target, accel); }
    OvershootSpring_c(float value, float accel) { Init(value, value, accel); }

    void Process(float dt) override;
};

/// An angle in degrees that always turns the shorter way; one step per Process, dt clamped to 0.5 s.
class SpringAngle_c : public SpringBase_c
{
public:
    SpringAngle_c() = default;
    SpringAngle_c(float current, float target, float accel) { Init(current, target, accel); }
    SpringAngle_c(float value, float accel) { Init(value, value, accel); }

    void Process(float dt) override;
    /// |shortest signed turn from current to target| < tolerance.
    bool IsNearTarget(float tolerance) const override;
    using SpringBase_c::Morph;
    virtual void Morph(SpringAngle_c const& other);

    /// The value in (-180, 180]: minus 360 when above 180.
    float GetCurrentSigned() const;
    float GetTargetSigned() const;
};

/// A 2-D point made of two scalar springs. The stored points are refreshed only by its own
/// operations (Process, SetTarget, SetCurrent, Snap).
class b2Vec2Spring_c
{
public:
    b2Vec2Spring_c() = default;
    b2Vec2Spring_c(b2Vec2 const& point, float accel);
    b2Vec2Spring_c(b2Vec2Spring_c const& other) = default;
    b2Vec2Spring_c& operator=(b2Vec2Spring_c const& other) = default;
    virtual ~b2Vec2Spring_c() = default;

    /// True when each axis is within 0.001 of its target; the tolerance argument is not used.
    virtual bool IsNearTarget(float tolerance) const;

    void Process(float dt);
    void SetTarget(b2Vec2 const& p);
    void SetCurrent(b2Vec2 const& p);
    b2Vec2 GetTarget() const { return m_target; }
    b2Vec2 GetCurrent() const { return m_current; }
    void Snap();
    void Snap(b2Vec2 const& p);
    void SetAccel(float a);
    void SetXAccel(float a) { m_x.SetAccel(a); }
    void SetYAccel(float a) { m_y.SetAccel(a); }
    float GetAccel() const { return m_x.GetAccel(); }
    void SetMaxExtension(float m);
    void SetMaxExtensionX(float m) { m_x.SetMaxExtension(m); }
    void SetMaxExtensionY(float m) { m_y.SetMaxExtension(m); }

    /// When set, Process turns overshoot on in both axes.
    bool m_overshoot = false;
    Spring_c m_x{0.0f, 0.0f, 4.0f};
    Spring_c m_y{0.0f, 0.0f, 4.0f};
    b2Vec2 m_current{0.0f, 0.0f};
    b2Vec2 m_target{0.0f, 0.0f};
};

} // namespace Engine::Maths
