// The scene's effects manager: two tick lists walked by position, one to-delete list emptied at each
// clean-up, the release loop that deletes the effects that agree, and the particle diagnostics of
// debug display mode 6. GL thread only.
#include "engine/scene/effects/EffectsManager.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/effects/Effect.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/effects/ParticleSystemAdvancedSprite.h"

namespace Engine::Effects
{

namespace
{

constexpr std::size_t kReserved = 256;
constexpr int kParticleCountMode = 6;

void DropNulls(std::vector<Effect_i*>& list)
{
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void DropEffect(std::vector<Effect_i*>& list, Effect_i const* effect)
{
    list.erase(std::remove(list.begin(), list.end(), effect), list.end());
}

} // namespace

EffectsManager::EffectsManager()
{
    m_effects.reserve(kReserved);
    m_effectsThatTickWhenPaused.reserve(kReserved);
}

EffectsManager::~EffectsManager()
{
    // Rounds, because a deleted effect's destructor may add or remove effects.
    while (!m_effects.empty() || !m_effectsThatTickWhenPaused.empty() || !m_toDelete.empty())
    {
        std::vector<Effect_i*> left;
        for (std::vector<Effect_i*>* list : {&m_effects, &m_effectsThatTickWhenPaused, &m_toDelete})
        {
            for (Effect_i* effect : *list)
            {
                if (effect != nullptr && std::find(left.begin(), left.end(), effect) == left.end())
                {
                    left.push_back(effect);
                }
            }
            list->clear();
        }
        for (Effect_i* effect : left)
        {
            if (m_owned.erase(effect) != 0)
            {
                delete effect;
            }
        }
    }
}

void EffectsManager::AddEffect(Effect_i* effect)
{
    if (effect == nullptr)
    {
        DebugPrintf("EFFECTS: null effect not added\n");
        return;
    }
    if (effect->m_notOwned == 0)
    {
        m_owned.insert(effect);
    }
    m_effects.push_back(effect);
}

void EffectsManager::AddEffectThatTicksWhenPaused(Effect_i* effect)
{
    if (effect == nullptr)
    {
        DebugPrintf("EFFECTS: null effect not added\n");
        return;
    }
    if (effect->m_notOwned == 0)
    {
        m_owned.insert(effect);
    }
    m_effectsThatTickWhenPaused.push_back(effect);
}

void EffectsManager::RemoveEffect(Effect_i* effect)
{
    if (effect != nullptr && std::find(m_toDelete.begin(), m_toDelete.end(), effect) == m_toDelete.end())
    {
        m_toDelete.push_back(effect);
    }
}

bool EffectsManager::EffectExists(Effect_i const* effect) const
{
    return effect != nullptr && std::find(m_effects.begin(), m_effects.end(), effect) != m_effects.end();
}

void EffectsManager::ApplyOffset(b2Vec2 const& offset)
{
    for (std::size_t i = 0; i < m_effects.size(); ++i)
    {
        if (m_effects[i] != nullptr)
        {
            m_effects[i]->ApplyOffset(offset);
        }
    }
}

void EffectsManager::TickAndDeleteIfDone(float dt, Effect_i*& slot)
{
    Effect_i* effect = slot;
    if (effect == nullptr)
    {
        return;
    }
    // Read before the tick: a done effect that is not owned may have freed itself inside it.
    bool const notOwned = effect->m_notOwned != 0;
    if (!effect->Tick(dt))
    {
        return;
    }
    if (!notOwned)
    {
        RemoveEffect(effect);
    }
    slot = nullptr;
}

void EffectsManager::TickList(float dt, std::vector<Effect_i*>& list)
{
    // By position over the entries present at the start: additions land behind the end, and a
    // reallocation by an addition is harmless because the slot is re-read by index. Nothing shortens
    // the list during the walk (removals and releases null slots and wait for the clean-up).
    ++m_walkDepth;
    std::size_t const count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i)
    {
        Effect_i* effect = list[i];
        TickAndDeleteIfDone(dt, effect);
        if (effect == nullptr)
        {
            list[i] = nullptr;
        }
    }
    --m_walkDepth;
}

void EffectsManager::DeleteEffectsScheduledForDeleting()
{
    if (m_walkDepth > 0)
    {
        return;
    }
    DropNulls(m_effects);
    DropNulls(m_effectsThatTickWhenPaused);
    // A deleted effect's destructor may remove further effects: walk by index and re-read the size.
    // It may also ask for a clean-up or a release: counted as a walk, those only schedule, and this
    // loop deletes what they scheduled (an effect already deleted is listed nowhere any more).
    ++m_walkDepth;
    for (std::size_t i = 0; i < m_toDelete.size(); ++i)
    {
        Effect_i* effect = m_toDelete[i];
        DropEffect(m_effects, effect);
        DropEffect(m_effectsThatTickWhenPaused, effect);
        m_owned.erase(effect);
        if (effect->m_notOwned == 0)
        {
            delete effect;
        }
    }
    --m_walkDepth;
    m_toDelete.clear();
    DropNulls(m_effects);
    DropNulls(m_effectsThatTickWhenPaused);
}

void EffectsManager::Tick(float dt, bool paused)
{
    DeleteEffectsScheduledForDeleting();
    if (!paused)
    {
        TickList(dt, m_effects);
    }
    TickList(dt, m_effectsThatTickWhenPaused);
    UpdateParticleCounters();
    DeleteEffectsScheduledForDeleting();
}

void EffectsManager::UpdateParticleCounters()
{
    using PS = EffectsParticleSystem;
    m_peaks.m_tickedParticleSystems =
        std::max(m_peaks.m_tickedParticleSystems, PS::m_totalTickedParticleSystems);
    m_peaks.m_tickedParticles = std::max(m_peaks.m_tickedParticles, PS::m_totalTickedParticles);
    m_peaks.m_culledParticleSystems =
        std::max(m_peaks.m_culledParticleSystems, PS::m_totalCulledParticleSystems);
    m_peaks.m_spritesUpdated = std::max(m_peaks.m_spritesUpdated, PS::m_numSpritesUpdatedThisFrame);
    m_peaks.m_spritesCreated = std::max(m_peaks.m_spritesCreated, PS::m_numSpritesCreatedThisFrame);

    if (Debug::DEBUG_DISPLAY_MODE == kParticleCountMode)
    {
        using AdvancedSprite::AdvancedSprite_c;
        int visible = 0;
        AdvancedSprite_c::ForEach(
            [&visible](AdvancedSprite_c& sprite)
            {
                if (sprite.isVisible() && sprite.GetOpacity() != 0)
                {
                    ++visible;
                }
            });
        Debug::DebugDraw_c::DrawText(25.0f, 55.0f, "PtclSys:%d Ptcl:%d Cull:%d  Peak:%d %d %d  AS:%d(%d)",
                                     PS::m_totalTickedParticleSystems, PS::m_totalTickedParticles,
                                     PS::m_totalCulledParticleSystems, m_peaks.m_tickedParticleSystems,
                                     m_peaks.m_tickedParticles, m_peaks.m_culledParticleSystems,
                                     static_cast<int>(AdvancedSprite_c::Size()), visible);
        Debug::DebugDraw_c::DrawText(25.0f, 35.0f, "Updated:%d Created:%d  Peak:%d %d",
                                     PS::m_numSpritesUpdatedThisFrame, PS::m_numSpritesCreatedThisFrame,
                                     m_peaks.m_spritesUpdated, m_peaks.m_spritesCreated);
        Debug::DebugDraw_c::DrawText(25.0f, 15.0f, "CacheEntries:%d InUse:%d Sprites:%d",
                                     ParticleSystemAdvancedSprite::m_numCacheEntries,
                                     ParticleSystemAdvancedSprite::m_numCacheEntriesInUse,
                                     ParticleSystemAdvancedSprite::m_numSpritesInCache);
    }

    PS::m_totalTickedParticleSystems = 0;
    PS::m_totalTickedParticles = 0;
    PS::m_totalCulledParticleSystems = 0;
    PS::m_numSpritesCreatedThisFrame = 0;
    PS::m_numSpritesUpdatedThisFrame = 0;
}

bool EffectsManager::AskForRelease()
{
    bool anyAgreed = false;
    for (std::vector<Effect_i*>* list : {&m_effects, &m_effectsThatTickWhenPaused})
    {
        for (std::size_t i = 0; i < list->size(); ++i)
        {
            Effect_i* effect = (*list)[i];
            if (effect != nullptr && effect->OnForcedRelease())
            {
                RemoveEffect(effect);
                // Re-found by value: the call may have added effects (and moved the list).
                auto const slot = std::find(list->begin(), list->end(), effect);
                if (slot != list->end())
                {
                    *slot = nullptr;
                }
                anyAgreed = true;
            }
        }
    }
    return anyAgreed;
}

void EffectsManager::ReleaseAll()
{
    if (m_walkDepth > 0)
    {
        // Under a tick walk: the same rounds, but the deletions wait for the walk's clean-up.
        while (AskForRelease())
        {
        }
        DropTicksWhenPausedList();
        return;
    }
    DeleteEffectsScheduledForDeleting();
    // Each round deletes at least one effect, so the loop ends; effects that refuse stay listed.
    while (!m_effects.empty() || !m_effectsThatTickWhenPaused.empty() || !m_toDelete.empty())
    {
        DebugPrintfVerbose("size : %u TickWhenPaused : %u toDelete : %u\n",
                           static_cast<unsigned>(m_effects.size()),
                           static_cast<unsigned>(m_effectsThatTickWhenPaused.size()),
                           static_cast<unsigned>(m_toDelete.size()));
        bool const anyAgreed = AskForRelease();
        DeleteEffectsScheduledForDeleting();
        if (!anyAgreed)
        {
            DropTicksWhenPausedList();
            return;
        }
    }
}

void EffectsManager::DropTicksWhenPausedList()
{
    for (Effect_i*& effect : m_effectsThatTickWhenPaused)
    {
        // An owned effect listed nowhere else stays: dropped, nothing would ever free it. Like the
        // refusers of the effects list it ticks on until it reports done.
        if (effect != nullptr && m_owned.count(effect) != 0 &&
            std::find(m_effects.begin(), m_effects.end(), effect) == m_effects.end())
        {
            continue;
        }
        effect = nullptr; // the slots go at the next clean-up: a walk may be under way
    }
    if (m_walkDepth == 0)
    {
        DropNulls(m_effectsThatTickWhenPaused);
    }
}

} // namespace Engine::Effects
