#pragma once
// Machine-gun fire as three stages: a start, a loop that takes over in the first Tick after the start
// has played out, and a tail when firing stops. AudioGuns_c (the gun-barrage balloon, the hero's
// bullets) adds a motor with its own wind-up, loop and tail; AudioGunsFokker_c (the biplanes) is gun
// only. Each owner holds one controller, calls Start and Stop, and Tick every frame. The destructor
// stops and lets every handle go; a tail still playing plays to its end. GL thread only.
#include "engine/audio/Sounds.h"

namespace Gravlin::AD
{
class AudioGuns_c
{
public:
    static float BULLET_VOLUME; // -4 dB
    static float MOTOR_VOLUME;  // -14 dB

    AudioGuns_c() = default;
    virtual ~AudioGuns_c();
    AudioGuns_c(AudioGuns_c const&) = delete;
    AudioGuns_c& operator=(AudioGuns_c const&) = delete;

    virtual void Tick(float dt);
    // Gun start and motor wind-up, then held tails cut at once.
    void Start();
    // While started: the stage playing is cut at once and the tails play. Not started: nothing.
    void Stop();

    bool m_started = false;
    Engine::AD::SourceHandle m_start;
    Engine::AD::SourceHandle m_loop;
    Engine::AD::SourceHandle m_tail;
    Engine::AD::SourceHandle m_motorWindup;
    Engine::AD::SourceHandle m_motorLoop;
    Engine::AD::SourceHandle m_motorTail;
};

class AudioGunsFokker_c
{
public:
    static float BULLET_VOLUME; // -3 dB

    AudioGunsFokker_c() = default;
    virtual ~AudioGunsFokker_c();
    AudioGunsFokker_c(AudioGunsFokker_c const&) = delete;
    AudioGunsFokker_c& operator=(AudioGunsFokker_c const&) = delete;

    virtual void Tick(float dt);
    // The gun start; a tail still playing is left alone.
    void Start();
    void Stop();

    bool m_started = false;
    Engine::AD::SourceHandle m_start;
    Engine::AD::SourceHandle m_loop;
    Engine::AD::SourceHandle m_tail;
};
} // namespace Gravlin::AD
