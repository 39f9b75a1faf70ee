// Sprites and sprite batches drawn through the null backend: texture coordinates, mirroring, vertex
// colours, quad corners, one draw call per batch, skipped children, clipping and buffer growth.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteBatch.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/Texture.h"
#include "tests/platform/stage/StageFixture.h"
#include "tests/support/LogCapture.h"

namespace
{
using Stage::Quad;
using Stage::Sprite;
using Stage::SpriteBatch;

// A null backend that also keeps the clip rectangles and the quads of the last DrawQuads call.
class ClipRecordingBackend : public Stage::NullBackend
{
public:
    // Appends over all frames of a test, unlike lastQuads, which the next draw call replaces.
    void SetClipRect(Stage::Rect const& pixelRect) override { clips.push_back(pixelRect); }
    void DrawQuads(Stage::Texture const* texture, Stage::Mat4 const& modelView, std::span<Quad const> quads,
                   Stage::BlendFunc blend, Stage::QuadTint::Enum tint = Stage::QuadTint::Unknown) override
    {
        // The span only views the caller's storage, so the quads are copied to be readable after
        // the frame.
        lastQuads.assign(quads.begin(), quads.end());
        // Passed on so that the base class still does its own recording, which DrawQuadsFrame
        // reads.
        NullBackend::DrawQuads(texture, modelView, quads, blend, tint);
    }
    std::vector<Stage::Rect> clips;
    std::vector<Quad> lastQuads;
};

// Makes an opaque white picture with four bytes per pixel, so 100 x 50 takes 20000 bytes. The
// caller owns a reference to the texture and has to release it.
Stage::Texture* MakeTexture(int width, int height)
{
    Stage::ImageRGBA_s image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width * height * 4), 255);
    return Stage::Texture::Create(std::move(image), "test.png");
}

struct UV
{
    float u;
    float v;
};

// Compares with a tolerance of a few units in the last place, since coordinates such as 0.3 come
// out of a division and need not match bit for bit.
void ExpectUV(Stage::Vertex const& vertex, UV expected, char const* what)
{
    EXPECT_FLOAT_EQ(vertex.u, expected.u) << what;
    EXPECT_FLOAT_EQ(vertex.v, expected.v) << what;
}

// Swaps the recording backend into the runner and supplies two textures: one of 100 x 50, whose
// sides make texture coordinates easy to work out, and a small one to act as the foreign texture.
class SpriteTest : public StageTest::RunnerFixture
{
protected:
    void SetUp() override
    {
        RunnerFixture::SetUp();
        auto backend = std::make_unique<ClipRecordingBackend>();
        // Both raw pointers are taken before the move below empties the unique_ptr. The inherited
        // one has to point at the new backend too, or frames would be read from the replaced one.
        m_clipBackend = backend.get();
        m_backend = backend.get();
        Runner().SetBackend(std::move(backend));
        m_texture = MakeTexture(100, 50);
        m_other = MakeTexture(8, 8);
    }
    void TearDown() override
    {
        // The order matters: the base class takes down its part first, then the drain lets go of
        // objects still waiting in the pool, and the fixture's own texture references go last.
        RunnerFixture::TearDown();
        Stage::AutoreleasePool::Instance().Drain();
        m_texture->Release();
        m_other->Release();
    }

    // Records of one frame of the running scene, quads only.
    std::vector<Stage::DrawRecord> DrawQuadsFrame()
    {
        Runner().DrawFrame(1.0f / 60.0f);
        std::vector<Stage::DrawRecord> quads;
        for (Stage::DrawRecord const& r : m_backend->LastFrame())
        {
            // Records of other kinds are left out, so the size of the result is the number of quad
            // draw calls in the frame.
            if (r.kind == Stage::DrawKind::Quads)
            {
                quads.push_back(r);
            }
        }
        return quads;
    }

    ClipRecordingBackend* m_clipBackend = nullptr; // owned by the runner
    Stage::Texture* m_texture = nullptr;           // owned
    Stage::Texture* m_other = nullptr;             // owned
};

