// Scene graph: reference counting with the autorelease pool, child order, walks that change the child
// list, descendant counts, transforms, the per-node camera view and what the null backend records.
#include <cmath>

#include "tests/platform/stage/StageFixture.h"
#include "tests/support/LogCapture.h"

namespace
{
using StageTest::CountOf;
using StageTest::JournalNode;
using StageTest::MakeJournalNode;

// Builds small trees under a running scene, draws frames by hand and compares what happened with
// an expected list. Journal nodes append entries such as "a.draw" or "a.destroyed" to the journal
// they share with the fixture, so one comparison proves both the order of draws and the moment a
// node is freed. Hooks on those nodes change the tree in the middle of a walk. Transforms and
// quads are checked through the records the backend keeps for the last frame, so a frame must be
// drawn before they are read.
class SceneGraphTest : public StageTest::RunnerFixture
{
};

// The fourth component is 1, so the translation part of the matrix applies to the point; with 0
// the position of a node would drop out of the result.
Stage::Vec4 Apply(Stage::Mat4 const& m, float x, float y)
{
    return Stage::Transform(m, Stage::Vec4{x, y, 0.0f, 1.0f});
}

TEST_F(SceneGraphTest, AutoreleasedObjectIsFreedAtTheDrainARetainedOneSurvives)
{
    JournalNode* dropped = MakeJournalNode(m_journal, "dropped");
    JournalNode* kept = MakeJournalNode(m_journal, "kept");
    // This second reference is the test's own. The first one is held by the pool, as the two
    // pending entries show.
    kept->Retain();
    EXPECT_EQ(Stage::AutoreleasePool::Instance().PendingCount(), 2u);
    EXPECT_EQ(CountOf(m_journal, "dropped.destroyed"), 0);

    Stage::AutoreleasePool::Instance().Drain();
    EXPECT_EQ(CountOf(m_journal, "dropped.destroyed"), 1);
    EXPECT_EQ(CountOf(m_journal, "kept.destroyed"), 0);
    // The drain took back the pool's reference, so the count went from 2 to 1 and the pointer is
    // still good to use.
    EXPECT_EQ(kept->ReferenceCount(), 1u);
    (void)dropped;

    // Autoreleased during a drain (by a destructor or a release): waits for the next drain.
    kept->Autorelease();
    // The test's reference has just been handed to the pool, so this drain takes the count from 1
    // to 0. The pointer must not be used after it.
    Stage::AutoreleasePool::Instance().Drain();
    EXPECT_EQ(CountOf(m_journal, "kept.destroyed"), 1);
}

TEST_F(SceneGraphTest, ChildrenDrawInZOrderThenInOrderAdded)
{
    Stage::Scene* scene = StartScene();
    struct Case
    {
        char const* name;
        int z;
    };
    // Two pairs share a z: "b" and "e" at -1, "a" and "d" at 0. They show that equal z falls back
    // to the order of adding, which an unstable sort could break.
    Case const cases[] = {{"a", 0}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -1}, {"f", 1}};
    for (Case const& c : cases)
    {
        scene->addChild(MakeJournalNode(m_journal, c.name), c.z);
    }
    Runner().DrawFrame(1.0f / 60.0f);
    std::vector<std::string> const expected = {"b.draw", "e.draw", "a.draw", "d.draw", "f.draw", "c.draw"};
    EXPECT_EQ(m_journal, expected);

    // Reordering keeps the order of adding among equal z.
    m_journal.clear();
    // Index 5 is "c" because the list is in draw order by now, b e a d f c, and no longer in the
    // order of adding. Moved to -1, it lands between "b" and "e", since it was added third, after
    // "b" and before "e"; the time of the reordering does not count.
    scene->reorderChild(scene->getChildren()[5], -1); // c
    Runner().DrawFrame(1.0f / 60.0f);
    std::vector<std::string> const reordered = {"b.draw", "c.draw", "e.draw", "a.draw", "d.draw", "f.draw"};
    EXPECT_EQ(m_journal, reordered);
}

