#pragma once
// Control-event functors: each turns a pad's state into the value of one named control event
// (ControllerEventDispatcher_c). The base answers false or 0 for every type, so asking a functor for
// a type it does not produce reads false or 0. Every functor is registered for its whole life; the
// dispatcher it is registered on owns it. GL thread only.
#include <cstdint>

#include "engine/core/Autolist.h"
#include "engine/input/FuzzyButton.h"
#include "engine/input/Joystick.h"

namespace Engine::Controller
{
class ControllerEventDispatcher_c;

struct STICK_SIDE
{
    enum Enum
    {
        LEFT = 0,
        RIGHT = 1,
    };
};

struct STICK_AXIS
{
    enum Enum
    {
        X = 0,
        Y = 1,
    };
};

struct EXTENTS
{
    enum Enum
    {
        WHOLE = 0,    // the whole axis (StickNorm_c)
        NEGATIVE = 1, // the negative side (StickOneShot_c)
        POSITIVE = 2, // the positive side (StickOneShot_c)
    };
};

class ControllerAtomicFunct_c : public Templates::Autolist<ControllerAtomicFunct_c>
{
public:
    ControllerAtomicFunct_c() = default;
    ControllerAtomicFunct_c(ControllerAtomicFunct_c const&) = delete;
    ControllerAtomicFunct_c& operator=(ControllerAtomicFunct_c const&) = delete;
    ~ControllerAtomicFunct_c() override = default;

    virtual void operator()(Joystick_c const& pad, bool& out) const;
    virtual void operator()(Joystick_c const& pad, unsigned char& out) const;
    virtual void operator()(Joystick_c const& pad, int& out) const;
    virtual void operator()(Joystick_c const& pad, float& out) const;
    virtual void operator()(Joystick_c const& pad, FuzzyButton_c::STATE& out) const;
    virtual void set(Joystick_c& pad, bool value);
    virtual void set(Joystick_c& pad, unsigned char value);
    virtual void set(Joystick_c& pad, int value);
    virtual void set(Joystick_c& pad, float value);
    virtual void set(Joystick_c& pad, FuzzyButton_c::STATE value);
    // Once per frame from the pad's Tick. Must not delete this functor (its dispatcher owns it).
    virtual void tick(Joystick_c const& pad, float dt);

private:
    friend class ControllerEventDispatcher_c;
    ControllerEventDispatcher_c const* m_owner = nullptr; // borrowed: the dispatcher that owns this
};

// Held: any bit of mask in the pad's buttons.
template <std::uint32_t MASK>
class buttonPress_c : public ControllerAtomicFunct_c
{
public:
    using ControllerAtomicFunct_c::operator();
    using ControllerAtomicFunct_c::set;
    void operator()(Joystick_c const& pad, bool& out) const override { out = (pad.GetButtons() & MASK) != 0; }
    void set(Joystick_c& pad, bool value) override { pad.SetButtons(value ? MASK : 0u, MASK); }
};

// Pressed this frame.
template <std::uint32_t MASK>
class buttonOneShot_c : public ControllerAtomicFunct_c
{
public:
    using ControllerAtomicFunct_c::operator();
    using ControllerAtomicFunct_c::set;
    void operator()(Joystick_c const& pad, bool& out) const override
    {
        out = (pad.GetOneShots() & MASK) != 0;
    }
    void set(Joystick_c& pad, bool value) override { pad.SetOneShots(value ? MASK : 0u, MASK); }
};

// Released this frame.
template <std::uint32_t MASK>
class buttonReleased_c : public ControllerAtomicFunct_c
{
public:
    using ControllerAtomicFunct_c::operator();
    using ControllerAtomicFunct_c::set;
    void operator()(Joystick_c const& pad, bool& out) const override
    {
        out = (pad.GetOneShotsReleased() & MASK) != 0;
    }
    void set(Joystick_c& pad, bool value) override { pad.SetOneShotsReleased(value ? MASK : 0u, MASK); }
};

namespace Detail
{
template <STICK_SIDE::Enum SIDE, STICK_AXIS::Enum AXIS>
float StickAxis(Joystick_c const& pad)
{
    b2Vec2 const v =
        SIDE == STICK_SIDE::LEFT ? pad.GetLeftStickXYNormalised() : pad.GetRightStickXYNormalised();
    return AXIS == STICK_AXIS::X ? v.x : v.y;
}
} // namespace Detail

// The normalised stick axis, 0 strictly inside (-dead zone, dead zone).
template <STICK_SIDE::Enum SIDE, STICK_AXIS::Enum AXIS, EXTENTS::Enum EXT>
class StickNorm_c : public ControllerAtomicFunct_c
{
public:
    explicit StickNorm_c(float deadZone = 0.0f) : m_deadZone(deadZone) {}
    using ControllerAtomicFunct_c::operator();
    void operator()(Joystick_c const& pad, float& out) const override
    {
        float const v = Detail::StickAxis<SIDE, AXIS>(pad);
        out = (v > -m_deadZone && v < m_deadZone) ? 0.0f : v;
    }

private:
    float m_deadZone;
};

// True once when the axis passes the threshold on its side; the latch clears when a read sees the
// axis back past the release threshold. The latch changes only when the event is read.
template <STICK_SIDE::Enum SIDE, STICK_AXIS::Enum AXIS, EXTENTS::Enum EXT>
class StickOneShot_c : public ControllerAtomicFunct_c
{
    static_assert(EXT != EXTENTS::WHOLE, "a stick one-shot fires on one side of the axis");

public:
    StickOneShot_c(float threshold, float releaseThreshold)
        : m_threshold(threshold), m_release(releaseThreshold)
    {
    }
    using ControllerAtomicFunct_c::operator();
    void operator()(Joystick_c const& pad, bool& out) const override
    {
        float const v = Detail::StickAxis<SIDE, AXIS>(pad);
        bool const positive = EXT == EXTENTS::POSITIVE;
        out = false;
        if (m_latched)
        {
            if (positive ? v < m_release : v > m_release)
            {
                m_latched = false;
            }
            return;
        }
        if (positive ? v > m_threshold : v < m_threshold)
        {
            out = true;
            m_latched = true;
        }
    }
    bool IsLatched() const { return m_latched; }

private:
    float m_threshold;
    float m_release;
    mutable bool m_latched = false; // the only state a read changes
};
} // namespace Engine::Controller