TEST_F(SpriteTest, TextureCoordinatesFollowRegionRotationAndMirroring)
{
    // Region (10, 5) 20 x 10 of a 100 x 50 texture; rotated it covers 10 x 20 pixels from (10, 5).
    struct Case
    {
        char const* name;
        bool rotated;
        bool mirrorX;
        bool mirrorY;
        // Expected coordinates at the sprite's corners, left pair first, each pair from top to
        // bottom.
        UV tl, bl, tr, br;
    };
    // Pixels divided by the texture size: 10 / 100 = 0.1 and 30 / 100 = 0.3 across, 5 / 50 = 0.1
    // and 15 / 50 = 0.3 down.
    float const l = 0.1f, r = 0.3f, t = 0.1f, b = 0.3f; // plain: u 10..30, v 5..15
    // With the sides swapped the region ends at 20 / 100 = 0.2 across and 25 / 50 = 0.5 down; the
    // left and top edges stay as in the plain case.
    float const rr = 0.2f, rb = 0.5f;                   // rotated: u 10..20, v 5..25
    // Mirroring in x swaps the left and right pairs, mirroring in y swaps top and bottom within a
    // pair. In a rotated region the sprite's top edge runs down the region's right edge, from
    // (0.2, 0.1) to (0.2, 0.5). Mirroring applies to the sprite as shown, so the rotated mirror
    // case swaps the pairs of the rotated one.
    std::vector<Case> const cases = {
        {"plain", false, false, false, {l, t}, {l, b}, {r, t}, {r, b}},
        {"mirror x", false, true, false, {r, t}, {r, b}, {l, t}, {l, b}},
        {"mirror y", false, false, true, {l, b}, {l, t}, {r, b}, {r, t}},
        {"rotated", true, false, false, {rr, t}, {l, t}, {rr, rb}, {l, rb}},
        {"rotated mirror x", true, true, false, {rr, rb}, {l, rb}, {rr, t}, {l, t}},
    };
    for (Case const& c : cases)
    {
        // The size given is the upright 20 x 10 in the rotated cases as well; the sprite swaps the
        // sides itself.
        Sprite* sprite = Sprite::FromTexture(m_texture, Stage::Rect{{10, 5}, {20, 10}}, c.rotated);
        ASSERT_NE(sprite, nullptr);
        sprite->SetMirrorX(c.mirrorX);
        sprite->SetMirrorY(c.mirrorY);
        Quad const& q = sprite->GetQuad();
        ExpectUV(q.topLeft, c.tl, c.name);
        ExpectUV(q.bottomLeft, c.bl, c.name);
        ExpectUV(q.topRight, c.tr, c.name);
        ExpectUV(q.bottomRight, c.br, c.name);
    }
}

TEST_F(SpriteTest, QuadCornersPlaceTheTrimmedRegionInsideTheContent)
{
    // A region of 20 x 10 cut from an original of 40 x 30, with its centre moved by (3, -1) from
    // the centre of the original.
    Stage::SpriteFrame* frame = Stage::SpriteFrame::Create(m_texture, Stage::Rect{{0, 0}, {20, 10}}, false,
                                                           Stage::Vec2{3, -1}, Stage::Size{40, 30});
    Sprite* sprite = Sprite::FromFrame(frame);
    // The sprite holds a reference of its own, so the frame is still alive for the comparison
    // below.
    frame->Release();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetShownFrame(), frame);
    // The content size is that of the untrimmed original, not of the visible region.
    EXPECT_EQ(sprite->getContentSize().width, 40.0f);
    EXPECT_EQ(sprite->getContentSize().height, 30.0f);
    sprite->setVertexZ(2.5f);
    Quad const& q = sprite->GetQuad();
    // Centred in 40 x 30 (left 10, bottom 10), moved by (3, -1).
    EXPECT_FLOAT_EQ(q.bottomLeft.x, 13.0f);
    EXPECT_FLOAT_EQ(q.bottomLeft.y, 9.0f);
    // The near corner plus the region's size: 13 + 20 = 33 and 9 + 10 = 19.
    EXPECT_FLOAT_EQ(q.topRight.x, 33.0f);
    EXPECT_FLOAT_EQ(q.topRight.y, 19.0f);
    EXPECT_FLOAT_EQ(q.topLeft.z, 2.5f);
}

