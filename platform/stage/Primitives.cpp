// Immediate-mode primitives: each shape becomes one vertex list handed to the scene runner's backend
// with a null texture, the runner's current model-view matrix and the module's colour and blend state.
#include "platform/stage/Primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/stage/Log.h"
#include "platform/stage/SceneRunner.h"

namespace Stage::Primitives
{
namespace
{
// Collects the vertices of a shape, coloured from one shared state, and hands them to the runner's
// backend in a single draw call. The setters only change that state; a draw checks its input,
// builds its vertices through MakeVertex, which reads the current colour, and ends in Submit,
// which adds the matrix and blend function in force at that moment. A state change therefore
// affects later draws only. The bool from Submit travels back unchanged as the result of the draw.
struct State_s
{
    Color4B colour;
    float pointSize = 1.0f;
    BlendFunc blend;
    bool warnedNoBackend = false;
};

// The function-local static is built on first use, so a call made during another file's static
// initialisation still finds valid defaults.
State_s& State()
{
    static State_s state;
    return state;
}

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5 and so 128, while 1.7 is clamped first
// and gives 255.
std::uint8_t ToByte(float channel)
{
    // Clamping does not remove a NaN, and rounding one has no defined result. Infinities leave
    // here too, so positive infinity becomes 0, not 255.
    if (!std::isfinite(channel))
    {
        return 0;
    }
    float const clamped = std::clamp(channel, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

Vertex MakeVertex(Vec2 p, float z)
{
    Vertex v;
    v.x = p.x;
    v.y = p.y;
    v.z = z;
    v.colour = State().colour;
    return v;
}

// The backend, or null after one log line (repeated only after ResetState).
RenderBackend* Backend()
{
    // Fetched on every draw and not cached, so a backend installed later is picked up by the next
    // shape.
    RenderBackend* backend = SceneRunner::Instance().GetBackend();
    if (backend == nullptr && !State().warnedNoBackend)
    {
        State().warnedNoBackend = true;
        Log("PRIMITIVES: no render backend; shapes are not drawn\n");
    }
    return backend;
}

bool Submit(Primitive::Enum primitive, std::span<Vertex const> vertices)
{
    RenderBackend* backend = Backend();
    if (backend == nullptr)
    {
        return false;
    }
    // The matrix is read here, at submission, so the caller must have the wanted transform on top
    // of the stack when it draws.
    backend->DrawVertices(primitive, nullptr, SceneRunner::Instance().ModelViewStack().Top(), vertices,
                          State().blend);
    return true;
}

bool EnoughPoints(std::size_t count, std::size_t needed, char const* shape)
{
    if (count < needed)
    {
        Log("PRIMITIVES: %s needs at least %zu points, got %zu\n", shape, needed, count);
        return false;
    }
    return true;
}
} // namespace

void SetColour(Color4B colour)
{
    State().colour = colour;
}

void SetColour(float r, float g, float b, float a)
{
    State().colour = Color4B{ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
}

Color4B GetColour()
{
    return State().colour;
}

bool SetPointSize(float size)
{
    // The finite test is needed as well: NaN fails every comparison, so the test for zero or less
    // would let it through.
    if (!std::isfinite(size) || size <= 0.0f)
    {
        Log("PRIMITIVES: point size %g refused\n", static_cast<double>(size));
        return false;
    }
    State().pointSize = size;
    return true;
}

float GetPointSize()
{
    return State().pointSize;
}

void SetBlendFunc(BlendFunc blend)
{
    State().blend = blend;
}

BlendFunc GetBlendFunc()
{
    return State().blend;
}

void BindNoTexture()
{
    // Every vertex list here goes out with a null texture, so there is nothing to unbind.
}

void ResetState()
{
    // Assigning a whole fresh struct also resets any field added later and lets the
    // missing-backend line be logged again.
    State() = State_s{};
}

bool DrawPoint(Vec2 position, float z)
{
    // The span views the by-value parameter, which lives until DrawPoints has returned.
    return DrawPoints(std::span<Vec2 const>(&position, 1), z);
}

bool DrawPoints(std::span<Vec2 const> positions, float z)
{
    if (!EnoughPoints(positions.size(), 1, "points"))
    {
        return false;
    }
    float const size = State().pointSize;
    std::vector<Vertex> vertices;
    if (size <= 1.0f)
    {
        vertices.reserve(positions.size());
        for (Vec2 const p : positions)
        {
            vertices.push_back(MakeVertex(p, z));
        }
        return Submit(Primitive::Points, vertices);
    }
    // GL ES 2 point sprites are fixed at one pixel by the stock shader, so a larger point is a square
    // of two triangles centred on the position.
    float const h = size * 0.5f;
    // Two triangles without an index list take six vertices per point.
    vertices.reserve(positions.size() * 6);
    for (Vec2 const p : positions)
    {
        Vec2 const bl{p.x - h, p.y - h};
        Vec2 const br{p.x + h, p.y - h};
        Vec2 const tl{p.x - h, p.y + h};
        Vec2 const tr{p.x + h, p.y + h};
        // Both triangles run counter-clockwise and share the edge from br to tl. With size 4 at
        // (10, 10), h is 2 and the corners span 8 to 12 on each axis.
        for (Vec2 const corner : {bl, br, tl, tl, br, tr})
        {
            vertices.push_back(MakeVertex(corner, z));
        }
    }
    return Submit(Primitive::Triangles, vertices);
}

bool DrawLine(Vec2 from, Vec2 to, float z)
{
    return DrawLine(from, z, to, z);
}

bool DrawLine(Vec2 from, float fromZ, Vec2 to, float toZ)
{
    Vertex const vertices[2] = {MakeVertex(from, fromZ), MakeVertex(to, toZ)};
    return Submit(Primitive::Lines, vertices);
}

bool DrawPolygon(std::span<Vec2 const> points, float z)
{
    if (!EnoughPoints(points.size(), 2, "polygon outline"))
    {
        return false;
    }
    std::vector<Vertex> vertices;
    vertices.reserve(points.size());
    for (Vec2 const p : points)
    {
        vertices.push_back(MakeVertex(p, z));
    }
    // The loop primitive joins the last point to the first, so callers should not repeat the first
    // point.
    return Submit(Primitive::LineLoop, vertices);
}

bool DrawSolidPolygon(std::span<Vec2 const> points, float z)
{
    if (!EnoughPoints(points.size(), 3, "solid polygon"))
    {
        return false;
    }
    std::vector<Vertex> vertices;
    vertices.reserve(points.size());
    for (Vec2 const p : points)
    {
        vertices.push_back(MakeVertex(p, z));
    }
    // A fan over n points makes n - 2 triangles: five points give 0-1-2, 0-2-3 and 0-3-4. This is
    // why a concave outline can fill outside its edges.
    return Submit(Primitive::TriangleFan, vertices);
}

std::size_t CircleVertexCount(Circle const& circle)
{
    if (circle.segments < 3)
    {
        return 0;
    }
    // The extra one is the repeated first rim point: 32 segments give 33 vertices, or 34 with the
    // centre. Keep this in step with the loop in DrawCircle, which reserves by it.
    return static_cast<std::size_t>(circle.segments) + 1 + (circle.lineToCentre ? 1 : 0);
}

bool DrawCircle(Circle const& circle, float z)
{
    if (circle.segments < 3)
    {
        Log("PRIMITIVES: circle needs at least 3 segments, got %d\n", circle.segments);
        return false;
    }
    if (!std::isfinite(circle.radius) || !std::isfinite(circle.angleRadians))
    {
        Log("PRIMITIVES: circle with a radius or angle that is not finite\n");
        return false;
    }
    float const step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(circle.segments);
    std::vector<Vertex> vertices;
    vertices.reserve(CircleVertexCount(circle));
    for (int i = 0; i <= circle.segments; ++i)
    {
        // The closing point reuses angle 0 exactly, so the outline shuts without a rounding gap.
        float const a = circle.angleRadians + step * static_cast<float>(i == circle.segments ? 0 : i);
        // The scale is applied after the angle, so an ellipse keeps its axes along x and y;
        // angleRadians moves the start point and does not tilt the shape.
        Vec2 const p{circle.centre.x + circle.radius * std::cos(a) * circle.scaleX,
                     circle.centre.y + circle.radius * std::sin(a) * circle.scaleY};
        vertices.push_back(MakeVertex(p, z));
    }
    if (circle.lineToCentre)
    {
        // It must come last: the strip has just returned to the rim's start, so this vertex adds
        // the line from there to the centre.
        vertices.push_back(MakeVertex(circle.centre, z));
    }
    return Submit(Primitive::LineStrip, vertices);
}
} // namespace Stage::Primitives
