// Bitmap fonts: the ".fnt" parser on a hand-written descriptor, on malformed ones and on the generated
// font of the asset pack; the label's layout (content size, letter rectangles and positions, kerning,
// lines), its colour, its rebuilds and its single draw call.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/stage/BitmapFontDescriptor.h"
#include "platform/stage/BitmapLabel.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/TextureCache.h"
#include "tests/platform/stage/StageFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Images.h"

namespace
{
using Stage::BitmapFontCache;
using Stage::BitmapFontDescriptor;
using Stage::BitmapGlyph_s;
using Stage::BitmapLabel;

// Page 64 x 32, line height 20; A and B kern by -2, B has no pair with A.
char const kTinyFont[] =
    "info face=\"Tiny Font\" size=16 bold=0 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1 packed=0\r\n"
    "page id=0 file=\"tiny_0.png\"\r\n"
    "chars count=3\r\n"
    "char id=65 x=1 y=2 width=10 height=12 xoffset=1 yoffset=3 xadvance=12 page=0 chnl=15\r\n"
    "char id=66   x=12 y=2 width=9 height=14 xoffset=-1 yoffset=4 xadvance=11 page=0\r\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=16 xadvance=5 page=0\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=66 amount=-2\r\n"
    "someday newkey=\"with spaces\" other=7\r\n";

// The descriptor has CRLF line ends, repeated spaces, a quoted value with a space, keys the glyph
// does not store and a closing line with an unknown tag; none of them may spoil the values read.
TEST(BitmapFontDescriptorTest, ReadsMetricsPagesGlyphsAndKerning)
{
    BitmapFontDescriptor const font = BitmapFontDescriptor::Parse(kTinyFont, "tiny");
    ASSERT_TRUE(font.IsValid());
    EXPECT_EQ(font.Face(), "Tiny Font");
    EXPECT_EQ(font.FontSize(), 16);
    EXPECT_EQ(font.LineHeight(), 20);
    EXPECT_EQ(font.Base(), 16);
    EXPECT_EQ(font.ScaleW(), 64);
    EXPECT_EQ(font.ScaleH(), 32);
    ASSERT_EQ(font.PageCount(), 1);
    EXPECT_EQ(font.PageFile(0), "tiny_0.png");
    // A page index past the count gives an empty name instead of an out-of-range access.
    EXPECT_EQ(font.PageFile(1), "");

    struct Case
    {
        BitmapGlyph_s expected;
    };
    // The values follow the member order of BitmapGlyph_s: id, x, y, width, height, the two
    // offsets, advance and page.
    Case const cases[] = {
        {{65, 1, 2, 10, 12, 1, 3, 12, 0}},
        {{66, 12, 2, 9, 14, -1, 4, 11, 0}},
        {{32, 0, 0, 0, 0, 0, 16, 5, 0}},
    };
    EXPECT_EQ(font.GlyphCount(), 3u);
    for (Case const& c : cases)
    {
        // Names the character in any failure, since the same checks run for every glyph.
        SCOPED_TRACE(c.expected.id);
        BitmapGlyph_s const* glyph = font.Glyph(c.expected.id);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->x, c.expected.x);
        EXPECT_EQ(glyph->y, c.expected.y);
        EXPECT_EQ(glyph->width, c.expected.width);
        EXPECT_EQ(glyph->height, c.expected.height);
        EXPECT_EQ(glyph->xOffset, c.expected.xOffset);
        EXPECT_EQ(glyph->yOffset, c.expected.yOffset);
        EXPECT_EQ(glyph->xAdvance, c.expected.xAdvance);
        EXPECT_EQ(glyph->page, c.expected.page);
    }
    // A character without a char line yields null, so callers have to check before using a glyph.
    EXPECT_EQ(font.Glyph('C'), nullptr);
    EXPECT_EQ(font.Kerning('A', 'B'), -2);
    // Kerning pairs are ordered: only A followed by B is listed, and the reverse order falls back
    // to 0.
    EXPECT_EQ(font.Kerning('B', 'A'), 0);
}

