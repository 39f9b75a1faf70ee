// Text: the markup table, alignment offsets, glyph sprites reused across frames and swept when not
// drawn, the formatting cut, the zero-width ring, frameless icons and the scene release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/drawing/DebugDrawText.h"
#include "tests/engine/scene/drawing/DebugDrawTestSupport.h"
#include "platform/stage/Sprite.h"

namespace
{

using Engine::Debug::DebugDraw_c;
using Engine::Debug::ParsedText_s;
using Engine::Debug::ParseMarkup;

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
    ParsedText_s const colours = ParseMarkup("#FF0000Red#00FF00Green", Stage::Color3B{1, 2, 3}, false);
    EXPECT_EQ(colours.m_colours[0].m_index, 0u); // a token at the start replaces the style's colour
    EXPECT_EQ(colours.m_colours[0].m_colour.r, 255);
    EXPECT_EQ(colours.m_colours[1].m_index, 3u);
    EXPECT_EQ(colours.m_colours[1].m_colour.g, 255);
    ParsedText_s const sizes = ParseMarkup("^2^Big^1^small", Stage::Color3B{}, false);
    EXPECT_EQ(sizes.m_sizes[0].m_factor, 2.0f);
    EXPECT_EQ(sizes.m_sizes[1].m_index, 3u);
    EXPECT_EQ(ParseMarkup("x^12345678901y", Stage::Color3B{}, false).m_sizes[1].m_factor, 1234567890.0f);
    EXPECT_EQ(DebugDraw_c::RGBToToken(Stage::Color3B{255, 128, 0}), "#FF8000");
}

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

class TextRenderTest : public DebugDrawTest::DrawingFixture
{
};

TEST_F(TextRenderTest, UnchangedTextKeepsItsSpritesAndUndrawnTextIsSwept)
{
    DebugDraw_c::TextStyle style;
    style.m_shadow = false;
    std::size_t const before = DebugDraw_c::GetGlyphSpritesCreated();
    DebugDraw_c::DrawText(b2Vec2(100, 100), style, "Score %d", 42);
    std::size_t const glyphs = DebugDraw_c::GetGlyphSpriteCount();
    EXPECT_EQ(glyphs, 7u); // the space draws nothing
    EXPECT_EQ(DebugDraw_c::GetGlyphSpritesCreated() - before, 7u);
    Render();
    EXPECT_FALSE(m_backend->LastFrame().empty());
    EndFrame();
    for (int frame = 0; frame < 3; ++frame)
    {
        DebugDraw_c::DrawText(b2Vec2(100.0f + 10.0f * static_cast<float>(frame), 100), style, "Score %d", 42);
        EndFrame();
    }
    EXPECT_EQ(DebugDraw_c::GetGlyphSpritesCreated() - before, 7u); // moved, not rebuilt
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 7u);
    // Two identical requests in one frame draw two copies.
    DebugDraw_c::DrawText(b2Vec2(120, 100), style, "Score %d", 42);
    DebugDraw_c::DrawText(b2Vec2(120, 100), style, "Score %d", 42);
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 14u);
    EndFrame();
    EndFrame(); // a frame without the text: its sprites and batches go
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 0u);
    EXPECT_EQ(DebugDraw_c::GetTextCacheEntryCount(), 0u);
    EXPECT_EQ(DebugDraw_c::GetBatchCount(), 0u);
}

TEST_F(TextRenderTest, ShadowsAndSizesFollowTheMarkup)
{
    DebugDraw_c::TextStyle style; // shadow on
    DebugDraw_c::DrawText(b2Vec2(0, 0), style, "^2^AB^1^ab");
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 8u); // glyph and shadow for each letter
    EndFrame();
    EndFrame();
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 0u);
}

// Colours of the glyph sprites under the style's layer node, split into shadows (black) and letters.
static void CountGlyphColours(DebugDraw_c::TextStyle const& style, int& black, int& red)
{
    black = 0;
    red = 0;
    if (style.m_layer == nullptr || style.m_layer->m_node == nullptr)
    {
        return;
    }
    for (Stage::Node* batch : style.m_layer->m_node->getChildren())
    {
        for (Stage::Node* child : batch->getChildren())
        {
            auto const* sprite = dynamic_cast<Stage::Sprite const*>(child);
            if (sprite == nullptr || !sprite->isVisible())
            {
                continue;
            }
            Stage::Color3B const c = sprite->GetColour();
            black += (c.r == 0 && c.g == 0 && c.b == 0) ? 1 : 0;
            red += (c.r == 255 && c.g == 0 && c.b == 0) ? 1 : 0;
        }
    }
}

