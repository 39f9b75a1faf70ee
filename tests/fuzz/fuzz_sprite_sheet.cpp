// Fuzz target: any bytes read as a sprite sheet's frame list and cut into frames of a 64 x 64 texture
// by the sprite-frame cache, then every frame looked up and the sheet removed again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/stage/Log.h"
#include "platform/stage/PropertyList.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/SpriteFrameCache.h"
#include "platform/stage/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static Stage::Texture* const texture = []
    {
        Stage::SetLogSink([](std::string_view) {});
        Stage::ImageRGBA_s image;
        image.width = 64;
        image.height = 64;
        image.pixels.assign(64u * 64u * 4u, 255);
        return Stage::Texture::Create(std::move(image), "fuzz.png"); // kept for the whole run
    }();
    Stage::PlistValue const sheet =
        Stage::PropertyList::LoadDictionaryFromMemory(reinterpret_cast<char const*>(data), size, "fuzz");
    Stage::SpriteFrameCache& cache = Stage::SpriteFrameCache::Instance();
    std::size_t const added = cache.AddSheet(sheet, texture, "fuzz");
    float area = 0.0f;
    Stage::PlistValue const& frames = sheet.IsDictionary() ? sheet.Get("frames") : Stage::PlistValue::Empty();
    for (std::string const& name : frames.Keys())
    {
        if (Stage::SpriteFrame const* frame = cache.FrameByName(name))
        {
            Stage::Rect const region = frame->TextureRegion();
            area += region.size.width * region.size.height;
        }
    }
    cache.RemoveSheet("fuzz");
    return (added > 0 && area < 0.0f) ? 0 : 0;
}
