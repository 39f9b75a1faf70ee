// Immediate-mode shapes: queued on the layer's draw node for one render, then gone; drawn at once in
// the safe place; the batch z key and the clip rectangles of the batch registry.
#include <gtest/gtest.h>

#include <climits>

#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/DebugDrawItems.h"
#include "platform/stage/SpriteBatch.h"
#include "tests/engine/scene/drawing/DebugDrawTestSupport.h"

namespace
{

using Engine::Debug::DebugDraw_c;
using Engine::Debug::DebugGraphicsDrawNode;

class ShapeTest : public DebugDrawTest::DrawingFixture
{
protected:
    // Counts the vertex draws of the last rendered frame and passes over other kinds, such as
    // sprites. It changes only with Render, so a shape that is merely queued does not show.
    std::size_t VertexDraws() const
    {
        std::size_t count = 0;
        for (Stage::DrawRecord const& record : m_backend->LastFrame())
        {
            count += record.kind == Stage::DrawKind::Vertices ? 1 : 0;
        }
        return count;
    }
};

TEST_F(ShapeTest, AShapeIsDrawnInItsFrameOnlyAndTheIdleNodeGoes)
{
    // The ratio is copied into each shape when it is queued. It is set back to 1 before the
    // render, yet the queued line still carries 32.
    DebugDraw_c::SetDebugDrawRatio(32.0f);
    DebugDraw_c::DrawLine(b2Vec2(1, 1), b2Vec2(2, 1), Stage::Color4F{1, 0, 0, 1});
    DebugDraw_c::DrawCircle(b2Vec2(1, 1), 0.5f, Stage::Color4F{0, 1, 0, 1});
    DebugDraw_c::SetDebugDrawRatio(1.0f);
    DebugGraphicsDrawNode const* node = DebugDraw_c::GetDrawNode("DebugGraphics", 0.0f);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetQueue().size(), 2u);
    EXPECT_EQ(node->GetQueue()[0]->m_ratio, 32.0f);
    // Rendering empties the queue but leaves the node in place, so the pointer is still good for
    // the next check. After the second, idle render it must not be used any more.
    Render();
    EXPECT_EQ(VertexDraws(), 2u);
    EXPECT_TRUE(node->GetQueue().empty());
    Render(); // nothing asked for: nothing drawn, and the node leaves
    EXPECT_EQ(VertexDraws(), 0u);
    EXPECT_EQ(DebugDraw_c::GetDrawNode("DebugGraphics", 0.0f), nullptr);
    DebugDraw_c::DrawLine(b2Vec2(0, 0), b2Vec2(1, 1), Stage::Color4F{});
    EXPECT_NE(DebugDraw_c::GetDrawNode("DebugGraphics", 0.0f), nullptr); // a new node for the next shape
    Render();
    EXPECT_EQ(VertexDraws(), 1u);
}

TEST_F(ShapeTest, SafePlaceDrawsAtOnceAndUnknownLayersDropShapes)
{
    // While this flag is set a shape is drawn inside the call and no node is made to hold it. The
    // flag is static, so it has to be cleared again or later shapes would skip the queue as well.
    DebugDraw_c::SetIsInSafePlaceToRender(true);
    DebugDraw_c::DrawLine(b2Vec2(0, 0), b2Vec2(1, 1), Stage::Color4F{});
    DebugDraw_c::SetIsInSafePlaceToRender(false);
    EXPECT_EQ(DebugDraw_c::GetDrawNode("DebugGraphics", 0.0f), nullptr);
    // The unknown name is accepted here and only matters when something is drawn: the shape is
    // dropped and no node is made. The drawing layer is static too, so the test restores it at the
    // end.
    DebugDraw_c::SetDrawLayer("NoSuchLayer", 2.0f);
    DebugDraw_c::DrawPoint(b2Vec2(0, 0), 5.0f, Stage::Color4F{});
    EXPECT_EQ(DebugDraw_c::GetDrawNode("NoSuchLayer", 2.0f), nullptr);
    DebugDraw_c::SetDrawLayer(DebugDraw_c::DefaultLayerName);
}

