#pragma once
// Reading back what was drawn: the framebuffer bound now, as RGBA8 rows top to bottom, in memory or
// written to a PNG file. GL thread only; reading back stalls until every queued draw has finished.
#include <string>

#include "platform/stage/Texture.h"

namespace Stage
{
// The whole bound framebuffer (its size is the viewport's). False, with out empty and one "CAPTURE: ..."
// log line, without a current context or when the read fails.
bool CaptureFrame(ImageRGBA_s& out);
// A rectangle of the bound framebuffer, in pixels with origin bottom-left as GL counts them; the image's
// first row is the rectangle's top row.
bool CaptureRegion(int x, int y, int width, int height, ImageRGBA_s& out);
// Writes an RGBA8 image as PNG. False with a log line when the image is empty or the file cannot be written.
bool WritePng(ImageRGBA_s const& image, std::string const& path);
// CaptureFrame then WritePng.
bool CaptureFramePng(std::string const& path);
} // namespace Stage
