// Named notifications. During a post the observer list keeps its shape: removals only mark an observer
// dead and additions wait in their own list, so nested posts and callbacks that (un)register are safe.
#include "platform/stage/NotificationCentre.h"

#include "platform/stage/Log.h"

#include <algorithm>

namespace Stage
{
NotificationCentre& NotificationCentre::Instance()
{
    // Built on the first call, since it is a function-local static.
    static NotificationCentre instance;
    return instance;
}

bool NotificationCentre::AddObserver(void const* owner, std::string_view name, Callback callback)
{
    if (owner == nullptr || name.empty() || !callback)
    {
        Stage::Log("NOTIFICATION: refused an observer without owner, name or callback");
        return false;
    }
    // Only living observers count as duplicates, so a callback can remove an observer and add it
    // again under the same name within one post. The pending list is searched too, or two
    // additions during a post would both pass.
    auto const same = [owner, name](Observer const& o)
    { return o.alive && o.owner == owner && o.name == name; };
    if (std::any_of(m_observers.begin(), m_observers.end(), same) ||
        std::any_of(m_pendingAdds.begin(), m_pendingAdds.end(), same))
    {
        Stage::Log("NOTIFICATION: %p already observes \"%.*s\"", owner, static_cast<int>(name.size()),
                   name.data());
        return false;
    }
    Observer observer{owner, std::string(name), std::move(callback), true};
    if (m_postDepth > 0)
    {
        m_pendingAdds.push_back(std::move(observer));
    }
    else
    {
        m_observers.push_back(std::move(observer));
    }
    return true;
}

void NotificationCentre::RemoveObserver(void const* owner, std::string_view name)
{
    // Pending additions have not been called and no loop runs over them, so they can be erased at
    // once even while a post is being delivered.
    std::erase_if(m_pendingAdds,
                  [owner, name](Observer const& o) { return o.owner == owner && o.name == name; });
    for (Observer& observer : m_observers)
    {
        if (observer.owner == owner && observer.name == name)
        {
            // Only marked, because a callback may be removing itself: erasing here would destroy
            // the function object while it runs and shift the indices Post is using.
            observer.alive = false;
            m_hasDead = true;
        }
    }
    if (m_postDepth == 0)
    {
        ApplyPending();
    }
}

void NotificationCentre::RemoveAllObservers(void const* owner)
{
    std::erase_if(m_pendingAdds, [owner](Observer const& o) { return o.owner == owner; });
    for (Observer& observer : m_observers)
    {
        if (observer.owner == owner)
        {
            observer.alive = false;
            m_hasDead = true;
        }
    }
    if (m_postDepth == 0)
    {
        ApplyPending();
    }
}

void NotificationCentre::Post(std::string_view name, void* object)
{
    // The depth is counted before this post, so eight nested posts are delivered and a ninth is
    // dropped. This stops callbacks that post to each other from recursing without end.
    if (m_postDepth >= kMaxPostDepth)
    {
        Stage::Log("NOTIFICATION: \"%.*s\" posted %d deep inside other posts; dropped",
                   static_cast<int>(name.size()), name.data(), m_postDepth);
        return;
    }
    ++m_postDepth;
    // Observers added meanwhile sit in m_pendingAdds, so this size is fixed for the post.
    std::size_t const count = m_observers.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Observer const& observer = m_observers[i];
        // alive is tested just before each call, so an observer removed by an earlier callback of
        // the same post is skipped.
        if (observer.alive && observer.name == name)
        {
            observer.callback(object);
        }
    }
    --m_postDepth;
    if (m_postDepth == 0)
    {
        ApplyPending();
    }
}

std::size_t NotificationCentre::ObserverCount() const
{
    auto const alive = [](Observer const& o) { return o.alive; };
    // Pending observers are all alive, since removal erases them, so their number is added as it
    // stands.
    return static_cast<std::size_t>(std::count_if(m_observers.begin(), m_observers.end(), alive)) +
           m_pendingAdds.size();
}

void NotificationCentre::ApplyPending()
{
    if (m_hasDead)
    {
        // Runs only at post depth 0, when no loop holds an index or a reference into the list. The
        // dead go first, then the additions follow in the order they were made.
        std::erase_if(m_observers, [](Observer const& o) { return !o.alive; });
        m_hasDead = false;
    }
    for (Observer& observer : m_pendingAdds)
    {
        m_observers.push_back(std::move(observer));
    }
    m_pendingAdds.clear();
}
} // namespace Stage
