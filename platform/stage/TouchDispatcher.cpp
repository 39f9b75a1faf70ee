// Targeted touch dispatch: claims, swallowing and the deferred changes to the delegate list.
// A dispatch is one host call; during it the entry list is never reshaped: removals only mark an
// entry dead and additions wait, so the pass survives delegates that change the list.
#include "platform/stage/TouchDispatcher.h"

#include "platform/stage/Log.h"

#include <algorithm>

namespace Stage
{
TouchDispatcher& TouchDispatcher::Instance()
{
    static TouchDispatcher instance;
    return instance;
}

// A delegate sits at most once among the live and pending entries. HasDelegate skips dead entries,
// so a delegate removed earlier in the same dispatch can be added again: its dead entry and its
// new pending one exist side by side until LeaveDispatch.
void TouchDispatcher::AddTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches)
{
    if (delegate == nullptr)
    {
        Stage::Log("TOUCH: refused to add a null delegate");
        return;
    }
    if (HasDelegate(delegate))
    {
        Stage::Log("TOUCH: delegate %p is already registered", static_cast<void*>(delegate));
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->delegate = delegate;
    entry->priority = priority;
    entry->swallows = swallowsTouches;
    // BeginOne walks m_entries by index. An insertion at or before the current index would shift
    // the list, and the delegate just asked would be offered the same touch twice.
    if (m_dispatching)
    {
        m_pendingAdds.push_back(std::move(entry));
        return;
    }
    InsertEntry(std::move(entry));
}

void TouchDispatcher::InsertEntry(std::unique_ptr<Entry> entry)
{
    // After every entry of the same or a lower priority number: equal priorities keep their order.
    auto const position = std::upper_bound(m_entries.begin(), m_entries.end(), entry->priority,
                                           [](int priority, std::unique_ptr<Entry> const& other)
                                           { return priority < other->priority; });
    // With priorities 0, 5, 5, 10 in the list, a new 5 lands at index 3, just before the 10.
    m_entries.insert(position, std::move(entry));
}

void TouchDispatcher::RemoveDelegate(TargetedTouchDelegate* delegate)
{
    if (delegate == nullptr)
    {
        return;
    }
    auto const pending =
        std::find_if(m_pendingAdds.begin(), m_pendingAdds.end(),
                     [delegate](std::unique_ptr<Entry> const& e) { return e->delegate == delegate; });
    if (pending != m_pendingAdds.end())
    {
        // A pending entry can be freed at once, even during a dispatch: claims are only made on
        // entries of m_entries, so no touch points to it.
        m_pendingAdds.erase(pending);
    }
    for (auto& entry : m_entries)
    {
        if (entry->alive && entry->delegate == delegate)
        {
            // The mark alone stops further calls, because BeginOne and DeliverTo test it before
            // calling a delegate. The memory stays until DropDeadEntries, since claimers may still
            // point to it.
            entry->alive = false;
            m_hasDeadEntries = true;
        }
    }
    if (!m_dispatching)
    {
        DropDeadEntries();
    }
}

void TouchDispatcher::RemoveAllDelegates()
{
    m_pendingAdds.clear();
    for (auto& entry : m_entries)
    {
        entry->alive = false;
    }
    m_hasDeadEntries = !m_entries.empty();
    if (!m_dispatching)
    {
        DropDeadEntries();
    }
}

bool TouchDispatcher::HasDelegate(TargetedTouchDelegate const* delegate) const
{
    auto const matches = [delegate](std::unique_ptr<Entry> const& e)
    { return e->alive && e->delegate == delegate; };
    return std::any_of(m_entries.begin(), m_entries.end(), matches) ||
           std::any_of(m_pendingAdds.begin(), m_pendingAdds.end(), matches);
}

void TouchDispatcher::DropDeadEntries()
{
    if (!m_hasDeadEntries)
    {
        return;
    }
    // Claims go first: the touches must not keep pointers to entries about to be freed.
    for (auto& [id, active] : m_touches)
    {
        std::erase_if(active->claimers, [](Entry const* e) { return !e->alive; });
    }
    // The entries that remain move within the vector as unique_ptrs, so their addresses, and the
    // claims that point to them, stay valid.
    std::erase_if(m_entries, [](std::unique_ptr<Entry> const& e) { return !e->alive; });
    m_hasDeadEntries = false;
}

// Guards the host calls against nesting. A caller that gets true must reach LeaveDispatch;
// otherwise later host calls would be refused and additions would stay pending.
bool TouchDispatcher::EnterDispatch(char const* what)
{
    if (m_dispatching)
    {
        Stage::Log("TOUCH: %s called from inside a touch callback; ignored", what);
        return false;
    }
    m_dispatching = true;
    return true;
}

void TouchDispatcher::LeaveDispatch()
{
    m_dispatching = false;
    DropDeadEntries();
    std::vector<std::unique_ptr<Entry>> pending;
    pending.swap(m_pendingAdds);
    // Pending entries go in by order of registration, which keeps that order among equal
    // priorities. They were not offered any touch of the dispatch that just ended.
    for (auto& entry : pending)
    {
        InsertEntry(std::move(entry));
    }
}

void TouchDispatcher::DeliverTo(ActiveTouch& active, Phase::Enum phase)
{
    // Index loop: a delegate may be marked dead by an earlier one's callback, but nothing is erased.
    for (std::size_t i = 0; i < active.claimers.size(); ++i)
    {
        Entry* const entry = active.claimers[i];
        // Tested right before each call: if the first claimer removes the second from its
        // callback, the second no longer hears this event.
        if (!entry->alive)
        {
            continue;
        }
        switch (phase)
        {
        case Phase::Moved:
            entry->delegate->TouchMoved(active.touch);
            break;
        case Phase::Ended:
            entry->delegate->TouchEnded(active.touch);
            break;
        case Phase::Cancelled:
            entry->delegate->TouchCancelled(active.touch);
            break;
        }
    }
}

void TouchDispatcher::BeginOne(TouchPoint const& point)
{
    auto existing = m_touches.find(point.id);
    if (existing != m_touches.end())
    {
        // The host lost the end of this finger: its claimers hear a cancel before the new touch.
        Stage::Log("TOUCH: touch %d began again while down; the old touch is cancelled", point.id);
        // The cancel carries the last known location of the old touch, as the new point is not
        // applied to it.
        DeliverTo(*existing->second, Phase::Cancelled);
        // Erasing before the limit is tested frees the slot: with 32 touches down, one that begins
        // again leaves 31 and is accepted.
        m_touches.erase(existing);
    }
    if (m_touches.size() >= kMaxActiveTouches)
    {
        Stage::Log("TOUCH: more than %zu touches down; touch %d ignored", kMaxActiveTouches, point.id);
        return;
    }
    auto active = std::make_unique<ActiveTouch>(point);
    // The reference outlives the move below, which hands over the pointer and leaves the object
    // where it is.
    ActiveTouch& touch = *active;
    m_touches.emplace(point.id, std::move(active));

    // The touch is kept even when nobody claims it, so that its later events are quietly ignored.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        Entry* const entry = m_entries[i].get();
        if (!entry->alive)
        {
            continue;
        }
        bool const claimed = entry->delegate->TouchBegan(touch.touch);
        // A delegate may remove itself inside TouchBegan and still return true. Its claim is then
        // dropped, and its swallow flag does not end the pass either.
        if (!claimed || !entry->alive)
        {
            continue;
        }
        touch.claimers.push_back(entry);
        if (entry->swallows)
        {
            break;
        }
    }
}

