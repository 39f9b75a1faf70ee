// The particle property-list cache: one dictionary per name, loaded on first request with the
// stage's thread-safe property-list load. One mutex guards the map (the loading thread fills it).
#include "engine/scene/EffectsParticleSystem.h"

#include <map>
#include <mutex>

#include "engine/core/DebugPrintf.h"
#include "platform/stage/FileUtils.h"

namespace Engine::Effects
{
std::atomic<bool> EffectsParticleSystem::m_cacheIsSealed{false};

namespace
{
std::mutex s_mutex;
std::map<std::string, Stage::PlistValue>& Cache()
{
    static std::map<std::string, Stage::PlistValue>* s_cache = new std::map<std::string, Stage::PlistValue>();
    return *s_cache;
}
} // namespace

Stage::PlistValue const* EffectsParticleSystem::GetParticleSystem(std::string const& name)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    auto const found = Cache().find(name);
    if (found != Cache().end())
    {
        return &found->second;
    }
    if (m_cacheIsSealed.load())
    {
        DebugPrintf("PARTICLES: cache sealed; '%s' is not in it\n", name.c_str());
        return nullptr;
    }
    std::string const fullPath = Stage::FileUtils::Instance().FullPathForName(name);
    auto const inserted = Cache().emplace(name, Stage::PropertyList::LoadDictionaryFromFile(fullPath));
    return &inserted.first->second;
}

std::size_t EffectsParticleSystem::CachedCount()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    return Cache().size();
}

void EffectsParticleSystem::ReleaseCache()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    Cache().clear();
    m_cacheIsSealed.store(false);
}
} // namespace Engine::Effects
