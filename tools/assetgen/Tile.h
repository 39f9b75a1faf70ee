#pragma once
// Seamless tiling textures: an opaque two-colour gradient, or soft cloud puffs with alpha. Both
// repeat without a seam on either axis.
#include "tools/assetgen/Raster.h"

namespace AssetGen
{
struct TileStyle
{
    enum Enum
    {
        Gradient,
        Clouds,
    };
};

bool IsPowerOfTwo(int n);
// Gradient: colour at the top and bottom rows, colour2 halfway. Clouds: colour, coverage in alpha.
Image_c MakeTile(TileStyle::Enum style, int width, int height, Colour_s colour, Colour_s colour2);
} // namespace AssetGen
