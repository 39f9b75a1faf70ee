// The sprite-frame cache: frames read from a generated sheet, lookups, removal by sheet, and sheets
// whose property lists are malformed.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/stage/FileUtils.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/SpriteFrameCache.h"
#include "platform/stage/Texture.h"
#include "platform/stage/TextureCache.h"
#include "tests/support/ThreadClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Images.h"

namespace
{
using Stage::SpriteFrame;
using Stage::SpriteFrameCache;

// The body lands unescaped inside the dictionary under the frames key, so a caller can join
// several Frame() results or pass raw XML that is wrong on purpose.
std::string Plist(std::string const& framesBody)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\"><dict><key>frames</key><dict>" +
           framesBody + "</dict></dict></plist>\n";
}

// Neither the name nor the body is escaped or checked. The body is a run of key and value
// elements, such as Rect() with further keys appended to it.
std::string Frame(std::string const& name, std::string const& body)
{
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

// Replaces the first match only and returns the text unchanged when there is none. With Rect(0, 0,
// 4, 4) and a zero integer element as the pattern, x changes while y keeps its 0. The text is
// taken by value, so the caller's string stays as it was.
std::string Replaced(std::string text, std::string const& from, std::string const& to)
{
    std::size_t const at = text.find(from);
    if (at != std::string::npos)
    {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Gives the four integer entries without an enclosing dictionary, so that tests can append
// optional keys such as rotated behind them.
std::string Rect(int x, int y, int w, int h)
{
    return "<key>x</key><integer>" + std::to_string(x) + "</integer><key>y</key><integer>" +
           std::to_string(y) + "</integer><key>width</key><integer>" + std::to_string(w) +
           "</integer><key>height</key><integer>" + std::to_string(h) + "</integer>";
}

// The frame cache, the texture cache and the asset root are process-wide, so the fixture puts them
// into a known state before a test and cleans up after it. Tests place their rectangles on one 64
// x 32 picture.
class SpriteFrameCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be read before the next line replaces it, because TearDown puts this value back.
        m_previousRoot = Stage::FileUtils::Instance().GetAssetRoot();
        Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
        m_png = m_dir.Write("sheet.png", TestSupport::SolidPng(64, 32, Stage::Color4B{200, 200, 200, 200}));
        SpriteFrameCache::Instance().RemoveAll();
    }
    void TearDown() override
    {
        // Frames refer to textures, so they go first, while the texture cache is still up.
        SpriteFrameCache::Instance().RemoveAll();
        Stage::TextureCache::Instance().Shutdown();
        Stage::FileUtils::Instance().SetAssetRoot(m_previousRoot);
    }

    TestSupport::TempDir m_dir;
    // Full path of the sheet picture; the texture cache also knows the texture under this string.
    std::string m_png;
    std::string m_previousRoot;
};

TEST_F(SpriteFrameCacheTest, ReadsEveryFrameOfASheetWithDefaults)
{
    // The first frame has the four rectangle keys only and so shows the defaults. The second sets
    // every optional key used here, with an offset and an original size that differ from what the
    // defaults would give.
    std::string const plist = m_dir.Write(
        "sheet.plist",
        Plist(Frame("walk_00", Rect(0, 0, 16, 16)) +
              Frame("walk_01", Rect(16, 0, 8, 20) +
                                   "<key>rotated</key><true/><key>offsetX</key><real>1.5</real>"
                                   "<key>offsetY</key><real>-2</real><key>originalWidth</key>"
                                   "<integer>12</integer><key>originalHeight</key><integer>24</integer>")));
    SpriteFrameCache& cache = SpriteFrameCache::Instance();
    ASSERT_EQ(cache.AddSheetFile(plist, m_png), 2u);
    EXPECT_TRUE(cache.HasSheet(plist));

    SpriteFrame const* plain = cache.FrameByName("walk_00");
    ASSERT_NE(plain, nullptr);
    // The frame shares the texture held by the texture cache instead of loading a copy of its own.
    EXPECT_EQ(plain->GetTexture(), Stage::TextureCache::Instance().TextureForName(m_png));
    EXPECT_FALSE(plain->IsRotated());
    // Without original size keys the size of the rectangle is used, here 16, and the offset is
    // zero.
    EXPECT_EQ(plain->GetOriginalSize().width, 16.0f);
    EXPECT_EQ(plain->GetOffset().x, 0.0f);

    SpriteFrame const* turned = cache.FrameByName("walk_01");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->IsRotated());
    EXPECT_EQ(turned->GetRect().origin.x, 16.0f);
    EXPECT_EQ(turned->GetRect().size.width, 8.0f);
    EXPECT_EQ(turned->GetRect().size.height, 20.0f);
    // The rectangle keeps the upright size, 8 x 20, while the region in the texture has its sides
    // swapped: a rotated frame is 20 pixels wide there.
    EXPECT_EQ(turned->TextureRegion().size.width, 20.0f);
    EXPECT_EQ(turned->GetOffset().x, 1.5f);
    EXPECT_EQ(turned->GetOffset().y, -2.0f);
    EXPECT_EQ(turned->GetOriginalSize().height, 24.0f);

    EXPECT_EQ(cache.FrameByName("walk_02"), nullptr);
    // The sheet is named by the same path it was added under, and both of its frames go with it.
    cache.RemoveSheet(plist);
    EXPECT_EQ(cache.FrameCount(), 0u);
    EXPECT_EQ(cache.FrameByName("walk_00"), nullptr);
}