// Faults in the common or page lines make the whole font unusable, unlike a damaged char line.
// Whatever was parsed before the fault is dropped too.
TEST(BitmapFontDescriptorTest, MalformedDescriptorsGiveOneLogLineAndAnEmptyResult)
{
    std::string const common = "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1\n";
    std::string const page = "page id=0 file=\"p.png\"\n";
    // Built with an explicit length because the first byte is zero; without it the string would
    // end before its first character.
    std::string const randomBytes("\x00\xff\x13=\"\x80\n\n=\x01\"", 12);
    struct Case
    {
        char const* name;
        std::string text;
        char const* cause;
    };
    // Each text breaks one thing. "truncated" keeps 30 characters and so stops just after "base=16
    // s", before any page size or count, while 4000000000 is above 2147483647, the largest 32-bit
    // int.
    Case const cases[] = {
        {"empty", "", "no common line"},
        {"random bytes", randomBytes, "no common line"},
        {"truncated", common.substr(0, 30), "bad page size or count"},
        {"no common line", page + "char id=65 x=0 y=0 width=1 height=1\n", "no common line"},
        {"no page line", common + "char id=65 x=0 y=0 width=1 height=1\n", "no page line for page 0"},
        {"page id past the count", common + "page id=1 file=\"p.png\"\n", "page id 1 outside the page count"},
        {"page id too large for an int", common + "page id=4000000000 file=\"p.png\"\n",
         "id out of range on line 2"},
        {"page id not a number", common + "page id=one file=\"p.png\"\n", "non-numeric id on line 2"},
        {"page without a file", common + "page id=0\n", "page without a file"},
        {"zero page size", "common lineHeight=20 scaleW=0 scaleH=32 pages=1\n" + page,
         "bad page size or count"},
        {"unterminated quote", common + "page id=0 file=\"p.png\n", "unterminated quote on line 2"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        BitmapFontDescriptor const font = BitmapFontDescriptor::Parse(c.text, "bad.fnt");
        EXPECT_FALSE(font.IsValid());
        // Also holds for the cases that contain a well-formed char line: a failed parse hands out
        // no partial font.
        EXPECT_EQ(font.GlyphCount(), 0u);
        EXPECT_EQ(font.PageCount(), 0);
        // Exactly one line, so the font's name and the cause checked below must both stand in it.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count("FONT: bad.fnt"), 1);
        EXPECT_EQ(log.Count(c.cause), 1) << log.Lines()[0];
    }
}

// A damaged char or kerning line, or a line that is no descriptor line, costs only itself: the font
// keeps every other glyph, and one log line names the line's number and what is wrong with it.
TEST(BitmapFontDescriptorTest, ADamagedLineIsSkippedWithOneLineNamingIt)
{
    // Two complete lines, which makes the damaged line number 3.
    std::string const head =
        "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1\npage id=0 file=\"p.png\"\n";
    // Follows the damaged line, so finding B proves that parsing went on after the skip.
    std::string const good = "char id=66 x=8 y=0 width=4 height=5 xadvance=5\n";
    struct Case
    {
        char const* name;
        std::string line; // the third line, describing 'A'
        char const* cause;
    };
    // The edge cases miss by one pixel: x 60 plus width 5 is 65 on a page 64 wide, and y 30 plus
    // height 3 is 33 on a page 32 high. A number with trailing text, "1px", is refused as a whole
    // instead of being read as 1.
    Case const cases[] = {
        {"non-numeric value", "char id=65 x=zero y=0 width=1 height=1",
         "(char) cannot be read: non-numeric x"},
        {"number with trailing text", "char id=65 x=1px y=0 width=1 height=1", "non-numeric x"},
        {"overflowing number", "char id=65 x=99999999999 y=0 width=1 height=1", "x out of range"},
        {"missing key", "char id=65 x=0 y=0 width=1", "no height"},
        {"garbled tag", "chr id=65 x=0 y=0 width=1 height=1", "(chr) cannot be read: not a descriptor line"},
        {"char past the right edge", "char id=65 x=60 y=0 width=5 height=1",
         "char 65 lies outside its 64x32 page"},
        {"char past the bottom", "char id=65 x=0 y=30 width=1 height=3", "outside its 64x32 page"},
        {"char with negative size", "char id=65 x=4 y=4 width=-1 height=1", "outside its 64x32 page"},
        {"char on a missing page", "char id=65 x=0 y=0 width=1 height=1 page=1", "page 1 does not exist"},
        {"unterminated quote", "char id=65 x=0 y=0 width=1 height=1 letter=\"A", "unterminated quote"},
        {"kerning without a pair", "kerning first=65 amount=-1", "kerning without its pair"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        BitmapFontDescriptor const font = BitmapFontDescriptor::Parse(head + c.line + "\n" + good, "bad.fnt");
        EXPECT_TRUE(font.IsValid());
        // The damaged line must not leave a half-filled A behind. In the kerning case no line
        // describes A, so this holds there anyway.
        EXPECT_EQ(font.Glyph('A'), nullptr);
        ASSERT_NE(font.Glyph('B'), nullptr);
        EXPECT_EQ(font.Glyph('B')->width, 4);
        EXPECT_EQ(font.SkippedLineCount(), 1);
        ASSERT_EQ(log.Lines().size(), 1u);
        // The space after the 3 keeps a line number such as 30 from matching.
        EXPECT_EQ(log.Count("FONT: bad.fnt line 3 "), 1) << log.Lines()[0];
        EXPECT_EQ(log.Count(c.cause), 1) << log.Lines()[0];
    }
}

// Bounds the log for a badly damaged file: the first lines are reported one by one and the rest in
// a single closing line.
TEST(BitmapFontDescriptorTest, ManyDamagedLinesAreLoggedUpToTheBoundThenCounted)
{
    std::string text = "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1\npage id=0 file=\"p.png\"\n";
    for (int i = 0; i < 50; ++i)
    {
        text += "char id=65 x=? y=0 width=1 height=1\n";
    }
    TestSupport::LogCapture log;
    BitmapFontDescriptor const font = BitmapFontDescriptor::Parse(text, "bad.fnt");
    EXPECT_TRUE(font.IsValid());
    // Every skipped line is counted, whether it was logged or not.
    EXPECT_EQ(font.SkippedLineCount(), 50);
    EXPECT_EQ(log.Lines().size(), static_cast<std::size_t>(BitmapFontDescriptor::MaxLoggedLines) + 1u);
    // 50 damaged lines less the 42 summed up here leaves 8 logged singly, so the log holds 9 lines
    // in all. Changing MaxLoggedLines means changing this number as well.
    EXPECT_EQ(log.Count("42 more unreadable lines skipped"), 1);
}

TEST(BitmapFontDescriptorTest, PageExtentIsTheLargestGlyphEdge)
{
    BitmapFontDescriptor const font = BitmapFontDescriptor::Parse(
        "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1\npage id=0 file=\"p.png\"\n"
        "char id=65 x=0 y=0 width=10 height=20\nchar id=66 x=30 y=2 width=4 height=5\n",
        "extent.fnt");
    // Right edges are 0 + 10 and 30 + 4, bottom edges 0 + 20 and 2 + 5. The largest of each, 34
    // and 20, come from different glyphs.
    EXPECT_EQ(font.PageExtent(0).width, 34);
    EXPECT_EQ(font.PageExtent(0).height, 20);
    // A page that does not exist has an empty extent.
    EXPECT_EQ(font.PageExtent(1).width, 0);
}

TEST(BitmapFontDescriptorTest, GeneratedPackFontHasEveryPrintableCharacter)
{
    // The asset root and the font cache are shared by the whole process, so the test keeps the old
    // root and puts it back.
    std::string const previousRoot = Stage::FileUtils::Instance().GetAssetRoot();
    Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_TEST_PACK_DIR);
    // Drops anything an earlier test cached, so that Load really reads the pack's file.
    BitmapFontCache::Instance().RemoveAll();
    auto const font = BitmapFontCache::Instance().Load("Shared/Fonts/Arial@24.fnt");
    // Restored before the first assertion, because a failing ASSERT leaves the test at once and
    // would otherwise leave the pack's root behind.
    Stage::FileUtils::Instance().SetAssetRoot(previousRoot);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FontSize(), 24);
    EXPECT_GT(font->LineHeight(), 0);
    // The descriptor's page file is resolved against the folder of the ".fnt" file.
    EXPECT_EQ(font->PageName(0), "Shared/Fonts/Arial@24_0.png");
    // The printable ASCII range, from the space to the tilde.
    for (std::uint32_t c = 32; c <= 126; ++c)
    {
        EXPECT_NE(font->Glyph(c), nullptr) << "character " << c;
    }
    // The asset root no longer holds the file: a cached name is served without reading it again.
    EXPECT_EQ(BitmapFontCache::Instance().Load("Shared/Fonts/Arial@24.fnt"), font);
    BitmapFontCache::Instance().RemoveAll();
}

