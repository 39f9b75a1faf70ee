// Scheduler order and changes during a pass, scene replacement, pause and resume, the projection
// delegate, the view's no-border scale, layer input switches and the context-loss hooks.
#include "platform/stage/Accelerometer.h"
#include "platform/stage/NotificationCentre.h"
#include "tests/platform/stage/StageFixture.h"
#include "tests/support/LogCapture.h"

namespace
{
using StageTest::CountOf;
using StageTest::JournalNode;
using StageTest::MakeJournalNode;

// The time step passed to most passes and frames here, 1/60 s. The tests either call the
// scheduler's Update directly, which gives a journal free of draw entries, or draw whole frames,
// which also apply a requested scene change and draw the tree. Since time is handed in and not
// read from a clock, the expected intervals and rates can be worked out by hand. The runner, the
// view, the accelerometer and the notification centre are shared objects that outlive a test, so
// delegates and observers set here are taken back before the test's locals go.
constexpr float kDt = 1.0f / 60.0f;

class SceneRunnerTest : public StageTest::RunnerFixture
{
};

TEST_F(SceneRunnerTest, UpdatesRunBeforeMemberCallsEachInSchedulingOrder)
{
    Stage::Scene* scene = StartScene();
    JournalNode* a = MakeJournalNode(m_journal, "a");
    JournalNode* b = MakeJournalNode(m_journal, "b");
    scene->addChild(a);
    scene->addChild(b);
    // "b" is scheduled before "a" although "a" was added to the scene first, so the expected list
    // can follow the scheduling order and not the order in the tree. Member calls are also
    // requested before updates, yet run after them.
    b->schedule(&JournalNode::tick);
    a->schedule(&JournalNode::tick);
    b->scheduleUpdate();
    a->scheduleUpdate();
    a->scheduleUpdate(); // a second request changes nothing
    Runner().GetScheduler().Update(kDt);
    std::vector<std::string> const expected = {"b.update", "a.update", "b.tick", "a.tick"};
    EXPECT_EQ(m_journal, expected);
    EXPECT_FLOAT_EQ(a->m_lastDt, kDt);
}

TEST_F(SceneRunnerTest, ChangesDuringAPassTakeEffectAfterIt)
{
    Stage::Scene* scene = StartScene();
    JournalNode* first = MakeJournalNode(m_journal, "first");
    JournalNode* second = MakeJournalNode(m_journal, "second");
    JournalNode* late = MakeJournalNode(m_journal, "late");
    JournalNode* selfish = MakeJournalNode(m_journal, "selfish");
    for (JournalNode* node : {first, second, late, selfish})
    {
        scene->addChild(node);
    }
    first->onUpdate = [&](JournalNode& self)
    {
        second->unscheduleUpdate(); // later in this pass: not called
        late->scheduleUpdate();     // first runs in the next pass
        self.onUpdate = nullptr;
    };
    // Removal drops the scene's reference, so the object can die as soon as its own update is
    // over. The scheduler must not touch its entry through the node after that.
    selfish->onUpdate = [](JournalNode& self) { self.removeFromParent(); }; // last reference goes
    first->scheduleUpdate();
    second->scheduleUpdate();
    selfish->scheduleUpdate();
    // Without this drain the pool would still hold a reference to each node, and
    // "selfish.destroyed" would not appear in the first pass, because Update is called here
    // without a frame around it.
    Stage::AutoreleasePool::Instance().Drain(); // only the scene holds the nodes now

    Runner().GetScheduler().Update(kDt);
    // "second" is missing though its entry was in the list when the pass began, and "late" is
    // missing though it was scheduled before the pass ended.
    std::vector<std::string> const pass1 = {"first.update", "selfish.update", "selfish.destroyed"};
    EXPECT_EQ(m_journal, pass1);

    m_journal.clear();
    Runner().GetScheduler().Update(kDt);
    std::vector<std::string> const pass2 = {"first.update", "late.update"};
    EXPECT_EQ(m_journal, pass2);
    // The entries of "first" and "late" remain. Those of "second" and "selfish" must have been
    // swept out and not merely skipped.
    EXPECT_EQ(Runner().GetScheduler().UpdateCount(), 2u);
}

// A node unscheduled and scheduled again, inside a pass and between passes, has exactly one entry of
// each kind: no second call, none lost, and unscheduling what it never had changes nothing.
TEST_F(SceneRunnerTest, UnscheduledAndScheduledAgainANodeHasOneEntryOfEachKind)
{
    Stage::Scene* scene = StartScene();
    JournalNode* node = MakeJournalNode(m_journal, "n");
    JournalNode* other = MakeJournalNode(m_journal, "o");
    scene->addChild(node);
    scene->addChild(other);
    Stage::Scheduler& scheduler = Runner().GetScheduler();
    other->unscheduleUpdate(); // nothing scheduled: nothing happens
    other->unschedule(&JournalNode::tick);
    other->unscheduleAll();
    node->scheduleUpdate();
    node->schedule(&JournalNode::tick);
    node->onUpdate = [](JournalNode& self)
    {
        self.unscheduleAll();  // both entries marked dead during the pass...
        self.scheduleUpdate(); // ...and one update back, pending until the pass ends
        self.scheduleUpdate();
        self.onUpdate = nullptr;
    };
    scheduler.Update(kDt);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"n.update"}));
    // The node has one live update here, in spite of a dead entry and two requests during the
    // pass: the dead one is gone and the second request found the first still pending.
    EXPECT_EQ(scheduler.UpdateCount(), 1u);
    EXPECT_EQ(scheduler.SelectorCount(), 0u);

    m_journal.clear();
    // The same exchange between passes, where no walk is under way: it must again leave one entry,
    // so "n.update" appears once below.
    node->unscheduleUpdate();
    node->scheduleUpdate();
    node->schedule(&JournalNode::tick);
    node->schedule(&JournalNode::tick, 0.0f); // the same member call: its interval only
    scheduler.Update(kDt);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"n.update", "n.tick"}));
    EXPECT_EQ(scheduler.UpdateCount(), 1u);
    EXPECT_EQ(scheduler.SelectorCount(), 1u);

    m_journal.clear();
    node->unschedule(&JournalNode::tick);
    // The second request finds nothing to remove and must not disturb the update, which still runs
    // in the next pass.
    node->unschedule(&JournalNode::tick);
    scheduler.Update(kDt);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"n.update"}));
    EXPECT_EQ(scheduler.SelectorCount(), 0u);
}

