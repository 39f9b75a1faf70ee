// The null backend's record of clipping: the clip in force on every draw record and the clip changes of
// each frame, seen through a clipped sprite batch drawn between unclipped sprites.
#include <vector>

#include <gtest/gtest.h>

#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteBatch.h"
#include "platform/stage/Texture.h"
#include "tests/platform/stage/StageFixture.h"

namespace
{
using Stage::Rect;

// Exact comparison suits these tests: the rectangles hold small whole numbers and are expected
// back unchanged. The origin counts too, so a switched-off clip has to read as zero throughout,
// not just in its size.
bool SameRect(Rect const& a, Rect const& b)
{
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

class NullBackendClipTest : public StageTest::RunnerFixture
{
protected:
    void SetUp() override
    {
        RunnerFixture::SetUp();
        Stage::ImageRGBA_s image;
        image.width = 4;
        image.height = 4;
        // 4 x 4 pixels of four bytes each make 64.
        image.pixels.assign(64u, 255);
        m_texture = Stage::Texture::Create(std::move(image), "clip.png");
    }
    void TearDown() override
    {
        RunnerFixture::TearDown();
        // Gives back the reference taken by Create in SetUp, after the base class has torn down
        // its own state.
        m_texture->Release();
    }
    Stage::Texture* m_texture = nullptr; // owned
};

TEST_F(NullBackendClipTest, EachDrawCarriesTheClipInForceAndEachFrameListsItsClipChanges)
{
    Rect const clip{{10, 20}, {30, 40}};
    Stage::Scene* scene = StartScene();
    scene->addChild(Stage::Sprite::FromTexture(m_texture));
    Stage::SpriteBatch* batch = Stage::SpriteBatch::FromTexture(m_texture);
    batch->AddSprite(Stage::Sprite::FromTexture(m_texture));
    // The clip belongs to the batch, so the sprites added to the scene before and after it must
    // stay unclipped.
    batch->SetClipRect(clip);
    scene->addChild(batch);
    scene->addChild(Stage::Sprite::FromTexture(m_texture));
    Runner().DrawFrame(1.0f / 60.0f);

    struct Case
    {
        char const* what;
        Rect clip;
    } const cases[] = {
        {"sprite before the batch", Rect{}},
        {"the batch", clip},
        {"sprite after the batch", Rect{}},
    };
    std::vector<Stage::DrawRecord> const& records = m_backend->LastFrame();
    // Children draw in the order they were added, and the batch with its one sprite counts as a
    // single draw, which gives three records.
    ASSERT_EQ(records.size(), std::size(cases));
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_TRUE(SameRect(records[i].clipRect, cases[i].clip)) << cases[i].what;
    }
    std::vector<Rect> const& changes = m_backend->LastFrameClips();
    // Three draws make two changes: the first sprite finds the frame already unclipped and adds no
    // entry.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(SameRect(changes[0], clip));
    EXPECT_TRUE(SameRect(changes[1], Rect{})); // switched off after the batch
}

TEST_F(NullBackendClipTest, AFrameStartsUnclippedAndANonPositiveSizeSwitchesClippingOff)
{
    struct Case
    {
        char const* what;
        Rect set;
        // An ignored size loses its origin as well: {1, 2} with zero width must read back as a
        // zero rectangle.
        Rect inForce;
    } const cases[] = {
        {"a rectangle", Rect{{1, 2}, {3, 4}}, Rect{{1, 2}, {3, 4}}},
        {"zero width", Rect{{1, 2}, {0, 4}}, Rect{}},
        {"zero height", Rect{{1, 2}, {3, 0}}, Rect{}},
        {"negative width", Rect{{1, 2}, {-3, 4}}, Rect{}},
    };
    for (Case const& c : cases)
    {
        m_backend->BeginFrame(Stage::Size{480, 320}, Stage::Mat4{});
        m_backend->SetClipRect(c.set);
        EXPECT_TRUE(SameRect(m_backend->CurrentClipRect(), c.inForce)) << c.what;
        // The frame ends with the clip still set, so the next BeginFrame has something to reset.
        m_backend->EndFrame();
        m_backend->BeginFrame(Stage::Size{480, 320}, Stage::Mat4{});
        EXPECT_TRUE(SameRect(m_backend->CurrentClipRect(), Rect{}))
            << c.what << ": left on into the next frame";
        // That reset at the start of a frame is not itself listed as a clip change.
        EXPECT_TRUE(m_backend->CurrentFrameClips().empty()) << c.what;
        m_backend->EndFrame();
    }
}
} // namespace
