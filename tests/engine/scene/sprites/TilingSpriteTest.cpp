// Tiling sprite: the strip's vertices and texture coordinates for scale, offset and rotation, and
// what reaches the null backend (one triangle strip of the texture, sampled linear and repeating).
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/sprites/TilingSprite.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Texture.h"
#include "platform/stage/TextureCache.h"
#include "platform/stage/null/NullBackend.h"
#include "tests/engine/scene/sprites/CompoundSpriteTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Images.h"

namespace
{

// Checks the geometry that a tiling sprite builds and the draw record it leaves on a null backend.
// Set-up points the asset root at a temporary folder holding tile.png, which has to happen before
// a sprite is constructed. One test calls BuildVertices and works without a backend; the other
// calls draw between BeginFrame and EndFrame and reads the records in between.
class TilingSpriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldRoot = Stage::FileUtils::Instance().GetAssetRoot();
        Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
        m_dir.Write("tile.png", TestSupport::SolidPng(256, 256, Stage::Color4B{200, 200, 200, 200}));
    }
    void TearDown() override
    {
        // The next test writes the same file name into a new folder, so no texture from this one
        // may stay cached.
        Stage::TextureCache::Instance().RemoveAll();
        Stage::FileUtils::Instance().SetAssetRoot(m_oldRoot);
    }
    TestSupport::TempDir m_dir;
    std::string m_oldRoot;
};

TEST_F(TilingSpriteTest, TextureCoordinatesFollowScaleOffsetAndRotation)
{
    struct Case
    {
        float offsetU;
        float rotation;
        float u[4];
        float v[4];
    };
    // Scale 1/256: a 256-pixel texture repeats once every 256 units; E x s = 64.
    Case const cases[] = {
        {0.0f, 0.0f, {-64.0f, -64.0f, 64.0f, 64.0f}, {64.0f, -64.0f, 64.0f, -64.0f}},
        {0.5f, 0.0f, {-63.5f, -63.5f, 64.5f, 64.5f}, {64.0f, -64.0f, 64.0f, -64.0f}},
        // The offset applies before the turn: (u, v) -> (-v, u).
        {0.5f, 90.0f, {-64.0f, 64.0f, -64.0f, 64.0f}, {-63.5f, -63.5f, 64.5f, 64.5f}},
    };
    // The depth of 5 comes out as z = -5. The corners lie at 16384 units from the centre, and
    // 16384 / 256 = 64 gives the base coordinates.
    Engine::TilingSprite sprite("tile.png", 5.0f, 1.0f / 256.0f);
    for (Case const& c : cases)
    {
        // One sprite serves the three cases, so the setters must replace the old values. If
        // offsets added up, the last case would work with 1.0 and not 0.5.
        sprite.SetTexCoordOffset(c.offsetU, 0.0f);
        sprite.SetTexCoordRotation(c.rotation);
        auto const vertices = sprite.BuildVertices();
        for (int i = 0; i < 4; ++i)
        {
            // Traced for vertex 0 of the last case: (-64, 64) plus the offset is (-63.5, 64), and
            // the quarter turn makes it (-64, -63.5). Turning first would give (-63.5, -64).
            EXPECT_NEAR(vertices[i].u, c.u[i], 1e-3f) << "rotation " << c.rotation << " vertex " << i;
            EXPECT_NEAR(vertices[i].v, c.v[i], 1e-3f) << "rotation " << c.rotation << " vertex " << i;
            EXPECT_FLOAT_EQ(vertices[i].z, -5.0f);
            EXPECT_EQ(vertices[i].colour.a, 255);
        }
        // The corner positions are the same in the three cases: offset and rotation act on the
        // texture coordinates and leave the strip itself in place.
        EXPECT_FLOAT_EQ(vertices[0].x, -16384.0f);
        EXPECT_FLOAT_EQ(vertices[0].y, 16384.0f);
        EXPECT_FLOAT_EQ(vertices[3].x, 16384.0f);
        EXPECT_FLOAT_EQ(vertices[3].y, -16384.0f);
    }
}

TEST_F(TilingSpriteTest, DrawsOneRepeatingTriangleStrip)
{
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    // Installed before the sprites are built and taken out again at the end, because the runner is
    // shared with other tests.
    runner.SetBackend(std::make_unique<Stage::NullBackend>());
    auto* backend = static_cast<Stage::NullBackend*>(runner.GetBackend());
    Engine::TilingSprite sprite("tile.png", 1.0f, 1.0f);
    Stage::Texture const* texture = sprite.GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetFilter(), Stage::TextureFilter::Linear);
    EXPECT_EQ(texture->GetWrapS(), Stage::TextureWrap::Repeat);
    EXPECT_EQ(texture->GetWrapT(), Stage::TextureWrap::Repeat);

    TestSupport::LogCapture log;
    // A file that cannot be found leaves the texture null, but the sprite can still be used and
    // drawn.
    Engine::TilingSprite missing("no-such-tile.png", 1.0f, 1.0f);
    EXPECT_EQ(missing.GetTexture(), nullptr);

    backend->BeginFrame(Stage::Size{320.0f, 480.0f}, Stage::Mat4{});
    sprite.draw();
    missing.draw();
    // Two records prove that the sprite without a texture issues its strip as well and does not
    // skip the draw.
    ASSERT_EQ(backend->CurrentFrame().size(), 2u);
    for (Stage::DrawRecord const& record : backend->CurrentFrame())
    {
        EXPECT_EQ(record.kind, Stage::DrawKind::Vertices);
        EXPECT_EQ(record.primitive, Stage::Primitive::TriangleStrip);
        EXPECT_EQ(record.vertexCount, 4u);
    }
    EXPECT_EQ(backend->CurrentFrame()[0].texture, texture);
    EXPECT_EQ(backend->CurrentFrame()[1].texture, nullptr); // drawn with no texture bound
    backend->EndFrame();
    runner.SetBackend(nullptr);
}

} // namespace
