// Voice-limit groups and the wave cache.
#include "engine/audio/SoundBuffer.h"

#include <algorithm>
#include <mutex>

#include "engine/audio/Core.h"
#include "engine/audio/Source.h"

namespace Engine::AD
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;
}

// The reservation covers a group at its cap; File still appends beyond it, and the list then
// grows.
SoundBuffer_c::SoundBuffer_c(unsigned maximum, bool killOldest, bool killFurthest)
    : m_killOldest(killOldest), m_killFurthest(killFurthest), m_maximum(maximum)
{
    m_sources.reserve(maximum);
}

// The voice manager's own lists hold handles too, so a source still fading out survives the loss
// of the group's handle.
SoundBuffer_c::~SoundBuffer_c()
{
    Lock lock(Core_c::MixMutex());
    for (std::shared_ptr<Source_c> const& source : m_sources)
    {
        if (source)
        {
            source->StopSound(false);
        }
    }
    m_sources.clear();
}

// File appends, so the front entry is the oldest. Below the cap nothing happens.
void SoundBuffer_c::KillOldest()
{
    Lock lock(Core_c::MixMutex());
    if (m_count < m_maximum || m_sources.empty())
    {
        return;
    }
    // This copy keeps the source alive after its entry is erased, until it has been stopped.
    std::shared_ptr<Source_c> const oldest = m_sources.front();
    m_sources.erase(m_sources.begin());
    // The count is unsigned, so lowering it from 0 would wrap to a huge value.
    m_count = m_count > 0 ? m_count - 1 : 0;
    if (oldest)
    {
        oldest->StopSoundInstant();
    }
}

void SoundBuffer_c::KillFurthest()
{
    Lock lock(Core_c::MixMutex());
    if (m_count < m_maximum)
    {
        return;
    }
    Source_c* furthest = nullptr;
    for (std::shared_ptr<Source_c> const& source : m_sources)
    {
        // Empty handles and sounds that are not positioned are passed over. The strict comparison
        // keeps the first of equals: with -6, -20 and -20 dB the second entry is chosen.
        if (source && source->GetSoundType() == Source_c::SOUND_TYPE::POSITIONED &&
            (furthest == nullptr ||
             source->GetDistanceAttenuationdB() < furthest->GetDistanceAttenuationdB()))
        {
            furthest = source.get();
        }
    }
    if (furthest == nullptr)
    {
        // KillOldest takes the mix lock again, which works because the mutex is recursive.
        KillOldest();
        return;
    }
    std::shared_ptr<Source_c> keep; // holds the source while its entries leave
    // The walk goes on after a match, so a source filed more than once loses every entry.
    for (auto it = m_sources.begin(); it != m_sources.end();)
    {
        if (it->get() == furthest)
        {
            keep = *it;
            it = m_sources.erase(it);
        }
        else
        {
            ++it;
        }
    }
    m_count = m_count > 0 ? m_count - 1 : 0;
    furthest->StopSoundInstant();
}

// The furthest rule wins when both kill flags are set. Both kill methods do nothing below the cap,
// so calling this before each play costs no sound while there is room.
bool SoundBuffer_c::MakeRoom()
{
    if (m_killFurthest)
    {
        KillFurthest();
        return true;
    }
    if (m_killOldest)
    {
        KillOldest();
        return true;
    }
    return m_count < m_maximum;
}

void SoundBuffer_c::File(std::shared_ptr<Source_c> const& source)
{
    Lock lock(Core_c::MixMutex());
    m_sources.push_back(source);
    // The count stops at the cap while the list does not: with a maximum of 4, a fifth filing
    // without MakeRoom leaves 5 handles and a count of 4.
    m_count = std::min(m_maximum, m_count + 1);
}

// Takes no lock itself; TickAll holds the mix lock around it.
void SoundBuffer_c::Prune()
{
    // Dropping a handle may delete its source; the list is changed only by this walk meanwhile, so the
    // dropped handles wait until it is over. They wait in the group's kept storage (taken for the walk,
    // so a prune the deletions start finds none), and a sound ending reaches the heap only when more
    // end at once than ever before.
    std::vector<std::shared_ptr<Source_c>> dropped;
    dropped.swap(m_dropped);
    for (auto it = m_sources.begin(); it != m_sources.end();)
    {
        if (!*it || (*it)->IsStopped())
        {
            dropped.push_back(std::move(*it));
            it = m_sources.erase(it);
            m_count = m_count > 0 ? m_count - 1 : 0;
        }
        else
        {
            ++it;
        }
    }
    // Sources whose last handle was here are deleted now, with the walk over and the list
    // consistent.
    dropped.clear();
    // Hands the emptied vector back with its capacity for the next prune.
    dropped.swap(m_dropped);
}

// The voice manager also calls this in the middle of a play, with dt 0, when it finds no free or
// low-priority voice, so pruning must not depend on elapsed time.
void SoundBuffer_c::TickAll(float dt)
{
    (void)dt;
    Lock lock(Core_c::MixMutex());
    ForEach([](SoundBuffer_c& group) { group.Prune(); });
}

void SoundBuffer_c::StopAndFlushAll()
{
    Lock lock(Core_c::MixMutex());
    ForEach(
        [](SoundBuffer_c& group)
        {
            for (std::shared_ptr<Source_c> const& source : group.m_sources)
            {
                if (source)
                {
                    source->StopSound(false);
                }
            }
            std::vector<std::shared_ptr<Source_c>> dropped;
            // The group's list is empty and its count 0 before the handles drop at the end of the
            // lambda, so a deletion they cause meets a group already reset.
            dropped.swap(group.m_sources);
            group.m_count = 0;
        });
}

WaveCache_c& WaveCache_c::Instance()
{
    static WaveCache_c* s_cache = new WaveCache_c(); // owned, lives until the process ends
    return *s_cache;
}

WaveCache_c::WaveCache_c()
{
    m_preCache.reserve(200);
}

// Sound entries call this for each of their names as they are constructed; after SealCache such
// calls change nothing.
void WaveCache_c::AddPreCache(std::string const& name)
{
    if (!m_enabled || std::find(m_preCache.begin(), m_preCache.end(), name) != m_preCache.end())
    {
        return;
    }
    m_preCache.push_back(name);
}

void WaveCache_c::SealCache()
{
    m_enabled = false;
    m_preCache.clear();
}

// A binary search, which needs m_entries sorted by name. The result can carry another name: with
// entries "b" and "d", asking for "c" gives "d", and asking for "e" gives null.
WaveCache_c::CacheEntry_s const* WaveCache_c::GetCacheEntry(std::string const& name) const
{
    auto const it =
        std::lower_bound(m_entries.begin(), m_entries.end(), name,
                         [](CacheEntry_s const& e, std::string const& n) { return e.m_name < n; });
    return it == m_entries.end() ? nullptr : &*it;
}

WaveCache_c::CacheEntry_s* WaveCache_c::GetCacheEntryWritable(std::string const& name)
{
    // Shares the const search; casting const away is valid because this method runs on a non-const
    // cache.
    return const_cast<CacheEntry_s*>(static_cast<WaveCache_c const*>(this)->GetCacheEntry(name));
}

WaveCache_c::CacheEntry_s WaveCache_c::ManualLoad(std::string const& name) const
{
    CacheEntry_s entry;
    entry.m_name = name;
    return entry;
}
} // namespace Engine::AD
