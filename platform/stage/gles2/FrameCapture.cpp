// Frame read-back. GL returns rows bottom to top; they are turned over here so the image reads like the
// screen and like every other ImageRGBA_s of the stage.
#include "platform/stage/gles2/FrameCapture.h"

#include <GLES2/gl2.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "platform/stage/Log.h"

namespace Stage
{
// Reads pixels from the bound framebuffer into an image and can store that image as a PNG.
// CaptureFrame takes its rectangle from the current viewport and hands it to CaptureRegion, which
// reads and flips the rows; CaptureFramePng passes the result on to WritePng. The output image is
// emptied first and filled only after a successful read, so a failure does not leave old pixels in
// it.
bool CaptureRegion(int x, int y, int width, int height, ImageRGBA_s& out)
{
    out = ImageRGBA_s{};
    if (width <= 0 || height <= 0)
    {
        Log("CAPTURE: region %dx%d is empty\n", width, height);
        return false;
    }
    // Widened before multiplying, so a large region does not overflow int.
    std::size_t const rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    while (glGetError() != GL_NO_ERROR)
    {
        // Errors left by earlier calls are not this read's.
    }
    // Rows must be packed tightly to fit the buffer. With an alignment of 8 left by other code, a
    // row 3 pixels wide would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    GLenum const error = glGetError();
    if (error != GL_NO_ERROR)
    {
        Log("CAPTURE: glReadPixels failed (error 0x%04x)\n", error);
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels.resize(bottomUp.size());
    // With height 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int row = 0; row < height; ++row)
    {
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(row) * rowBytes,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes);
    }
    return true;
}

bool CaptureFrame(ImageRGBA_s& out)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0)
    {
        out = ImageRGBA_s{};
        Log("CAPTURE: no viewport (is a GL context current?)\n");
        return false;
    }
    return CaptureRegion(viewport[0], viewport[1], viewport[2], viewport[3], out);
}

bool WritePng(ImageRGBA_s const& image, std::string const& path)
{
    // A negative side would wrap to a huge number here, but the sign tests below come first and
    // reject it.
    std::size_t const expected =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected)
    {
        Log("CAPTURE: image %dx%d with %zu bytes is not RGBA8, \"%s\" not written\n", image.width,
            image.height, image.pixels.size(), path.c_str());
        return false;
    }
    // Rows are already top to bottom, as PNG stores them.
    stbi_flip_vertically_on_write(0);
    // The last argument is the distance in bytes between rows, here with no padding.
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) == 0)
    {
        Log("CAPTURE: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

bool CaptureFramePng(std::string const& path)
{
    ImageRGBA_s image;
    // A failed capture stops here, so no file is written for it.
    return CaptureFrame(image) && WritePng(image, path);
}
} // namespace Stage
