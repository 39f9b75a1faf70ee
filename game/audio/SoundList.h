#pragma once
// The game's sound bank: every sound effect and speech line as a static member, and the seven
// voice-limit groups the game files its sounds into. All of them are built by static initialisation
// when the library loads (the groups first, then the entries in declaration order); nothing looks a
// sound up by name at run time. The entries are generated from assets/soundbank.txt (their
// declarations come from SoundListMembers.inc); kEntries describes each for tests and tools. The one
// SoundList_c object, made at the game's boot, seals the wave cache. GL thread only.
#include "engine/audio/SoundBuffer.h"
#include "engine/audio/SoundEntry.h"
#include "engine/core/Singleton.h"

namespace Gravlin::AD
{
class SoundList_c : public Engine::Templates::Singleton_c<SoundList_c>
{
public:
    // One entry as the table gives it.
    struct EntryInfo_s
    {
        char const* member;
        Engine::AD::SoundBase_c* entry;
        int bus;
        bool shuffle;
        bool handle;
        int variation;
        int playback;
        char form; // 'A', 'B' or 'C'
        int count;
        int firstName;          // index of its slice in s_names
        bool fromDefaultVolume; // volume = SPEECH_DEFAULT_VOLUME + volume
        float volume;
    };

    // Seals the wave cache: the names the entries registered are dropped, no more are taken.
    SoundList_c();
    ~SoundList_c() = default;

    // Base volume (dB) of the speech and gun entries, read once as the library loads.
    static float SPEECH_DEFAULT_VOLUME;
    // Chances (0..1) the game passes to PlayWithChancePercentage for these lines.
    static float SPEECH_BEXO_ANTICIPATE_CHANCE;
    static float SPEECH_BEXO_PICK_UP_CHANCE;
    static float SPEECH_BEXO_DAMAGE_CHANCE;
    static float SPEECH_BEXO_PULL_CHUTE_CHANCE;
    static float SPEECH_BEXO_DEPLOY_CHANCE;
    static float SPEECH_BEXO_AH_PHOOEY_CHANCE;
    static float SPEECH_BEXO_RELEASE_CHANCE;

    static Engine::AD::SoundBuffer_c m_engineSoundBuffer;
    static Engine::AD::SoundBuffer_c m_notInGunEngineSoundBuffer;
    static Engine::AD::SoundBuffer_c m_bomberDroneSoundBuffer;
    static Engine::AD::SoundBuffer_c m_explosionSoundBuffer;
    static Engine::AD::SoundBuffer_c m_ejectGlimSoundBuffer;
    static Engine::AD::SoundBuffer_c m_sidewinderSounds;
    static Engine::AD::SoundBuffer_c m_bloodSoundBuffer;

#include "SoundListMembers.inc"

    // Every entry in declaration order, and the one table of names their slices come from.
    static EntryInfo_s const kEntries[kEntryCount];
    static char const* s_names[kNameCount];
};
} // namespace Gravlin::AD
