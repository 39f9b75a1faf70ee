// Advanced-sprite particle drawing and the particle sprite cache: a system takes one entry of its
// look's list on its first drawn particle, shows one sprite per live particle, hides those of dead
// particles after each pass and hands the entry back at its end; idle entries are freed after 5 s.
#include "engine/scene/effects/ParticleSystemAdvancedSprite.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/PropertyList.h"
#include "platform/stage/Texture.h"

namespace Engine::Effects
{

namespace
{
// Movement in one pass below which a sprite counts as standing still and its direction is taken as
// 0 degrees.
constexpr float kMinMovement = 1.1920929e-7f;
constexpr float kPi = 3.14159265358979f;
} // namespace

// Systems hold raw pointers to entries in here. They stay good while the cache grows, because
// neither a list insertion nor a rehash of the map moves existing entries; only RemoveEntries ends
// one.
ParticleSystemAdvancedSprite::SpriteCache ParticleSystemAdvancedSprite::m_spriteCache;
std::unordered_map<std::string, ParticleSystemAdvancedSprite::SpriteLook>
    ParticleSystemAdvancedSprite::m_spriteLooks;
// The three counters are snapshots taken by Recount, not kept up to date when entries are taken,
// handed back or freed.
int ParticleSystemAdvancedSprite::m_numCacheEntries = 0;
int ParticleSystemAdvancedSprite::m_numCacheEntriesInUse = 0;
int ParticleSystemAdvancedSprite::m_numSpritesInCache = 0;

ParticleSystemAdvancedSprite::ParticleSystemAdvancedSprite(LayerDesc* layer, int zOrder, float vertexZ)
    : m_layer(layer), m_zOrderValue(zOrder), m_vertexZValue(vertexZ)
{
    setDrawsParticles(false); // the particle sprites draw through their shared batch
}

ParticleSystemAdvancedSprite::~ParticleSystemAdvancedSprite()
{
    // The pointer is null when no particle was ever drawn or when FreeEntry took the entry away.
    // Otherwise the sprites stay allocated for the next system of the look, and the idle time
    // starts from 0. All are hidden, since the next owner starts with none in use and shows each
    // one as it claims it.
    if (m_cacheEntry != nullptr)
    {
        m_cacheEntry->m_inUse = 0;
        m_cacheEntry->m_age = 0.0f;
        m_cacheEntry->m_owner = nullptr;
        for (AdvancedSprite::AdvancedSprite_c* sprite : m_cacheEntry->m_sprites)
        {
            sprite->setVisible(false);
        }
        m_cacheEntry = nullptr;
    }
}

ParticleSystemAdvancedSprite* ParticleSystemAdvancedSprite::particleWithFile(std::string const& file)
{
    Stage::PlistValue const dictionary =
        Stage::PropertyList::LoadDictionaryFromFile(Stage::FileUtils::Instance().FullPathForName(file));
    auto* system = new ParticleSystemAdvancedSprite(nullptr, 0, AdvancedSprite::kUseLayerVertexZ);
    if (!system->initWithDictionary(dictionary))
    {
        DebugPrintf("PARTICLES: '%s' makes no particle system\n", file.c_str());
        system->Release();
        return nullptr;
    }
    // The entry gets one sprite per possible particle. Left at its default of 0, the entry would
    // be empty and no particle would be drawn.
    system->m_cacheSize = system->getTotalParticles();
    return system;
}

void ParticleSystemAdvancedSprite::TakeCacheEntry()
{
    // One key kept for the process (GL thread only), so a look already known is found without
    // copying its sheet name.
    static AdvancedSprite::BatchSpriteNodeKey key;
    // The key still holds the values of the last system that came through here, so each field has
    // to be set again before the lookup.
    key.m_layer = m_layer;
    key.m_vertexZ = m_vertexZValue;
    key.m_spriteSheetName = m_spriteName;
    key.m_zOrder = m_zOrderValue;
    key.m_blend = getBlendFunc();
    key.m_program = nullptr;
    // A look seen for the first time gets an empty list here; RemoveEntries drops the list again
    // once its last entry goes.
    CacheList& list = m_spriteCache[key];
    CacheEntry* chosen = nullptr;
    for (CacheEntry& entry : list)
    {
        // The size must match exactly: an idle entry of 50 sprites is not given to a system of 40,
        // which makes its own entry instead.
        if (entry.m_inUse == 0 && entry.m_sprites.size() == m_cacheSize)
        {
            chosen = &entry;
            break;
        }
    }
    if (chosen == nullptr)
    {
        chosen = &list.emplace_back();
        chosen->m_sprites.reserve(m_cacheSize);
        for (unsigned i = 0; i < m_cacheSize; ++i)
        {
            auto* sprite = new AdvancedSprite::AdvancedSprite_c(m_layer, m_spriteName, m_zOrderValue,
                                                                m_localZ, getBlendFunc(), m_vertexZValue);
            sprite->setVisible(false);
            if (m_ticksWhenPaused != 0)
            {
                AdvancedSprite::AdvancedSprite_c::AddToTickWhenPausedList(sprite);
            }
            chosen->m_sprites.push_back(sprite);
            ++EffectsParticleSystem::m_numSpritesCreatedThisFrame;
        }
    }
    chosen->m_inUse = 1;
    chosen->m_age = 0.0f;
    chosen->m_owner = this;
    m_cacheEntry = chosen;
    // All sprites of the entry are hidden at this point; updateQuadWithParticle claims them one by
    // one.
    m_spritesInUse = 0;
}

void ParticleSystemAdvancedSprite::updateQuadWithParticle(Stage::Particle& particle, Stage::Vec2 newPosition)
{
    ++EffectsParticleSystem::m_numSpritesUpdatedThisFrame;
    if (m_cacheEntry == nullptr)
    {
        TakeCacheEntry();
    }
    std::vector<AdvancedSprite::AdvancedSprite_c*>& sprites = m_cacheEntry->m_sprites;
    AdvancedSprite::AdvancedSprite_c* sprite = nullptr;
    // Sprites below m_spritesInUse are already claimed and belong to the particle of the same
    // index. A higher index claims the next free sprite: with 3 in use, particle 1 keeps sprite 1,
    // while particle 3 claims sprite 3 and the count becomes 4. This pairing relies on particles
    // arriving in index order.
    if (particle.index < m_spritesInUse)
    {
        sprite = sprites[particle.index];
    }
    else if (m_spritesInUse < sprites.size())
    {
        sprite = sprites[m_spritesInUse++];
        sprite->setVisible(true);
        // Done only when a sprite is claimed, so the particle gets its random start angle once and
        // keeps turning from there.
        if (m_randomSpin != 0)
        {
            particle.rotation += Maths::RandomFloatRange(0.0f, 360.0f);
        }
    }
    if (sprite == nullptr)
    {
        return; // more particles than cached sprites: the extra ones are not drawn
    }

    auto const channel = [](float value)
    { return static_cast<std::uint8_t>(static_cast<int>(value * 255.0f)); };
    sprite->setColor(
        Stage::Color3B{channel(particle.colour.r), channel(particle.colour.g), channel(particle.colour.b)});
    sprite->setOpacity(channel(particle.colour.a));
    sprite->setScale(particle.size * m_sizeScale);

    // Must be read before the sprite is moved, because the direction further down is worked out
    // from this position to the new one.
    Stage::Vec2 const previous = sprite->getPosition();
    Stage::Vec2 const systemPosition = getPosition();
    // The particle's position is relative to the system: a system at (100, 50) with a particle at
    // (5, -3) puts the sprite at (105, 47).
    Stage::Vec2 position{newPosition.x + systemPosition.x, newPosition.y + systemPosition.y};
    if (position.x != previous.x || position.y != previous.y)
    {
        sprite->setPosition(position);
    }
    // The largest float has to be ruled out first, or every position would count as below the
    // floor.
    if (m_floorY != AdvancedSprite::kUseLayerVertexZ && m_floorY >= position.y)
    {
        position.y = m_floorY;
        sprite->setPosition(position);
        // Only the vertical speed is reflected: with a bounce factor of 0.5, -200 becomes 100. The
        // push is added again on each pass that finds the particle at or below the floor.
        particle.direction.y = -particle.direction.y * m_floorBounceFactor;
        particle.direction.x += m_floorXPush;
    }

    if (m_rotateWithDirection != 0)
    {
        float const dx = position.x - previous.x;
        float const dy = position.y - previous.y;
        float t = 0.0f;
        if (std::sqrt(dx * dx + dy * dy) >= kMinMovement)
        {
            t = std::atan2(dy, dx) * 180.0f / kPi;
            // atan2 gives -180 to 180; negative angles are moved up a turn, so -90 becomes 270.
            if (t < 0.0f)
            {
                t += 360.0f;
            }
        }
        // The angle is subtracted because sprite rotation runs the opposite way to atan2. A
        // movement of (0, 5) gives t = 90, so an offset of 90 leaves the sprite unrotated.
        sprite->setRotation(m_directionRotationOffset - t);
    }
    else
    {
        sprite->setRotation(-particle.rotation);
    }
}

void ParticleSystemAdvancedSprite::postStep()
{
    // Live particles occupy the indices below this count, so the sprites from there up to the old
    // m_spritesInUse have lost theirs. With 10 in use and 7 alive, sprites 7, 8 and 9 are hidden
    // and the next new particle claims sprite 7. The loop needs the old m_spritesInUse, which is
    // lowered only afterwards.
    unsigned const count = getParticleCount();
    if (m_cacheEntry != nullptr)
    {
        std::vector<AdvancedSprite::AdvancedSprite_c*>& sprites = m_cacheEntry->m_sprites;
        for (unsigned i = count; i < m_spritesInUse && i < sprites.size(); ++i)
        {
            sprites[i]->setVisible(false);
        }
    }
    // Never more in use than the entry holds (a particle array larger than the cache size).
    m_spritesInUse = m_cacheEntry != nullptr
                         ? std::min<unsigned>(count, static_cast<unsigned>(m_cacheEntry->m_sprites.size()))
                         : 0;
}

// The entry and m_spritesInUse are left as they are. Since updateQuadWithParticle shows a sprite
// only on claiming it, it does not make these visible again while they are still counted as in
// use.
void ParticleSystemAdvancedSprite::HideSpritesInUse()
{
    if (m_cacheEntry == nullptr)
    {
        return;
    }
    for (unsigned i = 0; i < m_spritesInUse && i < m_cacheEntry->m_sprites.size(); ++i)
    {
        m_cacheEntry->m_sprites[i]->setVisible(false);
    }
}

void ParticleSystemAdvancedSprite::FreeEntry(CacheEntry& entry)
{
    for (AdvancedSprite::AdvancedSprite_c* sprite : entry.m_sprites)
    {
        sprite->ScheduleForDeletion();
    }
    entry.m_sprites.clear();
    // A living owner must forget the entry before it is erased, or its next particle or its
    // destructor would use freed memory. If it draws again, it finds null and takes a new entry.
    if (entry.m_owner != nullptr)
    {
        entry.m_owner->m_cacheEntry = nullptr;
        entry.m_owner->m_spritesInUse = 0;
        entry.m_owner = nullptr;
    }
}

// Calls the predicate exactly once per entry, which lets TickCache do its ageing inside it.
// FreeEntry comes before the erase because it still needs the entry's sprites and owner.
template <typename Pred>
void ParticleSystemAdvancedSprite::RemoveEntries(Pred&& shouldRemove)
{
    for (auto keyIt = m_spriteCache.begin(); keyIt != m_spriteCache.end();)
    {
        CacheList& list = keyIt->second;
        for (auto it = list.begin(); it != list.end();)
        {
            if (shouldRemove(*it))
            {
                FreeEntry(*it);
                it = list.erase(it);
            }
            else
            {
                ++it;
            }
        }
        keyIt = list.empty() ? m_spriteCache.erase(keyIt) : std::next(keyIt);
    }
}

void ParticleSystemAdvancedSprite::Recount()
{
    m_numCacheEntries = 0;
    m_numCacheEntriesInUse = 0;
    m_numSpritesInCache = 0;
    for (auto const& keyAndList : m_spriteCache)
    {
        for (CacheEntry const& entry : keyAndList.second)
        {
            ++m_numCacheEntries;
            m_numCacheEntriesInUse += entry.m_inUse != 0 ? 1 : 0;
            m_numSpritesInCache += static_cast<int>(entry.m_sprites.size());
        }
    }
}

void ParticleSystemAdvancedSprite::TickCache(float dt)
{
    // Counting comes first, so entries freed in this call still show in the statistics until the
    // next one.
    Recount();
    RemoveEntries(
        [dt](CacheEntry& entry)
        {
            if (entry.m_inUse != 0)
            {
                return false;
            }
            entry.m_age += dt;
            // The limit itself is still kept: with a dt of 0.5 an entry reaches 5.0 on the tenth
            // idle call and is freed on the eleventh. The persistent mark plays no part here.
            return entry.m_age > kCacheIdleSeconds;
        });
}

void ParticleSystemAdvancedSprite::FlushCache()
{
    // The counters keep their old values until the next TickCache, and the sprite looks stay.
    RemoveEntries([](CacheEntry const& entry) { return entry.m_persistent == 0; });
}

void ParticleSystemAdvancedSprite::FlushAllCache()
{
    RemoveEntries([](CacheEntry const&) { return true; });
    // The cache is empty by now, so this sets all three counters to 0.
    Recount();
    ReleaseSpriteLooks();
}

void ParticleSystemAdvancedSprite::ReleaseSpriteLooks()
{
    for (auto& nameAndLook : m_spriteLooks)
    {
        if (nameAndLook.second.m_texture != nullptr)
        {
            // SpriteLook has no destructor, so clearing the map alone would leave the reference
            // held.
            nameAndLook.second.m_texture->Release();
        }
    }
    m_spriteLooks.clear();
}

ParticleSystemAdvancedSprite::SpriteLook const&
ParticleSystemAdvancedSprite::FindSpriteLook(std::string const& name)
{
    auto const found = m_spriteLooks.find(name);
    if (found != m_spriteLooks.end())
    {
        // The reference survives later additions, since a rehash does not move the records.
        return found->second;
    }
    // Found once through a sprite of the name outside any layer, which goes at once.
    auto* sprite = new AdvancedSprite::AdvancedSprite_c(name);
    ++EffectsParticleSystem::m_numSpritesCreatedThisFrame;
    SpriteLook look;
    look.m_texture = sprite->GetTexture();
    if (look.m_texture != nullptr)
    {
        // Taken before the sprite is scheduled for deletion, so the texture does not depend on the
        // sprite's hold on it. A name without a texture is recorded as well, with null.
        look.m_texture->Retain();
    }
    look.m_width = sprite->getContentSize().width;
    sprite->ScheduleForDeletion();
    return m_spriteLooks.emplace(name, look).first->second;
}

} // namespace Engine::Effects
