/*
 * Plays the host's part for the singleton touch dispatcher: sends it touches by hand and checks
 * which delegates hear of them. A delegate claims a touch by returning true from TouchBegan, and
 * the later phases go to claimers only. Recorders write each call into one shared list, so a
 * single comparison checks receiver, phase, touch id and order. Some carry a hook that calls the
 * dispatcher during delivery, which shows what adding, removing and nested host calls do at that
 * moment. The dispatcher outlives each test, so the fixture clears it before and after.
 */
#include "platform/stage/TouchDispatcher.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Stage::Touch;
using Stage::TouchDispatcher;
using Stage::TouchPoint;

// Writes "name:phase:id" for every call; claims in "began" when told to; runs a hook on a phase.
class Recorder : public Stage::TargetedTouchDelegate
{
public:
    Recorder(std::string name, std::vector<std::string>& events, bool claims)
        : m_claims(claims), m_name(std::move(name)), m_events(events)
    {
    }

    bool TouchBegan(Touch const& touch) override
    {
        // Recorded before the answer is returned, so a hook on "began" runs while the claim has
        // not yet been made.
        Record("began", touch);
        return m_claims;
    }
    void TouchMoved(Touch const& touch) override { Record("moved", touch); }
    void TouchEnded(Touch const& touch) override { Record("ended", touch); }
    void TouchCancelled(Touch const& touch) override { Record("cancelled", touch); }

    // Empty unless a test sets it. It receives the phase name, so a hook can act on one phase and
    // ignore the others.
    std::function<void(std::string const& phase)> m_hook;
    bool m_claims;

private:
    void Record(char const* phase, Touch const& touch)
    {
        // The event is written before the hook runs, so anything the hook sets off appears after
        // it in the list.
        m_events.push_back(m_name + ":" + phase + ":" + std::to_string(touch.GetId()));
        if (m_hook)
        {
            m_hook(phase);
        }
    }

    std::string m_name;
    std::vector<std::string>& m_events;
};

class StageTouchDispatcher : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        // Delegates go first. By TearDown the recorders, which are locals of the test body, are
        // already destroyed, and cancelling touches while they were registered would call into
        // them.
        Dispatcher().RemoveAllDelegates();
        Dispatcher().CancelAllTouches();
    }
    static TouchDispatcher& Dispatcher() { return TouchDispatcher::Instance(); }

    // These helpers send one point per call. The position defaults to the origin because many
    // tests look only at ids.
    static void Began(int id, float x = 0, float y = 0) { Dispatcher().TouchesBegan(Points(id, x, y)); }
    static void Moved(int id, float x = 0, float y = 0) { Dispatcher().TouchesMoved(Points(id, x, y)); }
    static void Ended(int id, float x = 0, float y = 0) { Dispatcher().TouchesEnded(Points(id, x, y)); }
    static void Cancelled(int id) { Dispatcher().TouchesCancelled(Points(id, 0, 0)); }
    static std::vector<TouchPoint> Points(int id, float x, float y) { return {TouchPoint{id, x, y}}; }

    // Lives in the fixture because the recorders keep a reference to it and it must outlast them.
    std::vector<std::string> m_events;
};

using Events = std::vector<std::string>;

TEST_F(StageTouchDispatcher, OffersANewTouchInAscendingPriorityThenOrderOfRegistration)
{
    Recorder late{"late", m_events, false};
    Recorder first{"first", m_events, false};
    Recorder tieA{"tieA", m_events, false};
    Recorder tieB{"tieB", m_events, false};
    // Registered in an order that differs from the priorities 5, 1, -3, 1, so the expected list
    // cannot come from registration order alone. All four ask to swallow, but a delegate that
    // refuses the touch does not stop it.
    Dispatcher().AddTargetedDelegate(&late, 5, true);
    Dispatcher().AddTargetedDelegate(&tieA, 1, true);
    Dispatcher().AddTargetedDelegate(&first, -3, true);
    Dispatcher().AddTargetedDelegate(&tieB, 1, true);
    Began(7);
    EXPECT_EQ(m_events, (Events{"first:began:7", "tieA:began:7", "tieB:began:7", "late:began:7"}));
    // Nobody claimed: the rest of the touch reaches nobody.
    Moved(7);
    Ended(7);
    EXPECT_EQ(m_events.size(), 4u);
    // A touch without a claimer is still tracked until it ends, and then it is forgotten like the
    // others.
    EXPECT_EQ(Dispatcher().ActiveTouchCount(), 0u);
}

