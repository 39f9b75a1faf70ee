// The speech queue: the queue, the four critical slots and the death sequence.
#include "game/audio/Speak.h"

#include "engine/audio/SoundBuffer.h"
#include "engine/core/DebugPrintf.h"
#include "game/audio/AudioMix.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"

namespace Gravlin::AD
{
namespace
{
// Plays speech in turn: pushed lines wait in a queue that Tick drains, while critical lines take
// their speaker's slot at once and hold the queue back until they are nearly over. Starting,
// cutting and finishing share the same handles and callback pointers, so a callback can re-enter
// the class in the middle of a method. For that reason slots are emptied before their callback is
// told, and state is read again afterwards. Once the death sequence is triggered, Tick runs only
// its two timers until it is cleared.
constexpr int kSpeakers = 4;

bool IsSpeaker(int who)
{
    return who >= 0 && who < kSpeakers;
}
} // namespace

Speak_c::Speak_c() : m_criticalVoices(kSpeakers), m_criticalCallbacks(kSpeakers) {}

void Speak_c::FadeOut(Engine::AD::SourceHandle& voice)
{
    if (voice)
    {
        voice->StopSound(false);
        voice.reset();
    }
}

void Speak_c::Tell(Engine::Templates::NotadPointer<SpeakFinishedCallback_c>& callback)
{
    SpeakFinishedCallback_c* cb = callback.Get();
    callback = nullptr;
    if (cb != nullptr)
    {
        (*cb)();
    }
}

Engine::AD::SourceHandle const& Speak_c::GetCriticalVoice(int who) const
{
    static Engine::AD::SourceHandle const s_none;
    return IsSpeaker(who) ? m_criticalVoices[static_cast<std::size_t>(who)] : s_none;
}

void Speak_c::PushConversation(WHO::Enum who, Engine::AD::SoundBase_c& line)
{
    PushConversationCore(who, line, 0.0f, nullptr);
}
void Speak_c::PushConversation(WHO::Enum who, Engine::AD::SoundBase_c& line, float delay)
{
    PushConversationCore(who, line, delay, nullptr);
}
void Speak_c::PushConversation(WHO::Enum who, Engine::AD::SoundBase_c& line, float delay,
                               SpeakFinishedCallback_c& cb)
{
    PushConversationCore(who, line, delay, &cb);
}
void Speak_c::PushConversation(WHO::Enum who, Engine::AD::SoundBase_c& line, SpeakFinishedCallback_c& cb)
{
    PushConversationCore(who, line, 0.0f, &cb);
}

void Speak_c::PushConversationCore(WHO::Enum who, Engine::AD::SoundBase_c& line, float delay,
                                   SpeakFinishedCallback_c* cb)
{
    if (m_disabledThisFrame)
    {
        return;
    }
    if (!IsSpeaker(who))
    {
        DebugPrintf("SPEECH: speaker %d refused, line dropped\n", static_cast<int>(who));
        return;
    }
    if (who == WHO::OUTSIDE)
    {
        line.Play(kSilencedB, delay, m_outsideVoice);
        return;
    }
    Conversation_s entry;
    entry.speaker = who;
    entry.line = &line;
    entry.delay = delay;
    entry.callback = cb;
    m_queue.push_back(std::move(entry));
}

float Speak_c::PushCriticalConversation(WHO::Enum who, Engine::AD::SoundBase_c& line)
{
    return PushCriticalCore(who, line, nullptr);
}
float Speak_c::PushCriticalConversation(WHO::Enum who, Engine::AD::SoundBase_c& line,
                                        SpeakFinishedCallback_c& cb)
{
    return PushCriticalCore(who, line, &cb);
}

float Speak_c::PushCriticalCore(WHO::Enum who, Engine::AD::SoundBase_c& line, SpeakFinishedCallback_c* cb)
{
    if (!IsSpeaker(who))
    {
        // Told at once, as when speech is off, so that a command waiting on it goes on.
        DebugPrintf("SPEECH: speaker %d refused for a critical line\n", static_cast<int>(who));
        if (cb != nullptr)
        {
            (*cb)();
        }
        return 0.0f;
    }
    float length = 0.0f;
    if (m_disabledThisFrame)
    {
        if (cb != nullptr)
        {
            (*cb)();
        }
    }
    else
    {
        std::size_t const i = static_cast<std::size_t>(who);
        // Only an ordinary line by the same speaker is cut; another speaker's line plays on
        // beneath the critical one.
        if (m_currentVoice && who == m_currentSpeaker)
        {
            FadeOut(m_currentVoice);
        }
        Tell(m_currentCallback);
        // The slot is emptied before its callback is told; a callback told here may start another
        // line in the same slot, which this line then cuts in its turn.
        int rounds = 0;
        // One pass is enough unless the told callback pushes another critical line for the same
        // speaker; the slot is then full again and the next pass cuts that line too. The bound of
        // 8 rounds ends the exchange.
        while ((m_criticalVoices[i] || m_criticalCallbacks[i]) && rounds < kMaxCutRounds)
        {
            ++rounds;
            if (who == m_currentSpeaker)
            {
                FadeOut(m_criticalVoices[i]);
            }
            m_criticalVoices[i].reset();
            Tell(m_criticalCallbacks[i]);
        }
        if (m_criticalVoices[i] || m_criticalCallbacks[i])
        {
            // The lines cut here keep starting new ones: the latest stays, this one is dropped.
            DebugPrintf("SPEECH: speaker %d's critical lines keep restarting, line dropped\n",
                        static_cast<int>(who));
            if (cb != nullptr)
            {
                (*cb)();
            }
        }
        else
        {
            m_criticalCallbacks[i] = cb;
            line.Play(kSilencedB, m_criticalVoices[i]);
            length = m_criticalVoices[i] ? m_criticalVoices[i]->GetLength() : 0.0f;
            m_currentSpeaker = who;
        }
    }
    // When Play gave no voice, this check finds the slot empty and tells the new callback at once,
    // so a caller waiting on it goes on.
    CheckCriticalsHaveFinishedAndIssueCallbacks(who);
    return length;
}

// The speaker is compared only after the critical callback has run, since that callback may push
// speech and change the current speaker. Lines still waiting in the queue are left alone.
void Speak_c::StopSpeech(WHO::Enum who)
{
    if (!IsSpeaker(who))
    {
        return;
    }
    std::size_t const i = static_cast<std::size_t>(who);
    FadeOut(m_criticalVoices[i]);
    Tell(m_criticalCallbacks[i]);
    if (who == m_currentSpeaker && m_currentVoice)
    {
        FadeOut(m_currentVoice);
        Tell(m_currentCallback);
    }
}

void Speak_c::StopVoiceAndClear()
{
    if (!m_currentVoice)
    {
        return;
    }
    FadeOut(m_currentVoice);
    Tell(m_currentCallback);
}

// Slots are cut in index order, and a callback may start a new critical line while the loop runs.
// One started in a later slot is cut in its turn; one started in the same or an earlier slot plays
// on.
void Speak_c::StopCriticalVoiceAndClear()
{
    for (std::size_t i = 0; i < kSpeakers; ++i)
    {
        if (m_criticalVoices[i])
        {
            FadeOut(m_criticalVoices[i]);
            Tell(m_criticalCallbacks[i]);
        }
    }
}

void Speak_c::ClearConversation()
{
    // The voice is cut before the queue is emptied, so lines its callback pushes are removed as
    // well.
    StopVoiceAndClear();
    m_queue.clear();
}

bool Speak_c::CheckCriticalsHaveFinishedAndIssueCallbacks(WHO::Enum who)
{
    bool finished = true;
    for (std::size_t i = 0; i < kSpeakers; ++i)
    {
        // The slot of the asking speaker has to reach 0.98, the others 0.9. At a played value of
        // 0.95, a RUZOV line holds back a queued RUZOV line but lets a BEXO line start.
        float const threshold = static_cast<int>(i) == who ? kSameSpeakerFinish : kOtherSpeakerFinish;
        if (m_criticalVoices[i] && m_criticalVoices[i]->GetPlayedT() < threshold)
        {
            finished = false;
            continue;
        }
        // Emptied before telling: the callback may start the speaker's next critical line here, and
        // that line then holds the slot (and the queue) until it has played in its turn.
        m_criticalVoices[i].reset();
        Tell(m_criticalCallbacks[i]);
        if (m_criticalVoices[i] && m_criticalVoices[i]->GetPlayedT() < threshold)
        {
            finished = false;
        }
    }
    return finished;
}

void Speak_c::TriggerDeathSpeech()
{
    if (m_deathRunning)
    {
        return;
    }
    Engine::AD::SoundBuffer_c::TickAll(0.0f);
    m_disabledThisFrame = false;
    ClearConversation();
    StopVoiceAndClear();
    StopCriticalVoiceAndClear();
    Engine::AD::SoundBuffer_c::TickAll(0.0f);
    m_currentSpeaker = WHO::RUZOV;
    m_deathRunning = true;
    m_stingTimer = kStingDelay;
    m_lineTimer = kDeathLineDelay;
}

bool Speak_c::IsDeathSpeechFinished() const
{
    return m_deathRunning && m_stingTimer <= 0.0f && m_lineTimer <= 0.0f && m_deathVoice &&
           m_deathVoice->GetPlayedT() >= kDeathLineFinish;
}

void Speak_c::ClearDeathSpeech()
{
    FadeOut(m_deathVoice);
    m_stingTimer = kStingDelay;
    m_lineTimer = kDeathLineDelay;
    ClearConversation();
    m_disabledThisFrame = false;
    m_deathRunning = false;
}

void Speak_c::Reset()
{
    StopVoiceAndClear();
    StopCriticalVoiceAndClear();
    ClearDeathSpeech();
}

// Empties speech but leaves the death sequence's voice, timers and flag as they are, unlike Reset.
void Speak_c::ResetForBoss()
{
    ClearConversation();
    StopVoiceAndClear();
    StopCriticalVoiceAndClear();
    Engine::AD::SoundBuffer_c::TickAll(0.0f);
}

// How far the playing line must get before the head of the queue may start. With nothing waiting
// it plays to 1.0; a following line by the same speaker may start at 0.98 and one by another
// speaker at 0.9, so a change of speaker overlaps a little more.
float Speak_c::CurrentThreshold() const
{
    if (m_queue.empty())
    {
        return 1.0f;
    }
    return m_queue.front().speaker == m_currentSpeaker ? kSameSpeakerFinish : kOtherSpeakerFinish;
}

void Speak_c::TickDeath(float dt)
{
    // The two timers run one after the other, and a Tick that ends the first returns before
    // touching the second. With dt 0.5, the sting plays on the fifth Tick (2.5 / 0.5) and the line
    // two Ticks later (1.0 / 0.5).
    if (m_stingTimer > 0.0f)
    {
        m_stingTimer -= dt;
        if (m_stingTimer > 0.0f)
        {
            return;
        }
        m_stingTimer = 0.0f;
        SoundList_c::SFX_DEAD_STING.Play(kSilencedB, 1.0f);
        return;
    }
    if (m_lineTimer > 0.0f)
    {
        m_lineTimer -= dt;
        if (m_lineTimer <= 0.0f)
        {
            m_lineTimer = 0.0f;
            m_deathVoice.reset();
            SoundList_c::SPEECH_RUZOV_BEXO_DEAD.Play(kSilencedB, 0.0f, 1.0f, m_deathVoice);
            AudioTune_c::Instance().SetTune(AudioTune_c::TUNES::MENU, 2.0f);
        }
    }
    // The offsets are added again on each Tick from the one after the sting until the line has
    // stopped; the wait before the sting returns earlier and leaves the buses alone.
    if ((m_deathVoice && !m_deathVoice->IsStopped()) || m_lineTimer != 0.0f)
    {
        AddBusOffsetClamped(10, kSilencedB);
        AddBusOffsetClamped(2, kSilencedB);
        AddBusOffsetClamped(9, kSilencedB);
    }
}

void Speak_c::Tick(float dt)
{
    float const threshold = CurrentThreshold();
    if (m_deathRunning)
    {
        TickDeath(dt);
        return;
    }
    if (!m_currentVoice || m_currentVoice->GetPlayedT() >= threshold)
    {
        Tell(m_currentCallback);
        if (!m_queue.empty())
        {
            if (m_disabledThisFrame)
            {
                ClearConversation();
                StopVoiceAndClear();
                StopCriticalVoiceAndClear();
            }
            else if (CheckCriticalsHaveFinishedAndIssueCallbacks(m_queue.front().speaker) && !m_queue.empty())
            {
                Conversation_s& head = m_queue.front();
                // A delay of 0.5 with dt 0.25 lets the line start on the second Tick that gets
                // this far.
                head.delay -= dt;
                if (head.delay <= 0.0f)
                {
                    // The entry is moved out before pop_front destroys it; head must not be used
                    // after that.
                    Conversation_s next = std::move(head);
                    m_queue.pop_front();
                    m_currentVoice.reset();
                    m_currentSpeaker = next.speaker;
                    m_currentCallback = next.callback.Get();
                    if (next.line != nullptr)
                    {
                        next.line->Play(kSilencedB, m_currentVoice);
                    }
                }
            }
        }
    }
    // The flag lasts one ordinary Tick, so whoever disables speech has to set it again each frame.
    m_disabledThisFrame = false;
}
} // namespace Gravlin::AD
