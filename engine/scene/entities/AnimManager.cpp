// Entity animation chains: applying a queued step, dropping superseded sequences, advancing the chain
// at the end of the driving layer's animation, and the builder that queues a sequence. The chain is
// advanced from inside the driving sprite's end-of-animation event; the sprite keeps a functor it
// removes alive until the event returns. GL thread only.
#include "engine/scene/entities/AnimManager.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/SpriteDescription.h"

namespace Engine::Entity
{

namespace
{

using AdvancedSprite::AdvancedSprite_c;
using AdvancedSprite::CompoundSprite;
using AdvancedSprite::CompoundSpriteLayer;

CompoundSpriteLayer* FirstLayer(CompoundSprite& sprite)
{
    std::vector<CompoundSpriteLayer*> const& layers = sprite.GetLayers();
    return layers.empty() ? nullptr : layers.front();
}

AdvancedSprite_c* FirstLayerSprite(Entity_c& entity)
{
    CompoundSpriteLayer* layer = FirstLayer(entity.GetOrCreateCompoundSprite());
    return layer != nullptr ? layer->GetSprite() : nullptr;
}

// The end-of-animation event of a sprite that advances the entity's chain. The entity is found by id,
// so an entity removed meanwhile is simply not advanced.
void AttachChainEvent(AdvancedSprite_c* sprite, Entity_c& entity)
{
    if (sprite == nullptr)
    {
        return;
    }
    std::uint32_t const id = entity.GetUniqueId();
    sprite->AddAnimEventFunctor(new AdvancedSprite::AnimEvent_CallbackAtEnd(
        [id](AdvancedSprite_c&)
        {
            if (Entity_c* target = Entity_c::FindByUniqueId(id))
            {
                target->ProcessNextAnimChainEntry();
            }
        }));
}

void RemoveChainEvents(AdvancedSprite_c* sprite)
{
    if (sprite != nullptr)
    {
        sprite->RemoveAllAnimEventFunctors();
    }
}

} // namespace

// ---- AnimChainEntry_c ----

bool AnimChainEntry_c::Apply(Entity_c& entity) const
{
    if (m_animation != nullptr)
    {
        CompoundSprite& sprite = entity.GetOrCreateCompoundSprite();
        entity.m_animChainLayerName = m_animation->m_layerName != nullptr ? m_animation->m_layerName : "";
        for (AdvancedSprite::CompoundSpriteAnimationDefinition const* entry = m_animation;
             entry->m_layerName != nullptr && entry->m_layerName[0] != '\0'; ++entry)
        {
            if (CompoundSpriteLayer* layer = sprite.GetLayer(entry->m_layerName))
            {
                layer->StartAnimation(m_animation, entry->m_description);
            }
        }
        // Layers after the driving one tick 0 s this frame, so every layer starts in step.
        sprite.SetSkipTime(true);
    }
    if (m_callback)
    {
        entity.m_inAnimChainCallback = true;
        m_callback(entity);
        entity.m_inAnimChainCallback = false;
    }
    if (m_abortTest)
    {
        entity.m_inAnimChainCallback = true;
        bool const abort = m_abortTest(entity);
        entity.m_inAnimChainCallback = false;
        return abort;
    }
    return false;
}

// ---- Entity_c chain operations ----

void Entity_c::ResetChain()
{
    auto const last = std::find_if(m_animChain.rbegin(), m_animChain.rend(),
                                   [](AnimChainEntry_c const& entry) { return entry.IsBreakpoint(); });
    if (last == m_animChain.rend())
    {
        return;
    }
    // Everything up to the newest sequence leaves the chain before any of it runs: a callback that
    // queues or snaps a sequence of its own then finds a chain without the entries being dropped.
    auto const end = last.base();
    std::vector<AnimChainEntry_c> dropped(std::make_move_iterator(m_animChain.begin()),
                                          std::make_move_iterator(end));
    m_animChain.erase(m_animChain.begin(), end);
    for (AnimChainEntry_c const& entry : dropped)
    {
        if (entry.ExecuteIfInterrupted() && entry.Apply(*this))
        {
            m_animChain.clear();
            return;
        }
    }
}

void Entity_c::ProcessNextAnimChainEntry()
{
    ++m_animChainDepth;
    std::uint32_t const run = ++m_animChainRuns;
    ResetChain();
    if (m_animChainRuns != run)
    {
        // A dropped callback snapped a sequence: that nested run has already advanced the chain.
        --m_animChainDepth;
        return;
    }
    while (!m_animChain.empty())
    {
        AnimChainEntry_c const entry = std::move(m_animChain.front());
        m_animChain.erase(m_animChain.begin());
        bool const isAnimation = entry.IsAnimation();
        bool const aborted = entry.Apply(*this);
        if (!m_animChainChanged && !isAnimation && !aborted)
        {
            continue; // plain callbacks and tests run back to back
        }
        if (aborted)
        {
            m_animChain.clear();
        }
        if (m_animChain.empty())
        {
            break;
        }
        if (m_animChainDepth == 1)
        {
            m_animChainChanged = false;
        }
        CompoundSprite& sprite = GetOrCreateCompoundSprite();
        CompoundSpriteLayer* layer =
            m_animChainLayerName.empty() ? FirstLayer(sprite) : sprite.GetLayer(m_animChainLayerName);
        AttachChainEvent(layer != nullptr ? layer->GetSprite() : nullptr, *this);
        --m_animChainDepth;
        return;
    }
    RemoveChainEvents(FirstLayerSprite(*this));
    --m_animChainDepth;
}

// ---- AnimManager_c ----

void AnimManager_c::Queue(AnimChainEntry_c entry)
{
    if (m_needsBreakpoint)
    {
        m_entity.m_animChain.emplace_back();
        m_needsBreakpoint = false;
    }
    m_entity.m_animChain.push_back(std::move(entry));
    if (m_entity.m_inAnimChainCallback)
    {
        m_entity.m_animChainChanged = true;
    }
}

AnimManager_c& AnimManager_c::SnapFirstAnimation()
{
    m_snapOpeningAnimation = true;
    return *this;
}

AnimManager_c& AnimManager_c::SnapAnimation(Definition const* def)
{
    AnimChainEntry_c entry;
    entry.m_animation = def;
    Queue(std::move(entry));
    m_openingAnimationPending = false;
    m_snapped = true;
    return *this;
}

AnimManager_c& AnimManager_c::ChainAnimation(Definition const* def)
{
    if (m_openingAnimationPending)
    {
        AdvancedSprite_c const* sprite = FirstLayerSprite(m_entity);
        // Without a first layer nothing plays that the opening animation could wait for.
        if (m_snapOpeningAnimation || sprite == nullptr || sprite->IsOnFirstFrame() ||
            sprite->IsOnLastFrame())
        {
            return SnapAnimation(def);
        }
        m_openingAnimationPending = false;
    }
    AnimChainEntry_c entry;
    entry.m_animation = def;
    Queue(std::move(entry));
    return *this;
}

AnimManager_c& AnimManager_c::SnapIfFirstAnimation(Definition const* def)
{
    return m_openingAnimationPending ? SnapAnimation(def) : ChainAnimation(def);
}

bool AnimManager_c::CurrentAnimIs(Definition const* current, Definition const* def) const
{
    if (!m_openingAnimationPending || def == nullptr || def->m_layerName == nullptr)
    {
        return false;
    }
    CompoundSpriteLayer const* layer = m_entity.GetOrCreateCompoundSprite().GetLayer(def->m_layerName);
    return layer != nullptr && layer->GetCurrentAnimationDefinition() == current;
}

AnimManager_c& AnimManager_c::SnapIfFirstAnimationAndCurrentAnimIs(Definition const* current,
                                                                   Definition const* def)
{
    return CurrentAnimIs(current, def) ? SnapAnimation(def) : ChainAnimation(def);
}

AnimManager_c& AnimManager_c::SnapIfFirstAnimationAndCurrentAnimIsElseChainOther(Definition const* current,
                                                                                 Definition const* def,
                                                                                 Definition const* other)
{
    return CurrentAnimIs(current, def) ? SnapAnimation(def) : ChainAnimation(other);
}

AnimManager_c& AnimManager_c::ChainCallback(AnimChainEntry_c::Callback callback)
{
    AnimChainEntry_c entry;
    entry.m_callback = std::move(callback);
    Queue(std::move(entry));
    return *this;
}

AnimManager_c& AnimManager_c::ChainAlwaysCallCallback(AnimChainEntry_c::Callback callback)
{
    AnimChainEntry_c entry;
    entry.m_callback = std::move(callback);
    entry.m_executeIfInterrupted = true;
    Queue(std::move(entry));
    return *this;
}

AnimManager_c& AnimManager_c::AbortIf(AnimChainEntry_c::AbortTest test)
{
    AnimChainEntry_c entry;
    entry.m_abortTest = std::move(test);
    Queue(std::move(entry));
    return *this;
}

AnimManager_c::~AnimManager_c()
{
    if (m_needsBreakpoint)
    {
        return; // nothing was queued
    }
    if (m_snapped)
    {
        if (m_entity.m_animChainDepth == 0)
        {
            m_entity.m_animChainChanged = false;
        }
        m_entity.ProcessNextAnimChainEntry();
        return;
    }
    if (m_entity.m_animChain.empty())
    {
        RemoveChainEvents(FirstLayerSprite(m_entity));
        return;
    }
    if (m_entity.m_animChainDepth == 0)
    {
        m_entity.m_animChainChanged = false;
    }
    AttachChainEvent(FirstLayerSprite(m_entity), m_entity);
}

} // namespace Engine::Entity
