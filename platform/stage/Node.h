#pragma once
// The scene graph's node: a tree of reference-counted nodes, each with a transform built from its
// position, rotation, scale and anchor point, an optional camera view for everything it draws, and
// its per-frame scheduling. Operations that subclasses override keep lower-case names (visit, draw,
// update, init, setScale...). Main (GL) thread only.
//
// Children draw in ascending z order, equal z in the order they were added; children with z < 0 draw
// before the node's own draw(). Changes to a child list while that list is being walked (a draw or an
// update removing or adding nodes): a removed child is detached at once (no parent, never visited
// again) but stays referenced until the walk ends; added children and new z orders take effect when
// the walk ends. So nothing is freed while a walk can still reach it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/stage/Matrix.h"
#include "platform/stage/Ref.h"
#include "platform/stage/Scheduler.h"
#include "platform/stage/Types.h"

namespace Stage
{
class Node : public Ref
{
public:
    static constexpr int kTagInvalid = -1;
    using MemberCall = Scheduler::MemberCall;

    // An autoreleased plain node, or null when init() fails.
    static Node* create();
    Node() = default;
    virtual bool init() { return true; }

    // Tree. addChild refuses (log, false) a null child, the node itself, a child that already has a
    // parent and an ancestor of this node.
    bool addChild(Node* child, int zOrder = 0, int tag = kTagInvalid);
    // With cleanUp the child and its descendants are also unscheduled.
    bool removeChild(Node* child, bool cleanUp = true);
    void removeChildByTag(int tag, bool cleanUp = true);
    void removeAllChildren(bool cleanUp = true);
    void removeFromParent(bool cleanUp = true);
    void reorderChild(Node* child, int zOrder);
    Node* getParent() const { return m_parent; }
    // The first child with the tag in draw order (children added during a walk come last); null if none.
    Node* getChildByTag(int tag) const;
    std::size_t getChildrenCount() const;
    std::size_t getDescendantCount() const;
    // Children in draw order (a snapshot).
    std::vector<Node*> getChildren() const;
    // The same snapshot into out, whose storage is reused (no allocation once it is large enough).
    void getChildren(std::vector<Node*>& out) const;
    // Changes whenever the child list or a child's z order changes, so a snapshot taken at one value
    // stays true (every pointer in it alive and attached, in draw order) while the value stays.
    std::uint64_t getChildListVersion() const { return m_childListVersion; }
    int getZOrder() const { return m_zOrder; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Properties. Rotation is degrees, clockwise positive on screen. Vertex z is the depth at which
    // the node draws its own content; it is not inherited by the children.
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void setPosition(Vec2 position)
    {
        if (position.x != m_position.x || position.y != m_position.y)
        {
            m_position = position;
            m_transformDirty = true;
        }
    }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 getPosition() const { return m_position; }
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    virtual void setScale(float scale);
    virtual float getScale() const; // scale x; meaningful when both scales are equal
    virtual void setScaleX(float scale);
    virtual float getScaleX() const { return m_scaleX; }
    virtual void setScaleY(float scale);
    virtual float getScaleY() const { return m_scaleY; }
    virtual void setVertexZ(float z) { m_vertexZ = z; }
    float getVertexZ() const { return m_vertexZ; }
    virtual void setContentSize(Size size);
    virtual Size getContentSize() const { return m_contentSize; }
    // Fractions of the content size; (0, 0) puts the bottom-left corner at the position.
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return m_anchorPoint; }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }

    // Parent space from node space: translate(position) x rotate x scale x translate(-anchor in points).
    // Built again only after a setter changed one of its inputs (setting the same value changes nothing).
    Mat4 const& nodeToParentTransform() const
    {
        if (m_transformDirty)
        {
            BuildTransform();
        }
        return m_transform;
    }
    // A camera view for everything the node draws (its own content and its descendants), multiplied in
    // after the node's transform.
    void setCameraView(Mat4 const& view);
    void clearCameraView() { m_hasCameraView = false; }
    bool hasCameraView() const { return m_hasCameraView; }
    Mat4 const& getCameraView() const { return m_cameraView; }

