#pragma once
// Voice-limit groups and the wave cache. A group caps how many sounds of one family play at once and
// decides what gives way when it is full (the oldest, the furthest positioned, or the new sound);
// callers file the handles of the sounds they play into it. The wave cache is a pre-load table of
// names that the program seals and disables at boot; decoded files are kept by WaveBuffers_c instead,
// on their first play. Mix lock for the groups.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Autolist.h"

namespace Engine::AD
{
class Source_c;

class SoundBuffer_c : public Templates::Autolist<SoundBuffer_c>
{
public:
    SoundBuffer_c(unsigned maximum, bool killOldest, bool killFurthest);
    ~SoundBuffer_c() override;
    SoundBuffer_c(SoundBuffer_c const&) = delete;
    SoundBuffer_c& operator=(SoundBuffer_c const&) = delete;

    /// When full: the oldest filed sound stops at once and leaves the group.
    void KillOldest();
    /// When full: the positioned sound with the lowest distance attenuation stops at once and leaves
    /// (the first such on a tie); without positioned sounds, KillOldest.
    void KillFurthest();
    /// The filing protocol, step 1: makes room by the group's rule; false when the group is full and
    /// kills nothing, so the sound must not be played.
    bool MakeRoom();
    /// Steps 3 and 4: files the handle (even an empty one, or one whose play failed).
    void File(std::shared_ptr<Source_c> const& source);

    /// Every group drops its filed handles that are empty or whose sources stopped.
    static void TickAll(float dt);
    /// Every group fades its sounds out fast and drops all handles.
    static void StopAndFlushAll();

    unsigned GetCount() const { return m_count; }
    unsigned GetMaximum() const { return m_maximum; }
    std::vector<std::shared_ptr<Source_c>> const& GetSources() const { return m_sources; }

private:
    void Prune();

    bool m_killOldest;
    bool m_killFurthest;
    unsigned m_maximum;
    unsigned m_count = 0;
    std::vector<std::shared_ptr<Source_c>> m_sources; // oldest first
    std::vector<std::shared_ptr<Source_c>> m_dropped; // empty; its storage is kept for Prune
};

class WaveCache_c
{
public:
    struct CacheEntry_s
    {
        virtual ~CacheEntry_s() = default;
        std::string m_name;
        unsigned char const* m_data = nullptr; // borrowed; never filled in this program
        std::int32_t m_size = 0;
        std::int32_t m_value1 = 0;
        std::int32_t m_value2 = 0;
        bool m_flag = false;
    };

    /// The one cache; it lives for the whole process, since static sound entries use it at load and
    /// at exit.
    static WaveCache_c& Instance();

    /// While enabled: the name joins the pre-cache list unless it is listed already.
    void AddPreCache(std::string const& name);
    /// Disabled from now on; the pre-cache list is emptied.
    void SealCache();
    bool IsDisabled() const { return !m_enabled; }
    /// The first entry whose name is not less than name, or null.
    CacheEntry_s const* GetCacheEntry(std::string const& name) const;
    CacheEntry_s* GetCacheEntryWritable(std::string const& name);
    /// An entry of that name with no data; loads nothing.
    CacheEntry_s ManualLoad(std::string const& name) const;
    void AddEntry(std::string const& name) { (void)name; }
    std::vector<std::string> const& GetPreCacheList() const { return m_preCache; }

private:
    WaveCache_c();

    bool m_enabled = true;
    std::vector<CacheEntry_s> m_entries; // sorted by name
    std::vector<std::string> m_preCache;
};
} // namespace Engine::AD
