// The effects manager's tick lists, clean-ups and release loop, and the fade's timeline.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Autolist.h"
#include "engine/scene/effects/Effect.h"
#include "engine/scene/effects/EffectsFade.h"
#include "engine/scene/effects/EffectsManager.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/Layer.h"
#include "platform/stage/Ref.h"

namespace
{

using Engine::Effects::Effect_i;
using Engine::Effects::EffectsFade;
using Engine::Effects::EffectsManager;

// An effect that records its ticks and its deletion; done after m_ticksToDone ticks (-1 never).
class ProbeEffect_c : public Effect_i
{
public:
    // The log is kept by reference and written to again from the destructor, so it has to outlive
    // the effect. The tests declare their log before the manager for that reason: locals die in
    // reverse order, and a manager that frees effects as it goes still finds the log alive.
    ProbeEffect_c(std::vector<std::string>& log, std::string name, int ticksToDone,
                  bool agreesToRelease = true)
        : m_log(log), m_name(std::move(name)), m_ticksToDone(ticksToDone), m_agrees(agreesToRelease)
    {
    }
    ~ProbeEffect_c() override { m_log.push_back(m_name + ":deleted"); }
    bool Tick(float) override
    {
        m_log.push_back(m_name + ":tick");
        // The callback runs after the tick is logged and before m_ticks is raised, so inside the
        // first tick it still reads m_ticks as 0.
        if (m_onTick)
        {
            m_onTick();
        }
        ++m_ticks;
        // With m_ticksToDone at 2, the first tick compares 1 with 2 and returns false, the second
        // compares 2 with 2 and returns true. A negative value fails the first test, so the effect
        // goes on until it is removed or released.
        return m_ticksToDone >= 0 && m_ticks >= m_ticksToDone;
    }
    bool OnForcedRelease() override
    {
        // The question is logged whatever the answer, so a test can see how often and in what
        // order a release asked its effects.
        m_log.push_back(m_name + ":release?");
        return m_agrees;
    }

