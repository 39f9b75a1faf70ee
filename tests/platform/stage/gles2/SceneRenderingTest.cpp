// The scene graph drawn end to end on the GL backend: the scene runner owns a Gles2Backend on the 64 x 64
// surfaceless target, its 2D projection maps one unit to one pixel, and sprites, batches, labels and
// primitives loaded through the stage's caches from generated files land where their nodes say.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/stage/BitmapFontDescriptor.h"
#include "platform/stage/BitmapLabel.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Layer.h"
#include "platform/stage/Primitives.h"
#include "platform/stage/Ref.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteBatch.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/SpriteFrameCache.h"
#include "platform/stage/TextureCache.h"
#include "platform/stage/View.h"
#include "tests/platform/stage/gles2/GlFixture.h"
#include "tests/support/TempDir.h"

extern "C" unsigned char* stbi_write_png_to_mem(unsigned char const* pixels, int stride, int x, int y, int n,
                                                int* length);

namespace GlTest
{
namespace
{
using Stage::Color4B;

constexpr Color4B Clear{0, 0, 0, 255}; // the runner clears every frame to opaque black
constexpr Color4B Dim{100, 60, 20, 255};
constexpr Color4B Solid{0, 200, 200, 255};
constexpr Color4B Transparent{0, 0, 0, 0};
constexpr Stage::BlendFunc Additive{Stage::Blend::One, Stage::Blend::One};

// An RGBA image filled with one colour, painted rectangle by rectangle; rows top first.
class Canvas
{
public:
    Canvas(int width, int height, Color4B fill) : m_width(width), m_height(height)
    {
        m_pixels.resize(static_cast<std::size_t>(width * height * 4));
        Fill(0, 0, width, height, fill);
    }
    void Fill(int left, int top, int width, int height, Color4B colour)
    {
        for (int y = top; y < top + height; ++y)
        {
            for (int x = left; x < left + width; ++x)
            {
                unsigned char* p = &m_pixels[static_cast<std::size_t>((y * m_width + x) * 4)];
                p[0] = colour.r;
                p[1] = colour.g;
                p[2] = colour.b;
                p[3] = colour.a;
            }
        }
    }
    std::string Png() const
    {
        int length = 0;
        unsigned char* png =
            stbi_write_png_to_mem(m_pixels.data(), m_width * 4, m_width, m_height, 4, &length);
        std::string bytes(reinterpret_cast<char*>(png), static_cast<std::size_t>(length));
        std::free(png);
        return bytes;
    }

private:
    int m_width;
    int m_height;
    std::vector<unsigned char> m_pixels;
};

// The 32 x 16 sheet "sheet.png" with its property list:
//   plain  (0, 0) 8 x 8, quadrants red | green over blue | white
//   turned (8, 0) shows 8 x 4 with the same quadrants, stored turned 90 degrees clockwise (4 x 8 pixels)
//   dim    (16, 0) 4 x 4 of Dim
//   solid  (24, 0) 8 x 8 of Solid
std::string SheetPng()
{
    Canvas canvas(32, 16, Transparent);
    canvas.Fill(0, 0, 4, 4, Red);
    canvas.Fill(4, 0, 4, 4, Green);
    canvas.Fill(0, 4, 4, 4, Blue);
    canvas.Fill(4, 4, 4, 4, White);
    // Turned clockwise the shown top-left corner goes to the stored top-right, top-right to bottom-right,
    // bottom-left to top-left and bottom-right to bottom-left.
    canvas.Fill(10, 0, 2, 4, Red);
    canvas.Fill(10, 4, 2, 4, Green);
    canvas.Fill(8, 0, 2, 4, Blue);
    canvas.Fill(8, 4, 2, 4, White);
    canvas.Fill(16, 0, 4, 4, Dim);
    canvas.Fill(24, 0, 8, 8, Solid);
    return canvas.Png();
}

std::string FrameEntry(std::string const& name, int x, int y, int width, int height, bool rotated)
{
    auto integer = [](char const* key, int value)
    { return std::string("<key>") + key + "</key><integer>" + std::to_string(value) + "</integer>"; };
    return "<key>" + name + "</key><dict>" + integer("x", x) + integer("y", y) + integer("width", width) +
           integer("height", height) + (rotated ? "<key>rotated</key><true/>" : "") + "</dict>";
}

std::string SheetPlist()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\"><dict><key>frames</key><dict>" +
           FrameEntry("plain", 0, 0, 8, 8, false) + FrameEntry("turned", 8, 0, 8, 4, true) +
           FrameEntry("dim", 16, 0, 4, 4, false) + FrameEntry("solid", 24, 0, 8, 8, false) +
           "</dict></dict></plist>\n";
}

// A node that draws through Primitives from its draw().
class ShapesNode : public Stage::Node
{
public:
    explicit ShapesNode(std::function<void()> shapes) : m_shapes(std::move(shapes)) {}
    void draw() override { m_shapes(); }

private:
    std::function<void()> m_shapes;
};

struct PixelCase
{
    int x, y;
    Color4B colour;
};

class SceneRenderingTest : public GlFixture
{
protected:
    void SetUp() override
    {
        GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        runner.End();
        runner.Resume();
        runner.SetDelegate(nullptr);
        runner.SetProjection(Stage::Projection::TwoD);
        m_gl = m_backend.get();
        runner.SetBackend(std::move(m_backend));
        Stage::View::Instance().SetFrameSize(Stage::Size{float(TargetSide), float(TargetSide)});
        Stage::View::Instance().SetDesignResolutionSize(float(TargetSide), float(TargetSide),
                                                        Stage::ResolutionPolicy::NoBorder);
        runner.SetView(&Stage::View::Instance());

        m_previousRoot = Stage::FileUtils::Instance().GetAssetRoot();
        Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
        Stage::SpriteFrameCache::Instance().RemoveAll();
        std::string const png = m_dir.Write("sheet.png", SheetPng());
        std::string const plist = m_dir.Write("sheet.plist", SheetPlist());
        m_sheetFrames = Stage::SpriteFrameCache::Instance().AddSheetFile(plist, png);
        m_sheet = Stage::TextureCache::Instance().TextureForName(png);
        m_scene = Stage::Scene::create();
        runner.RunWithScene(m_scene);
        m_running = true;
    }
    void TearDown() override
    {
        if (m_running)
        {
            Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
            runner.End();
            Stage::SpriteFrameCache::Instance().RemoveAll();
            Stage::BitmapFontCache::Instance().RemoveAll();
            Stage::TextureCache::Instance().Shutdown();
            Stage::Primitives::ResetState();
            runner.SetBackend(nullptr); // the GL objects go while the context is still current
            Stage::FileUtils::Instance().SetAssetRoot(m_previousRoot);
        }
        GlFixture::TearDown();
    }

