// Immediate-mode primitives on the null backend: one draw call per shape with the right assembly,
// vertex count, colour, depth, blend function and (through a backend that keeps vertices) positions.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "platform/stage/Primitives.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/null/NullBackend.h"
#include "tests/support/LogCapture.h"

namespace
{
namespace Prim = Stage::Primitives;

// The null backend, also keeping every vertex list it was given.
class KeepingBackend : public Stage::NullBackend
{
public:
    void DrawVertices(Stage::Primitive::Enum primitive, Stage::Texture const* texture,
                      Stage::Mat4 const& modelView, std::span<Stage::Vertex const> vertices,
                      Stage::BlendFunc blend) override
    {
        // The base class records the draw first, so tests can look at both the record and the
        // vertices of the same call.
        NullBackend::DrawVertices(primitive, texture, modelView, vertices, blend);
        // Copied, because the span merely refers to memory of the caller that may be gone or
        // reused after the call.
        lists.emplace_back(vertices.begin(), vertices.end());
    }
    // One list for each call in order of drawing. It is not cleared between frames, so an index
    // counts from the creation of the backend.
    std::vector<std::vector<Stage::Vertex>> lists;
};

class PrimitivesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        // The runner is shared between tests; whatever ran before is ended before its backend is
        // exchanged.
        runner.End();
        auto backend = std::make_unique<KeepingBackend>();
        // Taken before the move below, which leaves the unique_ptr empty. The runner then owns the
        // backend, and this pointer is valid as long as the runner keeps it.
        m_backend = backend.get();
        runner.SetBackend(std::move(backend));
        runner.ModelViewStack().LoadIdentity();
        // Colour, point size and blend function live outside the fixture, so they are reset on
        // both sides of a test.
        Prim::ResetState();
    }
    void TearDown() override { Prim::ResetState(); }

    // Needs at least one draw in the current frame, as back() on an empty record list is
    // undefined.
    Stage::DrawRecord const& Last() const { return m_backend->CurrentFrame().back(); }

    KeepingBackend* m_backend = nullptr; // owned by the runner
};

TEST_F(PrimitivesTest, EachShapeIsOneUntexturedDrawWithItsAssemblyCountColourAndDepth)
{
    std::vector<Stage::Vec2> const square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case
    {
        char const* name;
        // One signature for all shapes lets them share a table; those that need no point list
        // ignore the argument.
        bool (*draw)(std::vector<Stage::Vec2> const&);
        Stage::Primitive::Enum primitive;
        std::uint32_t vertices;
        float z;
    };
    // The circle of 12 segments takes 13 vertices, because a line strip has to repeat its first
    // point to close. In "line3" the two ends have different depths, and the record shows that of
    // the first.
    Case const cases[] = {
        {"point",
         [](auto const&) {
             return Prim::DrawPoint({1, 2}, 3.0f);
         },
         Stage::Primitive::Points, 1, 3.0f},
        {"points", [](auto const& p) { return Prim::DrawPoints(p, -2.0f); }, Stage::Primitive::Points, 4,
         -2.0f},
        {"line",
         [](auto const&) {
             return Prim::DrawLine({0, 0}, {5, 5}, 7.0f);
         },
         Stage::Primitive::Lines, 2, 7.0f},
        {"line3",
         [](auto const&) {
             return Prim::DrawLine({0, 0}, 1.5f, {5, 5}, 9.0f);
         },
         Stage::Primitive::Lines, 2, 1.5f},
        {"outline", [](auto const& p) { return Prim::DrawPolygon(p, 4.0f); }, Stage::Primitive::LineLoop, 4,
         4.0f},
        {"solid", [](auto const& p) { return Prim::DrawSolidPolygon(p, 5.0f); },
         Stage::Primitive::TriangleFan, 4, 5.0f},
        {"circle",
         [](auto const&) {
             return Prim::DrawCircle(Prim::Circle{{0, 0}, 3.0f, 0.0f, 12}, 6.0f);
         },
         Stage::Primitive::LineStrip, 13, 6.0f},
    };
    // Set once before the loop: the colour has to hold from one draw to the next.
    Prim::SetColour(Stage::Color4B{10, 20, 30, 40});
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Draws pile up in the same frame, so one call per shape shows as growth by one.
        std::size_t const before = m_backend->CurrentFrame().size();
        ASSERT_TRUE(c.draw(square));
        ASSERT_EQ(m_backend->CurrentFrame().size(), before + 1);
        Stage::DrawRecord const& r = Last();
        EXPECT_EQ(r.kind, Stage::DrawKind::Vertices);
        EXPECT_EQ(r.primitive, c.primitive);
        EXPECT_EQ(r.vertexCount, c.vertices);
        EXPECT_EQ(r.texture, nullptr);
        EXPECT_FLOAT_EQ(r.z, c.z);
        EXPECT_EQ(r.colour.r, 10);
        EXPECT_EQ(r.colour.a, 40);
        EXPECT_TRUE(r.blend == Stage::BlendFunc{});
    }
    // The per-end depth reaches the second vertex too.
    EXPECT_FLOAT_EQ(m_backend->lists[3][1].z, 9.0f);
}

