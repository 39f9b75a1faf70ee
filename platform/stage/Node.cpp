// The scene-graph node: child lists that tolerate changes while they are walked, the node transform,
// the camera view, the enter/exit life in a running scene and the node's scheduling.
// A walk (visit, onEnter/onExit, cleanup) holds the list still: removals only mark entries, additions
// wait in a pending list; the last walk out applies both.
#include "platform/stage/Node.h"

#include <algorithm>
#include <cmath>

#include "platform/stage/Log.h"
#include "platform/stage/SceneRunner.h"

namespace Stage
{
namespace
{
// One counter serves every node, so arrival numbers are unique and rising. A child that is removed
// and added again gets a new number and draws last among its equals in z.
std::uint64_t g_nextArrival = 1;

Scheduler& TheScheduler()
{
    return SceneRunner::Instance().GetScheduler();
}
} // namespace

// Holds a node's child list still for its lifetime.
class ChildWalk
{
public:
    // Walks over one node can nest, for example when a child's onEnter causes this node to be
    // visited. The depth counts them, so an inner walk that ends leaves the outer one's indices
    // valid.
    explicit ChildWalk(Node& node) : m_node(node) { ++m_node.m_walkDepth; }
    ~ChildWalk()
    {
        if (--m_node.m_walkDepth == 0)
        {
            m_node.EndWalk();
        }
    }
    // A copy would lower the depth twice for one increment and end the walk early.
    ChildWalk(ChildWalk const&) = delete;
    ChildWalk& operator=(ChildWalk const&) = delete;

private:
    Node& m_node;
};

Node* Node::create()
{
    return CreateAutoreleased<Node>();
}

Node::~Node()
{
    // The scheduler refers to the node by plain pointer, so its entries must go before the memory
    // does. Nodes that never asked for scheduling skip the call.
    if (m_scheduled)
    {
        TheScheduler().UnscheduleAll(this);
    }
    // A node is only destroyed when no parent and no walk holds it, so its lists are quiet here.
    for (auto* list : {&m_children, &m_pendingChildren})
    {
        for (ChildEntry& entry : *list)
        {
            // A child may outlive this node through another reference, so its parent pointer must
            // not dangle. A dead entry's child was already detached and may have a new parent,
            // which must stay.
            if (entry.alive)
            {
                entry.node->m_parent = nullptr;
            }
            entry.node->Release();
        }
        list->clear();
    }
}

bool Node::IsAncestorOf(Node const* node) const
{
    // The search starts at the node itself, so a node counts as its own ancestor here.
    for (Node const* p = node; p != nullptr; p = p->m_parent)
    {
        if (p == this)
        {
            return true;
        }
    }
    return false;
}

void Node::InsertSorted(ChildEntry entry)
{
    int const z = entry.node->m_zOrder;
    // upper_bound places the newcomer after all entries of equal z. Into z values 0, 1, 1, 3 a
    // child with z 1 goes in at index 3, before the 3.
    auto at = std::upper_bound(m_children.begin(), m_children.end(), z,
                               [](int value, ChildEntry const& e) { return value < e.node->m_zOrder; });
    m_children.insert(at, entry);
}

bool Node::addChild(Node* child, int zOrder, int tag)
{
    if (child == nullptr || child == this)
    {
        Log("Node: addChild of a null node or of the node itself refused\n");
        return false;
    }
    if (child->m_parent != nullptr)
    {
        Log("Node: addChild of a node that already has a parent refused\n");
        return false;
    }
    // Accepting an ancestor would close a loop: visit would recurse without end, and the nodes
    // would hold each other's references for good.
    if (child->IsAncestorOf(this))
    {
        Log("Node: addChild of an ancestor refused\n");
        return false;
    }
    child->Retain();
    child->m_parent = this;
    child->m_zOrder = zOrder;
    child->m_tag = tag;
    child->m_arrival = g_nextArrival++;
    ++m_childListVersion;
    if (m_walkDepth > 0)
    {
        m_pendingChildren.push_back(ChildEntry{child, true});
    }
    else
    {
        InsertSorted(ChildEntry{child, true});
    }
    // The child enters last, when parent, z order and list entry are set, because its onEnter may
    // use all of them. Entering here also covers a child that is still pending, which a walk in
    // progress does not reach.
    if (m_running)
    {
        child->onEnter();
    }
    return true;
}

void Node::Detach(Node* child, bool cleanUp)
{
    // Exit comes before cleanup, and the parent pointer is cleared last, so overrides of onExit
    // and cleanup can still call getParent().
    if (child->m_running)
    {
        child->onExit();
    }
    if (cleanUp)
    {
        child->cleanup();
    }
    child->m_parent = nullptr;
}

bool Node::removeChild(Node* child, bool cleanUp)
{
    if (child == nullptr || child->m_parent != this)
    {
        return false;
    }
    RefPtr<Node> keep(child); // onExit and cleanup may drop other references
    ++m_childListVersion;
    auto pending = std::find_if(m_pendingChildren.begin(), m_pendingChildren.end(),
                                [child](ChildEntry const& e) { return e.node == child; });
    // Walks stop at m_children when they visit, so a child that is still pending can be erased at
    // once, even in mid-walk.
    if (pending != m_pendingChildren.end())
    {
        m_pendingChildren.erase(pending);
        Detach(child, cleanUp);
        child->Release();
        return true;
    }
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](ChildEntry const& e) { return e.alive && e.node == child; });
    // Reached when onExit or cleanup removes the same child again: its parent is still set, but
    // its list entry is already gone or dead.
    if (it == m_children.end())
    {
        return false;
    }
    if (m_walkDepth > 0)
    {
        // Marked before Detach runs any callback, so that nested calls no longer find the child
        // here. Erasing instead would shift the entries under the walk's index.
        it->alive = false; // the reference goes when the walk ends
        m_childrenDirty = true;
        Detach(child, cleanUp);
        return true;
    }
    m_children.erase(it);
    Detach(child, cleanUp);
    child->Release();
    return true;
}

