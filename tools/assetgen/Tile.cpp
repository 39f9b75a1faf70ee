/*
 * Builds tiles that repeat on both axes. The gradient mixes two colours by waves that complete
 * whole cycles across the tile, while the other style sums round falloffs measured around the
 * edges and passes the result on as coverage for one colour. The puff places come from a generator
 * reseeded on each call, so equal arguments give equal tiles.
 */
#include "tools/assetgen/Tile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace AssetGen
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;

uint8_t Mix(uint8_t a, uint8_t b, double t)
{
    return static_cast<uint8_t>(std::lround(a + (b - a) * std::clamp(t, 0.0, 1.0)));
}

// Shortest distance on a ring of the given size (the tile wraps).
double RingDistance(double a, double b, double size)
{
    // Both positions must lie within 0..size. On a ring of 64, 2 and 60 are min(58, 6) = 6 apart.
    double const d = std::fabs(a - b);
    return std::min(d, size - d);
}
} // namespace

bool IsPowerOfTwo(int n)
{
    // Clearing the lowest set bit leaves zero only for a single bit: 8 & 7 is 0, 6 & 5 is 4. Zero
    // would pass that test too, hence n > 0.
    return n > 0 && (n & (n - 1)) == 0;
}

Image_c MakeTile(TileStyle::Enum style, int width, int height, Colour_s colour, Colour_s colour2)
{
    Image_c image(width, height);
    if (style == TileStyle::Gradient)
    {
        // Top to bottom and back (a raised cosine), with a faint diagonal swell: periodic on both axes.
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                double const fy = static_cast<double>(y) / height;
                double const fx = static_cast<double>(x) / width;
                double const t = 0.5 - 0.5 * std::cos(kTwoPi * fy) +
                                 0.08 * std::sin(kTwoPi * fx) * std::sin(kTwoPi * 2.0 * fy);
                image.FillRect(x, y, 1, 1,
                               Colour_s{Mix(colour.r, colour2.r, t), Mix(colour.g, colour2.g, t),
                                        Mix(colour.b, colour2.b, t)});
            }
        }
        return image;
    }
    // Soft round puffs at fixed pseudo-random places, wrapped around the edges; coverage in alpha.
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * height, 0);
    struct Puff_s
    {
        double x, y, r;
    };
    std::vector<Puff_s> puffs;
    std::uint32_t seed = 12345u;
    auto next = [&seed]()
    {
        // Unsigned arithmetic wraps at 32 bits; the upper 24 bits divided by 2^24 give a value in
        // [0, 1).
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 16777216.0;
    };
    double const base = std::min(width, height);
    for (int i = 0; i < 14; ++i)
    {
        // Braces evaluate left to right, so the draws always go to x, y, then radius; reordering
        // them changes the pattern.
        puffs.push_back(Puff_s{next() * width, next() * height, base * (0.08 + 0.12 * next())});
    }
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            double sum = 0.0;
            for (Puff_s const& p : puffs)
            {
                double const dx = RingDistance(x, p.x, width);
                double const dy = RingDistance(y, p.y, height);
                sum += std::exp(-(dx * dx + dy * dy) / (p.r * p.r));
            }
            // Sums up to 0.15 become clear, and those from about 0.86 solid.
            double const a = std::clamp((sum - 0.15) * 1.4, 0.0, 1.0);
            coverage[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(std::lround(a * a * (3.0 - 2.0 * a) * 255.0));
        }
    }
    image.FromCoverage(coverage, colour);
    return image;
}
} // namespace AssetGen