TEST_F(PrimitivesTest, CircleRimIsScaledPerAxisClosedAndEndsAtTheCentre)
{
    struct Case
    {
        Prim::Circle circle;
        std::size_t vertices;
    };
    // The count is the segments, plus one closing point, plus one more if a line runs to the
    // centre: 10 + 1 + 1 = 12, 10 + 1 = 11 and 3 + 1 + 1 = 5.
    Case const cases[] = {
        {{{100, 50}, 10.0f, 0.0f, 10, true, 2.0f, 0.5f}, 12},
        {{{0, 0}, 4.0f, std::numbers::pi_v<float> / 2.0f, 10, false, 1.0f, 1.0f}, 11},
        {{{-5, 5}, 1.0f, 0.3f, 3, true, 3.0f, 3.0f}, 5},
    };
    for (Case const& c : cases)
    {
        Prim::Circle const& k = c.circle;
        ASSERT_TRUE(Prim::DrawCircle(k, 2.0f));
        EXPECT_EQ(Prim::CircleVertexCount(k), c.vertices);
        std::vector<Stage::Vertex> const& v = m_backend->lists.back();
        ASSERT_EQ(v.size(), c.vertices);
        float const step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(k.segments);
        for (int i = 0; i < k.segments; ++i)
        {
            // The rim starts at the given angle and runs in equal steps, each axis scaled on its
            // own. The first circle starts at 100 + 10 x 1 x 2 = 120, 50; the second, a quarter
            // turn on, at 0, 4.
            float const a = k.angleRadians + step * static_cast<float>(i);
            EXPECT_NEAR(v[i].x, k.centre.x + k.radius * std::cos(a) * k.scaleX, 1e-4f) << i;
            EXPECT_NEAR(v[i].y, k.centre.y + k.radius * std::sin(a) * k.scaleY, 1e-4f) << i;
            EXPECT_FLOAT_EQ(v[i].z, 2.0f);
        }
        // The vertex after the last segment repeats the first, so the strip closes without a gap.
        std::size_t const closing = static_cast<std::size_t>(k.segments);
        EXPECT_FLOAT_EQ(v[closing].x, v[0].x);
        EXPECT_FLOAT_EQ(v[closing].y, v[0].y);
        if (k.lineToCentre)
        {
            EXPECT_FLOAT_EQ(v.back().x, k.centre.x);
            EXPECT_FLOAT_EQ(v.back().y, k.centre.y);
        }
    }
}

