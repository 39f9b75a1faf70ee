#pragma once
// The fall speed as sound. AudioWind_c mixes three looping gust layers by the wind strength and fires
// a distant gun shot every 5 to 20 s somewhere around the listener. AudioDive_c mixes two looping dive
// layers and an afterburn loop by the fall speed, bends their pitch, and fires the speed milestones:
// mach 1, mach 2 and terminal velocity, each with a sound, a line of the hero's, points and
// particles; terminal velocity adds a sonic boom that pulls the mix down for half a second. Both
// start their loops at construction on bus 11 at -96 dB and afterwards only set the loops' volumes
// (smoothed by the sources' gain springs). A missing file gives a stopped loop, which stays silent.
// Singletons; GL thread only. The held particle systems are auto-nulling pointers: the effects
// manager or the layer may free them first.
#include <memory>
#include <vector>

#include "engine/audio/Sounds.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Singleton.h"
#include "engine/core/Spring.h"

namespace Engine::Effects
{
class EffectsParticleSystem;
}

namespace Gravlin::AD
{
class AudioWind_c : public Engine::Templates::Singleton_c<AudioWind_c>
{
public:
    static float DEFAULT_VOLUME; // 0 dB: the level's target at the start of a run
    static char const* const kGustNames[3];
    static constexpr float kFirstDistantGun = 5.0f;

    AudioWind_c();
    ~AudioWind_c();

    // The gust loops let go and started again on bus 11 at -96 dB (the constructor's start).
    void StartLoops();

    void Tick(float dt);
    void DistantGuns(float dt);

    bool m_silenced = false;
    float m_strength = 0.0f;
    Engine::Maths::Spring_c m_level{-96.0f, -96.0f, 2.0f};
    std::vector<Engine::AD::SourceHandle> m_gusts;
    float m_distantGunTimer = kFirstDistantGun;
    // Where the last distant shot was placed (tests read it).
    b2Vec2 m_lastDistantGun{0.0f, 0.0f};
};

class AudioDive_c : public Engine::Templates::Singleton_c<AudioDive_c>
{
public:
    static float DEFAULT_VOLUME; // -5 dB: the level's target at the start of a run
    static char const* const kDiveNames[2];
    static char const* const kAfterburnName;
    static constexpr float kHysteresis = 0.05f;
    static constexpr float kBoomDelay = 0.5f;
    static constexpr float kMachParticleTime = 4.0f;
    static constexpr int kEscapeEventSonicBoom = 2;

    AudioDive_c();
    ~AudioDive_c();

    // The dive and afterburn loops let go and started again on bus 11 at -96 dB (the constructor's
    // start).
    void StartLoops();

    void Tick(float dt);
    void Reset();
    // 0 mach 1, 1 mach 2, 2 terminal velocity; any other level plays nothing (logged).
    void PlayMachEffect(int level);
    void TickMachEffect(float dt);
    // Stops and lets go both held particle systems.
    void ReleaseMachParticles();

    bool m_silenced = false;
    Engine::Maths::Spring_c m_level{-96.0f, -96.0f, 2.0f};
    std::vector<Engine::AD::SourceHandle> m_diveLayers;
    std::uint32_t m_layerCount = 2;
    Engine::AD::SourceHandle m_afterburn;
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_firstMachParticles;
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_secondMachParticles;
    float m_particleTimer = 0.0f;
    float m_overspeed = 0.0f;
    float m_boomTimer = 0.0f;
    bool m_boomPending = false;
    Engine::Maths::Spring_c m_boomDuck{0.0f, 0.0f, 16.0f};
    bool m_atTerminalVelocity = false;
    float m_bestTime = 999.0f;
    float m_timeAtTerminalVelocity = 0.0f;
    bool m_mach1Reached = false;
    bool m_mach2Reached = false;
    bool m_terminalVelocityReached = false;
    // Mach effects played, by level (tests read them).
    unsigned m_machEffects[3] = {0, 0, 0};

private:
    void Milestones(float f, float dt, int& effect);
    void Boom(float dt, int& effect);
};
} // namespace Gravlin::AD
