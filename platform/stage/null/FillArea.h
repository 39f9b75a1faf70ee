#pragma once
// The window pixels a draw covers: its triangles taken through the model-view and the projection to
// window pixels, each clipped to the window (and to the clip rectangle in force), their areas summed.
// What a GPU would shade for the draw, with no regard to what is transparent; the null backend sums it
// per frame so a frame's overdraw (pixels filled over the window's pixels) can be read.
#include <span>

#include "platform/stage/Matrix.h"
#include "platform/stage/RenderBackend.h"
#include "platform/stage/Types.h"

namespace Stage
{
class FillArea
{
public:
    // clip: window pixels, origin bottom-left; zero width or height: the whole window.
    FillArea(Mat4 const& projection, Mat4 const& modelView, Size window, Rect const& clip);

    // One triangle in node space.
    double Triangle(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                    float z2) const;
    double Quads(std::span<Quad const> quads) const;
    double Vertices(Primitive::Enum primitive, std::span<Vertex const> vertices) const;
    double ColourQuad(Rect const& rect, float z) const;

    struct Point
    {
        float x;
        float y;
    };

private:
    // A node-space point in window pixels; false when it lies behind the eye.
    bool ToWindow(float x, float y, float z, Point& out) const;
    // The area of a window-pixel triangle inside the window and clip rectangle.
    double WindowTriangle(Point a, Point b, Point c) const;

    Mat4 m_toClip;
    float m_left = 0.0f;
    float m_bottom = 0.0f;
    float m_right = 0.0f;
    float m_top = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
};
} // namespace Stage
