// Text: the markup table, alignment offsets, glyph sprites reused across frames and swept when not
// drawn, the formatting cut, the zero-width ring, frameless icons and the scene release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/DebugDrawText.h"
#include "tests/engine/scene/DebugDrawTestSupport.h"

namespace
{

using Engine::Debug::DebugDraw_c;
using Engine::Debug::ParsedText_s;
using Engine::Debug::ParseMarkup;

// Each row gives the text left after the tokens are taken out and the number of colour, size and
// icon entries. Plain text already has one colour and one size entry, for the style's own values,
// so a count of 1 means that no token took effect. A token at the very start replaces that entry
// and a later one adds to it: "x^2" gives two sizes, "^2^Big^1^small" also two.
TEST(TextMarkup, TokensChangeColourSizeAndInsertIcons)
{
    struct Row_s
    {
        char const* m_text;
        char const* m_chars;
        std::size_t m_colours;
        std::size_t m_sizes;
        std::size_t m_icons;
    } const rows[] = {
        {"#FF0000Red#00FF00Green", "RedGreen", 2, 1, 0},
        {"^2^Big^1^small", "Bigsmall", 1, 2, 0},
        {"a\\#b", "a#b", 1, 1, 0},
        {"a\\b", "a\\b", 1, 1, 0}, // no markup character: drawn as it stands
        {"{coin} 10", "} 10", 1, 1, 1},
        {"#12", "#12", 1, 1, 0},           // too short: literal
        {"#12345G", "#12345G", 1, 1, 0},   // not hexadecimal: literal
        {"x^2", "x", 1, 2, 0},             // size token at the end
        {"x^12345678901y", "xy", 1, 2, 0}, // ten digits, the eleventh dropped
        {"x{open", "xopen", 1, 1, 0},      // no closing brace
        {"x^1^\\", "x", 1, 2, 0},          // backslash at the end
        {"#", "#", 1, 1, 0},
    };
    for (Row_s const& row : rows)
    {
        ParsedText_s const parsed = ParseMarkup(row.m_text, Stage::Color3B{255, 255, 255}, false);
        EXPECT_EQ(parsed.m_chars, row.m_chars) << row.m_text;
        EXPECT_EQ(parsed.m_colours.size(), row.m_colours) << row.m_text;
        EXPECT_EQ(parsed.m_sizes.size(), row.m_sizes) << row.m_text;
        EXPECT_EQ(parsed.m_icons.size(), row.m_icons) << row.m_text;
    }
    // The base colour 1, 2, 3 matches neither token, so a style colour left in entry 0 would show
    // up in the check of the red channel.
    ParsedText_s const colours = ParseMarkup("#FF0000Red#00FF00Green", Stage::Color3B{1, 2, 3}, false);
    EXPECT_EQ(colours.m_colours[0].m_index, 0u); // a token at the start replaces the style's colour
    EXPECT_EQ(colours.m_colours[0].m_colour.r, 255);
    // The index counts the characters that remain, not those of the markup. "Red" takes 0 to 2, so
    // the green run starts at 3, although its token stands at offset 10 of the source string.
    EXPECT_EQ(colours.m_colours[1].m_index, 3u);
    EXPECT_EQ(colours.m_colours[1].m_colour.g, 255);
    ParsedText_s const sizes = ParseMarkup("^2^Big^1^small", Stage::Color3B{}, false);
    EXPECT_EQ(sizes.m_sizes[0].m_factor, 2.0f);
    EXPECT_EQ(sizes.m_sizes[1].m_index, 3u);
    // Entry 0 is the size the text starts with, entry 1 the token's. A float cannot hold
    // 1234567890 exactly, but the literal rounds in the same way, so the exact comparison holds.
    EXPECT_EQ(ParseMarkup("x^12345678901y", Stage::Color3B{}, false).m_sizes[1].m_factor, 1234567890.0f);
    // Each channel becomes two upper-case hexadecimal digits, the form ParseMarkup reads: 255 is
    // FF, 128 is 80 and 0 keeps both its digits.
    EXPECT_EQ(DebugDraw_c::RGBToToken(Stage::Color3B{255, 128, 0}), "#FF8000");
}

// The alignment numbers a grid of three columns by three rows for a text 100 wide and 10 high. The
// remainder by 3 picks the x offset (none, half or the full width) and the quotient picks the y
// offset: 7 is column 1, row 2, so -50 and -3. Values outside 0 to 8, here 9 and -1, leave the
// text where it is.
TEST(TextAlignment, OffsetsPerCell)
{
    struct Row_s
    {
        int m_alignment;
        float m_x, m_y;
    } const rows[] = {
        {0, 0, -10}, {1, -50, -10}, {2, -100, -10}, {3, 0, -5}, {4, -50, -5}, {5, -100, -5},
        {6, 0, -3},  {7, -50, -3},  {8, -100, -3},  {9, 0, 0},  {-1, 0, 0},
    };
    for (Row_s const& row : rows)
    {
        b2Vec2 const offset = Engine::Debug::AlignmentOffset(row.m_alignment, 100.0f, 10.0f);
        EXPECT_FLOAT_EQ(offset.x, row.m_x) << row.m_alignment;
        EXPECT_FLOAT_EQ(offset.y, row.m_y) << row.m_alignment;
    }
}

// GoogleTest builds a new fixture for each test, so the inherited SetUp clears the static text and
// batch registries before each one.
class TextRenderTest : public DebugDrawTest::DrawingFixture
{
};

// The order within a frame matters: DrawText asks for the text, Render draws the stage and
// EndFrame sweeps whatever was not asked for since the sweep before.
TEST_F(TextRenderTest, UnchangedTextKeepsItsSpritesAndUndrawnTextIsSwept)
{
    DebugDraw_c::TextStyle style;
    style.m_shadow = false;
    // The creation counter is static and also holds the sprites of earlier tests, so only its
    // growth is compared.
    std::size_t const before = DebugDraw_c::GetGlyphSpritesCreated();
    DebugDraw_c::DrawText(b2Vec2(100, 100), style, "Score %d", 42);
    std::size_t const glyphs = DebugDraw_c::GetGlyphSpriteCount();
    EXPECT_EQ(glyphs, 7u); // the space draws nothing
    EXPECT_EQ(DebugDraw_c::GetGlyphSpritesCreated() - before, 7u);
    Render();
    EXPECT_FALSE(m_backend->LastFrame().empty());
    EndFrame();
    // Only the position changes, x going 100, 110, 120. The formatted text and the style stay the
    // same, and that is enough to find the old sprites again.
    for (int frame = 0; frame < 3; ++frame)
    {
        DebugDraw_c::DrawText(b2Vec2(100.0f + 10.0f * static_cast<float>(frame), 100), style, "Score %d", 42);
        EndFrame();
    }
    EXPECT_EQ(DebugDraw_c::GetGlyphSpritesCreated() - before, 7u); // moved, not rebuilt
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 7u);
    // Two identical requests in one frame draw two copies.
    DebugDraw_c::DrawText(b2Vec2(120, 100), style, "Score %d", 42);
    // The first request takes the seven sprites kept from the last frame. They are then in use for
    // this frame, so the second needs seven of its own.
    DebugDraw_c::DrawText(b2Vec2(120, 100), style, "Score %d", 42);
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 14u);
    // This sweep closes the frame in which both copies were drawn, so it does not remove them yet.
    EndFrame();
    EndFrame(); // a frame without the text: its sprites and batches go
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 0u);
    EXPECT_EQ(DebugDraw_c::GetTextCacheEntryCount(), 0u);
    EXPECT_EQ(DebugDraw_c::GetBatchCount(), 0u);
}

