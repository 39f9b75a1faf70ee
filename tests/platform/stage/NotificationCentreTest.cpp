/*
 * Drives the shared notification centre by adding callbacks under string names, posting those
 * names and comparing which callbacks ran, in what order. The centre is a single instance that
 * outlives each test, so the fixture lends the addresses of its own integers as owner keys and
 * takes their registrations out again at tear-down. Callbacks made by the fixture's helper append
 * their owner's number to one shared list, which turns the order of delivery into a value that can
 * be compared. The cases go from plain delivery to changes made while a post is running, nested
 * posts and refused registrations.
 */
#include "platform/stage/NotificationCentre.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Stage::NotificationCentre;

class StageNotificationCentre : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The reference matters: the address is the key, and a copied loop variable would have an
        // address that nobody registered.
        for (int const& owner : m_owners)
        {
            Centre().RemoveAllObservers(&owner);
        }
    }
    static NotificationCentre& Centre() { return NotificationCentre::Instance(); }

    // Registers owner i for name; each call appends "i" to m_calls.
    void Observe(int i, char const* name)
    {
        // The callback captures the fixture, so it must be removed before the fixture dies;
        // TearDown does that while the members still exist.
        Centre().AddObserver(&m_owners[i], name, [this, i](void*) { m_calls.push_back(std::to_string(i)); });
    }

    // Serve by address; the tests never read the values.
    int m_owners[4] = {0, 1, 2, 3};
    std::vector<std::string> m_calls;
};

using Calls = std::vector<std::string>;

TEST_F(StageNotificationCentre, PostReachesObserversOfThatNameInOrderOfAddition)
{
    Observe(2, "event_come_to_foreground");
    Observe(0, "event_come_to_foreground");
    Observe(1, "other");
    int payload = 7;
    void* seen = nullptr;
    Centre().AddObserver(&m_owners[3], "event_come_to_foreground", [&seen](void* object) { seen = object; });
    Centre().Post("event_come_to_foreground", &payload);
    EXPECT_EQ(m_calls, (Calls{"2", "0"}));
    EXPECT_EQ(seen, &payload);
    // A name without observers is posted to no effect: the list keeps its two entries.
    Centre().Post("nobody_listens");
    EXPECT_EQ(m_calls.size(), 2u);
}

TEST_F(StageNotificationCentre, AnObserverAddedDuringAPostIsCalledFromTheNextPost)
{
    bool added = false;
    Centre().AddObserver(&m_owners[0], "n",
                         [this, &added](void*)
                         {
                             m_calls.push_back("0");
                             // Without this guard the second post would try to register owner 1
                             // for "n" again, which the centre refuses as a duplicate.
                             if (!added)
                             {
                                 added = true;
                                 Observe(1, "n");
                             }
                         });
    Centre().Post("n");
    EXPECT_EQ(m_calls, (Calls{"0"}));
    Centre().Post("n");
    EXPECT_EQ(m_calls, (Calls{"0", "0", "1"}));
}

TEST_F(StageNotificationCentre, AnObserverRemovedDuringAPostIsNotCalledAgain)
{
    Centre().AddObserver(&m_owners[0], "n",
                         [this](void*)
                         {
                             m_calls.push_back("0");
                             // Owner 1 comes later in the same post and must already be skipped
                             // there. Owner 0 then removes itself while its own callback is
                             // running, so the first post yields 0 and 2, the second 2 alone.
                             Centre().RemoveAllObservers(&m_owners[1]);
                             Centre().RemoveObserver(&m_owners[0], "n");
                         });
    Observe(1, "n");
    Observe(2, "n");
    Centre().Post("n");
    EXPECT_EQ(m_calls, (Calls{"0", "2"}));
    Centre().Post("n");
    EXPECT_EQ(m_calls, (Calls{"0", "2", "2"}));
    // The count takes no owner, so it also relies on earlier tests having left nothing behind.
    EXPECT_EQ(Centre().ObserverCount(), 1u);
}

TEST_F(StageNotificationCentre, NestedPostsDeliverAndRunawayNestingStops)
{
    TestSupport::LogCapture log;
    int depth = 0;
    Centre().AddObserver(&m_owners[0], "again",
                         [&depth](void*)
                         {
                             ++depth;
                             // Posts again unconditionally, so it is the centre's depth limit that
                             // ends the recursion.
                             NotificationCentre::Instance().Post("again");
                         });
    Observe(1, "outer");
    Centre().AddObserver(&m_owners[2], "outer", [](void*) { NotificationCentre::Instance().Post("inner"); });
    Observe(3, "inner");
    Centre().Post("outer");
    EXPECT_EQ(m_calls, (Calls{"1", "3"}));
    Centre().Post("again");
    EXPECT_EQ(depth, NotificationCentre::kMaxPostDepth);
    // The single line comes from the runaway post; the two-level "outer" and "inner" nesting logs
    // nothing.
    EXPECT_EQ(log.Count("NOTIFICATION:"), 1);
}

TEST_F(StageNotificationCentre, RefusesDuplicatesAndEmptyObservers)
{
    TestSupport::LogCapture log;
    Observe(0, "n");
    EXPECT_FALSE(Centre().AddObserver(&m_owners[0], "n", [](void*) {}));
    EXPECT_FALSE(Centre().AddObserver(nullptr, "n", [](void*) {}));
    EXPECT_FALSE(Centre().AddObserver(&m_owners[1], "", [](void*) {}));
    // Owner 1 has no registration at this point, so the empty callback is the sole ground for
    // refusal.
    EXPECT_FALSE(Centre().AddObserver(&m_owners[1], "n", NotificationCentre::Callback{}));
    EXPECT_EQ(log.Count("NOTIFICATION:"), 4);
    // The refused duplicate has not replaced the first callback, which still records its 0.
    Centre().Post("n");
    EXPECT_EQ(m_calls, (Calls{"0"}));
}
} // namespace
