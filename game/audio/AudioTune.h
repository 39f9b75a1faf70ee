#pragma once
// The game's music: five tunes, each an intro and a loop, all started together (paused, in step) by
// PreStartTune and kept running, with only the current tune audible; a tune change is a cross-fade
// between two running layers. It also plays the logo jingle once at boot, for which the loading
// screen waits. Layers are sources on buses 8 (the menu tune) and 9; each follows its level through
// its own gain spring. Levels in dB, times in seconds.
// GL thread only, except IsQuogMaroskTuneFinished: the loading thread reads it, so Tick (and every
// call that changes the jingle) computes the gate on the GL thread and publishes it as an atomic;
// nothing off the GL thread touches a handle or the audio.
#include <atomic>
#include <memory>
#include <vector>

#include "engine/audio/Sounds.h"
#include "engine/core/Singleton.h"
#include "engine/core/Spring.h"

namespace Gravlin::AD
{
class AudioTune_c : public Engine::Templates::Singleton_c<AudioTune_c>
{
public:
    struct TUNES
    {
        enum Enum
        {
            FREEFALL = 0, // the falling run
            CANOPY = 1,   // the parachute open
            MENU = 2,     // front end, pause menu, death
            RUZOV = 3,    // a boss intro
            GUNSHIP = 4,  // a boss intro
            NONE = 5,     // no tune (the initial value)
            NUM_TUNES = 5,
        };
    };

    static float volumeBias[TUNES::NUM_TUNES]; // dB added to each tune's level
    static float DEFAULT_VOLUME;               // the master level
    static float QUOG_MAROSK_DEFAULT_VOLUME;   // the logo jingle
    static constexpr float kJingleStartDelay = 0.1f;
    static constexpr float kJingleFinishedAt = 0.75f; // played fraction that opens the loading gate
    static constexpr unsigned kLowMemory = 512;       // below this base memory tunes 2 and 4 never start
    static char const* const kIntroNames[TUNES::NUM_TUNES];
    static char const* const kLoopNames[TUNES::NUM_TUNES];
    static char const* const kJingleName;

    AudioTune_c();
    ~AudioTune_c();

    // Arms the jingle: it starts kJingleStartDelay seconds later (in Tick).
    void StartQuogMaroskTune();
    // The published gate: the jingle timer has run out and no jingle is held or more than 75% of it
    // has played. Any thread.
    bool IsQuogMaroskTuneFinished() const { return m_jingleFinished.load(std::memory_order_acquire); }
    // Every layer started again, paused and in step, the mix muted meanwhile.
    void PreStartTune();
    // Lets the jingle go (it plays to its end), then the intros play.
    void StartTune();
    // A cross-fade to tune over blendTime seconds; a tune outside 0..4 is ignored (logged).
    void SetTune(TUNES::Enum tune, float blendTime);
    // The current tune while at least 0.5 s of the blend is left, else the target.
    TUNES::Enum GetCurrentTune() const;
    void SetMasterVolumedB(float dB) { m_master.SetTarget(dB); }
    void Tick(float dt);

    // State for tests and the pause menu.
    TUNES::Enum GetTargetTune() const { return m_targetTune; }
    TUNES::Enum GetCurrentTuneRaw() const { return m_currentTune; }
    float GetBlendTimeLeft() const { return m_blendTimeLeft; }
    bool IsIntroProcessed() const { return m_introProcessed; }
    bool IsStarted() const { return m_started; }
    float GetJingleTimer() const { return m_jingleTimer; }
    float GetMasterdB() const { return m_master.GetCurrent(); }
    Engine::AD::SourceHandle const& GetIntro(int tune) const;
    Engine::AD::SourceHandle const& GetLoop(int tune) const;
    Engine::AD::SourceHandle const& GetJingle() const { return m_jingle; }

private:
    bool ProcessIntro();
    void Blend(std::vector<Engine::AD::SourceHandle>& layers, float dt);
    void PublishGate();
    static bool IsLowMemory();
    static float Bias(int tune);

    bool m_introProcessed = false;
    bool m_started = false;
    TUNES::Enum m_currentTune = TUNES::NONE;
    TUNES::Enum m_targetTune = TUNES::NONE;
    float m_blendTime = 0.0f;
    float m_blendTimeLeft = 0.0f;
    Engine::Maths::Spring_c m_master;
    std::vector<Engine::AD::SourceHandle> m_intros;
    std::vector<Engine::AD::SourceHandle> m_loops;
    float m_jingleTimer = 0.0f;
    Engine::AD::SourceHandle m_jingle;
    std::atomic<bool> m_jingleFinished{true};
};
} // namespace Gravlin::AD
