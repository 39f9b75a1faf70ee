#pragma once
// A fuzzy button turns a per-frame "down" input into tap, hold and pulse events with on/off toggles,
// and offers the pie-menu sector lookup for a stick direction. Every fuzzy button is registered and
// processed once per frame (Joystick_c::TickAll, before the pads). Times in seconds; GL thread only.
#include "engine/core/Autolist.h"

namespace Engine::Controller
{
class FuzzyButton_c : public Templates::Autolist<FuzzyButton_c>
{
public:
    enum STATE
    {
        STATE_IDLE = 0,
        STATE_TAPPED = 1, // released before it became held: one frame
        STATE_HELD = 2,   // held for the time until held: one frame per hold period
        STATE_LET_GO = 3, // the frame after a tap or a hold
    };

    // A time of 0 or below (or not a number) switches its event off: such a button never becomes
    // held, or never pulses.
    FuzzyButton_c(float timeUntilHeld, float timeUntilPulse);
    ~FuzzyButton_c() override = default;

    void reset();
    void setState(STATE state);
    void setTimeUntilHeld(float seconds);
    void setTimeUntilPulse(float seconds);

    STATE getState() const { return m_state; }
    STATE getPreviousState() const { return m_previousState; }
    float getTimeUntilHeld() const { return m_timeUntilHeld; }
    float getTimeUntilPulse() const { return m_timeUntilPulse; }
    bool getOnOffHeldState() const { return m_heldToggle; }
    bool getOnOffPressedState() const { return m_tappedToggle; }
    bool getHeldPulseState() const { return m_pulse; }
    void setOnOffHeldState(bool on) { m_heldToggle = on; }
    void setOnOffPressedState(bool on) { m_tappedToggle = on; }
    void setHeldPulseState(bool on) { m_pulse = on; }

    // The owner's input for this frame; process consumes it.
    void SetDown() { m_down = true; }
    bool IsDown() const { return m_down; }
    float GetHoldTime() const { return m_holdTime; }

    void process(float dt);

    // Sector layout of an n-item pie: the angle between sectors and the first sector's angle, in
    // radians; returns the number of steps (n - 1, or 0 for n of 1 or less).
    static int GetPieMenuAngles(int n, float& step, float& start);
    // The sector of n that (x, y) points at, within 0.4 radians; false for a direction of length
    // 0.75 or less (or not a number), for n of 0 or below, and when no sector is close enough.
    static bool getPieMenuItem(float x, float y, int n, int* item);
    // process(dt) for every registered fuzzy button, in creation order.
    static void tickAll(float dt);

private:
    STATE m_state = STATE_IDLE;
    STATE m_previousState = STATE_IDLE;
    bool m_pulse = false;
    bool m_pulsed = false;
    bool m_heldToggle = false;
    bool m_tappedToggle = false;
    float m_holdTime = 0.0f;
    float m_timeUntilHeld = 0.0f;
    float m_pulseTimer = 0.0f;
    float m_timeUntilPulse = 0.0f;
    bool m_down = false;
};
} // namespace Engine::Controller
