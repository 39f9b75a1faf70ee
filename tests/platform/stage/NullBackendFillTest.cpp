// The null backend's fill count: the window pixels each frame's draws cover, clipped to the window and
// to the clip in force, summed over overlapping draws, and that over the window's pixels.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/stage/Matrix.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
using Stage::Quad;
using Stage::Rect;
using Stage::Vertex;

// The window is 100 x 200, so 20000 pixels: the figure the expected overdraw is divided by below.
constexpr float kWidth = 100.0f;
constexpr float kHeight = 200.0f;

// Builds an axis-aligned quad from its lower left corner. The y axis points up, so the top corners
// are the ones at y + h.
Quad QuadAt(float x, float y, float w, float h)
{
    Quad q;
    q.topLeft.x = x;
    q.topLeft.y = y + h;
    q.bottomLeft.x = x;
    q.bottomLeft.y = y;
    q.topRight.x = x + w;
    q.topRight.y = y + h;
    q.bottomRight.x = x + w;
    q.bottomRight.y = y;
    return q;
}

struct Draw
{
    enum Kind
    {
        ColourQuad,
        Quads,
        Strip,
        Fan,
        Lines,
    } kind;
    Rect rect;
    Rect clip; // zero size: none
};

struct Case
{
    char const* what;
    std::vector<Draw> draws;
    double filled;
};

// Records one frame of the given draws on a fresh backend, so no count carries over between cases.
// Returns the filled pixels and writes the overdraw of the same frame through the reference.
double FilledBy(std::vector<Draw> const& draws, double& overdraw)
{
    Stage::NullBackend backend;
    // Counting is off by default; without this call both results would be zero.
    backend.SetFillCounting(true);
    // The projection spans exactly the window's size, so one unit is one pixel and the expected
    // areas can be read off the rectangles.
    backend.BeginFrame(Stage::Size{kWidth, kHeight},
                       Stage::Orthographic(0.0f, kWidth, 0.0f, kHeight, -1.0f, 1.0f));
    Stage::Mat4 const identity = Stage::Mat4::Identity();
    for (Draw const& d : draws)
    {
        // Set for each draw, even when it is empty, so that a clip from the draw before does not
        // stay in force.
        backend.SetClipRect(d.clip);
        float const x = d.rect.origin.x;
        float const y = d.rect.origin.y;
        float const w = d.rect.size.width;
        float const h = d.rect.size.height;
        // Strip order is lower left, lower right, upper left, upper right; the triangles 0-1-2 and
        // 1-2-3 together cover the rectangle once.
        std::array<Vertex, 4> strip{};
        strip[0].x = x;
        strip[0].y = y;
        strip[1].x = x + w;
        strip[1].y = y;
        strip[2].x = x;
        strip[2].y = y + h;
        strip[3].x = x + w;
        strip[3].y = y + h;
        std::array<Vertex, 4> fan = strip;
        // A fan must walk round the outline, so the last two corners change places. In strip order
        // its triangles 0-1-2 and 0-2-3 would overlap and leave the right-hand side bare.
        fan[2] = strip[3];
        fan[3] = strip[2];
        Quad const quad = QuadAt(x, y, w, h);
        switch (d.kind)
        {
        case Draw::ColourQuad:
            backend.DrawColourQuad(identity, d.rect, 0.0f, Stage::Color4B{}, Stage::BlendFunc{});
            break;
        case Draw::Quads:
            backend.DrawQuads(nullptr, identity, std::span<Quad const>(&quad, 1), Stage::BlendFunc{});
            break;
        case Draw::Strip:
            backend.DrawVertices(Stage::Primitive::TriangleStrip, nullptr, identity, strip,
                                 Stage::BlendFunc{});
            break;
        case Draw::Fan:
            backend.DrawVertices(Stage::Primitive::TriangleFan, nullptr, identity, fan, Stage::BlendFunc{});
            break;
        case Draw::Lines:
            backend.DrawVertices(Stage::Primitive::Lines, nullptr, identity, strip, Stage::BlendFunc{});
            break;
        }
    }
    backend.EndFrame();
    // Read after EndFrame, because these values describe the last finished frame.
    overdraw = backend.LastOverdraw();
    return backend.LastFilledPixels();
}

