// The per-frame scheduler: node updates first, then member calls, each in scheduling order.
// Entries added during a pass wait in pending lists; removed entries are only marked dead during a
// pass and erased when it ends, so the lists never change under the loop.
#include "platform/stage/Scheduler.h"

#include <algorithm>

#include "platform/stage/Log.h"
#include "platform/stage/Node.h"

namespace Stage
{
// Calls the scheduled nodes once per pass and lets those callbacks schedule, unschedule and pause
// freely. While m_updating is set, additions go to the pending lists and removals clear alive;
// Tidy then compacts and merges. Each node mirrors its registrations in m_hasUpdateEntry and
// m_memberCallEntries, which spare list scans, so code that adds or kills an entry must keep them
// in step. Pausing is held twice: in m_pausedTargets for entries scheduled later, and as a flag in
// the entries for the pass itself. Scheduling takes no reference, so a node must be unscheduled
// before it is destroyed.
Scheduler::~Scheduler() = default;

Scheduler::MemberCallEntry* Scheduler::FindMemberCall(Node const* target, MemberCall memberCall)
{
    for (MemberCallEntry& entry : m_memberCalls)
    {
        if (entry.alive && entry.target == target && entry.memberCall == memberCall)
        {
            return &entry;
        }
    }
    // No alive test is needed here: pending entries are erased outright when unscheduled, never
    // marked dead.
    for (MemberCallEntry& entry : m_pendingMemberCalls)
    {
        if (entry.target == target && entry.memberCall == memberCall)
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
    // A second request changes nothing, not even the paused state of the existing entry.
    if (target->m_hasUpdateEntry)
    {
        return;
    }
    UpdateEntry entry;
    entry.target = target;
    // A target paused earlier stays paused for new entries, even when the caller passes false.
    entry.paused = paused || IsTargetPaused(target);
    (m_updating ? m_pendingUpdates : m_updates).push_back(entry);
    target->m_hasUpdateEntry = true;
}

void Scheduler::UnscheduleUpdate(Node* target)
{
    if (target == nullptr || !target->m_hasUpdateEntry)
    {
        return;
    }
    // Clearing the flag at once lets the node be scheduled again within the same pass; the new
    // entry waits in the pending list beside the dead one.
    target->m_hasUpdateEntry = false;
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

void Scheduler::Schedule(Node* target, MemberCall memberCall, float interval, bool paused)
{
    if (target == nullptr || memberCall == nullptr)
    {
        Log("Scheduler: member call without target or memberCall refused\n");
        return;
    }
    // The negated test also catches NaN, which would otherwise be stored as an interval.
    if (!(interval >= 0.0f))
    {
        Log("Scheduler: negative interval %f taken as every frame\n", static_cast<double>(interval));
        interval = 0.0f;
    }
    if (MemberCallEntry* existing =
            target->m_memberCallEntries != 0 ? FindMemberCall(target, memberCall) : nullptr)
    {
        // Only the interval changes; gathered time and paused state stay. With 0.5 s gathered,
        // going from 2 s to 0.25 s makes the call due at the next pass that reaches it unpaused.
        existing->interval = interval;
        return;
    }
    MemberCallEntry entry;
    entry.target = target;
    entry.memberCall = memberCall;
    entry.interval = interval;
    entry.paused = paused || IsTargetPaused(target);
    (m_updating ? m_pendingMemberCalls : m_memberCalls).push_back(entry);
    ++target->m_memberCallEntries;
}

void Scheduler::Unschedule(Node* target, MemberCall memberCall)
{
    if (target == nullptr || target->m_memberCallEntries == 0)
    {
        return;
    }
    for (MemberCallEntry& entry : m_memberCalls)
    {
        if (entry.alive && entry.target == target && entry.memberCall == memberCall)
        {
            entry.alive = false;
            m_hasDead = true;
            --target->m_memberCallEntries;
        }
    }
    auto const erased = std::erase_if(m_pendingMemberCalls, [target, memberCall](MemberCallEntry const& e)
                                      { return e.target == target && e.memberCall == memberCall; });
    // The node's count covers pending entries too, so those erased here must be subtracted as
    // well.
    target->m_memberCallEntries -= static_cast<std::uint32_t>(erased);
    if (!m_updating)
    {
        Tidy();
    }
}

void Scheduler::UnscheduleAll(Node* target)
{
    if (target == nullptr)
    {
        return;
    }
    // Without entries there is nothing to search for, but a pause mark may still exist and has to
    // go.
    if (!target->m_hasUpdateEntry && target->m_memberCallEntries == 0)
    {
        ForgetPaused(target);
        return;
    }
    target->m_hasUpdateEntry = false;
    target->m_memberCallEntries = 0;
    for (UpdateEntry& entry : m_updates)
    {
        if (entry.target == target && entry.alive)
        {
            entry.alive = false;
            m_hasDead = true;
        }
    }
    for (MemberCallEntry& entry : m_memberCalls)
    {
        if (entry.target == target && entry.alive)
        {
            entry.alive = false;
            m_hasDead = true;
        }
    }
    std::erase_if(m_pendingUpdates, [target](UpdateEntry const& e) { return e.target == target; });
    std::erase_if(m_pendingMemberCalls, [target](MemberCallEntry const& e) { return e.target == target; });
    // The paused set is keyed by address. A mark left behind would make a later node at the same
    // address start paused.
    ForgetPaused(target);
    if (!m_updating)
    {
        Tidy();
    }
}

void Scheduler::PauseTarget(Node* target)
{
    if (m_pausedTargets.count(target) == 0)
    {
        if (m_sparePaused.empty())
        {
            m_pausedTargets.insert(target);
        }
        else
        {
            // Reuses a set node kept by ForgetPaused, so pausing again needs no new allocation for
            // it. The key may be changed because the node is outside the set.
            auto node = std::move(m_sparePaused.back());
            m_sparePaused.pop_back();
            node.value() = target;
            m_pausedTargets.insert(std::move(node));
        }
    }
    for (auto* list : {&m_updates, &m_pendingUpdates})
    {
        for (UpdateEntry& entry : *list)
        {
            // Entries of other targets keep the flag they had.
            entry.paused = entry.paused || entry.target == target;
        }
    }
    for (auto* list : {&m_memberCalls, &m_pendingMemberCalls})
    {
        for (MemberCallEntry& entry : *list)
        {
            entry.paused = entry.paused || entry.target == target;
        }
    }
}

void Scheduler::ForgetPaused(Node const* target)
{
    auto const found = m_pausedTargets.find(target);
    if (found == m_pausedTargets.end())
    {
        return;
    }
    // Keeps the extracted node for the next PauseTarget, up to a fixed number; beyond that the
    // node is freed.
    if (m_sparePaused.size() < kMostSparePaused)
    {
        m_sparePaused.push_back(m_pausedTargets.extract(found));
        return;
    }
    m_pausedTargets.erase(found);
}

// Also wakes entries that were scheduled with paused set while the target itself was not in the
// paused set. Gathered time is untouched, so an interval goes on from where it stopped.
void Scheduler::ResumeTarget(Node* target)
{
    ForgetPaused(target);
    for (auto* list : {&m_updates, &m_pendingUpdates})
    {
        for (UpdateEntry& entry : *list)
        {
            entry.paused = entry.paused && entry.target != target;
        }
    }
    for (auto* list : {&m_memberCalls, &m_pendingMemberCalls})
    {
        for (MemberCallEntry& entry : *list)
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
        // Tested when the entry's turn comes, so one unscheduled or paused by an earlier callback
        // of this pass is already skipped.
        if (!entry.alive || entry.paused)
        {
            continue;
        }
        // Keeps the node alive until its callback returns, even if the callback drops the last
        // other reference.
        RefPtr<Node> keep(entry.target);
        keep->update(dt);
    }
    for (std::size_t i = 0; i < m_memberCalls.size(); ++i)
    {
        MemberCallEntry& entry = m_memberCalls[i];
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
            // The callback gets the whole gathered time and the excess is not carried over. With
            // interval 0.5 and steps of 0.375, the second pass calls with 0.75 and counting
            // restarts at 0, so a long step gives one call, not several.
            elapsed = entry.elapsed;
            entry.elapsed = 0.0f;
        }
        MemberCall const memberCall = entry.memberCall;
        RefPtr<Node> keep(entry.target);
        (keep.Get()->*memberCall)(elapsed);
    }
    m_updating = false;
    Tidy();
}

// Must not run during a pass, as it moves entries the loops are indexing. Pending entries go to
// the end, which preserves scheduling order.
void Scheduler::Tidy()
{
    if (m_hasDead)
    {
        std::erase_if(m_updates, [](UpdateEntry const& e) { return !e.alive; });
        std::erase_if(m_memberCalls, [](MemberCallEntry const& e) { return !e.alive; });
        m_hasDead = false;
    }
    m_updates.insert(m_updates.end(), m_pendingUpdates.begin(), m_pendingUpdates.end());
    m_pendingUpdates.clear();
    m_memberCalls.insert(m_memberCalls.end(), m_pendingMemberCalls.begin(), m_pendingMemberCalls.end());
    m_pendingMemberCalls.clear();
}

// Correct during a pass too: dead entries are left out and pending ones, which are all live, are
// added.
std::size_t Scheduler::UpdateCount() const
{
    auto live =
        std::count_if(m_updates.begin(), m_updates.end(), [](UpdateEntry const& e) { return e.alive; });
    return static_cast<std::size_t>(live) + m_pendingUpdates.size();
}

std::size_t Scheduler::SelectorCount() const
{
    auto live = std::count_if(m_memberCalls.begin(), m_memberCalls.end(),
                              [](MemberCallEntry const& e) { return e.alive; });
    return static_cast<std::size_t>(live) + m_pendingMemberCalls.size();
}
} // namespace Stage