void TouchDispatcher::TouchesBegan(std::span<TouchPoint const> points)
{
    if (!EnterDispatch("TouchesBegan"))
    {
        return;
    }
    for (TouchPoint const& point : points)
    {
        BeginOne(point);
    }
    LeaveDispatch();
}

void TouchDispatcher::TouchesMoved(std::span<TouchPoint const> points)
{
    if (!EnterDispatch("TouchesMoved"))
    {
        return;
    }
    for (TouchPoint const& point : points)
    {
        auto const found = m_touches.find(point.id);
        if (found == m_touches.end())
        {
            continue;
        }
        // Moved before delivery, so delegates can take the step from the touch: from (10, 10) to
        // (14, 10) they read a previous x of 10 and a location x of 14.
        found->second->touch.MoveTo(Vec2{point.x, point.y});
        DeliverTo(*found->second, Phase::Moved);
    }
    LeaveDispatch();
}

// Shared by ended and cancelled, which differ only in the callback. The final point is applied
// first, so claimers see where the finger left.
void TouchDispatcher::FinishTouches(std::span<TouchPoint const> points, Phase::Enum phase, char const* what)
{
    if (!EnterDispatch(what))
    {
        return;
    }
    for (TouchPoint const& point : points)
    {
        auto const found = m_touches.find(point.id);
        if (found == m_touches.end())
        {
            continue;
        }
        found->second->touch.MoveTo(Vec2{point.x, point.y});
        DeliverTo(*found->second, phase);
        // Erased only after delivery, since the delegates are handed a reference into this object.
        // The iterator is still valid because nested host calls, which could change m_touches, are
        // refused.
        m_touches.erase(found);
    }
    LeaveDispatch();
}

void TouchDispatcher::TouchesEnded(std::span<TouchPoint const> points)
{
    FinishTouches(points, Phase::Ended, "TouchesEnded");
}

void TouchDispatcher::TouchesCancelled(std::span<TouchPoint const> points)
{
    FinishTouches(points, Phase::Cancelled, "TouchesCancelled");
}

void TouchDispatcher::CancelAllTouches()
{
    if (!EnterDispatch("CancelAllTouches"))
    {
        return;
    }
    // Callbacks cannot reshape m_touches here: nested host calls are refused, and a removal only
    // marks entries until LeaveDispatch.
    for (auto& [id, active] : m_touches)
    {
        DeliverTo(*active, Phase::Cancelled);
    }
    m_touches.clear();
    LeaveDispatch();
}
} // namespace Stage
