// Texture pixels and their decoding: stb_image turns file bytes into RGBA8; a texture keeps them with
// its sampling parameters, a process-unique id and a generation the GPU backend watches.
#include "platform/stage/Texture.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <climits>

#include <stb/stb_image.h>

#include "platform/stage/FileUtils.h"
#include "platform/stage/Log.h"

namespace Stage
{
namespace
{
// Decodes image bytes into RGBA8 and wraps the pixels in reference-counted textures. Decoding
// checks the size against the current limit before it allocates pixels, and leaves an empty image
// on failure. Create takes an image, swaps in a pattern if its size and byte count disagree, and
// derives the opacity flag and content size from what it kept. ReplaceImage later changes the
// pixels of the same object and raises its generation, while the id stays. The id counter and the
// side limit are the state shared by all textures, and both are atomic.
std::atomic<std::uint32_t> s_nextTextureId{1};
// Relaxed access is enough for this limit, as no other data is published through it.
std::atomic<int> s_maxSide{Texture::DefaultMaxSide};

ImageRGBA_s PlaceholderImage()
{
    // Magenta on the diagonal, black off it: unmistakable on screen.
    ImageRGBA_s image;
    image.width = 2;
    image.height = 2;
    image.pixels = {255, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 255, 255};
    return image;
}

ImageRGBA_s CheckerImage(int width, int height)
{
    ImageRGBA_s image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    std::size_t at = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Squares alternate by the parity of their column plus row: pixel (9, 3) is in square
            // (1, 0), sum 1, so black; pixel (9, 12) is in square (1, 1), sum 2, so magenta.
            bool const magenta = ((x / 8) + (y / 8)) % 2 == 0;
            image.pixels[at++] = magenta ? 255 : 0;
            image.pixels[at++] = 0;
            image.pixels[at++] = magenta ? 255 : 0;
            image.pixels[at++] = 255;
        }
    }
    return image;
}

std::uint32_t BigEndian32(unsigned char const* bytes)
{
    // Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more would
    // otherwise reach the sign bit of an int. The bytes 0, 0, 4, 0 give 1024.
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

// A PNG's size straight from its header chunk, so that sizes the decoder itself rejects (above 2^24)
// are named as too large rather than as an unknown type. False when the bytes are no PNG header.
bool PngHeaderSize(std::vector<unsigned char> const& bytes, std::uint32_t& width, std::uint32_t& height)
{
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr unsigned char kHeader[4] = {'I', 'H', 'D', 'R'};
    // The layout is 8 signature bytes, a 4-byte chunk length, the chunk type at 12, the width at
    // 16 and the height at 20. The size test comes first because the reads below go up to byte 23.
    if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) ||
        !std::equal(std::begin(kHeader), std::end(kHeader), bytes.begin() + 12))
    {
        return false;
    }
    width = BigEndian32(bytes.data() + 16);
    height = BigEndian32(bytes.data() + 20);
    return true;
}

bool IsConsistent(ImageRGBA_s const& image)
{
    // The fixed ceiling applies here, not the current MaxSide(), so an image built in memory may
    // be larger than the limit for files. The sides are tested before they are multiplied, which
    // bounds the product at 16384 x 16384 x 4 = 1073741824 bytes.
    return image.width > 0 && image.height > 0 && image.width <= Texture::MaxTextureSide &&
           image.height <= Texture::MaxTextureSide &&
           image.pixels.size() ==
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u;
}
} // namespace

