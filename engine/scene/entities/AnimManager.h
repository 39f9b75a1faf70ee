#pragma once
// The short-lived builder of an entity's animation sequence: each call queues a step on the entity's
// chain; the destructor starts the sequence at once (after a snap) or when the driving layer's current
// animation ends. A newer sequence replaces the queued rest of an older one, except steps queued with
// ChainAlwaysCallCallback. GL thread only.
#include "engine/scene/entities/AnimChainEntry.h"
#include "engine/scene/entities/Entity.h"

namespace Engine::Entity
{

class AnimManager_c
{
public:
    using Definition = AdvancedSprite::CompoundSpriteAnimationDefinition;

    explicit AnimManager_c(Entity_c& entity) : m_entity(entity) {}
    ~AnimManager_c();
    AnimManager_c(AnimManager_c const&) = delete;
    AnimManager_c& operator=(AnimManager_c const&) = delete;

    AnimManager_c& SnapFirstAnimation();
    // Queues def; the sequence starts this frame.
    AnimManager_c& SnapAnimation(Definition const* def);
    // The opening animation snaps when asked to or when the first layer is on its first or last
    // frame; otherwise it waits for the current animation's end.
    AnimManager_c& ChainAnimation(Definition const* def);
    AnimManager_c& SnapIfFirstAnimation(Definition const* def);
    // The test: the opening animation is pending and def's first layer currently plays current.
    AnimManager_c& SnapIfFirstAnimationAndCurrentAnimIs(Definition const* current, Definition const* def);
    AnimManager_c& SnapIfFirstAnimationAndCurrentAnimIsElseChainOther(Definition const* current,
                                                                      Definition const* def,
                                                                      Definition const* other);
    AnimManager_c& ChainCallback(AnimChainEntry_c::Callback callback);
    // Called even when a newer sequence discards it.
    AnimManager_c& ChainAlwaysCallCallback(AnimChainEntry_c::Callback callback);
    // When the test returns true the rest of the chain is dropped.
    AnimManager_c& AbortIf(AnimChainEntry_c::AbortTest test);

private:
    void Queue(AnimChainEntry_c entry);
    bool CurrentAnimIs(Definition const* current, Definition const* def) const;

    Entity_c& m_entity;
    bool m_needsBreakpoint = true;
    bool m_openingAnimationPending = true;
    bool m_snapOpeningAnimation = false;
    bool m_snapped = false;
};

} // namespace Engine::Entity
