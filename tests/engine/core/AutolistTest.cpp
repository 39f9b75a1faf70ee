// Registries: insertion order, passes that survive destruction and creation of objects, nested
// passes, address reuse during a pass, and classes registered in two registries.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Autolist.h"

using Engine::Templates::Autolist;

namespace
{

// Deriving from the registry of its own type enters an object on construction and takes it out on
// destruction; the id tells the tests which object a pass reached.
struct Thing_c : Autolist<Thing_c>
{
    explicit Thing_c(int id) : m_id(id) {}
    int m_id;
};

// Owns the things of one test by id; a destroyed thing leaves a null slot.
struct Pool_s
{
    // Slots are never erased, so an id stays the index of its thing after others are destroyed.
    std::vector<std::unique_ptr<Thing_c>> m_things;

    explicit Pool_s(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Create();
        }
    }
    // The new id is the slot count before the push, and emptied slots still count: after six
    // things and a Destroy(4) the next id is 6, not 4. Growth of the vector moves the pointers,
    // not the things, so registered addresses stay valid.
    Thing_c* Create()
    {
        m_things.push_back(std::make_unique<Thing_c>(static_cast<int>(m_things.size())));
        return m_things.back().get();
    }
    // The id must be one that Create has handed out, as the index is unchecked; a second call for
    // the same id does nothing.
    void Destroy(int id) { m_things[static_cast<std::size_t>(id)].reset(); }
};

std::vector<int> PassIds()
{
    std::vector<int> ids;
    Autolist<Thing_c>::ForEach([&](Thing_c& thing) { ids.push_back(thing.m_id); });
    return ids;
}

struct PassCase_s
{
    char const* m_name;
    int m_trigger; // the visit that runs the action
    std::function<void(Pool_s&, int trigger)> m_action;
    std::vector<int> m_visited;
    // Ids a second pass should meet while the pool still lives; their count must also equal
    // Size().
    std::vector<int> m_nextPass;
};

class AutolistPass : public testing::TestWithParam<PassCase_s>
{
};

TEST_P(AutolistPass, VisitsLiveObjectsOnceInInsertionOrder)
{
    PassCase_s const& c = GetParam();
    // The registry is shared by the whole test program, so a thing left over from another test
    // would shift the expected lists.
    ASSERT_TRUE(Autolist<Thing_c>::IsEmpty());
    {
        // The block ends the pool's life before the last check, which needs each thing to have
        // left the registry.
        Pool_s pool(6);
        std::vector<int> visited;
        Autolist<Thing_c>::ForEach(
            [&](Thing_c* thing)
            {
                int const id = thing->m_id; // read before the action may destroy it
                visited.push_back(id);
                if (id == c.m_trigger)
                {
                    c.m_action(pool, id);
                }
            });
        EXPECT_EQ(visited, c.m_visited);
        EXPECT_EQ(PassIds(), c.m_nextPass);
        EXPECT_EQ(Autolist<Thing_c>::Size(), c.m_nextPass.size());
    }
    EXPECT_TRUE(Autolist<Thing_c>::IsEmpty());
}