TEST_F(SceneGraphTest, AddChildRefusesNodesThatWouldBreakTheTree)
{
    TestSupport::LogCapture log;
    Stage::Node* root = Stage::Node::create();
    Stage::Node* child = Stage::Node::create();
    Stage::Node* grandChild = Stage::Node::create();
    Stage::Node* other = Stage::Node::create();
    ASSERT_TRUE(root->addChild(child));
    ASSERT_TRUE(child->addChild(grandChild, 0, 7));

    struct Case
    {
        Stage::Node* parent;
        Stage::Node* child;
    };
    // In turn: no child, a node under itself, a child that already has a parent, and the root
    // placed below its grandchild and below its child. The last two would close a loop, in which
    // walks and counts going up or down the tree would not end.
    Case const refused[] = {{root, nullptr}, {root, root}, {other, child}, {grandChild, root}, {child, root}};
    for (Case const& c : refused)
    {
        EXPECT_FALSE(c.parent->addChild(c.child));
    }
    // One line for each refusal. The capture was opened before the two good calls, so this also
    // shows that those log nothing.
    EXPECT_EQ(log.Lines().size(), std::size(refused));
    EXPECT_EQ(root->getChildrenCount(), 1u);
    // A refused call must leave the counts as they were: child and grandchild, 2 in all.
    EXPECT_EQ(root->getDescendantCount(), 2u);
    EXPECT_EQ(child->getChildByTag(7), grandChild);
    EXPECT_EQ(child->getChildByTag(8), nullptr);
    EXPECT_EQ(grandChild->getParent(), child);
    Stage::AutoreleasePool::Instance().Drain();
}

TEST_F(SceneGraphTest, ADrawNodeRemovingItselfIsFreedOnlyAfterTheWalk)
{
    Stage::Scene* scene = StartScene();
    JournalNode* first = MakeJournalNode(m_journal, "first");
    JournalNode* quitter = MakeJournalNode(m_journal, "quitter");
    JournalNode* last = MakeJournalNode(m_journal, "last");
    scene->addChild(first);
    scene->addChild(quitter);
    scene->addChild(last);
    quitter->onDraw = [&](JournalNode& self)
    {
        // Removes the very node whose draw is running. Its parent pointer and the scene's count
        // change at once, as the next two checks show, but the object must outlive this call and
        // the rest of the walk.
        self.removeFromParent();
        m_journal.push_back(self.getParent() == nullptr ? "detached" : "still attached");
        EXPECT_EQ(scene->getChildrenCount(), 2u);
    };
    Runner().DrawFrame(1.0f / 60.0f);
    // "last.draw" shows that the shrinking list made the walk skip nobody, and "quitter.destroyed"
    // comes after it.
    std::vector<std::string> const frame1 = {"first.draw", "quitter.draw", "detached", "last.draw",
                                             "quitter.destroyed"};
    EXPECT_EQ(m_journal, frame1);

    m_journal.clear();
    Runner().DrawFrame(1.0f / 60.0f);
    std::vector<std::string> const frame2 = {"first.draw", "last.draw"};
    EXPECT_EQ(m_journal, frame2);
}

TEST_F(SceneGraphTest, ChangesToTheChildListDuringAWalkTakeEffectAfterIt)
{
    Stage::Scene* scene = StartScene();
    JournalNode* changer = MakeJournalNode(m_journal, "changer");
    JournalNode* victim = MakeJournalNode(m_journal, "victim");
    scene->addChild(changer, 0);
    scene->addChild(victim, 1);
    changer->onDraw = [&](JournalNode& self)
    {
        victim->removeFromParent(); // a later sibling: never visited again
        // At z -5 the newcomer sorts ahead of the changer, which is already drawing. Putting it
        // into the list being walked would shift the entries, so it is first drawn in the next
        // frame.
        scene->addChild(MakeJournalNode(m_journal, "newcomer"), -5);
        // Without this the next frame would run the hook again and call removeFromParent on a
        // victim that has been destroyed by then.
        self.onDraw = nullptr;
    };
    Runner().DrawFrame(1.0f / 60.0f);
    std::vector<std::string> const frame1 = {"changer.draw", "victim.destroyed"};
    EXPECT_EQ(m_journal, frame1);

    m_journal.clear();
    Runner().DrawFrame(1.0f / 60.0f);
    std::vector<std::string> const frame2 = {"newcomer.draw", "changer.draw"};
    EXPECT_EQ(m_journal, frame2);
    EXPECT_EQ(scene->getChildrenCount(), 2u);
}

