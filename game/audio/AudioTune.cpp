// The music: pre-start, the intro-to-loop hand-over, the cross-fades and the logo jingle.
#include "game/audio/AudioTune.h"

#include "engine/core/DebugPrintf.h"
#include "engine/main/Game.h"
#include "game/audio/AudioMix.h"

namespace Gravlin::AD
{
// Keeps the tunes running side by side and chooses what is heard by setting their levels.
// PreStartTune makes the sources paused and StartTune sets the intros going; from then on Tick
// advances the master level, asks ProcessIntro whether intros or loops are in use, and has Blend
// set the levels of that set. SetTune only records a target and a time, which Blend works off over
// later Ticks. The jingle has its own timer in Tick and runs whether or not the tunes have
// started.
float AudioTune_c::volumeBias[TUNES::NUM_TUNES] = {0.0f, 6.0f, 0.0f, -2.0f, -6.0f};
float AudioTune_c::DEFAULT_VOLUME = -3.0f;
float AudioTune_c::QUOG_MAROSK_DEFAULT_VOLUME = -5.0f;
char const* const AudioTune_c::kIntroNames[TUNES::NUM_TUNES] = {
    "Gravlin/Audio/Music/tune intro", "Gravlin/Audio/Music/interactive 1 intro",
    "Gravlin/Audio/Music/interactive menu intro", "Gravlin/Audio/Music/Ruzov Intro",
    "Gravlin/Audio/Music/Glim Gunship Intro"};
char const* const AudioTune_c::kLoopNames[TUNES::NUM_TUNES] = {
    "Gravlin/Audio/Music/tune loop", "Gravlin/Audio/Music/interactive 1 loop",
    "Gravlin/Audio/Music/interactive menu loop", "Gravlin/Audio/Music/Ruzov Loop",
    "Gravlin/Audio/Music/Glim Gunship Loop"};
char const* const AudioTune_c::kJingleName = "Gravlin/Audio/Music/Quog Marosk";

namespace
{
constexpr float kBlendQueryLeft = 0.5f;

Engine::AD::BUS::Enum TuneBus(int tune)
{
    return static_cast<Engine::AD::BUS::Enum>(tune == AudioTune_c::TUNES::MENU ? 8 : 9);
}

// NONE and NUM_TUNES are both 5, so NONE fails this test and never indexes the five-element
// arrays.
bool IsTune(int tune)
{
    return tune >= 0 && tune < AudioTune_c::TUNES::NUM_TUNES;
}
} // namespace

AudioTune_c::AudioTune_c()
    : m_master(DEFAULT_VOLUME, DEFAULT_VOLUME, 2.0f), m_intros(TUNES::NUM_TUNES), m_loops(TUNES::NUM_TUNES)
{
}

AudioTune_c::~AudioTune_c()
{
    m_intros.clear();
    m_loops.clear();
    m_jingle.reset();
}

bool AudioTune_c::IsLowMemory()
{
    return Engine::Game_c::m_deviceBaseMemory < kLowMemory;
}

float AudioTune_c::Bias(int tune)
{
    return IsTune(tune) ? volumeBias[tune] : 0.0f;
}

Engine::AD::SourceHandle const& AudioTune_c::GetIntro(int tune) const
{
    // The return is a reference, so a tune out of range needs an empty handle that outlives the
    // call.
    static Engine::AD::SourceHandle const s_none;
    return IsTune(tune) ? m_intros[static_cast<std::size_t>(tune)] : s_none;
}

Engine::AD::SourceHandle const& AudioTune_c::GetLoop(int tune) const
{
    static Engine::AD::SourceHandle const s_none;
    return IsTune(tune) ? m_loops[static_cast<std::size_t>(tune)] : s_none;
}

void AudioTune_c::PublishGate()
{
    // Closed while the timer runs, then open if no jingle is held, so one that failed to start
    // cannot hold up the loading thread.
    bool const finished = m_jingleTimer <= 0.0f && (!m_jingle || m_jingle->GetPlayedT() > kJingleFinishedAt);
    m_jingleFinished.store(finished, std::memory_order_release);
}

void AudioTune_c::StartQuogMaroskTune()
{
    m_jingleTimer = kJingleStartDelay;
    // Published here, not left to the next Tick, so the gate closes as soon as the jingle is
    // armed.
    PublishGate();
}

void AudioTune_c::PreStartTune()
{
    for (std::vector<Engine::AD::SourceHandle>* layers : {&m_intros, &m_loops})
    {
        for (Engine::AD::SourceHandle& layer : *layers)
        {
            if (layer)
            {
                layer->StopSound(false);
                layer.reset();
            }
        }
    }
    // Each layer is already playing when it gets paused below; the mute keeps that moment from
    // being heard.
    Engine::AD::Bus_c* root = Engine::AD::MasterMixer_c::Instance().GetBus(1);
    if (root != nullptr)
    {
        root->RaiseMuteCount();
    }
    Engine::AD::Sounds_c& sounds = Engine::AD::Sounds_c::Instance();
    bool const low = IsLowMemory();
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int t = 0; t < TUNES::NUM_TUNES; ++t)
        {
            // The skipped slots stay empty, so code that walks the layers has to test each handle.
            if (low && (t == TUNES::MENU || t == TUNES::GUNSHIP))
            {
                continue;
            }
            float const level = t == TUNES::FREEFALL ? m_master.GetCurrent() + Bias(t) : kSilencedB;
            Engine::AD::SourceHandle layer =
                pass == 0 ? sounds.PlaySound(TuneBus(t), kIntroNames[t], level, 1.0f)
                          : sounds.PlayLoopingSound(TuneBus(t), kLoopNames[t], level, 1.0f);
            if (layer)
            {
                layer->Pause(true);
            }
            (pass == 0 ? m_intros : m_loops)[static_cast<std::size_t>(t)] = std::move(layer);
        }
    }
    m_introProcessed = false;
    m_currentTune = m_targetTune = TUNES::FREEFALL;
    // With current and target equal Blend returns early, so this second does not run down; SetTune
    // replaces it at the next change.
    m_blendTime = m_blendTimeLeft = 1.0f;
    if (root != nullptr)
    {
        root->LowerMuteCount();
    }
}

