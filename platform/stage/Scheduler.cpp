// The per-frame scheduler: node updates first, then member calls, each in scheduling order.
// Entries added during a pass wait in pending lists; removed entries are only marked dead during a
// pass and erased when it ends, so the lists never change under the loop.
#include "platform/stage/Scheduler.h"

#include <algorithm>

#include "platform/stage/Log.h"
#include "platform/stage/Node.h"

namespace Stage
{
Scheduler::~Scheduler() = default;

Scheduler::UpdateEntry* Scheduler::FindUpdate(Node const* target)
{
    for (UpdateEntry& entry : m_updates)
    {
        if (entry.alive && entry.target == target)
        {
            return &entry;
        }
    }
    for (UpdateEntry& entry : m_pendingUpdates)
    {
        if (entry.target == target)
        {
            return &entry;
        }
    }
    return nullptr;
}

Scheduler::SelectorEntry* Scheduler::FindSelector(Node const* target, Selector selector)
{
    for (SelectorEntry& entry : m_selectors)
    {
        if (entry.alive && entry.target == target && entry.selector == selector)
        {
            return &entry;
        }
    }
    for (SelectorEntry& entry : m_pendingSelectors)
    {
        if (entry.target == target && entry.selector == selector)
        {
            return &entry;
        }
    }
    return nullptr;
}

void Scheduler::ScheduleUpdate(Node* target, bool paused)
{
    if (target == nullptr)
    {
        Log("Scheduler: update of a null target refused\n");
        return;
    }
    if (FindUpdate(target) != nullptr)
    {
        return;
    }
    UpdateEntry entry;
    entry.target = target;
    entry.paused = paused || IsTargetPaused(target);
    (m_updating ? m_pendingUpdates : m_updates).push_back(entry);
}

void Scheduler::UnscheduleUpdate(Node* target)
{
    for (UpdateEntry& entry : m_updates)
    {
        if (entry.alive && entry.target == target)
        {
            entry.alive = false;
            m_hasDead = true;
        }
    }
    std::erase_if(m_pendingUpdates, [target](UpdateEntry const& e) { return e.target == target; });
    if (!m_updating)
    {
        Tidy();
    }
}

void Scheduler::Schedule(Node* target, Selector selector, float interval, bool paused)
{
    if (target == nullptr || selector == nullptr)
    {
        Log("Scheduler: member call without target or selector refused\n");
        return;
    }
    if (!(interval >= 0.0f))
    {
        Log("Scheduler: negative interval %f taken as every frame\n", static_cast<double>(interval));
        interval = 0.0f;
    }
    if (SelectorEntry* existing = FindSelector(target, selector))
    {
        existing->interval = interval;
        return;
    }
    SelectorEntry entry;
    entry.target = target;
    entry.selector = selector;
    entry.interval = interval;
    entry.paused = paused || IsTargetPaused(target);
    (m_updating ? m_pendingSelectors : m_selectors).push_back(entry);
}

void Scheduler::Unschedule(Node* target, Selector selector)
{
    for (SelectorEntry& entry : m_selectors)
    {
        if (entry.alive && entry.target == target && entry.selector == selector)
        {
            entry.alive = false;
            m_hasDead = true;
        }
    }
    std::erase_if(m_pendingSelectors,
                  [target, selector](SelectorEntry const& e) { return e.target == target && e.selector == selector; });
    if (!m_updating)
    {
        Tidy();
    }
}

void Scheduler::UnscheduleAll(Node* target)
{
    for (UpdateEntry& entry : m_updates)
    {
        if (entry.target == target && entry.alive)
        {
            entry.alive = false;
            m_hasDead = true;
        }
    }
    for (SelectorEntry& entry : m_selectors)
    {
        if (entry.target == target && entry.alive)
        {
            entry.alive = false;
            m_hasDead = true;
        }
    }
    std::erase_if(m_pendingUpdates, [target](UpdateEntry const& e) { return e.target == target; });
    std::erase_if(m_pendingSelectors, [target](SelectorEntry const& e) { return e.target == target; });
    m_pausedTargets.erase(target);
    if (!m_updating)
    {
        Tidy();
    }
}

void Scheduler::PauseTarget(Node* target)
{
    m_pausedTargets.insert(target);
    for (auto* list : {&m_updates, &m_pendingUpdates})
    {
        for (UpdateEntry& entry : *list)
        {
            entry.paused = entry.paused || entry.target == target;
        }
    }
    for (auto* list : {&m_selectors, &m_pendingSelectors})
    {
        for (SelectorEntry& entry : *list)
        {
            entry.paused = entry.paused || entry.target == target;
        }
    }
}

void Scheduler::ResumeTarget(Node* target)
{
    m_pausedTargets.erase(target);
    for (auto* list : {&m_updates, &m_pendingUpdates})
    {
        for (UpdateEntry& entry : *list)
        {
            entry.paused = entry.paused && entry.target != target;
        }
    }
    for (auto* list : {&m_selectors, &m_pendingSelectors})
    {
        for (SelectorEntry& entry : *list)
        {
            entry.paused = entry.paused && entry.target != target;
        }
    }
}

bool Scheduler::IsTargetPaused(Node const* target) const
{
    return m_pausedTargets.count(target) != 0;
}

void Scheduler::Update(float dt)
{
    if (m_updating)
    {
        Log("Scheduler: nested pass refused\n");
        return;
    }
    m_updating = true;
    // Indexed loops: nothing is appended to these vectors during the pass, so the entries stay put.
    for (std::size_t i = 0; i < m_updates.size(); ++i)
    {
        UpdateEntry const& entry = m_updates[i];
        if (!entry.alive || entry.paused)
        {
            continue;
        }
        RefPtr<Node> keep(entry.target);
        keep->update(dt);
    }
    for (std::size_t i = 0; i < m_selectors.size(); ++i)
    {
        SelectorEntry& entry = m_selectors[i];
        if (!entry.alive || entry.paused)
        {
            continue;
        }
        float elapsed = dt;
        if (entry.interval > 0.0f)
        {
            entry.elapsed += dt;
            if (entry.elapsed < entry.interval)
            {
                continue;
            }
            elapsed = entry.elapsed;
            entry.elapsed = 0.0f;
        }
        Selector const selector = entry.selector;
        RefPtr<Node> keep(entry.target);
        (keep.Get()->*selector)(elapsed);
    }
    m_updating = false;
    Tidy();
}

void Scheduler::Tidy()
{
    if (m_hasDead)
    {
        std::erase_if(m_updates, [](UpdateEntry const& e) { return !e.alive; });
        std::erase_if(m_selectors, [](SelectorEntry const& e) { return !e.alive; });
        m_hasDead = false;
    }
    m_updates.insert(m_updates.end(), m_pendingUpdates.begin(), m_pendingUpdates.end());
    m_pendingUpdates.clear();
    m_selectors.insert(m_selectors.end(), m_pendingSelectors.begin(), m_pendingSelectors.end());
    m_pendingSelectors.clear();
}

std::size_t Scheduler::UpdateCount() const
{
    auto live = std::count_if(m_updates.begin(), m_updates.end(), [](UpdateEntry const& e) { return e.alive; });
    return static_cast<std::size_t>(live) + m_pendingUpdates.size();
}

std::size_t Scheduler::SelectorCount() const
{
    auto live = std::count_if(m_selectors.begin(), m_selectors.end(), [](SelectorEntry const& e) { return e.alive; });
    return static_cast<std::size_t>(live) + m_pendingSelectors.size();
}
} // namespace Stage