TEST_F(StageTouchDispatcher, ASwallowingClaimerHidesTheTouchFromLaterDelegates)
{
    Recorder refuses{"refuses", m_events, false};
    Recorder claimer{"claimer", m_events, true};
    // Would claim if asked, so its absence from the list shows that the touch was never offered to
    // it.
    Recorder after{"after", m_events, true};
    Dispatcher().AddTargetedDelegate(&refuses, 0, true);
    Dispatcher().AddTargetedDelegate(&claimer, 1, true);
    Dispatcher().AddTargetedDelegate(&after, 2, true);
    Began(1);
    Moved(1);
    Ended(1);
    EXPECT_EQ(m_events, (Events{"refuses:began:1", "claimer:began:1", "claimer:moved:1", "claimer:ended:1"}));
}

TEST_F(StageTouchDispatcher, NonSwallowingClaimersAllFollowTheTouch)
{
    Recorder a{"a", m_events, true};
    Recorder b{"b", m_events, true};
    Recorder watcher{"watcher", m_events, false};
    // With false as the last argument a claim does not end the offer, so b and watcher are still
    // asked after a has claimed.
    Dispatcher().AddTargetedDelegate(&a, 0, false);
    Dispatcher().AddTargetedDelegate(&b, 1, false);
    Dispatcher().AddTargetedDelegate(&watcher, 2, false);
    Began(3);
    Moved(3);
    Ended(3);
    EXPECT_EQ(m_events, (Events{"a:began:3", "b:began:3", "watcher:began:3", "a:moved:3", "b:moved:3",
                                "a:ended:3", "b:ended:3"}));
}

// Ten receivers that each follow one finger, the way the main layer uses the dispatcher.
TEST_F(StageTouchDispatcher, BusyReceiversPassANewFingerToTheFirstFreeOne)
{
    struct Finger : Stage::TargetedTouchDelegate
    {
        bool TouchBegan(Touch const& touch) override
        {
            // Refusing while busy is what hands the finger on to the next priority; the first free
            // receiver claims and swallows it.
            if (busy)
            {
                return false;
            }
            busy = true;
            id = touch.GetId();
            return true;
        }
        void TouchEnded(Touch const&) override { busy = false; }
        bool busy = false;
        int id = -1;
    };
    Finger fingers[10];
    for (int i = 0; i < 10; ++i)
    {
        Dispatcher().AddTargetedDelegate(&fingers[i], i, true);
    }
    // 100 goes to slot 0 and 200 to slot 1. Ending 100 frees slot 0, so 300 lands there and not in
    // slot 2.
    Began(100);
    Began(200);
    Ended(100);
    Began(300);
    EXPECT_EQ(fingers[0].id, 300);
    EXPECT_TRUE(fingers[1].busy);
    EXPECT_EQ(fingers[1].id, 200);
    EXPECT_FALSE(fingers[2].busy);
    for (int i = 0; i < 9; ++i)
    {
        Began(1000 + i);
    }
    // Slots 0 and 1 were held, so eight more fingers fill slots 2..9 and the ninth is claimed by nobody.
    EXPECT_EQ(fingers[9].id, 1007);
    // Fingers 200 and 300 plus the nine new ones make 11: the unclaimed 1008 counts as active too.
    EXPECT_EQ(Dispatcher().ActiveTouchCount(), 11u);
}

