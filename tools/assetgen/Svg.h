#pragma once
// Drawings from SVG files, rasterised with librsvg and cairo into the generator's RGBA images. Only the
// asset generator links these libraries: the game reads the PNGs they make. A drawing's viewBox is
// fitted into the frame (aspect kept, centred, transparent elsewhere) and then moved by the frame's
// transform about the frame's centre.
#include "tools/assetgen/Manifest.h"

#include <string>
#include <vector>

namespace AssetGen
{
class Image_c;

// Where a frame's drawing sits: applied about the frame's centre in this order: shift, turn, scale.
struct FrameTransform_s
{
    double shiftX = 0.0; // fractions of the frame's width and height, +y down
    double shiftY = 0.0;
    double degrees = 0.0; // clockwise on screen
    double scaleX = 1.0;
    double scaleY = 1.0;
    double opacity = 1.0; // 0..1, multiplies every layer's coverage
    Colour_s tint;        // mixed into the drawn colours by tintAmount (0..1), coverage kept
    double tintAmount = 0.0;
};

// One parsed SVG document. Owns its librsvg handle; not copyable.
class SvgDrawing_c
{
public:
    SvgDrawing_c() = default;
    ~SvgDrawing_c();
    SvgDrawing_c(SvgDrawing_c const&) = delete;
    SvgDrawing_c& operator=(SvgDrawing_c const&) = delete;

    // Parses the file (no external files or URLs are loaded); false with librsvg's reason.
    bool Load(std::string const& path, std::string& error);
    void* Handle() const { return m_handle; } // the RsvgHandle, or null before a good Load

private:
    void* m_handle = nullptr; // owned RsvgHandle
};

// One drawing of a stack, multiplied by its tint when it has one (white parts take the tint).
struct SvgLayer_s
{
    SvgDrawing_c const* drawing = nullptr; // borrowed
    bool tinted = false;
    Colour_s tint;
};

// Draws the layers, first at the bottom, over a transparent image of the image's size, and writes the
// result as straight (not premultiplied) RGBA. With wrap, what crosses an edge comes back in at the
// opposite edge (for seamless tiles). False when cairo or librsvg fail; the image is then left as it was.
bool RenderSvgLayers(std::vector<SvgLayer_s> const& layers, FrameTransform_s const& transform, bool wrap,
                     Image_c& image, std::string& error);
} // namespace AssetGen