TEST(NullBackendFill, EachFrameCountsThePixelsItsDrawsCoverInsideTheWindowAndTheClip)
{
    Rect const whole{{0, 0}, {kWidth, kHeight}};
    Rect const none{};
    // The areas follow from the part inside the window. Half past the left edge, x runs from -50
    // to 50 and 50 x 200 = 10000 remain; the clip leaves 30 x 40 = 1200. Overlaps count again: sky
    // 20000, cloud 100 x 50 = 5000 and sprite 20 x 30 = 600 add up to 25600, an overdraw of 1.28.
    Case const cases[] = {
        {"a colour quad over the window", {{Draw::ColourQuad, whole, none}}, 20000.0},
        {"a textured quad over the window", {{Draw::Quads, whole, none}}, 20000.0},
        {"a strip over the window", {{Draw::Strip, whole, none}}, 20000.0},
        {"a fan over the window", {{Draw::Fan, whole, none}}, 20000.0},
        {"lines fill nothing", {{Draw::Lines, whole, none}}, 0.0},
        {"half past the left edge", {{Draw::Quads, Rect{{-50, 0}, {100, 200}}, none}}, 10000.0},
        {"wholly outside", {{Draw::Quads, Rect{{150, 300}, {40, 40}}, none}}, 0.0},
        {"larger than the window", {{Draw::ColourQuad, Rect{{-100, -100}, {400, 400}}, none}}, 20000.0},
        {"inside a clip", {{Draw::Quads, whole, Rect{{10, 20}, {30, 40}}}}, 1200.0},
        {"a sky, a cloud over it and a small sprite",
         {{Draw::ColourQuad, whole, none},
          {Draw::Quads, Rect{{0, 100}, {100, 50}}, none},
          {Draw::Quads, Rect{{10, 10}, {20, 30}}, none}},
         25600.0},
    };
    for (Case const& c : cases)
    {
        double overdraw = 0.0;
        // This call also fills in overdraw, so it has to come before the check on the next line.
        EXPECT_NEAR(FilledBy(c.draws, overdraw), c.filled, 0.01) << c.what;
        EXPECT_NEAR(overdraw, c.filled / 20000.0, 1e-6) << c.what;
    }
}

TEST(NullBackendFill, AFrameStartsItsCountAfresh)
{
    Stage::NullBackend backend;
    backend.SetFillCounting(true);
    Stage::Mat4 const projection = Stage::Orthographic(0.0f, kWidth, 0.0f, kHeight, -1.0f, 1.0f);
    Rect const whole{{0, 0}, {kWidth, kHeight}};
    backend.BeginFrame(Stage::Size{kWidth, kHeight}, projection);
    backend.DrawColourQuad(Stage::Mat4::Identity(), whole, 0.0f, Stage::Color4B{}, Stage::BlendFunc{});
    // The same quad a second time: 40000 pixels over a window of 20000 give 2.
    backend.DrawColourQuad(Stage::Mat4::Identity(), whole, 0.0f, Stage::Color4B{}, Stage::BlendFunc{});
    backend.EndFrame();
    EXPECT_NEAR(backend.LastOverdraw(), 2.0, 1e-6);
    // A frame without draws must end at zero rather than keep the 40000 of the one before.
    backend.BeginFrame(Stage::Size{kWidth, kHeight}, projection);
    backend.EndFrame();
    EXPECT_EQ(backend.LastFilledPixels(), 0.0);
}
} // namespace

// Off (the default), the count costs nothing and says nothing: a frame timed on the backend pays only
// for its recording.
TEST(NullBackendFill, OffByDefaultAFrameCountsNothing)
{
    Stage::NullBackend backend;
    Rect const whole{{0, 0}, {kWidth, kHeight}};
    backend.BeginFrame(Stage::Size{kWidth, kHeight},
                       Stage::Orthographic(0.0f, kWidth, 0.0f, kHeight, -1.0f, 1.0f));
    backend.DrawColourQuad(Stage::Mat4::Identity(), whole, 0.0f, Stage::Color4B{}, Stage::BlendFunc{});
    backend.EndFrame();
    EXPECT_EQ(backend.LastFilledPixels(), 0.0);
    EXPECT_EQ(backend.LastOverdraw(), 0.0);
    // The draw is still recorded; it is just the pixel count that stays away.
    EXPECT_EQ(backend.LastFrame().size(), 1u);
}
