// Fading alpha and its pulse; see AlphaFader.h.
#include "engine/core/AlphaFader.h"

#include <algorithm>

namespace Engine::General::AlphaUtils
{
void AlphaFader_c::Pulse::Reset()
{
    // Resting at 1 leaves the fade alpha unscaled until the pulse ticks. The rise itself counts
    // from 0, so with a rise time of 0.5 a first tick of 0.1 gives 0.2.
    m_value = 1.0f;
    m_rising = true;
    m_riseElapsed = 0.0f;
    m_highHoldElapsed = 0.0f;
    m_fallElapsed = 0.0f;
    m_lowHoldElapsed = 0.0f;
}

void AlphaFader_c::Pulse::Reset(float rise, float highHold, float fall, float lowHold)
{
    Reset();
    m_riseTime = rise;
    m_highHoldTime = highHold;
    m_fallTime = fall;
    m_lowHoldTime = lowHold;
}

void AlphaFader_c::Pulse::Tick(float dt)
{
    if (m_rising)
    {
        TickRising(dt);
    }
    else
    {
        TickFalling(dt);
    }
}

void AlphaFader_c::Pulse::TickRising(float dt)
{
    // The exact comparison works because std::min below lands on m_riseTime itself. It also keeps
    // a rise time of 0 away from the division.
    if (m_riseElapsed != m_riseTime)
    {
        m_riseElapsed = std::min(m_riseElapsed + dt, m_riseTime);
        m_value = m_riseElapsed / m_riseTime;
        return;
    }
    m_value = 1.0f;
    m_highHoldElapsed = std::min(m_highHoldElapsed + dt, m_highHoldTime);
    // A hold time of 0 ends in this same tick, as min(0 + dt, 0) equals it at once. Time beyond
    // the end of a phase is dropped, not carried into the next.
    if (m_highHoldElapsed == m_highHoldTime)
    {
        m_riseElapsed = 0.0f;
        m_highHoldElapsed = 0.0f;
        m_rising = false;
    }
}

void AlphaFader_c::Pulse::TickFalling(float dt)
{
    if (m_fallElapsed != m_fallTime)
    {
        m_fallElapsed = std::min(m_fallElapsed + dt, m_fallTime);
        m_value = 1.0f - m_fallElapsed / m_fallTime;
        return;
    }
    m_value = 0.0f;
    m_lowHoldElapsed = std::min(m_lowHoldElapsed + dt, m_lowHoldTime);
    if (m_lowHoldElapsed == m_lowHoldTime)
    {
        m_fallElapsed = 0.0f;
        m_lowHoldElapsed = 0.0f;
        m_rising = true;
    }
}

void AlphaFader_c::Setup(float fadeUpTime, float fadeDownTime)
{
    Reset();
    m_fadeUpTime = fadeUpTime;
    m_fadeDownTime = fadeDownTime;
    // Reset leaves this flag alone, so a pulse added earlier would keep running if it were not
    // cleared here.
    m_pulseOn = false;
}

void AlphaFader_c::Reset()
{
    m_alpha = 0.0f;
    m_fadingUp = false;
    m_fadingDown = false;
    m_fadeUpElapsed = 0.0f;
    m_fadeDownElapsed = 0.0f;
    m_startDelay = 0.0f;
    m_pulse.Reset();
}

void AlphaFader_c::AddStartDelay(float seconds)
{
    m_startDelay = seconds;
}

void AlphaFader_c::StartFadeUp()
{
    m_fadingUp = true;
    m_fadingDown = false;
    m_fadeUpElapsed = 0.0f;
    // Starting from the current alpha lets a fade reverse midway without a jump; it still takes
    // the full fade-up time.
    m_startAlpha = m_alpha;
}

void AlphaFader_c::StartFadeDown()
{
    m_fadingDown = true;
    m_fadingUp = false;
    m_fadeDownElapsed = 0.0f;
    m_startAlpha = m_alpha;
}

void AlphaFader_c::AddPulse(float rise, float highHold, float fall, float lowHold)
{
    m_pulseOn = true;
    m_pulse.Reset(rise, highHold, fall, lowHold);
}

void AlphaFader_c::Tick(float dt)
{
    if (m_startDelay > 0.0f)
    {
        // The tick that uses up the delay moves nothing else: with 0.1 left and a dt of 0.3, the
        // surplus 0.2 is lost.
        m_startDelay = std::max(m_startDelay - dt, 0.0f);
        return;
    }
    if (m_pulseOn)
    {
        m_pulse.Tick(dt);
    }
    if (m_fadingUp)
    {
        if (m_fadeUpElapsed != m_fadeUpTime)
        {
            m_fadeUpElapsed = std::min(m_fadeUpElapsed + dt, m_fadeUpTime);
            // From a start alpha of 0.25 and a fade-up time of 2, one second gives 0.25 + 0.5 *
            // 0.75 = 0.625.
            m_alpha = m_startAlpha + (m_fadeUpElapsed / m_fadeUpTime) * (1.0f - m_startAlpha);
        }
    }
    else if (m_fadingDown)
    {
        // A finished fade keeps its direction flag and merely stops changing alpha, so
        // IsFadingDown stays true until StartFadeUp or Reset.
        if (m_fadeDownElapsed != m_fadeDownTime)
        {
            m_fadeDownElapsed = std::min(m_fadeDownElapsed + dt, m_fadeDownTime);
            m_alpha = (1.0f - m_fadeDownElapsed / m_fadeDownTime) * m_startAlpha;
        }
    }
}
} // namespace Engine::General::AlphaUtils
