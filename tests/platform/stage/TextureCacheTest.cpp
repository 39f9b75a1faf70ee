// The texture cache: synchronous and asynchronous loads of PNG fixtures written into a temp folder,
// callbacks only on the dispatching thread and in queue order, compressed-name rejection, reload and
// removal, and both threads of a scene load using the cache at once.
#include "platform/stage/TextureCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iterator>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/stage/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Patience.h"
#include "tests/support/TempDir.h"
#include "tests/support/Images.h"

namespace
{
using Stage::Texture;
using Stage::TextureCache;

// The cache is one object shared by the whole process, so the fixture shuts it down after each
// test; several tests count cached textures from zero and would be upset by leftovers.
class TextureCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The asset root is global state in FileUtils, so the old value is kept here for TearDown
        // to put back.
        m_previousRoot = Stage::FileUtils::Instance().GetAssetRoot();
        Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
        // Red is 4 x 2 and blue 3 x 3, so swapped sides or mixed-up textures show in the sizes
        // alone.
        m_dir.Write("red.png", TestSupport::SolidPng(4, 2, {255, 0, 0, 255}));
        m_dir.Write("blue.png", TestSupport::SolidPng(3, 3, {0, 0, 255, 128}));
        // Begins with the first four bytes of the PNG signature and goes on as plain text, so the
        // name and the opening bytes look right but nothing decodes.
        m_dir.Write("corrupt.png", "\x89PNG but not really a picture");
    }
    void TearDown() override
    {
        // Shutdown comes first: a load still running would otherwise resolve its name against the
        // restored root, or read from the temp folder while it is being deleted.
        TextureCache::Instance().Shutdown();
        Stage::FileUtils::Instance().SetAssetRoot(m_previousRoot);
    }

    // Dispatches until `count` callbacks have arrived (or the test's patience ran out).
    void DispatchUntil(std::size_t const& arrived, std::size_t count)
    {
        // `arrived` is held by reference because the callbacks raise it while this loop runs; a
        // copy would keep its first value and the wait could only time out.
        TestSupport::StepUntil(
            "the loader's callbacks", [&arrived, count] { return arrived >= count; },
            [this]
            {
                // True only while DispatchCompleted is on the stack, so a callback can check that
                // it was called from inside a dispatch.
                m_dispatching = true;
                TextureCache::Instance().DispatchCompleted();
                m_dispatching = false;
            });
    }

    TestSupport::TempDir m_dir;
    std::string m_previousRoot;
    bool m_dispatching = false;
};

