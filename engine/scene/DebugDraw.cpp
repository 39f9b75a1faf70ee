// Immediate-mode shapes and texts: recorded for the frame, drawn at once through the stage's
// primitives while a renderer is in its safe place to render, dropped at the end of the frame.
#include "engine/scene/DebugDraw.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/core/Maths.h"
#include "platform/stage/Primitives.h"

namespace Engine::Debug {

// Turns each draw call into a Shape_s and passes it to Request, which stamps it with the current
// layer, depth and ratio. From there it either goes straight to DrawNow or waits in the frame
// list. Texts take a shorter path: they are formatted and recorded whether or not a renderer is in
// its safe place. Layer, depth, ratio and the safe flag are shared static state, so they must be
// set before the calls they should affect. ProcessStrings empties both lists.
std::string DebugDraw_c::m_currentDrawLayerName = DebugDraw_c::DefaultLayerName;
float DebugDraw_c::m_currentDrawLayerZ = 0.0f;
float DebugDraw_c::m_debugDrawRatio = 1.0f;
bool DebugDraw_c::m_isInSafePlaceToRender = false;
std::vector<DebugDraw_c::Shape_s> DebugDraw_c::m_frameShapes;
std::vector<DebugDraw_c::Text_s> DebugDraw_c::m_frameTexts;

namespace {
constexpr float kPi = 3.14159265f;

Stage::Vec2 Scaled(b2Vec2 const& v, float ratio) { return Stage::Vec2{v.x * ratio, v.y * ratio}; }

void FillPolygon(std::vector<Stage::Vec2> const& points, float z) { Stage::Primitives::DrawSolidPolygon(points, z); }

// Filled sector up to 180 degrees: 17 arc points from direction - width / 2, then the centre.
void FillSector(b2Vec2 const& centre, float radius, float direction, float width, float ratio, float z)
{
    std::vector<Stage::Vec2> points;
    points.reserve(18);
    for (int i = 0; i <= 16; ++i) {
        // The angle advances by width / 16 in degrees and is then turned into radians. Direction 0
        // and width 90 run from -45 to 45 in steps of 5.625.
        float const angle = (direction - width / 2.0f + static_cast<float>(i) * width / 16.0f) * kPi / 180.0f;
        points.push_back(Scaled(b2Vec2(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)), ratio));
    }
    points.push_back(Scaled(centre, ratio));
    FillPolygon(points, z);
}
} // namespace

void DebugDraw_c::SetDrawLayer(std::string const& name, float z)
{
    m_currentDrawLayerName = name;
    m_currentDrawLayerZ = z;
}

void DebugDraw_c::SetDrawLayer(std::string const& name) { SetDrawLayer(name, 0.0f); }

void DebugDraw_c::Request(Shape_s&& shape)
{
    // Layer and ratio are copied at the time of the request, so changing them later does not alter
    // shapes already recorded.
    shape.m_layerName = m_currentDrawLayerName;
    shape.m_ratio = m_debugDrawRatio;
    if (shape.m_kind != ShapeKind::Line3) {
        shape.m_vertexZ = m_currentDrawLayerZ;
    }
    // A shape drawn at once is not recorded as well, so GetFrameShapes does not show it.
    if (m_isInSafePlaceToRender) {
        DrawNow(shape);
        return;
    }
    m_frameShapes.push_back(std::move(shape));
}

