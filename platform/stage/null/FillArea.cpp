// Window-pixel areas of draws, for the null backend's overdraw figure.
#include "platform/stage/null/FillArea.h"

#include <algorithm>
#include <cmath>

namespace Stage
{
namespace
{
using Point = FillArea::Point;

// Shoelace sum over the closed outline. The absolute value makes the winding irrelevant, so
// mirrored sprites and the alternating triangles of a strip count as positive. A count of zero
// skips the loop, and with it the modulo, and gives 0.
double TwiceArea(Point const* polygon, int count)
{
    double twice = 0.0;
    for (int i = 0; i < count; ++i)
    {
        Point const& a = polygon[i];
        Point const& b = polygon[(i + 1) % count];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twice);
}

// Keeps the part of polygon in on the inner side of one edge (inside(p) true), into out.
template <typename Inside, typename Cross>
int ClipEdge(Point const* in, int count, Point* out, Inside inside, Cross cross)
{
    // Walks the edges in order, keeping inner corners and adding a point wherever an edge crosses
    // the line. Clipping (0,0), (4,0), (0,4) to x <= 2 gives (0,0), (2,0), (2,2), (0,4), and the
    // area drops from 8 to 6. out must not be the same array as in.
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        Point const& a = in[i];
        Point const& b = in[(i + 1) % count];
        bool const ia = inside(a);
        bool const ib = inside(b);
        if (ia)
        {
            out[n++] = a;
        }
        if (ia != ib)
        {
            out[n++] = cross(a, b);
        }
    }
    return n;
}
} // namespace

// The two matrices are multiplied once here, so each point costs a single transform. m_width and
// m_height keep the full window size, because the mapping to pixels does not depend on the clip.
FillArea::FillArea(Mat4 const& projection, Mat4 const& modelView, Size window, Rect const& clip)
    : m_toClip(Multiply(projection, modelView)), m_width(window.width), m_height(window.height)
{
    m_right = window.width;
    m_top = window.height;
    if (clip.size.width > 0.0f && clip.size.height > 0.0f)
    {
        // Intersects the clip with the window. For a 100 by 50 window and a clip at (-10, 20)
        // sized 60 by 100, the result is x 0 to 50 and y 20 to 50. A clip wholly outside leaves
        // the edges crossed over, which WindowTriangle tests for.
        m_left = std::max(m_left, clip.origin.x);
        m_bottom = std::max(m_bottom, clip.origin.y);
        m_right = std::min(m_right, clip.origin.x + clip.size.width);
        m_top = std::min(m_top, clip.origin.y + clip.size.height);
    }
}

bool FillArea::ToWindow(float x, float y, float z, Point& out) const
{
    // Only the clip x, y and w of the transform are needed.
    float const* e = m_toClip.m;
    // The matrix is stored by columns, so one output row takes every fourth element.
    float const cx = e[0] * x + e[4] * y + e[8] * z + e[12];
    float const cy = e[1] * x + e[5] * y + e[9] * z + e[13];
    float const cw = e[3] * x + e[7] * y + e[11] * z + e[15];
    // Written as a negation so that a NaN w is rejected too. out is left untouched on this path.
    if (!(cw > 0.0f))
    {
        return false; // behind the eye: not drawn by the stage's projections
    }
    // Dividing by w gives -1 to 1 across the window, which maps to 0 to the width: 0 in a 960
    // pixel wide window lands at 480.
    out = Point{(cx / cw + 1.0f) * 0.5f * m_width, (cy / cw + 1.0f) * 0.5f * m_height};
    return true;
}

