// Singletons built once under concurrent first use; 32-bit FNV-1 values; hashed names.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <type_traits>

#include <gtest/gtest.h>

#include "engine/core/Hasher.h"
#include "engine/core/Noncopyable.h"
#include "engine/core/Singleton.h"
#include "engine/core/Variant.h"

using Engine::General::Variant_c;
using Engine::Templates::Hasher_c;

namespace
{

// Checks three building blocks: a singleton raced by two threads, the FNV-1 hash at run time and
// compile time, and names that compare by that hash. The counter is atomic because the constructor
// it counts could run on either thread. Name tests rely on the hash values pinned in the hasher
// test.
std::atomic<int> g_slowServiceBuilds{0};

struct SlowService_c : Engine::Templates::Singleton_c<SlowService_c>
{
    SlowService_c()
    {
        g_slowServiceBuilds.fetch_add(1);
        // Holds construction open long enough for the second thread to arrive while it is still
        // running.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int m_value = 42;
};

TEST(Singleton, FirstUseFromTwoThreadsConstructsOnce)
{
    std::latch start(2);
    SlowService_c* seen[2] = {nullptr, nullptr};
    auto run = [&](int slot)
    {
        // Neither thread goes on until both are here, so the first uses fall close together. Each
        // writes its own slot, and the joins make the slots readable afterwards.
        start.arrive_and_wait();
        seen[slot] = &SlowService_c::Instance();
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    EXPECT_EQ(g_slowServiceBuilds.load(), 1);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->m_value, 42);
    EXPECT_EQ(&SlowService_c::Instance(), seen[0]);
}

struct HashCase_s
{
    char const* m_text;
    std::uint32_t m_fnv1;
};

TEST(Hasher, Fnv1ThirtyTwoBitValues)
{
    // Multiply first, then XOR (FNV-1a would give "a" -> 0xe40c292c).
    HashCase_s const cases[] = {
        {"", 0x811c9dc5u},     {"a", 0x050c5d7eu},      {"b", 0x050c5d7du},       {"A", 0x050c5d5eu},
        {"\xff", 0x050c5de0u}, {"foobar", 0x31f0b262u}, {"Gravlin", 0xad39d784u}, {"Bullet", 0xf0a1e42du},
    };
    Hasher_c<32u> const& hasher = Hasher_c<32u>::Instance();
    for (HashCase_s const& c : cases)
    {
        EXPECT_EQ(hasher.Hash(c.m_text), c.m_fnv1) << '"' << c.m_text << '"';
        EXPECT_EQ(hasher.Hash(std::string_view(c.m_text)), c.m_fnv1) << '"' << c.m_text << '"';
    }
    // The hasher treats null as empty text and returns the offset basis, whereas a name made from
    // null has hash 0.
    EXPECT_EQ(hasher.Hash(static_cast<char const*>(nullptr)), Hasher_c<32u>::OffsetBasis);
    static_assert(Hasher_c<32u>::Fnv1("a") == 0x050c5d7eu);
}

TEST(Variant, EmptyNameHashesToZeroAndOneLetterNamesNever)
{
    EXPECT_EQ(Variant_c().GetHash(), 0u);
    EXPECT_EQ(Variant_c("").GetHash(), 0u);
    EXPECT_EQ(Variant_c(std::string()).GetHash(), 0u);
    Variant_c const fromNull(static_cast<char const*>(nullptr));
    EXPECT_EQ(fromNull.GetHash(), 0u);
    EXPECT_TRUE(fromNull.IsEmpty());
    // One byte changes only the low 8 bits of 0x050c5d1f, so no single-letter name can collide
    // with the 0 kept for empty names.
    for (int b = 1; b < 256; ++b)
    {
        std::string const name(1, static_cast<char>(b));
        EXPECT_NE(Variant_c(name).GetHash(), 0u) << b;
    }
}

TEST(Variant, SameNameMeansEqualHash)
{
    EXPECT_EQ(Variant_c("Bullet"), Variant_c(std::string("Bullet")));
    EXPECT_EQ(Variant_c("Bullet").GetName(), "Bullet");
    EXPECT_NE(Variant_c("Bullet"), Variant_c("bullet")); // case matters
    EXPECT_NE(Variant_c("Missile"), Variant_c(""));
    // Only the hashes are compared: two different names with one FNV-1 hash are the same name.
    EXPECT_EQ(Variant_c("n439599"), Variant_c("n622382"));
    // Pins the shared value, so the equality above is known to come from a real collision.
    EXPECT_EQ(Variant_c("n439599").GetHash(), 0x37c699f6u);
}

struct Unique_c : Engine::Templates::noncopyable
{
};

TEST(Noncopyable, DerivedClassCannotBeCopied)
{
    EXPECT_FALSE(std::is_copy_constructible_v<Unique_c>);
    EXPECT_FALSE(std::is_copy_assignable_v<Unique_c>);
    // Blocking copies must not take the default constructor away.
    EXPECT_TRUE(std::is_default_constructible_v<Unique_c>);
}

} // namespace
