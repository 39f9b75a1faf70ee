// The phase events of the frame.
#include "game/phases/PhaseTrace.h"

#include "game/phases/PhaseEntry.h"

namespace Gravlin::PhaseTrace
{
namespace
{
// The limit is tested before an event is added, so the text can pass 4096 characters by one event.
// The next call then empties all of it, not just the oldest part.
constexpr std::size_t kDropAfter = 4096;

std::string& Events()
{
    static std::string s_events;
    return s_events;
}

void Add(std::string const& event)
{
    std::string& events = Events();
    if (events.size() > kDropAfter)
    {
        events.clear();
    }
    if (!events.empty())
    {
        events += ';';
    }
    events += event;
}
} // namespace

void Loaded(std::string const& phase)
{
    Add("load=" + phase);
}

void Finished(std::string const& phase)
{
    Add("done=" + phase);
}

void Spawned(PhaseEntry_c const& entry)
{
    Add("spawn=" + entry.m_name + "/" + TypeName(entry.m_type));
}

void Picked(int type, int weather, bool intro)
{
    Add(std::string(intro ? "intro=" : "pick=") + TypeName(type) + "/" + std::to_string(weather));
}

std::string Take()
{
    std::string taken;
    // The swap hands over the text without copying it and leaves the static string empty, so no
    // event is returned twice.
    taken.swap(Events());
    return taken;
}
} // namespace Gravlin::PhaseTrace
