#pragma once
// Sounds of the hazards through the game's voice-limit groups. GL thread only.
#include "engine/audio/SoundBuffer.h"
#include "engine/audio/SoundEntry.h"
#include "engine/audio/Sounds.h"

namespace Engine::Entity
{
class Entity_c;
}

namespace Gravlin::HazardSounds
{
// Plays sound at volume (dB) after delay (s) through group: a full group first makes room (stopping
// its oldest source where the group does so); the new source goes into slot and is filed in the
// group. attached: the entity the sound follows, or null. False when nothing played.
bool PlayThrough(Engine::AD::SoundBuffer_c& group, Engine::AD::SoundBase_c& sound, float volume, float delay,
                 Engine::AD::SourceHandle& slot, Engine::Entity::Entity_c* attached);
// The slow (true) or quick fade-out of a playing source; the slot is emptied.
void FadeOut(Engine::AD::SourceHandle& source, bool slow = true);
} // namespace Gravlin::HazardSounds
