/*
 * Turns a stack of parsed SVG drawings into the pixels of one RGBA image. Each layer is first
 * drawn upright on its own larger cairo surface, tinted there, and then painted through the
 * frame's transform onto a single result surface that the whole stack shares. Once the stack has
 * been drawn without an error, the result's premultiplied pixels are converted to straight RGBA,
 * with the frame's tint and opacity applied, and written to the image. A drawing has to be loaded
 * before rendering, since one without a handle adds nothing.
 */
#include "tools/assetgen/Svg.h"

#include "tools/assetgen/Raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace AssetGen
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// A cairo image surface and its context, released together.
struct Canvas_s
{
    cairo_surface_t* surface = nullptr; // owned
    cairo_t* cr = nullptr;              // owned

    // Neither cairo call returns null on failure: each gives back an object in an error state,
    // which the destructor can still release. So a failed construction shows up only through
    // Good(), which must be asked before drawing.
    Canvas_s(int width, int height)
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cr = cairo_create(surface);
    }
    ~Canvas_s()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // A copy would hold the same two pointers and release them a second time.
    Canvas_s(Canvas_s const&) = delete;
    Canvas_s& operator=(Canvas_s const&) = delete;

    bool Good() const
    {
        return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
               cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    }
};

// Product of two 0..255 values rescaled to 0..255 with rounding; 255 as the factor leaves a value
// unchanged. The result never exceeds value, so a premultiplied channel stays at or below its
// alpha. 128 by 128 gives (16384 + 127) / 255 = 64.
uint8_t Scale8(uint32_t value, uint32_t by)
{
    return static_cast<uint8_t>((value * by + 127) / 255);
}

// Multiplies the premultiplied colour channels by the tint; coverage stays.
void MultiplyTint(cairo_surface_t* surface, Colour_s tint)
{
    // Cairo must finish pending drawing before the pixels are touched directly, and must be told
    // afterwards through mark_dirty, or it may go on using stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    int const width = cairo_image_surface_get_width(surface);
    int const height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y)
    {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
        {
            uint32_t const p = row[x];
            uint32_t const a = p >> 24;
            uint32_t const r = Scale8((p >> 16) & 0xFF, tint.r);
            uint32_t const g = Scale8((p >> 8) & 0xFF, tint.g);
            uint32_t const b = Scale8(p & 0xFF, tint.b);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// The drawing is rendered upright at kSupersample times the frame's size, then that picture is
// turned, scaled and shifted onto the frame: librsvg 2.54 refuses some documents (those with
// group opacity) under a rotated transform, and the larger picture keeps edges sharp when scaled up.
constexpr int kSupersample = 2;

bool DrawLayer(SvgLayer_s const& layer, FrameTransform_s const& transform, bool wrap, Canvas_s& target,
               std::string& error)
{
    int const width = cairo_image_surface_get_width(target.surface);
    int const height = cairo_image_surface_get_height(target.surface);
    Canvas_s upright(width * kSupersample, height * kSupersample);
    if (!upright.Good())
    {
        error = "cairo cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " surface";
        return false;
    }
    // The viewport is the enlarged surface, so librsvg scales the vectors themselves up rather
    // than enlarging finished pixels.
    RsvgRectangle const viewport{0.0, 0.0, static_cast<double>(width * kSupersample),
                                 static_cast<double>(height * kSupersample)};
    GError* failure = nullptr;
    if (!rsvg_handle_render_document(static_cast<RsvgHandle*>(layer.drawing->Handle()), upright.cr, &viewport,
                                     &failure))
    {
        error =
            std::string("librsvg cannot draw it: ") + (failure != nullptr ? failure->message : "no reason");
        if (failure != nullptr)
        {
            g_error_free(failure);
        }
        return false;
    }
    // Tinting happens while the layer is still alone on its surface; after painting it would also
    // recolour the layers beneath.
    if (layer.tinted)
    {
        MultiplyTint(upright.surface, layer.tint);
    }
    cairo_surface_flush(upright.surface);
    // With wrap the picture is painted nine times, on a 3x3 grid one frame apart, so a part that
    // leaves on one side is supplied by the neighbouring copy. Without it only the offset 0, 0 is
    // painted.
    int const copies = wrap ? 1 : 0;
    for (int dy = -copies; dy <= copies; ++dy)
    {
        for (int dx = -copies; dx <= copies; ++dx)
        {
            // Save and restore keep the transforms of one copy from piling up on the next.
            cairo_save(target.cr);
            // Cairo applies these calls to the picture in reverse: centre moved to the origin,
            // scaled, turned, then moved to its place. For a 64 wide frame with shiftX 0.25 the
            // centre lands at 64 * 0.75 = 48, and at -16 and 112 for the wrapped copies.
            cairo_translate(target.cr, width * (0.5 + transform.shiftX + dx),
                            height * (0.5 + transform.shiftY + dy));
            cairo_rotate(target.cr, transform.degrees * kPi / 180.0);
            // Dividing by kSupersample undoes the enlargement, so a scale of 1 brings the picture
            // back to frame size.
            cairo_scale(target.cr, transform.scaleX / kSupersample, transform.scaleY / kSupersample);
            cairo_translate(target.cr, -width * kSupersample / 2.0, -height * kSupersample / 2.0);
            // The source is set after the transform because cairo ties a pattern to the user space
            // in force at that moment.
            cairo_set_source_surface(target.cr, upright.surface, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(target.cr), CAIRO_FILTER_GOOD);
            cairo_paint(target.cr);
            cairo_restore(target.cr);
        }
    }
    return true;
}
} // namespace

SvgDrawing_c::~SvgDrawing_c()
{
    if (m_handle != nullptr)
    {
        g_object_unref(m_handle);
    }
}

bool SvgDrawing_c::Load(std::string const& path, std::string& error)
{
    GError* failure = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &failure);
    if (handle == nullptr)
    {
        error = failure != nullptr ? failure->message : "librsvg gives no reason";
        if (failure != nullptr)
        {
            g_error_free(failure);
        }
        return false;
    }
    // The old handle is released only once the new file has parsed, so a failed Load leaves the
    // earlier drawing usable.
    if (m_handle != nullptr)
    {
        g_object_unref(m_handle);
    }
    m_handle = handle;
    return true;
}

