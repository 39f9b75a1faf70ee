#pragma once
// The speech queue: the game's voices take turns. Ordinary lines wait in a queue and start one after
// another, each after its delay (counted only while it is at the head and no critical line still
// plays); critical lines start at once in one slot per speaker; a callback is told when its line has
// finished or was cut. It also runs the death sequence: the sting 2.5 s after the trigger, the baron's
// line 1.0 s later with the death tune, the effects, ambience and tunes held at -96 dB meanwhile.
// Lines are entries of the sound bank played at their own volume; the queue holds the sources.
// Callbacks are auto-nulling, so one destroyed meanwhile is skipped; a callback may push or clear
// speech. A line that cannot play gives a stopped source and so counts as finished. GL thread only.
#include <deque>
#include <memory>
#include <vector>

#include "engine/audio/SoundBase.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Singleton.h"

namespace Gravlin::AD
{
// Told once when the line it was pushed with has finished or was cut.
class SpeakFinishedCallback_c : public Engine::Templates::NotadPointerTarget
{
public:
    virtual ~SpeakFinishedCallback_c() = default;
    virtual void operator()() = 0;
};

class Speak_c : public Engine::Templates::Singleton_c<Speak_c>
{
public:
    struct WHO
    {
        enum Enum
        {
            BEXO = 0,
            RUZOV = 1,
            GLIMZERS = 2,
            OUTSIDE = 3, // played at once, outside the queue
            NOBODY = 4,
        };
    };

    struct Conversation_s
    {
        WHO::Enum speaker = WHO::NOBODY;
        Engine::AD::SoundBase_c* line = nullptr; // borrowed: a bank entry
        float delay = 0.0f;                      // seconds still to wait at the head of the queue
        Engine::Templates::NotadPointer<SpeakFinishedCallback_c> callback;
    };

    static constexpr float kSameSpeakerFinish = 0.98f;
    static constexpr float kOtherSpeakerFinish = 0.9f;
    static constexpr float kDeathLineFinish = 0.35f;
    static constexpr float kStingDelay = 2.5f;
    static constexpr float kDeathLineDelay = 1.0f;
    // How many lines, each started by the callback of the one cut before it, one critical push cuts.
    static constexpr int kMaxCutRounds = 8;

    Speak_c();
    ~Speak_c() = default;

    // Speech disabled this frame: nothing (the callback is not told). Speaker 3: plays at once with
    // the entry's delayed play, no callback. A speaker outside 0..3 is refused with a log line.
    void PushConversation(WHO::Enum who, Engine::AD::SoundBase_c& line);
    void PushConversation(WHO::Enum who, Engine::AD::SoundBase_c& line, float delay);
    void PushConversation(WHO::Enum who, Engine::AD::SoundBase_c& line, float delay,
                          SpeakFinishedCallback_c& cb);
    void PushConversation(WHO::Enum who, Engine::AD::SoundBase_c& line, SpeakFinishedCallback_c& cb);
    // Plays at once in the speaker's critical slot; the line's length in seconds (0 when disabled,
    // refused or no source came back).
    float PushCriticalConversation(WHO::Enum who, Engine::AD::SoundBase_c& line);
    float PushCriticalConversation(WHO::Enum who, Engine::AD::SoundBase_c& line, SpeakFinishedCallback_c& cb);

    void StopSpeech(WHO::Enum who);
    void StopVoiceAndClear();
    void StopCriticalVoiceAndClear();
    // StopVoiceAndClear, then the queue emptied; queued callbacks are dropped untold.
    void ClearConversation();
    // Tells and clears the critical callbacks of finished lines; true when no critical line plays.
    bool CheckCriticalsHaveFinishedAndIssueCallbacks(WHO::Enum who);
    void TriggerDeathSpeech();
    bool IsDeathSpeechFinished() const;
    void ClearDeathSpeech();
    void Reset();
    void ResetForBoss();
    void DisableSpeechThisFrame(bool disable) { m_disabledThisFrame = disable; }
    bool ConversationEmpty() const { return m_queue.empty(); }
    void Tick(float dt);

    std::deque<Conversation_s> const& GetQueue() const { return m_queue; }
    WHO::Enum GetCurrentSpeaker() const { return m_currentSpeaker; }
    Engine::AD::SourceHandle const& GetCurrentVoice() const { return m_currentVoice; }
    Engine::AD::SourceHandle const& GetCriticalVoice(int who) const;
    Engine::AD::SourceHandle const& GetDeathVoice() const { return m_deathVoice; }
    bool IsDeathSequenceRunning() const { return m_deathRunning; }
    bool IsSpeechDisabledThisFrame() const { return m_disabledThisFrame; }

private:
    void PushConversationCore(WHO::Enum who, Engine::AD::SoundBase_c& line, float delay,
                              SpeakFinishedCallback_c* cb);
    float PushCriticalCore(WHO::Enum who, Engine::AD::SoundBase_c& line, SpeakFinishedCallback_c* cb);
    void TickDeath(float dt);
    float CurrentThreshold() const;
    // Fades a held voice out fast and lets it go.
    static void FadeOut(Engine::AD::SourceHandle& voice);
    // Tells a callback (if still alive) after clearing the pointer, so it may push anew.
    static void Tell(Engine::Templates::NotadPointer<SpeakFinishedCallback_c>& callback);

    WHO::Enum m_currentSpeaker = WHO::NOBODY;
    Engine::AD::SourceHandle m_currentVoice;
    Engine::Templates::NotadPointer<SpeakFinishedCallback_c> m_currentCallback;
    std::deque<Conversation_s> m_queue;
    std::vector<Engine::AD::SourceHandle> m_criticalVoices;
    std::vector<Engine::Templates::NotadPointer<SpeakFinishedCallback_c>> m_criticalCallbacks;
    Engine::AD::SourceHandle m_outsideVoice;
    bool m_deathRunning = false;
    Engine::AD::SourceHandle m_deathVoice;
    float m_stingTimer = 0.0f;
    float m_lineTimer = 0.0f;
    bool m_disabledThisFrame = false;
};
} // namespace Gravlin::AD