TEST_F(TextRenderTest, ShadowsOfColouredTextStayBlackWhenTheSpritesAreReused)
{
    DebugDraw_c::TextStyle style; // shadow on
    for (int frame = 0; frame < 3; ++frame)
    {
        DebugDraw_c::DrawText(b2Vec2(0, 0), style, "#FF0000AB");
        int black = 0;
        int red = 0;
        CountGlyphColours(style, black, red);
        EXPECT_EQ(black, 2) << "frame " << frame;
        EXPECT_EQ(red, 2) << "frame " << frame;
        EndFrame();
    }
}

TEST_F(TextRenderTest, FormattingIsCutAt2047Characters)
{
    std::string const longText(3000, 'x');
    DebugDraw_c::TextStyle style;
    style.m_visibleHalfWidth = 0.0f; // formatted, then not drawn
    DebugDraw_c::DrawText(b2Vec2(0, 0), style, "%s", longText.c_str());
    EXPECT_EQ(DebugDraw_c::GetLastFormattedText().size(), 2047u);
    DebugDraw_c::DrawText(b2Vec2(0, 0), style, "100%% %s", "done");
    EXPECT_EQ(DebugDraw_c::GetLastFormattedText(), "100% done");
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 0u);
}

TEST_F(TextRenderTest, ARingOfNoWidthDoesNotTurnAndFramelessIconsStayStill)
{
    DebugDraw_c::TextStyle style;
    style.m_scrollMode = 2;
    style.m_scrollOffset = 35.0f;
    DebugDraw_c::DrawText(b2Vec2(0, 0), style, "%s", "\x01\x02");
    EXPECT_EQ(DebugDraw_c::GetLastTextClippingOffset(), 0.0f);
    DebugDraw_c::DrawText(b2Vec2(0, 0), style, "AB");
    EXPECT_TRUE(std::isfinite(DebugDraw_c::GetLastTextClippingOffset()));
    DebugDraw_c::DrawText(b2Vec2(0, 0), style, "{no-such-icon} 10");
    EXPECT_NE(DebugDraw_c::GetSpriteFromIconToken("{no-such-icon}"), nullptr); // registered at first use
    EndFrame();
}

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

