#pragma once
// Engine::Maths: stateless helpers for randomness, blends, shaped curves, angles and small 2-D
// geometry. Angles are degrees unless a name says radians. Every random number comes from the C
// library's lrand48 generator (seeded once at boot); nothing here keeps a generator of its own.
// GL thread only; all functions are re-entrant except the random ones, which share lrand48.

#include <box2d/box2d.h>

#include "platform/stage/Types.h"

namespace Engine::Maths
{

/// One row of a piecewise-linear table; tables are arrays of rows in strictly ascending input order.
struct MapPair
{
    float input = 0.0f;
    float output = 0.0f;
};

/// Coefficients of x, x^2, x^3, x^4 and x^5, in this order (no constant term).
struct PolynomialParams_s
{
    float c1 = 0.0f;
    float c2 = 0.0f;
    float c3 = 0.0f;
    float c4 = 0.0f;
    float c5 = 0.0f;
};

/// An easing polynomial. Owners keep a pointer to one; a null pointer means linear.
class Easing_c
{
public:
    Easing_c() = default;
    explicit Easing_c(PolynomialParams_s const& params) : m_params(params) {}

    /// c1*x + c2*x^2 + c3*x^3 + c4*x^4 + c5*x^5; x is not clamped.
    static float getValue(PolynomialParams_s const& params, float x);
    float getValue(float x) const { return getValue(m_params, x); }

    PolynomialParams_s m_params;
};

// --- Random numbers (all draws through lrand48, a non-negative 31-bit integer) ---

/// True when the drawn integer is even.
bool RandomBool();
/// +1 when RandomBool() is true, otherwise -1.
float RandomSgn();
/// A float in [0, 1): drawn * 2^-31.
float RandomFloatNormalised();
/// A float in [lo, hi) where lo/hi are the smaller/larger of a and b; a == b gives a.
float RandomFloatRange(float a, float b);
/// An integer in [a, b) other than avoid; avoid outside the range gives a plain draw.
/// A range with no choice left (one value that is avoided, or a == b) returns a without drawing;
/// a reversed range (b < a) returns a with a log line.
int RandomIntegerRangeExclusive(int a, int b, int avoid);
/// RandomIntegerRangeExclusive(a, b + 1, avoid).
int RandomIntegerRangeInclusive(int a, int b, int avoid);
/// LerpColourRange3B(RandomFloatNormalised(), c1, c2).
Stage::Color3B RandomColourRange3B(Stage::Color3B const& c1, Stage::Color3B const& c2);

/// The mapping of one drawn integer (0 .. 2^31 - 1) used by RandomFloatNormalised and
/// RandomFloatRange. Float rounding of the top draws would otherwise reach the excluded upper
/// bound, so those results stay one float below it.
float NormalisedFromDraw(long drawn);
float RangeFromDraw(long drawn, float a, float b);

// --- Blends and curves ---

/// Per channel: c1 at t <= 0, c2 at t >= 1, otherwise c1 + t*(c2 - c1) truncated to a byte.
Stage::Color3B LerpColourRange3B(float t, Stage::Color3B const& c1, Stage::Color3B const& c2);
/// Per component: a at t <= 0, b at t >= 1, otherwise a + t*(b - a).
b2Vec2 LerpVector(float t, b2Vec2 const& a, b2Vec2 const& b);

/// Sampled S-curves over [0, 1] -> [0, 1], linear between literal samples.
float SigmoidGentle(float const& x);
float SigmoidMedium(float const& x);
float SigmoidHard(float const& x);
float SigmoidExtreme(float const& x);

/// Piecewise-linear lookup: the first segment extends below the first input, the result is
/// clamped to the last output above the last input; fewer than two rows give the first output.
/// A null table or a count below one gives 0.
float Map(float x, MapPair const* rows, int count);

/// 0 below 0, 1 above 1, otherwise 1 + sin(x*pi/2 - pi/2) (slow start, full speed at 1).
float AccelerationSineCurve(float x);
/// The square of AccelerationSineCurve(x).
float AccelerationSine2Curve(float x);

// --- Angles and vectors ---

/// v - 360k with k = v/360 truncated toward zero, one less when v/360 is negative: a value in [0, 360].
float WrapDegrees(float v);
/// WrapDegrees(to) - WrapDegrees(from), brought into [-180, 180] (both ends possible).
float ShortestTurnDegrees(float from, float to);
/// The shortest signed turn from a to b in [-180, 180); a half turn reads -180.
float AngleBetweenSigned(float a, float b);
/// Counter-clockwise rotation in y-up coordinates; r == 0 returns v untouched.
b2Vec2 RotateInRadians(b2Vec2 const& v, float r);
/// RotateInRadians with degrees; d == 0 returns v untouched.
b2Vec2 RotateInDegrees(b2Vec2 const& v, float d);
float Length(b2Vec2 const& v);
/// The unit vector of a screen angle (clockwise positive): (cos d, -sin d).
b2Vec2 CreateAngleVec2(float d);
/// The screen angle of a vector, -atan2(y, x) in degrees; the inverse of CreateAngleVec2.
float AngleInDegreesFromVector(b2Vec2 const& v);
/// The segment's end moved back onto the first box edge it crosses (right, left, top, bottom
/// tried in this order); an end that crosses no edge is returned unchanged.
b2Vec2 ClampLineToBox(b2Vec2 const& start, b2Vec2 const& end, b2Vec2 const& centre, b2Vec2 const& half);
/// Per axis min(max(p, centre - half), centre + half); on an inverted box the upper limit wins.
b2Vec2 ClampPointToBox(b2Vec2 const& p, b2Vec2 const& centre, b2Vec2 const& half);

} // namespace Engine::Maths

/// a * (1 - (1 - b)^power) for b <= 1, otherwise 0: a decelerating approach to a as b runs 0..1.
float mathPowDecel(float a, float b, float power);
