#pragma once
// Pads. What they do now: every pad is registered, Joystick_c::m_instance is the current one, and the
// per-frame TickAll reads each pad's hardware and ticks it; the button masks, sticks, triggers,
// fuzzy buttons and control events are not built yet. The null pad reads no hardware.
#include <cstdint>

#include "engine/core/Autolist.h"

namespace Engine::Controller
{
class Joystick_c : public Templates::Autolist<Joystick_c>
{
public:
    // The current pad (null before boot). Owned: installing a pad deletes the previous one.
    static Joystick_c* m_instance;

    Joystick_c() = default;
    ~Joystick_c() override = default;

    virtual void ReadHardware(float dt) = 0;
    virtual void Tick(float dt);
    virtual void Display() const {}

    // Makes pad the current pad and deletes the previous current pad (if another one).
    static void Install(Joystick_c* pad);
    // Every registered pad, in registry order: ReadHardware, Tick, Display.
    static void TickAll(float dt);

    std::uint32_t GetTickCount() const { return m_ticks; }

private:
    std::uint32_t m_ticks = 0;
};

class JoystickNULL_c : public Joystick_c
{
public:
    void ReadHardware(float dt) override { (void)dt; }
};
} // namespace Engine::Controller
