#pragma once
// Named notifications: observers register a callback under a name for an owner; a post calls every
// observer of that name, in order of addition. Additions and removals made while a post is being
// delivered are applied when the outermost post is over. Main thread only.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Stage
{
class NotificationCentre
{
public:
    using Callback = std::function<void(void* object)>;

    // Posts nested inside a callback deeper than this are dropped with a log line.
    static constexpr int kMaxPostDepth = 8;

    static NotificationCentre& Instance();

    // owner identifies the observer for removal; one observer per (owner, name): a second is refused.
    // A null owner, an empty name or an empty callback is refused with a log line.
    bool AddObserver(void const* owner, std::string_view name, Callback callback);
    // The removed observer receives no further call, not even from the post being delivered.
    void RemoveObserver(void const* owner, std::string_view name);
    void RemoveAllObservers(void const* owner);

    // Calls each observer of name with object (may be null).
    void Post(std::string_view name, void* object = nullptr);

    std::size_t ObserverCount() const;

private:
    struct Observer
    {
        void const* owner = nullptr; // borrowed, identity only
        std::string name;
        Callback callback;
        bool alive = true;
    };

    NotificationCentre() = default;
    void ApplyPending();

    std::vector<Observer> m_observers;
    std::vector<Observer> m_pendingAdds;
    int m_postDepth = 0;
    bool m_hasDead = false;
};
} // namespace Stage
