/*
 * Turns a range of characters of a TrueType font into a single-page bitmap font and writes its
 * text descriptor. BakeBitmapFont tries the page sizes in turn through PackOnPage, then converts
 * the packed rectangles, line metrics and kerning to whole pixels in a BakedFont_s.
 * FormatFontDescriptor only prints that result, so it must run after a successful bake. The
 * coverage bitmap stays in the BakedFont_s for the caller.
 */
#include "tools/assetgen/BitmapFont.h"

#include <cmath>
#include <cstdio>

namespace AssetGen
{
namespace
{
struct PageSize_s
{
    int width;
    int height;
};

// Ordered by growing area, because the first page that fits is taken.
constexpr PageSize_s kPageSizes[] = {{128, 128}, {256, 128}, {256, 256},
                                     {512, 256}, {512, 512}, {1024, 1024}};

// Tries one page size; false when the glyphs do not fit.
bool PackOnPage(unsigned char const* fontData, PageSize_s page, int pixelHeight, int first, int count,
                std::vector<stbtt_packedchar>& packed, std::vector<uint8_t>& coverage)
{
    // Both buffers are reset on each attempt, so no glyphs from a smaller page that failed remain.
    coverage.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height), 0);
    packed.assign(static_cast<size_t>(count), stbtt_packedchar{});
    stbtt_pack_context context;
    // A stride of 0 means rows without gaps, matching the size of coverage; the padding of 1 keeps
    // a pixel between neighbouring glyphs.
    if (stbtt_PackBegin(&context, coverage.data(), page.width, page.height, 0, 1, nullptr) == 0)
    {
        return false;
    }
    stbtt_PackSetOversampling(&context, 1, 1);
    // The font was loaded as the file's first face, so its index is 0.
    bool const fits = stbtt_PackFontRange(&context, fontData, 0, static_cast<float>(pixelHeight), first,
                                          count, packed.data()) != 0;
    // Releases the packer's working memory whether or not the glyphs fitted.
    stbtt_PackEnd(&context);
    return fits;
}
} // namespace

bool BakeBitmapFont(TrueTypeFont_c const& font, int pixelHeight, int first, int last, BakedFont_s& baked,
                    std::string& error)
{
    stbtt_fontinfo const& info = font.Info();
    // Both ends are included, so 32 to 126 gives 95 characters; last must not be below first.
    int const count = last - first + 1;
    std::vector<stbtt_packedchar> packed;
    bool fitted = false;
    for (PageSize_s const page : kPageSizes)
    {
        if (PackOnPage(info.data, page, pixelHeight, first, count, packed, baked.coverage))
        {
            baked.pageWidth = page.width;
            baked.pageHeight = page.height;
            fitted = true;
            break;
        }
    }
    if (!fitted)
    {
        // At this point baked.coverage holds the last failed attempt while the other fields are
        // unchanged, so the caller must not use baked after false.
        error = "the characters do not fit on a 1024x1024 page at " + std::to_string(pixelHeight) + " px";
        return false;
    }

    // The same ascent-to-descent scale that packing uses for a positive size, so the metrics and
    // kerning match the glyph bitmaps.
    float const scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    baked.face = font.FamilyName();
    baked.size = pixelHeight;
    baked.base = static_cast<int>(std::lround(static_cast<float>(ascent) * scale));
    // descent is normally negative, so subtracting it adds to the height. With ascent 1900,
    // descent -500, no gap and 24 px, the scale is 0.01, base is 19 and lineHeight 24.
    baked.lineHeight = static_cast<int>(std::lround(static_cast<float>(ascent - descent + lineGap) * scale));

    baked.glyphs.clear();
    for (int i = 0; i < count; ++i)
    {
        stbtt_packedchar const& p = packed[static_cast<size_t>(i)];
        BakedGlyph_s glyph;
        glyph.id = first + i;
        glyph.x = p.x0;
        glyph.y = p.y0;
        glyph.width = p.x1 - p.x0;
        glyph.height = p.y1 - p.y0;
        glyph.xoffset = static_cast<int>(std::lround(p.xoff));
        // The packer measures yoff from the baseline, negative upwards, while the descriptor
        // measures from the top of the line: base 19 and yoff -14 give 5.
        glyph.yoffset = baked.base + static_cast<int>(std::lround(p.yoff));
        glyph.xadvance = static_cast<int>(std::lround(p.xadvance));
        baked.glyphs.push_back(glyph);
    }

    // Looked up once per character, since the loops below visit every ordered pair: 95 characters
    // make 9025 pairs.
    std::vector<int> glyphIndex(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        glyphIndex[static_cast<size_t>(i)] = stbtt_FindGlyphIndex(&info, first + i);
    }
    baked.kernings.clear();
    for (int a = 0; a < count; ++a)
    {
        for (int b = 0; b < count; ++b)
        {
            int const units = stbtt_GetGlyphKernAdvance(&info, glyphIndex[static_cast<size_t>(a)],
                                                        glyphIndex[static_cast<size_t>(b)]);
            // Rounding drops small adjustments: at scale 0.01, -60 units become -1 and are kept,
            // -40 become 0 and are left out.
            int const amount = static_cast<int>(std::lround(static_cast<float>(units) * scale));
            if (amount != 0)
            {
                baked.kernings.push_back(Kerning_s{first + a, first + b, amount});
            }
        }
    }
    return true;
}

// Builds the text in a fixed order, with each count line taken from the vector whose entries
// follow it, so counts and entries agree.
std::string FormatFontDescriptor(BakedFont_s const& baked, std::string const& pageFileName)
{
    std::string out;
    char line[256];
    std::snprintf(
        line, sizeof line,
        "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 "
        "padding=0,0,0,0 spacing=1,1\n",
        baked.face.c_str(), baked.size);
    out += line;
    std::snprintf(line, sizeof line,
                  "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=4 "
                  "greenChnl=4 blueChnl=4\n",
                  baked.lineHeight, baked.base, baked.pageWidth, baked.pageHeight);
    out += line;
    out += "page id=0 file=\"" + pageFileName + "\"\n";
    out += "chars count=" + std::to_string(baked.glyphs.size()) + "\n";
    for (BakedGlyph_s const& g : baked.glyphs)
    {
        std::snprintf(
            line, sizeof line,
            "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
            g.id, g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance);
        out += line;
    }
    // Written even when there are no pairs, as a count of 0.
    out += "kernings count=" + std::to_string(baked.kernings.size()) + "\n";
    for (Kerning_s const& k : baked.kernings)
    {
        std::snprintf(line, sizeof line, "kerning first=%d second=%d amount=%d\n", k.first, k.second,
                      k.amount);
        out += line;
    }
    return out;
}
} // namespace AssetGen