TEST_F(TextureCacheTest, SyncAddDecodesOnceAndReturnsTheSameTexture)
{
    TextureCache& cache = TextureCache::Instance();
    Texture* red = cache.AddImage("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->PixelsWide(), 4);
    EXPECT_EQ(red->PixelsHigh(), 2);
    EXPECT_FLOAT_EQ(red->GetContentSize().width, 4.0f);
    // The far corner of a 4 x 2 picture, so the last column and the last row must both have been
    // decoded.
    Stage::Color4B const pixel = red->PixelAt(3, 1);
    EXPECT_EQ(pixel.r, 255);
    EXPECT_EQ(pixel.g, 0);
    EXPECT_EQ(pixel.a, 255);
    EXPECT_FALSE(red->IsPlaceholder());
    EXPECT_EQ(cache.AddImage("red.png"), red);
    // The full path and the name relative to the asset root must lead to one entry; otherwise the
    // same file could be held in memory twice.
    EXPECT_EQ(cache.AddImage(m_dir.Path() + "/red.png"), red);
    EXPECT_EQ(cache.TextureForName("red.png"), red);
    Texture* blue = cache.AddImage("blue.png");
    ASSERT_NE(blue, nullptr);
    EXPECT_NE(blue->GetId(), red->GetId());
    // Three requests for red and one for blue leave two entries.
    EXPECT_EQ(cache.CachedCount(), 2u);
}

// A PNG whose header claims width x height, with no pixels behind it.
std::string PngHeaderClaiming(std::uint32_t width, std::uint32_t height)
{
    // Starting from a real 1 x 1 PNG gives a valid signature and chunk layout, so only the claimed
    // size is false.
    std::string png = TestSupport::SolidPng(1, 1, Stage::Color4B{});
    for (int i = 0; i < 4; ++i)
    {
        // Width starts at byte 16 and height at byte 20, after the 8-byte signature and the length
        // and type of the first chunk. Both are stored high byte first: 16384 is 0x4000, so the
        // bytes are 00 00 40 00, with the 40 written at i = 2 by a shift of 8.
        png[static_cast<std::size_t>(16 + i)] = static_cast<char>((width >> (24 - 8 * i)) & 0xff);
        png[static_cast<std::size_t>(20 + i)] = static_cast<char>((height >> (24 - 8 * i)) & 0xff);
    }
    return png;
}

// Every kind of damaged image: one log line naming the cause, null, nothing cached, and the failure
// remembered: asked again (at once or later, sync or async), the file is not read and nothing is logged.
TEST_F(TextureCacheTest, DamagedFilesFailOnceWithTheirCauseAndAreRemembered)
{
    std::string const good = TestSupport::SolidPng(8, 8, Stage::Color4B{1, 2, 3, 255});
    struct Case
    {
        char const* name;
        std::string bytes; // not written when "absent"
        char const* cause;
    };
    // The expected cause tells how far each file gets: not readable, empty, not recognised as an
    // image, refused for its size, or recognised but broken in its pixels. The half file keeps
    // enough of its start to be recognised. too-wide.png is a complete picture only one pixel
    // high, so a single side over the limit is enough for refusal.
    Case const cases[] = {
        {"absent.png", "", "cannot read"},
        {"zero.png", "", "is empty"},
        {"truncated.png", good.substr(0, good.size() / 2), "could not be decoded"},
        {"random.png", std::string(200, '\x37'), "is not a readable image"},
        {"text.png", "info face=\"x\"\ncommon lineHeight=1\n", "is not a readable image"},
        {"corrupt.png", "\x89PNG but not really a picture", "is not a readable image"},
        {"huge-header.png", PngHeaderClaiming(16384, 16384), "is too large: 16384x16384"},
        {"beyond-decoder.png", PngHeaderClaiming(100000000, 2), "is too large: 100000000x2"},
        {"too-wide.png", TestSupport::SolidPng(4097, 1, Stage::Color4B{}), "is too large: 4097x1"},
    };
    TextureCache& cache = TextureCache::Instance();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // absent.png must stay off the disk; written with its empty bytes it would become a second
        // zero.png.
        if (std::string(c.name) != "absent.png")
        {
            m_dir.Write(c.name, c.bytes);
        }
        // A new capture for each case starts the count at zero, and it lives to the end of the
        // loop body, so it also sees anything logged by the repeated requests.
        TestSupport::LogCapture log;
        EXPECT_EQ(cache.AddImage(c.name), nullptr);
        // Stops the test here if nothing was logged, because the failure message two lines down
        // reads Lines()[0].
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count("TEXTURE: "), 1);
        EXPECT_EQ(log.Count(c.cause), 1) << log.Lines()[0];
        EXPECT_TRUE(cache.HasFailed(c.name));

        // Taken after the first failure, so the read that found the damage is not counted. The 600
        // sync requests and the async one below must leave this number unchanged.
        std::uint64_t const reads = Stage::FileUtils::Instance().DiskAccessCount();
        for (int again = 0; again < 600; ++again)
        {
            EXPECT_EQ(cache.AddImage(c.name), nullptr);
        }
        Texture* arrived = nullptr;
        // For a remembered failure the async path delivers the placeholder where AddImage returns
        // null, so a non-null pointer can serve as the sign that the callback ran.
        cache.AddImageAsync(c.name, [&](Texture* texture) { arrived = texture; });
        // Read before any dispatch. Either zero or one is accepted, so the test does not fix
        // whether a request answered from memory counts as pending.
        std::size_t const pending = cache.PendingCount();
        TestSupport::StepUntil(
            "the placeholder's callback", [&arrived] { return arrived != nullptr; },
            [&cache] { cache.DispatchCompleted(); });
        EXPECT_LE(pending, 1u);
        ASSERT_NE(arrived, nullptr);
        EXPECT_TRUE(arrived->IsPlaceholder());
        EXPECT_EQ(Stage::FileUtils::Instance().DiskAccessCount(), reads) << "no read after the failure";
        EXPECT_EQ(log.Lines().size(), 1u) << "no log line after the first";
    }
    // Failures are counted apart from textures, and the placeholder handed out in the loop does
    // not count as a cached texture.
    EXPECT_EQ(cache.CachedCount(), 0u);
    EXPECT_EQ(cache.FailedCount(), std::size(cases));

    // A purge forgets the failures: a file that now reads loads.
    m_dir.Write("absent.png", good);
    // Removing a name clears its failure record even though no texture was cached under it.
    // Without this the next AddImage would answer null from memory and never look at the repaired
    // file.
    cache.RemoveTextureForName("absent.png");
    EXPECT_FALSE(cache.HasFailed("absent.png"));
    ASSERT_NE(cache.AddImage("absent.png"), nullptr);
    m_dir.Write("zero.png", good);
    // ReloadAll drops the eight remaining failures together, so zero.png gets a new read.
    cache.ReloadAll();
    EXPECT_EQ(cache.FailedCount(), 0u);
    EXPECT_NE(cache.AddImage("zero.png"), nullptr);
    cache.RemoveAll();
    EXPECT_EQ(cache.FailedCount(), 0u);
}

