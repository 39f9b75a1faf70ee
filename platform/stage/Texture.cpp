// Texture pixels and their decoding: stb_image turns file bytes into RGBA8; a texture keeps them with
// its sampling parameters, a process-unique id and a generation the GPU backend watches.
#include "platform/stage/Texture.h"

#include <atomic>
#include <climits>

#include <stb/stb_image.h>

#include "platform/stage/FileUtils.h"
#include "platform/stage/Log.h"

namespace Stage
{
namespace
{
std::atomic<std::uint32_t> s_nextTextureId{1};

ImageRGBA_s PlaceholderImage()
{
    // Magenta on the diagonal, black off it: unmistakable on screen.
    ImageRGBA_s image;
    image.width = 2;
    image.height = 2;
    image.pixels = {255, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 255, 255};
    return image;
}

bool IsConsistent(ImageRGBA_s const& image)
{
    return image.width > 0 && image.height > 0 && image.width <= Texture::MaxTextureSide &&
           image.height <= Texture::MaxTextureSide &&
           image.pixels.size() ==
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u;
}
} // namespace

bool DecodeImageRGBA(std::vector<unsigned char> const& bytes, std::string const& what, ImageRGBA_s& out)
{
    out = ImageRGBA_s{};
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
    {
        Log("TEXTURE: '%s' is empty or too large to decode\n", what.c_str());
        return false;
    }
    int const length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0)
    {
        Log("TEXTURE: '%s' is not a readable image (%s)\n", what.c_str(), stbi_failure_reason());
        return false;
    }
    if (width <= 0 || height <= 0 || width > Texture::MaxTextureSide || height > Texture::MaxTextureSide)
    {
        Log("TEXTURE: '%s' is %dx%d, outside 1..%d pixels a side\n", what.c_str(), width, height,
            Texture::MaxTextureSide);
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (pixels == nullptr)
    {
        Log("TEXTURE: '%s' could not be decoded (%s)\n", what.c_str(), stbi_failure_reason());
        return false;
    }
    std::size_t const count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    out.width = width;
    out.height = height;
    out.pixels.assign(pixels, pixels + count);
    stbi_image_free(pixels);
    return true;
}

bool LoadImageFileRGBA(std::string const& fullPath, ImageRGBA_s& out)
{
    out = ImageRGBA_s{};
    std::vector<unsigned char> bytes;
    if (!FileUtils::Instance().ReadWholeFile(fullPath, bytes))
    {
        Log("TEXTURE: cannot read '%s'\n", fullPath.c_str());
        return false;
    }
    return DecodeImageRGBA(bytes, fullPath, out);
}

Texture* Texture::Create(ImageRGBA_s image, std::string fullPath)
{
    Texture* texture = new Texture();
    texture->m_id = s_nextTextureId.fetch_add(1, std::memory_order_relaxed);
    texture->m_path = std::move(fullPath);
    if (!IsConsistent(image))
    {
        Log("TEXTURE: bad pixel data for '%s', using the placeholder pattern\n", texture->m_path.c_str());
        image = PlaceholderImage();
        texture->m_placeholder = true;
    }
    texture->m_image = std::move(image);
    texture->m_contentSize =
        Size{static_cast<float>(texture->m_image.width), static_cast<float>(texture->m_image.height)};
    return texture;
}

Texture* Texture::CreatePlaceholder()
{
    Texture* texture = Create(PlaceholderImage(), std::string());
    texture->m_placeholder = true;
    texture->m_filter = TextureFilter::Nearest;
    return texture;
}

Color4B Texture::PixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height)
    {
        return Color4B{0, 0, 0, 0};
    }
    std::size_t const at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_image.width) +
                            static_cast<std::size_t>(x)) *
                           4u;
    return Color4B{m_image.pixels[at], m_image.pixels[at + 1], m_image.pixels[at + 2],
                   m_image.pixels[at + 3]};
}

void Texture::SetWrap(TextureWrap::Enum wrapS, TextureWrap::Enum wrapT)
{
    m_wrapS = wrapS;
    m_wrapT = wrapT;
}

void Texture::ReplaceImage(ImageRGBA_s image)
{
    if (!IsConsistent(image))
    {
        Log("TEXTURE: bad pixel data for '%s' ignored, old pixels kept\n", m_path.c_str());
        ++m_generation;
        return;
    }
    m_image = std::move(image);
    m_contentSize = Size{static_cast<float>(m_image.width), static_cast<float>(m_image.height)};
    ++m_generation;
}
} // namespace Stage
