#pragma once
// Particle systems that draw each particle as an advanced sprite on a drawing layer, and the
// process-wide cache of those sprites: one list of entries per look (BatchSpriteNodeKey), each entry
// the sprites of one system, handed back at the system's end and freed after 5 s idle. GL thread only.
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/sprites/AdvancedSprite.h"
#include "platform/stage/ParticleSystem.h"

namespace Engine
{
class LayerDesc;
}

namespace Engine::Effects
{

class ParticleSystemAdvancedSprite : public Stage::ParticleSystem
{
public:
    // The sprites of one system; reused by a later system of the same look and size.
    struct CacheEntry
    {
        std::uint8_t m_inUse = 0;
        std::uint8_t m_persistent = 0;
        float m_age = 0.0f;                                       // seconds idle
        std::vector<AdvancedSprite::AdvancedSprite_c*> m_sprites; // owned: the creator's reference each
        ParticleSystemAdvancedSprite* m_owner = nullptr;          // borrowed: cleared when it hands back
    };
    using CacheList = std::list<CacheEntry>; // a list: systems keep pointers to their entries
    using SpriteCache = std::unordered_map<AdvancedSprite::BatchSpriteNodeKey, CacheList,
                                           AdvancedSprite::BatchSpriteNodeKeyHasher>;

    static constexpr float kCacheIdleSeconds = 5.0f;

    // What a particle sprite name shows, found once per name: its texture (one reference held by the
    // record) and its content width. Systems read it instead of making a sprite of their own.
    struct SpriteLook
    {
        Stage::Texture* m_texture = nullptr; // owned: one reference
        float m_width = 0.0f;
    };
    // The record of a sprite name, made on first use; valid until FlushAllCache.
    static SpriteLook const& FindSpriteLook(std::string const& name);
    // Lets every record go with its texture reference (FlushAllCache does this too). Records are read
    // only while a system is set up, so the next system of a name makes its record again.
    static void ReleaseSpriteLooks();

    // vertexZ: the largest float means the layer's depth.
    ParticleSystemAdvancedSprite(LayerDesc* layer, int zOrder, float vertexZ);

    // An initialised system read from the property-list file, outside any layer; null (logged) when the
    // file does not initialise a system. The caller owns the one reference.
    static ParticleSystemAdvancedSprite* particleWithFile(std::string const& file);

    // Draws the particle with its sprite from the cache entry (taken on first use).
    void updateQuadWithParticle(Stage::Particle& particle, Stage::Vec2 newPosition) override;
    // Hides the sprites of particles that died in this pass.
    void postStep() override;

    // Once per frame: recounts the statistics, ages idle entries and frees those idle over 5 s.
    static void TickCache(float dt);
    // Frees every entry not marked persistent, in use or not (its owner draws nothing more).
    static void FlushCache();
    // Frees every entry, persistent ones too: the scene release, before the sprites and batches go.
    static void FlushAllCache();

    // Hides the sprites in use (a culled system).
    void HideSpritesInUse();

    LayerDesc* GetLayer() const { return m_layer; }
    int GetZOrder() const { return m_zOrderValue; }
    float GetVertexZ() const { return m_vertexZValue; }
    std::string const& GetSpriteName() const { return m_spriteName; }
    CacheEntry const* GetCacheEntry() const { return m_cacheEntry; }
    unsigned GetSpritesInUse() const { return m_spritesInUse; }
    unsigned GetCacheSize() const { return m_cacheSize; }
    float GetSizeScale() const { return m_sizeScale; }

    static SpriteCache m_spriteCache;
    static std::unordered_map<std::string, SpriteLook> m_spriteLooks;
    static int m_numCacheEntries;
    static int m_numCacheEntriesInUse;
    static int m_numSpritesInCache;

    // ---- settings (public: game code sets them after construction) ----
    LayerDesc* m_layer = nullptr; // borrowed: descriptions outlive systems
    int m_zOrderValue = 0;
    int m_localZ = 0;
    float m_vertexZValue = AdvancedSprite::kUseLayerVertexZ;
    unsigned m_cacheSize = 0;
    std::uint8_t m_randomSpin = 0;
    std::uint8_t m_ticksWhenPaused = 0;
    std::uint8_t m_rotateWithDirection = 0;
    float m_directionRotationOffset = 0.0f; // degrees
    std::string m_spriteName;
    float m_floorY = AdvancedSprite::kUseLayerVertexZ; // the largest float: no floor
    float m_floorBounceFactor = 0.0f;
    float m_floorXPush = 0.0f;
    float m_sizeScale = 1.0f;

protected:
    // Hands the cache entry back (not in use, age 0, no owner, its sprites hidden).
    ~ParticleSystemAdvancedSprite() override;

    CacheEntry* m_cacheEntry = nullptr; // borrowed from m_spriteCache; null until the first particle
    unsigned m_spritesInUse = 0;

private:
    void TakeCacheEntry();
    static void FreeEntry(CacheEntry& entry);
    template <typename Pred>
    static void RemoveEntries(Pred&& shouldRemove);
    static void Recount();
};

} // namespace Engine::Effects