void DebugDraw_c::DrawNow(Shape_s const& shape)
{
    namespace P = Stage::Primitives;
    Stage::Color4F const& c = shape.m_colour;
    // Set once, ahead of the switch, because some kinds issue several primitives: the solid circle
    // adds its axis line and a wide sector is filled in three parts.
    P::SetColour(c.r, c.g, c.b, c.a);
    float const ratio = shape.m_ratio;
    float const z = shape.m_vertexZ;
    std::vector<Stage::Vec2> points;
    for (b2Vec2 const& p : shape.m_points) {
        points.push_back(Scaled(p, shape.m_kind == ShapeKind::AABB ? 1.0f : ratio));
    }
    // The cases index points without a size check. The draw calls guarantee two entries for lines
    // and boxes and one for points, circles and sectors; a new kind must keep to the same rule.
    switch (shape.m_kind) {
    case ShapeKind::Line:
        P::DrawLine(points[0], points[1], z);
        break;
    case ShapeKind::Line3:
        P::DrawLine(points[0], shape.m_fromZ, points[1], shape.m_toZ);
        break;
    case ShapeKind::Point:
        P::DrawPoint(points[0], z);
        break;
    case ShapeKind::Circle: {
        P::Circle circle;
        circle.centre = points[0];
        // Only the points were scaled above, so the radius needs the ratio too: radius 2 at ratio
        // 32 gives 64.
        circle.radius = shape.m_radius * ratio;
        circle.segments = 32;
        circle.lineToCentre = true;
        P::DrawCircle(circle, z);
        break;
    }
    case ShapeKind::SolidCircle: {
        std::vector<Stage::Vec2> rim;
        for (int i = 0; i < 16; ++i) {
            // The step is an eighth of pi, or 22.5 degrees, so 16 steps close the circle and i = 4
            // stands at 90 degrees. Rim points are built around the unscaled centre and then
            // scaled once.
            float const angle = static_cast<float>(i) * 0.3926991f;
            rim.push_back(Scaled(shape.m_points[0] + shape.m_radius * b2Vec2(std::cos(angle), std::sin(angle)), ratio));
        }
        FillPolygon(rim, z);
        if (shape.m_axis.x != 0.0f || shape.m_axis.y != 0.0f) {
            // The axis is used at its given length: a unit vector ends on the rim, (0.5, 0)
            // halfway to it.
            P::DrawLine(points[0], Scaled(shape.m_points[0] + shape.m_radius * shape.m_axis, ratio), z);
        }
        break;
    }
    case ShapeKind::SolidSector:
        // A sector wider than 180 degrees would be concave at its centre, so it is split into a
        // half disc and two equal side sectors. Width 300 gives rest 60 and side 120: the middle
        // covers -90 to 90 around the direction, and the sides cover 90 to 150 and -150 to -90.
        if (shape.m_width > 180.0f) {
            float const rest = (shape.m_width - 180.0f) / 2.0f;
            float const side = 90.0f + (shape.m_width - 180.0f) / 4.0f;
            FillSector(shape.m_points[0], shape.m_radius, shape.m_direction, 180.0f, ratio, z);
            FillSector(shape.m_points[0], shape.m_radius, shape.m_direction + side, rest, ratio, z);
            FillSector(shape.m_points[0], shape.m_radius, shape.m_direction - side, rest, ratio, z);
        } else {
            FillSector(shape.m_points[0], shape.m_radius, shape.m_direction, shape.m_width, ratio, z);
        }
        break;
    case ShapeKind::Polygon:
        P::DrawPolygon(points, z);
        break;
    case ShapeKind::SolidPolygon:
        FillPolygon(points, z);
        break;
    case ShapeKind::AABB: {
        // The other two corners are mixed from lower and upper, in order around the box: (0, 0)
        // and (4, 2) give (0, 0), (4, 0), (4, 2), (0, 2).
        std::vector<Stage::Vec2> const corners = {points[0], Stage::Vec2{points[1].x, points[0].y}, points[1],
                                                  Stage::Vec2{points[0].x, points[1].y}};
        P::DrawPolygon(corners, z);
        break;
    }
    default:
        break;
    }
}

void DebugDraw_c::DrawLine(b2Vec2 const& from, b2Vec2 const& to, Stage::Color4F const& colour)
{
    Shape_s shape;
    shape.m_kind = ShapeKind::Line;
    shape.m_colour = colour;
    shape.m_points = {from, to};
    Request(std::move(shape));
}