void AudioTune_c::StartTune()
{
    m_jingle.reset();
    m_introProcessed = false;
    for (Engine::AD::SourceHandle& layer : m_intros)
    {
        if (layer)
        {
            layer->Pause(false);
        }
    }
    m_started = true;
    PublishGate();
}

void AudioTune_c::SetTune(TUNES::Enum tune, float blendTime)
{
    if (!IsTune(tune))
    {
        DebugPrintf("MUSIC: tune %d ignored\n", static_cast<int>(tune));
        return;
    }
    if (IsLowMemory())
    {
        // Swaps the two tunes that PreStartTune leaves out for ones that have layers.
        tune = tune == TUNES::GUNSHIP ? TUNES::RUZOV : (tune == TUNES::MENU ? TUNES::CANOPY : tune);
    }
    // A blend still under way counts as finished. If MENU is asked for during FREEFALL to CANOPY,
    // the new blend runs from CANOPY to MENU and Blend sets FREEFALL to silence.
    if (m_blendTimeLeft != 0.0f)
    {
        m_currentTune = m_targetTune;
    }
    if (tune == m_currentTune)
    {
        return;
    }
    m_targetTune = tune;
    m_blendTime = m_blendTimeLeft = blendTime;
}

AudioTune_c::TUNES::Enum AudioTune_c::GetCurrentTune() const
{
    // A 2 s blend reports the old tune for its first 1.5 s; one shorter than 0.5 s reports the
    // target at once.
    return m_blendTimeLeft >= kBlendQueryLeft ? m_currentTune : m_targetTune;
}

bool AudioTune_c::ProcessIntro()
{
    if (m_introProcessed)
    {
        return true;
    }
    Engine::AD::SourceHandle const& first = m_intros[TUNES::FREEFALL];
    if (!first || !first->IsStopped())
    {
        return false;
    }
    for (Engine::AD::SourceHandle& layer : m_intros)
    {
        layer.reset();
    }
    for (Engine::AD::SourceHandle& layer : m_loops)
    {
        if (layer)
        {
            layer->Pause(false);
        }
    }
    m_introProcessed = true;
    // The loops were made with FREEFALL audible and the rest silent. If the tune changed during
    // the intro, this makes current and target differ again, so Blend brings the loops to the
    // target, at once if no blend time is left.
    m_currentTune = TUNES::FREEFALL;
    return true;
}

void AudioTune_c::Blend(std::vector<Engine::AD::SourceHandle>& layers, float dt)
{
    if (m_currentTune == m_targetTune)
    {
        return;
    }
    m_blendTimeLeft = m_blendTimeLeft - dt > 0.0f ? m_blendTimeLeft - dt : 0.0f;
    // A blend time of 0 or below ends the blend at once (1 - 0/0 would be no number).
    float const t = m_blendTime > 0.0f ? 1.0f - m_blendTimeLeft / m_blendTime : 1.0f;
    // Halfway through, both fades are about -8.5 dB. With the master at -3, FREEFALL gets -11.5
    // and CANOPY, with its bias of 6, gets -5.5.
    float const out = FadeOutLeveldB(t);
    float const in = FadeInLeveldB(t);
    float const m = m_master.GetCurrent();
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        if (!layers[i])
        {
            continue;
        }
        float level = kSilencedB;
        if (static_cast<int>(i) == m_currentTune)
        {
            level = m + out + Bias(m_currentTune);
        }
        else if (static_cast<int>(i) == m_targetTune)
        {
            level = m + in + Bias(m_targetTune);
        }
        // The bias can push the sum above 0: CANOPY fully in is -3 + 6 = 3, held to 0.
        level = level < kSilencedB ? kSilencedB : (level > 0.0f ? 0.0f : level);
        layers[i]->SetVolumedB(level);
    }
    if (t >= 1.0f)
    {
        m_currentTune = m_targetTune;
    }
}

void AudioTune_c::Tick(float dt)
{
    if (m_jingleTimer > 0.0f)
    {
        m_jingleTimer -= dt;
        if (m_jingleTimer <= 0.0f)
        {
            // Exactly 0 keeps the outer test false, so the jingle starts once per arming. At 0.04
            // s a Tick, the 0.1 s delay ends in the third.
            m_jingleTimer = 0.0f;
            m_jingle = Engine::AD::Sounds_c::Instance().PlaySound(Engine::AD::BUS::BUS_0, kJingleName,
                                                                  QUOG_MAROSK_DEFAULT_VOLUME, 1.0f);
        }
    }
    if (m_started)
    {
        m_master.Process(dt);
        // True already in the Tick that hands over, so the loops get their levels in the same Tick
        // they are unpaused.
        if (ProcessIntro())
        {
            Blend(m_loops, dt);
        }
        else
        {
            Blend(m_intros, dt);
        }
    }
    // Comes last so that a jingle started above is already held when the gate is worked out.
    PublishGate();
}
} // namespace Gravlin::AD