// The size is read from the header and checked against the largest texture before any pixel is
// decoded: a header claiming 16384 x 16384 (1 GB of pixels) costs nothing, whatever the limit.
TEST_F(TextureCacheTest, ImagesAboveTheLargestTextureAreRefusedBeforeDecoding)
{
    // The limit is static and shared by all tests, so this one checks that it starts at the
    // default and sets it back before the end.
    EXPECT_EQ(Texture::MaxSide(), Texture::DefaultMaxSide);
    EXPECT_EQ(Texture::DefaultMaxSide, 4096);
    std::vector<unsigned char> const claim = []
    {
        // The bytes need a name: calling the helper once for begin and once for end would pair
        // iterators from two different strings.
        std::string const bytes = PngHeaderClaiming(16384, 16384);
        return std::vector<unsigned char>(bytes.begin(), bytes.end());
    }();
    Stage::ImageRGBA_s image;
    {
        TestSupport::LogCapture log;
        EXPECT_FALSE(Stage::DecodeImageRGBA(claim, "claim", image));
        EXPECT_EQ(
            log.Count(
                "'claim' is too large: 16384x16384, above the largest texture of 4096x4096; not decoded"),
            1);
        // An empty buffer shows that the refusal came before any pixels were stored.
        EXPECT_TRUE(image.pixels.empty());
    }
    std::string const sixteen = TestSupport::SolidPng(16, 16, Stage::Color4B{9, 9, 9, 255});
    std::vector<unsigned char> const small(sixteen.begin(), sixteen.end());
    Texture::SetMaxSide(8); // what a small GL context would report
    {
        TestSupport::LogCapture log;
        EXPECT_FALSE(Stage::DecodeImageRGBA(small, "small", image));
        EXPECT_EQ(log.Count("is too large: 16x16, above the largest texture of 8x8"), 1);
    }
    Texture::SetMaxSide(1 << 20); // clamped to the ceiling
    EXPECT_EQ(Texture::MaxSide(), Texture::MaxTextureSide);
    Texture::SetMaxSide(0); // back to the default
    EXPECT_EQ(Texture::MaxSide(), Texture::DefaultMaxSide);
    // The same bytes that were refused at a limit of 8 now decode, so the limit alone caused the
    // refusal.
    EXPECT_TRUE(Stage::DecodeImageRGBA(small, "small", image));
    EXPECT_EQ(image.width, 16);
}

