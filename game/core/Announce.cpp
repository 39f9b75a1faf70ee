// The announcement queue.
#include "game/core/Announce.h"

#include "engine/core/DebugPrintf.h"

namespace Gravlin::Effects::Announce
{
namespace
{
struct Queued_s
{
    std::string text;
    b2Vec2 position;
    float scale;
};
std::vector<Queued_s> s_outstanding;
unsigned long long s_shown = 0;
} // namespace

void CreateAnnounce(std::string const& text, b2Vec2 const& position, float scale)
{
    if (s_outstanding.size() >= kMaxQueued)
    {
        DebugPrintf("ANNOUNCE: queue full, \"%s\" dropped\n", text.c_str());
        return;
    }
    s_outstanding.push_back(Queued_s{text, position, scale});
}

void ProcessOutstandingAnnouncements()
{
    if (s_outstanding.empty())
    {
        return;
    }
    s_shown += s_outstanding.size();
    s_outstanding.clear();
}

std::size_t GetOutstandingCount()
{
    return s_outstanding.size();
}

unsigned long long GetShownCount()
{
    return s_shown;
}
} // namespace Gravlin::Effects::Announce