    // Drawing: visit() applies the transform to the runner's model-view stack and draws the children
    // below and above draw(); invisible nodes skip the whole subtree.
    virtual void visit();
    virtual void draw() {}

    // Life in a running scene: onEnter when the node joins it, onExit when it leaves (its scheduling is
    // paused while it is outside). cleanup() unschedules the node and its descendants.
    virtual void onEnter();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // Scheduling through the scene runner's scheduler (order: see Scheduler.h).
    virtual void update(float dt) { (void)dt; }
    void scheduleUpdate();
    void unscheduleUpdate();
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0.0f)
    {
        scheduleMember(static_cast<MemberCall>(method), interval);
    }
    template <class T>
    void unschedule(void (T::*method)(float))
    {
        unscheduleMember(static_cast<MemberCall>(method));
    }
    void scheduleMember(MemberCall memberCall, float interval);
    void unscheduleMember(MemberCall memberCall);
    void unscheduleAll(); // member calls and update
    void pauseScheduling();
    void resumeScheduling();

    // What the node is, known without a dynamic_cast (the drawing paths ask it for every child):
    // set once by the constructor of the class and inherited by its subclasses.
    struct NodeKind
    {
        enum Enum : std::uint8_t
        {
            Plain,
            Sprite,
            SpriteBatch,
        };
    };
    NodeKind::Enum getNodeKind() const { return m_kind; }

protected:
    explicit Node(NodeKind::Enum kind) : m_kind(kind) {}
    ~Node() override; // through Release only

    // Draws the children whose z is below 0, then draw(), then the rest (the base visit without the
    // visibility test and the matrix work, for subclasses that override visit()).
    void visitChildrenAndDraw();

private:
    struct ChildEntry
    {
        Node* node = nullptr; // one reference owned while alive or waiting for the end of a walk
        bool alive = true;
    };
    friend class ChildWalk;

    void BuildTransform() const;
    void InsertSorted(ChildEntry entry);
    void EndWalk();
    bool IsAncestorOf(Node const* node) const;
    void Detach(Node* child, bool cleanUp);

    std::vector<ChildEntry> m_children;        // sorted by (z order, arrival)
    std::vector<ChildEntry> m_pendingChildren; // added during a walk, in order of adding
    Node* m_parent = nullptr;                  // borrowed: the parent holds a reference to this node
    void* m_userData = nullptr;                // borrowed, opaque
    std::uint64_t m_arrival = 0;
    std::uint64_t m_childListVersion = 0;
    int m_walkDepth = 0;
    bool m_childrenDirty = false;
    int m_zOrder = 0;
    int m_tag = kTagInvalid;
    Vec2 m_position;
    float m_rotation = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_vertexZ = 0.0f;
    Size m_contentSize;
    Vec2 m_anchorPoint;
    mutable Mat4 m_transform;
    mutable bool m_transformDirty = true;
    Mat4 m_cameraView;
    bool m_hasCameraView = false;
    bool m_visible = true;
    bool m_running = false;
    bool m_scheduled = false; // has asked the scheduler for something
    // Kept by the scheduler: whether it holds an update entry for this node and how many member-call
    // entries, so that scheduling and unscheduling need not search its lists to learn there are none.
    friend class Scheduler;
    bool m_hasUpdateEntry = false;
    std::uint32_t m_memberCallEntries = 0;
    NodeKind::Enum m_kind = NodeKind::Plain;
};

// Creates a T with new, runs init() and autoreleases it; null (and the object freed) when init fails.
template <class T, class... Args>
T* CreateAutoreleased(Args&&... args)
{
    T* object = new T(static_cast<Args&&>(args)...);
    if (!object->init())
    {
        object->Release();
        return nullptr;
    }
    object->Autorelease();
    return object;
}
} // namespace Stage