TEST_F(TextureCacheTest, CompressedNamesAreRecognisedAndRejected)
{
    struct Case
    {
        char const* name;
        bool compressed;
    };
    // Text directly after ".pvr" still counts as compressed, but of the second extensions tried
    // here only ".ccz" does. A name may consist of the extension alone, yet the dot is required,
    // so "pvr" is not a match.
    Case const cases[] = {
        {"Sheet.pvr", true},       {"Sheet.pvr.ccz", true}, {"Sheet.pvrabcd", true}, {"Sheet.pvr.gz", false},
        {"Sheet.pvr.cczz", false}, {"Sheet.png", false},    {"pvr", false},          {".pvr", true},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(TextureCache::IsCompressedName(c.name), c.compressed) << c.name;
    }
    // The content is a valid PNG, so the null below can only come from the name.
    m_dir.Write("real.pvr.ccz", TestSupport::SolidPng(2, 2, Stage::Color4B{}));
    TestSupport::LogCapture log;
    EXPECT_EQ(TextureCache::Instance().AddImage("real.pvr.ccz"), nullptr);
    EXPECT_TRUE(log.Contains("compressed texture 'real.pvr.ccz'"));
}

TEST_F(TextureCacheTest, AsyncCallbacksFireOnlyInDispatchOnThisThreadInQueueOrder)
{
    TextureCache& cache = TextureCache::Instance();
    std::thread::id const testThread = std::this_thread::get_id();
    std::vector<std::string> order;
    std::vector<Texture*> textures;
    std::size_t arrived = 0;
    bool allOnThisThread = true;
    bool allInsideDispatch = true;
    TestSupport::LogCapture log;
    for (char const* name : {"red.png", "absent.png", "corrupt.png", "blue.png", "Sheet.pvr.ccz", "red.png"})
    {
        // `name` is captured by value because the loop variable has moved on by the time the
        // callback runs. The rest is captured by reference, which holds because the callbacks are
        // dispatched before these locals go away.
        cache.AddImageAsync(name,
                            [&, name](Texture* texture)
                            {
                                // Each flag stays false once it has failed, so one wrong call
                                // among the six is enough to be noticed.
                                allOnThisThread = allOnThisThread && std::this_thread::get_id() == testThread;
                                allInsideDispatch = allInsideDispatch && m_dispatching;
                                order.push_back(name);
                                textures.push_back(texture);
                                ++arrived;
                            });
    }
    // Gives the worker time to finish loads, so a callback made directly from that thread would
    // show in `arrived`. A slow machine cannot break the check, since nothing has been dispatched
    // yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(arrived, 0u); // nothing arrives behind the GL thread's back
    DispatchUntil(arrived, 6);
    // The checks below index `textures` up to 5, so the test must stop if fewer arrived.
    ASSERT_EQ(arrived, 6u);
    EXPECT_TRUE(allOnThisThread);
    EXPECT_TRUE(allInsideDispatch);
    // Quick failures keep their place: the compressed name can be refused without decoding, yet it
    // still arrives after blue.png.
    EXPECT_EQ(order, (std::vector<std::string>{"red.png", "absent.png", "corrupt.png", "blue.png",
                                               "Sheet.pvr.ccz", "red.png"}));
    for (Texture* texture : textures)
    {
        ASSERT_NE(texture, nullptr); // failures arrive as the placeholder
    }
    EXPECT_FALSE(textures[0]->IsPlaceholder());
    EXPECT_TRUE(textures[1]->IsPlaceholder());
    EXPECT_TRUE(textures[2]->IsPlaceholder());
    EXPECT_EQ(textures[3]->PixelsWide(), 3);
    EXPECT_TRUE(textures[4]->IsPlaceholder());
    // The second request for red.png was queued before the first was delivered, and both must
    // still end with one texture.
    EXPECT_EQ(textures[5], textures[0]);
    EXPECT_EQ(textures[1], cache.Placeholder());
    EXPECT_EQ(log.Count("absent.png"), 1);
    EXPECT_EQ(log.Count("corrupt.png"), 1);
    EXPECT_EQ(log.Count("Sheet.pvr.ccz"), 1);
    EXPECT_EQ(cache.TextureForName("red.png"), textures[0]);
    // A failed name is not cached under the placeholder, so a lookup gives null and only red and
    // blue are counted.
    EXPECT_EQ(cache.TextureForName("absent.png"), nullptr);
    EXPECT_EQ(cache.CachedCount(), 2u);
    EXPECT_EQ(cache.PendingCount(), 0u);
}

