// The last values set on a voice's library source, so that unchanged values cost no library call.
#include "engine/audio/VoiceState.h"

#include <AL/al.h>

namespace Engine::AD
{
void VoiceState_c::Forget()
{
    // Clearing the mask is enough: each setter tests its own bit before it compares, so stale
    // values left in the members can no longer suppress a library call.
    m_known = 0;
}

void VoiceState_c::SetBuffer(unsigned alSource, unsigned buffer)
{
    // The bit is tested beside the value because m_buffer starts at 0: without it, a first
    // SetBuffer with 0 would look unchanged and never reach the library.
    if (IsKnown(BUFFER) && m_buffer == buffer)
    {
        return;
    }
    alSourcei(alSource, AL_BUFFER, static_cast<ALint>(buffer));
    m_buffer = buffer;
    m_known = static_cast<std::uint8_t>(m_known | BUFFER);
}

void VoiceState_c::SetRelative(unsigned alSource, bool relative)
{
    if (IsKnown(RELATIVE) && m_relative == relative)
    {
        return;
    }
    alSourcei(alSource, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
    m_relative = relative;
    m_known = static_cast<std::uint8_t>(m_known | RELATIVE);
}

void VoiceState_c::SetLooping(unsigned alSource, bool looping)
{
    if (IsKnown(LOOPING) && m_looping == looping)
    {
        return;
    }
    alSourcei(alSource, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    m_looping = looping;
    m_known = static_cast<std::uint8_t>(m_known | LOOPING);
}

void VoiceState_c::SetPitch(unsigned alSource, float pitch)
{
    // A value that is not a number never compares equal: it reaches the library, which refuses it.
    if (IsKnown(PITCH) && m_pitch == pitch)
    {
        return;
    }
    alSourcef(alSource, AL_PITCH, pitch);
    m_pitch = pitch;
    m_known = static_cast<std::uint8_t>(m_known | PITCH);
}

void VoiceState_c::SetGain(unsigned alSource, float gain)
{
    // The comparison is exact, so a gain that still moves by a tiny step reaches the library, and
    // the calls cease once the value repeats.
    if (IsKnown(GAIN) && m_gain == gain)
    {
        return;
    }
    alSourcef(alSource, AL_GAIN, gain);
    m_gain = gain;
    m_known = static_cast<std::uint8_t>(m_known | GAIN);
}

void VoiceState_c::SetPosition(unsigned alSource, float x, float y, float z)
{
    // One differing component sends all three, since the library takes the position as one vector:
    // going from (1, 2, 0) to (1, 3, 0) costs a single call.
    if (IsKnown(POSITION) && m_position[0] == x && m_position[1] == y && m_position[2] == z)
    {
        return;
    }
    alSource3f(alSource, AL_POSITION, x, y, z);
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    m_known = static_cast<std::uint8_t>(m_known | POSITION);
}

void VoiceState_c::SetVelocity(unsigned alSource, float x, float y, float z)
{
    if (IsKnown(VELOCITY) && m_velocity[0] == x && m_velocity[1] == y && m_velocity[2] == z)
    {
        return;
    }
    alSource3f(alSource, AL_VELOCITY, x, y, z);
    m_velocity[0] = x;
    m_velocity[1] = y;
    m_velocity[2] = z;
    m_known = static_cast<std::uint8_t>(m_known | VELOCITY);
}

bool VoiceState_c::IsLooping(unsigned alSource) const
{
    if (IsKnown(LOOPING))
    {
        return m_looping;
    }
    // The answer is not stored, so each call asks the library again until SetLooping makes the
    // value known. AL_FALSE remains the answer if the query writes nothing.
    ALint looping = AL_FALSE;
    alGetSourcei(alSource, AL_LOOPING, &looping);
    return looping == AL_TRUE;
}
} // namespace Engine::AD