TEST_F(ShapeTest, SectorsRectanglesAndLayerDepths)
{
    DebugDraw_c::SetDrawLayer("DebugGraphics", 7.0f);
    DebugDraw_c::DrawSolidSector(b2Vec2(0, 0), 10.0f, 0.0f, 270.0f,
                                 Stage::Color4F{}); // half disc + two sides
    // The two sizes are half extents and the angle is in degrees. 2 by 1 is a box 4 wide and 2
    // high, and the quarter turn swaps the two.
    DebugDraw_c::DrawRectangle(b2Vec2(0, 0), 2.0f, 1.0f, 90.0f, Stage::Color4F{});
    DebugGraphicsDrawNode const* node = DebugDraw_c::GetDrawNode("DebugGraphics", 7.0f);
    ASSERT_NE(node, nullptr);
    // The sector is a single entry in the queue, although it takes three draws once rendered.
    ASSERT_EQ(node->GetQueue().size(), 2u);
    EXPECT_EQ(node->GetQueue()[0]->m_vertexZ, 7.0f);
    auto const* rectangle = dynamic_cast<Engine::Debug::DebugDrawPolygon const*>(node->GetQueue()[1]);
    ASSERT_NE(rectangle, nullptr);
    // The limits start far outside the shape so that the first corner replaces them. Taking the
    // extent this way does not depend on which corner comes first.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < rectangle->m_count; ++i)
    {
        minX = std::min(minX, rectangle->m_points[i].x);
        maxX = std::max(maxX, rectangle->m_points[i].x);
        minY = std::min(minY, rectangle->m_points[i].y);
        maxY = std::max(maxY, rectangle->m_points[i].y);
    }
    EXPECT_NEAR(maxX - minX, 2.0f, 1e-4f); // 2 wide, 4 high once turned
    EXPECT_NEAR(maxY - minY, 4.0f, 1e-4f);
    Render();
    EXPECT_EQ(VertexDraws(), 4u); // three sector fans and one outline
    DebugDraw_c::SetDrawLayer(DebugDraw_c::DefaultLayerName, 0.0f);
}

// The key is the z order plus 65536 times the whole part of the depth plus 1073709055, limited to
// the range of int. The depth is cut towards zero: -2.9 counts as -2, not -3. Depth 16384 gives
// 2147450879, which still fits below INT_MAX at 2147483647, while 16385 would pass it and is held
// there.
TEST(DebugDrawZKey, DeepLayersAndTheSentinelDoNotOverflow)
{
    struct Row_s
    {
        int m_zOrder;
        float m_vertexZ;
        // Wider than int, so that the sums in the table are worked out without overflowing
        // themselves.
        long long m_expected;
    } const rows[] = {
        {0, 0.0f, 1073709055LL},
        {5, -2.9f, 5 - 2 * 65536LL + 1073709055LL},
        {0, 16383.0f, 16383LL * 65536 + 1073709055LL},
        {0, 16384.0f, 16384LL * 65536 + 1073709055LL},
        {0, 16385.0f, INT_MAX},
        {0, -50000.0f, INT_MIN},
        {0, 3.4028235e38f, INT_MAX},
    };
    for (Row_s const& row : rows)
    {
        EXPECT_EQ(DebugDraw_c::GetZKey(row.m_zOrder, row.m_vertexZ), row.m_expected) << row.m_vertexZ;
    }
    Engine::LayerDesc layer("Deep");
    layer.m_vertexZ = -3.0f;
    // The sentinel stands for the layer's own depth. Without a layer there is none to take, and
    // the depth is 0.
    EXPECT_EQ(DebugDraw_c::ResolveVertexZ(&layer, DebugDraw_c::kUseLayerVertexZ), -3.0f);
    EXPECT_EQ(DebugDraw_c::ResolveVertexZ(nullptr, DebugDraw_c::kUseLayerVertexZ), 0.0f);
}

TEST_F(ShapeTest, AZeroScissorSwitchesTheClipOffAndForgetsIt)
{
    Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer("DebugGraphicsSS");
    std::string const& texture = Engine::Debug::DebugFont.m_textureFile;
    DebugDraw_c::SetScissor(Stage::Rect{{10, 20}, {100, 50}}, Engine::Debug::DebugFont, layer, 0,
                            DebugDraw_c::kUseLayerVertexZ);
    EXPECT_EQ(DebugDraw_c::GetScissorCount(), 1u);
    // A batch is found by the layer's node, not its description, so the key is only good while
    // that node exists. The z key comes from order 0 and depth 0, which is what the sentinel
    // resolves to for this layer.
    Engine::Debug::BatchNodeKey const key{layer->m_node, DebugDraw_c::GetZKey(0, 0.0f), 0x0302, 0x0303};
    Stage::SpriteBatch* batch = DebugDraw_c::FindBatch(texture, key);
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(batch->IsClipping());
    // Turns clipping off on the batches but keeps the registry entries, so the count does not
    // drop.
    DebugDraw_c::RemoveAllScissors();
    EXPECT_FALSE(batch->IsClipping());
    EXPECT_EQ(DebugDraw_c::GetScissorCount(), 1u); // the entries stay
    // A width of 0 is enough, even with a height of 50. The font overload used above and this
    // texture name lead to the same entry, which is why the count reaches 0.
    DebugDraw_c::SetScissor(Stage::Rect{{10, 20}, {0, 50}}, texture, layer, 0, DebugDraw_c::kUseLayerVertexZ);
    EXPECT_EQ(DebugDraw_c::GetScissorCount(), 0u);
    DebugDraw_c::CleanUpLayerNodes(); // the scene goes: the registry forgets its batches
    EXPECT_EQ(DebugDraw_c::GetBatchCount(), 0u);
}

} // namespace