namespace
{
struct Placed_s
{
    int m_index;
    float m_x;
    float m_y;
    float m_scaleX;
};

// Draws the text with a callback that records every glyph placed (no shadows).
std::vector<Placed_s> Place(DebugDraw_c::TextStyle style, char const* text)
{
    std::vector<Placed_s> placed;
    style.m_shadow = false;
    style.m_callback = [&placed](int index, float& x, float& y, float& scaleX, float&, float&) {
        placed.push_back(Placed_s{index, x, y, scaleX});
    };
    DebugDraw_c::DrawText(b2Vec2(100, 200), style, "%s", text);
    return placed;
}

TEST_F(TextRenderTest, AlignmentCellsMoveTheTextByItsWidthAndHeight)
{
    DebugDraw_c::TextStyle style;
    style.m_scrollOffset = 3.4028235e38f; // the shift -W/2 is stored, mode 0 does not apply it
    Place(style, "AAAA");
    float const W = -2.0f * DebugDraw_c::GetLastTextClippingOffset();
    ASSERT_GT(W, 0.0f);
    style.m_scrollOffset = 0.0f;
    style.m_alignment = 0;
    std::vector<Placed_s> const topLeft = Place(style, "AAAA");
    style.m_alignment = 2;
    std::vector<Placed_s> const topRight = Place(style, "AAAA");
    style.m_alignment = 3;
    std::vector<Placed_s> const left = Place(style, "AAAA");
    style.m_alignment = 4;
    std::vector<Placed_s> const centre = Place(style, "AAAA");
    style.m_alignment = 6;
    std::vector<Placed_s> const bottom = Place(style, "AAAA");
    ASSERT_EQ(topLeft.size(), 4u);
    ASSERT_EQ(centre.size(), 4u);
    EXPECT_FLOAT_EQ(topRight[0].m_x, topLeft[0].m_x - W);
    EXPECT_FLOAT_EQ(topRight[0].m_y, topLeft[0].m_y);
    EXPECT_FLOAT_EQ(centre[0].m_x, left[0].m_x - W / 2.0f);
    EXPECT_FLOAT_EQ(centre[0].m_y, left[0].m_y);
    // Rows: -H, -H/2, -0.3 H.
    float const H = 2.0f * (left[0].m_y - topLeft[0].m_y);
    EXPECT_GT(H, 0.0f);
    EXPECT_NEAR(bottom[0].m_y - topLeft[0].m_y, 0.7f * H, 1e-3f);
    EndFrame();
}

TEST_F(TextRenderTest, RingStartsAQuarterIntoTheTextAndContinuesFromItsBeginning)
{
    DebugDraw_c::TextStyle style;
    style.m_alignment = 0;
    style.m_scrollOffset = 3.4028235e38f;
    std::vector<Placed_s> const plain = Place(style, "AAAA");
    float const W = -2.0f * DebugDraw_c::GetLastTextClippingOffset();
    ASSERT_EQ(plain.size(), 4u);
    style.m_scrollMode = 2;
    style.m_scrollOffset = -W / 4.0f;
    std::vector<Placed_s> const ring = Place(style, "AAAA");
    EXPECT_FLOAT_EQ(DebugDraw_c::GetLastTextClippingOffset(), -W / 4.0f);
    ASSERT_EQ(ring.size(), 4u);
    int const order[] = {1, 2, 3, 0};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ring[i].m_index, order[i]);
        EXPECT_NEAR(ring[i].m_x, plain[i].m_x, 1e-3f); // the ring draws from the pen's start
    }
    // Mode 1 shifts the whole text by the offset.
    style.m_scrollMode = 1;
    style.m_scrollOffset = 7.0f;
    std::vector<Placed_s> const shifted = Place(style, "AAAA");
    ASSERT_EQ(shifted.size(), 4u);
    EXPECT_NEAR(shifted[0].m_x, plain[0].m_x + 7.0f, 1e-3f);
    EndFrame();
}

TEST_F(TextRenderTest, TheVisibleWindowCutsAndHidesGlyphs)
{
    DebugDraw_c::TextStyle style;
    style.m_alignment = 0;
    style.m_scrollOffset = 3.4028235e38f;
    std::vector<Placed_s> const plain = Place(style, "AAAA");
    float const W = -2.0f * DebugDraw_c::GetLastTextClippingOffset();
    float const w = W / 4.0f;
    ASSERT_EQ(plain.size(), 4u);
    style.m_scrollOffset = 0.0f;
    style.m_visibleHalfWidth = 0.75f * w; // column 0: the window is [-inf, 1.5 w]
    std::vector<Placed_s> const cut = Place(style, "AAAA");
    ASSERT_EQ(cut.size(), 2u); // the third and fourth glyphs are outside
    EXPECT_FLOAT_EQ(cut[0].m_scaleX, plain[0].m_scaleX);
    EXPECT_NEAR(cut[1].m_scaleX, 0.5f * plain[1].m_scaleX, 1e-4f); // half of the second is seen
    // A glyph of no width (size 0) takes no part in the window: drawn after the window has ended,
    // wherever it falls in a ring.
    std::vector<Placed_s> const tail = Place(style, "AAAAAA^0^B");
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_EQ(tail[2].m_index, 6);
    style.m_scrollMode = 2;
    style.m_scrollOffset = -2.5f * w;
    std::vector<Placed_s> const ring = Place(style, "AA^0^B^1^AAAA");
    ASSERT_EQ(ring.size(), 3u);
    EXPECT_EQ(ring[0].m_index, 3); // from the middle of the third A, the B last
    EXPECT_EQ(ring[1].m_index, 4);
    EXPECT_EQ(ring[2].m_index, 2);
    EndFrame();
}
// The entries of texts no longer drawn are kept for the texts laid out next: one taken over by
// another text holds only that text's glyphs, so the next frame moves them instead of rebuilding.
TEST_F(TextRenderTest, AnEntryTakenOverByAnotherTextHoldsOnlyItsGlyphs)
{
    DebugDraw_c::TextStyle style;
    style.m_shadow = false;
    DebugDraw_c::DrawText(b2Vec2(100, 100), style, "ABCD");
    EndFrame();
    DebugDraw_c::DrawText(b2Vec2(100, 140), style, "XY");
    EndFrame(); // the first text was not drawn: its entry is put aside
    DebugDraw_c::DrawText(b2Vec2(100, 180), style, "Z");
    EndFrame();
    std::size_t const made = DebugDraw_c::GetGlyphSpritesCreated();
    for (int frame = 0; frame < 3; ++frame)
    {
        DebugDraw_c::DrawText(b2Vec2(100.0f + 5.0f * static_cast<float>(frame), 180), style, "Z");
        EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 1u);
        EndFrame();
    }
    EXPECT_EQ(DebugDraw_c::GetGlyphSpritesCreated(), made); // moved each frame, never rebuilt
    EXPECT_EQ(DebugDraw_c::GetTextCacheEntryCount(), 1u);
    EndFrame();
    EXPECT_EQ(DebugDraw_c::GetTextCacheEntryCount(), 0u);
}