void DebugDraw_c::DrawLine(b2Vec3 const& from, b2Vec3 const& to, Stage::Color4F const& colour)
{
    Shape_s shape;
    shape.m_kind = ShapeKind::Line3;
    shape.m_colour = colour;
    // The point list is two-dimensional, so the depths travel separately, and DrawNow hands each
    // end its own.
    shape.m_points = {b2Vec2(from.x, from.y), b2Vec2(to.x, to.y)};
    shape.m_fromZ = from.z;
    shape.m_toZ = to.z;
    Request(std::move(shape));
}

void DebugDraw_c::DrawPoint(b2Vec2 const& position, float, Stage::Color4F const& colour)
{
    Shape_s shape;
    shape.m_kind = ShapeKind::Point;
    shape.m_colour = colour;
    shape.m_points = {position};
    Request(std::move(shape));
}

void DebugDraw_c::DrawCircle(b2Vec2 const& centre, float radius, Stage::Color4F const& colour)
{
    Shape_s shape;
    shape.m_kind = ShapeKind::Circle;
    shape.m_colour = colour;
    shape.m_points = {centre};
    shape.m_radius = radius;
    Request(std::move(shape));
}

void DebugDraw_c::DrawSolidCircle(b2Vec2 const& centre, float radius, b2Vec2 const& axis, Stage::Color4F const& colour)
{
    Shape_s shape;
    shape.m_kind = ShapeKind::SolidCircle;
    shape.m_colour = colour;
    shape.m_points = {centre};
    shape.m_radius = radius;
    shape.m_axis = axis;
    Request(std::move(shape));
}

void DebugDraw_c::DrawSolidCircle(b2Vec2 const& centre, float radius, Stage::Color4F const& colour)
{
    // The zero axis makes DrawNow leave out the axis line.
    DrawSolidCircle(centre, radius, b2Vec2(0.0f, 0.0f), colour);
}

void DebugDraw_c::DrawSolidSector(b2Vec2 const& centre, float radius, float direction, float width,
                                  Stage::Color4F const& colour)
{
    Shape_s shape;
    shape.m_kind = ShapeKind::SolidSector;
    shape.m_colour = colour;
    shape.m_points = {centre};
    shape.m_radius = radius;
    shape.m_direction = direction;
    shape.m_width = width;
    Request(std::move(shape));
}

void DebugDraw_c::DrawPolygon(b2Vec2 const* points, int count, Stage::Color4F const& colour)
{
    // Null or too few points drop the request silently. Two points are enough for an outline,
    // while the filled form needs three.
    if (points == nullptr || count < 2) {
        return;
    }
    Shape_s shape;
    shape.m_kind = ShapeKind::Polygon;
    shape.m_colour = colour;
    // The points are copied, so the caller's array only has to last for this call.
    shape.m_points.assign(points, points + count);
    Request(std::move(shape));
}

void DebugDraw_c::DrawSolidPolygon(b2Vec2 const* points, int count, Stage::Color4F const& colour)
{
    if (points == nullptr || count < 3) {
        return;
    }
    Shape_s shape;
    shape.m_kind = ShapeKind::SolidPolygon;
    shape.m_colour = colour;
    shape.m_points.assign(points, points + count);
    Request(std::move(shape));
}

void DebugDraw_c::DrawRectangle(b2Vec2 const& centre, float halfWidth, float halfHeight, float rotation,
                                Stage::Color4F const& colour)
{
    // The rotation is worked into the corners here, so the rectangle is recorded as an ordinary
    // polygon and the ratio is applied later. With rotation 0, half sizes 2 and 1 give offsets
    // (-2, 1), (2, 1), (2, -1), (-2, -1).
    b2Vec2 const corners[4] = {
        centre + Maths::RotateInDegrees(b2Vec2(-halfWidth, halfHeight), rotation),
        centre + Maths::RotateInDegrees(b2Vec2(halfWidth, halfHeight), rotation),
        centre + Maths::RotateInDegrees(b2Vec2(halfWidth, -halfHeight), rotation),
        centre + Maths::RotateInDegrees(b2Vec2(-halfWidth, -halfHeight), rotation),
    };
    DrawPolygon(corners, 4, colour);
}