TEST_F(TextureCacheTest, CallbacksMayQueueLoadsAndCannotDispatchNested)
{
    TextureCache& cache = TextureCache::Instance();
    std::vector<std::string> order;
    std::size_t arrived = 0;
    cache.AddImageAsync("red.png",
                        [&](Texture*)
                        {
                            order.push_back("red");
                            ++arrived;
                            // Queued from inside a dispatch, so the cache must accept new work
                            // while it is delivering. absent.png is already waiting, which puts
                            // blue last.
                            cache.AddImageAsync("blue.png",
                                                [&](Texture*)
                                                {
                                                    order.push_back("blue");
                                                    ++arrived;
                                                });
                            // The outer DispatchCompleted is still on the stack, so this call
                            // returns without delivering anything.
                            cache.DispatchCompleted(); // nested: ignored
                        });
    cache.AddImageAsync("absent.png",
                        [&](Texture*)
                        {
                            order.push_back("absent");
                            ++arrived;
                        });
    DispatchUntil(arrived, 3);
    EXPECT_EQ(order, (std::vector<std::string>{"red", "absent", "blue"}));
}

TEST_F(TextureCacheTest, ReloadAllRereadsFilesAndBumpsGenerations)
{
    TextureCache& cache = TextureCache::Instance();
    Texture* red = cache.AddImage("red.png");
    Texture* blue = cache.AddImage("blue.png");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    // Set before the reload to show that only the pixels are replaced and the drawing settings
    // stay with the texture.
    red->SetFilter(Stage::TextureFilter::Nearest);
    red->SetWrap(Stage::TextureWrap::Repeat, Stage::TextureWrap::Repeat);
    // Read after the filter and wrap calls, so whatever those do to the generation cannot pass for
    // the effect of the reload.
    std::uint32_t const redGeneration = red->GetGeneration();
    std::uint32_t const blueGeneration = blue->GetGeneration();
    std::uint32_t const placeholderGeneration = cache.Placeholder()->GetGeneration();
    // A new size as well as a new colour, so the reload has to take the dimensions from the file
    // again.
    m_dir.Write("red.png", TestSupport::SolidPng(8, 8, {0, 255, 0, 255})); // the file changed on disk
    m_dir.Write("blue.png", "gone bad");

    TestSupport::LogCapture log;
    cache.ReloadAll();
    EXPECT_GT(red->GetGeneration(), redGeneration);
    // The generation rises although blue's file no longer decodes, so a higher number does not
    // prove that the pixels changed.
    EXPECT_GT(blue->GetGeneration(), blueGeneration);
    EXPECT_GT(cache.Placeholder()->GetGeneration(), placeholderGeneration);
    // Read through the pointer from before the reload: textures are refilled in place, and code
    // that holds one need not look it up again.
    EXPECT_EQ(red->PixelsWide(), 8);
    EXPECT_EQ(red->PixelAt(0, 0).g, 255);
    EXPECT_EQ(red->GetFilter(), Stage::TextureFilter::Nearest);
    EXPECT_EQ(red->GetWrapS(), Stage::TextureWrap::Repeat);
    EXPECT_EQ(blue->PixelsWide(), 3); // unreadable now: old pixels kept
    EXPECT_TRUE(log.Contains("kept the old pixels of 1"));
}