TEST_F(SceneRunnerTest, IntervalCallsGetTheGatheredTime)
{
    Stage::Scene* scene = StartScene();
    JournalNode* node = MakeJournalNode(m_journal, "n");
    scene->addChild(node);
    // Steps of 0.02 add up to 0.02, 0.04 and 0.06; the third passes 0.05 and makes the call.
    // Gathering then starts again from zero, not from the 0.01 left over, so the second call comes
    // at the sixth step.
    node->schedule(&JournalNode::tick, 0.05f);
    for (int i = 0; i < 6; ++i)
    {
        Runner().GetScheduler().Update(0.02f);
    }
    EXPECT_EQ(CountOf(m_journal, "n.tick"), 2); // at 0.06 and at 0.12
    // The call receives the time that really passed since the last one, 0.06, and neither the
    // interval 0.05 nor the single step 0.02.
    EXPECT_NEAR(node->m_lastDt, 0.06f, 1e-5f);
    node->unschedule(&JournalNode::tick);
    EXPECT_EQ(Runner().GetScheduler().SelectorCount(), 0u);
}

TEST_F(SceneRunnerTest, ReplacedSceneNeverTicksAfterTheReplacementIsProcessed)
{
    Stage::Scene* oldScene = StartScene();
    JournalNode* oldLayer = MakeJournalNode(m_journal, "old");
    oldScene->addChild(oldLayer);
    oldLayer->schedule(&JournalNode::tick);

    Stage::Scene* newScene = Stage::Scene::create();
    JournalNode* newLayer = MakeJournalNode(m_journal, "new");
    newScene->addChild(newLayer);
    newLayer->schedule(&JournalNode::tick); // not running yet: waits for the scene to enter
    // Requested from inside the old scene's tick, as the main layer does at the end of its frame.
    oldLayer->onTick = [&](JournalNode& self)
    {
        // This is a request and not a switch. The tick that makes it belongs to the old scene,
        // which has to stay whole until its frame is finished.
        Runner().ReplaceScene(newScene);
        self.onTick = nullptr;
    };

    Runner().DrawFrame(kDt);
    EXPECT_EQ(Runner().GetRunningScene(), oldScene); // applied at the start of the next frame
    m_journal.clear();
    Runner().DrawFrame(kDt);
    Runner().DrawFrame(kDt);
    EXPECT_EQ(Runner().GetRunningScene(), newScene);
    // "old.destroyed" comes ahead of the first "new.tick", and no "old.tick" follows, so the old
    // scene is torn down before the scheduler runs in that frame.
    std::vector<std::string> const expected = {"old.destroyed", "new.tick", "new.draw", "new.tick",
                                               "new.draw"};
    EXPECT_EQ(m_journal, expected);
}