TEST_F(SpriteTest, ColourAndOpacityReachEveryVertex)
{
    struct Case
    {
        bool tints;
        Stage::Color4B expected;
    };
    // When opacity tints the colour, channels are scaled by 128 / 255: 200 gives 100, 100 gives 50
    // and 50 gives 25, fractions dropped. Alpha is 128 in both cases.
    for (Case const& c : {Case{false, {200, 100, 50, 128}}, Case{true, {100, 50, 25, 128}}})
    {
        Sprite* sprite = Sprite::FromTexture(m_texture);
        sprite->setColor(Stage::Color3B{200, 100, 50});
        sprite->setOpacity(128);
        // Set after the colour and the opacity, so the quad has to reflect the switch as well as
        // the two values.
        sprite->SetOpacityTintsColour(c.tints);
        Quad const& q = sprite->GetQuad();
        for (Stage::Vertex const* v : {&q.topLeft, &q.bottomLeft, &q.topRight, &q.bottomRight})
        {
            EXPECT_EQ(v->colour.r, c.expected.r);
            EXPECT_EQ(v->colour.g, c.expected.g);
            EXPECT_EQ(v->colour.b, c.expected.b);
            EXPECT_EQ(v->colour.a, c.expected.a);
        }
    }
}

TEST_F(SpriteTest, ASpriteAloneDrawsItsQuadInOneCall)
{
    Stage::Scene* scene = StartScene();
    Sprite* sprite = Sprite::FromTexture(m_texture);
    // Three different channel values, so that a mixed-up channel order would show in the blue
    // value checked below.
    sprite->setColor(Stage::Color3B{1, 2, 3});
    scene->addChild(sprite);
    std::vector<Stage::DrawRecord> const quads = DrawQuadsFrame();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].vertexCount, 4u);
    EXPECT_EQ(quads[0].texture, m_texture);
    EXPECT_EQ(quads[0].colour.b, 3);
}

TEST_F(SpriteTest, ABatchDrawsItsVisibleSpritesInOneCall)
{
    Stage::Scene* scene = StartScene();
    // The second argument is the room for quads to start with, far more than the four sprites
    // need.
    SpriteBatch* batch = SpriteBatch::FromTexture(m_texture, 700);
    scene->addChild(batch);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 4; ++i)
    {
        sprites.push_back(Sprite::FromTexture(m_texture, Stage::Rect{{0, 0}, {10, 10}}));
        sprites.back()->setPosition(100.0f * static_cast<float>(i), 0.0f);
        // The z order falls from 3 to 0, so the sprites are added in the reverse of their drawing
        // order.
        ASSERT_TRUE(batch->AddSprite(sprites.back(), 3 - i));
    }
    // Hiding leaves the sprite in the child list: the batch still counts four children but sends
    // three quads, which is 3 x 4 = 12 vertices.
    sprites[1]->setVisible(false);

    std::vector<Stage::DrawRecord> const quads = DrawQuadsFrame();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].vertexCount, 12u); // three visible sprites
    EXPECT_EQ(quads[0].texture, m_texture);
    EXPECT_EQ(batch->LastQuadCount(), 3u);
    EXPECT_EQ(batch->getChildrenCount(), 4u);
    EXPECT_EQ(sprites[0]->GetBatch(), batch);
}

TEST_F(SpriteTest, ABatchRefusesSpritesOfAnotherTexture)
{
    SpriteBatch* batch = SpriteBatch::FromTexture(m_texture);
    Sprite* foreign = Sprite::FromTexture(m_other);
    Sprite* own = Sprite::FromTexture(m_texture);
    TestSupport::LogCapture log;
    // The two refused adds and the refused texture change below log one line apiece, which makes
    // the three counted at the end.
    EXPECT_FALSE(batch->AddSprite(foreign));
    EXPECT_FALSE(batch->AddSprite(nullptr));
    ASSERT_TRUE(batch->AddSprite(own));
    // A batch draws its sprites in one call with one texture, so a sprite inside it cannot change
    // to another. The refusal leaves its texture as it was.
    EXPECT_FALSE(own->SetTexture(m_other));
    EXPECT_EQ(own->GetTexture(), m_texture);
    EXPECT_EQ(log.Count("SPRITE:"), 3);
    EXPECT_EQ(batch->getChildrenCount(), 1u);
}