// Four letters with a shadow each make eight sprites. The size tokens make none, and a change of
// size in mid-text does not split off or lose a shadow.
TEST_F(TextRenderTest, ShadowsAndSizesFollowTheMarkup)
{
    DebugDraw_c::TextStyle style; // shadow on
    DebugDraw_c::DrawText(b2Vec2(0, 0), style, "^2^AB^1^ab");
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 8u); // glyph and shadow for each letter
    EndFrame();
    EndFrame();
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 0u);
}

// A result of 3000 characters is cut to 2047, which with the closing zero fills 2048 bytes. Longer
// text loses its end and is not refused.
TEST_F(TextRenderTest, FormattingIsCutAt2047Characters)
{
    std::string const longText(3000, 'x');
    DebugDraw_c::TextStyle style;
    // The formatted text is recorded before the visibility check, so the length can be tested
    // without making 2047 glyph sprites. The last check of this test relies on it too.
    style.m_visibleHalfWidth = 0.0f; // formatted, then not drawn
    DebugDraw_c::DrawText(b2Vec2(0, 0), style, "%s", longText.c_str());
    EXPECT_EQ(DebugDraw_c::GetLastFormattedText().size(), 2047u);
    // The text is a printf format, so a percent sign has to be doubled to be drawn. The second
    // call replaces the recorded text and does not add to it.
    DebugDraw_c::DrawText(b2Vec2(0, 0), style, "100%% %s", "done");
    EXPECT_EQ(DebugDraw_c::GetLastFormattedText(), "100% done");
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 0u);
}

