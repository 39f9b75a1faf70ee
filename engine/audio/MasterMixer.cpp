// The bus tree: bus 0 (the start-up jingle) stands alone; bus 1 is the root of every game sound, so
// pausing it pauses the whole game mix but not the jingle. Walks up the tree are bounded by the bus
// count, so a corrupt parent id cannot loop.
#include "engine/audio/MasterMixer.h"

#include <algorithm>
#include <mutex>

#include "engine/audio/Core.h"
#include "engine/core/DebugPrintf.h"

namespace Engine::AD
{
namespace
{
using P = Bus_c::PRIORITY;

// One bus of the table. The children must end with N, because the Bus_c constructor reads until it
// meets NONE and does not know the array's size. Slots after N are filled with 0, which is the id
// of a real bus. Five slots therefore hold at most four children.
struct BusRow_s
{
    std::int32_t id;
    std::int32_t type;
    P::Enum priority;
    float volumedB;
    std::int32_t parent;
    BUS::Enum children[5];
};

constexpr BUS::Enum N = BUS::NONE;
constexpr BUS::Enum B(int id)
{
    return static_cast<BUS::Enum>(id);
}

// Creation order of the tree (8 before 7); the mixer sorts by id afterwards.
constexpr BusRow_s kTree[MasterMixer_c::kBusCount] = {
    {0, 0, P::CRITICAL, 0.0f, N, {N}},
    {1, 1, P::CRITICAL, 0.0f, N, {B(2), B(6), B(10), B(17), N}},
    {2, 2, P::CRITICAL, 0.0f, 1, {B(3), B(4), B(5), N}},
    {3, 2, P::LOW, 0.0f, 2, {N}},
    {4, 2, P::CRITICAL, 0.0f, 2, {N}},
    {5, 2, P::CRITICAL, 0.0f, 2, {N}},
    {6, 1, P::CRITICAL, -1.0f, 1, {B(7), B(9), N}},
    {8, 3, P::CRITICAL, 0.0f, 6, {N}},
    {7, 3, P::CRITICAL, 0.0f, 6, {N}},
    {9, 2, P::CRITICAL, 0.0f, 6, {N}},
    {10, 2, P::CRITICAL, -2.0f, 1, {B(11), B(12), B(13), N}},
    {11, 2, P::CRITICAL, 0.0f, 10, {N}},
    {12, 2, P::NORMAL, 0.0f, 10, {N}},
    {13, 2, P::LOW, 0.0f, 10, {N}},
    {14, 2, P::CRITICAL, 0.0f, 1, {N}},
    {15, 2, P::CRITICAL, 0.0f, 1, {N}},
    {16, 2, P::CRITICAL, 0.0f, 1, {N}},
    {17, 2, P::CRITICAL, -3.5f, 1, {B(19), B(18), N}},
    {18, 2, P::CRITICAL, 0.0f, 17, {N}},
    {19, 2, P::CRITICAL, 0.0f, 17, {N}},
};

// Walks this bus and its ancestors while visit returns false; true when a visit returned true.
template <typename Fn>
bool AnyUpTheChain(Bus_c const* bus, Fn&& visit)
{
    MasterMixer_c& mixer = MasterMixer_c::Instance();
    // The bus itself is visited first. The longest chains in the table take three visits, such as
    // 3, 2, 1.
    for (int depth = 0; bus != nullptr && depth < MasterMixer_c::kBusCount; ++depth)
    {
        if (visit(*bus))
        {
            return true;
        }
        // A root ends the walk here, without asking GetBus for NONE.
        if (bus->GetParent() == BUS::NONE)
        {
            return false;
        }
        bus = mixer.GetBus(bus->GetParent());
    }
    return false;
}

// Searches downwards, the bus before its children, and stops at the first one with a playing
// sound. A sound on bus 7 thus makes buses 6 and 1 active too. The depth limit ends the recursion
// if the child lists ever form a loop.
bool IsActiveBounded(Bus_c const& bus, int depth)
{
    if (bus.GetPlayingCount() != 0)
    {
        return true;
    }
    if (depth >= MasterMixer_c::kBusCount)
    {
        return false;
    }
    MasterMixer_c& mixer = MasterMixer_c::Instance();
    for (BUS::Enum child : bus.GetChildren())
    {
        Bus_c const* c = mixer.GetBus(child);
        if (c != nullptr && IsActiveBounded(*c, depth + 1))
        {
            return true;
        }
    }
    return false;
}
} // namespace

Bus_c::Bus_c(BUS::Enum id, TYPE::Enum type, PRIORITY::Enum priority, float volumedB, BUS::Enum parent,
             BUS::Enum const* children)
    : m_id(id), m_type(type), m_priority(priority), m_parent(parent), m_volumedB(volumedB)
{
    for (int i = 0; children != nullptr && i < MasterMixer_c::kBusCount && children[i] != BUS::NONE; ++i)
    {
        m_children.push_back(children[i]);
    }
}

bool Bus_c::GetPaused() const
{
    // Pausing a bus changes only its own count, and the buses below find it by looking up. Pausing
    // bus 10 therefore pauses 11, 12 and 13, and lowering it again leaves any pause of their own
    // in place.
    return AnyUpTheChain(this, [](Bus_c const& b) { return b.m_paused; });
}

bool Bus_c::GetMuted() const
{
    return AnyUpTheChain(this, [](Bus_c const& b) { return b.m_muted; });
}

float Bus_c::GetCumBusVolumedB() const
{
    // Adding levels in dB equals multiplying linear gains. Bus 18 without frame offsets gives 0 -
    // 3.5 + 0 = -3.5 dB; an offset of -3 on bus 1 makes it -6.5. The visitor returns false each
    // time so that the walk reaches the root.
    float sum = 0.0f;
    AnyUpTheChain(this,
                  [&sum](Bus_c const& b)
                  {
                      sum += b.m_volumedB + b.m_frameOffsetdB;
                      return false;
                  });
    return sum;
}

bool Bus_c::IsActive() const
{
    return IsActiveBounded(*this, 0);
}

// One step of a count (never below 0); the flag follows as count > 0.
static void Step(std::int32_t& count, bool& flag, int delta)
{
    // Count and flag change together under the lock, so two threads that raise or lower at once
    // lose no step.
    std::lock_guard<std::recursive_mutex> lock(Core_c::MixMutex());
    // Raises nest: after two raises it takes two lowers to clear the flag. A surplus lower stays
    // at 0, so the next raise still takes effect.
    count = std::max(0, count + delta);
    flag = count > 0;
}

void Bus_c::RaisePauseCount()
{
    Step(m_pauseCount, m_paused, 1);
}

void Bus_c::LowerPauseCount()
{
    Step(m_pauseCount, m_paused, -1);
}

void Bus_c::RaiseMuteCount()
{
    Step(m_muteCount, m_muted, 1);
}

void Bus_c::LowerMuteCount()
{
    Step(m_muteCount, m_muted, -1);
}

void Bus_c::AddFrameOffsetdB(float dB)
{
    std::lock_guard<std::recursive_mutex> lock(Core_c::MixMutex());
    // Offsets add up until the next reset: -2 and then -1 give -3 dB.
    m_frameOffsetdB += dB;
}

void Bus_c::CountPruned()
{
    // No lock is taken here, unlike in Step, so the caller has to hold the mix lock.
    m_playingCount = std::max(0, m_playingCount - 1);
}

MasterMixer_c& MasterMixer_c::Instance()
{
    static MasterMixer_c* s_mixer = new MasterMixer_c(); // owned, lives until the process ends
    return *s_mixer;
}

MasterMixer_c::MasterMixer_c()
{
    // GetBus hands out pointers into this vector, so adding or reordering buses later would leave
    // them dangling or pointing at another bus.
    m_buses.reserve(kBusCount);
    for (BusRow_s const& row : kTree)
    {
        m_buses.emplace_back(static_cast<BUS::Enum>(row.id), static_cast<TYPE::Enum>(row.type), row.priority,
                             row.volumedB, static_cast<BUS::Enum>(row.parent), row.children);
    }
    // GetBus uses the id as the index, so the order must be exact. The table holds each id from 0
    // to 19 once, which puts bus 7 at index 7 although 8 is created before it.
    std::sort(m_buses.begin(), m_buses.end(),
              [](Bus_c const& a, Bus_c const& b) { return a.GetId() < b.GetId(); });
}

Bus_c* MasterMixer_c::GetBus(std::int32_t id)
{
    // The id comes as a plain integer and may be a bad parent or child id, so it is tested before
    // it indexes the vector. Callers must expect null.
    if (id < 0 || id >= kBusCount)
    {
        DebugPrintf("AUDIO: no bus %d\n", static_cast<int>(id));
        return nullptr;
    }
    return &m_buses[static_cast<std::size_t>(id)];
}

void MasterMixer_c::ResetFrameOffsets()
{
    // Without this reset, offsets added in one frame would carry over and pile up in the next.
    for (Bus_c& bus : m_buses)
    {
        bus.ResetFrameOffset();
    }
}
} // namespace Engine::AD