double FillArea::WindowTriangle(Point a, Point b, Point c) const
{
    if (m_right <= m_left || m_top <= m_bottom)
    {
        return 0.0;
    }
    // Each of the four clip edges can add at most one corner to a convex polygon, so a triangle
    // grows to 7 corners at most and 8 slots are enough.
    Point polygon[8] = {a, b, c};
    float const left = m_left;
    float const right = m_right;
    float const bottom = m_bottom;
    float const top = m_top;
    auto const inside = [&](Point p) { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; };
    if (inside(a) && inside(b) && inside(c))
    {
        return TwiceArea(polygon, 3) * 0.5; // nothing to clip: most sprites lie wholly in the window
    }
    Point scratch[8];
    int count = 3;
    auto const crossX = [](float edge)
    {
        return [edge](Point p, Point q)
        {
            // ClipEdge asks for a crossing only when p and q lie on different sides of the edge,
            // so their x differ and the divisor is not zero. The same holds for y in crossY.
            float const t = (edge - p.x) / (q.x - p.x);
            return Point{edge, p.y + t * (q.y - p.y)};
        };
    };
    auto const crossY = [](float edge)
    {
        return [edge](Point p, Point q)
        {
            float const t = (edge - p.y) / (q.y - p.y);
            return Point{p.x + t * (q.x - p.x), edge};
        };
    };
    // The passes alternate between the two arrays, and an even number of them leaves the result in
    // polygon. Adding or removing a pass changes which array the final area must read.
    count = ClipEdge(
        polygon, count, scratch, [left](Point p) { return p.x >= left; }, crossX(left));
    count = ClipEdge(
        scratch, count, polygon, [right](Point p) { return p.x <= right; }, crossX(right));
    count = ClipEdge(
        polygon, count, scratch, [bottom](Point p) { return p.y >= bottom; }, crossY(bottom));
    count = ClipEdge(
        scratch, count, polygon, [top](Point p) { return p.y <= top; }, crossY(top));
    return TwiceArea(polygon, count) * 0.5;
}

double FillArea::Triangle(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                          float z2) const
{
    Point a;
    Point b;
    Point c;
    // A single corner behind the eye drops the whole triangle; it is not cut at the eye plane.
    if (!ToWindow(x0, y0, z0, a) || !ToWindow(x1, y1, z1, b) || !ToWindow(x2, y2, z2, c))
    {
        return 0.0;
    }
    return WindowTriangle(a, b, c);
}

double FillArea::Quads(std::span<Quad const> quads) const
{
    double area = 0.0;
    for (Quad const& q : quads)
    {
        // Two triangles: top-left, bottom-left, top-right and top-right, bottom-left, bottom-right;
        // each corner is taken to the window once.
        Point tl;
        Point bl;
        Point tr;
        Point br;
        // The results are kept apart so that a rejected top-left corner costs only the first
        // triangle and a rejected bottom-right one only the second.
        bool const tlIn = ToWindow(q.topLeft.x, q.topLeft.y, q.topLeft.z, tl);
        bool const blIn = ToWindow(q.bottomLeft.x, q.bottomLeft.y, q.bottomLeft.z, bl);
        bool const trIn = ToWindow(q.topRight.x, q.topRight.y, q.topRight.z, tr);
        bool const brIn = ToWindow(q.bottomRight.x, q.bottomRight.y, q.bottomRight.z, br);
        if (tlIn && blIn && trIn)
        {
            area += WindowTriangle(tl, bl, tr);
        }
        if (trIn && blIn && brIn)
        {
            area += WindowTriangle(tr, bl, br);
        }
    }
    return area;
}

double FillArea::Vertices(Primitive::Enum primitive, std::span<Vertex const> v) const
{
    auto const tri = [this, &v](std::size_t a, std::size_t b, std::size_t c)
    { return Triangle(v[a].x, v[a].y, v[a].z, v[b].x, v[b].y, v[b].z, v[c].x, v[c].y, v[c].z); };
    double area = 0.0;
    switch (primitive)
    {
    case Primitive::Triangles:
        // Adding to i avoids size() - 2, which would wrap around for fewer than three vertices.
        // Leftover vertices are ignored: seven make two triangles.
        for (std::size_t i = 0; i + 2 < v.size(); i += 3)
        {
            area += tri(i, i + 1, i + 2);
        }
        break;
    case Primitive::TriangleStrip:
        // Each vertex after the second closes a triangle with the two before it, so five vertices
        // make three.
        for (std::size_t i = 0; i + 2 < v.size(); ++i)
        {
            area += tri(i, i + 1, i + 2);
        }
        break;
    case Primitive::TriangleFan:
        // All triangles share vertex 0, so five vertices make three here as well.
        for (std::size_t i = 1; i + 1 < v.size(); ++i)
        {
            area += tri(0, i, i + 1);
        }
        break;
    default:
        break; // points and lines fill next to nothing
    }
    return area;
}

double FillArea::ColourQuad(Rect const& rect, float z) const
{
    float const x0 = rect.origin.x;
    float const y0 = rect.origin.y;
    float const x1 = rect.origin.x + rect.size.width;
    float const y1 = rect.origin.y + rect.size.height;
    // The two triangles meet along the diagonal from (x1, y0) to (x0, y1), so no part of the
    // rectangle is counted twice.
    return Triangle(x0, y0, z, x1, y0, z, x0, y1, z) + Triangle(x1, y0, z, x1, y1, z, x0, y1, z);
}
} // namespace Stage
