#pragma once
// The per-frame scheduler: node updates (update(dt) of every node that asked for it) and scheduled
// member calls (a member function of a node, every frame or at an interval). Owned by the scene
// runner, which runs one pass per frame. Main (GL) thread only.
//
// Order of a pass: first every node update, in the order the nodes were scheduled; then every member
// call, in the order they were scheduled. A paused target is skipped in both.
// Changes during a pass: an entry scheduled during a pass first runs in the next pass; an entry
// unscheduled during a pass (or whose node is destroyed) is not called again, not even later in the
// same pass; the lists themselves are tidied once the pass is over. Each target is retained for the
// length of its call, so a node that releases itself inside its own update is freed after the call.
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace Stage
{
class Node;

class Scheduler
{
public:
    using MemberCall = void (Node::*)(float);

    Scheduler() = default;
    ~Scheduler();
    Scheduler(Scheduler const&) = delete;
    Scheduler& operator=(Scheduler const&) = delete;

    // Calls target->update(dt) every pass. A second request for the same node is ignored.
    void ScheduleUpdate(Node* target, bool paused);
    void UnscheduleUpdate(Node* target);

    // Calls (target->*memberCall)(elapsed) every pass when interval is 0, otherwise each time the time
    // gathered since the last call reaches interval (elapsed is then that gathered time). Scheduling a
    // memberCall that is already scheduled on that target only changes its interval.
    void Schedule(Node* target, MemberCall memberCall, float interval, bool paused);
    void Unschedule(Node* target, MemberCall memberCall);
    // Every member call and the update of the target.
    void UnscheduleAll(Node* target);

    // A paused target keeps its entries but is not called; entries added later start paused too.
    void PauseTarget(Node* target);
    void ResumeTarget(Node* target);
    bool IsTargetPaused(Node const* target) const;

    // One pass with the frame time dt.
    void Update(float dt);

    bool IsUpdating() const { return m_updating; }
    std::size_t UpdateCount() const;   // live node updates
    std::size_t SelectorCount() const; // live member calls

private:
    static constexpr std::size_t kMostSparePaused = 256;
    // Takes the target out of the paused set, keeping its entry for a later pause.
    void ForgetPaused(Node const* target);

    struct UpdateEntry
    {
        Node* target = nullptr; // borrowed; the node removes its entries when destroyed
        bool paused = false;
        bool alive = true;
    };
    struct MemberCallEntry
    {
        Node* target = nullptr; // borrowed
        MemberCall memberCall = nullptr;
        float interval = 0.0f;
        float elapsed = 0.0f;
        bool paused = false;
        bool alive = true;
    };

    MemberCallEntry* FindMemberCall(Node const* target, MemberCall memberCall);
    void Tidy();

    std::vector<UpdateEntry> m_updates;
    std::vector<MemberCallEntry> m_memberCalls;
    std::vector<UpdateEntry> m_pendingUpdates;         // scheduled during a pass
    std::vector<MemberCallEntry> m_pendingMemberCalls; // scheduled during a pass
    std::unordered_set<Node const*> m_pausedTargets;   // identity only
    // Entries of targets no longer paused, kept (a few) for the next paused ones: every node that
    // leaves the scene pauses its updates, so this happens many times a second.
    std::vector<std::unordered_set<Node const*>::node_type> m_sparePaused;
    bool m_updating = false;
    bool m_hasDead = false;
};
} // namespace Stage