TEST_F(TextureCacheTest, RemoveByNameByPointerAndAll)
{
    TextureCache& cache = TextureCache::Instance();
    Texture* red = cache.AddImage("red.png");
    Texture* blue = cache.AddImage("blue.png");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    Stage::RefPtr<Texture> held(red); // a sprite that still shows it
    cache.RemoveTextureForName("red.png");
    EXPECT_EQ(cache.TextureForName("red.png"), nullptr);
    // The cache has given up its reference and the one in `held` remains, so the texture outlives
    // its entry.
    EXPECT_EQ(held->ReferenceCount(), 1u);
    EXPECT_EQ(held->PixelsWide(), 4);
    // Nothing here holds a reference to blue, so the pointer must not be used after this call.
    cache.RemoveTexture(blue);
    EXPECT_EQ(cache.TextureForName("blue.png"), nullptr);
    // `held` has the last reference; if this call released one for an entry that no longer exists,
    // the texture would be destroyed under it.
    cache.RemoveTexture(held.Get()); // not cached any more: ignored
    cache.RemoveTextureForName("never.png");

    Texture* again = cache.AddImage("red.png");
    // Comparing addresses is sound only because `held` keeps the old texture alive, so its memory
    // cannot be reused for the new one.
    EXPECT_NE(again, held.Get());
    cache.AddImage("blue.png");
    EXPECT_EQ(cache.CachedCount(), 2u);
    cache.RemoveAll();
    EXPECT_EQ(cache.CachedCount(), 0u);
}

TEST_F(TextureCacheTest, ShutdownDropsPendingLoadsAndJoinsTheWorker)
{
    TextureCache& cache = TextureCache::Instance();
    std::size_t arrived = 0;
    for (int i = 0; i < 20; ++i)
    {
        // No dispatch happens between these requests and Shutdown, so loads the worker has already
        // finished are dropped along with those still waiting.
        cache.AddImageAsync("red.png", [&arrived](Texture*) { ++arrived; });
    }
    cache.Shutdown();
    EXPECT_EQ(cache.PendingCount(), 0u);
    // A finished load left behind by Shutdown would be delivered here.
    cache.DispatchCompleted();
    EXPECT_EQ(arrived, 0u);
    // Usable again afterwards.
    cache.AddImageAsync("blue.png", [&arrived](Texture*) { ++arrived; });
    // `arrived` is still zero, so waiting for one proves that a load queued after Shutdown is
    // carried out.
    DispatchUntil(arrived, 1);
    EXPECT_EQ(arrived, 1u);
}

TEST_F(TextureCacheTest, LoadingThreadAndGlThreadShareTheCache)
{
    TextureCache& cache = TextureCache::Instance();
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i)
    {
        names.push_back("tex" + std::to_string(i) + ".png");
        // The red value is the index, so each texture can be traced back to its file; 23 is the
        // highest and fits a byte.
        m_dir.Write(names.back(), TestSupport::SolidPng(16, 16, {static_cast<std::uint8_t>(i), 0, 0, 255}));
    }
    // Sized in advance so that each callback writes its own slot and the vector never has to grow.
    std::vector<Texture*> fromAsync(names.size(), nullptr);
    std::size_t arrived = 0;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        cache.AddImageAsync(names[i],
                            [&fromAsync, &arrived, i](Texture* texture)
                            {
                                fromAsync[i] = texture;
                                ++arrived;
                            });
    }
    std::vector<Texture*> fromSync(names.size(), nullptr);
    std::thread loading(
        [&]
        {
            // Runs from the last name to the first while the async queue runs forward, so the two
            // are likely to meet on the same names. The test comes before the decrement, so the
            // body sees 23 down to 0 and never an index that has wrapped.
            for (std::size_t i = names.size(); i-- > 0;)
            {
                fromSync[i] = cache.AddImage(names[i]);
            }
        });
    // This thread has to keep dispatching while the other one loads, since callbacks are delivered
    // only from here.
    DispatchUntil(arrived, names.size());
    // Joined before the ASSERT, because leaving the test with a joinable std::thread would end the
    // process. The join also makes the other thread's writes to `fromSync` visible here.
    loading.join();
    ASSERT_EQ(arrived, names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // Whichever thread came first, both must end with the same texture, so no name was cached
        // twice.
        EXPECT_EQ(fromAsync[i], fromSync[i]) << names[i];
        EXPECT_EQ(fromAsync[i]->PixelAt(0, 0).r, i) << names[i];
    }
    EXPECT_EQ(cache.CachedCount(), names.size());
}
} // namespace