TEST_F(SpriteTest, ClipRectangleBracketsTheBatchDraw)
{
    Stage::Scene* scene = StartScene();
    SpriteBatch* batch = SpriteBatch::FromTexture(m_texture);
    batch->AddSprite(Sprite::FromTexture(m_texture));
    scene->addChild(batch);
    DrawQuadsFrame();
    EXPECT_TRUE(m_clipBackend->clips.empty()); // no clip rectangle: never touched

    batch->SetClipRect(Stage::Rect{{10, 20}, {30, 40}});
    DrawQuadsFrame();
    // One call sets the rectangle before the draw and one with zero width ends the clipping. The
    // earlier frame added nothing to the list, so both come from this frame.
    ASSERT_EQ(m_clipBackend->clips.size(), 2u);
    EXPECT_EQ(m_clipBackend->clips[0].origin.y, 20.0f);
    EXPECT_EQ(m_clipBackend->clips[0].size.width, 30.0f);
    EXPECT_EQ(m_clipBackend->clips[1].size.width, 0.0f); // switched off again after the draw
}

TEST_F(SpriteTest, BatchQuadsAreInBatchSpaceAndTheBufferGrows)
{
    Stage::Scene* scene = StartScene();
    // Room for two quads only, so five sprites force the buffer to grow.
    SpriteBatch* batch = SpriteBatch::FromTexture(m_texture, 2);
    scene->addChild(batch);
    for (int i = 0; i < 5; ++i)
    {
        Sprite* sprite = Sprite::FromTexture(m_texture, Stage::Rect{{0, 0}, {10, 10}});
        sprite->setPosition(50.0f, 40.0f);
        batch->AddSprite(sprite);
    }
    std::vector<Stage::DrawRecord> const quads = DrawQuadsFrame();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].vertexCount, 20u);
    EXPECT_GE(batch->GetCapacity(), 5u);
    // Anchored at its centre, a 10 x 10 sprite at (50, 40) spans (45, 35)-(55, 45) in batch space.
    ASSERT_EQ(m_clipBackend->lastQuads.size(), 5u);
    // The five sprites share one position, so the last quad can stand for them all; being last, it
    // also lies beyond the first room of two.
    Quad const& q = m_clipBackend->lastQuads[4];
    EXPECT_FLOAT_EQ(q.bottomLeft.x, 45.0f);
    EXPECT_FLOAT_EQ(q.bottomLeft.y, 35.0f);
    EXPECT_FLOAT_EQ(q.topRight.x, 55.0f);
    EXPECT_FLOAT_EQ(q.topRight.y, 45.0f);
    // Sprites added one at a time, inside the room and past it: every one is drawn each frame.
    for (int i = 6; i <= 12; ++i)
    {
        Sprite* sprite = Sprite::FromTexture(m_texture, Stage::Rect{{0, 0}, {10, 10}});
        // Moves the sprite by its own number so that its quad can be told apart: for i = 7 the
        // centre is at 57 and the left edge at 52. Finding that edge in the last quad shows that
        // the newest sprite was drawn, not an old quad repeated.
        sprite->setPosition(50.0f + static_cast<float>(i), 40.0f);
        batch->AddSprite(sprite);
        std::vector<Stage::DrawRecord> const more = DrawQuadsFrame();
        ASSERT_EQ(more.size(), 1u);
        EXPECT_EQ(more[0].vertexCount, 4u * static_cast<std::uint32_t>(i));
        ASSERT_EQ(m_clipBackend->lastQuads.size(), static_cast<std::size_t>(i));
        EXPECT_FLOAT_EQ(m_clipBackend->lastQuads.back().bottomLeft.x, 45.0f + static_cast<float>(i));
        EXPECT_GE(batch->GetCapacity(), static_cast<std::size_t>(i));
    }
}