    // Draws one frame of the scene through the runner.
    void DrawFrame() { Stage::SceneRunner::Instance().DrawFrame(1.0f / 60.0f); }

    void ExpectPixels(std::vector<PixelCase> const& cases)
    {
        for (PixelCase const& c : cases)
        {
            EXPECT_PIXEL(c.x, c.y, c.colour);
        }
    }

    // True when some pixel within one pixel of (x, y) shows the colour (rasterised lines land on
    // either side of an edge that falls on a pixel boundary).
    static bool ColourNear(int x, int y, Color4B colour)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            for (int dx = -1; dx <= 1; ++dx)
            {
                if (Near(Pixel(x + dx, y + dy), colour))
                {
                    return true;
                }
            }
        }
        return false;
    }

    static Stage::Sprite* FrameSprite(char const* frame, float x, float y, float scale)
    {
        Stage::Sprite* sprite = Stage::Sprite::FromFrameName(frame);
        if (sprite != nullptr)
        {
            sprite->setPosition(x, y);
            sprite->setScale(scale);
        }
        return sprite;
    }

    TestSupport::TempDir m_dir;
    std::string m_previousRoot;
    Stage::Gles2Backend* m_gl = nullptr; // owned by the runner
    Stage::Texture* m_sheet = nullptr;   // borrowed from the texture cache
    Stage::Scene* m_scene = nullptr;     // retained by the runner
    std::size_t m_sheetFrames = 0;
    bool m_running = false;
};

TEST_F(SceneRenderingTest, SheetFramesLandWhereTheSpritesAreWithTheirColoursRotatedFramesToo)
{
    ASSERT_EQ(m_sheetFrames, 4u);
    ASSERT_NE(m_sheet, nullptr);
    // plain: 8 x 8 at 3x centred on (16, 48), so x 4..28 and y 36..60; turned: 8 x 4 at 3x centred on
    // (44, 20), so x 32..56 and y 14..26. Each case is a quadrant's middle or a pixel just outside.
    Stage::Sprite* plain = FrameSprite("plain", 16, 48, 3);
    Stage::Sprite* turned = FrameSprite("turned", 44, 20, 3);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(turned, nullptr);
    m_scene->addChild(plain);
    m_scene->addChild(turned);
    DrawFrame();

    ExpectPixels({
        {10, 54, Red},
        {22, 54, Green},
        {10, 42, Blue},
        {22, 42, White},
        {2, 48, Clear},
        {30, 48, Clear},
        {16, 34, Clear},
        {16, 62, Clear},
        {38, 23, Red},
        {50, 23, Green},
        {38, 17, Blue},
        {50, 17, White},
        {30, 20, Clear},
        {58, 20, Clear},
        {44, 12, Clear},
        {44, 28, Clear},
    });
    EXPECT_EQ(m_gl->DrawCallCount(), 2u); // one per sprite that draws itself
}

