// Pads: clamping, the digital edges of analogue input, direct mask input, the per-frame hold and
// repeat timers, and the installation and per-frame pass of the pads.
#include "engine/input/Joystick.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/ControllerEventDispatcher.h"
#include "engine/input/FuzzyButton.h"

namespace Engine::Controller
{
// Raw analogue values and direct mask writes end up here in one button mask with press and release
// edges, plus clamped sticks and triggers. In a pass, TickAll has each pad read its hardware, then
// Tick runs the event functors, advances the hold and repeat timers and finally copies the current
// mask to the previous one. The analogue setters find their edges against that copy, so they
// belong before Tick in a frame. Pads replaced during the pass stay alive until it ends.
Joystick_c* Joystick_c::m_instance = nullptr;

namespace
{
constexpr float kStickRange = 32767.0f;
constexpr float kStickDeadZone = 0.15f;
constexpr unsigned char kHeldThreshold = 30;
constexpr std::size_t kEventRoom = 10;

// A depth rather than a flag, so that a nested TickAll leaves the deletions to the outermost call.
int s_tickAllDepth = 0;
std::vector<Joystick_c*>& PadsToDelete()
{
    static std::vector<Joystick_c*>* s_pads = new std::vector<Joystick_c*>(); // lives until unload
    return *s_pads;
}

// One axis after the dead zone: 0 inside it, rescaled to 0..1 outside, with f's sign.
float RescaleAxis(float f)
{
    // Subtracting the dead zone first makes the output grow from 0 at its edge instead of jumping
    // to 0.15: 0.575 gives 0.425 / 0.85 = 0.5, and -0.575 gives -0.5.
    float const a = std::fabs(f) - kStickDeadZone;
    float magnitude = 0.0f;
    if (a >= 1.0f - kStickDeadZone)
    {
        magnitude = 1.0f;
    }
    else if (a > 0.0f)
    {
        magnitude = a / (1.0f - kStickDeadZone);
    }
    return f < 0.0f ? -magnitude : magnitude;
}

// A trigger's analogue value from its clamped value: 30 or less is 0, 255 stays.
unsigned char TriggerAnalogue(unsigned char c)
{
    if (c <= kHeldThreshold)
    {
        return 0;
    }
    if (c == 255)
    {
        return 255;
    }
    // Computed in int, then narrowed: 143 gives 113 x 255 / 225 = 128. A clamped value of exactly
    // 30 already counts as held in SetTrigger while its analogue value is still 0.
    return static_cast<unsigned char>((c - kHeldThreshold) * 255 / 225);
}
} // namespace

// The dispatcher keeps a pointer back to this pad, which the destructor has to clear because
// others may share the dispatcher.
Joystick_c::Joystick_c() : m_eventDispatcher(std::make_shared<ControllerEventDispatcher_c>(this, kEventRoom))
{
}

Joystick_c::~Joystick_c()
{
    m_eventDispatcher->SetOwner(nullptr); // a reader still holding it reads false or 0
    m_eventDispatcher.reset();
    // Install makes the new pad current before deleting the old one, so the old pad must not clear
    // a pointer that is no longer its own.
    if (m_instance == this)
    {
        m_instance = nullptr;
    }
}

void Joystick_c::ClampStick(int& x, int& y, b2Vec2& out)
{
    // The clamp matters for -32768, which would otherwise come out slightly below -1.
    float const fx = std::clamp(static_cast<float>(x) / kStickRange, -1.0f, 1.0f);
    float const fy = std::clamp(static_cast<float>(y) / kStickRange, -1.0f, 1.0f);
    // The round test removes rest noise, then RescaleAxis applies the dead zone again to each
    // axis. So (0.575, 0.1) passes here but gives (0.5, 0), and (0.12, 0.12), with length 0.17,
    // passes and still ends at zero.
    if (std::sqrt(fx * fx + fy * fy) <= kStickDeadZone)
    {
        out.SetZero();
        x = 0;
        y = 0;
        return;
    }
    float X = RescaleAxis(fx);
    float Y = RescaleAxis(fy);
    float const length = std::sqrt(X * X + Y * Y);
    // A full diagonal of (1, 1) has length 1.41 and is scaled to about (0.707, 0.707), keeping its
    // direction.
    if (length > 1.0f)
    {
        X /= length;
        Y /= length;
    }
    out.Set(X, Y);
    x = static_cast<int>(X * kStickRange); // |X| <= 1: within 16 bits
    y = static_cast<int>(Y * kStickRange);
}

void Joystick_c::ClampTriggers(unsigned char& a, unsigned char& b)
{
    ClampTriggerL(a);
    ClampTriggerR(b);
}

void Joystick_c::ClampTriggerL(unsigned char& v)
{
    if (v <= 5)
    {
        v = 0;
    }
    else if (v != 255)
    {
        // Stretches what lies above the dead zone over the full range, rounding down: 6 gives 1,
        // 130 gives 127 and 254 gives 253.
        v = static_cast<unsigned char>((v - 5) * 255 / 250);
    }
}

void Joystick_c::ClampTriggerR(unsigned char& v)
{
    // This calls the virtual left version, so a pad that overrides only ClampTriggerL changes both
    // sides.
    ClampTriggerL(v);
}

void Joystick_c::SetButtonA(unsigned char v)
{
    // Clamping comes first so that the stored value and the held test agree. With the default
    // clamp a raw 35 becomes 30 and counts as held, while 34 becomes 29 and does not.
    ClampTriggerL(v);
    m_analogueButtons[0] = v;
    UpdateDigitalButton(v, kHeldThreshold, PAD_BUTTON::A);
}

void Joystick_c::SetButtonB(unsigned char v)
{
    ClampTriggerR(v);
    m_analogueButtons[1] = v;
    UpdateDigitalButton(v, kHeldThreshold, PAD_BUTTON::B);
}

void Joystick_c::SetButtonX(unsigned char v)
{
    ClampTriggerL(v);
    m_analogueButtons[2] = v;
    UpdateDigitalButton(v, kHeldThreshold, PAD_BUTTON::X);
}

void Joystick_c::SetButtonY(unsigned char v)
{
    ClampTriggerR(v);
    m_analogueButtons[3] = v;
    UpdateDigitalButton(v, kHeldThreshold, PAD_BUTTON::Y);
}

void Joystick_c::SetButtonsAB(unsigned char a, unsigned char b)
{
    SetButtonA(a);
    SetButtonB(b);
}

void Joystick_c::SetButtonsXY(unsigned char x, unsigned char y)
{
    SetButtonX(x);
    SetButtonY(y);
}

void Joystick_c::SetButtonsLeftRightShoulder(unsigned char left, unsigned char right)
{
    ClampTriggers(right, left);
    m_analogueButtons[4] = left;
    m_analogueButtons[5] = right;
    UpdateDigitalButton(left, kHeldThreshold, PAD_BUTTON::LEFT_SHOULDER);
    UpdateDigitalButton(right, kHeldThreshold, PAD_BUTTON::RIGHT_SHOULDER);
}

void Joystick_c::SetTrigger(unsigned char v, bool left)
{
    if (left)
    {
        ClampTriggerL(v);
    }
    else
    {
        ClampTriggerR(v);
    }
    // The held test uses the clamped value, before TriggerAnalogue takes off another 30; run on
    // the reduced value, the button would need a much deeper pull.
    UpdateDigitalButton(v, kHeldThreshold, left ? PAD_BUTTON::LEFT_TRIGGER : PAD_BUTTON::RIGHT_TRIGGER);
    unsigned char const analogue = TriggerAnalogue(v);
    m_analogueButtons[left ? 6 : 7] = analogue;
    m_triggersNormalised[left ? 0 : 1] = static_cast<float>(analogue);
}

void Joystick_c::SetTriggerL(unsigned char v)
{
    SetTrigger(v, true);
}

void Joystick_c::SetTriggerR(unsigned char v)
{
    SetTrigger(v, false);
}

void Joystick_c::SetTriggersLR(unsigned char l, unsigned char r)
{
    SetTriggerL(l);
    SetTriggerR(r);
}

void Joystick_c::SetLeftStickXY(int x, int y)
{
    m_leftStick[0] = x;
    m_leftStick[1] = y;
    // ClampStick rewrites its arguments, so the integers just stored are replaced by the clamped
    // ones and match the normalised pair.
    ClampStick(m_leftStick[0], m_leftStick[1], m_leftStickNormalised);
}

void Joystick_c::SetRightStickXY(int x, int y)
{
    m_rightStick[0] = x;
    m_rightStick[1] = y;
    ClampStick(m_rightStick[0], m_rightStick[1], m_rightStickNormalised);
}

// Edges are judged against m_previousButtons, which changes only at the end of Tick, so repeated
// calls with one value in a frame agree. Values 200, 200, 0, 0 over four frames give pressed,
// held, released, idle. Tick does not clear the edges itself: a press lasts until a later call
// finds the bit in the previous mask, so input has to be fed every frame.
void Joystick_c::UpdateDigitalButton(unsigned char value, unsigned char threshold, std::uint32_t bit)
{
    if (value >= threshold)
    {
        if ((m_previousButtons & bit) != 0)
        {
            m_oneShots &= ~bit;
        }
        else
        {
            m_oneShots |= bit;
        }
        m_buttons |= bit;
        m_oneShotsReleased &= ~bit;
    }
    else
    {
        if ((m_previousButtons & bit) != 0)
        {
            m_oneShotsReleased |= bit;
        }
        else
        {
            m_oneShotsReleased &= ~bit;
        }
        m_buttons &= ~bit;
        m_oneShots &= ~bit;
    }
}

// Bits outside mask keep their state: values 0x100 with mask 0x300 presses A and releases B. As
// edges come from the current mask, a second identical call clears the press edge that the first
// one set, even within the same frame.
void Joystick_c::SetButtons(std::uint32_t values, std::uint32_t mask)
{
    for (int i = 0; i < 32; ++i)
    {
        std::uint32_t const bit = 1u << i;
        if ((mask & bit) == 0)
        {
            continue;
        }
        bool const wasHeld = (m_buttons & bit) != 0;
        if ((values & bit) != 0)
        {
            m_oneShots = wasHeld ? (m_oneShots & ~bit) : (m_oneShots | bit);
            m_buttons |= bit;
            m_oneShotsReleased &= ~bit;
        }
        else
        {
            m_oneShotsReleased = wasHeld ? (m_oneShotsReleased | bit) : (m_oneShotsReleased & ~bit);
            m_buttons &= ~bit;
            m_oneShots &= ~bit;
        }
    }
    // This rewrites all six analogue buttons from the mask, also those outside the mask argument,
    // so pressure values set earlier become 0 or 255.
    UpdateAnalogButtons();
}

// Forces a press edge without looking at the earlier state, and marks the button held to match. A
// cleared bit loses only its edge; the button stays held if it was.
void Joystick_c::SetOneShots(std::uint32_t values, std::uint32_t mask)
{
    std::uint32_t const set = values & mask;
    std::uint32_t const clear = ~values & mask;
    m_oneShots |= set;
    m_buttons |= set;
    m_oneShotsReleased &= ~set;
    m_oneShots &= ~clear;
    UpdateAnalogButtons();
}

// The mirror of SetOneShots: a forced release also ends the hold and any press edge, while
// clearing a bit leaves the held state alone.
void Joystick_c::SetOneShotsReleased(std::uint32_t values, std::uint32_t mask)
{
    std::uint32_t const set = values & mask;
    std::uint32_t const clear = ~values & mask;
    m_oneShotsReleased |= set;
    m_buttons &= ~set;
    m_oneShots &= ~set;
    m_oneShotsReleased &= ~clear;
    UpdateAnalogButtons();
}

void Joystick_c::UpdateAnalogButtons()
{
    // The order must match the first six entries of m_analogueButtons. The triggers at 6 and 7 are
    // left out, so setting their bits through a mask does not alter their analogue values.
    static constexpr std::uint32_t kBits[6] = {PAD_BUTTON::A,
                                               PAD_BUTTON::B,
                                               PAD_BUTTON::X,
                                               PAD_BUTTON::Y,
                                               PAD_BUTTON::LEFT_SHOULDER,
                                               PAD_BUTTON::RIGHT_SHOULDER};
    for (int i = 0; i < 6; ++i)
    {
        m_analogueButtons[i] = (m_buttons & kBits[i]) != 0 ? 255 : 0;
    }
}

void Joystick_c::GetLeftStickXY(int& x, int& y) const
{
    x = m_leftStick[0];
    y = m_leftStick[1];
}

void Joystick_c::GetRightStickXY(int& x, int& y) const
{
    x = m_rightStick[0];
    y = m_rightStick[1];
}

void Joystick_c::GetTriggersLR(unsigned char& l, unsigned char& r) const
{
    l = m_analogueButtons[6];
    r = m_analogueButtons[7];
}

b2Vec2 Joystick_c::GetTriggersLRNormalised() const
{
    return b2Vec2(m_triggersNormalised[0], m_triggersNormalised[1]);
}

void Joystick_c::GetButtonsAB(unsigned char& a, unsigned char& b) const
{
    a = m_analogueButtons[0];
    b = m_analogueButtons[1];
}

void Joystick_c::GetButtonsXY(unsigned char& x, unsigned char& y) const
{
    x = m_analogueButtons[2];
    y = m_analogueButtons[3];
}

void Joystick_c::GetButtonsLeftRightShoulder(unsigned char& left, unsigned char& right) const
{
    left = m_analogueButtons[4];
    right = m_analogueButtons[5];
}

void Joystick_c::Tick(float dt)
{
    // Held for the walk: a functor's tick may replace this pad, whose deletion then waits for the
    // end of TickAll, but the dispatcher must outlive the walk in any case.
    std::shared_ptr<ControllerEventDispatcher_c> const dispatcher = m_eventDispatcher;
    // Runs before the timers and the copy of the mask, so buttons changed by functors count in
    // this frame.
    dispatcher->TickFunctors(*this, dt);

    for (int i = 0; i < 32; ++i)
    {
        std::uint32_t const bit = 1u << i;
        if ((m_buttons & bit) == 0)
        {
            // Letting go clears the hold time, so the next press waits for the full delay again.
            m_holdTimers[i] = 0.0f;
            m_oneShotsWithRepeat &= ~bit;
            continue;
        }
        float const previousHold = m_holdTimers[i];
        m_holdTimers[i] = previousHold + dt;
        if (m_holdTimers[i] < m_repeatDelay)
        {
            continue;
        }
        // Compared with <= so that a delay of 0 fires on the first held frame, when the previous
        // hold is 0. With delay 0.4, rate 0.5 and frames of 0.25 s, the repeat fires on frame 2,
        // pauses on frame 3 and fires again on frame 4.
        if (previousHold <= m_repeatDelay)
        {
            m_oneShotsWithRepeat |= bit; // the delay is crossed in this frame
            m_repeatTimers[i] = 0.0f;
            continue;
        }
        m_repeatTimers[i] += dt;
        if (m_repeatTimers[i] >= m_repeatRate)
        {
            m_oneShotsWithRepeat |= bit;
            // Subtracting instead of zeroing carries the excess over, so the average rate holds
            // when frames do not divide it evenly. At most one repeat fires per frame.
            m_repeatTimers[i] -= m_repeatRate;
        }
        else
        {
            m_oneShotsWithRepeat &= ~bit;
        }
    }
    // Has to come last: the next frame's analogue input takes its edges from this copy.
    m_previousButtons = m_buttons;
}

void Joystick_c::Install(Joystick_c* pad)
{
    Joystick_c* const previous = m_instance;
    // Set before any deletion, because the old pad's destructor compares itself with m_instance.
    // Installing the current pad again changes nothing, and null leaves no pad current.
    m_instance = pad;
    if (previous == nullptr || previous == pad)
    {
        return;
    }
    if (s_tickAllDepth > 0)
    {
        // The flag keeps a pad from being listed, and so deleted, twice in one pass.
        if (!previous->m_deletionPending)
        {
            previous->m_deletionPending = true;
            PadsToDelete().push_back(previous);
        }
        return;
    }
    delete previous;
}

void Joystick_c::TickAll(float dt)
{
    FuzzyButton_c::tickAll(dt);
    ++s_tickAllDepth;
    ForEach(
        [dt](Joystick_c& pad)
        {
            // A pad replaced earlier in this pass, before its turn came, is passed over.
            if (pad.m_deletionPending)
            {
                return;
            }
            pad.ReadHardware(dt);
            // Tested again because ReadHardware may itself have installed another pad; this one
            // still exists, but its functors and timers no longer run.
            if (!pad.m_deletionPending)
            {
                pad.Tick(dt);
            }
            pad.Display();
        });
    --s_tickAllDepth;
    if (s_tickAllDepth == 0)
    {
        std::vector<Joystick_c*>& pads = PadsToDelete();
        while (!pads.empty())
        {
            Joystick_c* const pad = pads.back();
            // Taken off the list before its destructor runs, so the list never holds a pointer to
            // a deleted pad.
            pads.pop_back();
            delete pad;
        }
    }
}
} // namespace Engine::Controller