PassCase_s const kPassCases[] = {
    {"DestroyVisited", 2, [](Pool_s& p, int t) { p.Destroy(t); }, {0, 1, 2, 3, 4, 5}, {0, 1, 3, 4, 5}},
    {"DestroyNotYetVisited", 1, [](Pool_s& p, int) { p.Destroy(3); }, {0, 1, 2, 4, 5}, {0, 1, 2, 4, 5}},
    {"DestroyAlreadyVisited", 3, [](Pool_s& p, int) { p.Destroy(0); }, {0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
    {"DestroyEveryone",
     0,
     [](Pool_s& p, int)
     {
         // Object 0 is being visited and goes last; with nothing left to reach, the pass ends
         // after the one visit.
         for (int i = 5; i >= 0; --i)
         {
             p.Destroy(i);
         }
     },
     {0},
     {}},
    {"DestroyLastThenVisitedFirst",
     5,
     [](Pool_s& p, int)
     {
         p.Destroy(5);
         p.Destroy(0);
     },
     {0, 1, 2, 3, 4, 5},
     {1, 2, 3, 4}},
    // Objects created during a pass wait for the next pass.
    {"CreateDuringPass",
     2,
     [](Pool_s& p, int)
     {
         p.Create();
         p.Create();
     },
     {0, 1, 2, 3, 4, 5},
     {0, 1, 2, 3, 4, 5, 6, 7}},
    // The new object very likely gets the freed address; it must still not be visited.
    {"AddressReuseDuringPass",
     1,
     [](Pool_s& p, int)
     {
         // Slot 4 empties but the newcomer gets id 6, so a wrong visit would show as an extra 6 in
         // the visited list.
         p.Destroy(4);
         p.Create();
     },
     {0, 1, 2, 3, 5},
     {0, 1, 2, 3, 5, 6}},
    {"DestroyVisitedAndCreate",
     0,
     [](Pool_s& p, int t)
     {
         p.Destroy(t);
         p.Create();
     },
     {0, 1, 2, 3, 4, 5},
     {1, 2, 3, 4, 5, 6}},
};

// Each m_name becomes part of a test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Registry, AutolistPass, testing::ValuesIn(kPassCases),
                         [](testing::TestParamInfo<PassCase_s> const& param)
                         { return std::string(param.param.m_name); });

TEST(Autolist, NewObjectAtAFreedAddressWaitsForTheNextPass)
{
    // Optionals in a vector that is not resized give fixed storage: reset() and emplace() put a
    // new object at the very address of the old one, which the heap allocation in the table above
    // cannot promise.
    std::vector<std::optional<Thing_c>> storage(5);
    for (int i = 0; i < 5; ++i)
    {
        storage[static_cast<std::size_t>(i)].emplace(i);
    }
    Thing_c const* const oldAddress = &*storage[3];
    std::vector<int> visited;
    Autolist<Thing_c>::ForEach(
        [&](Thing_c& thing)
        {
            int const id = thing.m_id;
            visited.push_back(id);
            if (id == 1)
            { // replace one not yet reached, in the same storage
                storage[3].reset();
                storage[3].emplace(30);
            }
            if (id == 2)
            { // replace the visited object itself
                storage[2].reset();
                storage[2].emplace(20);
            }
        });
    EXPECT_EQ(&*storage[3], oldAddress);
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 4}));
    // 30 was built during the visit to 1 and 20 during the visit to 2, so they follow 4 in that
    // order, whatever their addresses.
    EXPECT_EQ(PassIds(), (std::vector<int>{0, 1, 4, 30, 20}));
}