bool DecodeImageRGBA(std::vector<unsigned char> const& bytes, std::string const& what, ImageRGBA_s& out)
{
    out = ImageRGBA_s{};
    // stb_image takes the length as an int, so a longer buffer is refused before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
    {
        Log("TEXTURE: '%s' is empty or too large to decode\n", what.c_str());
        return false;
    }
    // Read once, so that both size checks and their log lines agree even if another thread changes
    // the limit meanwhile.
    int const limit = Texture::MaxSide();
    std::uint32_t headerWidth = 0;
    std::uint32_t headerHeight = 0;
    if (PngHeaderSize(bytes, headerWidth, headerHeight) &&
        (headerWidth > static_cast<std::uint32_t>(limit) || headerHeight > static_cast<std::uint32_t>(limit)))
    {
        Log("TEXTURE: '%s' is too large: %ux%u, above the largest texture of %dx%d; not decoded\n",
            what.c_str(), headerWidth, headerHeight, limit, limit);
        return false;
    }
    int const length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // Reads only the header, which lets formats other than PNG be refused for size before any
    // pixels are allocated.
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0)
    {
        Log("TEXTURE: '%s' is not a readable image (%s)\n", what.c_str(), stbi_failure_reason());
        return false;
    }
    if (width <= 0 || height <= 0 || width > limit || height > limit)
    {
        Log("TEXTURE: '%s' is too large: %dx%d, above the largest texture of %dx%d; not decoded\n",
            what.c_str(), width, height, limit, limit);
        return false;
    }
    // The final 4 asks for four channels whatever the file holds; channels receives the file's own
    // count and must not be used to size the buffer.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (pixels == nullptr)
    {
        Log("TEXTURE: '%s' could not be decoded (%s)\n", what.c_str(), stbi_failure_reason());
        return false;
    }
    std::size_t const count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    out.width = width;
    out.height = height;
    // Copied into the vector because stb_image owns its buffer and must free it itself.
    out.pixels.assign(pixels, pixels + count);
    stbi_image_free(pixels);
    return true;
}

bool LoadImageFileRGBA(std::string const& fullPath, ImageRGBA_s& out)
{
    // Cleared here as well, so a failed read also leaves an empty image.
    out = ImageRGBA_s{};
    std::vector<unsigned char> bytes;
    if (!FileUtils::Instance().ReadWholeFile(fullPath, bytes))
    {
        Log("TEXTURE: cannot read '%s'\n", fullPath.c_str());
        return false;
    }
    return DecodeImageRGBA(bytes, fullPath, out);
}

namespace
{
bool AllOpaque(ImageRGBA_s const& image)
{
    // Starts at the first alpha byte and steps one pixel at a time.
    for (std::size_t at = 3; at < image.pixels.size(); at += 4)
    {
        if (image.pixels[at] != 255)
        {
            return false;
        }
    }
    return !image.pixels.empty();
}
} // namespace

Texture* Texture::Create(ImageRGBA_s image, std::string fullPath)
{
    Texture* texture = new Texture();
    texture->m_id = s_nextTextureId.fetch_add(1, std::memory_order_relaxed);
    texture->m_path = std::move(fullPath);
    if (!IsConsistent(image))
    {
        // Logs m_path because fullPath has already been moved from.
        Log("TEXTURE: bad pixel data for '%s', using the placeholder pattern\n", texture->m_path.c_str());
        image = PlaceholderImage();
        texture->m_placeholder = true;
    }
    texture->m_image = std::move(image);
    // Worked out after the placeholder may have been swapped in, so that the flag and the size
    // describe the pixels really held.
    texture->m_opaque = AllOpaque(texture->m_image);
    texture->m_contentSize =
        Size{static_cast<float>(texture->m_image.width), static_cast<float>(texture->m_image.height)};
    return texture;
}

int Texture::MaxSide()
{
    return s_maxSide.load(std::memory_order_relaxed);
}

void Texture::SetMaxSide(int side)
{
    // With the default ceiling, 20000 is stored as 16384, 1024 as it is, and 0 or -1 as 4096.
    s_maxSide.store(side <= 0 ? DefaultMaxSide : std::min(side, MaxTextureSide), std::memory_order_relaxed);
}

Texture* Texture::CreatePlaceholder(int width, int height, std::string fullPath)
{
    int const limit = MaxSide();
    Texture* texture =
        Create(CheckerImage(std::clamp(width, 1, limit), std::clamp(height, 1, limit)), std::move(fullPath));
    // Create sets this flag only for inconsistent images, and the checker pattern is a consistent
    // one, so it is set here.
    texture->m_placeholder = true;
    texture->m_filter = TextureFilter::Nearest;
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
    // In an image 4 pixels wide, pixel (1, 2) starts at byte (2 x 4 + 1) x 4 = 36.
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
        // Raised even though the pixels stay, so a backend watching the generation still uploads
        // the old ones again.
        ++m_generation;
        return;
    }
    m_image = std::move(image);
    m_opaque = AllOpaque(m_image);
    m_contentSize = Size{static_cast<float>(m_image.width), static_cast<float>(m_image.height)};
    m_placeholder = false;
    ++m_generation;
}
} // namespace Stage