// A ticker laid out anew every frame (its offset moves) places its glyphs where a first drawing with
// that offset places them.
TEST_F(TextRenderTest, ATickerLaidOutEveryFramePlacesItsGlyphsAsAFirstDrawingDoes)
{
    DebugDraw_c::TextStyle style;
    style.m_alignment = 0;
    style.m_scrollMode = 2;
    std::vector<std::vector<Placed_s>> ticking;
    for (int frame = 0; frame < 4; ++frame)
    {
        style.m_scrollOffset = -3.0f * static_cast<float>(frame);
        ticking.push_back(Place(style, "AB#FF0000CD"));
        EndFrame();
    }
    for (int frame = 3; frame >= 0; --frame)
    {
        EndFrame();
        EndFrame(); // nothing left of the ticker
        style.m_scrollOffset = -3.0f * static_cast<float>(frame);
        std::vector<Placed_s> const first = Place(style, "AB#FF0000CD");
        ASSERT_EQ(first.size(), ticking[static_cast<std::size_t>(frame)].size());
        for (std::size_t i = 0; i < first.size(); ++i)
        {
            EXPECT_EQ(first[i].m_index, ticking[static_cast<std::size_t>(frame)][i].m_index);
            EXPECT_FLOAT_EQ(first[i].m_x, ticking[static_cast<std::size_t>(frame)][i].m_x);
            EXPECT_FLOAT_EQ(first[i].m_y, ticking[static_cast<std::size_t>(frame)][i].m_y);
        }
    }
    EndFrame();
}

// A ticker laid out anew every frame takes the sprites its last frame left for its new places: after
// its first frame it makes none, and it holds only as many as it shows.
TEST_F(TextRenderTest, ATickerLaidOutEveryFrameMovesItsSpritesInsteadOfMakingNew)
{
    DebugDraw_c::TextStyle style;
    style.m_shadow = false;
    style.m_alignment = 0;
    style.m_scrollMode = 2;
    style.m_scrollOffset = 0.0f;
    DebugDraw_c::DrawText(b2Vec2(100, 100), style, "%s", "AB#FF0000CD EF");
    std::size_t const shown = DebugDraw_c::GetGlyphSpriteCount();
    std::size_t const made = DebugDraw_c::GetGlyphSpritesCreated();
    EXPECT_EQ(shown, 6u);
    EndFrame();
    for (int frame = 1; frame < 30; ++frame)
    {
        style.m_scrollOffset = -2.5f * static_cast<float>(frame);
        DebugDraw_c::DrawText(b2Vec2(100, 100), style, "%s", "AB#FF0000CD EF");
        EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), shown) << frame;
        EndFrame();
    }
    EXPECT_EQ(DebugDraw_c::GetGlyphSpritesCreated(), made);
    EndFrame();
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 0u);
}

} // namespace