// Gives each test a folder of its own with the tiny font and its page as asset root, on top of the
// runner that the base fixture sets up.
class BitmapLabelTest : public StageTest::RunnerFixture
{
protected:
    void SetUp() override
    {
        RunnerFixture::SetUp();
        m_previousRoot = Stage::FileUtils::Instance().GetAssetRoot();
        Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
        m_dir.Write("Fonts/tiny.fnt", kTinyFont);
        // The image has the 64 x 32 size that the descriptor declares in scaleW and scaleH.
        m_dir.Write("Fonts/tiny_0.png", TestSupport::SolidPng(64, 32, Stage::Color4B{255, 255, 255, 255}));
        // The tests reuse the same font name in different folders, so a font cached under another
        // root has to go first.
        BitmapFontCache::Instance().RemoveAll();
    }
    void TearDown() override
    {
        // The base fixture comes down first, while the font and texture caches are still filled;
        // the asset root goes back last.
        RunnerFixture::TearDown();
        BitmapFontCache::Instance().RemoveAll();
        Stage::TextureCache::Instance().Shutdown();
        Stage::FileUtils::Instance().SetAssetRoot(m_previousRoot);
    }

    TestSupport::TempDir m_dir;
    std::string m_previousRoot;
};

TEST_F(BitmapLabelTest, OneCharacterLabelPlacesItsLetterAtTheGlyphCentre)
{
    BitmapLabel* label = BitmapLabel::create("B", "Fonts/tiny.fnt");
    ASSERT_NE(label, nullptr);
    // Width is the advance, height one line.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 11.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 20.0f);
    ASSERT_EQ(label->GetLetterCount(), 1u);
    Stage::Sprite* letter = label->GetLetter(0);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(label->GetLetterCharacter(0), static_cast<std::uint32_t>('B'));
    // The region is B's rectangle on the page, taken unchanged from its char line: 12, 2, 9 x 14.
    EXPECT_FLOAT_EQ(letter->GetRegion().origin.x, 12.0f);
    EXPECT_FLOAT_EQ(letter->GetRegion().origin.y, 2.0f);
    EXPECT_FLOAT_EQ(letter->GetRegion().size.width, 9.0f);
    EXPECT_FLOAT_EQ(letter->GetRegion().size.height, 14.0f);
    EXPECT_FALSE(letter->IsRegionRotated());
    ASSERT_NE(letter->GetShownFrame(), nullptr);
    EXPECT_FLOAT_EQ(letter->GetShownFrame()->GetRect().origin.x, 12.0f);
    EXPECT_FALSE(letter->GetShownFrame()->IsRotated());
    // The letter is as large as its glyph, 9 wide, while the label above is as wide as the
    // advance, 11.
    EXPECT_FLOAT_EQ(letter->getContentSize().width, 9.0f);
    EXPECT_FLOAT_EQ(letter->getContentSize().height, 14.0f);
    // x = xoffset + width / 2; y = height - (yoffset + glyph height / 2).
    EXPECT_FLOAT_EQ(letter->getPosition().x, -1.0f + 4.5f);
    // The descriptor measures offsets downwards from the top of the line, the label upwards from
    // its bottom edge, hence the subtraction: 20 - 11 = 9.
    EXPECT_FLOAT_EQ(letter->getPosition().y, 20.0f - (4.0f + 7.0f));
    // The page is found beside the descriptor: "tiny_0.png" named in "Fonts/tiny.fnt" becomes
    // "Fonts/tiny_0.png".
    EXPECT_EQ(letter->GetTexture(), Stage::TextureCache::Instance().TextureForName("Fonts/tiny_0.png"));
}

