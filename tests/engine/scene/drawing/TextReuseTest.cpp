// Text drawn again from the previous frame's sprites when another text took some of them first, and
// icons looked up before any text used them.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/drawing/DebugDrawText.h"
#include "tests/engine/scene/drawing/DebugDrawTestSupport.h"

namespace
{

using Engine::Debug::DebugDraw_c;

class TextReuseTest : public DebugDrawTest::DrawingFixture
{
};

TEST_F(TextReuseTest, RepeatedGlyphsOfNoWidthNeedOnePooledSpriteEach)
{
    DebugDraw_c::TextStyle style;
    style.m_shadow = false;
    style.m_xScale = 0.0f; // every glyph at the same place: repeated letters share one pool record
    DebugDraw_c::DrawText(b2Vec2(50, 50), style, "AAA");
    EndFrame();
    ASSERT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 3u);
    // Another text takes one of those sprites first; the repeat must not count it as free.
    DebugDraw_c::DrawText(b2Vec2(50, 50), style, "A");
    DebugDraw_c::DrawText(b2Vec2(50, 50), style, "AAA");
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 4u);
    EndFrame();
    DebugDraw_c::DrawText(b2Vec2(50, 50), style, "AAA"); // reused again, alone
    EndFrame();
    EndFrame();
    EXPECT_EQ(DebugDraw_c::GetGlyphSpriteCount(), 0u);
}

TEST_F(TextReuseTest, IconLookedUpBeforeAnyTextIsStillRegisteredByText)
{
    EXPECT_EQ(DebugDraw_c::GetSpriteFromIconToken("{not-yet-drawn}"), nullptr);
    DebugDraw_c::TextStyle style;
    DebugDraw_c::DrawText(b2Vec2(0, 0), style, "{not-yet-drawn} 10");
    EXPECT_NE(DebugDraw_c::GetSpriteFromIconToken("{not-yet-drawn}"), nullptr);
    EXPECT_NE(DebugDraw_c::GetSpriteFromIconToken("not-yet-drawn"), nullptr);
    EndFrame();
}

} // namespace
