/*
 * Loads TrueType fonts through stb_truetype and draws into RGBA byte buffers that can be saved as
 * PNG files. An image starts fully transparent, and the drawing methods then change its bytes in
 * place, so the order of calls decides what covers what. They treat alpha differently: Fill and
 * Blit overwrite it, Border and DrawLabel change only the colour channels, and BlendOver
 * composites with it. A label therefore shows only where the image has alpha above 0.
 */
#include "tools/assetgen/Raster.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace AssetGen
{
// Reads the whole file and then lets stb_truetype index it. m_info keeps a pointer into m_bytes,
// so the bytes must not change or move while the font is in use, and Info() is meaningful only
// after a successful Load.
bool TrueTypeFont_c::Load(std::string const& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg the file size; -1 marks a file that did not open. An empty
    // file reads zero bytes without error and is refused by the header check below.
    std::streamoff const size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    m_bytes.assign(size > 0 ? static_cast<size_t>(size) : 0, 0);
    in.seekg(0);
    if (size < 0 || !in.read(reinterpret_cast<char*>(m_bytes.data()), size))
    {
        error = "cannot read the font \"" + path + "\"";
        m_bytes.clear();
        return false;
    }
    // The smallest font file still holds its 12-byte header; stb_truetype reads it unchecked.
    int const offset = m_bytes.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(m_bytes.data(), 0);
    if (offset < 0 || stbtt_InitFont(&m_info, m_bytes.data(), offset) == 0)
    {
        error = "\"" + path + "\" is not a TrueType font";
        m_bytes.clear();
        return false;
    }
    return true;
}

std::string TrueTypeFont_c::FamilyName() const
{
    int length = 0;
    // Windows platform, Unicode BMP, US English, name id 1 (family): UTF-16 big-endian.
    char const* name = stbtt_GetFontNameString(&m_info, &length, STBTT_PLATFORM_ID_MICROSOFT,
                                               STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, 1);
    std::string family;
    // The length counts bytes and there is no terminator, so the loop takes pairs: 0x00 0x41 gives
    // 65, 'A'. Characters outside printable ASCII, and the double quote, are dropped; with no name
    // record the result stays empty.
    for (int i = 0; name != nullptr && i + 1 < length; i += 2)
    {
        unsigned const code =
            (static_cast<unsigned char>(name[i]) << 8) | static_cast<unsigned char>(name[i + 1]);
        if (code >= 32 && code < 127 && code != '"')
        {
            family += static_cast<char>(code);
        }
    }
    return family;
}

Image_c::Image_c(int width, int height)
    : m_width(width), m_height(height),
      m_rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0)
{
}

void Image_c::Fill(Colour_s colour, uint8_t alpha)
{
    for (size_t i = 0; i < m_rgba.size(); i += 4)
    {
        m_rgba[i] = colour.r;
        m_rgba[i + 1] = colour.g;
        m_rgba[i + 2] = colour.b;
        m_rgba[i + 3] = alpha;
    }
}

void Image_c::Border(Colour_s colour, int thickness)
{
    for (int y = 0; y < m_height; ++y)
    {
        bool const edgeRow = y < thickness || y >= m_height - thickness;
        for (int x = 0; x < m_width; ++x)
        {
            if (edgeRow || x < thickness || x >= m_width - thickness)
            {
                uint8_t* pixel =
                    &m_rgba[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) *
                            4];
                pixel[0] = colour.r;
                pixel[1] = colour.g;
                pixel[2] = colour.b;
            }
        }
    }
}