TEST_F(BitmapLabelTest, WidthIsTheSumOfAdvancesAndKerningOfTheWidestLine)
{
    struct Case
    {
        char const* text;
        float width;
        float height;
        std::size_t letters;
    };
    // An empty text still has the height of one line, and a trailing line break opens another, so
    // "AB\n" is 40 high. In "AxB" the kerning of A and B still applies across the missing
    // character, 12 - 2 + 11 = 21, whereas the space in "A B" counts as a letter and separates the
    // pair, giving 28. In "A\nBBB" the second line wins with 3 x 11 = 33 over 12.
    Case const cases[] = {
        {"", 0.0f, 20.0f, 0},
        {"AB", 12.0f - 2.0f + 11.0f, 20.0f, 2},
        {"BA", 11.0f + 12.0f, 20.0f, 2},
        {"A B", 12.0f + 5.0f + 11.0f, 20.0f, 3},
        {"AxB", 12.0f - 2.0f + 11.0f, 20.0f, 2}, // a missing character takes no space
        {"A\nBBB", 33.0f, 40.0f, 4},
        {"AB\n", 21.0f, 40.0f, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        BitmapLabel* label = BitmapLabel::create(c.text, "Fonts/tiny.fnt");
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(label->getContentSize().height, c.height);
        EXPECT_EQ(label->GetLetterCount(), c.letters);
    }
}

TEST_F(BitmapLabelTest, KerningAndLinesMoveLetterPositions)
{
    BitmapLabel* label = BitmapLabel::create("AB\nB", "Fonts/tiny.fnt");
    ASSERT_EQ(label->GetLetterCount(), 3u);
    // A on line 0 at pen 0; B on line 0 at pen 12 - 2; B on line 1 at pen 0. Content height 40.
    EXPECT_FLOAT_EQ(label->GetLetter(0)->getPosition().x, 1.0f + 5.0f);
    EXPECT_FLOAT_EQ(label->GetLetter(0)->getPosition().y, 40.0f - (3.0f + 6.0f));
    // The pen stands at 12 - 2 = 10 after A and the kerning; the offset -1 and half of the width 9
    // bring the centre to 13.5.
    EXPECT_FLOAT_EQ(label->GetLetter(1)->getPosition().x, 10.0f - 1.0f + 4.5f);
    EXPECT_FLOAT_EQ(label->GetLetter(1)->getPosition().y, 40.0f - (4.0f + 7.0f));
    // The pen returns to 0 on a new line, so this B has the same x, 3.5, as a label holding only
    // B.
    EXPECT_FLOAT_EQ(label->GetLetter(2)->getPosition().x, -1.0f + 4.5f);
    // One line height of 20 is added to the distance from the top: 40 - 31 = 9.
    EXPECT_FLOAT_EQ(label->GetLetter(2)->getPosition().y, 40.0f - (20.0f + 4.0f + 7.0f));
}

TEST_F(BitmapLabelTest, SetStringReusesLettersAndColourReachesEveryLetter)
{
    BitmapLabel* label = BitmapLabel::create("AB", "Fonts/tiny.fnt");
    // Set before the text grows, so the third letter, which is made later, must take over the
    // label's colour and opacity.
    label->setColor(Stage::Color3B{10, 20, 30});
    label->setOpacity(128);
    Stage::Sprite* first = label->GetLetter(0);
    label->SetString("BAB");
    ASSERT_EQ(label->GetLetterCount(), 3u);
    // The same sprite object is kept and only shows another glyph, so a changed text does not
    // rebuild the letters it already has.
    EXPECT_EQ(label->GetLetter(0), first);
    EXPECT_FLOAT_EQ(first->GetRegion().origin.x, 12.0f); // now shows B
    for (std::size_t i = 0; i < label->GetLetterCount(); ++i)
    {
        EXPECT_EQ(label->GetLetter(i)->GetColour().g, 20);
        EXPECT_EQ(label->GetLetter(i)->GetOpacity(), 128);
    }
    label->SetString("A");
    EXPECT_EQ(label->GetLetterCount(), 1u);
    // An index past the current letters gives null, even though there was a letter at this place a
    // moment ago.
    EXPECT_EQ(label->GetLetter(1), nullptr);
    // The width follows the shorter text: A's advance alone.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 12.0f);
}

TEST_F(BitmapLabelTest, DrawsAllLettersOfAPageInOneCall)
{
    Stage::Scene* scene = StartScene();
    BitmapLabel* label = BitmapLabel::create("A BA", "Fonts/tiny.fnt");
    label->setPosition(100.0f, 50.0f);
    scene->addChild(label);
    Runner().DrawFrame(1.0f / 60.0f);
    std::vector<Stage::DrawRecord> quads;
    // The frame may hold records of other kinds, so only the quads are counted.
    for (Stage::DrawRecord const& record : m_backend->LastFrame())
        if (record.kind == Stage::DrawKind::Quads)
            quads.push_back(record);
    // All letters share one page texture, which lets them go out in one draw call.
    ASSERT_EQ(quads.size(), 1u);
    // A, B and A give 3 quads of 4 vertices, 12 in all; the space has a glyph of zero size.
    EXPECT_EQ(quads[0].vertexCount, 3u * 4u); // the space adds no quad
    EXPECT_EQ(quads[0].texture, label->GetLetter(0)->GetTexture());
}

TEST_F(BitmapLabelTest, MissingFontLeavesAnEmptyLabelAfterOneLogLine)
{
    TestSupport::LogCapture log;
    BitmapLabel* label = BitmapLabel::create("AB", "Fonts/absent.fnt");
    // create still returns a label when the font cannot be loaded, so callers get an empty label
    // and not null.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLetterCount(), 0u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 0.0f);
    EXPECT_EQ(label->GetFont(), nullptr);
    // The failure is reported once in total, not once more for each character of the text.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("FONT:"), 1);
}
// A descriptor that failed is remembered: asked again, it is neither read nor logged, until the
// cache forgets it.
TEST(BitmapFontCacheTest, AFailedDescriptorIsRememberedUntilRemoved)
{
    TestSupport::TempDir dir;
    std::string const previousRoot = Stage::FileUtils::Instance().GetAssetRoot();
    Stage::FileUtils::Instance().SetAssetRoot(dir.Path());
    BitmapFontCache& cache = BitmapFontCache::Instance();
    cache.RemoveAll();
    // Present but unusable because of its zero page width, whereas the other name has no file at
    // all: both kinds of failure must be remembered.
    dir.Write("Broken.fnt", "common lineHeight=20 scaleW=0\n");
    for (char const* name : {"Missing.fnt", "Broken.fnt"})
    {
        SCOPED_TRACE(name);
        TestSupport::LogCapture log;
        EXPECT_EQ(cache.Load(name), nullptr);
        // Taken after the first failed Load, so that one may touch the disk and only the repeats
        // are held to zero further accesses.
        std::uint64_t const reads = Stage::FileUtils::Instance().DiskAccessCount();
        for (int again = 0; again < 600; ++again)
        {
            EXPECT_EQ(cache.Load(name), nullptr);
        }
        EXPECT_EQ(Stage::FileUtils::Instance().DiskAccessCount(), reads);
        // One line for all 601 calls.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(cache.HasFailed(name));
    }
    dir.Write("Missing.fnt", kTinyFont);
    // Drops the remembered failure, so the next Load goes to the disk and finds the file written
    // just before.
    cache.Remove("Missing.fnt");
    EXPECT_NE(cache.Load("Missing.fnt"), nullptr);
    cache.RemoveAll();
    // RemoveAll forgets failures as well as loaded fonts.
    EXPECT_FALSE(cache.HasFailed("Broken.fnt"));
    Stage::FileUtils::Instance().SetAssetRoot(previousRoot);
}
} // namespace