TEST_F(StageTouchDispatcher, TouchKeepsStartPreviousAndCurrentLocations)
{
    struct Watch : Stage::TargetedTouchDelegate
    {
        bool TouchBegan(Touch const&) override { return true; }
        void TouchMoved(Touch const& t) override
        {
            // Stored as values during the call, because the dispatcher moves the touch on with the
            // next event.
            seen.push_back(
                {t.GetStartLocationInView(), t.GetPreviousLocationInView(), t.GetLocationInView()});
        }
        void TouchEnded(Touch const& t) override
        {
            seen.push_back(
                {t.GetStartLocationInView(), t.GetPreviousLocationInView(), t.GetLocationInView()});
        }
        struct Seen
        {
            Stage::Vec2 start, previous, current;
        };
        std::vector<Seen> seen;
    } watch;
    Dispatcher().AddTargetedDelegate(&watch, 0, true);
    // The move reports start (10, 20), previous (10, 20) and current (15, 25). The end is a step
    // of its own: start stays (10, 20), previous becomes (15, 25) and current (18, 30).
    Began(1, 10, 20);
    Moved(1, 15, 25);
    Ended(1, 18, 30);
    ASSERT_EQ(watch.seen.size(), 2u);
    EXPECT_FLOAT_EQ(watch.seen[0].start.x, 10);
    EXPECT_FLOAT_EQ(watch.seen[0].previous.y, 20);
    EXPECT_FLOAT_EQ(watch.seen[0].current.x, 15);
    EXPECT_FLOAT_EQ(watch.seen[1].start.y, 20);
    EXPECT_FLOAT_EQ(watch.seen[1].previous.x, 15);
    EXPECT_FLOAT_EQ(watch.seen[1].current.y, 30);
}

TEST_F(StageTouchDispatcher, ADelegateRemovedDuringDispatchGetsNoFurtherCalls)
{
    Recorder remover{"remover", m_events, true};
    Recorder victim{"victim", m_events, true};
    Dispatcher().AddTargetedDelegate(&remover, 0, false);
    Dispatcher().AddTargetedDelegate(&victim, 1, false);
    Began(1);
    // While "moved" is delivered, the first claimer removes the second: it hears nothing more.
    remover.m_hook = [&](std::string const& phase)
    {
        // The victim has the later priority, so it is removed after this delivery has begun but
        // before its own turn.
        if (phase == "moved")
        {
            Dispatcher().RemoveDelegate(&victim);
        }
    };
    Moved(1);
    Ended(1);
    EXPECT_EQ(m_events, (Events{"remover:began:1", "victim:began:1", "remover:moved:1", "remover:ended:1"}));
    EXPECT_FALSE(Dispatcher().HasDelegate(&victim));
}

TEST_F(StageTouchDispatcher, ADelegateRemovingItselfInBeganHoldsNoClaim)
{
    Recorder quitter{"quitter", m_events, true};
    Recorder next{"next", m_events, true};
    Dispatcher().AddTargetedDelegate(&quitter, 0, true);
    Dispatcher().AddTargetedDelegate(&next, 1, true);
    // The recorder still returns true after the hook has removed it, so the dispatcher receives a
    // claim from a delegate it no longer knows.
    quitter.m_hook = [&](std::string const&) { Dispatcher().RemoveDelegate(&quitter); };
    Began(4);
    Ended(4);
    // Its claim did not count, so the touch went on to the next delegate.
    EXPECT_EQ(m_events, (Events{"quitter:began:4", "next:began:4", "next:ended:4"}));
}

TEST_F(StageTouchDispatcher, RemovingAClaimerDropsItsClaims)
{
    Recorder a{"a", m_events, true};
    Recorder b{"b", m_events, true};
    Dispatcher().AddTargetedDelegate(&a, 0, false);
    Dispatcher().AddTargetedDelegate(&b, 1, false);
    Began(2);
    Dispatcher().RemoveDelegate(&a);
    // The same pointer comes back while touch 2 is still down, so a claim merely left in place at
    // removal would come to life again.
    Dispatcher().AddTargetedDelegate(&a, 0, false);
    Moved(2);
    // Registered again, a does not regain the claim on the touch it held before.
    EXPECT_EQ(m_events, (Events{"a:began:2", "b:began:2", "b:moved:2"}));
}

