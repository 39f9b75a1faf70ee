// The bus tree: bus 0 (the start-up jingle) stands alone; bus 1 is the root of every game sound, so
// pausing it pauses the whole game mix but not the jingle.
#include "engine/audio/MasterMixer.h"

#include "engine/core/DebugPrintf.h"

namespace Engine::AD
{
namespace
{
// Parent of each bus, by id.
constexpr std::int32_t kParents[MasterMixer_c::kBusCount] = {
    BUS::NONE, BUS::NONE, 1, 2, 2, 2, 1, 6, 6, 6, 1, 10, 10, 10, 1, 1, 1, 1, 17, 17,
};
} // namespace

bool Bus_c::GetPaused() const
{
    MasterMixer_c& mixer = MasterMixer_c::Instance();
    Bus_c const* bus = this;
    // The tree has no cycles; the bound only guards against a corrupt parent id.
    for (int depth = 0; bus != nullptr && depth < MasterMixer_c::kBusCount; ++depth)
    {
        if (bus->m_paused)
        {
            return true;
        }
        if (bus->m_parent == BUS::NONE)
        {
            return false;
        }
        bus = mixer.GetBus(bus->m_parent);
    }
    return false;
}

MasterMixer_c::MasterMixer_c()
{
    m_buses.reserve(kBusCount);
    for (std::int32_t id = 0; id < kBusCount; ++id)
    {
        m_buses.emplace_back(id, kParents[id]);
    }
}

Bus_c* MasterMixer_c::GetBus(std::int32_t id)
{
    if (id < 0 || id >= kBusCount)
    {
        DebugPrintf("AUDIO: no bus %d\n", static_cast<int>(id));
        return nullptr;
    }
    return &m_buses[static_cast<std::size_t>(id)];
}
} // namespace Engine::AD
