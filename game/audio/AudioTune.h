#pragma once
// The game's music. What exists now: the logo jingle's start gate. StartQuogMaroskTune arms a 0.1 s
// timer that Tick counts down; the jingle itself is not played yet (the music player and the sound
// bank are not built), so once the timer has run out the jingle counts as absent and
// IsQuogMaroskTuneFinished is true, which lets the loading screen end on its own clock. SetTune only
// records the requested tune. GL thread, except IsQuogMaroskTuneFinished (the loading thread polls
// it; the timer is atomic).
#include <atomic>

#include "engine/core/Singleton.h"

namespace Gravlin::AD
{
class AudioTune_c : public Engine::Templates::Singleton_c<AudioTune_c>
{
public:
    struct TUNES
    {
        enum Enum
        {
            FREEFALL = 0,
            CANOPY = 1,
            MENU = 2,
            NUM_TUNES = 5,
        };
    };

    static constexpr float kJingleStartDelay = 0.1f; // seconds from StartQuogMaroskTune

    AudioTune_c() = default;

    // Arms the jingle: it would start kJingleStartDelay seconds later.
    void StartQuogMaroskTune();
    // True once the jingle's start delay has run out (the jingle is absent, so it counts as played).
    bool IsQuogMaroskTuneFinished() const;
    // Counts the jingle timer down by dt (negative dt counts as 0).
    void Tick(float dt);
    // Records the tune asked for; nothing plays yet.
    void SetTune(TUNES::Enum tune, float blendSeconds);

    TUNES::Enum GetRequestedTune() const { return m_targetTune; }
    float GetJingleTimer() const { return m_jingleTimer.load(std::memory_order_acquire); }
    unsigned long long GetTickCount() const { return m_ticks; }

private:
    std::atomic<float> m_jingleTimer{0.0f};
    TUNES::Enum m_targetTune = TUNES::NUM_TUNES;
    unsigned long long m_ticks = 0;
};
} // namespace Gravlin::AD
