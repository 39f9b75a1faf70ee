// Sounds of the hazards through the voice-limit groups.
#include "game/entities/hazards/HazardSounds.h"

#include "engine/audio/Source.h"
#include "engine/scene/entities/Entity.h"

namespace Gravlin::HazardSounds
{
// Starts a sound only once its group has made room, then files the new source there so that the
// group knows of it the next time it must make room.
bool PlayThrough(Engine::AD::SoundBuffer_c& group, Engine::AD::SoundBase_c& sound, float volume, float delay,
                 Engine::AD::SourceHandle& slot, Engine::Entity::Entity_c* attached)
{
    if (!group.MakeRoom())
    {
        return false;
    }
    if (attached != nullptr)
    {
        sound.Play(volume, delay, slot, *attached);
    }
    else
    {
        sound.Play(volume, delay, slot);
    }
    // Play can leave the slot empty, and an empty handle must not be filed.
    if (!slot)
    {
        return false;
    }
    group.File(slot);
    return true;
}

void FadeOut(Engine::AD::SourceHandle& source, bool slow)
{
    if (source)
    {
        source->StopSound(slow);
        source.reset();
    }
}
} // namespace Gravlin::HazardSounds
