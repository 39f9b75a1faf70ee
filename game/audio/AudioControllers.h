#pragma once
// The per-frame audio controllers the game object ticks whether or not the game is paused. What
// exists now: the ducking and nuclear-blast controllers as singletons that count their ticks; the
// coffin ducking and the blast sequence are not built (nothing sets them up yet).
#include "engine/core/Singleton.h"

namespace Gravlin::AD
{
class AudioDucking_c : public Engine::Templates::Singleton_c<AudioDucking_c>
{
public:
    void Tick(float dt)
    {
        (void)dt;
        ++m_ticks;
    }
    unsigned long long GetTickCount() const { return m_ticks; }

private:
    unsigned long long m_ticks = 0;
};

class AudioNuclearBomb_c : public Engine::Templates::Singleton_c<AudioNuclearBomb_c>
{
public:
    void Tick(float dt)
    {
        (void)dt;
        ++m_ticks;
    }
    unsigned long long GetTickCount() const { return m_ticks; }

private:
    unsigned long long m_ticks = 0;
};
} // namespace Gravlin::AD
