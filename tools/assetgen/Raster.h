#pragma once
// Pixels of the placeholder pack: TrueType fonts loaded from disk, RGBA images filled, framed and
// labelled with text, and written as PNG. Sizes in pixels, rows top to bottom, 8 bits per channel.
#include "tools/assetgen/Manifest.h"

#include <stb_truetype.h>

#include <cstdint>
#include <string>
#include <vector>

namespace AssetGen
{
// A TrueType font file kept in memory for stb_truetype.
class TrueTypeFont_c
{
public:
    bool Load(std::string const& path, std::string& error);

    stbtt_fontinfo const& Info() const { return m_info; }
    // The family name from the font's name table ("DejaVu Sans"), or empty when it has none in English.
    std::string FamilyName() const;

private:
    std::vector<unsigned char> m_bytes;
    stbtt_fontinfo m_info{};
};

class Image_c
{
public:
    Image_c(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::vector<uint8_t> const& Pixels() const { return m_rgba; }
    // Width() x Height() x 4 bytes, rows top to bottom, straight RGBA.
    std::vector<uint8_t>& MutablePixels() { return m_rgba; }

    void Fill(Colour_s colour, uint8_t alpha);
    // A frame of `thickness` pixels along the four edges.
    void Border(Colour_s colour, int thickness);
    // One line of text centred in the image, shrunk to fit inside `margin` pixels of every edge.
    void DrawLabel(TrueTypeFont_c const& font, std::string const& text, Colour_s colour, int margin);
    // Sets every pixel to `colour` with the coverage as alpha (coverage is Width() x Height()).
    void FromCoverage(std::vector<uint8_t> const& coverage, Colour_s colour);

    // Copies source's pixels (alpha included) with its top-left at (x, y); parts outside are cut off.
    void Blit(Image_c const& source, int x, int y);
    // Draws top (of this image's size) over this image, both straight alpha.
    void BlendOver(Image_c const& top);
    // An opaque rectangle; parts outside are cut off.
    void FillRect(int x, int y, int width, int height, Colour_s colour);

    // Writes an RGBA PNG, creating the missing folders of the path.
    bool WritePng(std::string const& path, std::string& error) const;

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_rgba;
};

// The fill's border shade: the same hue, darker.
Colour_s Darker(Colour_s colour);
// White on dark fills, black on light ones.
Colour_s LabelColourFor(Colour_s fill);
} // namespace AssetGen
