#pragma once
// The speech queue. What exists now: lines are queued by their sound-bank name with their delay and
// counted, and Tick drops the head line once its delay has run out (nothing is played: the sound bank
// and the voices are not built). Enough for the callers to queue what they say; the queue is never
// longer than kMaxQueued (older lines are dropped with a log line). GL thread only.
#include <deque>
#include <string>

#include "engine/core/Singleton.h"

namespace Gravlin::AD
{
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
        };
    };

    struct Line_s
    {
        WHO::Enum speaker = WHO::BEXO;
        std::string line;
        float delay = 0.0f; // seconds after the line reaches the head of the queue
    };

    static constexpr std::size_t kMaxQueued = 32;

    Speak_c() = default;

    void PushConversation(WHO::Enum speaker, char const* line, float delay = 0.0f);
    // Counts the head line's delay down; a line whose delay has run out leaves the queue.
    void Tick(float dt);
    void DisableSpeechThisFrame(bool disable) { m_disabledThisFrame = disable; }
    // Drops every queued line.
    void ClearConversation() { m_queue.clear(); }

    std::deque<Line_s> const& GetQueue() const { return m_queue; }
    // Lines ever queued, and lines that reached their turn (they would have been spoken).
    unsigned long long GetPushedCount() const { return m_pushed; }
    unsigned long long GetSpokenCount() const { return m_spoken; }
    bool IsSpeechDisabledThisFrame() const { return m_disabledThisFrame; }

private:
    std::deque<Line_s> m_queue;
    unsigned long long m_pushed = 0;
    unsigned long long m_spoken = 0;
    bool m_disabledThisFrame = false;
};
} // namespace Gravlin::AD