TEST_F(SpriteFrameCacheTest, AFrameOutlivesTheCacheWhileRetained)
{
    std::string const plist = m_dir.Write("one.plist", Plist(Frame("only", Rect(0, 0, 4, 4))));
    SpriteFrameCache& cache = SpriteFrameCache::Instance();
    ASSERT_EQ(cache.AddSheetFile(plist, m_png), 1u);
    // Takes a reference beside the cache's own. After RemoveAll this one is left, hence the count
    // of 1, and it is dropped at the end of the test body, before TearDown shuts the texture cache
    // down.
    Stage::RefPtr<SpriteFrame> kept(cache.FrameByName("only"));
    cache.RemoveAll();
    EXPECT_EQ(kept->ReferenceCount(), 1u);
    EXPECT_EQ(kept->GetTexture()->PixelsWide(), 64);
}

TEST_F(SpriteFrameCacheTest, MalformedSheetsSkipBadFramesWithOneLineEach)
{
    // The text is the whole file, not just a frame body, so a case can also break the outer
    // structure. The two numbers are the frames expected in the cache and the expected log lines
    // with the sprite prefix.
    struct Case
    {
        char const* name;
        std::string text;
        std::size_t added;
        int badLines;
    };
    // The texture is 64 x 32. In "outside texture" frame a reaches x = 60 + 8 = 68 and is dropped,
    // while b still loads. In "rotated outside" the 40 x 8 rectangle would fit upright, but turned
    // it covers 8 x 40 and passes the height of 32.
    std::vector<Case> const cases = {
        {"no frames", "<plist><dict><key>other</key><dict/></dict></plist>", 0, 1},
        {"frames not a dict", "<plist><dict><key>frames</key><array/></dict></plist>", 0, 1},
        {"missing width",
         Plist(Frame("a", "<key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
                          "<key>height</key><integer>4</integer>")),
         0, 1},
        {"string rect key",
         Plist(Frame("a", "<key>x</key><string>0</string><key>y</key><integer>0</integer>"
                          "<key>width</key><integer>4</integer><key>height</key><integer>4</integer>")),
         0, 1},
        {"outside texture", Plist(Frame("a", Rect(60, 0, 8, 8)) + Frame("b", Rect(0, 0, 8, 8))), 1, 1},
        {"rotated outside", Plist(Frame("a", Rect(0, 0, 40, 8) + "<key>rotated</key><true/>")), 0, 1},
        {"zero size", Plist(Frame("a", Rect(0, 0, 0, 8))), 0, 1},
        {"frame not a dict", Plist("<key>a</key><integer>3</integer>"), 0, 1},
    };
    // Loaded once ahead of the loop and handed over by pointer, so the cases differ in their
    // property list alone.
    Stage::Texture* texture = Stage::TextureCache::Instance().AddImage(m_png);
    ASSERT_NE(texture, nullptr);
    for (Case const& c : cases)
    {
        // The frame count below is compared with this case alone, so frames of the previous case
        // must be gone.
        SpriteFrameCache::Instance().RemoveAll();
        std::string const path = m_dir.Write("bad.plist", c.text);
        // Lives for one iteration, which keeps the lines of different cases apart.
        TestSupport::LogCapture log;
        EXPECT_EQ(SpriteFrameCache::Instance().AddSheetFile(path, texture), c.added) << c.name;
        EXPECT_EQ(log.Count("SPRITE:"), c.badLines) << c.name;
        EXPECT_EQ(SpriteFrameCache::Instance().FrameCount(), c.added) << c.name;
    }
}

TEST_F(SpriteFrameCacheTest, UnreadableSheetOrTextureAddsNothing)
{
    TestSupport::LogCapture log;
    EXPECT_EQ(SpriteFrameCache::Instance().AddSheetFile(m_dir.Path() + "/absent.plist", m_png), 0u);
    // The property list is valid here, so the next two calls can fail only on their texture: first
    // a missing picture, then a null pointer. With the absent list above, that makes the three log
    // lines counted at the end.
    std::string const plist = m_dir.Write("ok.plist", Plist(Frame("a", Rect(0, 0, 4, 4))));
    EXPECT_EQ(SpriteFrameCache::Instance().AddSheetFile(plist, m_dir.Path() + "/absent.png"), 0u);
    // The cast states that the overload taking a loaded texture is meant, not the one taking a
    // path.
    EXPECT_EQ(SpriteFrameCache::Instance().AddSheetFile(plist, static_cast<Stage::Texture*>(nullptr)), 0u);
    EXPECT_EQ(SpriteFrameCache::Instance().FrameCount(), 0u);
    EXPECT_EQ(log.Count("SPRITE:"), 3);
}
} // namespace

