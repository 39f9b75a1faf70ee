#pragma once
// A texture of the stage: decoded RGBA8 pixels kept in memory with their sampling parameters. A GPU
// backend uploads lazily and uploads again whenever Generation() changes (a reload after a lost GL
// context bumps it). Reference counted; created by the texture cache, used on the GL thread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/stage/Ref.h"
#include "platform/stage/Types.h"

namespace Stage
{
struct TextureFilter
{
    enum Enum
    {
        Nearest,
        Linear,
    };
};

struct TextureWrap
{
    enum Enum
    {
        Clamp,
        Repeat,
    };
};

// Decoded image: width x height pixels, 4 bytes each (r, g, b, a), rows top to bottom.
struct ImageRGBA_s
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Decodes any format stb_image reads (PNG, JPEG, BMP, TGA, ...) into RGBA8. False (image empty)
// with one "TEXTURE: ..." log line naming `what` when the bytes are not a readable image or the
// image is larger than Texture::MaxSide() on a side; the size is read from the header and refused
// before any pixel is decoded.
bool DecodeImageRGBA(std::vector<unsigned char> const& bytes, std::string const& what, ImageRGBA_s& out);
// Reads and decodes a file by full path; same contract as DecodeImageRGBA.
bool LoadImageFileRGBA(std::string const& fullPath, ImageRGBA_s& out);

class Texture : public Ref
{
public:
    // Ceiling of any accepted width or height, whatever a GL context reports.
    static constexpr int MaxTextureSide = 16384;
    // The largest side assumed while no GL context has reported its own.
    static constexpr int DefaultMaxSide = 4096;
    // Largest width or height accepted from a file: what the GL backend reported through SetMaxSide
    // (its GL_MAX_TEXTURE_SIZE), DefaultMaxSide before that. Any thread.
    static int MaxSide();
    // Sets the limit (clamped to 1..MaxTextureSide); 0 or less restores DefaultMaxSide.
    static void SetMaxSide(int side);

    // A new texture holding image (moved in), with one reference owned by the caller. An empty or
    // inconsistent image gives the 2x2 placeholder pattern instead, with a log line.
    static Texture* Create(ImageRGBA_s image, std::string fullPath);
    // The visible default for missing images: 2x2 magenta and black. One reference owned by the caller.
    static Texture* CreatePlaceholder();
    // The same pattern in 8-pixel squares over width x height pixels (each clamped to 1..MaxSide()),
    // for a missing image whose callers cut regions out of it (a font page). One reference owned.
    static Texture* CreatePlaceholder(int width, int height, std::string fullPath);

    int PixelsWide() const { return m_image.width; }
    int PixelsHigh() const { return m_image.height; }
    // Size in pixels of the whole image, as floats.
    Size GetContentSize() const { return m_contentSize; }
    std::vector<std::uint8_t> const& GetPixels() const { return m_image.pixels; }
    // RGBA of one pixel; transparent black outside the image.
    Color4B PixelAt(int x, int y) const;

    TextureFilter::Enum GetFilter() const { return m_filter; }
    void SetFilter(TextureFilter::Enum filter) { m_filter = filter; }
    TextureWrap::Enum GetWrapS() const { return m_wrapS; }
    TextureWrap::Enum GetWrapT() const { return m_wrapT; }
    void SetWrap(TextureWrap::Enum wrapS, TextureWrap::Enum wrapT);

    // Unique over the process, never reused; 0 is never an id.
    std::uint32_t GetId() const { return m_id; }
    // Starts at 1; every change of the pixels (and every reload) adds 1.
    std::uint32_t GetGeneration() const { return m_generation; }
    // Full path of the file the pixels came from; empty for the placeholder.
    std::string const& GetPath() const { return m_path; }
    bool IsPlaceholder() const { return m_placeholder; }
    // Every pixel fully opaque (alpha 255): drawn untinted, the texture covers what is under it, so
    // a backend may draw it without blending and show the same picture.
    bool IsOpaque() const { return m_opaque; }

    // Replaces the pixels (a reload) and bumps the generation; a placeholder becomes a real texture.
    // Sampling parameters are kept.
    void ReplaceImage(ImageRGBA_s image);
    // Keeps the pixels but makes the backend upload them again (the GL context was re-created).
    void Invalidate() { ++m_generation; }

private:
    Texture() = default;
    ~Texture() override = default;

    ImageRGBA_s m_image;
    Size m_contentSize;
    TextureFilter::Enum m_filter = TextureFilter::Linear;
    TextureWrap::Enum m_wrapS = TextureWrap::Clamp;
    TextureWrap::Enum m_wrapT = TextureWrap::Clamp;
    std::uint32_t m_id = 0;
    std::uint32_t m_generation = 1;
    std::string m_path;
    bool m_placeholder = false;
    bool m_opaque = false;
};
} // namespace Stage
