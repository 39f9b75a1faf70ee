// Cubic B-spline evaluation and the arc-length table: built by recursive chord refinement over a
// list, then read by bisection with linear interpolation by length.

#include "engine/core/Spline.h"

#include <cmath>

#include "engine/core/DebugPrintf.h"

namespace Engine::Maths
{
namespace
{

// In the units of the points: how much longer two half chords may be than the one chord they
// replace before the interval is split.
constexpr float kRefineTolerance = 0.001f;

float Distance(float ax, float ay, float bx, float by)
{
    float const dx = bx - ax;
    float const dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

Spline::ArclenTableEntry MakeEntry(float parameter, float length, b2Vec2 const& p)
{
    Spline::ArclenTableEntry e;
    e.parameter = parameter;
    e.length = length;
    e.x = p.x;
    e.y = p.y;
    return e;
}

} // namespace

// Each row's weighted sum of the control values is the coefficient of one power of t. At t = 0
// only the last row counts, giving (c0 + 4*c1 + c2)/6; at t = 1 the rows add up to (c1 + 4*c2 +
// c3)/6, so one segment ends where the next begins.
float Spline::InterpCtrlPt(float c0, float c1, float c2, float c3, float t) const
{
    // The powers of the last call stay here; nothing reads them.
    static float s_t2 = 0.0f;
    static float s_t3 = 0.0f;
    s_t2 = t * t;
    s_t3 = s_t2 * t;
    float const powers[4] = {s_t3, s_t2, t, 1.0f};
    float const c[4] = {c0, c1, c2, c3};
    float result = 0.0f;
    for (int row = 0; row < 4; ++row)
    {
        float weighted = 0.0f;
        for (int col = 0; col < 4; ++col)
        {
            weighted += m_basis[row][col] * c[col];
        }
        result += powers[row] * weighted;
    }
    return result;
}

b2Vec2 Spline2D::SegmentPoint(unsigned int segment, float t) const
{
    long long const n = static_cast<long long>(m_controlPoints.size());
    if (n == 0)
    {
        return b2Vec2(0.0f, 0.0f);
    }
    b2Vec2 p[4];
    for (int k = 0; k < 4; ++k)
    {
        // Signed arithmetic lets segment 0 ask for index -1, not a wrapped unsigned value, before
        // the clamp. With 5 points, segment 4 uses points 3, 4, 4, 4.
        long long i = static_cast<long long>(segment) - 1 + k;
        i = i < 0 ? 0 : (i > n - 1 ? n - 1 : i);
        p[k] = m_controlPoints[static_cast<size_t>(i)];
    }
    return b2Vec2(InterpCtrlPt(p[0].x, p[1].x, p[2].x, p[3].x, t),
                  InterpCtrlPt(p[0].y, p[1].y, p[2].y, p[3].y, t));
}

void Spline2D::ArclenTableBuild()
{
    m_arclenTable.clear();
    m_depthCapHit = false;
    // A zero span would divide by zero below and never advance the loop.
    if (m_controlPoints.empty() || m_segmentSpan == 0)
    {
        DebugPrintf("SPLINE: no control points or a zero segment span, table left empty\n");
        return;
    }
    unsigned int const span = m_segmentSpan;
    long long const n = static_cast<long long>(m_controlPoints.size());

    // A list keeps its iterators valid while refinement inserts entries in the middle.
    EntryList list;
    list.push_back(MakeEntry(0.0f, 0.0f, SegmentPoint(0, 0.0f)));
    for (long long s = 0; s < n - static_cast<long long>(span) + 1; s += span)
    {
        // Taken before the push, so it marks the start of the new interval. Its length already
        // includes the refinement of earlier segments.
        auto previous = std::prev(list.end());
        b2Vec2 const p = SegmentPoint(static_cast<unsigned int>(s), 1.0f);
        float const length = previous->length + Distance(previous->x, previous->y, p.x, p.y);
        list.push_back(MakeEntry(static_cast<float>(s + span) / static_cast<float>(span), length, p));
        InternalBuildArclenTable(list, previous, static_cast<unsigned int>(s));
    }
    if (m_depthCapHit)
    {
        DebugPrintf("SPLINE: refinement stopped at depth %d, table is coarser there\n", kMaxRefineDepth);
    }

    // Raw parameters go up by 1 per pass of the loop; with 4 passes a midpoint at 2.5 becomes
    // 0.625. A table holding just the first entry has last == 0 and skips the division.
    float const last = list.back().parameter;
    m_arclenTable.reserve(list.size());
    for (ArclenTableEntry e : list)
    {
        if (last > 0.0f)
        {
            e.parameter /= last;
        }
        m_arclenTable.push_back(e);
    }
}

Spline2D::EntryList::iterator Spline2D::InternalBuildArclenTable(EntryList& list, EntryList::iterator entry,
                                                                 unsigned int segment, int depth)
{
    auto next = std::next(entry);
    if (next == list.end())
    {
        return next;
    }
    float const m = (entry->parameter + next->parameter) * 0.5f;
    // Back to the segment's own 0..1 range: with a span of 1, segment 2 covers parameters 2 to 3,
    // so m = 2.5 gives 0.5.
    float const local = m - static_cast<float>(segment) / static_cast<float>(m_segmentSpan);
    b2Vec2 const mid = SegmentPoint(segment, local);
    float const d1 = Distance(entry->x, entry->y, mid.x, mid.y);
    float const d2 = Distance(mid.x, mid.y, next->x, next->y);
    float const d0 = Distance(entry->x, entry->y, next->x, next->y);
    float const excess = d1 + d2 - d0;
    // Written as a negated test so that a NaN excess ends the recursion too.
    if (!(excess > kRefineTolerance))
    {
        return next;
    }
    if (depth >= kMaxRefineDepth)
    {
        m_depthCapHit = true;
        return next;
    }
    // Done before the insertion so that the new entry is not shifted. With lengths 10 and 20 and
    // half chords of 5.5 each, excess is 1: the end moves to 21 and the midpoint gets 15.5.
    for (auto it = next; it != list.end(); ++it)
    {
        it->length += excess;
    }
    auto inserted = list.insert(next, MakeEntry(m, entry->length + d1, mid));
    // The left half may lengthen inserted and everything after it; the right half then starts from
    // that updated length.
    InternalBuildArclenTable(list, entry, segment, depth + 1);
    InternalBuildArclenTable(list, inserted, segment, depth + 1);
    return next;
}

b2Vec2 Spline2D::ArcPoint(float arcLength)
{
    if (m_arclenTable.empty())
    {
        DebugPrintf("SPLINE: arc point asked of an empty table\n");
        return b2Vec2(0.0f, 0.0f);
    }
    ArclenTableEntry const& first = m_arclenTable.front();
    ArclenTableEntry const& last = m_arclenTable.back();
    if (arcLength == first.length)
    {
        return b2Vec2(first.x, first.y);
    }
    if (arcLength == last.length)
    {
        return b2Vec2(last.x, last.y);
    }
    bool const ascending = last.length >= first.length;
    float const lowEnd = ascending ? first.length : last.length;
    float const highEnd = ascending ? last.length : first.length;
    if (!(arcLength > lowEnd && arcLength < highEnd))
    {
        // Outside the table (or NaN): the nearer end, never a read past it.
        DebugPrintf("SPLINE: arc length %g outside [%g, %g], using the nearer end\n",
                    static_cast<double>(arcLength), static_cast<double>(lowEnd),
                    static_cast<double>(highEnd));
        // A NaN fails both comparisons and so gives the first entry.
        bool const atFirst = ascending ? !(arcLength > highEnd) : !(arcLength < lowEnd);
        return atFirst ? b2Vec2(first.x, first.y) : b2Vec2(last.x, last.y);
    }

    // For ascending lengths, entry lo stays at or below arcLength, and hi is above it or one past
    // the end. With lengths 0, 4, 10, 12 and a request of 7, mid is 2, then 1, leaving lo = 1.
    size_t lo = 0;
    size_t hi = m_arclenTable.size();
    while (hi - lo > 1)
    {
        size_t const mid = (lo + hi) / 2;
        float const midLength = m_arclenTable[mid].length;
        bool const atOrPast = ascending ? arcLength >= midLength : arcLength <= midLength;
        if (atOrPast)
        {
            lo = mid;
        }
        else
        {
            hi = mid;
        }
    }
    if (lo + 1 >= m_arclenTable.size())
    {
        return b2Vec2(last.x, last.y);
    }
    ArclenTableEntry const& e0 = m_arclenTable[lo];
    ArclenTableEntry const& e1 = m_arclenTable[lo + 1];
    float const span = e1.length - e0.length;
    if (span == 0.0f)
    {
        return b2Vec2(e0.x, e0.y);
    }
    // Each end is weighted by the distance to the other: 7 between 4 and 10 gives weights 3 and 3
    // over 6, the midpoint.
    float const w1 = arcLength - e0.length;
    float const w0 = e1.length - arcLength;
    return b2Vec2((w1 * e1.x + w0 * e0.x) / span, (w1 * e1.y + w0 * e0.y) / span);
}

} // namespace Engine::Maths
