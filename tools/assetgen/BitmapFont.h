#pragma once
// Bitmap fonts baked from a TrueType font: one page of glyphs (white, coverage in alpha) and the
// text descriptor that maps each character to its rectangle on the page, with the font's kerning.
// All metrics in whole pixels at the baked height; offsets measured from the top of the line.
#include "tools/assetgen/Raster.h"

#include <string>
#include <vector>

namespace AssetGen
{
struct BakedGlyph_s
{
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
};

struct Kerning_s
{
    int first = 0;
    int second = 0;
    int amount = 0;
};

struct BakedFont_s
{
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    std::vector<BakedGlyph_s> glyphs; // in character order
    std::vector<Kerning_s> kernings;  // pairs whose adjustment rounds to a non-zero pixel count
    std::vector<uint8_t> coverage;    // pageWidth x pageHeight
};

// Packs characters first..last at `pixelHeight` (ascent to descent) onto the smallest page of the
// sizes 128x128, 256x128, 256x256, 512x256, 512x512, 1024x1024 that holds them.
bool BakeBitmapFont(TrueTypeFont_c const& font, int pixelHeight, int first, int last, BakedFont_s& baked,
                    std::string& error);

// The descriptor text ("info", "common", "page", "chars", "char", "kernings", "kerning" lines).
std::string FormatFontDescriptor(BakedFont_s const& baked, std::string const& pageFileName);
} // namespace AssetGen