void Node::removeChildByTag(int tag, bool cleanUp)
{
    Node* child = getChildByTag(tag);
    if (child == nullptr)
    {
        Log("Node: removeChildByTag found no child with tag %d\n", tag);
        return;
    }
    removeChild(child, cleanUp);
}

void Node::removeAllChildren(bool cleanUp)
{
    // getChildren returns a separate vector, which is needed because removeChild erases from
    // m_children during the loop.
    for (Node* child : getChildren())
    {
        removeChild(child, cleanUp);
    }
}

void Node::removeFromParent(bool cleanUp)
{
    if (m_parent != nullptr)
    {
        // The parent may hold the last reference, so this object can be gone when the call
        // returns; no member may be touched after it.
        m_parent->removeChild(this, cleanUp);
    }
}

void Node::reorderChild(Node* child, int zOrder)
{
    if (child == nullptr || child->m_parent != this)
    {
        Log("Node: reorderChild of a node that is not a child refused\n");
        return;
    }
    child->m_zOrder = zOrder;
    ++m_childListVersion;
    // Sorting now could make the walk skip a child or visit one twice. The new z is stored
    // already, and EndWalk does the sorting.
    if (m_walkDepth > 0)
    {
        m_childrenDirty = true;
        return;
    }
    // Arrival breaks ties, so a child moved to z 5 takes its place among the others at z 5 by when
    // it was added, not by when it was reordered.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](ChildEntry const& a, ChildEntry const& b)
                     {
                         return a.node->m_zOrder != b.node->m_zOrder ? a.node->m_zOrder < b.node->m_zOrder
                                                                     : a.node->m_arrival < b.node->m_arrival;
                     });
}

void Node::EndWalk()
{
    std::vector<Node*> released;
    if (m_childrenDirty)
    {
        m_childrenDirty = false;
        for (ChildEntry const& entry : m_children)
        {
            // The entries are about to be erased, so the pointers are kept aside; each still
            // carries the reference that the list owned.
            if (!entry.alive)
            {
                released.push_back(entry.node);
            }
        }
        std::erase_if(m_children, [](ChildEntry const& e) { return !e.alive; });
        std::stable_sort(m_children.begin(), m_children.end(),
                         [](ChildEntry const& a, ChildEntry const& b)
                         {
                             return a.node->m_zOrder != b.node->m_zOrder
                                        ? a.node->m_zOrder < b.node->m_zOrder
                                        : a.node->m_arrival < b.node->m_arrival;
                         });
    }
    if (m_childrenDirty || !m_pendingChildren.empty())
    {
        ++m_childListVersion;
    }
    std::vector<ChildEntry> pending;
    pending.swap(m_pendingChildren);
    // This follows the sort because InsertSorted searches by bisection and needs a list in z
    // order. Taking the entries in order of adding keeps equal z values in arrival order.
    for (ChildEntry const& entry : pending)
    {
        InsertSorted(entry);
    }
    // Last: a released child's destructor must find this list consistent.
    for (Node* node : released)
    {
        node->Release();
    }
}