TEST_F(SceneRunnerTest, PauseStopsTheSchedulerAndResumeStartsWithZeroTime)
{
    Stage::Scene* scene = StartScene();
    JournalNode* node = MakeJournalNode(m_journal, "n");
    scene->addChild(node);
    node->scheduleUpdate();
    Runner().Pause();
    Runner().DrawFrame(kDt);
    Runner().DrawFrame(kDt);
    EXPECT_EQ(CountOf(m_journal, "n.update"), 0);
    EXPECT_EQ(CountOf(m_journal, "n.draw"), 2); // still drawn
    Runner().Resume();
    // A long gap, as after a stay in the background. The update is called but with a time of 0, so
    // that nothing in the game jumps ahead by 5 seconds; the frame after it gets its normal step
    // again.
    Runner().DrawFrame(5.0f);
    EXPECT_EQ(CountOf(m_journal, "n.update"), 1);
    EXPECT_EQ(node->m_lastDt, 0.0f);
    Runner().DrawFrame(kDt);
    EXPECT_FLOAT_EQ(node->m_lastDt, kDt);
}

TEST_F(SceneRunnerTest, FrameRateFollowsTheFrameTimes)
{
    // Forty frames of 1/60 s make about 0.67 s of frame time. The rate must come from the times
    // passed in, since the loop itself does not wait between frames.
    for (int i = 0; i < 40; ++i)
    {
        Runner().DrawFrame(kDt);
    }
    EXPECT_NEAR(Runner().GetFrameRate(), 60.0f, 0.01f);
}

// Stands in for the game's own camera set-up. It loads a scaling by 2 into the projection stack,
// so the value 2 in the first matrix element marks a projection that came from here.
class RecordingDelegate : public Stage::SceneRunnerDelegate
{
public:
    void UpdateProjection(Stage::Size windowSize) override
    {
        ++calls;
        size = windowSize;
        Stage::SceneRunner::Instance().ProjectionStack().Load(Stage::Scaling(2.0f, 2.0f, 2.0f));
    }
    int calls = 0;
    Stage::Size size;
};

TEST_F(SceneRunnerTest, CustomProjectionComesFromTheDelegate)
{
    RecordingDelegate delegate;
    Runner().SetDelegate(&delegate);
    Runner().SetProjection(Stage::Projection::Custom);
    Runner().RestoreGLDefaults();
    // One call for choosing the custom projection and one for restoring the defaults, which has to
    // load the projection anew. Setting the delegate alone asks for nothing.
    EXPECT_EQ(delegate.calls, 2);
    EXPECT_EQ(delegate.size.width, 480.0f);
    EXPECT_EQ(delegate.size.height, 320.0f);
    Runner().DrawFrame(kDt);
    // The matrix the delegate loaded must reach the backend with the next frame.
    EXPECT_EQ(m_backend->LastProjection().m[0], 2.0f);
    // The delegate is a local object while the runner lives on, so the pointer must be cleared
    // before the test returns. It also sets up the case below.
    Runner().SetDelegate(nullptr);

    TestSupport::LogCapture log;
    Runner().SetProjection(Stage::Projection::Custom); // no delegate: the 2D projection, logged
    EXPECT_TRUE(log.Contains("SceneRunner"));
    EXPECT_NE(Runner().ProjectionStack().Top().m[0], 2.0f);
}

TEST_F(SceneRunnerTest, NoBorderPolicyFillsTheFrame)
{
    struct Case
    {
        Stage::Size frame;
        Stage::Size design;
        float scale;
        Stage::Size visible;
    };
    // The scale is the larger of the two ratios, and the visible size is the frame divided by it.
    // For 1280 by 720 on 640 by 480 the ratios are 2 and 1.5; 2 fills the frame and leaves 640 by
    // 360 in view. For 720 by 1280 on 768 by 1024 they are 0.9375 and 1.25, which gives 576 by
    // 1024.
    Case const cases[] = {
        {{1280, 720}, {1280, 720}, 1.0f, {1280, 720}},
        {{1280, 720}, {640, 480}, 2.0f, {640, 360}},
        {{720, 1280}, {768, 1024}, 1.25f, {576, 1024}},
    };
    Stage::View& view = Stage::View::Instance();
    for (Case const& c : cases)
    {
        view.SetFrameSize(c.frame);
        view.SetDesignResolutionSize(c.design.width, c.design.height, Stage::ResolutionPolicy::NoBorder);
        EXPECT_FLOAT_EQ(view.GetScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view.GetScaleY(), c.scale);
        EXPECT_FLOAT_EQ(view.GetVisibleSize().width, c.visible.width);
        EXPECT_FLOAT_EQ(view.GetVisibleSize().height, c.visible.height);
        // The window size is the whole design size, not the visible part, so code that lays out by
        // it can place things outside the frame.
        EXPECT_EQ(Runner().GetWinSize().width, c.design.width);
    }
    TestSupport::LogCapture log;
    // A zero or negative side gives no usable scale. Each bad call returns false and logs one
    // line.
    EXPECT_FALSE(view.SetFrameSize(Stage::Size{0.0f, 100.0f}));
    EXPECT_FALSE(view.SetDesignResolutionSize(100.0f, -1.0f, Stage::ResolutionPolicy::NoBorder));
    EXPECT_EQ(log.Count("View:"), 2);
}

