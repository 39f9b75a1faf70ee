// The bank's statics. The groups are defined before the generated entries, so in this one
// translation unit they are built first; the constants are constant-initialised, so the entries that
// read SPEECH_DEFAULT_VOLUME see -2 dB whatever the order of other translation units. The entries
// live in this object file with the constructor, so whatever makes the bank links all of it.
#include "game/audio/SoundList.h"

#include "game/entities/craft/EntityPirateBarrageBalloon.h"

namespace Gravlin::AD
{
float SoundList_c::SPEECH_DEFAULT_VOLUME = -2.0f;
float SoundList_c::SPEECH_BEXO_ANTICIPATE_CHANCE = 0.5f;
float SoundList_c::SPEECH_BEXO_PICK_UP_CHANCE = 0.01f;
float SoundList_c::SPEECH_BEXO_DAMAGE_CHANCE = 1.0f;
float SoundList_c::SPEECH_BEXO_PULL_CHUTE_CHANCE = 0.0008333333f;
float SoundList_c::SPEECH_BEXO_DEPLOY_CHANCE = 0.5f;
float SoundList_c::SPEECH_BEXO_AH_PHOOEY_CHANCE = 0.33f;
float SoundList_c::SPEECH_BEXO_RELEASE_CHANCE = 0.4f;

Engine::AD::SoundBuffer_c SoundList_c::m_engineSoundBuffer(3, true, false);
Engine::AD::SoundBuffer_c SoundList_c::m_notInGunEngineSoundBuffer(4, true, false);
Engine::AD::SoundBuffer_c SoundList_c::m_bomberDroneSoundBuffer(2, true, false);
Engine::AD::SoundBuffer_c SoundList_c::m_explosionSoundBuffer(4, true, false);
Engine::AD::SoundBuffer_c SoundList_c::m_ejectGlimSoundBuffer(2, true, false);
Engine::AD::SoundBuffer_c SoundList_c::m_sidewinderSounds(4, true, false);
Engine::AD::SoundBuffer_c SoundList_c::m_bloodSoundBuffer(3, false, false);

#include "SoundListDefinitions.inc"

SoundList_c::SoundList_c()
{
    Engine::AD::WaveCache_c::Instance().SealCache();
}
} // namespace Gravlin::AD

// The pirate balloons' two groups, made and ended in this one translation unit with the bank's own.
Engine::AD::SoundBuffer_c Gravlin::Entity::EntityPirateBarrageBalloon_c::m_engineSounds(1, true, false);
Engine::AD::SoundBuffer_c Gravlin::Entity::EntityPirateBarrageBalloon_c::m_droneSounds(1, true, false);