TEST_F(SceneGraphTest, DescendantCountsFollowRemovalWithAndWithoutCleanUp)
{
    Stage::Scene* scene = StartScene();
    JournalNode* branch = MakeJournalNode(m_journal, "branch");
    JournalNode* leaf = MakeJournalNode(m_journal, "leaf");
    scene->addChild(branch);
    branch->addChild(leaf);
    branch->addChild(Stage::Node::create());
    leaf->addChild(Stage::Node::create());
    // The scene counts the whole subtree: branch, leaf and the two plain nodes make 4. Branch does
    // not count itself, which leaves 3.
    EXPECT_EQ(scene->getDescendantCount(), 4u);
    EXPECT_EQ(branch->getDescendantCount(), 3u);

    leaf->scheduleUpdate();
    // Keeps leaf alive while it has no parent, since a frame is drawn in that state. The Release
    // at the end of the test balances it.
    leaf->Retain();
    leaf->removeFromParent(false); // kept scheduled, but paused while outside the scene
    // Leaf left together with its own child, so the count falls by 2, from 4 to 2, and must do so
    // in every ancestor.
    EXPECT_EQ(scene->getDescendantCount(), 2u);
    Runner().DrawFrame(1.0f / 60.0f);
    EXPECT_EQ(CountOf(m_journal, "leaf.update"), 0);
    branch->addChild(leaf);
    Runner().DrawFrame(1.0f / 60.0f);
    // Nothing scheduled leaf again: returning to the running scene is enough to wake the entry
    // that was paused.
    EXPECT_EQ(CountOf(m_journal, "leaf.update"), 1);
    leaf->removeFromParent(true); // clean-up unschedules
    branch->addChild(leaf);
    Runner().DrawFrame(1.0f / 60.0f);
    // Still 1 although leaf is back in the scene, because removal with clean-up dropped the entry;
    // a caller who wants updates again must schedule them.
    EXPECT_EQ(CountOf(m_journal, "leaf.update"), 1);
    leaf->Release();
}

TEST_F(SceneGraphTest, ColourLayerIsRecordedAsOneQuad)
{
    Stage::Scene* scene = StartScene();
    Stage::ColourLayer* layer = Stage::ColourLayer::create(Stage::Color4B{10, 20, 30, 200});
    ASSERT_NE(layer, nullptr);
    layer->setVertexZ(-3.0f);
    scene->addChild(layer);
    Runner().DrawFrame(1.0f / 60.0f);

    ASSERT_EQ(m_backend->LastFrame().size(), 1u);
    Stage::DrawRecord const& record = m_backend->LastFrame()[0];
    EXPECT_EQ(record.kind, Stage::DrawKind::ColourQuad);
    EXPECT_EQ(record.vertexCount, 4u);
    EXPECT_EQ(record.colour.r, 10);
    EXPECT_EQ(record.colour.a, 200);
    EXPECT_EQ(record.z, -3.0f);
    // No size was given at creation; the layer took 480 by 320, the window size of the fixture.
    EXPECT_EQ(record.rect.size.width, 480.0f);
    EXPECT_EQ(record.rect.size.height, 320.0f);
    EXPECT_EQ(record.texture, nullptr);
    EXPECT_EQ(Runner().GetDrawCallCount(), 1u);
    EXPECT_EQ(m_backend->ClearCount(), 1u);

    layer->setVisible(false);
    Runner().DrawFrame(1.0f / 60.0f);
    // A frame without draws must leave an empty list, not the records of the frame before.
    EXPECT_TRUE(m_backend->LastFrame().empty());
}

