#pragma once
// Pads: a 32-bit button mask with edge detection, two analogue sticks, two analogue triggers, analogue
// values for six buttons, hold and repeat timers per button, and the pad's own named control events.
// Exactly one pad is current (m_instance); every live pad is registered and ticked once per frame by
// TickAll. Stick values are -32767..32767 after clamping, triggers and analogue buttons 0..255.
// GL thread only.
#include <cstdint>
#include <memory>

#include <box2d/box2d.h>

#include "engine/core/Autolist.h"

namespace Engine::Controller
{
class ControllerEventDispatcher_c;

// Bits of the button mask.
struct PAD_BUTTON
{
    enum Enum : std::uint32_t
    {
        START = 0x10,
        A = 0x100,
        B = 0x200,
        X = 0x400,
        Y = 0x800,
        RIGHT_SHOULDER = 0x1000,
        LEFT_SHOULDER = 0x2000,
        LEFT_TRIGGER = 0x4000,
        RIGHT_TRIGGER = 0x8000,
    };
};

class Joystick_c : public Templates::Autolist<Joystick_c>
{
public:
    // The current pad (null before boot). Owned: installing a pad deletes the previous one.
    static Joystick_c* m_instance;

    // All values zero; creates the pad's own empty event dispatcher.
    Joystick_c();
    // Releases the dispatcher (which outlives the pad only while a reader holds it, and then reads
    // nothing). A pad destroyed while current leaves no pad current.
    ~Joystick_c() override;
    Joystick_c(Joystick_c const&) = delete;
    Joystick_c& operator=(Joystick_c const&) = delete;

    // Stick: radial dead zone 0.15, per-axis rescale, length at most 1; rewrites x and y.
    virtual void ClampStick(int& x, int& y, b2Vec2& out);
    // ClampTriggerL on a, ClampTriggerR on b.
    virtual void ClampTriggers(unsigned char& a, unsigned char& b);
    // 5 or less gives 0, 255 stays, otherwise (v - 5) x 255 / 250.
    virtual void ClampTriggerL(unsigned char& v);
    virtual void ClampTriggerR(unsigned char& v);
    // Writes this frame's hardware state into the pad.
    virtual void ReadHardware(float dt) = 0;

    // Analogue input (raw hardware values), held at 30 or more after clamping.
    void SetButtonA(unsigned char v);
    void SetButtonB(unsigned char v);
    void SetButtonX(unsigned char v);
    void SetButtonY(unsigned char v);
    void SetButtonsAB(unsigned char a, unsigned char b);
    void SetButtonsXY(unsigned char x, unsigned char y);
    void SetButtonsLeftRightShoulder(unsigned char left, unsigned char right);
    void SetTriggerL(unsigned char v);
    void SetTriggerR(unsigned char v);
    void SetTriggersLR(unsigned char l, unsigned char r);
    void SetLeftStickXY(int x, int y);
    void SetRightStickXY(int x, int y);

    // Direct mask input (control-event functors): the bits of mask take their value from values.
    // SetButtons compares with the current mask, not the previous frame's.
    void SetButtons(std::uint32_t values, std::uint32_t mask);
    void SetOneShots(std::uint32_t values, std::uint32_t mask);
    void SetOneShotsReleased(std::uint32_t values, std::uint32_t mask);

    std::uint32_t GetButtons() const { return m_buttons; }
    std::uint32_t GetOneShots() const { return m_oneShots; }
    std::uint32_t GetOneShotsReleased() const { return m_oneShotsReleased; }
    std::uint32_t GetOneShotsWithRepeat() const { return m_oneShotsWithRepeat; }
    void GetLeftStickXY(int& x, int& y) const;
    void GetRightStickXY(int& x, int& y) const;
    b2Vec2 GetLeftStickXYNormalised() const { return m_leftStickNormalised; }
    b2Vec2 GetRightStickXYNormalised() const { return m_rightStickNormalised; }
    void GetTriggersLR(unsigned char& l, unsigned char& r) const;
    // Left trigger as x, right as y, 0..255.
    b2Vec2 GetTriggersLRNormalised() const;
    void GetButtonsAB(unsigned char& a, unsigned char& b) const;
    void GetButtonsXY(unsigned char& x, unsigned char& y) const;
    void GetButtonsLeftRightShoulder(unsigned char& left, unsigned char& right) const;

    void SetRepeatDelay(float seconds) { m_repeatDelay = seconds; }
    void SetRepeatRate(float seconds) { m_repeatRate = seconds; }

    // The pad's named control events; readers hold the reference for one query.
    std::shared_ptr<ControllerEventDispatcher_c> GetEventDispatcher() const { return m_eventDispatcher; }

    // Functor ticks, hold and repeat timers, then previous = current.
    void Tick(float dt);
    void Display() const {}

    // Makes pad the current pad and deletes the previous one (inside TickAll the deletion waits for
    // the end of the pass, so a pad or a callback may replace the pad that is being read).
    static void Install(Joystick_c* pad);
    // The fuzzy buttons first, then every registered pad in creation order: ReadHardware, Tick,
    // Display.
    static void TickAll(float dt);

protected:
    void UpdateDigitalButton(unsigned char value, unsigned char threshold, std::uint32_t bit);
    void UpdateAnalogButtons();

    std::uint32_t m_buttons = 0;
    std::uint32_t m_previousButtons = 0;
    std::uint32_t m_oneShots = 0;
    std::uint32_t m_oneShotsReleased = 0;
    std::uint32_t m_oneShotsWithRepeat = 0;
    float m_holdTimers[32] = {};
    float m_repeatTimers[32] = {};
    std::int32_t m_leftStick[2] = {};
    std::int32_t m_rightStick[2] = {};
    b2Vec2 m_leftStickNormalised{0.0f, 0.0f};
    b2Vec2 m_rightStickNormalised{0.0f, 0.0f};
    float m_triggersNormalised[2] = {};
    std::uint8_t m_analogueButtons[8] = {}; // A, B, X, Y, left and right shoulder, left and right trigger
    float m_repeatDelay = 0.0f;
    float m_repeatRate = 0.0f;
    std::shared_ptr<ControllerEventDispatcher_c> m_eventDispatcher; // shared with readers

private:
    void SetTrigger(unsigned char v, bool left);

    bool m_deletionPending = false; // replaced while TickAll ran: deleted at the end of the pass
};

// The boot's pad: reads no hardware, so every event on it reads false or 0.
class JoystickNULL_c : public Joystick_c
{
public:
    void ReadHardware(float dt) override { (void)dt; }
};
} // namespace Engine::Controller
