#pragma once
// Animated sprites and the process-wide sprite-sheet cache. What it does now: the texture-file lookup
// of a sheet name, a sheet cache that records which sheets were cached (as single frames or as
// animations) without reading their frames, its seal flag, and the two per-frame/release calls of
// the frame tick, which have no sprites to walk yet.
#include <atomic>
#include <string>

namespace Stage
{
class Layer;
}

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c
{
public:
    // Set once the loading thread has filled the cache for a scene; cleared by ReleaseAll.
    static std::atomic<bool> m_cacheIsSealed;

    // The texture file of a sheet: name + "@2x.png" when high-definition textures are on and that file
    // exists, else name + ".png". hiDef receives whether the "@2x" file was chosen.
    static std::string GetTextureInfoFromSpriteSheetName(std::string const& sheetName, bool* hiDef);

    // Loading thread: records the sheet in the cache (single = frames used one by one). Now: the
    // frames are not read yet; false when the sheet's texture file does not exist (one log line).
    static bool CacheSpriteSheet(std::string const& sheetName, bool single);
    static bool IsSpriteSheetCached(std::string const& sheetName);
    static std::size_t CachedSheetCount();

    // Every sprite's animation step; paused sprites still receive the flag. Now: no sprites exist.
    static void Tick(float dt, bool paused);
    // Releases the sprites and batches of the layer and empties the sheet cache (the seal is lifted).
    static void ReleaseAll(Stage::Layer* layer);
};
} // namespace Engine::AdvancedSprite
