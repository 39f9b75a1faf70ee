#pragma once
// The per-frame mix controllers the game object ticks: the ducking, which adds springy negative dB
// amounts to bus offsets while anybody speaks (effects, ambience, tunes), while the hero falls slowly
// (tunes) and after a coffin break-out (effects), only while the hero is alive; and the nuclear blast,
// which holds most of the mix at -96 dB for half a second before the blast sounds twice. Offsets are
// per frame: the audio tick applies and resets them. Singletons; GL thread only.
#include "engine/core/Singleton.h"
#include "engine/core/Spring.h"

namespace Gravlin::AD
{
class AudioDucking_c : public Engine::Templates::Singleton_c<AudioDucking_c>
{
public:
    static float STANDARD_TUNE_DUCK; // -3 dB
    static constexpr float kSpeechDuck = -6.0f;
    static constexpr float kGunshipExtraDuck = -6.0f;
    static constexpr float kBossFightCeiling = -2.0f;

    // While the hero exists and is alive: speech, fall speed, coffin, in this order; else nothing.
    void Tick(float dt);
    void DuckSoundsIfSpeechActive(float dt);
    void DuckTuneBasedOnBexoV(float dt);
    void DuckWhileExitingCoffin(float dt);
    // The coffin balloon's break-out: the effects dip toward -24 dB for 4 s.
    void StartCoffinDuck(float seconds = 4.0f, float dB = -24.0f);

    Engine::Maths::Spring_c m_speechDuck{0.0f, 0.0f, 6.0f};
    Engine::Maths::Spring_c m_fallSpeedDuck{0.0f, 0.0f, 6.0f};
    float m_coffinTimer = 0.0f;
    Engine::Maths::Spring_c m_coffinDuck{0.0f, 0.0f, 6.0f};
};

class AudioNuclearBomb_c : public Engine::Templates::Singleton_c<AudioNuclearBomb_c>
{
public:
    static constexpr float kCountdown = 0.5f;

    // The nuclear balloon's and bomb's trigger: the pre-boom at 0 dB, then a 0.5 s countdown (a
    // second trigger restarts it).
    void Trigger();
    void Tick(float dt);

    bool m_active = false;
    bool m_done = false;
    float m_countdown = 0.0f;
    bool m_pulledDown = false;
};
} // namespace Gravlin::AD