TEST_F(TextRenderTest, ARingOfNoWidthDoesNotTurnAndFramelessIconsStayStill)
{
    DebugDraw_c::TextStyle style;
    style.m_scrollMode = 2;
    style.m_scrollOffset = 35.0f;
    // The two control characters give the ring no width to wrap the scroll offset around. The
    // result has to be 0, not the 35 asked for or the outcome of a division by zero.
    DebugDraw_c::DrawText(b2Vec2(0, 0), style, "%s", "\x01\x02");
    EXPECT_EQ(DebugDraw_c::GetLastTextClippingOffset(), 0.0f);
    DebugDraw_c::DrawText(b2Vec2(0, 0), style, "AB");
    // The exact offset depends on the glyph widths of the font, so only a finite number is asked
    // for.
    EXPECT_TRUE(std::isfinite(DebugDraw_c::GetLastTextClippingOffset()));
    DebugDraw_c::DrawText(b2Vec2(0, 0), style, "{no-such-icon} 10");
    EXPECT_NE(DebugDraw_c::GetSpriteFromIconToken("{no-such-icon}"), nullptr); // registered at first use
    EndFrame();
}

// CleanUpLayerNodes has to drop the sprite and batch entries together with the layer nodes. An
// entry left behind would lead the next sweep to a node that went with its scene.
TEST_F(TextRenderTest, ASceneReleaseForgetsTheGlyphSpritesAndBatches)
{
    DebugDraw_c::DrawText(10.0f, 10.0f, "FPS: %.1f", 59.94);
    EXPECT_GT(DebugDraw_c::GetGlyphSpriteCount(), 0u);
    EXPECT_GT(DebugDraw_c::GetBatchCount(), 0u);
    DebugDraw_c::CleanUpLayerNodes();
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 0u);
    EXPECT_EQ(DebugDraw_c::GetBatchCount(), 0u);
    EndFrame(); // the sweep has nothing left to reach
}

} // namespace

namespace
{
TEST_F(TextRenderTest, MarkupTextIsReusedToo)
{
    DebugDraw_c::TextStyle const style;
    std::size_t const before = DebugDraw_c::GetGlyphSpritesCreated();
    for (int frame = 0; frame < 3; ++frame)
    {
        DebugDraw_c::DrawText(b2Vec2(10, 1000), style, "#FFCC00Line ^1.5^%03d#FFFFFF^1^ of the", 7);
        EndFrame();
    }
    EXPECT_EQ(DebugDraw_c::GetGlyphSpritesCreated() - before, 2u * 12u);
}
} // namespace
