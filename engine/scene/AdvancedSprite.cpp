// The sprite-sheet cache as it stands: sheet names and how they were cached, filled by the loading
// thread while the GL thread leaves the cache alone, and emptied by the scene release.
#include "engine/scene/AdvancedSprite.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/DebugPrintf.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Game.h"

namespace Engine::AdvancedSprite
{
// Turns sheet names into texture file names and keeps a process-wide map of the sheets accepted so
// far. CacheSpriteSheet passes the seal test, then the file test, and only then records the name
// under the mutex; the two queries take the same mutex. ReleaseAll empties the map and lifts the
// seal, which lets the cache be filled again.
std::atomic<bool> AdvancedSprite_c::m_cacheIsSealed{false};

namespace
{
std::mutex s_cacheMutex;
std::unordered_map<std::string, bool>& Cache() // sheet name -> cached as single frames
{
    // The map is never deleted, so it stays usable while other statics are destroyed at exit. The
    // returned reference is unguarded: callers hold s_cacheMutex for as long as they use it.
    static std::unordered_map<std::string, bool>* s_cache = new std::unordered_map<std::string, bool>();
    return *s_cache;
}
} // namespace

std::string AdvancedSprite_c::GetTextureInfoFromSpriteSheetName(std::string const& sheetName, bool* hiDef)
{
    if (Game_c::m_useHiDefTextures)
    {
        std::string const hiDefFile = sheetName + "@2x.png";
        if (General::FileUtils::FileExists(hiDefFile, nullptr))
        {
            if (hiDef != nullptr)
            {
                *hiDef = true;
            }
            return hiDefFile;
        }
    }
    if (hiDef != nullptr)
    {
        *hiDef = false;
    }
    // The plain name is returned without a file test, so CacheSpriteSheet tests the result itself.
    return sheetName + ".png";
}

bool AdvancedSprite_c::CacheSpriteSheet(std::string const& sheetName, bool single)
{
    if (m_cacheIsSealed.load())
    {
        DebugPrintf("SPRITES: cache sealed; sheet '%s' not cached\n", sheetName.c_str());
        return false;
    }
    if (!General::FileUtils::FileExists(GetTextureInfoFromSpriteSheetName(sheetName, nullptr), nullptr))
    {
        DebugPrintf("SPRITES: sheet '%s' has no texture file\n", sheetName.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(s_cacheMutex);
    // Caching a sheet again overwrites its flag and leaves the count unchanged.
    Cache()[sheetName] = single;
    return true;
}

bool AdvancedSprite_c::IsSpriteSheetCached(std::string const& sheetName)
{
    std::lock_guard<std::mutex> lock(s_cacheMutex);
    return Cache().count(sheetName) != 0;
}

std::size_t AdvancedSprite_c::CachedSheetCount()
{
    std::lock_guard<std::mutex> lock(s_cacheMutex);
    return Cache().size();
}

void AdvancedSprite_c::Tick(float dt, bool paused)
{
    (void)dt;
    (void)paused;
}

void AdvancedSprite_c::ReleaseAll(Stage::Layer* layer)
{
    (void)layer;
    std::lock_guard<std::mutex> lock(s_cacheMutex);
    Cache().clear();
    m_cacheIsSealed.store(false);
}
} // namespace Engine::AdvancedSprite
