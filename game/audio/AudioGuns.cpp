// The gun sound controllers: start, loop and tail, and the motor's wind-up, loop and tail.
#include "game/audio/AudioGuns.h"

#include "engine/audio/SoundBase.h"
#include "game/audio/SoundList.h"

namespace Gravlin::AD
{
// Moves each gun or motor sound through three slots: start, loop and tail. Start fills the first
// slot, Tick swaps it for the loop once that sound has stopped, and Stop cuts what is held and
// plays the tail. Both controllers use the same helpers and differ in the stages they pass in.
// Tick and Stop do nothing until Start has set m_started.
float AudioGuns_c::BULLET_VOLUME = -4.0f;
float AudioGuns_c::MOTOR_VOLUME = -14.0f;
float AudioGunsFokker_c::BULLET_VOLUME = -3.0f;

namespace
{
// The volume is a copy, but each set is built afresh per call, so a changed BULLET_VOLUME or
// MOTOR_VOLUME counts from the next stage played.
struct Stages_s
{
    Engine::AD::SoundBase_c& start;
    Engine::AD::SoundBase_c& loop;
    Engine::AD::SoundBase_c& tail;
    float volume;
};

void CutNow(Engine::AD::SourceHandle& source)
{
    if (source)
    {
        source->StopSoundInstant();
        source.reset();
    }
}

void Play(Engine::AD::SoundBase_c& entry, float volume, Engine::AD::SourceHandle& slot)
{
    // Letting a handle go does not cut its sound; CutNow does that.
    slot.reset();
    entry.Play(volume, 0.0f, 1.0f, slot);
}

// A stopped start hands over to the loop.
void HandOver(Stages_s const& stages, Engine::AD::SourceHandle& start, Engine::AD::SourceHandle& loop)
{
    // Emptying the slot afterwards makes the loop start once per Start.
    if (start && start->IsStopped())
    {
        Play(stages.loop, stages.volume, loop);
        start.reset();
    }
}

// The first held of start, loop and tail is cut at once, then the tail plays.
void CutAndTail(Stages_s const& stages, Engine::AD::SourceHandle& start, Engine::AD::SourceHandle& loop,
                Engine::AD::SourceHandle& tail)
{
    for (Engine::AD::SourceHandle* held : {&start, &loop, &tail})
    {
        if (*held)
        {
            CutNow(*held);
            break;
        }
    }
    Play(stages.tail, stages.volume, tail);
}

Stages_s Gun()
{
    return {SoundList_c::SFX_GUN_B_START, SoundList_c::SFX_GUN_B_LOOP, SoundList_c::SFX_GUN_B_TAIL,
            AudioGuns_c::BULLET_VOLUME};
}
Stages_s Motor()
{
    return {SoundList_c::SFX_GUN_MOTOR_2_WINDUP, SoundList_c::SFX_GUN_MOTOR_2_LOOP,
            SoundList_c::SFX_GUN_MOTOR_2_TAIL, AudioGuns_c::MOTOR_VOLUME};
}
Stages_s FokkerGun()
{
    return {SoundList_c::SFX_GUN_A_START, SoundList_c::SFX_GUN_A_LOOP, SoundList_c::SFX_GUN_A_TAIL,
            AudioGunsFokker_c::BULLET_VOLUME};
}
} // namespace

AudioGuns_c::~AudioGuns_c()
{
    // Stop comes first because it fills the tail slots, which the loop below then empties.
    Stop();
    for (Engine::AD::SourceHandle* held :
         {&m_start, &m_loop, &m_tail, &m_motorWindup, &m_motorLoop, &m_motorTail})
    {
        held->reset();
    }
}

void AudioGuns_c::Start()
{
    Play(Gun().start, BULLET_VOLUME, m_start);
    Play(Motor().start, MOTOR_VOLUME, m_motorWindup);
    m_started = true;
    CutNow(m_motorTail);
    CutNow(m_tail);
}

void AudioGuns_c::Tick(float)
{
    if (!m_started)
    {
        return;
    }
    HandOver(Gun(), m_start, m_loop);
    HandOver(Motor(), m_motorWindup, m_motorLoop);
}

void AudioGuns_c::Stop()
{
    if (!m_started)
    {
        return;
    }
    CutAndTail(Gun(), m_start, m_loop, m_tail);
    CutAndTail(Motor(), m_motorWindup, m_motorLoop, m_motorTail);
    // Cleared so that a second Stop, such as the destructor's, does not play the tails again.
    m_started = false;
}

AudioGunsFokker_c::~AudioGunsFokker_c()
{
    Stop();
    for (Engine::AD::SourceHandle* held : {&m_start, &m_loop, &m_tail})
    {
        held->reset();
    }
}

void AudioGunsFokker_c::Start()
{
    Play(FokkerGun().start, BULLET_VOLUME, m_start);
    m_started = true;
}

void AudioGunsFokker_c::Tick(float)
{
    if (m_started)
    {
        HandOver(FokkerGun(), m_start, m_loop);
    }
}

void AudioGunsFokker_c::Stop()
{
    if (!m_started)
    {
        return;
    }
    // The last burst's tail may still be held here, but it is looked at last: with a start or loop
    // held, that one is cut and the old tail plays on.
    CutAndTail(FokkerGun(), m_start, m_loop, m_tail);
    m_started = false;
}
} // namespace Gravlin::AD
