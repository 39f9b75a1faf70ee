// The ducking and the nuclear blast, and the hero as the audio controllers see him.
#include "game/audio/AudioControllers.h"

#include "engine/audio/MasterMixer.h"
#include "engine/main/Game.h"
#include "game/audio/AudioMix.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"
#include "game/phases/PhaseManager.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::AD
{
// Turns game state into per-frame bus offsets and a few one-shot sounds. The ducking runs three
// independent springs, each giving an offset that is added only while negative, so ducks on the
// same bus add up. The blast is a small state machine: Trigger arms it, Tick holds buses down
// until the countdown ends, then plays the blast and goes idle. LiveHero and HeroFallSpeedT are
// the shared view of the hero and cope with a missing game.
Entity::EntityGravlin_c* LiveHero()
{
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c* hero = game != nullptr ? game->GetGravlin() : nullptr;
    return hero != nullptr && hero->GetLifeState() == Engine::Entity::LifeState::Alive ? hero : nullptr;
}

float HeroFallSpeedT()
{
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->GetFallSpeedT() : 0.0f;
}

float AudioDucking_c::STANDARD_TUNE_DUCK = -3.0f;

void AudioDucking_c::Tick(float dt)
{
    // Without a live hero the springs and the coffin timer stand still too, and carry on from the
    // same values later.
    if (LiveHero() == nullptr)
    {
        return;
    }
    DuckSoundsIfSpeechActive(dt);
    DuckTuneBasedOnBexoV(dt);
    DuckWhileExitingCoffin(dt);
}

void AudioDucking_c::DuckSoundsIfSpeechActive(float dt)
{
    Engine::AD::Bus_c* voices = Engine::AD::MasterMixer_c::Instance().GetBus(17);
    m_speechDuck.SetTarget(voices != nullptr && voices->IsActive() ? kSpeechDuck : 0.0f);
    m_speechDuck.Process(dt);
    float const v = m_speechDuck.GetCurrent();
    if (v < 0.0f)
    {
        float const w = AudioTune_c::Instance().GetCurrentTune() == AudioTune_c::TUNES::GUNSHIP
                            ? kGunshipExtraDuck
                            : 0.0f;
        // The gunship extra isn't scaled by the spring: with v at -6, bus 9 gets -12 while buses
        // 10 and 2 get -6.
        AddBusOffsetClamped(10, v);
        AddBusOffsetClamped(2, v);
        AddBusOffsetClamped(9, v + w);
    }
}

void AudioDucking_c::DuckTuneBasedOnBexoV(float dt)
{
    float const f = HeroFallSpeedT();
    // Linear from -3 at f = 0 to 3 at f = 1: f = 0.25 gives -1.5 and f = 0.5 gives 0. Targets
    // above 0 leave the tune alone, as only negative values are applied.
    float d = f >= 1.0f
                  ? 3.0f
                  : (f <= 0.0f ? STANDARD_TUNE_DUCK : STANDARD_TUNE_DUCK + f * (3.0f - STANDARD_TUNE_DUCK));
    PhaseManager_c& phases = PhaseManager_c::Instance();
    if (phases.DoingBossFight())
    {
        // The cap keeps some duck during a boss fight at any fall speed: -1.5 becomes -2, and so
        // does 3.
        d = d < kBossFightCeiling ? d : kBossFightCeiling;
        m_fallSpeedDuck.SetAccel(1.0f);
    }
    else
    {
        m_fallSpeedDuck.SetAccel(3.0f);
    }
    m_fallSpeedDuck.SetTarget(phases.m_gunnerMode ? 0.0f : d);
    m_fallSpeedDuck.Process(dt);
    float const current = m_fallSpeedDuck.GetCurrent();
    float const v = current > STANDARD_TUNE_DUCK ? current : STANDARD_TUNE_DUCK;
    if (v < 0.0f)
    {
        AddBusOffsetClamped(9, v);
    }
}

void AudioDucking_c::DuckWhileExitingCoffin(float dt)
{
    m_coffinTimer -= dt;
    if (m_coffinTimer <= 0.0f)
    {
        m_coffinTimer = 0.0f;
        // The target is released only when the time is up; the spring then eases the effects back,
        // so the dip outlasts the timer.
        m_coffinDuck.SetTarget(0.0f);
    }
    m_coffinDuck.Process(dt);
    float const v = m_coffinDuck.GetCurrent();
    if (v < 0.0f)
    {
        AddBusOffsetClamped(10, v);
    }
}

void AudioDucking_c::StartCoffinDuck(float seconds, float dB)
{
    m_coffinTimer = seconds;
    m_coffinDuck.SetTarget(dB);
}

void AudioNuclearBomb_c::Trigger()
{
    SoundList_c::SFX_PRE_NUCLEAR_BOOM.Play(0.0f);
    m_countdown = kCountdown;
    m_done = false;
    m_active = true;
}

void AudioNuclearBomb_c::Tick(float dt)
{
    if (!m_active || m_done)
    {
        return;
    }
    m_countdown -= dt;
    if (m_countdown < 0.0f)
    {
        m_countdown = 0.0f;
    }
    // The second test guarantees at least one tick of silence before the blast: if a long dt uses
    // up the whole countdown at once, this tick still pulls the buses down and the blast waits for
    // the next. The blast tick adds no offsets, so the blast isn't held down.
    if (m_countdown > 0.0f || !m_pulledDown)
    {
        m_pulledDown = true;
        for (int bus : {12, 13, 2, 17, 9})
        {
            AddBusOffsetClamped(bus, kSilencedB);
        }
        return;
    }
    SoundList_c::SFX_ATOMIC_BLAST.Play(0.0f);
    SoundList_c::SFX_ATOMIC_BLAST.Play(kSilencedB);
    m_pulledDown = false;
    m_done = true;
}
} // namespace Gravlin::AD
