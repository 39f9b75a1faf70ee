// Pads: the current pad and the per-frame pass over every registered pad.
#include "engine/input/Joystick.h"

namespace Engine::Controller
{
Joystick_c* Joystick_c::m_instance = nullptr;

void Joystick_c::Tick(float dt)
{
    (void)dt;
    ++m_ticks;
}

void Joystick_c::Install(Joystick_c* pad)
{
    Joystick_c* previous = m_instance;
    m_instance = pad;
    if (previous != pad)
    {
        delete previous;
    }
}

void Joystick_c::TickAll(float dt)
{
    ForEach(
        [dt](Joystick_c& pad)
        {
            pad.ReadHardware(dt);
            pad.Tick(dt);
            pad.Display();
        });
}
} // namespace Engine::Controller
