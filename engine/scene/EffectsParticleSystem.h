#pragma once
// The process-wide particle-system description cache. What it does now: loads a particle property
// list once per name (the loading thread calls it) and keeps it; no particle system is built from it
// yet. Filled only by the loading thread while a scene loads; sealed afterwards.
#include <atomic>
#include <cstddef>
#include <string>

#include "platform/stage/PropertyList.h"

namespace Engine::Effects
{
class EffectsParticleSystem
{
public:
    static std::atomic<bool> m_cacheIsSealed;

    // The cached dictionary of the property list (loaded on first request). A missing or unreadable
    // file caches the empty value, with the stage's log line. Null once the cache is sealed and the
    // name is not in it (one log line).
    static Stage::PlistValue const* GetParticleSystem(std::string const& name);
    static std::size_t CachedCount();
    // Empties the cache and lifts the seal (scene release).
    static void ReleaseCache();
};
} // namespace Engine::Effects