TEST_F(SpriteTest, RemovingSpritesDuringADrawIsSafe)
{
    Stage::Scene* scene = StartScene();
    SpriteBatch* batch = SpriteBatch::FromTexture(m_texture);
    scene->addChild(batch);
    for (int i = 0; i < 3; ++i)
    {
        batch->AddSprite(Sprite::FromTexture(m_texture));
    }
    StageTest::JournalNode* remover = StageTest::MakeJournalNode(m_journal, "remover");
    // Empties the batch from inside the frame, after drawing has begun but before the batch has
    // its turn. The batch must then see the empty child list and not the three sprites it had when
    // the frame started.
    remover->onDraw = [batch](StageTest::JournalNode&) { batch->removeAllChildren(); };
    scene->addChild(remover, -1); // draws before the batch
    std::vector<Stage::DrawRecord> const quads = DrawQuadsFrame();
    // An empty batch makes no draw call at all, not one with zero quads.
    EXPECT_TRUE(quads.empty());
    EXPECT_EQ(batch->getChildrenCount(), 0u);
}
// What the batch and a lone sprite tell the backend of their colours, as the colours change: white and
// opaque everywhere is untinted, anything else (a hidden sprite too: it may be shown again) is not.
TEST_F(SpriteTest, UntintedDrawsFollowColourAndOpacityChanges)
{
    Stage::Scene* scene = StartScene();
    SpriteBatch* batch = SpriteBatch::FromTexture(m_texture);
    scene->addChild(batch);
    Sprite* a = Sprite::FromTexture(m_texture);
    Sprite* b = Sprite::FromTexture(m_texture);
    batch->AddSprite(a);
    batch->AddSprite(b);
    Sprite* alone = Sprite::FromTexture(m_texture);
    scene->addChild(alone);

    struct Case
    {
        char const* name;
        std::function<void()> change;
        bool batchUntinted;
        bool aloneUntinted;
    };
    Stage::Color3B const white{};
    // The changes add up: they run in order on the same nodes. Sprite b is hidden in the fifth
    // case and stays so, yet its opacity still decides the result. The lone sprite stays blue once
    // changed, which is why the last two cases expect it tinted.
    std::vector<Case> const cases = {
        {"all white", [] {}, true, true},
        {"one batch sprite red",
         [&] {
             a->setColor({255, 0, 0});
         },
         false, true},
        {"back to white", [&] { a->setColor(white); }, true, true},
        {"half opacity", [&] { b->setOpacity(128); }, false, true},
        {"hidden but translucent", [&] { b->setVisible(false); }, false, true},
        {"opaque again", [&] { b->setOpacity(255); }, true, true},
        {"tints by opacity at full opacity", [&] { b->SetOpacityTintsColour(true); }, true, true},
        {"lone sprite blue",
         [&] {
             alone->setColor({0, 0, 255});
         },
         true, false},
        {"tinted sprite added",
         [&]
         {
             Sprite* c = Sprite::FromTexture(m_texture);
             c->setColor({1, 2, 3});
             // Added last with the default z order, so it is at the back of the child list, where
             // the next case finds it for removal.
             batch->AddSprite(c);
         },
         false, false},
        {"and removed again", [&] { batch->removeChild(batch->getChildren().back()); }, true, false},
    };
    for (Case const& c : cases)
    {
        c.change();
        std::vector<Stage::DrawRecord> const quads = DrawQuadsFrame();
        // One record for the batch and one for the lone sprite, in the order they were added to
        // the scene.
        ASSERT_EQ(quads.size(), 2u) << c.name;
        EXPECT_EQ(quads[0].untinted, c.batchUntinted) << c.name;
        // The batch's own account of its last draw must agree with what the backend was told.
        EXPECT_EQ(batch->LastTint(), c.batchUntinted ? Stage::QuadTint::Untinted : Stage::QuadTint::Tinted)
            << c.name;
        EXPECT_EQ(quads[1].untinted, c.aloneUntinted) << c.name;
    }
}

