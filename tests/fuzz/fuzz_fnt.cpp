// Fuzz target: any bytes parsed as a ".fnt" bitmap-font descriptor, then every glyph, kerning pair,
// page name and page extent read back. The parser must neither crash nor read past its input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/stage/BitmapFontDescriptor.h"
#include "platform/stage/Log.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const silenced = []
    {
        Stage::SetLogSink([](std::string_view) {});
        return true;
    }();
    (void)silenced;
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    Stage::BitmapFontDescriptor const font = Stage::BitmapFontDescriptor::Parse(text, "fuzz");
    long long sum = font.LineHeight() + font.Base() + font.ScaleW() + font.ScaleH();
    for (int page = -1; page <= font.PageCount(); ++page) // one outside each end on purpose
    {
        sum += static_cast<long long>(font.PageName(page).size());
        sum += font.PageExtent(page).width + font.PageExtent(page).height;
    }
    for (std::uint32_t id = 0; id < 256; ++id)
    {
        if (Stage::BitmapGlyph_s const* glyph = font.Glyph(id))
        {
            sum += glyph->x + glyph->width + glyph->xAdvance;
        }
        sum += font.Kerning(id, 'A');
    }
    return sum == 42 ? 0 : 0;
}