TEST(Autolist, NestedPassesShareTheRegistry)
{
    Pool_s pool(5);
    std::vector<int> outer;
    std::vector<int> inner;
    Autolist<Thing_c>::ForEach(
        [&](Thing_c& thing)
        {
            int const id = thing.m_id;
            outer.push_back(id);
            if (id != 1)
            {
                return;
            }
            // The inner pass destroys the outer pass's current object and one the outer has not reached.
            Autolist<Thing_c>::ForEach(
                [&](Thing_c& other)
                {
                    int const otherId = other.m_id;
                    inner.push_back(otherId);
                    if (otherId == 3)
                    {
                        // 3 is the inner pass's own current object and 1 the outer's; the inner
                        // goes on to 4, and the outer resumes with 2, skips 3 and ends with 4.
                        pool.Destroy(3);
                        pool.Destroy(1);
                    }
                });
        });
    EXPECT_EQ(inner, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(outer, (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(PassIds(), (std::vector<int>{0, 2, 4}));
}

TEST(Autolist, OrderSurvivesRemovalOutsidePasses)
{
    Pool_s pool(100);
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i)
    {
        // Takes out the 27 multiples of three from 0 to 78 and the 19 ids from 81 to 99, so gaps
        // lie at the front, in the middle and at the end; 54 things stay.
        if (i % 3 == 0 || i > 80)
        {
            pool.Destroy(i);
        }
        else
        {
            expected.push_back(i);
        }
    }
    pool.Create(); // id 100 goes last
    expected.push_back(100);
    EXPECT_EQ(PassIds(), expected);
    EXPECT_EQ(Autolist<Thing_c>::Size(), expected.size());
    EXPECT_EQ(Autolist<Thing_c>::First()->m_id, 1);
}

TEST(Autolist, FindFirstStopsAtTheFirstMatchAndSkipsTheDestroyed)
{
    Pool_s pool(6);
    int visits = 0;
    Thing_c* found = Autolist<Thing_c>::FindFirst(
        [&](Thing_c& thing)
        {
            ++visits;
            // Ids 0 and 1 fail and 2 matches, so a search that stops there has made three visits.
            return thing.m_id >= 2;
        });
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_id, 2);
    EXPECT_EQ(visits, 3);
    // A predicate that destroys the object it matches returns nothing for it and goes on.
    found = Autolist<Thing_c>::FindFirst(
        [&](Thing_c& thing)
        {
            // Copied first because the return still needs the id after the object is gone.
            int const id = thing.m_id;
            if (id == 0)
            {
                pool.Destroy(0);
            }
            return id == 0 || id == 4;
        });
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_id, 4);
    EXPECT_EQ(Autolist<Thing_c>::FindFirst([](Thing_c&) { return false; }), nullptr);
}

TEST(Autolist, EmptyRegistryPassDoesNothing)
{
    int visits = 0;
    Autolist<Thing_c>::ForEach([&](Thing_c&) { ++visits; });
    EXPECT_EQ(visits, 0);
    EXPECT_EQ(Autolist<Thing_c>::First(), nullptr);
}

TEST(Autolist, CopyIsRegisteredSeparately)
{
    Thing_c a(1);
    {
        Thing_c b(a);
        EXPECT_EQ(Autolist<Thing_c>::Size(), 2u);
        b = a; // assignment keeps both memberships
        EXPECT_EQ(Autolist<Thing_c>::Size(), 2u);
    }
    EXPECT_EQ(Autolist<Thing_c>::Size(), 1u);
    EXPECT_EQ(Autolist<Thing_c>::First(), &a);
}

// A kind registered in its base's registry and in its own.
struct Base_c : Autolist<Base_c>
{
    virtual ~Base_c() = default;
    int m_seen = 0;
};
// Both bases bring in the same static names, so callers must say which registry they mean, as in
// Autolist<Kind_c>::Size().
struct Kind_c : Base_c, Autolist<Kind_c>
{
};

TEST(Autolist, ClassWithTwoRegistriesIsInBoth)
{
    auto base = std::make_unique<Base_c>();
    auto kindA = std::make_unique<Kind_c>();
    auto kindB = std::make_unique<Kind_c>();
    EXPECT_EQ(Autolist<Base_c>::Size(), 3u);
    EXPECT_EQ(Autolist<Kind_c>::Size(), 2u);

    // Destroy a kind from inside a pass over the other registry.
    std::vector<Base_c*> visited;
    Autolist<Base_c>::ForEach(
        [&](Base_c* b)
        {
            visited.push_back(b);
            if (b == base.get())
            {
                // kindA has not been reached yet; its destruction must take it out of both
                // registries, so this pass goes from base straight to kindB.
                kindA.reset();
            }
        });
    EXPECT_EQ(visited, (std::vector<Base_c*>{base.get(), kindB.get()}));
    EXPECT_EQ(Autolist<Base_c>::Size(), 2u);
    EXPECT_EQ(Autolist<Kind_c>::Size(), 1u);
    EXPECT_EQ(Autolist<Kind_c>::First(), kindB.get());

    Autolist<Kind_c>::ForEach([](Kind_c& k) { ++k.m_seen; });
    EXPECT_EQ(kindB->m_seen, 1);
}

} // namespace
