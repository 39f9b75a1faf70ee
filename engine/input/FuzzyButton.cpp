// Fuzzy buttons: the per-frame state steps and the pie-menu sectors.
#include "engine/input/FuzzyButton.h"

#include <algorithm>
#include <cmath>

namespace Engine::Controller
{
namespace
{
// Runs each button's state machine from the down flag its owner sets, and maps stick directions to
// pie-menu items. process reads the flag and adds up hold and pulse time, while setState keeps the
// timers and the pulse in step with the new state. The owner must call SetDown again for every
// frame of a press, because process clears the flag when it counts the frame.
constexpr float kPi = 3.14159265f;
// A sector spans 0.8 radians. From n = 9 the step is about 0.785, so neighbours overlap and the
// lower index wins.
constexpr float kSectorHalfWidth = 0.4f; // radians
constexpr float kPieDeadLength = 0.75f;

bool IsOn(float seconds)
{
    return seconds > 0.0f; // false for NaN too
}
} // namespace

FuzzyButton_c::FuzzyButton_c(float timeUntilHeld, float timeUntilPulse)
    : m_timeUntilHeld(timeUntilHeld), m_timeUntilPulse(timeUntilPulse)
{
}

void FuzzyButton_c::reset()
{
    m_state = STATE_IDLE;
    m_previousState = STATE_IDLE;
    m_holdTime = 0.0f;
    m_pulse = false;
    m_pulsed = false;
    m_heldToggle = false;
    m_tappedToggle = false;
    m_down = false;
}

void FuzzyButton_c::setState(STATE state)
{
    switch (state)
    {
    case STATE_TAPPED:
        m_holdTime = 0.0f;
        // A press that has already pulsed from the timer gets no second pulse when it ends as a
        // tap.
        if (!m_pulsed)
        {
            m_pulsed = true;
            m_pulse = true;
        }
        break;
    case STATE_HELD:
        m_holdTime = m_timeUntilHeld;
        break;
    default:
        m_holdTime = 0.0f;
        m_pulsed = false;
        break;
    }
    m_previousState = m_state;
    m_state = state;
}

void FuzzyButton_c::setTimeUntilHeld(float seconds)
{
    // Going idle first discards time counted against the old limit.
    setState(STATE_IDLE);
    m_timeUntilHeld = seconds;
    m_holdTime = 0.0f;
}

void FuzzyButton_c::setTimeUntilPulse(float seconds)
{
    setState(STATE_IDLE);
    m_timeUntilPulse = seconds;
    m_pulseTimer = 0.0f;
}

void FuzzyButton_c::process(float dt)
{
    // This and the tapped step return before m_down is read, so a press set meanwhile stays
    // pending for a later call.
    if (m_state == STATE_LET_GO)
    {
        setState(STATE_IDLE);
        return;
    }
    if (m_state == STATE_TAPPED)
    {
        setState(STATE_LET_GO);
        return;
    }
    if (m_down)
    {
        m_down = false;
        STATE const before = m_state;
        if (m_state == STATE_HELD)
        {
            setState(STATE_LET_GO);
        }
        m_pulseTimer += dt;
        if (IsOn(m_timeUntilPulse) && m_pulseTimer >= m_timeUntilPulse)
        {
            m_pulse = true;
            m_pulsed = true;
            // Any excess is dropped: with a pulse time of 0.5 and dt of 0.3, the second call
            // pulses at 0.6 and counting restarts from 0.
            m_pulseTimer = 0.0f;
        }
        else
        {
            m_pulse = false;
        }
        if (IsOn(m_timeUntilHeld))
        {
            m_holdTime = std::min(m_holdTime + dt, m_timeUntilHeld);
            // before stops a button that has just left HELD from being held again in the same
            // call. With a limit of 0.5 and dt of 0.25, a constant press is held on calls 2 and 6,
            // flipping the toggle both times.
            if (before == STATE_IDLE && m_holdTime >= m_timeUntilHeld)
            {
                setState(STATE_HELD);
                m_heldToggle = !m_heldToggle;
                m_holdTime = 0.0f;
            }
        }
        else
        {
            m_holdTime += dt; // never held: the press ends as a tap
        }
        return;
    }
    m_pulse = false;
    m_pulseTimer = 0.0f;
    if (m_state == STATE_HELD)
    {
        setState(STATE_LET_GO);
    }
    else if (m_state == STATE_IDLE && m_holdTime != 0.0f)
    {
        setState(STATE_TAPPED);
        m_tappedToggle = !m_tappedToggle;
    }
}

int FuzzyButton_c::GetPieMenuAngles(int n, float& step, float& start)
{
    if (n <= 1)
    {
        step = 0.0f;
        start = n == 1 ? kPi / 2.0f : 4.712389f;
        return 0;
    }
    step = 2.0f * kPi / static_cast<float>(n - 1);
    start = 4.712389f;
    return n - 1;
}

bool FuzzyButton_c::getPieMenuItem(float x, float y, int n, int* item)
{
    if (n <= 0 || !std::isfinite(x) || !std::isfinite(y) || (x == 0.0f && y == 0.0f))
    {
        return false;
    }
    if (!(std::sqrt(x * x + y * y) > kPieDeadLength))
    {
        return false;
    }
    float step = 0.0f;
    float start = 0.0f;
    GetPieMenuAngles(n, step, start);
    // Each sector's offset is computed afresh (not summed), so a tiny step of a large n still moves.
    double const first = static_cast<double>(std::atan2(y, x)) - start;
    for (int i = 0; i < n; ++i)
    {
        // Adding i steps makes items run clockwise when y points up: for n = 5, down, left, up and
        // right give 0, 1, 2 and 3.
        double const a = std::remainder(first + static_cast<double>(i) * step, 2.0 * kPi); // -pi..pi
        if (std::fabs(a) < kSectorHalfWidth)
        {
            if (item != nullptr)
            {
                *item = i;
            }
            return true;
        }
    }
    return false;
}

void FuzzyButton_c::tickAll(float dt)
{
    ForEach([dt](FuzzyButton_c& button) { button.process(dt); });
}
} // namespace Engine::Controller
