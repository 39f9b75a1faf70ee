#pragma once
// What one hardware voice's library source was last told: its buffer, placement, looping, pitch,
// gain, position and velocity. Every setter calls the library only when the value differs from the
// one it holds, since each library call takes the library's context lock; a value not yet set since
// the voice was made (or forgotten) always goes through. The voice manager keeps one per voice; a
// source playing on the voice sets through it. Callers hold the mix lock.
#include <cstdint>

namespace Engine::AD
{
class VoiceState_c
{
public:
    /// Everything unknown: the next set of each value reaches the library.
    void Forget();

    void SetBuffer(unsigned alSource, unsigned buffer);
    void SetRelative(unsigned alSource, bool relative);
    void SetLooping(unsigned alSource, bool looping);
    void SetPitch(unsigned alSource, float pitch);
    void SetGain(unsigned alSource, float gain);
    void SetPosition(unsigned alSource, float x, float y, float z);
    void SetVelocity(unsigned alSource, float x, float y, float z);

    /// Whether the source loops, from the value last set, or asked of the library when none was.
    bool IsLooping(unsigned alSource) const;
    /// Whether buffer (not 0) is the one last attached to the source.
    bool Holds(unsigned buffer) const { return buffer != 0 && IsKnown(BUFFER) && m_buffer == buffer; }

private:
    enum Known : std::uint8_t
    {
        BUFFER = 1u << 0,
        RELATIVE = 1u << 1,
        LOOPING = 1u << 2,
        PITCH = 1u << 3,
        GAIN = 1u << 4,
        POSITION = 1u << 5,
        VELOCITY = 1u << 6,
    };
    bool IsKnown(Known what) const { return (m_known & what) != 0; }

    std::uint8_t m_known = 0;
    bool m_relative = false;
    bool m_looping = false;
    unsigned m_buffer = 0;
    float m_pitch = 1.0f;
    float m_gain = 0.0f;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    float m_velocity[3] = {0.0f, 0.0f, 0.0f};
};
} // namespace Engine::AD