TEST_F(SceneRenderingTest, BatchClipRectangleCutsTheSpriteAndEndsWithTheBatch)
{
    // solid at 6x covers x, y 8..56; the clip keeps x 16..36, y 24..36 of it.
    Stage::SpriteBatch* batch = Stage::SpriteBatch::FromTexture(m_sheet);
    ASSERT_NE(batch, nullptr);
    batch->AddSprite(FrameSprite("solid", 32, 32, 6));
    batch->SetClipRect(Stage::Rect{{16, 24}, {20, 12}});
    m_scene->addChild(batch);
    m_scene->addChild(FrameSprite("dim", 60, 60, 1)); // drawn after the batch, outside its clip
    DrawFrame();

    ExpectPixels({
        {16, 24, Solid},
        {35, 35, Solid},
        {26, 30, Solid}, // inside the clip
        {15, 30, Clear},
        {36, 30, Clear},
        {26, 23, Clear},
        {26, 36, Clear}, // just outside it
        {10, 10, Clear},
        {54, 54, Clear}, // the sprite's corners
        {60, 60, Dim},   // clipping ended
    });
}

TEST_F(SceneRenderingTest, AdditiveSpritesAddTheirColours)
{
    // Two dim sprites at 4x (16 x 16): x 16..32 and 24..40, overlapping in 24..32.
    for (float x : {24.0f, 32.0f})
    {
        Stage::Sprite* sprite = FrameSprite("dim", x, 32, 4);
        ASSERT_NE(sprite, nullptr);
        sprite->SetBlend(Additive);
        m_scene->addChild(sprite);
    }
    DrawFrame();

    Color4B const twice{200, 120, 40, 255};
    ExpectPixels({{20, 32, Dim}, {28, 32, twice}, {36, 32, Dim}, {44, 32, Clear}});
}

TEST_F(SceneRenderingTest, BitmapLabelGlyphsCoverTheirLetterRectanglesOnly)
{
    // A 32 x 16 page: A is an opaque 6 x 10 block at (0, 0), B an opaque 5 x 8 block at (8, 0).
    Canvas page(32, 16, Transparent);
    page.Fill(0, 0, 6, 10, White);
    page.Fill(8, 0, 5, 8, White);
    m_dir.Write("tiny_0.png", page.Png());
    m_dir.Write("tiny.fnt", "info face=\"Tiny\" size=10\n"
                            "common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1\n"
                            "page id=0 file=\"tiny_0.png\"\n"
                            "char id=65 x=0 y=0 width=6 height=10 xoffset=1 yoffset=1 xadvance=8 page=0\n"
                            "char id=66 x=8 y=0 width=5 height=8 xoffset=0 yoffset=3 xadvance=7 page=0\n"
                            "kernings count=1\nkerning first=65 second=66 amount=-1\n");
    Stage::BitmapLabel* label = Stage::BitmapLabel::create("AB\nBA", "tiny.fnt");
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->GetLetterCount(), 4u);
    constexpr float Scale = 2.0f;
    Stage::Vec2 const origin{6.0f, 8.0f};
    label->setAnchorPoint(Stage::Vec2{0.0f, 0.0f});
    label->setPosition(origin);
    label->setScale(Scale);
    m_scene->addChild(label);
    DrawFrame();

    // Each letter's rectangle in window pixels, from the label's own layout.
    struct Box
    {
        float left, bottom, right, top;
    };
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < label->GetLetterCount(); ++i)
    {
        Stage::Sprite const* letter = label->GetLetter(i);
        Stage::Vec2 const centre = letter->getPosition();
        Stage::Size const size = letter->getContentSize();
        boxes.push_back(Box{
            origin.x + Scale * (centre.x - size.width / 2), origin.y + Scale * (centre.y - size.height / 2),
            origin.x + Scale * (centre.x + size.width / 2), origin.y + Scale * (centre.y + size.height / 2)});
    }
    // Inside each box (one pixel in from its edges, where filtering blends with the page's clear texels)
    // every pixel is the glyph's white; no pixel more than one pixel outside every box is touched.
    int covered = 0;
    for (int y = 0; y < TargetSide; ++y)
    {
        for (int x = 0; x < TargetSide; ++x)
        {
            float const cx = float(x) + 0.5f;
            float const cy = float(y) + 0.5f;
            bool inside = false;
            bool nearBox = false;
            for (Box const& b : boxes)
            {
                inside =
                    inside || (cx > b.left + 1 && cx < b.right - 1 && cy > b.bottom + 1 && cy < b.top - 1);
                nearBox =
                    nearBox || (cx > b.left - 1 && cx < b.right + 1 && cy > b.bottom - 1 && cy < b.top + 1);
            }
            if (inside)
            {
                EXPECT_PIXEL(x, y, White);
                ++covered;
            }
            else if (!nearBox)
            {
                EXPECT_PIXEL(x, y, Clear);
            }
        }
    }
    // Two A blocks (12 x 20 less the rim) and two B blocks (10 x 16 less the rim), overlaps aside.
    EXPECT_GE(covered, 2 * (10 * 18) + 2 * (8 * 14) - 40);
    EXPECT_EQ(m_gl->DrawCallCount(), 1u); // every letter is on the one page
}

