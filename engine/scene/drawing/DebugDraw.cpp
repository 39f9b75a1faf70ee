// Immediate-mode shapes: requests become queued items on the draw node of the current draw layer
// (or are drawn at once while a draw node renders); each draw node renders, deletes and forgets its
// queue when the stage draws the layer, and removes itself after a render that found nothing.
#include "engine/scene/drawing/DebugDraw.h"

#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/core/Spline.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/Layer.h"
#include "platform/stage/Primitives.h"

namespace Engine::Debug
{

// A name added beyond the count does not compile, but one left out leaves a null pointer at the
// end of the table, so change the names and the count together.
char const* const DEBUG_DISPLAY_MODE_NAMES[kDebugDisplayModeCount] = {
    "Off",
    "FPS",
    "Memory",
    "Player Info",
    "Player Anim Info",
    "Player Hits Info",
    "Particle Count",
    "Tilt Graphs",
    "Sprite Points",
    "Specific Sprite Points",
    "Coloured States",
    "Touch",
    "Gesture",
    "Physics",
    "Culling",
    "Player Debug",
    "Play Space",
    "Grid",
    "Navigation",
    "Camera",
};

std::string DebugDraw_c::m_currentDrawLayerName = DebugDraw_c::DefaultLayerName;
float DebugDraw_c::m_currentDrawLayerZ = 0.0f;
// Multiplies x and y of shapes as they are drawn. Requests copy it into their item, and the draw
// node puts that copy back here before drawing the item.
float DebugDraw_c::m_debugDrawRatio = 1.0f;
// True while a draw node renders; Queue then draws a shape immediately instead of storing it.
bool DebugDraw_c::m_isInSafePlaceToRender = false;
// Each entry holds the reference its node was created with, which the node gives up when it takes
// itself out of the map.
std::map<DrawLayerKey_s, DebugGraphicsDrawNode*> DebugDraw_c::m_itemNodes;

namespace
{
constexpr float kPi = 3.14159265f;

Stage::Vec2 Scaled(b2Vec2 const& v, float ratio)
{
    return Stage::Vec2{v.x * ratio, v.y * ratio};
}

void UseColour(Stage::Color4F const& c)
{
    Stage::Primitives::SetColour(c.r, c.g, c.b, c.a);
}

// Filled sector up to 180 degrees: 17 arc points from direction - width / 2, then the centre.
void FillSector(b2Vec2 const& centre, float radius, float direction, float width, float ratio, float z)
{
    Stage::Vec2 points[18];
    for (int i = 0; i <= 16; ++i)
    {
        // Sixteen equal steps give seventeen points, both ends included: direction 0 and width 90
        // run from -45 to 45 degrees in steps of 5.625.
        float const angle = (direction - width / 2.0f + static_cast<float>(i) * width / 16.0f) * kPi / 180.0f;
        points[i] =
            Scaled(b2Vec2(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)), ratio);
    }
    points[17] = Scaled(centre, ratio);
    Stage::Primitives::DrawSolidPolygon(points, z);
}

std::uint32_t Bits(float value)
{
    std::uint32_t bits = 0;
    // Copying the bytes is the well-defined way to read a float's bit pattern; a pointer cast
    // would break the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Undeclared layers are reported once each, not once per shape.
void ReportUnknownLayer(std::string const& name)
{
    static std::unordered_set<std::string> s_reported;
    if (s_reported.insert(name).second)
    {
        DebugPrintf("DebugDraw: no drawing layer named '%s', its shapes are dropped\n", name.c_str());
    }
}
} // namespace

// ---- items ----

void DebugDrawCircle::draw()
{
    UseColour(m_colour);
    Stage::Primitives::Circle circle;
    // The draw methods read the shared ratio, not the item's own m_ratio, so whoever calls draw
    // must have set it first. Depth is not scaled.
    circle.centre = Scaled(m_centre, DebugDraw_c::GetDebugDrawRatio());
    circle.radius = m_radius * DebugDraw_c::GetDebugDrawRatio();
    circle.segments = 32;
    circle.lineToCentre = true;
    Stage::Primitives::DrawCircle(circle, m_vertexZ);
}

void DebugDrawSolidCircle::draw()
{
    float const ratio = DebugDraw_c::GetDebugDrawRatio();
    UseColour(m_colour);
    Stage::Vec2 rim[16];
    for (int i = 0; i < 16; ++i)
    {
        // The step is a sixteenth of a full turn in radians, so point 4 lies straight above the
        // centre and the point after the last would be the first again.
        float const angle = static_cast<float>(i) * 0.3926991f;
        rim[i] = Scaled(m_centre + m_radius * b2Vec2(std::cos(angle), std::sin(angle)), ratio);
    }
    Stage::Primitives::DrawSolidPolygon(rim, m_vertexZ);
    // A zero axis means that no radius line was asked for. The axis is multiplied by the radius,
    // so a unit vector reaches exactly to the rim.
    if (m_axis.x != 0.0f || m_axis.y != 0.0f)
    {
        Stage::Primitives::DrawLine(Scaled(m_centre, ratio), Scaled(m_centre + m_radius * m_axis, ratio),
                                    m_vertexZ);
    }
}

void DebugDrawSolidSector::draw()
{
    float const ratio = DebugDraw_c::GetDebugDrawRatio();
    UseColour(m_colour);
    // A sector with its centre as a corner is convex only up to 180 degrees, so a wider one is
    // drawn as a half disc and two equal side pieces. For width 270, rest is 45 and side is 112.5:
    // the half disc covers -90 to 90, and the side pieces add 90 to 135 on either side.
    if (m_width > 180.0f)
    {
        float const rest = (m_width - 180.0f) / 2.0f;
        float const side = 90.0f + (m_width - 180.0f) / 4.0f;
        FillSector(m_centre, m_radius, m_direction, 180.0f, ratio, m_vertexZ);
        FillSector(m_centre, m_radius, m_direction + side, rest, ratio, m_vertexZ);
        FillSector(m_centre, m_radius, m_direction - side, rest, ratio, m_vertexZ);
        return;
    }
    FillSector(m_centre, m_radius, m_direction, m_width, ratio, m_vertexZ);
}

DebugDrawPolygon::DebugDrawPolygon(float ratio, Stage::Color4F const& colour, float z, b2Vec2 const* points,
                                   int count)
    : DebugDrawItem(ratio, colour, z), m_points(new b2Vec2[static_cast<std::size_t>(count)]), m_count(count)
{
    // The item keeps its own copy because it is usually drawn later, when the caller's array may
    // be gone. The count must be positive and the pointer valid; DrawPolygon and DrawSolidPolygon
    // check both before constructing.
    std::memcpy(static_cast<void*>(m_points), points, sizeof(b2Vec2) * static_cast<std::size_t>(count));
}

DebugDrawPolygon::~DebugDrawPolygon()
{
    delete[] m_points;
}

namespace
{
std::vector<Stage::Vec2> ScaledPoints(b2Vec2 const* points, int count)
{
    std::vector<Stage::Vec2> scaled(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        scaled[static_cast<std::size_t>(i)] = Scaled(points[i], DebugDraw_c::GetDebugDrawRatio());
    }
    return scaled;
}
} // namespace

void DebugDrawPolygon::draw()
{
    UseColour(m_colour);
    Stage::Primitives::DrawPolygon(ScaledPoints(m_points, m_count), m_vertexZ);
}

void DebugDrawSolidPolygon::draw()
{
    UseColour(m_colour);
    Stage::Primitives::DrawSolidPolygon(ScaledPoints(m_points, m_count), m_vertexZ);
}

void DebugDrawLine::draw()
{
    float const ratio = DebugDraw_c::GetDebugDrawRatio();
    UseColour(m_colour);
    Stage::Primitives::DrawLine(Scaled(m_from, ratio), Scaled(m_to, ratio), m_vertexZ);
}

void DebugDrawLine3::draw()
{
    float const ratio = DebugDraw_c::GetDebugDrawRatio();
    UseColour(m_colour);
    // Each end carries its own depth, so the item's layer depth plays no part, and the ratio
    // scales x and y but not z.
    Stage::Primitives::DrawLine(Stage::Vec2{m_from.x * ratio, m_from.y * ratio}, m_from.z,
                                Stage::Vec2{m_to.x * ratio, m_to.y * ratio}, m_to.z);
}

void DebugDrawPoint::draw()
{
    UseColour(m_colour);
    Stage::Primitives::DrawPoint(Scaled(m_position, DebugDraw_c::GetDebugDrawRatio()), m_vertexZ);
}

void DebugDrawAABB::draw()
{
    UseColour(m_colour);
    // The corners go round the box from the lower left, so neighbours in the array share an edge
    // and the outline does not cross itself.
    Stage::Vec2 const corners[4] = {Stage::Vec2{m_lower.x, m_lower.y}, Stage::Vec2{m_upper.x, m_lower.y},
                                    Stage::Vec2{m_upper.x, m_upper.y}, Stage::Vec2{m_lower.x, m_upper.y}};
    Stage::Primitives::DrawPolygon(corners, m_vertexZ);
}

bool DrawLayerKey_s::operator<(DrawLayerKey_s const& other) const
{
    if (m_name != other.m_name)
    {
        return m_name < other.m_name;
    }
    // Comparing the bits as signed integers gives a strict order for every float, NaN included,
    // which the map relies on. It is not numeric order among negatives: -1 sorts before -2. Also,
    // 0.0 and -0.0 are different keys and so get separate nodes.
    return static_cast<std::int32_t>(Bits(m_z)) < static_cast<std::int32_t>(Bits(other.m_z));
}

// ---- draw nodes ----

DebugGraphicsDrawNode::~DebugGraphicsDrawNode()
{
    // Shapes that were queued but never rendered still belong to the node and are freed with it.
    for (DebugDrawItem* item : m_queue)
    {
        delete item;
    }
}

void DebugGraphicsDrawNode::draw()
{
    // Set before any item draws, so a shape requested from inside a draw call takes the immediate
    // path in Queue.
    DebugDraw_c::m_isInSafePlaceToRender = true;
    Stage::Primitives::SetBlendFunc(Stage::BlendFunc{});
    Stage::Primitives::BindNoTexture();
    std::vector<DebugDrawItem*> queue;
    queue.swap(m_queue); // shapes requested while rendering are drawn at once, never queued here
    for (DebugDrawItem* item : queue)
    {
        // Gives the item the ratio that was current when it was requested; it returns to 1
        // afterwards so that one item's scale does not leak into the next.
        DebugDraw_c::m_debugDrawRatio = item->m_ratio;
        item->draw();
        DebugDraw_c::m_debugDrawRatio = 1.0f;
        delete item;
    }
    DebugDraw_c::m_isInSafePlaceToRender = false;
    // The pointers in this local list are already deleted; all that is asked here is whether there
    // were any. A node that drew something stays for the next frame.
    if (!queue.empty())
    {
        return;
    }
    // A frame without shapes for this layer: leave the scene and the registry; the pool ends the
    // registry's reference after this walk.
    auto const found = DebugDraw_c::m_itemNodes.find(DrawLayerKey_s{m_layerName, m_layerZ});
    // This ends the node's place in the scene, while the registry's reference keeps the object
    // alive for the lines that follow.
    removeFromParent();
    // The check for this node makes sure that it gives up only a reference the map really holds
    // for it.
    if (found != DebugDraw_c::m_itemNodes.end() && found->second == this)
    {
        DebugDraw_c::m_itemNodes.erase(found);
        // Deferred rather than released at once, because this method is still running on the
        // object.
        Autorelease();
    }
}

DebugGraphicsDrawNode* DebugDraw_c::GetDrawNode(std::string const& name, float z)
{
    auto const found = m_itemNodes.find(DrawLayerKey_s{name, z});
    return found == m_itemNodes.end() ? nullptr : found->second;
}

// Takes ownership of the item on every path: it is drawn and deleted, dropped and deleted, or
// handed to a node that deletes it after rendering.
void DebugDraw_c::Queue(DebugDrawItem* item)
{
    if (m_isInSafePlaceToRender)
    {
        // Saved and restored around the draw, so a nested request cannot change the ratio for the
        // code that asked for this shape.
        float const saved = m_debugDrawRatio;
        item->draw();
        m_debugDrawRatio = saved;
        delete item;
        return;
    }
    DrawLayerKey_s key{m_currentDrawLayerName, m_currentDrawLayerZ};
    // The first shape for a layer and depth creates the node; later ones reuse it, in following
    // frames too, until a render finds its queue empty.
    auto found = m_itemNodes.find(key);
    if (found == m_itemNodes.end())
    {
        LayerDesc* layer = LayerManager::Instance().GetLayer(m_currentDrawLayerName);
        // A layer that is declared but has no scene node is treated like an unknown one, since
        // there is nothing to attach the shapes to.
        if (layer == nullptr || layer->m_node == nullptr)
        {
            ReportUnknownLayer(m_currentDrawLayerName);
            delete item;
            return;
        }
        auto* node = new DebugGraphicsDrawNode(m_currentDrawLayerName, m_currentDrawLayerZ);
        if (!layer->m_node->addChild(node))
        {
            // The node was not attached or registered, so the creator's reference must be dropped
            // here or the node would leak.
            node->Release();
            delete item;
            return;
        }
        found = m_itemNodes.emplace(std::move(key), node).first; // keeps the creator's reference
    }
    found->second->Append(item);
}

// ---- layer ----

void DebugDraw_c::SetDrawLayer(std::string const& name, float z)
{
    // The setting lasts: every later request goes to this layer and depth until the next call.
    m_currentDrawLayerName = name;
    m_currentDrawLayerZ = z;
}

void DebugDraw_c::SetDrawLayer(std::string const& name)
{
    LayerDesc const* layer = LayerManager::Instance().GetLayer(name);
    if (layer == nullptr)
    {
        ReportUnknownLayer(name);
    }
    // Uses the layer's own depth. An unknown name is still stored, with depth 0, so shapes queued
    // afterwards are dropped by Queue instead of landing on the previous layer.
    SetDrawLayer(name, layer != nullptr ? layer->m_vertexZ : 0.0f);
}

// ---- shape requests ----

void DebugDraw_c::DrawLine(b2Vec2 const& from, b2Vec2 const& to, Stage::Color4F const& colour)
{
    // Ratio, colour and depth are fixed in the item now, so changing the settings afterwards does
    // not affect shapes already queued. The shape requests below work the same way.
    Queue(new DebugDrawLine(m_debugDrawRatio, colour, m_currentDrawLayerZ, from, to));
}

void DebugDraw_c::DrawLine(b2Vec3 const& from, b2Vec3 const& to, Stage::Color4F const& colour)
{
    // No layer depth is passed because the ends bring their own z; the current layer and depth
    // still choose the node that draws the line.
    Queue(new DebugDrawLine3(m_debugDrawRatio, colour, from, to));
}

void DebugDraw_c::DrawPoint(b2Vec2 const& position, float value, Stage::Color4F const& colour)
{
    Queue(new DebugDrawPoint(m_debugDrawRatio, colour, m_currentDrawLayerZ, position, value));
}

void DebugDraw_c::DrawCircle(b2Vec2 const& centre, float radius, Stage::Color4F const& colour)
{
    Queue(new DebugDrawCircle(m_debugDrawRatio, colour, m_currentDrawLayerZ, centre, radius));
}

void DebugDraw_c::DrawSolidCircle(b2Vec2 const& centre, float radius, b2Vec2 const& axis,
                                  Stage::Color4F const& colour)
{
    Queue(new DebugDrawSolidCircle(m_debugDrawRatio, colour, m_currentDrawLayerZ, centre, radius, axis));
}

void DebugDraw_c::DrawSolidCircle(b2Vec2 const& centre, float radius, Stage::Color4F const& colour)
{
    DrawSolidCircle(centre, radius, b2Vec2(0.0f, 0.0f), colour);
}

void DebugDraw_c::DrawSolidSector(b2Vec2 const& centre, float radius, float direction, float width,
                                  Stage::Color4F const& colour)
{
    Queue(new DebugDrawSolidSector(m_debugDrawRatio, colour, m_currentDrawLayerZ, centre, radius, direction,
                                   width));
}

void DebugDraw_c::DrawPolygon(b2Vec2 const* points, int count, Stage::Color4F const& colour)
{
    // Checked before the item is built, since its constructor sizes an array from the count and a
    // negative one would turn into a huge size. Two points are enough for an outline.
    if (points == nullptr || count < 2)
    {
        DebugPrintf("DebugDraw: polygon of %d points not drawn\n", count);
        return;
    }
    Queue(new DebugDrawPolygon(m_debugDrawRatio, colour, m_currentDrawLayerZ, points, count));
}

void DebugDraw_c::DrawSolidPolygon(b2Vec2 const* points, int count, Stage::Color4F const& colour)
{
    // A filled shape needs three points to enclose an area, one more than the outline.
    if (points == nullptr || count < 3)
    {
        DebugPrintf("DebugDraw: solid polygon of %d points not drawn\n", count);
        return;
    }
    Queue(new DebugDrawSolidPolygon(m_debugDrawRatio, colour, m_currentDrawLayerZ, points, count));
}

namespace
{
void RectangleCorners(b2Vec2 const& centre, float hw, float hh, float rotation, b2Vec2 (&corners)[4])
{
    // Each corner is rotated about the origin and then moved, so the rectangle turns about its own
    // centre. With centre (10, 0), half sizes 2 and 1 and no rotation, the corners are (8, 1),
    // (12, 1), (12, -1) and (8, -1).
    corners[0] = centre + Maths::RotateInDegrees(b2Vec2(-hw, hh), rotation);
    corners[1] = centre + Maths::RotateInDegrees(b2Vec2(hw, hh), rotation);
    corners[2] = centre + Maths::RotateInDegrees(b2Vec2(hw, -hh), rotation);
    corners[3] = centre + Maths::RotateInDegrees(b2Vec2(-hw, -hh), rotation);
}
} // namespace

void DebugDraw_c::DrawRectangle(b2Vec2 const& centre, float halfWidth, float halfHeight, float rotation,
                                Stage::Color4F const& colour)
{
    b2Vec2 corners[4];
    RectangleCorners(centre, halfWidth, halfHeight, rotation, corners);
    // The local array may go out of scope after this call, because the polygon item copies the
    // points.
    DrawPolygon(corners, 4, colour);
}

void DebugDraw_c::DrawSolidRectangle(b2Vec2 const& centre, float halfWidth, float halfHeight, float rotation,
                                     Stage::Color4F const& colour)
{
    b2Vec2 corners[4];
    RectangleCorners(centre, halfWidth, halfHeight, rotation, corners);
    DrawSolidPolygon(corners, 4, colour);
}

void DebugDraw_c::DrawAABB(b2AABB const& box, Stage::Color4F const& colour)
{
    Queue(new DebugDrawAABB(m_debugDrawRatio, colour, m_currentDrawLayerZ, box.lowerBound, box.upperBound));
}

void DebugDraw_c::DrawTransform(b2Transform const& transform)
{
    b2Vec2 const p = transform.p;
    float const c = transform.q.c;
    float const s = transform.q.s;
    // The red line is the transform's x axis and the green one its y axis, each 0.4 long. At a
    // quarter turn c = 0 and s = 1, so red points up and green points left.
    DrawLine(p, p + 0.4f * b2Vec2(c, s), Stage::Color4F{1.0f, 0.0f, 0.0f, 1.0f});
    DrawLine(p, p + 0.4f * b2Vec2(-s, c), Stage::Color4F{0.0f, 1.0f, 0.0f, 1.0f});
}

void DebugDraw_c::DrawSpline(b2Vec2 const* points, int count, Stage::Color4F const& colourFrom,
                             Stage::Color4F const& colourTo)
{
    if (points == nullptr || count < 1)
    {
        DebugPrintf("DebugDraw: spline of %d points not drawn\n", count);
        return;
    }
    Maths::Spline2D spline;
    spline.m_controlPoints.assign(points, points + count);
    spline.ArclenTableBuild();
    if (spline.m_arclenTable.empty())
    {
        return;
    }
    // The last table entry holds the length of the whole curve. It is copied first because the
    // loop below overwrites that entry too.
    float const length = spline.m_arclenTable.back().length;
    // Points that all coincide give length 0 and are left as they are, avoiding a division by
    // zero. Otherwise, on a curve of length 4, an entry of 1 becomes 0.25, and ArcPoint can be
    // asked for a fraction of the way along.
    if (length > 0.0f)
    {
        for (Maths::Spline::ArclenTableEntry& entry : spline.m_arclenTable)
        {
            entry.length /= length; // the whole curve has length 1
        }
    }
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    float t = 0.0f;
    // The 101 steps place points evenly by distance along the curve, not by control point. Each
    // step requests a line and a point, so one call makes 202 items.
    for (int step = 0; step <= 100; ++step)
    {
        // Adding 0.01 repeatedly gathers rounding error, so t is clamped for the colour here and
        // for the positions below.
        float const k = std::fmin(std::fmax(t, 0.0f), 1.0f);
        Stage::Color4F const colour{lerp(colourFrom.r, colourTo.r, k), lerp(colourFrom.g, colourTo.g, k),
                                    lerp(colourFrom.b, colourTo.b, k), lerp(colourFrom.a, colourTo.a, k)};
        b2Vec2 const p0 = spline.ArcPoint(std::fmin(t, 1.0f));
        t += 0.01f;
        // On the last step t passes 1 and is clamped, so that line has almost no length and the
        // step mainly marks the end of the curve.
        b2Vec2 const p1 = spline.ArcPoint(std::fmin(t, 1.0f));
        DrawLine(p0, p1, colour);
        DrawPoint(p0, 5.0f, colour);
    }
}

void DebugDraw_c::DrawSpline(b2Vec2 const* points, int count, Stage::Color4F const& colour)
{
    DrawSpline(points, count, colour, colour);
}

} // namespace Engine::Debug
