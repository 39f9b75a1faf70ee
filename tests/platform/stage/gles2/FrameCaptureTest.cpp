// Reading frames back: rows come top to bottom, a PNG written from a capture reads back with the same
// pixels, and bad input fails with a log line. Also the context's own failure path.
#include <stb/stb_image.h>

#include <cstring>

#include "platform/stage/gles2/FrameCapture.h"
#include "tests/platform/stage/gles2/GlFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace GlTest
{
// Draws known shapes through the fixture's backend, reads them back through the capture functions
// and compares bytes. Drawing coordinates start at the bottom-left while captured rows start at
// the top, so the shapes differ between top and bottom and a flipped image would fail.
TEST_F(GlFixture, CaptureHasTheTopRowFirstAndItsPngReadsBackTheSame)
{
    Begin();
    // Red over the top 16 rows, blue over the left 8 columns of the bottom half.
    m_backend->DrawColourQuad(Stage::Mat4{}, Stage::Rect{{0, 48}, {64, 16}}, 0.0f, Red, Stage::BlendFunc{});
    // Drawn y 0 to 32 becomes captured rows 32 to 63, so row 63 holds the quad's lowest pixels.
    m_backend->DrawColourQuad(Stage::Mat4{}, Stage::Rect{{0, 0}, {8, 32}}, 0.0f, Blue, Stage::BlendFunc{});
    m_backend->EndFrame();

    Stage::ImageRGBA_s image;
    ASSERT_TRUE(Stage::CaptureFrame(image));
    ASSERT_EQ(image.width, TargetSide);
    ASSERT_EQ(image.height, TargetSide);
    auto at = [&](int x, int yFromTop)
    {
        // Four bytes per pixel with no row padding: (30, 16) starts at byte (16 * 64 + 30) * 4 =
        // 4216.
        std::uint8_t const* p = &image.pixels[(static_cast<std::size_t>(yFromTop) * TargetSide + x) * 4];
        return Stage::Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(Near(at(30, 0), Red));
    // Rows 15 and 16 straddle the red quad's lower edge at y = 48.
    EXPECT_TRUE(Near(at(30, 15), Red));
    EXPECT_TRUE(Near(at(30, 16), Black));
    EXPECT_TRUE(Near(at(2, 63), Blue));
    EXPECT_TRUE(Near(at(10, 63), Black));

    TestSupport::TempDir dir;
    std::string const path = dir.Path() + "/frame.png";
    ASSERT_TRUE(Stage::CaptureFramePng(path));
    int width = 0;
    int height = 0;
    int channels = 0;
    // Asking for 4 channels makes the decoded buffer RGBA whatever the file stores, so it can be
    // compared byte for byte.
    unsigned char* loaded = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(width, TargetSide);
    EXPECT_EQ(height, TargetSide);
    // Nothing is drawn between the two captures and PNG is lossless, so no tolerance is needed.
    EXPECT_EQ(std::memcmp(loaded, image.pixels.data(), image.pixels.size()), 0);
    stbi_image_free(loaded);
}

TEST_F(GlFixture, RegionCaptureAndBadInputs)
{
    Begin();
    m_backend->DrawColourQuad(Stage::Mat4{}, Stage::Rect{{10, 10}, {4, 4}}, 0.0f, Green, Stage::BlendFunc{});
    m_backend->EndFrame();
    Stage::ImageRGBA_s region;
    // The region matches the green quad exactly, so an offset of one pixel would bring in black.
    ASSERT_TRUE(Stage::CaptureRegion(10, 10, 4, 4, region));
    ASSERT_EQ(region.pixels.size(), 4u * 4u * 4u);
    for (std::size_t i = 0; i < region.pixels.size(); i += 4)
    {
        EXPECT_TRUE(Near(Stage::Color4B{region.pixels[i], region.pixels[i + 1], region.pixels[i + 2],
                                        region.pixels[i + 3]},
                         Green));
    }

    TestSupport::LogCapture log;
    // Reuses the filled image, so the next check shows that a failed capture drops the old pixels.
    EXPECT_FALSE(Stage::CaptureRegion(0, 0, 0, 4, region));
    EXPECT_TRUE(region.pixels.empty());
    EXPECT_FALSE(Stage::WritePng(Stage::ImageRGBA_s{}, "/tmp/never.png"));
    TestSupport::TempDir dir;
    // A valid image, which leaves the missing folder as the reason for failure.
    Stage::ImageRGBA_s tiny = MakeImage(1, 1, {Red});
    EXPECT_FALSE(Stage::WritePng(tiny, dir.Path() + "/no/such/folder/x.png"));
    // One line for each refusal: zero width, empty image, missing folder.
    EXPECT_EQ(log.Count("CAPTURE:"), 3);
}

// A plain TEST without the fixture, so it is not skipped where surfaceless EGL is unavailable.
TEST(EglSurfaceless, RefusesAnEmptyTargetWithALogLine)
{
    TestSupport::LogCapture log;
    Stage::EglSurfaceless context;
    EXPECT_FALSE(context.Create(0, 16));
    EXPECT_FALSE(context.IsValid());
    EXPECT_EQ(log.Count("EGL:"), 1);
    context.Destroy(); // harmless when nothing was made
}
} // namespace GlTest
