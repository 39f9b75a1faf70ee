// The real game on GL ES 2 (surfaceless EGL) through the headless program: the front end's Thunder
// Storm cross-fades into Day from a script line, and halfway through the captured frame lies between
// the two skies (both backdrops and both cloud sets show), while each end is not one flat colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/stage/Texture.h"
#include "tests/support/TempDir.h"

namespace
{
struct Mean_s
{
    double level = 0.0;  // mean of r, g and b over the frame, 0..255
    double spread = 0.0; // largest minus smallest pixel level
};

bool Measure(std::string const& path, Mean_s& out)
{
    Stage::ImageRGBA_s image;
    if (!Stage::LoadImageFileRGBA(path, image) || image.pixels.empty())
    {
        return false;
    }
    double sum = 0.0;
    double low = 255.0;
    double high = 0.0;
    std::size_t const n = image.pixels.size() / 4;
    for (std::size_t i = 0; i < n; ++i)
    {
        double const v = (image.pixels[4 * i] + image.pixels[4 * i + 1] + image.pixels[4 * i + 2]) / 3.0;
        sum += v;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    out.level = sum / static_cast<double>(n);
    out.spread = high - low;
    return true;
}
} // namespace

TEST(SkyCrossFadeCapture, HalfwayBothSkiesShow)
{
    // The GL probe runs in the child (the GL driver's own allocations stay out of this process).
    std::string const probe = std::string("ASAN_OPTIONS=detect_leaks=0 \"") + GRAVLIN_HEADLESS_EXE +
                              "\" --gles2 --frames 1 --demo > /dev/null 2>&1";
    if (std::system(probe.c_str()) != 0)
    {
        GTEST_SKIP() << "surfaceless EGL with GL ES 2 is not available on this machine";
    }
    TestSupport::TempDir dir;
    std::string const command = std::string("ASAN_OPTIONS=detect_leaks=0 \"") + GRAVLIN_HEADLESS_EXE +
                                "\" --gles2 --frames 700 --time-of-day 1000000000 --assets \"" +
                                GRAVLIN_TEST_PACK_DIR + "\" --script \"" + GRAVLIN_CROSSFADE_SCRIPT +
                                "\" --capture-frames 419,540,700 --capture \"" + dir.Path() +
                                "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Mean_s before;
    Mean_s halfway;
    Mean_s after;
    ASSERT_TRUE(Measure(dir.Path() + "/frame_000419.png", before));
    ASSERT_TRUE(Measure(dir.Path() + "/frame_000540.png", halfway));
    ASSERT_TRUE(Measure(dir.Path() + "/frame_000700.png", after));
    for (Mean_s const& m : {before, halfway, after})
    {
        EXPECT_GT(m.spread, 20.0) << "not one flat colour";
    }
    double const gap = after.level - before.level;
    ASSERT_GT(std::abs(gap), 10.0) << "the two skies differ: " << before.level << " vs " << after.level;
    double const f = (halfway.level - before.level) / gap;
    EXPECT_GT(f, 0.2) << "the new sky shows halfway";
    EXPECT_LT(f, 0.8) << "the old sky still shows halfway";
}
