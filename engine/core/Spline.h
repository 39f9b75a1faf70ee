#pragma once
// Uniform cubic B-splines through 2-D control points, with a table from arc length to points so a
// caller can walk the curve at an even speed. Units are those of the points (pixels in use). A
// spline is a plain object owned by its user; its table is valid until the points change.

#include <list>
#include <vector>

#include <box2d/box2d.h>

namespace Engine::Maths
{

/// The basis and the per-segment evaluation shared by splines of any dimension.
class Spline
{
public:
    /// One row of the arc-length table: curve parameter, length from the start, point.
    struct ArclenTableEntry
    {
        float parameter = 0.0f;
        float length = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
    };

    /// Rebuilds the arc-length table from the control points.
    virtual void ArclenTableBuild() = 0;
    /// The point at an arc length between the first and the last entry's length.
    virtual b2Vec2 ArcPoint(float arcLength) = 0;

    /// One coordinate of a segment at local parameter t in [0, 1]: [t^3, t^2, t, 1] x basis x c.
    float InterpCtrlPt(float c0, float c1, float c2, float c3, float t) const;

    int m_degree = 3;
    /// Rows weigh t^3, t^2, t and 1; columns the four control points of a segment.
    float m_basis[4][4] = {
        {-0.1666667f, 0.5f, -0.5f, 0.1666667f},
        {0.5f, -1.0f, 0.5f, 0.0f},
        {-0.5f, 0.0f, 0.5f, 0.0f},
        {0.1666667f, 0.6666667f, 0.1666667f, 0.0f},
    };

protected:
    // Not deleted through the base: there is no virtual destructor.
    ~Spline() = default;
};

/// A planar cubic B-spline. Segment i is shaped by control points i-1 .. i+2 (indices clamped), so
/// with n points and a span of 1 the curve has n segments, starts at (5/6) P0 + (1/6) P1 and ends on
/// the last point. Fill m_controlPoints, then call ArclenTableBuild.
class Spline2D : public Spline
{
public:
    using EntryList = std::list<ArclenTableEntry>;

    void ArclenTableBuild() override;
    b2Vec2 ArcPoint(float arcLength) override;

    /// Refines the interval between entry and its successor (segment s of the curve) until each chord
    /// is within 0.001 of the curve length over it, keeping lengths cumulative; returns the successor.
    EntryList::iterator InternalBuildArclenTable(EntryList& list, EntryList::iterator entry,
                                                 unsigned int segment, int depth = 0);

    /// The point of a segment at local parameter t in [0, 1].
    b2Vec2 SegmentPoint(unsigned int segment, float t) const;

    /// Deepest halving of one interval; beyond it the parameter runs out of float precision.
    static constexpr int kMaxRefineDepth = 16;

    /// How many parameter units one segment covers.
    unsigned int m_segmentSpan = 1;
    std::vector<b2Vec2> m_controlPoints;
    /// Ascending parameters from 0 to 1, cumulative lengths.
    std::vector<ArclenTableEntry> m_arclenTable;

private:
    bool m_depthCapHit = false;
};

} // namespace Engine::Maths
