// The base bodies of the play interface: they accept nothing. Sound entries override them.
#include "engine/audio/SoundBase.h"

#include <algorithm>

namespace Engine::AD
{
// These bodies leave the slot, entity and point arguments untouched, so a refused play keeps
// whatever handle the caller already had.
bool SoundBase_c::Play(float)
{
    return false;
}
bool SoundBase_c::Play(float, float)
{
    return false;
}
bool SoundBase_c::Play(float, SourceHandle&)
{
    return false;
}
bool SoundBase_c::Play(float, float, SourceHandle&)
{
    return false;
}
bool SoundBase_c::Play(float, float, float, SourceHandle&)
{
    return false;
}
bool SoundBase_c::Play(float, SourceHandle&, Entity::Entity_c&)
{
    return false;
}
bool SoundBase_c::Play(float, float, SourceHandle&, Entity::Entity_c&)
{
    return false;
}
bool SoundBase_c::Play(float, float, float, SourceHandle&, Entity::Entity_c&)
{
    return false;
}
bool SoundBase_c::PlayWithDelay(float, float)
{
    return false;
}
bool SoundBase_c::PlayWithChancePercentage(float)
{
    return false;
}
bool SoundBase_c::PlayWithChancePercentage(float, float)
{
    return false;
}
bool SoundBase_c::PlayWithChancePercentage(float, float, SourceHandle&)
{
    return false;
}
bool SoundBase_c::Play(float, b2Vec2 const&)
{
    return false;
}

void SoundBase_c::Process(float dt)
{
    // A sound with no retrigger time skips the countdown, and its cooldown stays as it is.
    if (m_retriggerTime != 0.0f)
    {
        // Clamped at 0: with 0.05 left and a dt of 0.1 the result is 0, and SoundEntry_c refuses
        // plays only while the value is above 0.
        m_cooldown = std::max(m_cooldown - dt, 0.0f);
    }
}

void SoundBase_c::ProcessDeferredSounds(float dt)
{
    // Process is virtual, so for a sound entry this also fires its delayed plays.
    ForEach([dt](SoundBase_c& sound) { sound.Process(dt); });
}
} // namespace Engine::AD
