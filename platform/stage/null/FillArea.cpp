// Window-pixel areas of draws, for the null backend's overdraw figure.
#include "platform/stage/null/FillArea.h"

#include <algorithm>
#include <cmath>

namespace Stage
{
namespace
{
struct Point
{
    float x;
    float y;
};

// Keeps the part of polygon in on the inner side of one edge (inside(p) true), into out.
template <typename Inside, typename Cross>
int ClipEdge(Point const* in, int count, Point* out, Inside inside, Cross cross)
{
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

FillArea::FillArea(Mat4 const& projection, Mat4 const& modelView, Size window, Rect const& clip)
    : m_toClip(Multiply(projection, modelView)), m_width(window.width), m_height(window.height)
{
    m_right = window.width;
    m_top = window.height;
    if (clip.size.width > 0.0f && clip.size.height > 0.0f)
    {
        m_left = std::max(m_left, clip.origin.x);
        m_bottom = std::max(m_bottom, clip.origin.y);
        m_right = std::min(m_right, clip.origin.x + clip.size.width);
        m_top = std::min(m_top, clip.origin.y + clip.size.height);
    }
}

double FillArea::Triangle(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                          float z2) const
{
    if (m_right <= m_left || m_top <= m_bottom)
    {
        return 0.0;
    }
    Point polygon[8];
    float const xs[3] = {x0, x1, x2};
    float const ys[3] = {y0, y1, y2};
    float const zs[3] = {z0, z1, z2};
    for (int i = 0; i < 3; ++i)
    {
        Vec4 const c = Transform(m_toClip, Vec4{xs[i], ys[i], zs[i], 1.0f});
        if (!(c.w > 0.0f))
        {
            return 0.0; // behind the eye: not drawn by the stage's projections
        }
        polygon[i] = Point{(c.x / c.w + 1.0f) * 0.5f * m_width, (c.y / c.w + 1.0f) * 0.5f * m_height};
    }
    Point scratch[8];
    int count = 3;
    auto const crossX = [](float edge)
    {
        return [edge](Point a, Point b)
        {
            float const t = (edge - a.x) / (b.x - a.x);
            return Point{edge, a.y + t * (b.y - a.y)};
        };
    };
    auto const crossY = [](float edge)
    {
        return [edge](Point a, Point b)
        {
            float const t = (edge - a.y) / (b.y - a.y);
            return Point{a.x + t * (b.x - a.x), edge};
        };
    };
    float const left = m_left;
    float const right = m_right;
    float const bottom = m_bottom;
    float const top = m_top;
    count = ClipEdge(
        polygon, count, scratch, [left](Point p) { return p.x >= left; }, crossX(left));
    count = ClipEdge(
        scratch, count, polygon, [right](Point p) { return p.x <= right; }, crossX(right));
    count = ClipEdge(
        polygon, count, scratch, [bottom](Point p) { return p.y >= bottom; }, crossY(bottom));
    count = ClipEdge(
        scratch, count, polygon, [top](Point p) { return p.y <= top; }, crossY(top));
    double twice = 0.0;
    for (int i = 0; i < count; ++i)
    {
        Point const& a = polygon[i];
        Point const& b = polygon[(i + 1) % count];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twice) * 0.5;
}

double FillArea::Quads(std::span<Quad const> quads) const
{
    double area = 0.0;
    for (Quad const& q : quads)
    {
        // Two triangles: top-left, bottom-left, top-right and top-right, bottom-left, bottom-right.
        area += Triangle(q.topLeft.x, q.topLeft.y, q.topLeft.z, q.bottomLeft.x, q.bottomLeft.y,
                         q.bottomLeft.z, q.topRight.x, q.topRight.y, q.topRight.z);
        area += Triangle(q.topRight.x, q.topRight.y, q.topRight.z, q.bottomLeft.x, q.bottomLeft.y,
                         q.bottomLeft.z, q.bottomRight.x, q.bottomRight.y, q.bottomRight.z);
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
        for (std::size_t i = 0; i + 2 < v.size(); i += 3)
        {
            area += tri(i, i + 1, i + 2);
        }
        break;
    case Primitive::TriangleStrip:
        for (std::size_t i = 0; i + 2 < v.size(); ++i)
        {
            area += tri(i, i + 1, i + 2);
        }
        break;
    case Primitive::TriangleFan:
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
    return Triangle(x0, y0, z, x1, y0, z, x0, y1, z) + Triangle(x1, y0, z, x1, y1, z, x0, y1, z);
}
} // namespace Stage