namespace
{
// Damaged sheet files: what is added and the log lines (a whole unreadable file: one line; each bad
// frame: one line of its own, naming it).
TEST_F(SpriteFrameCacheTest, DamagedSheetFilesAddWhatTheyCanWithOneLineEach)
{
    // Base text for the cases that damage a valid sheet. Half of it lacks the closing tags, so not
    // even its first frame is taken.
    std::string const good = Plist(Frame("good", Rect(0, 0, 4, 4)) + Frame("also", Rect(4, 0, 4, 4)));
    struct Case
    {
        char const* name;
        std::string bytes;
        std::size_t added;
        // Text that must occur in exactly one captured line.
        char const* cause;
    };
    // In "wrong type of frames" only the opening tag changes, so the closing tag no longer matches
    // and the file fails as XML. In "NaN position" only x becomes nan. The good frame after a bad
    // one shows that loading goes on.
    Case const cases[] = {
        {"zero bytes", "", 0, "is empty"},
        {"truncated", good.substr(0, good.size() / 2), 0, "is not well-formed XML"},
        {"random bytes", std::string(64, '\x9c'), 0, "is not well-formed XML"},
        {"a picture", TestSupport::SolidPng(2, 2, Stage::Color4B{}), 0, "is not well-formed XML"},
        {"wrong type of frames", Replaced(good, "<key>frames</key><dict>", "<key>frames</key><array>"), 0,
         "not well-formed"},
        {"NaN position",
         Plist(Frame("bad", Replaced(Rect(0, 0, 4, 4), "<integer>0</integer>", "<real>nan</real>")) +
               Frame("good", Rect(0, 0, 4, 4))),
         1, "frame 'bad' of sheet"},
        {"huge size", Plist(Frame("bad", Rect(0, 0, 1 << 30, 4)) + Frame("good", Rect(0, 0, 4, 4))), 1,
         "lies outside its 64 x 32 texture"},
        {"one bad frame",
         Plist(Frame("bad", "<key>x</key><string>left</string>") + Frame("good", Rect(0, 0, 4, 4))), 1,
         "frame 'bad' of sheet"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpriteFrameCache::Instance().RemoveAll();
        std::string const path = m_dir.Write("damaged.plist", c.bytes);
        TestSupport::LogCapture log;
        EXPECT_EQ(SpriteFrameCache::Instance().AddSheetFile(path, m_png), c.added);
        EXPECT_EQ(SpriteFrameCache::Instance().FrameCount(), c.added);
        EXPECT_EQ(SpriteFrameCache::Instance().FrameByName("bad"), nullptr);
        // On failure the first captured line is printed; the check for an empty list avoids
        // indexing into nothing.
        EXPECT_EQ(log.Count(c.cause), 1) << (log.Lines().empty() ? std::string() : log.Lines()[0]);
        EXPECT_LE(log.Lines().size(), 2u); // the reader's line and the sheet's, or the frame's own
    }
}

// The frame list of a big sheet loads in time linear in its size: four times the frames take well
// under ten times as long (a quadratic load takes sixteen).
TEST_F(SpriteFrameCacheTest, ABigSheetLoadsInLinearTime)
{
    // Positions wrap so that 4 x 4 frames stay on the picture: x ends at 59 + 4 = 63 of 64, y at
    // 27 + 4 = 31 of 32. The names are distinct, so the cache should hold as many frames as were
    // written.
    auto const sheet = [this](int frames)
    {
        std::string body;
        for (int i = 0; i < frames; ++i)
        {
            body += Frame("F_" + std::to_string(i), Rect(i % 60, i % 28, 4, 4));
        }
        return m_dir.Write("big" + std::to_string(frames) + ".plist", Plist(body));
    };
    // Both files are written before any timing starts.
    std::string const smallSheet = sheet(5000);
    std::string const bigSheet = sheet(20000);
    auto const load = [this](std::string const& path, int frames)
    {
        // Clearing the previous sheet happens before the clock is read, so its cost is not
        // counted.
        SpriteFrameCache::Instance().RemoveAll();
        double const start = TestSupport::ThreadCpuSeconds();
        EXPECT_EQ(SpriteFrameCache::Instance().AddSheetFile(path, m_png), static_cast<std::size_t>(frames));
        return TestSupport::ThreadCpuSeconds() - start;
    };
    // The sizes take turns and the quickest of five counts, so a busy machine's caches slow both alike.
    double small = 1e9;
    // A start value far above any real load time, so the first round replaces it.
    double big = 1e9;
    for (int round = 0; round < 5; ++round)
    {
        small = std::min(small, load(smallSheet, 5000));
        big = std::min(big, load(bigSheet, 20000));
    }
    EXPECT_LT(big / small, 10.0) << small << " s for 5000 frames, " << big << " s for 20000";
}
} // namespace