TEST_F(StageTouchDispatcher, ADelegateAddedDuringDispatchJoinsAfterIt)
{
    Recorder adder{"adder", m_events, false};
    Recorder newcomer{"newcomer", m_events, true};
    Dispatcher().AddTargetedDelegate(&adder, 5, true);
    adder.m_hook = [&](std::string const&)
    {
        // The hook runs for each touch the adder is offered, so it checks first to avoid
        // registering the newcomer twice.
        if (!Dispatcher().HasDelegate(&newcomer))
        {
            Dispatcher().AddTargetedDelegate(&newcomer, 0, true);
        }
    };
    // Both touches travel in one call and count as one dispatch. The newcomer's priority 0 is
    // ahead of the adder's 5, yet it is not offered touch 2.
    std::vector<TouchPoint> const two{{1, 0, 0}, {2, 0, 0}};
    Dispatcher().TouchesBegan(two);
    EXPECT_EQ(m_events, (Events{"adder:began:1", "adder:began:2"}));
    Began(3);
    EXPECT_EQ(m_events.back(), "newcomer:began:3");
    // The newcomer claims and swallows touch 3, so the adder is not asked and the total is three.
    EXPECT_EQ(m_events.size(), 3u);
}

TEST_F(StageTouchDispatcher, CancelledGoesToClaimersOnlyAndEndsTheTouch)
{
    Recorder claimer{"claimer", m_events, true};
    Recorder other{"other", m_events, false};
    Dispatcher().AddTargetedDelegate(&claimer, 0, false);
    Dispatcher().AddTargetedDelegate(&other, 1, false);
    Began(9);
    Cancelled(9);
    // The cancel has ended the touch, so this move reaches nobody, not even the former claimer.
    Moved(9);
    EXPECT_EQ(m_events, (Events{"claimer:began:9", "other:began:9", "claimer:cancelled:9"}));
    EXPECT_EQ(Dispatcher().ActiveTouchCount(), 0u);
}

TEST_F(StageTouchDispatcher, HostFaultsAreSurvived)
{
    TestSupport::LogCapture log;
    Recorder claimer{"claimer", m_events, true};
    Dispatcher().AddTargetedDelegate(&claimer, 0, true);
    // A different priority does not make it a new registration; the same delegate is reported in
    // the log.
    Dispatcher().AddTargetedDelegate(&claimer, 1, true);
    EXPECT_TRUE(log.Contains("TOUCH: delegate"));
    Moved(42); // never began
    Began(1);
    Began(1); // the end of the first was lost
    // The second began for id 1 first cancels the old touch for its claimer, so a delegate sees
    // one sequence closed before the next opens.
    EXPECT_EQ(m_events, (Events{"claimer:began:1", "claimer:cancelled:1", "claimer:began:1"}));
    // A callback that calls back into the host side is refused.
    claimer.m_hook = [&](std::string const&) { Ended(1); };
    Moved(1);
    EXPECT_TRUE(log.Contains("TOUCH: TouchesEnded called from inside a touch callback"));
    // The refused call changed nothing: touch 1 is still active and can be ended properly below.
    EXPECT_EQ(Dispatcher().ActiveTouchCount(), 1u);
    // Cleared first, or the "ended" callback would call Ended again from inside itself.
    claimer.m_hook = nullptr;
    Ended(1);
    EXPECT_EQ(m_events.back(), "claimer:ended:1");
}

TEST_F(StageTouchDispatcher, FollowsAtMostTheCapOfTouches)
{
    TestSupport::LogCapture log;
    std::vector<TouchPoint> many;
    // Three more than the cap, each with its own id so that none restarts an earlier touch.
    for (int i = 0; i < static_cast<int>(TouchDispatcher::kMaxActiveTouches) + 3; ++i)
    {
        many.push_back(TouchPoint{i, 0, 0});
    }
    Dispatcher().TouchesBegan(many);
    EXPECT_EQ(Dispatcher().ActiveTouchCount(), TouchDispatcher::kMaxActiveTouches);
    // One log line for each touch that was turned away.
    EXPECT_EQ(log.Count("TOUCH: more than"), 3);
}
} // namespace
