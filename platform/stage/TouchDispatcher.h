#pragma once
// Targeted touch dispatch: the host's touch events become Touch objects that are offered to the
// registered delegates in priority order. The dispatcher owns the Touch objects of the fingers that are
// down; it borrows the delegates. Main (GL) thread only.
#include "platform/stage/Touch.h"

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace Stage
{
// A receiver of whole touches. The touch reference is valid only during the call.
class TargetedTouchDelegate
{
public:
    virtual ~TargetedTouchDelegate() = default;

    // True claims the touch: its moved/ended/cancelled calls then come to this delegate.
    virtual bool TouchBegan(Touch const& touch) = 0;
    virtual void TouchMoved(Touch const& touch) { (void)touch; }
    virtual void TouchEnded(Touch const& touch) { (void)touch; }
    virtual void TouchCancelled(Touch const& touch) { (void)touch; }
};

class TouchDispatcher
{
public:
    // At most this many fingers are followed at once; further "began" events are dropped with a log line.
    static constexpr std::size_t kMaxActiveTouches = 32;

    static TouchDispatcher& Instance();

    // A new touch is offered in ascending priority (equal priorities: order of registration) until a
    // delegate claims it; if that delegate swallows, no later delegate is offered the touch.
    // The delegate is borrowed: remove it before destroying it. Adding a delegate twice is refused.
    // Called during a dispatch, the addition takes effect when the dispatch is over.
    void AddTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    // Drops the delegate and its claims on touches; it receives no further call, even when removed
    // from inside a dispatch (the list itself is tidied once the dispatch is over).
    void RemoveDelegate(TargetedTouchDelegate* delegate);
    void RemoveAllDelegates();
    bool HasDelegate(TargetedTouchDelegate const* delegate) const;

    // Host side. Each call is one dispatch; a call made from inside a delegate callback is refused.
    // A "began" with an id that is already down first cancels the old touch of that id.
    // Moved/ended/cancelled for an id that is not down are ignored.
    void TouchesBegan(std::span<TouchPoint const> points);
    void TouchesMoved(std::span<TouchPoint const> points);
    void TouchesEnded(std::span<TouchPoint const> points);
    void TouchesCancelled(std::span<TouchPoint const> points);
    // Cancels every finger that is down (host lost focus, scene torn down).
    void CancelAllTouches();

    std::size_t ActiveTouchCount() const { return m_touches.size(); }
    bool IsDispatching() const { return m_dispatching; }

private:
    struct Entry
    {
        TargetedTouchDelegate* delegate = nullptr; // borrowed
        int priority = 0;
        bool swallows = false;
        bool alive = true;
    };
    struct ActiveTouch
    {
        explicit ActiveTouch(TouchPoint const& p) : touch(p.id, Vec2{p.x, p.y}) {}
        Touch touch;
        std::vector<Entry*> claimers; // borrowed from m_entries, in priority order
    };
    struct Phase
    {
        enum Enum
        {
            Moved,
            Ended,
            Cancelled,
        };
    };

    TouchDispatcher() = default;

    void BeginOne(TouchPoint const& point);
    void DeliverTo(ActiveTouch& active, Phase::Enum phase);
    void FinishTouches(std::span<TouchPoint const> points, Phase::Enum phase, char const* what);
    bool EnterDispatch(char const* what);
    void LeaveDispatch();
    void InsertEntry(std::unique_ptr<Entry> entry);
    void DropDeadEntries();

    std::vector<std::unique_ptr<Entry>> m_entries;         // owned, sorted by priority, stable addresses
    std::vector<std::unique_ptr<Entry>> m_pendingAdds;     // owned, added during a dispatch
    std::map<int, std::unique_ptr<ActiveTouch>> m_touches; // owned, by host touch id
    bool m_dispatching = false;
    bool m_hasDeadEntries = false;
};
} // namespace Stage
