// Engine::Maths: random draws through lrand48, blends, sampled curves, Map, angles and clipping.
#include "engine/core/Maths.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>

namespace
{
using namespace Engine::Maths;

constexpr int kDraws = 20000;
// The largest value lrand48 can return, 2^31 - 1.
constexpr long kTopDraw = 2147483647L;

TEST(MathsRandom, FloatRangeAcceptsEitherOrderAndStaysBelowTheUpperBound)
{
    srand48(1234);
    for (int i = 0; i < kDraws; ++i)
    {
        // Bounds are given high to low on purpose; the result must still lie in 2 to 5 with 5
        // excluded.
        float const v = RandomFloatRange(5.0f, 2.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LT(v, 5.0f);
        float const u = RandomFloatNormalised();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
    // An empty range is the exception to the excluded upper bound: it returns the bound itself.
    EXPECT_EQ(RandomFloatRange(3.0f, 3.0f), 3.0f);
}

TEST(MathsRandom, EachFloatIsOneLrand48DrawScaledByTwoToTheMinus31)
{
    // Takes two raw draws, then seeds again so that the functions see the same stream. The second
    // check only matches if the first call used up exactly one draw.
    srand48(99);
    long const first = lrand48();
    long const second = lrand48();
    srand48(99);
    EXPECT_EQ(RandomFloatRange(-4.0f, 12.0f), RangeFromDraw(first, -4.0f, 12.0f));
    EXPECT_FLOAT_EQ(RandomFloatNormalised(), static_cast<float>(static_cast<double>(second) / 2147483648.0));
    // 2^30 is half of 2^31, so the result lies midway: 10 + 0.5 * 10 = 15.
    EXPECT_FLOAT_EQ(RangeFromDraw(1L << 30, 10.0f, 20.0f), 15.0f);
    EXPECT_EQ(RangeFromDraw(0, 5.0f, 2.0f), 2.0f);
}

TEST(MathsRandom, TopDrawsDoNotRoundOntoTheExcludedBound)
{
    // 2^31 - 1 scaled by 2^-31 rounds to exactly 1 in float.
    EXPECT_LT(NormalisedFromDraw(kTopDraw), 1.0f);
    EXPECT_LT(RangeFromDraw(kTopDraw, 0.0f, 1.0f), 1.0f);
    // Keeping the fraction below 1 is not enough here. Floats near 100 are about 0.0000076 apart,
    // so 100 plus almost 0.5 can round up to 100.5, and the finished sum has to be held below the
    // bound as well.
    EXPECT_LT(RangeFromDraw(kTopDraw, 100.0f, 100.5f), 100.5f);
    EXPECT_LT(RangeFromDraw(kTopDraw, 2.0f, -3.0f), 2.0f);
}

TEST(MathsRandom, BoolAndSignFollowTheParityOfTheDraw)
{
    // The same 64 draws are replayed for each function. Every call must take exactly one of them,
    // or the later comparisons fall out of step.
    srand48(5);
    long draws[64];
    for (long& d : draws)
    {
        d = lrand48();
    }
    srand48(5);
    for (long d : draws)
    {
        ASSERT_EQ(RandomBool(), d % 2 == 0);
    }
    srand48(5);
    for (long d : draws)
    {
        ASSERT_EQ(RandomSgn(), d % 2 == 0 ? 1.0f : -1.0f);
    }
}

// One integer range with a value to leave out; expected holds the complete set of results that may
// appear.
struct IntRangeCase
{
    int a;
    int b;
    int avoid;
    bool inclusive;
    std::set<int> expected;
};

TEST(MathsRandom, IntegerRangesReturnEveryAllowedValueAndNoOther)
{
    // An avoided value outside the range, such as 7 in 0 to 4, changes nothing. When only one
    // value exists it is returned even if it is the avoided one, as in 3 to 4 avoiding 3, and the
    // empty range 3 to 3 gives 3. The rows at INT_MAX and INT_MIN catch range arithmetic that
    // overflows, for example forming an exclusive end as b + 1.
    IntRangeCase const cases[] = {
        {0, 4, 2, false, {0, 1, 3}},
        {0, 4, 7, false, {0, 1, 2, 3}},
        {0, 4, 0, false, {1, 2, 3}},
        {0, 4, 3, false, {0, 1, 2}},
        {3, 3, 0, false, {3}},
        {3, 4, 3, false, {3}},
        {-3, 0, -1, false, {-3, -2}},
        {1, 3, 2, true, {1, 3}},
        {1, 3, 9, true, {1, 2, 3}},
        {INT_MAX - 1, INT_MAX, 0, true, {INT_MAX - 1, INT_MAX}},
        {INT_MIN, INT_MIN + 2, INT_MIN, false, {INT_MIN + 1}},
    };
    srand48(42);
    for (IntRangeCase const& c : cases)
    {
        std::set<int> seen;
        // No row allows more than four values, so 2000 tries leave practically no chance of
        // missing one.
        for (int i = 0; i < 2000; ++i)
        {
            seen.insert(c.inclusive ? RandomIntegerRangeInclusive(c.a, c.b, c.avoid)
                                    : RandomIntegerRangeExclusive(c.a, c.b, c.avoid));
        }
        EXPECT_EQ(seen, c.expected) << "range " << c.a << ".." << c.b << " avoid " << c.avoid;
    }
}

TEST(MathsRandom, AvoidedValueIsReplacedByTheTopOfTheRangeWithEvenOdds)
{
    srand48(7);
    int counts[4] = {};
    for (int i = 0; i < 30000; ++i)
    {
        ++counts[RandomIntegerRangeExclusive(0, 4, 1)];
    }
    EXPECT_EQ(counts[1], 0);
    for (int v : {0, 2, 3})
    {
        // Three values share 30000 draws, 10000 each. The standard deviation is about 82, so 600
        // leaves ample room for chance, yet a scheme that drew from all four values and sent the
        // avoided one to a single neighbour would give that neighbour about 15000 and fail.
        EXPECT_NEAR(counts[v], 10000, 600) << v;
    }
}

TEST(MathsRandom, SingleValueRangeDoesNotDraw)
{
    srand48(11);
    long const next = lrand48();
    srand48(11);
    EXPECT_EQ(RandomIntegerRangeExclusive(3, 3, 0), 3);
    EXPECT_EQ(RandomIntegerRangeExclusive(3, 4, 3), 3);
    // Both calls had only one possible result, so the stream must still be at its first draw. Code
    // that relies on a seeded sequence would shift if such calls consumed one.
    EXPECT_EQ(lrand48(), next);
}

TEST(MathsRandom, ReversedRangeReturnsTheLowerArgumentAndLogs)
{
    TestSupport::LogCapture log;
    // Unlike the float range, reversed integer bounds are not swapped: the first argument comes
    // back as it is, here 5.
    EXPECT_EQ(RandomIntegerRangeExclusive(5, 2, 9), 5);
    if constexpr (Stage::LogEnabled())
    {
        EXPECT_EQ(log.Count("MATHS:"), 1);
    }
}

TEST(MathsRandom, ColourRangeStaysBetweenTheTwoColoursPerChannel)
{
    srand48(3);
    // Green runs downwards from 200 to 100 while red runs upwards, so each channel has to order
    // its own limits. Blue is equal in both colours and must stay fixed.
    Stage::Color3B const c1{10, 200, 50};
    Stage::Color3B const c2{20, 100, 50};
    for (int i = 0; i < 2000; ++i)
    {
        Stage::Color3B const c = RandomColourRange3B(c1, c2);
        ASSERT_TRUE(c.r >= 10 && c.r <= 20);
        ASSERT_TRUE(c.g >= 100 && c.g <= 200);
        ASSERT_EQ(c.b, 50);
    }
}

struct ColourCase
{
    float t;
    Stage::Color3B expected;
};

TEST(MathsBlend, LerpColourClampsAndTruncates)
{
    Stage::Color3B const c1{0, 255, 10};
    Stage::Color3B const c2{255, 0, 11};
    // Fractions are cut off, not rounded: at 0.5 the channels are 127.5, 127.5 and 10.5, giving
    // 127, 127 and 10. At 0.999 red is 254.745 and becomes 254. Values of t outside 0 to 1 give
    // the end colours.
    ColourCase const cases[] = {
        {0.5f, {127, 127, 10}}, {-1.0f, {0, 255, 10}}, {0.0f, {0, 255, 10}},
        {1.0f, {255, 0, 11}},   {3.0f, {255, 0, 11}},  {0.999f, {254, 0, 10}},
    };
    for (ColourCase const& c : cases)
    {
        Stage::Color3B const out = LerpColourRange3B(c.t, c1, c2);
        EXPECT_EQ(out.r, c.expected.r) << c.t;
        EXPECT_EQ(out.g, c.expected.g) << c.t;
        EXPECT_EQ(out.b, c.expected.b) << c.t;
    }
}

TEST(MathsBlend, LerpVectorClampsT)
{
    b2Vec2 const a(1.0f, -2.0f);
    b2Vec2 const b(3.0f, 6.0f);
    // 1 + 0.25 * 2 = 1.5 and -2 + 0.25 * 8 = 0, both exact in float, so plain equality is enough.
    EXPECT_EQ(LerpVector(0.25f, a, b).x, 1.5f);
    EXPECT_EQ(LerpVector(0.25f, a, b).y, 0.0f);
    EXPECT_EQ(LerpVector(-5.0f, a, b).y, -2.0f);
    EXPECT_EQ(LerpVector(5.0f, a, b).x, 3.0f);
}

TEST(MathsBlend, EasingIsAPolynomialWithoutConstantOrClamp)
{
    // Coefficients run from the first power upwards. At 2 the terms are 2 + 8 + 24 + 64 + 160 =
    // 258; at -1 they are -1 + 2 - 3 + 4 - 5 = -3.
    Easing_c const easing(PolynomialParams_s{1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    EXPECT_FLOAT_EQ(easing.getValue(2.0f), 258.0f);
    EXPECT_FLOAT_EQ(easing.getValue(-1.0f), -3.0f);
    EXPECT_EQ(Easing_c::getValue(PolynomialParams_s{}, 0.7f), 0.0f);
    EXPECT_FLOAT_EQ(Easing_c::getValue(PolynomialParams_s{0.0f, 1.0f}, 0.5f), 0.25f);
}

using Curve = float (*)(float const&);

struct CurveCase
{
    char const* name;
    Curve curve;
    float x;
    float expected;
};

TEST(MathsCurves, SampledSigmoidsInterpolateTheirLiteralSamples)
{
    // Inputs outside 0 to 1 take the end values, as the gentle curve shows at -1 and 2. Positions
    // such as 1/18 and 1/6 have no exact float, which is why the results are compared with a
    // tolerance.
    CurveCase const cases[] = {
        {"hard", SigmoidHard, 0.5f, 0.5f},
        {"hard", SigmoidHard, 0.1f, 0.015f},
        {"hard", SigmoidHard, 0.4f, 0.2f},
        {"gentle", SigmoidGentle, -1.0f, 0.0f},
        {"gentle", SigmoidGentle, 2.0f, 1.0f},
        {"gentle", SigmoidGentle, 0.45f, 0.4f},
        {"gentle", SigmoidGentle, 0.95f, 0.975f},
        {"medium", SigmoidMedium, 0.5f, 0.5f},
        {"medium", SigmoidMedium, 1.0f / 18.0f, 0.01f},
        {"medium", SigmoidMedium, 1.0f, 1.0f},
        {"extreme", SigmoidExtreme, 0.5f, 0.5f},
        {"extreme", SigmoidExtreme, 1.0f / 6.0f, 0.025f},
        {"extreme", SigmoidExtreme, 0.0f, 0.0f},
    };
    for (CurveCase const& c : cases)
    {
        EXPECT_NEAR(c.curve(c.x), c.expected, 1e-5f) << c.name << " at " << c.x;
    }
}

TEST(MathsCurves, SampledSigmoidsRiseFromZeroToOneWithoutGaps)
{
    Curve const curves[] = {SigmoidGentle, SigmoidMedium, SigmoidHard, SigmoidExtreme};
    for (Curve curve : curves)
    {
        float previous = 0.0f;
        for (int i = 0; i <= 100000; ++i)
        {
            float const x = static_cast<float>(i) / 100000.0f;
            float const y = curve(x);
            ASSERT_GE(y, previous - 1e-6f) << x;
            // Inputs advance by 0.00001, so this limit allows a slope of up to 10. A jump where
            // two segments meet would exceed it, while the line above tolerates only rounding
            // noise downwards.
            ASSERT_LE(y - previous, 0.0001f) << x;
            previous = y;
        }
        EXPECT_EQ(previous, 1.0f);
        // The largest float below 1 falls in the last segment, where rounding could carry the
        // result past the final sample.
        EXPECT_LE(curve(std::nextafter(1.0f, 0.0f)), 1.0f);
    }
}

TEST(MathsCurves, SampledSigmoidGivenNaNReturnsItsFirstSampleAndLogs)
{
    TestSupport::LogCapture log;
    // NaN compares false with everything, so ordinary limit checks let it through; the curve must
    // still return a definite sample.
    EXPECT_EQ(SigmoidHard(std::nanf("")), 0.0f);
    if constexpr (Stage::LogEnabled())
    {
        EXPECT_EQ(log.Count("MATHS:"), 1);
    }
}

TEST(MathsCurves, MapExtendsBelowAndClampsAbove)
{
    MapPair const two[] = {{0.0f, 10.0f}, {1.0f, 20.0f}};
    MapPair const three[] = {{0.0f, 0.0f}, {1.0f, 10.0f}, {3.0f, 0.0f}};
    MapPair const one[] = {{4.0f, 7.0f}};
    // Below the first row the line through the first two rows is continued: at -1 the two-row
    // table gives 10 - 10 = 0. Above the last row its value is held. Between rows it is linear, so
    // 2 lies midway between 10 and 0 and gives 5. A single row is constant everywhere.
    struct
    {
        MapPair const* rows;
        int count;
        float x;
        float expected;
    } const cases[] = {
        {two, 2, -1.0f, 0.0f},  {two, 2, 0.5f, 15.0f},   {two, 2, 5.0f, 20.0f},
        {two, 2, 1.0f, 20.0f},  {three, 3, 2.0f, 5.0f},  {three, 3, 1.0f, 10.0f},
        {three, 3, 9.0f, 0.0f}, {one, 1, -100.0f, 7.0f}, {one, 1, 100.0f, 7.0f},
    };
    for (auto const& c : cases)
    {
        EXPECT_FLOAT_EQ(Map(c.x, c.rows, c.count), c.expected) << c.count << " rows at " << c.x;
    }
}

TEST(MathsCurves, MapRejectsEmptyAndNonAscendingTables)
{
    TestSupport::LogCapture log;
    EXPECT_EQ(Map(1.0f, nullptr, 3), 0.0f);
    // Both rows share one x, so the slope between them would divide by zero. The first row's value
    // is returned below them, and the result at the shared x must not be NaN.
    MapPair const flat[] = {{1.0f, 5.0f}, {1.0f, 9.0f}};
    EXPECT_EQ(Map(0.0f, flat, 2), 5.0f);
    EXPECT_FALSE(std::isnan(Map(1.0f, flat, 2)));
    if constexpr (Stage::LogEnabled())
    {
        EXPECT_GE(log.Count("MATHS:"), 2);
    }
}

TEST(MathsCurves, AccelerationCurvesAndPowDecel)
{
    // 0.78539816 is a quarter of pi, so the curve is 1 - cos(x * pi / 2), about 0.2929 at 0.5. The
    // value expected on the next line, 0.0858, is the square of that.
    EXPECT_NEAR(AccelerationSineCurve(0.5f), 1.0f - std::cos(0.78539816f), 1e-6f);
    EXPECT_NEAR(AccelerationSine2Curve(0.5f), 0.0858f, 1e-4f);
    EXPECT_EQ(AccelerationSineCurve(-0.1f), 0.0f);
    EXPECT_EQ(AccelerationSineCurve(1.1f), 1.0f);
    EXPECT_NEAR(AccelerationSineCurve(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(AccelerationSineCurve(0.0f), 0.0f, 1e-6f);
    // Matches 10 * (1 - (1 - 0.5)^2) = 7.5, which reaches the full 10 at 1. Past 1 the result
    // falls to 0 instead of staying at 10.
    EXPECT_FLOAT_EQ(mathPowDecel(10.0f, 0.5f, 2.0f), 7.5f);
    EXPECT_EQ(mathPowDecel(10.0f, 1.5f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(mathPowDecel(10.0f, 1.0f, 3.0f), 10.0f);
}

TEST(MathsAngles, AngleBetweenSignedIsTheShortestTurnInHalfOpenRange)
{
    // Results lie from -180 up to but not including 180, so an exact half turn reads -180 in
    // either direction. From 350 to 10 the plain difference is -340, and adding a full turn gives
    // 20. Inputs may lie outside one turn: 720 to 45 is 45.
    struct
    {
        float a;
        float b;
        float expected;
    } const cases[] = {
        {350.0f, 10.0f, 20.0f}, {10.0f, 350.0f, -20.0f}, {0.0f, 180.0f, -180.0f},  {180.0f, 0.0f, -180.0f},
        {-10.0f, 10.0f, 20.0f}, {720.0f, 45.0f, 45.0f},  {0.0f, 0.0f, 0.0f},       {90.0f, -90.0f, -180.0f},
        {-360.0f, 1.0f, 1.0f},  {30.0f, 200.0f, 170.0f}, {200.0f, 30.0f, -170.0f},
    };
    for (auto const& c : cases)
    {
        EXPECT_NEAR(AngleBetweenSigned(c.a, c.b), c.expected, 1e-4f) << c.a << " -> " << c.b;
    }
}

TEST(MathsAngles, RotationAndScreenAngleConventions)
{
    b2Vec2 const r = RotateInDegrees(b2Vec2(1.0f, 0.0f), 90.0f);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    b2Vec2 const q = RotateInRadians(b2Vec2(0.0f, 2.0f), 3.14159265f);
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);
    EXPECT_NEAR(q.y, -2.0f, 1e-5f);
    b2Vec2 const same = RotateInDegrees(b2Vec2(3.0f, 4.0f), 0.0f);
    EXPECT_EQ(same.x, 3.0f);
    EXPECT_EQ(same.y, 4.0f);

    // Opposite sense to RotateInDegrees: there 90 degrees turns the x axis to positive y, here the
    // same angle points to negative y. AngleInDegreesFromVector undoes this convention, so the two
    // must be changed together.
    b2Vec2 const down = CreateAngleVec2(90.0f);
    EXPECT_NEAR(down.x, 0.0f, 1e-6f);
    EXPECT_NEAR(down.y, -1.0f, 1e-6f);
    EXPECT_NEAR(AngleInDegreesFromVector(b2Vec2(0.0f, -1.0f)), 90.0f, 1e-4f);
    // All these angles lie within half a turn of zero, where a direction corresponds to a single
    // angle and the round trip can return it unchanged.
    for (float d : {-135.0f, -30.0f, 0.0f, 45.0f, 170.0f})
    {
        EXPECT_NEAR(AngleInDegreesFromVector(CreateAngleVec2(d)), d, 1e-3f) << d;
    }
    EXPECT_FLOAT_EQ(Length(b2Vec2(3.0f, -4.0f)), 5.0f);
}

TEST(MathsGeometry, ClampLineToBoxMovesTheEndOntoTheFirstCrossedEdge)
{
    b2Vec2 const centre(0.0f, 0.0f);
    b2Vec2 const half(10.0f, 5.0f);
    // The end slides back along the line, so both coordinates shrink together: (20, 2) meets the
    // right edge at x = 10, halfway, and becomes (10, 1). Only one edge is applied, and the start
    // never moves.
    struct
    {
        b2Vec2 start;
        b2Vec2 end;
        b2Vec2 expected;
    } const cases[] = {
        {{0, 0}, {20, 2}, {10, 1}},   // right
        {{0, 0}, {-20, 4}, {-10, 2}}, // left
        {{0, 0}, {2, 10}, {1, 5}},    // top
        {{0, 0}, {4, -10}, {2, -5}},  // bottom
        {{0, 0}, {3, 3}, {3, 3}},     // inside: unchanged
        {{0, 0}, {20, 20}, {10, 10}}, // right edge wins; the point stays above the box
        {{15, 0}, {20, 0}, {20, 0}},  // already outside on the right: unchanged
    };
    for (auto const& c : cases)
    {
        b2Vec2 const out = ClampLineToBox(c.start, c.end, centre, half);
        EXPECT_FLOAT_EQ(out.x, c.expected.x) << c.end.x << "," << c.end.y;
        EXPECT_FLOAT_EQ(out.y, c.expected.y) << c.end.x << "," << c.end.y;
    }
}

TEST(MathsGeometry, ClampPointToBoxPerAxisWithUpperLimitWinningWhenInverted)
{
    b2Vec2 const centre(1.0f, 1.0f);
    // Limits are centre plus and minus half on each axis, so 9 is held at 1 + 2 = 3. A half size
    // of -1 turns them round, with a lower limit of 2 and an upper limit of 0; the upper one is
    // applied last and both coordinates become 0.
    struct
    {
        b2Vec2 p;
        b2Vec2 half;
        b2Vec2 expected;
    } const cases[] = {
        {{0, 0}, {2, 2}, {0, 0}},
        {{9, -9}, {2, 2}, {3, -1}},
        {{-9, 9}, {2, 3}, {-1, 4}},
        {{0, 5}, {-1, -1}, {0, 0}},
    };
    for (auto const& c : cases)
    {
        b2Vec2 const out = ClampPointToBox(c.p, centre, c.half);
        EXPECT_EQ(out.x, c.expected.x);
        EXPECT_EQ(out.y, c.expected.y);
    }
}

} // namespace