TEST_F(SceneRenderingTest, PrimitivesDrawWhereAsked)
{
    Stage::Vec2 const square[] = {{8, 16}, {24, 16}, {24, 32}, {8, 32}};
    Stage::Primitives::Circle circle;
    circle.centre = Stage::Vec2{44, 40};
    circle.radius = 12;
    circle.segments = 64;
    ShapesNode* shapes = new ShapesNode(
        [&]()
        {
            Stage::Primitives::SetColour(Red);
            Stage::Primitives::DrawLine(Stage::Vec2{4, 4.5f}, Stage::Vec2{60, 4.5f}, 0);
            Stage::Primitives::SetColour(Green);
            Stage::Primitives::DrawSolidPolygon(square, 0);
            Stage::Primitives::SetColour(Blue);
            Stage::Primitives::DrawCircle(circle, 0);
        });
    shapes->Autorelease();
    m_scene->addChild(shapes);
    DrawFrame();

    ExpectPixels({
        {10, 4, Red},
        {32, 4, Red},
        {58, 4, Red},
        {32, 7, Clear},
        {32, 1, Clear},
        {62, 4, Clear}, // line
        {16, 24, Green},
        {9, 17, Green},
        {23, 31, Green},
        {26, 24, Clear},
        {16, 34, Clear}, // square
        {44, 40, Clear},
        {44, 46, Clear},
        {50, 40, Clear}, // circle's inside
    });
    struct RimCase
    {
        int x, y;
    } const rim[] = {{56, 40}, {44, 52}, {32, 40}, {44, 28}};
    for (RimCase const& r : rim)
    {
        EXPECT_TRUE(ColourNear(r.x, r.y, Blue)) << "no rim pixel near (" << r.x << "," << r.y << ")";
    }
    EXPECT_EQ(m_gl->DrawCallCount(), 3u); // one per shape
}

TEST_F(SceneRenderingTest, BatchOfAHundredSpritesIsOneDrawCall)
{
    // A 10 x 10 grid of solid sprites at half size (4 x 4 pixels) every 6 pixels, from (4, 4).
    Stage::SpriteBatch* batch = Stage::SpriteBatch::FromTexture(m_sheet);
    ASSERT_NE(batch, nullptr);
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_TRUE(
            batch->AddSprite(FrameSprite("solid", float(4 + 6 * (i % 10)), float(4 + 6 * (i / 10)), 0.5f)));
    }
    m_scene->addChild(batch);
    DrawFrame();

    EXPECT_EQ(m_gl->DrawCallCount(), 1u);
    EXPECT_EQ(Stage::SceneRunner::Instance().GetDrawCallCount(), 1u);
    EXPECT_EQ(batch->LastQuadCount(), 100u);
    for (int i = 0; i < 100; ++i)
    {
        int const x = 4 + 6 * (i % 10);
        int const y = 4 + 6 * (i / 10);
        EXPECT_PIXEL(x, y, Solid);
        EXPECT_PIXEL(x + 2, y + 2, Clear); // the gap towards the next sprite
    }
}
} // namespace
} // namespace GlTest
