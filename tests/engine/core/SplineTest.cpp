// Spline2D: segment shape at the ends, the arc-length table and walking it by length.
#include "engine/core/Spline.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Engine::Maths::Spline2D;

// Builds small splines from literal control points and checks them against results found without
// the arc-length table: hand-computed points, straight distances and dense sampling. All tests but
// the one on the basis weights go through Build, which needs the control points in place before it
// fills the table. SegmentPoint evaluates the curve directly and so serves as the reference for
// ArcPoint, which looks a point up by length.
float Dist(b2Vec2 a, b2Vec2 b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

Spline2D Build(std::initializer_list<b2Vec2> points)
{
    Spline2D spline;
    spline.m_controlPoints.assign(points);
    spline.ArclenTableBuild();
    return spline;
}

// Curve length by dense sampling of every segment, independent of the table.
float SampledLength(Spline2D const& spline, float* halfwayX, float* halfwayY)
{
    // Four segments give 80,000 chords, short enough to stand in for the true curve length within
    // the tolerances used below.
    int const perSegment = 20000;
    unsigned const segments = static_cast<unsigned>(spline.m_controlPoints.size());
    std::vector<b2Vec2> pts;
    for (unsigned s = 0; s < segments; ++s)
    {
        // Later segments start at i = 1, because their first point is the joint already stored as
        // the end of the segment before.
        for (int i = (s == 0 ? 0 : 1); i <= perSegment; ++i)
        {
            pts.push_back(spline.SegmentPoint(s, static_cast<float>(i) / perSegment));
        }
    }
    double total = 0.0;
    for (size_t i = 1; i < pts.size(); ++i)
    {
        total += Dist(pts[i - 1], pts[i]);
    }
    double walked = 0.0;
    // Adds the same chords in the same order as the first pass, so it must reach half the total.
    // With no points the outputs stay unwritten, so callers set them first.
    for (size_t i = 1; i < pts.size(); ++i)
    {
        walked += Dist(pts[i - 1], pts[i]);
        if (walked >= total / 2)
        {
            *halfwayX = pts[i].x;
            *halfwayY = pts[i].y;
            break;
        }
    }
    return static_cast<float>(total);
}

TEST(Spline, BasisWeightsTheFourPointsOfASegment)
{
    Spline2D spline;
    EXPECT_EQ(spline.m_degree, 3);
    // The values fit weights of 1/6, 4/6, 1/6 and 0 at the start: (0 + 4 x 6 + 12) / 6 = 6.
    // Halfway, 1, 23, 23 and 1 over 48 give (138 + 276 + 18) / 48 = 9.
    EXPECT_NEAR(spline.InterpCtrlPt(0, 6, 12, 18, 0.0f), 6.0f, 1e-5f);
    EXPECT_NEAR(spline.InterpCtrlPt(0, 6, 12, 18, 1.0f), 12.0f, 1e-5f);
    EXPECT_NEAR(spline.InterpCtrlPt(0, 6, 12, 18, 0.5f), 9.0f, 1e-5f);
    EXPECT_NEAR(spline.InterpCtrlPt(1, 1, 1, 1, 0.3f), 1.0f, 1e-5f);
}

TEST(Spline, TwoControlPointsGiveTwoSegmentsEndingOnTheLastPoint)
{
    b2Vec2 const p0(0.0f, 0.0f);
    b2Vec2 const p1(60.0f, 30.0f);
    Spline2D const spline = Build({p0, p1});
    b2Vec2 const start = spline.SegmentPoint(0, 0.0f);
    b2Vec2 const joint = spline.SegmentPoint(0, 1.0f);
    b2Vec2 const end = spline.SegmentPoint(1, 1.0f);
    // The curve starts short of the first control point: with that point repeated, x = (0 + 4 x 0
    // + 60) / 6 = 10. Repeating the last point brings the end to 60 exactly.
    EXPECT_NEAR(start.x, 10.0f, 1e-4f);
    EXPECT_NEAR(start.y, 5.0f, 1e-4f);
    EXPECT_NEAR(joint.x, 50.0f, 1e-4f);
    EXPECT_NEAR(joint.y, 25.0f, 1e-4f);
    EXPECT_NEAR(end.x, 60.0f, 1e-4f);
    EXPECT_NEAR(end.y, 30.0f, 1e-4f);

    ASSERT_GE(spline.m_arclenTable.size(), 3u);
    EXPECT_EQ(spline.m_arclenTable.front().parameter, 0.0f);
    EXPECT_EQ(spline.m_arclenTable.back().parameter, 1.0f);
    EXPECT_NEAR(spline.m_arclenTable.back().x, 60.0f, 1e-4f);
}

TEST(Spline, StraightLineNeedsNoRefinementAndLengthsAreDistances)
{
    Spline2D const spline = Build({{0, 0}, {10, 10}, {25, 25}, {30, 30}});
    // One entry for the start and one for the end of each of the four segments.
    ASSERT_EQ(spline.m_arclenTable.size(), 5u);
    auto const& first = spline.m_arclenTable.front();
    float previousParameter = -1.0f;
    for (auto const& e : spline.m_arclenTable)
    {
        EXPECT_NEAR(e.length, Dist({first.x, first.y}, {e.x, e.y}), 1e-4f);
        EXPECT_GT(e.parameter, previousParameter);
        previousParameter = e.parameter;
    }
}

TEST(Spline, CurvedTableIsRefinedAndCumulative)
{
    Spline2D spline = Build({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    ASSERT_GT(spline.m_arclenTable.size(), 5u);
    for (size_t i = 1; i < spline.m_arclenTable.size(); ++i)
    {
        auto const& a = spline.m_arclenTable[i - 1];
        auto const& b = spline.m_arclenTable[i];
        ASSERT_GT(b.parameter, a.parameter);
        // Each entry adds the chord from its neighbour, so lengths are running sums of straight
        // pieces.
        ASSERT_NEAR(b.length - a.length, Dist({a.x, a.y}, {b.x, b.y}), 0.01f) << i;
    }
    float hx = 0.0f;
    float hy = 0.0f;
    EXPECT_NEAR(spline.m_arclenTable.back().length, SampledLength(spline, &hx, &hy), 0.05f);
}

TEST(Spline, ArcPointReturnsTheEndsExactlyAndTheHalfwayPointOfNormalisedLengths)
{
    Spline2D spline = Build({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {-50, 20}});
    auto const& first = spline.m_arclenTable.front();
    auto const& last = spline.m_arclenTable.back();
    b2Vec2 const a = spline.ArcPoint(first.length);
    b2Vec2 const b = spline.ArcPoint(last.length);
    EXPECT_EQ(a.x, first.x);
    EXPECT_EQ(a.y, first.y);
    EXPECT_EQ(b.x, last.x);
    EXPECT_EQ(b.y, last.y);

    float hx = 0.0f;
    float hy = 0.0f;
    SampledLength(spline, &hx, &hy);
    float const total = last.length;
    // Lengths are rescaled in place to run from 0 to 1, so 0.5 then asks for the halfway point.
    for (auto& e : spline.m_arclenTable)
    {
        e.length /= total;
    }
    b2Vec2 const half = spline.ArcPoint(0.5f);
    EXPECT_NEAR(half.x, hx, 0.05f);
    EXPECT_NEAR(half.y, hy, 0.05f);
}

TEST(Spline, OutOfRangeAndEmptyInputsGiveEndsOrOriginAndLog)
{
    TestSupport::LogCapture log;
    Spline2D spline = Build({{0, 0}, {10, 0}, {20, 0}});
    b2Vec2 const beyond = spline.ArcPoint(1e6f);
    EXPECT_EQ(beyond.x, spline.m_arclenTable.back().x);
    b2Vec2 const before = spline.ArcPoint(-5.0f);
    EXPECT_EQ(before.x, spline.m_arclenTable.front().x);
    b2Vec2 const nan = spline.ArcPoint(std::nanf(""));
    EXPECT_FALSE(std::isnan(nan.x));

    Spline2D empty = Build({});
    EXPECT_TRUE(empty.m_arclenTable.empty());
    EXPECT_EQ(empty.ArcPoint(0.0f).x, 0.0f);

    // Both points coincide, so the whole curve has length 0 and interpolating by length must not
    // divide by it.
    Spline2D coincident = Build({{3, 4}, {3, 4}});
    EXPECT_EQ(coincident.ArcPoint(0.0f).x, 3.0f);
    if constexpr (Stage::LogEnabled())
    {
        // The calls beyond, before, with NaN and on the empty table account for the four lines.
        EXPECT_GE(log.Count("SPLINE:"), 4);
    }
}

} // namespace