// The batch keeps its typed sprite list between frames; every change of the child list outside a draw
// (adding, removing, reordering, a node that is not a sprite) reaches the next one.
TEST_F(SpriteTest, BatchFollowsChildListChangesBetweenFrames)
{
    Stage::Scene* scene = StartScene();
    SpriteBatch* batch = SpriteBatch::FromTexture(m_texture);
    scene->addChild(batch);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 3; ++i)
    {
        sprites.push_back(Sprite::FromTexture(m_texture, Stage::Rect{{0, 0}, {10, 10}}));
        sprites.back()->setPosition(100.0f * static_cast<float>(i), 0.0f);
        batch->AddSprite(sprites.back(), i);
    }
    // Draws a frame and lists the left edges of the quads in drawing order. The sprites are 10
    // wide and anchored at the centre, so one at x = 100 gives 95. The batch is the only source of
    // quads in this scene, so the last call is its own.
    auto lefts = [&]()
    {
        DrawQuadsFrame();
        std::vector<float> out;
        for (Quad const& q : m_clipBackend->lastQuads)
        {
            out.push_back(q.bottomLeft.x);
        }
        return out;
    };
    EXPECT_EQ(lefts(), (std::vector<float>{-5, 95, 195}));
    // A z order of 5 is above the 1 and 2 of the others, so the first sprite is now drawn last.
    batch->reorderChild(sprites[0], 5);
    EXPECT_EQ(lefts(), (std::vector<float>{95, 195, -5}));
    // Removal starts from the sprite and not from the batch, and must still reach the batch's
    // list.
    sprites[1]->removeFromParent();
    EXPECT_EQ(lefts(), (std::vector<float>{195, -5}));
    batch->addChild(Stage::Node::create(), -1); // not a sprite: skipped
    Sprite* late = Sprite::FromTexture(m_texture, Stage::Rect{{0, 0}, {10, 10}});
    late->setPosition(300.0f, 0.0f);
    // The order 9 puts it behind the 5 given to the first sprite, so its edge, 300 - 5 = 295,
    // comes last.
    batch->AddSprite(late, 9);
    EXPECT_EQ(lefts(), (std::vector<float>{195, -5, 295}));
    sprites[2]->setPosition(400.0f, 0.0f); // a moved sprite moves its quad; the same position does not
    sprites[2]->setPosition(400.0f, 0.0f);
    // Moving changes the edge to 400 - 5 = 395 but not the place in the drawing order.
    EXPECT_EQ(lefts(), (std::vector<float>{395, -5, 295}));
}

// Showing the frame already shown changes no reference; showing another moves the reference over.
TEST_F(SpriteTest, ShowingFramesKeepsExactlyOneReferenceToTheShownFrame)
{
    Stage::SpriteFrame* first = Stage::SpriteFrame::Create(m_texture, Stage::Rect{{0, 0}, {10, 10}});
    Stage::SpriteFrame* second = Stage::SpriteFrame::Create(m_texture, Stage::Rect{{10, 0}, {20, 10}});
    Sprite* sprite = Sprite::FromFrame(first);
    // Taken once both frames and the sprite exist. Both frames use this texture, so switching
    // between them must leave its count where it is.
    std::uint32_t const textureReferences = m_texture->ReferenceCount();
    // One reference belongs to this test, which created the frame, and one to the sprite.
    EXPECT_EQ(first->ReferenceCount(), 2u);
    ASSERT_TRUE(sprite->ShowFrame(first));
    EXPECT_EQ(first->ReferenceCount(), 2u);
    EXPECT_EQ(sprite->GetShownFrame(), first);
    ASSERT_TRUE(sprite->ShowFrame(second));
    // Only the test's reference is left on the first frame, while the second has gained the
    // sprite's.
    EXPECT_EQ(first->ReferenceCount(), 1u);
    EXPECT_EQ(second->ReferenceCount(), 2u);
    EXPECT_EQ(sprite->GetShownFrame(), second);
    // The content size follows the new frame, from 10 wide to 20.
    EXPECT_EQ(sprite->getContentSize().width, 20.0f);
    EXPECT_EQ(m_texture->ReferenceCount(), textureReferences);
    sprite->SetRegion(Stage::Rect{{0, 0}, {5, 5}}); // a region of its own forgets the frame
    EXPECT_EQ(sprite->GetShownFrame(), nullptr);
    EXPECT_EQ(second->ReferenceCount(), 1u);
    // Gives back the references from the two Create calls.
    first->Release();
    second->Release();
}

TEST_F(SpriteTest, TheRunnerClearsToItsClearColour)
{
    StartScene();
    // Kept so that the last line can put the runner's colour back after the test has changed it.
    Stage::Color4F const black = Runner().GetClearColour();
    EXPECT_EQ(m_backend->LastClearColour().r, 0.0f);
    EXPECT_EQ(black.a, 1.0f);
    Runner().SetClearColour(Stage::Color4F{0.25f, 0.5f, 0.75f, 1.0f});
    // The new colour reaches the backend with the next frame drawn, so the checks have to come
    // after this call.
    Runner().DrawFrame(1.0f / 60.0f);
    EXPECT_EQ(m_backend->ClearCount(), 1u);
    EXPECT_EQ(m_backend->LastClearColour().g, 0.5f);
    Runner().SetClearColour(black);
}
} // namespace