    std::vector<std::string>& m_log;
    std::string m_name;
    int m_ticksToDone;
    bool m_agrees;
    int m_ticks = 0;
    std::function<void()> m_onTick;
};

// Compares whole lines, so "refuses:deleted" does not also count "pausedRefuses:deleted".
// Expecting exactly 1 catches a leak (0) as well as a double delete (2).
int Count(std::vector<std::string> const& log, std::string const& line)
{
    int n = 0;
    for (std::string const& l : log)
    {
        n += l == line ? 1 : 0;
    }
    return n;
}

// Both effects report done on their first tick and both leave the manager's list, but the manager
// frees just the one it owns.
TEST(EffectsManagerTest, DoneEffectsAreDeletedUnlessNotOwned)
{
    std::vector<std::string> log;
    EffectsManager manager;
    auto* owned = new ProbeEffect_c(log, "owned", 1);
    auto* notOwned = new ProbeEffect_c(log, "loose", 1);
    // Leaves the memory with the test: the manager may take the effect off its list but must not
    // delete it.
    notOwned->m_notOwned = 1;
    manager.AddEffect(owned);
    manager.AddEffect(notOwned);
    manager.Tick(1.0f / 60.0f, false);
    EXPECT_EQ(Count(log, "owned:deleted"), 1);
    EXPECT_EQ(Count(log, "loose:deleted"), 0);
    EXPECT_TRUE(manager.GetEffects().empty());
    EXPECT_FALSE(manager.EffectExists(notOwned));
    // The manager has dropped the pointer by now, so freeing the effect here leaves no stale entry
    // for the manager's destructor to meet.
    delete notOwned;
}

// The parent adds children while the manager is walking the list that receives them. A walk
// holding iterators or references into that list would break when the storage moves, and one that
// read the new size would tick the children too early.
TEST(EffectsManagerTest, AnEffectAddedDuringATickFirstTicksNextFrame)
{
    std::vector<std::string> log;
    EffectsManager manager;
    auto* parent = new ProbeEffect_c(log, "parent", -1);
    parent->m_onTick = [&]()
    {
        // True in the first tick alone, as m_ticks rises after the callback. Without the test the
        // second tick would add 300 more children and the deletion count at the end would be 600.
        if (parent->m_ticks == 0)
        {
            for (int i = 0; i < 300; ++i)
            { // enough to move the list's storage
                manager.AddEffect(new ProbeEffect_c(log, "child", -1));
            }
        }
    };
    manager.AddEffect(parent);
    manager.Tick(0.1f, false);
    EXPECT_EQ(Count(log, "child:tick"), 0);
    manager.Tick(0.1f, false);
    EXPECT_EQ(Count(log, "child:tick"), 300);
    // One tick per frame: the growth of the list made the walk neither skip the parent nor visit
    // it again.
    EXPECT_EQ(Count(log, "parent:tick"), 2);
    // The parent and children agree to release by default, so a release outside a tick frees them
    // before it returns.
    manager.ReleaseAll();
    EXPECT_EQ(Count(log, "child:deleted"), 300);
}

// The two lists differ in paused frames. The second list is ticked in both kinds of frame, which
// is why its effect has two ticks after one paused and one normal frame, and the other effect has
// one.
TEST(EffectsManagerTest, APausedFrameTicksOnlyTheTicksWhenPausedList)
{
    std::vector<std::string> log;
    EffectsManager manager;
    manager.AddEffect(new ProbeEffect_c(log, "running", -1));
    manager.AddEffectThatTicksWhenPaused(new ProbeEffect_c(log, "paused", -1));
    manager.Tick(0.1f, true);
    // Compares the whole log, so a tick of the running effect during the pause would show up as an
    // extra line.
    EXPECT_EQ(log, (std::vector<std::string>{"paused:tick"}));
    manager.Tick(0.1f, false);
    EXPECT_EQ(Count(log, "running:tick"), 1);
    EXPECT_EQ(Count(log, "paused:tick"), 2);
    manager.ReleaseAll();
}

// Removal is put off: the effect stays listed and alive after RemoveEffect, then the next Tick
// deletes it without ticking it first. Code holding the pointer in the same frame can therefore
// still use it.
TEST(EffectsManagerTest, RemoveEffectDeletesAtTheNextCleanUp)
{
    std::vector<std::string> log;
    EffectsManager manager;
    auto* effect = new ProbeEffect_c(log, "e", -1);
    manager.AddEffect(effect);
    manager.RemoveEffect(effect);
    EXPECT_TRUE(manager.EffectExists(effect));
    manager.Tick(0.1f, false);
    EXPECT_EQ(Count(log, "e:tick"), 0);
    EXPECT_EQ(Count(log, "e:deleted"), 1);
}

// Covers the four outcomes of a release: an effect that agrees, a refuser on each of the two
// lists, and an effect the manager does not own.
TEST(EffectsManagerTest, ReleaseAllDeletesThoseThatAgreeAndKeepsTheRefusers)
{
    std::vector<std::string> log;
    EffectsManager manager;
    manager.AddEffect(new ProbeEffect_c(log, "agrees", -1, true));
    auto* refuser = new ProbeEffect_c(log, "refuses", 2, false);
    manager.AddEffect(refuser);
    // Needs three ticks, one more than the other refuser. Its list is ticked in normal frames too,
    // so the two normal frames below bring it to 2 of 3 and the paused frame finishes it.
    auto* pausedRefuser = new ProbeEffect_c(log, "pausedRefuses", 3, false);
    manager.AddEffectThatTicksWhenPaused(pausedRefuser);
    auto* pausedLoose = new ProbeEffect_c(log, "pausedLoose", -1, false);
    pausedLoose->m_notOwned = 1;
    manager.AddEffectThatTicksWhenPaused(pausedLoose);
    manager.ReleaseAll();
    EXPECT_EQ(Count(log, "agrees:deleted"), 1);
    EXPECT_EQ(Count(log, "refuses:deleted"), 0);
    ASSERT_EQ(manager.GetEffects().size(), 1u);
    EXPECT_TRUE(manager.EffectExists(refuser));
    // The ticks-when-paused list drops the effect it does not own (its owner frees it) and keeps the
    // owned refuser, listed nowhere else: dropped, it would never be freed.
    EXPECT_EQ(manager.GetEffectsThatTickWhenPaused(), (std::vector<Effect_i*>{pausedRefuser}));
    // This is possible here because the release took the pointer off the list. Had it stayed
    // listed, the ticks below would run on freed memory.
    delete pausedLoose;
    // The refusers keep ticking and are deleted when they report done.
    manager.Tick(0.1f, false);
    // The second tick since the release brings the first refuser to its limit of 2. Refusing a
    // release thus delays the deletion until the effect's own end.
    manager.Tick(0.1f, false);
    EXPECT_EQ(Count(log, "refuses:deleted"), 1);
    EXPECT_TRUE(manager.GetEffects().empty());
    // Two of its three ticks have passed, so it must still be alive at this point.
    EXPECT_EQ(Count(log, "pausedRefuses:deleted"), 0);
    manager.Tick(0.1f, true); // its third tick, while paused
    EXPECT_EQ(Count(log, "pausedRefuses:deleted"), 1);
    EXPECT_TRUE(manager.GetEffectsThatTickWhenPaused().empty());

    // One that never finishes goes with the manager.
    log.clear();
    {
        // The inner scope ends the manager's life before the deletion is counted, while the log
        // outside the scope is still there for the destructor to write to.
        EffectsManager other;
        other.AddEffectThatTicksWhenPaused(new ProbeEffect_c(log, "forever", -1, false));
        other.ReleaseAll();
        other.Tick(0.1f, true);
        EXPECT_EQ(Count(log, "forever:tick"), 1);
    }
    EXPECT_EQ(Count(log, "forever:deleted"), 1);
}

TEST(EffectsManagerTest, AnEffectWhoseDestructorReleasesOrCleansUpIsDeletedOnce)
{
    // A destructor that calls back into the manager: it asks for a release or a clean-up, and it
    // removes an effect scheduled after it.
    class Calling_c : public ProbeEffect_c
    {
    public:
        Calling_c(std::vector<std::string>& log, std::function<void()> onDelete)
            : ProbeEffect_c(log, "calling", -1), m_onDelete(std::move(onDelete))
        {
        }
        // A derived destructor's body runs before the base destructor, so the call back into the
        // manager happens before "calling:deleted" is logged, while the manager is still in the
        // middle of deleting this effect.
        ~Calling_c() override { m_onDelete(); }
        std::function<void()> m_onDelete;
    };
    // Each way re-enters the manager differently from the same destructor, and all three must
    // leave the same result: one deletion each for "calling" and "later", and the refuser
    // untouched.
    for (int way = 0; way < 3; ++way)
    {
        SCOPED_TRACE(way);
        std::vector<std::string> log;
        EffectsManager manager;
        // Captured by reference because the callback is built before the effect exists. It is null
        // when the lambda is made and set before ReleaseAll can run it.
        ProbeEffect_c* later = nullptr;
        manager.AddEffect(new Calling_c(log,
                                        [&manager, &later, way]()
                                        {
                                            if (way == 0)
                                            {
                                                // A release nested in a release: the outer one is
                                                // already deleting the calling effect, so the inner
                                                // one must not find that effect and delete it again.
                                                manager.ReleaseAll();
                                            }
                                            else if (way == 1)
                                            {
                                                manager.DeleteEffectsScheduledForDeleting();
                                            }
                                            else
                                            {
                                                // The outer release has already scheduled this
                                                // effect, so the removal asks for a second deletion
                                                // of it. Scheduling has to cope with duplicates for
                                                // the count to stay at 1.
                                                manager.RemoveEffect(later);
                                            }
                                        }));
        later = new ProbeEffect_c(log, "later", -1, true);
        manager.AddEffect(later);
        // Stays listed through the outer and the nested calls, which shows that re-entering the
        // manager does not lose or disturb an entry that is to be kept.
        auto* refuser = new ProbeEffect_c(log, "refuses", -1, false);
        manager.AddEffect(refuser);
        manager.ReleaseAll();
        EXPECT_EQ(Count(log, "calling:deleted"), 1);
        EXPECT_EQ(Count(log, "later:deleted"), 1);
        EXPECT_EQ(Count(log, "refuses:deleted"), 0);
        EXPECT_EQ(manager.GetEffects(), (std::vector<Effect_i*>{refuser}));
        // An entry left on this list would be a pointer to a freed effect, to be deleted again at
        // the next clean-up.
        EXPECT_TRUE(manager.GetEffectsToDelete().empty());
    }
}

// A release asked for by an effect in its own tick must not free that effect, nor any other the
// walk may still reach. Agreement is collected at once and the deletions happen after the walk.
TEST(EffectsManagerTest, ReleaseAllFromInsideATickWaitsForTheWalkToEnd)
{
    struct Case
    {
        bool doneToo; // the releasing effect also reports done in that tick (a fade's callback)
    } const cases[] = {{false}, {true}};
    for (Case const& c : cases)
    {
        std::vector<std::string> log;
        EffectsManager manager;
        // With a limit of 1 the effect has two reasons to be deleted in the same tick, the release
        // it agreed to and its being done. The expected log has one "r:deleted" in both cases.
        auto* releaser = new ProbeEffect_c(log, "r", c.doneToo ? 1 : -1, true);
        manager.AddEffect(releaser);
        manager.AddEffect(new ProbeEffect_c(log, "agrees", -1, true));
        manager.AddEffect(new ProbeEffect_c(log, "refuses", 2, false));
        auto* paused = new ProbeEffect_c(log, "paused", -1, true);
        manager.AddEffectThatTicksWhenPaused(paused);
        releaser->m_onTick = [&manager, &log]()
        {
            manager.ReleaseAll();
            // Marks the moment the nested release returned. The deletions must come after this
            // line in the log.
            log.push_back("released");
        };
        manager.Tick(0.1f, false);
        // Nothing is freed under the walk; what agreed is not ticked after the release.
        std::vector<std::string> const expected = {"r:tick",           "r:release?",      "agrees:release?",
                                                   "refuses:release?", "paused:release?", "refuses:release?",
                                                   "released",         "refuses:tick",    "r:deleted",
                                                   "agrees:deleted",   "paused:deleted"};
        // The full order matters here. The refuser is asked a second time after the others agreed,
        // so the release goes over what is left once more. It is also the one effect still ticked
        // after "released".
        EXPECT_EQ(log, expected) << c.doneToo;
        ASSERT_EQ(manager.GetEffects().size(), 1u) << c.doneToo;
        EXPECT_TRUE(manager.GetEffectsThatTickWhenPaused().empty()) << c.doneToo;
        EXPECT_TRUE(manager.GetEffectsToDelete().empty()) << c.doneToo;
        // The refuser had its first tick in the releasing frame, so this one reaches its limit of
        // 2 and deletes it.
        manager.Tick(0.1f, false);
        EXPECT_EQ(Count(log, "refuses:deleted"), 1) << c.doneToo;
    }
}

// Runs once with the effects left for the manager's destructor and once with a release first. Each
// owned effect has to be freed exactly once by either route, including one that stands on two
// lists.
TEST(EffectsManagerTest, DestructionDeletesEveryOwnedEffectLeftAndTouchesNoOtherOne)
{
    std::vector<std::string> log;
    for (bool release : {false, true})
    {
        log.clear();
        {
            EffectsManager manager;
            manager.AddEffect(new ProbeEffect_c(log, "refuses", -1, false));
            auto* loose = new ProbeEffect_c(log, "loose", -1, false);
            loose->m_notOwned = 1;
            manager.AddEffect(loose);
            manager.AddEffectThatTicksWhenPaused(new ProbeEffect_c(log, "paused", -1, true));
            auto* removed = new ProbeEffect_c(log, "removed", -1, true);
            manager.AddEffect(removed);
            manager.RemoveEffect(removed); // listed and on the to-delete list at once
            if (release)
            {
                manager.ReleaseAll(); // the refuser stays
            }
            EXPECT_EQ(Count(log, "refuses:deleted"), 0);
            // Without a release the manager still lists this pointer, so it goes into its
            // destruction with an entry whose memory is gone. Reading the ownership flag through
            // that entry would be a use after free.
            delete loose; // its owner frees it first (a particle system's layer node, say)
        }
        for (char const* name : {"refuses", "paused", "removed", "loose"})
        {
            // The single deletion of "loose" is the test's own. A second one would mean the
            // manager had freed what it does not own.
            EXPECT_EQ(Count(log, std::string(name) + ":deleted"), 1) << name << " " << release;
        }
    }
}

// ---- fades ----

class FadeTest : public ::testing::Test
{
protected:
    // The scene's layer nodes made for the descriptions (a "Fade" colour layer added when missing);
    // the previous nodes come back afterwards.
    void SetUp() override
    {
        // The layer manager is one shared instance, so what this fixture changes in it is seen by
        // other tests. That is why the node pointers are saved here and put back in TearDown.
        Engine::LayerManager& layers = Engine::LayerManager::Instance();
        bool found = false;
        for (Engine::LayerDesc const& desc : layers.GetLayers())
        {
            found = found || desc.m_name == "Fade";
        }
        // The added description stays in the manager after the test. Later tests of this fixture
        // find it and do not add a second one.
        if (!found)
        {
            Engine::LayerDesc desc("Fade");
            desc.m_kind = Engine::LayerDesc::Kind::Colour;
            layers.AddLayer(desc);
        }
        // Saved after the layer is added and before CreateLayers replaces the nodes, so the
        // positions here match those TearDown walks.
        for (Engine::LayerDesc& desc : layers.GetLayers())
        {
            m_previousNodes.push_back(desc.m_node);
        }
        m_parent = Stage::Layer::create();
        // Takes a reference of the fixture's own, so the parent and the nodes made under it stay
        // alive if the pool is drained during a test.
        m_parent->Retain();
        layers.CreateLayers(*m_parent);
        m_node = EffectsFade::GetFadeNode();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_node
        // without checking it.
        ASSERT_NE(m_node, nullptr);
    }
    void TearDown() override
    {
        std::size_t i = 0;
        for (Engine::LayerDesc& desc : Engine::LayerManager::Instance().GetLayers())
        {
            // The old pointers go back before the parent is released, so no description is left
            // pointing at a freed node. A description beyond the saved ones gets null.
            desc.m_node = i < m_previousNodes.size() ? m_previousNodes[i] : nullptr;
            ++i;
        }
        m_parent->Release();
        Stage::AutoreleasePool::Instance().Drain(); // the pool's reference of create()
    }

