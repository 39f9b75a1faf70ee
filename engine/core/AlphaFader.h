#pragma once
// A fading alpha (0..1) with an optional start delay and an optional repeating pulse that multiplies
// it. Fades are linear from the alpha at their start to 1 (up) or 0 (down) over a stored duration.
// Seconds; ticked on the GL thread by its owner.

namespace Engine::General::AlphaUtils
{
class AlphaFader_c
{
public:
    /// A repeating 0..1 wave: rise, hold high, fall, hold low. A phase of length 0 takes one tick.
    class Pulse
    {
    public:
        /// Value 1, rising, every elapsed time 0; the four times stay.
        void Reset();
        /// Reset() with new times.
        void Reset(float rise, float highHold, float fall, float lowHold);
        void Tick(float dt);
        float GetValue() const { return m_value; }

    private:
        void TickRising(float dt);
        void TickFalling(float dt);

        float m_value = 1.0f;
        bool m_rising = true;
        float m_riseTime = 0.0f;
        float m_riseElapsed = 0.0f;
        float m_highHoldTime = 0.0f;
        float m_highHoldElapsed = 0.0f;
        float m_fallTime = 0.0f;
        float m_fallElapsed = 0.0f;
        float m_lowHoldTime = 0.0f;
        float m_lowHoldElapsed = 0.0f;
    };

    /// Reset(), then store both fade durations; no pulse.
    void Setup(float fadeUpTime, float fadeDownTime);
    /// Alpha 0, no fade, no delay, pulse reset; the fade durations stay.
    void Reset();
    /// Tick waits this long before anything moves (replaces what was left of an earlier delay).
    void AddStartDelay(float seconds);
    void StartFadeUp();
    void StartFadeDown();
    /// Switches the pulse on, restarted with these times.
    void AddPulse(float rise, float highHold, float fall, float lowHold);
    /// Advances the delay, otherwise the pulse and the running fade.
    void Tick(float dt);
    /// The fade alpha times the pulse value (1 while no pulse was added).
    float GetAlpha() const { return m_alpha * m_pulse.GetValue(); }

    bool IsFadingUp() const { return m_fadingUp; }
    bool IsFadingDown() const { return m_fadingDown; }

private:
    bool m_pulseOn = false;
    float m_startDelay = 0.0f;
    float m_alpha = 0.0f;
    float m_startAlpha = 0.0f;
    bool m_fadingUp = false;
    float m_fadeUpTime = 0.0f;
    float m_fadeUpElapsed = 0.0f;
    bool m_fadingDown = false;
    float m_fadeDownTime = 0.0f;
    float m_fadeDownElapsed = 0.0f;
    Pulse m_pulse;
};
} // namespace Engine::General::AlphaUtils