// Works in three steps: measure the text to choose a scale, gather the glyphs' coverage in a
// separate mask, then tint the image through that mask. Each byte of text counts as one character.
// The margin limits only the size; the text is centred on the whole image.
void Image_c::DrawLabel(TrueTypeFont_c const& font, std::string const& text, Colour_s colour, int margin)
{
    stbtt_fontinfo const* info = &font.Info();
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &lineGap);

    // Width of the text in font units, kerning included.
    float units = 0.0f;
    for (size_t i = 0; i < text.size(); ++i)
    {
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(info, static_cast<unsigned char>(text[i]), &advance, &bearing);
        units += static_cast<float>(advance);
        if (i + 1 < text.size())
        {
            units += static_cast<float>(stbtt_GetCodepointKernAdvance(
                info, static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1])));
        }
    }
    float const roomX = static_cast<float>(std::max(1, m_width - 2 * margin));
    float const roomY = static_cast<float>(std::max(1, m_height - 2 * margin));
    // Half the free height, at most 48 pixels: an image 60 pixels high with margin 4 has 52 free
    // rows and gets 26. The width test below can only shrink this further.
    float pixelHeight = std::min(48.0f, roomY * 0.5f);
    float scale = stbtt_ScaleForPixelHeight(info, pixelHeight);
    if (units * scale > roomX)
    {
        scale = roomX / units;
    }
    if (text.empty() || scale <= 0.0f)
    {
        return;
    }

    std::vector<uint8_t> coverage(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
    float const textHeight = static_cast<float>(ascent - descent) * scale;
    // The ascent lies above the baseline and the descent is normally negative. Height 60, ascent
    // 1500, descent -500 and scale 0.01 give a text height of 20 and a baseline at 20 + 15 = 35.
    // Flooring puts it on a whole row, so glyphs need no vertical shift.
    float const baseline =
        std::floor((static_cast<float>(m_height) - textHeight) * 0.5f + static_cast<float>(ascent) * scale);
    float penX = (static_cast<float>(m_width) - units * scale) * 0.5f;
    std::vector<unsigned char> glyph;
    for (size_t i = 0; i < text.size(); ++i)
    {
        int const code = static_cast<unsigned char>(text[i]);
        // The fraction of the pen position is rendered into the glyph and the whole part places
        // it: pen 10.3 draws with shift 0.3 from column 10, which keeps the spacing even.
        float const shift = penX - std::floor(penX);
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(info, code, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
        int const gw = x1 - x0;
        int const gh = y1 - y0;
        if (gw > 0 && gh > 0)
        {
            glyph.assign(static_cast<size_t>(gw) * static_cast<size_t>(gh), 0);
            stbtt_MakeCodepointBitmapSubpixel(info, glyph.data(), gw, gh, gw, scale, scale, shift, 0.0f,
                                              code);
            int const left = static_cast<int>(std::floor(penX)) + x0;
            int const top = static_cast<int>(baseline) + y0;
            for (int gy = 0; gy < gh; ++gy)
            {
                int const y = top + gy;
                for (int gx = 0; gx < gw && y >= 0 && y < m_height; ++gx)
                {
                    int const x = left + gx;
                    if (x >= 0 && x < m_width)
                    {
                        uint8_t& cell = coverage[static_cast<size_t>(y) * static_cast<size_t>(m_width) +
                                                 static_cast<size_t>(x)];
                        // Neighbouring glyph boxes can overlap; taking the larger coverage keeps a
                        // later glyph's empty corner from erasing an earlier one.
                        cell = std::max(cell, glyph[static_cast<size_t>(gy) * static_cast<size_t>(gw) +
                                                    static_cast<size_t>(gx)]);
                    }
                }
            }
        }
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(info, code, &advance, &bearing);
        penX += static_cast<float>(advance) * scale;
        if (i + 1 < text.size())
        {
            penX += scale * static_cast<float>(stbtt_GetCodepointKernAdvance(
                                info, code, static_cast<unsigned char>(text[i + 1])));
        }
    }

    uint8_t const ink[3] = {colour.r, colour.g, colour.b};
    for (size_t i = 0; i < coverage.size(); ++i)
    {
        unsigned const a = coverage[i];
        for (size_t c = 0; c < 3 && a != 0; ++c)
        {
            uint8_t& channel = m_rgba[i * 4 + c];
            // Adding 127 rounds to nearest: channel 200 under black ink at coverage 128 gives (200
            // * 127 + 127) / 255 = 100.
            channel = static_cast<uint8_t>((channel * (255 - a) + ink[c] * a + 127) / 255);
        }
    }
}

void Image_c::FromCoverage(std::vector<uint8_t> const& coverage, Colour_s colour)
{
    Fill(colour, 0);
    for (size_t i = 0; i < coverage.size() && i * 4 < m_rgba.size(); ++i)
    {
        m_rgba[i * 4 + 3] = coverage[i];
    }
}

void Image_c::Blit(Image_c const& source, int x, int y)
{
    for (int sy = 0; sy < source.m_height; ++sy)
    {
        int const ty = y + sy;
        for (int sx = 0; sx < source.m_width && ty >= 0 && ty < m_height; ++sx)
        {
            int const tx = x + sx;
            if (tx < 0 || tx >= m_width)
            {
                continue;
            }
            size_t const from =
                (static_cast<size_t>(sy) * static_cast<size_t>(source.m_width) + static_cast<size_t>(sx)) * 4;
            size_t const to =
                (static_cast<size_t>(ty) * static_cast<size_t>(m_width) + static_cast<size_t>(tx)) * 4;
            std::copy_n(&source.m_rgba[from], 4, &m_rgba[to]);
        }
    }
}

// Colours are not premultiplied, so they are weighted by alpha and divided by the combined alpha;
// where that is 0 the colour becomes 0, which avoids a division by zero. Two layers of alpha 128
// give 0.502 + 0.502 * 0.498 = 0.752, stored as 192. If the sizes differ, this image stays
// unchanged.
void Image_c::BlendOver(Image_c const& top)
{
    if (top.m_width != m_width || top.m_height != m_height)
    {
        return;
    }
    for (size_t i = 0; i < m_rgba.size(); i += 4)
    {
        double const a = top.m_rgba[i + 3] / 255.0;
        double const below = m_rgba[i + 3] / 255.0;
        double const out = a + below * (1.0 - a);
        for (size_t c = 0; c < 3; ++c)
        {
            double const value =
                out > 0.0 ? (top.m_rgba[i + c] * a + m_rgba[i + c] * below * (1.0 - a)) / out : 0.0;
            m_rgba[i + c] = static_cast<uint8_t>(std::lround(std::min(255.0, value)));
        }
        m_rgba[i + 3] = static_cast<uint8_t>(std::lround(out * 255.0));
    }
}

void Image_c::FillRect(int x, int y, int width, int height, Colour_s colour)
{
    // Negative sizes must become 0 here, because the constructor casts them to size_t.
    Image_c patch(std::max(0, width), std::max(0, height));
    patch.Fill(colour, 255);
    Blit(patch, x, y);
}

bool Image_c::WritePng(std::string const& path, std::string& error) const
{
    std::error_code ec;
    std::filesystem::path const parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
    {
        std::filesystem::create_directories(parent, ec);
    }
    // Placeholder fills compress well at any level; the lowest keeps a whole pack well under a second.
    stbi_write_png_compression_level = 1;
    if (stbi_write_png(path.c_str(), m_width, m_height, 4, m_rgba.data(), m_width * 4) == 0)
    {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

Colour_s Darker(Colour_s colour)
{
    // This is 55 percent in integer arithmetic, rounded down: 200 becomes 110.
    auto const shade = [](uint8_t c) { return static_cast<uint8_t>(c * 11 / 20); };
    return Colour_s{shade(colour.r), shade(colour.g), shade(colour.b)};
}

Colour_s LabelColourFor(Colour_s fill)
{
    // The weights sum to 1000, so the result stays within 0..255. Yellow (255, 255, 0) gives 225
    // and black text; pure red gives 76 and white text.
    int const luma = (299 * fill.r + 587 * fill.g + 114 * fill.b) / 1000;
    return luma > 140 ? Colour_s{0, 0, 0} : Colour_s{255, 255, 255};
}
} // namespace AssetGen