    std::vector<Stage::Layer*> m_previousNodes;
    Stage::Layer* m_parent = nullptr;
    Stage::ColourLayer* m_node = nullptr; // borrowed from m_parent
};

// The fade hands its user pointer back as void*, so the tests must pass the address of an int.
void CountCall(void* user)
{
    ++*static_cast<int*>(user);
}

// Ticks a fade directly, without a manager, and checks opacity, result and callback after every
// step. The step of 0.125 s is exact in binary, so the times add up without rounding error.
TEST_F(FadeTest, TimelinesFollowDelayDurationAndDirection)
{
    struct Case_s
    {
        bool fadeUp;
        float duration;
        float delay;
        // Opacity after each 0.125 s tick, and the tick index at which the fade reports done.
        std::vector<int> opacities;
        int doneAt;
        bool visibleAtEnd;
    };
    // In the first row, two ticks use up the 0.25 s delay. Each later tick is a quarter of the
    // duration, giving 255 * 0.75 = 191.25, then 127.5, 63.75 and 0, with fractions cut off. The
    // second row climbs by the same quarters.
    Case_s const cases[] = {
        // The delay holds the layer opaque, then it clears over 0.5 s and hides.
        {true, 0.5f, 0.25f, {255, 255, 191, 127, 63, 0}, 5, false},
        {false, 0.5f, 0.0f, {63, 127, 191, 255}, 3, true},
        // Duration 0: the end opacity at once (after the delay), done in the same tick.
        {true, 0.0f, 0.0f, {0}, 0, false},
        {false, 0.0f, 0.125f, {0, 255}, 1, true},
    };
    for (Case_s const& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "up " << c.fadeUp << " duration " << c.duration << " delay " << c.delay);
        m_node->setOpacity(c.fadeUp ? 255 : 0);
        // The node is shared by the cases and the first one ends with it hidden, so each case
        // starts from a visible node.
        m_node->setVisible(true);
        int calls = 0;
        EffectsFade fade(c.fadeUp, c.duration, c.delay, Stage::Color3B{0, 0, 0}, &CountCall, &calls);
        for (std::size_t i = 0; i < c.opacities.size(); ++i)
        {
            bool const done = fade.Tick(0.125f);
            EXPECT_EQ(m_node->getOpacity(), c.opacities[i]) << "tick " << i;
            EXPECT_EQ(done, static_cast<int>(i) == c.doneAt) << "tick " << i;
            // The callback comes in the tick that reports done, not one later: the count is 0
            // before that index and 1 from it on.
            EXPECT_EQ(calls, static_cast<int>(i) >= c.doneAt ? 1 : 0) << "tick " << i;
        }
        EXPECT_EQ(m_node->isVisible(), c.visibleAtEnd);
    }
}

// A fade stays through a release so that its callback still comes. The instant fade ends in the
// first tick. The other, 0.25 s long and with a null callback, ends in the second.
TEST_F(FadeTest, AFadeRefusesForcedReleaseAndIsDeletedWhenDone)
{
    EffectsManager manager;
    int calls = 0;
    manager.AddEffect(new EffectsFade(true, 0.25f, 0.0f, Stage::Color3B{0, 0, 0}, nullptr, nullptr));
    manager.AddEffect(new EffectsFade(false, 0.0f, 0.0f, Stage::Color3B{0, 0, 0}, &CountCall, &calls));
    manager.ReleaseAll();
    EXPECT_EQ(manager.GetEffects().size(), 2u);
    manager.Tick(0.125f, false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager.GetEffects().size(), 1u);
    manager.Tick(0.125f, false);
    EXPECT_TRUE(manager.GetEffects().empty());
}

// The fixture supplies a fade node but no current scene, and the static helper then answers null
// where a caller might expect a fade.
TEST_F(FadeTest, StaticFadesNeedACurrentScene)
{
    EXPECT_EQ(EffectsFade::FadeUp(0.5f, 0.0f, Stage::Color3B{0, 0, 0}, nullptr, nullptr), nullptr);
}

} // namespace
