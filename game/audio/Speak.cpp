// The speech queue's bookkeeping.
#include "game/audio/Speak.h"

#include "engine/core/DebugPrintf.h"

namespace Gravlin::AD
{
void Speak_c::PushConversation(WHO::Enum speaker, char const* line, float delay)
{
    if (m_queue.size() >= kMaxQueued)
    {
        DebugPrintf("SPEECH: queue full, oldest line '%s' dropped\n", m_queue.front().line.c_str());
        m_queue.pop_front();
    }
    m_queue.push_back(Line_s{speaker, line != nullptr ? line : "", delay});
    ++m_pushed;
}

void Speak_c::Tick(float dt)
{
    if (m_queue.empty())
    {
        return;
    }
    Line_s& head = m_queue.front();
    head.delay -= dt > 0.0f ? dt : 0.0f;
    if (head.delay <= 0.0f)
    {
        ++m_spoken;
        m_queue.pop_front();
    }
}
} // namespace Gravlin::AD
