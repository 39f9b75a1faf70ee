#pragma once
// The game's sound bank. What exists now: the names of the lines the game core queues, so callers
// name them as the bank will; the entries themselves (waves, volumes, voice-limit groups) are not
// built, and creating the singleton seals nothing yet.
#include "engine/core/Singleton.h"

namespace Gravlin::AD
{
class SoundList_c : public Engine::Templates::Singleton_c<SoundList_c>
{
public:
    static constexpr char const* SPEECH_RUZOV_FRONTEND = "SPEECH_RUZOV_FRONTEND";
    static constexpr char const* SPEECH_RUZOV_COME_BACK_HERE = "SPEECH_RUZOV_COME_BACK_HERE";
    static constexpr char const* SPEECH_RUZOV_KEEP_AN_EYE_OUT = "SPEECH_RUZOV_KEEP_AN_EYE_OUT";

    SoundList_c() = default;
};
} // namespace Gravlin::AD
