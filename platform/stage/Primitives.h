#pragma once
// Immediate-mode drawing of points, lines, outlines, filled polygons and circles through the scene
// runner's backend, with the runner's current model-view matrix and an explicit vertex z. Each shape is
// one backend draw call without a texture. Colour, point size and blend function are current state
// shared by every call until changed. Main (GL) thread only.
#include <cstddef>
#include <span>

#include "platform/stage/RenderBackend.h"
#include "platform/stage/Types.h"

namespace Stage::Primitives
{
// The colour of every following shape. Float channels are clamped to 0..1 and rounded to bytes.
void SetColour(Color4B colour);
void SetColour(float r, float g, float b, float a);
Color4B GetColour();

// Side of the square a point is drawn as, in node units. A size of 1 or less draws single-pixel points;
// sizes that are not finite or not positive are refused with a log line and the old size stays.
bool SetPointSize(float size);
float GetPointSize();

// The blend function every following shape is drawn with (the normal one, source alpha and one minus
// source alpha, until changed).
void SetBlendFunc(BlendFunc blend);
BlendFunc GetBlendFunc();

// Primitives always draw untextured, so no texture is bound by anything drawn here. Code that was
// about to draw textured geometry calls this first to say so; it has no further effect on the shapes.
void BindNoTexture();

// Colour white, point size 1, normal blend function.
void ResetState();

// Each draw returns false when nothing was drawn: no backend (logged once until ResetState), or too
// few points for the shape (logged).
bool DrawPoint(Vec2 position, float z);
// All points in one draw call.
bool DrawPoints(std::span<Vec2 const> positions, float z);
// A segment at one depth, or with a depth per end.
bool DrawLine(Vec2 from, Vec2 to, float z);
bool DrawLine(Vec2 from, float fromZ, Vec2 to, float toZ);
// Closed outline through the points (the last joins the first); at least two points.
bool DrawPolygon(std::span<Vec2 const> points, float z);
// Filled convex polygon, fanned from the first point; at least three points.
bool DrawSolidPolygon(std::span<Vec2 const> points, float z);

struct Circle
{
    Vec2 centre;
    float radius = 1.0f;
    float angleRadians = 0.0f; // where the rim starts, counter-clockwise from +x
    int segments = 32;         // at least 3
    bool lineToCentre = false; // one more segment from the rim's start back to the centre
    float scaleX = 1.0f;       // rim offsets are scaled per axis (ellipses)
    float scaleY = 1.0f;
};
// The rim as a line strip of segments + 1 points, the first repeated at the end, then the centre when
// lineToCentre is set. Point i sits at angle + i * 2 pi / segments.
bool DrawCircle(Circle const& circle, float z);
// The rim points DrawCircle sends, for callers that want the same outline filled or tested.
std::size_t CircleVertexCount(Circle const& circle);
} // namespace Stage::Primitives