void DebugDraw_c::DrawSolidRectangle(b2Vec2 const& centre, float halfWidth, float halfHeight, float rotation,
                                     Stage::Color4F const& colour)
{
    b2Vec2 const corners[4] = {
        centre + Maths::RotateInDegrees(b2Vec2(-halfWidth, halfHeight), rotation),
        centre + Maths::RotateInDegrees(b2Vec2(halfWidth, halfHeight), rotation),
        centre + Maths::RotateInDegrees(b2Vec2(halfWidth, -halfHeight), rotation),
        centre + Maths::RotateInDegrees(b2Vec2(-halfWidth, -halfHeight), rotation),
    };
    DrawSolidPolygon(corners, 4, colour);
}

void DebugDraw_c::DrawAABB(b2AABB const& box, Stage::Color4F const& colour)
{
    Shape_s shape;
    shape.m_kind = ShapeKind::AABB;
    shape.m_colour = colour;
    shape.m_points = {box.lowerBound, box.upperBound};
    Request(std::move(shape));
}

void DebugDraw_c::DrawTransform(b2Transform const& transform)
{
    b2Vec2 const p = transform.p;
    float const c = transform.q.c;
    float const s = transform.q.s;
    // The rotation's cosine and sine form the turned x axis, and (-s, c) is the y axis. At 90
    // degrees the red line points along (0, 1) and the green one along (-1, 0). The length is
    // taken before the ratio, so it scales with the drawing.
    DrawLine(p, p + 0.4f * b2Vec2(c, s), Stage::Color4F{1.0f, 0.0f, 0.0f, 1.0f});
    DrawLine(p, p + 0.4f * b2Vec2(-s, c), Stage::Color4F{0.0f, 1.0f, 0.0f, 1.0f});
}

namespace {
// Shared by both DrawText overloads, since a variadic function cannot pass its "..." on directly.
// The list comes in as a parameter because m_frameTexts is private to the class.
void RecordText(std::vector<DebugDraw_c::Text_s>& texts, b2Vec2 const& position, char const* format, va_list args)
{
    char buffer[DebugDraw_c::TextBufferSize];
    // The size includes the terminator, so at most 2047 characters survive; longer text is cut,
    // not refused.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    DebugDraw_c::Text_s text;
    text.m_layerName = DebugDraw_c::GetDrawLayerName();
    text.m_vertexZ = DebugDraw_c::GetDrawLayerZ();
    // Unlike shapes, a text stores no ratio; its position is kept as given.
    text.m_position = position;
    text.m_text = buffer;
    texts.push_back(std::move(text));
}
} // namespace

void DebugDraw_c::DrawText(b2Vec2 const& position, char const* format, ...)
{
    va_list args;
    va_start(args, format);
    RecordText(m_frameTexts, position, format, args);
    va_end(args);
}

void DebugDraw_c::DrawText(float x, float y, char const* format, ...)
{
    va_list args;
    va_start(args, format);
    RecordText(m_frameTexts, b2Vec2(x, y), format, args);
    va_end(args);
}

void DebugDraw_c::ProcessStrings(float)
{
    // Clearing keeps the vectors' capacity, so later frames can record without growing them again.
    m_frameShapes.clear();
    m_frameTexts.clear();
}

void DebugDraw_c::CleanUpLayerNodes()
{
    m_frameShapes.clear();
    m_frameTexts.clear();
    // The draw ratio and the safe-place flag are left as they were; only the layer and its depth
    // are reset.
    m_currentDrawLayerName = DefaultLayerName;
    m_currentDrawLayerZ = 0.0f;
}

} // namespace Engine::Debug