TEST_F(PrimitivesTest, StateColourFloatsPointSizeBlendAndModelViewReachTheDraw)
{
    // Half of 255 is 127.5 and rounds up to 128; -3 is clamped to 0 and 2 to 255.
    Prim::SetColour(1.0f, 0.5f, -3.0f, 2.0f); // clamped, rounded
    Stage::Color4B const c = Prim::GetColour();
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 128);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 255);

    Stage::BlendFunc const additive{Stage::Blend::SrcAlpha, Stage::Blend::One};
    Prim::SetBlendFunc(additive);
    Prim::BindNoTexture();
    Stage::SceneRunner::Instance().ModelViewStack().Load(Stage::Translation(3, 4, 0));
    ASSERT_TRUE(Prim::DrawLine({0, 0}, {1, 1}, 0.0f));
    EXPECT_TRUE(Last().blend == additive);
    // Elements 12 and 13 hold the x and y translation, as the matrix is stored column by column.
    EXPECT_FLOAT_EQ(Last().modelView.m[12], 3.0f);
    EXPECT_FLOAT_EQ(Last().modelView.m[13], 4.0f);

    // A point larger than one unit is a square of two triangles around it.
    ASSERT_TRUE(Prim::SetPointSize(4.0f));
    // Size 4 reaches 2 to each side, so the corners lie at 8 and 12 across, 18 and 22 up. Two
    // triangles take six vertices, two of the corners being used twice.
    ASSERT_TRUE(Prim::DrawPoint({10, 20}, 1.0f));
    EXPECT_EQ(Last().primitive, Stage::Primitive::Triangles);
    ASSERT_EQ(Last().vertexCount, 6u);
    for (Stage::Vertex const& v : m_backend->lists.back())
    {
        // Taking the absolute distance accepts the corners in whatever order they are emitted.
        EXPECT_FLOAT_EQ(std::fabs(v.x - 10.0f), 2.0f);
        EXPECT_FLOAT_EQ(std::fabs(v.y - 20.0f), 2.0f);
    }

    TestSupport::LogCapture log;
    EXPECT_FALSE(Prim::SetPointSize(0.0f));
    EXPECT_FALSE(Prim::SetPointSize(NAN));
    // A refused size leaves the last good one in force.
    EXPECT_FLOAT_EQ(Prim::GetPointSize(), 4.0f);
    EXPECT_EQ(log.Count("PRIMITIVES: point size"), 2);

    Prim::ResetState();
    EXPECT_EQ(Prim::GetColour().g, 255);
    EXPECT_FLOAT_EQ(Prim::GetPointSize(), 1.0f);
    EXPECT_TRUE(Prim::GetBlendFunc() == Stage::BlendFunc{});
}

TEST_F(PrimitivesTest, RefusalsDrawNothingAndLog)
{
    TestSupport::LogCapture log;
    std::vector<Stage::Vec2> const two = {{0, 0}, {1, 0}};
    std::size_t const before = m_backend->CurrentFrame().size();
    EXPECT_FALSE(Prim::DrawSolidPolygon(two, 0.0f));
    EXPECT_FALSE(Prim::DrawPolygon(std::span<Stage::Vec2 const>(two.data(), 1), 0.0f));
    EXPECT_FALSE(Prim::DrawPoints({}, 0.0f));
    EXPECT_FALSE(Prim::DrawCircle(Prim::Circle{{0, 0}, 1.0f, 0.0f, 2}, 0.0f));
    // Gives 0 for the same circle that DrawCircle refuses. It logs nothing itself, so the four
    // lines below come from the four refused draws.
    EXPECT_EQ(Prim::CircleVertexCount(Prim::Circle{{0, 0}, 1.0f, 0.0f, 2}), 0u);
    EXPECT_EQ(m_backend->CurrentFrame().size(), before);
    EXPECT_EQ(log.Count("PRIMITIVES:"), 4);

    // Without a backend: false, one log line however many shapes.
    Stage::SceneRunner::Instance().SetBackend(nullptr);
    // The runner owned the backend that was just replaced, so the pointer no longer refers to a
    // live object; Last() must not be used from here on.
    m_backend = nullptr;
    log.Clear();
    EXPECT_FALSE(Prim::DrawLine({0, 0}, {1, 1}, 0.0f));
    EXPECT_FALSE(Prim::DrawPoint({0, 0}, 0.0f));
    // Two refused shapes, one line: a missing backend is not reported again for each draw.
    EXPECT_EQ(log.Count("PRIMITIVES: no render backend"), 1);
    // Puts a backend back into the shared runner, so the tests that follow do not start without
    // one.
    Stage::SceneRunner::Instance().SetBackend(std::make_unique<Stage::NullBackend>());
}
} // namespace