TEST_F(SceneGraphTest, NestedTransformsCompose)
{
    Stage::Scene* scene = StartScene();
    Stage::Node* outer = Stage::Node::create();
    outer->setPosition(100.0f, 50.0f);
    outer->setScale(2.0f);
    Stage::ColourLayer* inner = Stage::ColourLayer::create(Stage::Color4B{});
    inner->setPosition(10.0f, 0.0f);
    inner->setRotation(90.0f); // clockwise on screen: +x turns to -y
    scene->addChild(outer);
    outer->addChild(inner);
    Runner().DrawFrame(1.0f / 60.0f);

    ASSERT_EQ(m_backend->LastFrame().size(), 1u);
    // The point (1, 0) is turned to (0, -1), moved by the inner position to (10, -1), doubled to
    // (20, -2) and moved by the outer position to (120, 48). Applying the steps in another order
    // would give other numbers.
    Stage::Vec4 const p = Apply(m_backend->LastFrame()[0].modelView, 1.0f, 0.0f);
    EXPECT_NEAR(p.x, 100.0f + 2.0f * 10.0f, 1e-4f);
    EXPECT_NEAR(p.y, 50.0f - 2.0f * 1.0f, 1e-4f);

    // The anchor point in points is what sits at the position.
    Stage::Node* anchored = Stage::Node::create();
    anchored->setContentSize(Stage::Size{40.0f, 20.0f});
    anchored->setAnchorPoint(Stage::Vec2{0.5f, 0.5f});
    anchored->setPosition(5.0f, 5.0f);
    // Half of 40 by 20 is (20, 10), so that local point must land on the position (5, 5). The node
    // needs no scene for this, as the matrix comes from its own fields.
    Stage::Vec4 const centre = Apply(anchored->nodeToParentTransform(), 20.0f, 10.0f);
    EXPECT_NEAR(centre.x, 5.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 5.0f, 1e-5f);
    Stage::AutoreleasePool::Instance().Drain();
}

TEST_F(SceneGraphTest, CameraViewAppliesToEverythingBelowTheNode)
{
    Stage::Scene* scene = StartScene();
    Stage::Layer* world = Stage::Layer::create();
    Stage::Layer* screen = Stage::Layer::create();
    world->setPosition(3.0f, 4.0f);
    world->setCameraView(Stage::Translation(-200.0f, -100.0f, 0.0f));
    scene->addChild(world);
    scene->addChild(screen);
    Stage::ColourLayer* worldQuad = Stage::ColourLayer::create(Stage::Color4B{});
    Stage::ColourLayer* screenQuad = Stage::ColourLayer::create(Stage::Color4B{});
    world->addChild(worldQuad);
    screen->addChild(screenQuad);
    Runner().DrawFrame(1.0f / 60.0f);

    ASSERT_EQ(m_backend->LastFrame().size(), 2u);
    // Both layers have the same z, so record 0 is the quad of the layer added first, world, and
    // record 1 that of screen.
    Stage::Vec4 const w = Apply(m_backend->LastFrame()[0].modelView, 0.0f, 0.0f);
    Stage::Vec4 const s = Apply(m_backend->LastFrame()[1].modelView, 0.0f, 0.0f);
    // The view and the layer's own position both apply: 3 - 200 = -197 and 4 - 100 = -96. The
    // sibling stays at 0, so the view must be undone once the walk leaves world.
    EXPECT_NEAR(w.x, 3.0f - 200.0f, 1e-4f);
    EXPECT_NEAR(w.y, 4.0f - 100.0f, 1e-4f);
    EXPECT_NEAR(s.x, 0.0f, 1e-4f);
    EXPECT_NEAR(s.y, 0.0f, 1e-4f);

    world->clearCameraView();
    Runner().DrawFrame(1.0f / 60.0f);
    Stage::Vec4 const plain = Apply(m_backend->LastFrame()[0].modelView, 0.0f, 0.0f);
    // With the view cleared, the layer's position alone remains.
    EXPECT_NEAR(plain.x, 3.0f, 1e-4f);
}
} // namespace
