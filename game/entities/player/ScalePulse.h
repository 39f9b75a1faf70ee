#pragma once
// The scale pulses of the hero's stuns, bounces, rolls and fiery death: over duration d, at time t,
// from a through b to c, starting at a, peaking at b at half time and ending at c (c at once when
// d is 0 or less). Sine-shaped, so it leaves a and arrives at c without a jump.
#include <cmath>

namespace Gravlin::Entity
{
inline float ScalePulse(float a, float b, float c, float d, float t)
{
    if (d <= 0.0f)
    {
        return c;
    }
    float const u = t / d;
    float const s = std::sin(u * 3.14159265358979f);
    return u < 0.5f ? a + s * (b - a) : c + s * (b - c);
}
} // namespace Gravlin::Entity