Node* Node::getChildByTag(int tag) const
{
    for (auto const* list : {&m_children, &m_pendingChildren})
    {
        for (ChildEntry const& entry : *list)
        {
            if (entry.alive && entry.node->m_tag == tag)
            {
                return entry.node;
            }
        }
    }
    return nullptr;
}

std::size_t Node::getChildrenCount() const
{
    auto alive =
        std::count_if(m_children.begin(), m_children.end(), [](ChildEntry const& e) { return e.alive; });
    // Pending entries need no alive test, since removeChild erases them outright instead of
    // marking them.
    return static_cast<std::size_t>(alive) + m_pendingChildren.size();
}

std::size_t Node::getDescendantCount() const
{
    std::size_t count = 0;
    for (auto const* list : {&m_children, &m_pendingChildren})
    {
        for (ChildEntry const& entry : *list)
        {
            if (entry.alive)
            {
                // Each child counts as one plus its own subtree: two children, one of them with
                // three leaves, give (1 + 3) + (1 + 0) = 5.
                count += 1 + entry.node->getDescendantCount();
            }
        }
    }
    return count;
}

std::vector<Node*> Node::getChildren() const
{
    std::vector<Node*> out;
    getChildren(out);
    return out;
}

void Node::getChildren(std::vector<Node*>& out) const
{
    // clear() keeps the capacity, which is what lets a caller reuse one vector from frame to frame
    // without allocating.
    out.clear();
    out.reserve(m_children.size() + m_pendingChildren.size());
    for (auto const* list : {&m_children, &m_pendingChildren})
    {
        for (ChildEntry const& entry : *list)
        {
            if (entry.alive)
            {
                out.push_back(entry.node);
            }
        }
    }
}

void Node::setRotation(float degrees)
{
    if (degrees != m_rotation)
    {
        m_rotation = degrees;
        m_transformDirty = true;
    }
}

void Node::setScale(float scale)
{
    if (scale != m_scaleX || scale != m_scaleY)
    {
        m_scaleX = scale;
        m_scaleY = scale;
        m_transformDirty = true;
    }
}

float Node::getScale() const
{
    return m_scaleX;
}

void Node::setScaleX(float scale)
{
    if (scale != m_scaleX)
    {
        m_scaleX = scale;
        m_transformDirty = true;
    }
}

void Node::setScaleY(float scale)
{
    if (scale != m_scaleY)
    {
        m_scaleY = scale;
        m_transformDirty = true;
    }
}

void Node::setContentSize(Size size)
{
    if (size.width != m_contentSize.width || size.height != m_contentSize.height)
    {
        m_contentSize = size;
        m_transformDirty = true;
    }
}

void Node::setAnchorPoint(Vec2 anchor)
{
    if (anchor.x != m_anchorPoint.x || anchor.y != m_anchorPoint.y)
    {
        m_anchorPoint = anchor;
        m_transformDirty = true;
    }
}

void Node::BuildTransform() const
{
    // Built directly: T(position) x R(-rotation, y-up) x S(scale) x T(-anchor in points).
    float const radians = -m_rotation * 0.017453292519943295f;
    // The negated angle makes positive rotation clockwise with y up. At 90 degrees c is 0 and s is
    // -1, so the node's x axis points down the screen.
    float const c = std::cos(radians);
    float const s = std::sin(radians);
    float const ax = m_anchorPoint.x * m_contentSize.width;
    float const ay = m_anchorPoint.y * m_contentSize.height;
    Mat4 t;
    t.m[0] = c * m_scaleX;
    t.m[1] = s * m_scaleX;
    t.m[4] = -s * m_scaleY;
    t.m[5] = c * m_scaleY;
    // Subtracting the rotated and scaled anchor puts the anchor exactly on the position. With size
    // 100 x 50, anchor (0.5, 0.5), scale 2, no rotation and position (200, 100), the translation
    // is (100, 50).
    t.m[12] = m_position.x - (t.m[0] * ax + t.m[4] * ay);
    t.m[13] = m_position.y - (t.m[1] * ax + t.m[5] * ay);
    m_transform = t;
    m_transformDirty = false;
}

