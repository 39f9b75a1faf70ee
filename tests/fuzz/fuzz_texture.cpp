// Fuzz target: any bytes decoded as an image the way the texture loader decodes a file, then turned
// into a texture and sampled. Sizes above the default largest texture are refused before decoding.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/stage/Log.h"
#include "platform/stage/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const silenced = []
    {
        Stage::SetLogSink([](std::string_view) {});
        return true;
    }();
    (void)silenced;
    std::vector<unsigned char> const bytes(data, data + size);
    Stage::ImageRGBA_s image;
    bool const decoded = Stage::DecodeImageRGBA(bytes, "fuzz", image);
    Stage::Texture* texture = Stage::Texture::Create(std::move(image), "fuzz");
    Stage::Color4B const corner = texture->PixelAt(texture->PixelsWide() - 1, texture->PixelsHigh() - 1);
    Stage::Color4B const outside = texture->PixelAt(-1, texture->PixelsHigh());
    bool const placeholder = texture->IsPlaceholder();
    texture->Release();
    return (decoded == placeholder && corner.a == outside.a) ? 0 : 0;
}
