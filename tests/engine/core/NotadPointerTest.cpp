// Auto-nulling pointers: every copy registered, the target's death nulls them all, reassignment
// and hand removal keep the target's list exact.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/NotadPointer.h"

using Engine::Templates::NotadPointer;
using Engine::Templates::NotadPointerTarget;

namespace
{

struct Target_c : NotadPointerTarget
{
    int m_value = 7;
};

TEST(NotadPointer, CopiesInAGrowingVectorStayRegisteredAndAllReadNullAfterDeath)
{
    auto target = std::make_unique<Target_c>();
    std::vector<NotadPointer<Target_c>> copies;
    NotadPointer<Target_c> const original(target.get());
    for (int i = 0; i < 100; ++i)
    {
        copies.push_back(original); // growth moves or copies the earlier elements
    }
    EXPECT_EQ(target->GetPointerCount(), 101u);
    for (auto const& p : copies)
    {
        EXPECT_EQ(p.Get(), target.get());
    }
    target.reset();
    EXPECT_TRUE(original.IsNull());
    for (auto const& p : copies)
    {
        EXPECT_TRUE(p.IsNull());
        EXPECT_EQ(p, nullptr);
    }
}

TEST(NotadPointer, ConstructionAndAssignmentKeepTheListExact)
{
    Target_c t;
    Target_c u;
    NotadPointer<Target_c> a(&t);
    NotadPointer<Target_c> b(a);
    EXPECT_EQ(t.GetPointerCount(), 2u);

    NotadPointer<Target_c> c(std::move(a)); // c takes a's place; a reads null
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(c.Get(), &t);
    EXPECT_EQ(t.GetPointerCount(), 2u);

    a = b; // copy assignment registers the copy
    EXPECT_EQ(t.GetPointerCount(), 3u);
    NotadPointer<Target_c>& sameA = a;
    a = sameA; // self-assignment changes nothing
    EXPECT_EQ(t.GetPointerCount(), 3u);

    NotadPointer<Target_c> d(&u);
    d = std::move(a); // d leaves u, takes a's place on t
    EXPECT_EQ(u.GetPointerCount(), 0u);
    EXPECT_EQ(t.GetPointerCount(), 3u);
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(d->m_value, 7);

    Target_c* returned = (b = &u); // raw assignment moves b from t to u and returns u
    EXPECT_EQ(returned, &u);
    EXPECT_EQ(t.GetPointerCount(), 2u);
    EXPECT_EQ(u.GetPointerCount(), 1u);

    b = nullptr;
    EXPECT_EQ(u.GetPointerCount(), 0u);
    EXPECT_TRUE(b.IsNull());
}

TEST(NotadPointer, AssigningTheSameTargetKeepsOneEntry)
{
    Target_c t;
    NotadPointer<Target_c> p(&t);
    NotadPointer<Target_c> q(&t);
    p = &t;
    EXPECT_EQ(p.Get(), &t);
    EXPECT_EQ(t.GetPointerCount(), 2u);
    t.RemovePointer(q);
    t.RemovePointer(p);
    EXPECT_EQ(t.GetPointerCount(), 0u);
}

TEST(NotadPointer, RemovePointerOnlyActsOnItsOwnPointers)
{
    Target_c t;
    Target_c other;
    NotadPointer<Target_c> nullPointer;
    NotadPointer<Target_c> mine(&t);
    NotadPointer<Target_c> theirs(&other);

    t.RemovePointer(nullPointer);
    t.RemovePointer(theirs);
    EXPECT_EQ(t.GetPointerCount(), 1u);
    EXPECT_EQ(theirs.Get(), &other);
    EXPECT_EQ(other.GetPointerCount(), 1u);

    t.RemovePointer(mine); // dropped by hand: reads null and no longer listed
    EXPECT_TRUE(mine.IsNull());
    EXPECT_EQ(t.GetPointerCount(), 0u);
    t.RemovePointer(mine);
    EXPECT_EQ(t.GetPointerCount(), 0u);
}

TEST(NotadPointer, PointerDroppedByHandMayDieBeforeTheTarget)
{
    auto target = std::make_unique<Target_c>();
    auto pointer = std::make_unique<NotadPointer<Target_c>>(target.get());
    target->RemovePointer(*pointer);
    pointer.reset();
    target.reset(); // must not write through the freed pointer object
    SUCCEED();
}

TEST(NotadPointer, PointerOutlivingItsTargetDetachesNothing)
{
    NotadPointer<Target_c> p;
    {
        Target_c t;
        p = &t;
        EXPECT_FALSE(p.IsNull());
    }
    EXPECT_TRUE(p.IsNull());
    Target_c next;
    p = &next;
    EXPECT_EQ(next.GetPointerCount(), 1u);
}

TEST(NotadPointer, CopiedTargetStartsWithoutPointers)
{
    Target_c t;
    NotadPointer<Target_c> p(&t);
    Target_c copy(t);
    EXPECT_EQ(copy.GetPointerCount(), 0u);
    copy = t;
    EXPECT_EQ(copy.GetPointerCount(), 0u);
    EXPECT_EQ(t.GetPointerCount(), 1u);
    EXPECT_EQ(p.Get(), &t);
}

} // namespace

namespace
{
// Pointers leaving from either side of the list's in-place part: each detach removes exactly that
// pointer, the others stay registered, and the target's death nulls the rest.
TEST(NotadPointer, DetachingAcrossTheInPlaceEntriesKeepsTheRestRegistered)
{
    std::vector<std::vector<int>> const orders = {
        {0, 1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1, 0}, {3, 4, 0, 7}, {4}, {2, 6, 5}};
    for (std::vector<int> const& order : orders)
    {
        auto target = std::make_unique<Target_c>();
        std::vector<std::unique_ptr<NotadPointer<Target_c>>> pointers;
        for (int i = 0; i < 8; ++i)
        {
            pointers.push_back(std::make_unique<NotadPointer<Target_c>>(target.get()));
        }
        std::size_t left = pointers.size();
        for (int i : order)
        {
            target->RemovePointer(*pointers[i]);
            --left;
            EXPECT_TRUE(pointers[i]->IsNull());
            EXPECT_EQ(target->GetPointerCount(), left);
        }
        std::vector<bool> removed(pointers.size(), false);
        for (int i : order)
        {
            removed[i] = true;
        }
        for (std::size_t i = 0; i < pointers.size(); ++i)
        {
            EXPECT_EQ(pointers[i]->Get(), removed[i] ? nullptr : target.get()) << i;
        }
        auto const alive = std::find(removed.begin(), removed.end(), false);
        if (alive != removed.end())
        {
            pointers[static_cast<std::size_t>(alive - removed.begin())]
                .reset(); // dies first: leaves by itself
            EXPECT_EQ(target->GetPointerCount(), left - 1);
        }
        target.reset();
        for (auto const& p : pointers)
        {
            EXPECT_TRUE(p == nullptr || p->IsNull());
        }
    }
}
} // namespace
