// Engine::Maths free functions: lrand48-based random draws, blends, the four sampled S-curves
// (constant data, ready before any code runs), the piecewise-linear Map, angles and 2-D clipping.

#include "engine/core/Maths.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/DebugPrintf.h"

namespace Engine::Maths
{
namespace
{

// lrand48 yields 0 to 2^31 - 1, so this factor scales a draw into [0, 1). It is a double because a
// float cannot hold all 31 bits.
constexpr double kTwoPowMinus31 = 1.0 / 2147483648.0;
constexpr float kHalfPi = 1.5707964f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

// A sampled S-curve: lower and upper input bound, the samples, the input step between samples and
// its reciprocal. Literal samples, constant-initialised so no start-up order can see them empty.
template <int N>
struct SampledCurve_s
{
    // N samples bound N - 1 equal segments, so over a 0 to 1 range reciprocal must be N - 1 and
    // step its inverse. Changing the number of samples means changing both.
    float lower;
    float upper;
    float samples[N];
    float step;
    float reciprocal;
};

constinit SampledCurve_s<11> const s_sigmoidGentle = {
    0.0f, 1.0f, {0.0f, 0.05f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.8f, 0.9f, 0.95f, 1.0f}, 0.1f, 10.0f};
constinit SampledCurve_s<10> const s_sigmoidMedium = {
    0.0f, 1.0f, {0.0f, 0.02f, 0.05f, 0.15f, 0.35f, 0.65f, 0.85f, 0.95f, 0.98f, 1.0f}, 0.11111111f, 9.0f};
constinit SampledCurve_s<6> const s_sigmoidHard = {
    0.0f, 1.0f, {0.0f, 0.03f, 0.2f, 0.8f, 0.97f, 1.0f}, 0.2f, 5.0f};
constinit SampledCurve_s<4> const s_sigmoidExtreme = {
    0.0f, 1.0f, {0.0f, 0.05f, 0.95f, 1.0f}, 0.33333334f, 3.0f};

// Finds the segment holding x and interpolates linearly inside it; input outside the bounds takes
// the end sample. With the hard curve, x = 0.5 gives i = 2, the segment from 0.4 to 0.6, and 0.2 +
// 0.1 * 0.6 / 0.2 = 0.5.
template <int N>
float SampleCurve(SampledCurve_s<N> const& curve, float x)
{
    // NaN fails every comparison below and would reach the conversion to int, which is undefined
    // for it.
    if (std::isnan(x))
    {
        DebugPrintf("MATHS: sampled curve given NaN, using its first sample\n");
        return curve.samples[0];
    }
    if (x <= curve.lower)
    {
        return curve.samples[0];
    }
    if (x >= curve.upper)
    {
        return curve.samples[N - 1];
    }
    int i = static_cast<int>((x - curve.lower) * curve.reciprocal);
    // Float error near the upper bound must not index past the last segment.
    if (i > N - 2)
    {
        i = N - 2;
    }
    float const x0 = curve.lower + curve.step * static_cast<float>(i);
    float const x1 = x0 + curve.step;
    // i comes from reciprocal but x0 and x1 from step, and the two round differently. When x lands
    // just outside its segment, the nearer sample is returned instead of extrapolating.
    if (x >= x1)
    {
        return curve.samples[i + 1];
    }
    if (x <= x0)
    {
        return curve.samples[i];
    }
    return curve.samples[i] + (x - x0) * (curve.samples[i + 1] - curve.samples[i]) / (x1 - x0);
}

float LerpComponent(float t, float a, float b)
{
    // t is clamped by returning the end value itself, so t = 1 gives exactly b with no rounding
    // from a + (b - a).
    if (t >= 1.0f)
    {
        return b;
    }
    if (t <= 0.0f)
    {
        return a;
    }
    return a + t * (b - a);
}

std::uint8_t LerpChannel(float t, std::uint8_t c1, std::uint8_t c2)
{
    if (t >= 1.0f)
    {
        return c2;
    }
    if (t <= 0.0f)
    {
        return c1;
    }
    float const a = static_cast<float>(c1);
    float const b = static_cast<float>(c2);
    // Truncates rather than rounds: halfway from 0 to 255 is 127. The clamps above keep the value
    // between c1 and c2, so it fits a byte.
    return static_cast<std::uint8_t>(a + t * (b - a));
}

// An integer in [a, b) other than avoid. 64-bit arithmetic so that a range reaching the int
// limits (an inclusive range ending at the largest int) neither overflows nor wraps.
int DrawIntegerExclusive(int a, long long b, int avoid)
{
    bool const inside = (a <= avoid) && (avoid < b);
    long long n = b - static_cast<long long>(a);
    if (inside)
    {
        // One value is excluded, so one fewer is drawn. For [1, 5) avoiding 2, n is 3 and r is 1,
        // 2 or 3.
        n -= 1;
    }
    if (n <= 0)
    {
        // n == 0 is silent: either a equals b, or avoid was the only value in the range, and a is
        // returned in both cases. Leaving here also keeps the modulo below from dividing by zero.
        if (n < 0)
        {
            DebugPrintf("MATHS: empty random integer range [%d, %lld), returning %d\n", a, b, a);
        }
        return a;
    }
    long long const r = static_cast<long long>(a) + (static_cast<long long>(lrand48()) % n);
    if (inside && r == avoid)
    {
        // A draw that hits avoid is replaced by the last value of the range, which the shortened
        // draw cannot produce. In [1, 5) avoiding 2, a drawn 2 becomes 4, so no second draw is
        // needed.
        return static_cast<int>(static_cast<long long>(a) + n);
    }
    return static_cast<int>(r);
}

} // namespace

// v - 360k with k = trunc(v/360), one less for negative quotients: a value in [0, 360].
float WrapDegrees(float v)
{
    float const q = v / 360.0f;
    float k = std::trunc(q);
    // trunc rounds towards zero, so negative angles need one more turn: -90 has k = -1 and gives
    // 270. An exact negative multiple lands on the upper end, -360 giving 360.
    if (q < 0.0f)
    {
        k -= 1.0f;
    }
    return v - 360.0f * k;
}

// The shortest signed turn from one wrapped angle to another: above 180 turns back, below -180 forward.
float ShortestTurnDegrees(float from, float to)
{
    // Both angles are wrapped first, so the difference lies within -360 to 360 and one correction
    // is enough. From 350 to 10 the difference is -340, which becomes 20.
    float d = WrapDegrees(to) - WrapDegrees(from);
    if (d > 180.0f)
    {
        d -= 360.0f;
    }
    if (d < -180.0f)
    {
        d += 360.0f;
    }
    return d;
}

// There is no constant term, so x = 0 always gives 0, and x = 1 gives the sum of the five
// coefficients.
float Easing_c::getValue(PolynomialParams_s const& params, float x)
{
    float const x2 = x * x;
    float const x3 = x2 * x;
    float const x4 = x3 * x;
    float const x5 = x4 * x;
    return params.c1 * x + params.c2 * x2 + params.c3 * x3 + params.c4 * x4 + params.c5 * x5;
}

bool RandomBool()
{
    return (lrand48() % 2) == 0;
}

float RandomSgn()
{
    return RandomBool() ? 1.0f : -1.0f;
}

float NormalisedFromDraw(long drawn)
{
    float const u = static_cast<float>(static_cast<double>(drawn) * kTwoPowMinus31);
    // The largest draws are below 1 as doubles but round up to 1.0f as floats; they are replaced
    // by the float just under 1 so that the result stays in [0, 1).
    return u < 1.0f ? u : std::nextafter(1.0f, 0.0f);
}

float RangeFromDraw(long drawn, float a, float b)
{
    // The bounds may come in either order. Equal bounds return that value, and the negated test
    // also catches a NaN bound.
    float const lo = a < b ? a : b;
    float const hi = a < b ? b : a;
    if (!(lo < hi))
    {
        return lo;
    }
    // Computed in double because the difference of two large floats can overflow a float.
    double const span = static_cast<double>(hi) - static_cast<double>(lo);
    float const r =
        static_cast<float>(static_cast<double>(lo) + static_cast<double>(drawn) * kTwoPowMinus31 * span);
    // Rounding to float can reach hi, so the result is moved one float towards lo to keep hi
    // excluded.
    return r < hi ? r : std::nextafter(hi, lo);
}

float RandomFloatNormalised()
{
    return NormalisedFromDraw(lrand48());
}

float RandomFloatRange(float a, float b)
{
    return RangeFromDraw(lrand48(), a, b);
}

int RandomIntegerRangeExclusive(int a, int b, int avoid)
{
    return DrawIntegerExclusive(a, b, avoid);
}

int RandomIntegerRangeInclusive(int a, int b, int avoid)
{
    // b is widened before the addition, so the largest int does not overflow.
    return DrawIntegerExclusive(a, static_cast<long long>(b) + 1, avoid);
}

Stage::Color3B RandomColourRange3B(Stage::Color3B const& c1, Stage::Color3B const& c2)
{
    // One draw serves all three channels, so the result is a blend on the line from c1 to c2, not
    // an independent mix per channel.
    return LerpColourRange3B(RandomFloatNormalised(), c1, c2);
}

Stage::Color3B LerpColourRange3B(float t, Stage::Color3B const& c1, Stage::Color3B const& c2)
{
    Stage::Color3B out;
    out.r = LerpChannel(t, c1.r, c2.r);
    out.g = LerpChannel(t, c1.g, c2.g);
    out.b = LerpChannel(t, c1.b, c2.b);
    return out;
}

b2Vec2 LerpVector(float t, b2Vec2 const& a, b2Vec2 const& b)
{
    return b2Vec2(LerpComponent(t, a.x, b.x), LerpComponent(t, a.y, b.y));
}

float SigmoidGentle(float const& x)
{
    return SampleCurve(s_sigmoidGentle, x);
}

float SigmoidMedium(float const& x)
{
    return SampleCurve(s_sigmoidMedium, x);
}

float SigmoidHard(float const& x)
{
    return SampleCurve(s_sigmoidHard, x);
}

float SigmoidExtreme(float const& x)
{
    return SampleCurve(s_sigmoidExtreme, x);
}

// Rows must ascend by input. The first row whose input is at least x closes the segment used: with
// rows (0, 0) and (10, 100), x = 5 gives 50. An x below the first row follows the first segment's
// line, so -5 gives -50, while an x above the last row gives the last output.
float Map(float x, MapPair const* rows, int count)
{
    if (rows == nullptr || count < 1)
    {
        DebugPrintf("MATHS: Map given an empty table, returning 0\n");
        return 0.0f;
    }
    if (count < 2)
    {
        return rows[0].output;
    }
    for (int i = 1; i < count; ++i)
    {
        if (x <= rows[i].input)
        {
            float const span = rows[i].input - rows[i - 1].input;
            // Guards the division below against equal inputs; the negated form also catches a NaN
            // span.
            if (!(span > 0.0f))
            {
                DebugPrintf("MATHS: Map rows %d and %d not ascending, using row %d\n", i - 1, i, i - 1);
                return rows[i - 1].output;
            }
            return rows[i - 1].output +
                   (rows[i].output - rows[i - 1].output) * ((x - rows[i - 1].input) / span);
        }
    }
    return rows[count - 1].output;
}

float AccelerationSineCurve(float x)
{
    if (x < 0.0f)
    {
        return 0.0f;
    }
    if (x > 1.0f)
    {
        return 1.0f;
    }
    // Equals 1 - cos(x * 90 degrees): a slow start that is steepest at the end. 0 gives 0, 0.5
    // gives about 0.29 and 1 gives 1.
    return 1.0f + std::sin(x * kHalfPi - kHalfPi);
}

float AccelerationSine2Curve(float x)
{
    float const s = AccelerationSineCurve(x);
    return s * s;
}

float AngleBetweenSigned(float a, float b)
{
    // The shift by 180 around the wrap folds a half turn of either sign to -180, which
    // ShortestTurnDegrees alone can return as 180 or -180.
    return WrapDegrees(ShortestTurnDegrees(a, b) + 180.0f) - 180.0f;
}

b2Vec2 RotateInRadians(b2Vec2 const& v, float r)
{
    // A zero angle returns v untouched and skips the trigonometry.
    if (r == 0.0f)
    {
        return v;
    }
    float const c = std::cos(r);
    float const s = std::sin(r);
    // Positive r turns the x axis towards the y axis: (1, 0) by a quarter turn becomes (0, 1).
    return b2Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

b2Vec2 RotateInDegrees(b2Vec2 const& v, float d)
{
    if (d == 0.0f)
    {
        return v;
    }
    return RotateInRadians(v, d * kDegToRad);
}

float Length(b2Vec2 const& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

b2Vec2 CreateAngleVec2(float d)
{
    float const r = d * kDegToRad;
    // y is negated, so angles here run opposite to RotateInDegrees: 90 gives (0, -1).
    return b2Vec2(std::cos(r), -std::sin(r));
}

float AngleInDegreesFromVector(b2Vec2 const& v)
{
    // The inverse of CreateAngleVec2 for direction: (0, -1) gives 90. Results lie between -180 and
    // 180, so 270 comes back as -90.
    return -std::atan2(v.y, v.x) * kRadToDeg;
}

b2Vec2 ClampLineToBox(b2Vec2 const& start, b2Vec2 const& end, b2Vec2 const& centre, b2Vec2 const& half)
{
    float const right = centre.x + half.x;
    float const left = centre.x - half.x;
    float const top = centre.y + half.y;
    float const bottom = centre.y - half.y;
    b2Vec2 const delta(end.x - start.x, end.y - start.y);
    // Each test guarantees a non-zero delta on its axis, so the divisions are safe.
    if (start.x <= right && end.x > right)
    {
        return b2Vec2(right, start.y + (right - start.x) * delta.y / delta.x);
    }
    if (start.x >= left && end.x < left)
    {
        return b2Vec2(left, start.y + (left - start.x) * delta.y / delta.x);
    }
    if (start.y <= top && end.y > top)
    {
        return b2Vec2(start.x + (top - start.y) * delta.x / delta.y, top);
    }
    if (start.y >= bottom && end.y < bottom)
    {
        return b2Vec2(start.x + (bottom - start.y) * delta.x / delta.y, bottom);
    }
    return end;
}

b2Vec2 ClampPointToBox(b2Vec2 const& p, b2Vec2 const& centre, b2Vec2 const& half)
{
    // fmax and fmin return the other operand when one is NaN, so a NaN coordinate ends up on the
    // box's lower bound.
    float x = std::fmax(p.x, centre.x - half.x);
    x = std::fmin(x, centre.x + half.x);
    float y = std::fmax(p.y, centre.y - half.y);
    y = std::fmin(y, centre.y + half.y);
    return b2Vec2(x, y);
}

} // namespace Engine::Maths

float mathPowDecel(float a, float b, float power)
{
    // Past 1 the base 1 - b would be negative, and pow gives NaN for a negative base with a
    // fractional power; 0 is returned there instead. Within range, a = 10, b = 0.5 and power = 2
    // give 10 * (1 - 0.25) = 7.5.
    if (b <= 1.0f)
    {
        return a * (1.0f - std::pow(1.0f - b, power));
    }
    return 0.0f;
}