void Node::setCameraView(Mat4 const& view)
{
    // The view stays out of m_transform, so the transform need not be rebuilt; visit() multiplies
    // it in separately.
    m_cameraView = view;
    m_hasCameraView = true;
}

void Node::visit()
{
    if (!m_visible)
    {
        return;
    }
    MatrixStack& modelView = SceneRunner::Instance().ModelViewStack();
    modelView.Push();
    modelView.MultiplyBy(nodeToParentTransform());
    if (m_hasCameraView)
    {
        modelView.MultiplyBy(m_cameraView);
    }
    visitChildrenAndDraw();
    modelView.Pop();
}

void Node::visitChildrenAndDraw()
{
    // Declared before the walk so that it is destroyed after it: EndWalk still uses this node,
    // even if a callback dropped the last outside reference.
    RefPtr<Node> keep(this);
    ChildWalk walk(*this);
    // The list cannot grow or shrink during the walk, so the count holds. Dead entries may still
    // be read, because their references last until EndWalk.
    std::size_t const count = m_children.size();
    std::size_t i = 0;
    for (; i < count && m_children[i].node->m_zOrder < 0; ++i)
    {
        if (m_children[i].alive)
        {
            m_children[i].node->visit();
        }
    }
    draw();
    for (; i < count; ++i)
    {
        if (m_children[i].alive)
        {
            m_children[i].node->visit();
        }
    }
}

void Node::onEnter()
{
    RefPtr<Node> keep(this);
    // Set before any child enters, so that a child added from an onEnter callback is entered by
    // addChild itself.
    m_running = true;
    if (m_scheduled)
    {
        TheScheduler().ResumeTarget(this);
    }
    ChildWalk walk(*this);
    for (std::size_t i = 0; i < m_children.size(); ++i)
    {
        // A child may already be running if a callback entered it first; the test keeps it from
        // entering twice.
        if (m_children[i].alive && !m_children[i].node->m_running)
        {
            m_children[i].node->onEnter();
        }
    }
}

void Node::onExit()
{
    RefPtr<Node> keep(this);
    m_running = false;
    if (m_scheduled)
    {
        TheScheduler().PauseTarget(this);
    }
    ChildWalk walk(*this);
    for (std::size_t i = 0; i < m_children.size(); ++i)
    {
        if (m_children[i].alive && m_children[i].node->m_running)
        {
            m_children[i].node->onExit();
        }
    }
    for (ChildEntry const& entry : m_pendingChildren)
    {
        if (entry.node->m_running)
        {
            entry.node->onExit();
        }
    }
}

void Node::cleanup()
{
    RefPtr<Node> keep(this);
    unscheduleAll();
    ChildWalk walk(*this);
    for (std::size_t i = 0; i < m_children.size(); ++i)
    {
        if (m_children[i].alive)
        {
            m_children[i].node->cleanup();
        }
    }
    // Indexed, with the size read again each time, because a cleanup override may add to or erase
    // from the pending list, which would invalidate iterators.
    for (std::size_t i = 0; i < m_pendingChildren.size(); ++i)
    {
        m_pendingChildren[i].node->cleanup();
    }
}

void Node::scheduleUpdate()
{
    m_scheduled = true;
    // The last argument starts the entry paused while the node is outside a running scene; onEnter
    // then resumes it.
    TheScheduler().ScheduleUpdate(this, !m_running);
}

void Node::unscheduleUpdate()
{
    if (m_scheduled)
    {
        TheScheduler().UnscheduleUpdate(this);
    }
}

void Node::scheduleMember(MemberCall memberCall, float interval)
{
    m_scheduled = true;
    TheScheduler().Schedule(this, memberCall, interval, !m_running);
}

void Node::unscheduleMember(MemberCall memberCall)
{
    if (m_scheduled)
    {
        TheScheduler().Unschedule(this, memberCall);
    }
}

void Node::unscheduleAll()
{
    if (m_scheduled)
    {
        TheScheduler().UnscheduleAll(this);
    }
}

void Node::pauseScheduling()
{
    // Set even if nothing was scheduled before, so that resumeScheduling and the destructor reach
    // the scheduler about this target.
    m_scheduled = true;
    TheScheduler().PauseTarget(this);
}

void Node::resumeScheduling()
{
    if (m_scheduled)
    {
        TheScheduler().ResumeTarget(this);
    }
}
} // namespace Stage
