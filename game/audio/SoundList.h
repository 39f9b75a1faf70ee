#pragma once
// The game's sound bank. What exists now: the names of the lines the game core queues, so callers
// name them as the bank will; the entries themselves (waves, volumes, voice-limit groups) are not
// built, and creating the singleton seals nothing yet.
#include "engine/audio/SoundEntry.h"
#include "engine/core/Singleton.h"

namespace Gravlin::AD
{
class SoundList_c : public Engine::Templates::Singleton_c<SoundList_c>
{
public:
    static constexpr char const* SPEECH_RUZOV_FRONTEND = "SPEECH_RUZOV_FRONTEND";
    static constexpr char const* SPEECH_RUZOV_COME_BACK_HERE = "SPEECH_RUZOV_COME_BACK_HERE";
    static constexpr char const* SPEECH_RUZOV_KEEP_AN_EYE_OUT = "SPEECH_RUZOV_KEEP_AN_EYE_OUT";
    static constexpr char const* SPEECH_BEXO_PICK_UP = "SPEECH_BEXO_PICK_UP";
    static constexpr float SPEECH_BEXO_PICK_UP_CHANCE = 0.01f;

    // The least of the bank's entries for the sky and the screen effects (SoundListLeast.cpp); the
    // generated bank replaces them under the same names.
    static Engine::AD::SoundEntry_c<Engine::AD::BUS::Enum(3), true, false, Engine::AD::VARIATION::VARIED,
                                    Engine::AD::PLAYBACK::ONCE>
        SFX_THUNDER;
    static Engine::AD::SoundEntry_c<Engine::AD::BUS::Enum(3), true, true, Engine::AD::VARIATION::VARIED,
                                    Engine::AD::PLAYBACK::LOOP>
        SFX_RAIN;
    static Engine::AD::SoundEntry_c<Engine::AD::BUS::Enum(11), false, true, Engine::AD::VARIATION::VARIED,
                                    Engine::AD::PLAYBACK::LOOP>
        SFX_BEXO_LOOPED_FLIP;
    static Engine::AD::SoundEntry_c<Engine::AD::BUS::Enum(12), true, true, Engine::AD::VARIATION::VARIED,
                                    Engine::AD::PLAYBACK::ONCE>
        SFX_GRAB_PLANS;
    static Engine::AD::SoundEntry_c<Engine::AD::BUS::Enum(13), false, true, Engine::AD::VARIATION::VARIED,
                                    Engine::AD::PLAYBACK::ONCE>
        SFX_COLLECTABLES_COIN;
    static Engine::AD::SoundEntry_c<Engine::AD::BUS::Enum(14), false, false, Engine::AD::VARIATION::FIXED,
                                    Engine::AD::PLAYBACK::ONCE>
        SFX_ACHIEVEMENT;

    SoundList_c() = default;
};
} // namespace Gravlin::AD