bool RenderSvgLayers(std::vector<SvgLayer_s> const& layers, FrameTransform_s const& transform, bool wrap,
                     Image_c& image, std::string& error)
{
    Canvas_s result(image.Width(), image.Height());
    if (!result.Good())
    {
        error = "cairo cannot make a frame surface";
        return false;
    }
    for (SvgLayer_s const& layer : layers)
    {
        if (layer.drawing == nullptr || layer.drawing->Handle() == nullptr)
        {
            continue;
        }
        // Returning here, before any pixel of the image is written, is what keeps the image
        // unchanged on failure.
        if (!DrawLayer(layer, transform, wrap, result, error))
        {
            return false;
        }
    }
    cairo_surface_flush(result.surface);
    unsigned char const* data = cairo_image_surface_get_data(result.surface);
    int const stride = cairo_image_surface_get_stride(result.surface);
    double const opacity = std::clamp(transform.opacity, 0.0, 1.0);
    double const amount = std::clamp(transform.tintAmount, 0.0, 1.0);
    std::vector<uint8_t>& out = image.MutablePixels();
    for (int y = 0; y < image.Height(); ++y)
    {
        uint32_t const* row =
            reinterpret_cast<uint32_t const*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.Width(); ++x)
        {
            // Premultiplied native-endian ARGB to straight RGBA, tint mixed in, opacity applied.
            uint32_t const p = row[x];
            uint32_t const a = p >> 24;
            uint8_t* pixel = &out[(static_cast<size_t>(y) * static_cast<size_t>(image.Width()) + x) * 4];
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // be a division by zero.
            if (a == 0)
            {
                std::memset(pixel, 0, 4);
                continue;
            }
            // Undoes the premultiplication: a stored 64 under alpha 128 becomes 64 * 255 / 128 =
            // 127.5. The value stays a double so that rounding happens once, after the tint is
            // mixed in.
            double const channels[3] = {static_cast<double>((p >> 16) & 0xFF) * 255.0 / a,
                                        static_cast<double>((p >> 8) & 0xFF) * 255.0 / a,
                                        static_cast<double>(p & 0xFF) * 255.0 / a};
            double const tint[3] = {static_cast<double>(transform.tint.r),
                                    static_cast<double>(transform.tint.g),
                                    static_cast<double>(transform.tint.b)};
            for (int c = 0; c < 3; ++c)
            {
                double const mixed = channels[c] * (1.0 - amount) + tint[c] * amount;
                pixel[c] = static_cast<uint8_t>(std::clamp(std::lround(mixed), 0L, 255L));
            }
            // Opacity scales alpha alone, because straight colours don't depend on coverage. It
            // acts on the flattened stack, so lower layers don't begin to show through upper ones.
            // Alpha 128 at opacity 0.5 gives 64.
            pixel[3] = static_cast<uint8_t>(std::clamp(std::lround(a * opacity), 0L, 255L));
        }
    }
    return true;
}
} // namespace AssetGen