// Counts how often the layer is told to register for touches and to let go of them, so a doubled
// or lost call shows up as a number.
class InputLayer : public Stage::Layer
{
public:
    void onTouchesEnabled() override { ++registrations; }
    void onTouchesDisabled() override { ++unregistrations; }
    int registrations = 0;
    int unregistrations = 0;
};

TEST_F(SceneRunnerTest, LayerInputFollowsItsLifeInTheRunningScene)
{
    Stage::Scene* scene = StartScene();
    // The class has no create of its own, so the usual steps are done by hand: the reference from
    // new goes to the pool, and the scene takes its own when the layer is added.
    InputLayer* layer = new InputLayer();
    layer->init();
    layer->Autorelease();
    layer->SetTouchInput(true); // not running yet: registered when it enters
    layer->SetTiltInput(true);
    EXPECT_EQ(layer->registrations, 0);
    scene->addChild(layer);
    EXPECT_EQ(layer->registrations, 1);
    EXPECT_EQ(Stage::Accelerometer::Instance().GetDelegate(), layer);
    // Asking for what is already on must not register a second time, or one touch could arrive
    // twice.
    layer->SetTouchInput(true);
    EXPECT_EQ(layer->registrations, 1);

    // Keeps the layer alive after its removal so that its counters can still be read; the Release
    // below balances it.
    layer->Retain();
    layer->removeFromParent();
    EXPECT_EQ(layer->unregistrations, 1);
    // The accelerometer keeps a bare pointer to its delegate, so leaving the scene has to clear it
    // before the layer can be freed.
    EXPECT_EQ(Stage::Accelerometer::Instance().GetDelegate(), nullptr);
    layer->Release();
}

TEST_F(SceneRunnerTest, ContextLossHooksReachTheBackend)
{
    // Defaults may have been restored before this point, for instance while the fixture was set
    // up, so the check below looks at the difference.
    int const restoresBefore = m_backend->RestoreDefaultsCount();
    Runner().ReinitialisePrimitives();
    Runner().InvalidateStateCache();
    Runner().ReloadDefaultShaders();
    Runner().SetDepthTest(true);
    Runner().RestoreGLDefaults();
    EXPECT_EQ(m_backend->PrimitiveReinitCount(), 1);
    EXPECT_EQ(m_backend->StateCacheInvalidations(), 1);
    EXPECT_EQ(m_backend->ShaderReloads(), 1);
    EXPECT_EQ(m_backend->RestoreDefaultsCount(), restoresBefore + 1);
    // Depth testing was turned on before the defaults were restored and is still on, so restoring
    // keeps the runner's chosen setting.
    EXPECT_TRUE(m_backend->IsDepthTestOn());
    Runner().SetDepthTest(false);

    int posts = 0;
    Stage::NotificationCentre::Instance().AddObserver(
        this, "event_come_to_foreground", [&posts](void* object) { posts += object == nullptr ? 1 : 100; });
    Runner().PostComeToForeground();
    // The observer writes to a local variable through a reference, so it must be gone before the
    // test returns.
    Stage::NotificationCentre::Instance().RemoveAllObservers(this);
    EXPECT_EQ(posts, 1);
}

TEST_F(SceneRunnerTest, NullScenesAndBadTimesAreRefused)
{
    TestSupport::LogCapture log;
    Runner().RunWithScene(nullptr);
    Runner().ReplaceScene(nullptr);
    // An interval of 0 is refused and the old one, 1/60 s, stays in force.
    Runner().SetAnimationInterval(0.0);
    EXPECT_DOUBLE_EQ(Runner().GetAnimationInterval(), 1.0 / 60.0);
    Runner().DrawFrame(-1.0f);
    // One line for each of the four refused calls: two null scenes, the zero interval and the
    // negative frame time.
    EXPECT_EQ(log.Count("SceneRunner:"), 4);
    EXPECT_EQ(Runner().GetRunningScene(), nullptr);
}
} // namespace
