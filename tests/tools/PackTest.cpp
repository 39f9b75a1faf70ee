/*
 * Builds packs into temporary folders and looks at what comes out: pixels, counts, names and
 * contents. Build wraps the short form of BuildPack; the label test calls the longer form, which
 * takes a label switch and fills a report. LoadPng and WhitePixels turn a written picture into
 * numbers that can be compared. Other tests cover what happens to the output folder on a rerun,
 * with foreign files in it and with a bad manifest, and how plain data files are copied into a
 * pack.
 */
#include "tools/assetgen/Pack.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

struct Loaded_s
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // x and y must lie inside the image, and the pointer holds only until rgba changes. In an
    // image 120 pixels wide, At(3, 3) starts at byte (3 * 120 + 3) * 4 = 1452.
    uint8_t const* At(int x, int y) const
    {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

bool LoadPng(std::string const& path, Loaded_s& image)
{
    int channels = 0;
    // The last argument makes stb_image hand back four bytes per pixel whatever the file holds,
    // while channels gets the file's own count. Testing channels for 4 therefore demands a picture
    // saved with alpha.
    stbi_uc* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (pixels == nullptr || channels != 4)
    {
        stbi_image_free(pixels);
        return false;
    }
    image.rgba.assign(pixels,
                      pixels + static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    stbi_image_free(pixels);
    return true;
}

bool Build(std::string const& manifest, std::string const& output, int& files, std::string& error)
{
    return AssetGen::BuildPack(manifest, output, files, error);
}

int WhitePixels(Loaded_s const& image)
{
    int white = 0;
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            uint8_t const* pixel = image.At(x, y);
            // A pixel adds 1 when its three colours are all above 224 of 255, so slightly grey
            // edges of letters count too; alpha is not looked at.
            white += pixel[0] > 0xE0 && pixel[1] > 0xE0 && pixel[2] > 0xE0;
        }
    }
    return white;
}

// Without a drawing an image is its box; its label is written only when the pack is made with labels.
TEST(AssetGenPack, ImageHasItsSizeFillBorderAndALabelOnlyOnRequest)
{
    TestSupport::TempDir dir;
    std::string const manifest =
        dir.Write("manifest.txt", std::string("labelfont ttf=") + GRAVLIN_DEJAVU_TTF +
                                      "\nimage path=Img/box.png size=120x40 colour=#336699 label=\"BOX\"\n");
    for (bool const labels : {false, true})
    {
        std::string const pack = dir.Path() + (labels ? "/labelled" : "/plain");
        AssetGen::BuildReport_s report;
        std::string error;
        ASSERT_TRUE(AssetGen::BuildPack(manifest, pack, labels, report, error)) << error;
        EXPECT_EQ(report.filesWritten, 1);
        EXPECT_TRUE(report.notes.empty()) << "no rule asks for a drawing";

        Loaded_s image;
        ASSERT_TRUE(LoadPng(pack + "/Img/box.png", image));
        EXPECT_EQ(image.width, 120);
        EXPECT_EQ(image.height, 40);
        // Far enough from the corner to miss the border; (1, 20) below lies on it, halfway down
        // the 40 rows.
        uint8_t const* fill = image.At(3, 3);
        EXPECT_EQ((std::vector<int>{fill[0], fill[1], fill[2], fill[3]}),
                  (std::vector<int>{0x33, 0x66, 0x99, 255}));
        uint8_t const* border = image.At(1, 20);
        EXPECT_LT(border[0] + border[1] + border[2], 0x33 + 0x66 + 0x99)
            << "the border is darker than the fill";
        EXPECT_EQ(border[3], 255);
        if (labels)
        {
            EXPECT_GT(WhitePixels(image), 20) << "a dark fill carries a white label";
        }
        else
        {
            EXPECT_EQ(WhitePixels(image), 0) << "the default pack writes no names";
        }
    }
}

TEST(AssetGenPack, RealManifestWritesEveryLoadingScreenFrameByItsName)
{
    TestSupport::TempDir dir;
    std::string const pack = dir.Path() + "/pack";
    int files = 0;
    std::string error;
    ASSERT_TRUE(Build(GRAVLIN_ASSET_MANIFEST, pack, files, error)) << error;
    // The first group is 89 + 2 + 2 + 1 + 1 + 2 + 1 + 6 = 104 and the second 70 + 1 + 2 + 8 + 6 +
    // 129 = 216, in the order of the message, 1063 files in all. A manifest change that adds or
    // drops a file has to be carried into this sum.
    EXPECT_EQ(files, 104 + 216 + 743)
        << "89 loading-screen frames, the font's descriptor and page, the demo sheet's "
           "texture and list, the demo particles, the demo shapes, the pad sheet's texture and "
           "list, the test tone and the three menu sheets' textures and lists; the game's 35 "
           "sheets (texture and list), 1 image and 2 tiles, 4 fonts (descriptor and page), 6 shape "
           "files and 129 particle lists; one tone per distinct name of the sound bank (743)";

    char const* const names[] = {
        "BACKDROP_00000.png",
        "QUOG_LOGO_FACE_00000.png",
        "QUOG_NAME_00010.png",
        "MAROSK_NAME_00010.png",
        "DRIPPY/DRIPPY_00000.png",
        "DRIPPY/DRIPPY_00059.png",
        "QUOG_FACE_BLINKS/QUOG_BLINK_L_00000.png",
        "QUOG_FACE_BLINKS/QUOG_BLINK_R_00004.png",
        "QUOG_FACE_TONGUE/QUOG_TONG_00014.png",
    };
    for (char const* name : names)
    {
        EXPECT_TRUE(fs::is_regular_file(pack + "/Shared/LoadingScreen/" + name)) << name;
    }
    int frames = 0;
    // Recursive, because DRIPPY and the face sequences lie in folders of their own. The count
    // catches extra frames, which the list of names cannot.
    for (auto const& entry : fs::recursive_directory_iterator(pack + "/Shared/LoadingScreen"))
    {
        frames += entry.is_regular_file() && entry.path().extension() == ".png";
    }
    EXPECT_EQ(frames, 89);
    EXPECT_FALSE(fs::exists(pack + "/Shared/LoadingScreen/DRIPPY/DRIPPY_00060.png"));
    EXPECT_TRUE(fs::is_regular_file(pack + "/Shared/Fonts/Arial@24.fnt"));
    EXPECT_TRUE(fs::is_regular_file(pack + "/Shared/Fonts/Arial@24_0.png"));

    // The on-screen pad's pictures carry the five-digit names the pad asks for and the stick
    // record's default names, on the pad's own sheet and on the UI sheet the game loads.
    for (char const* sheet : {"/Gravlin/Sprites/BexoPad.plist", "/Gravlin/SpriteSheets/UI/UI.plist"})
    {
        // A list that cannot be opened reads as empty text, so each frame name below is then
        // reported.
        std::ifstream list(pack + sheet);
        std::string const text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
        for (char const* frame : {"BEXO_PAD_STICK_00000", "BEXO_PAD_SURROUND_00000", "BEXO_PAD_BUTTON_00000",
                                  "JOYSTICK", "JOYSTICK_RIM"})
        {
            // The tags are part of the search, otherwise JOYSTICK would be found inside
            // JOYSTICK_RIM.
            EXPECT_NE(text.find(std::string("<key>") + frame + "</key>"), std::string::npos)
                << sheet << frame;
        }
    }
}

TEST(AssetGenPack, RerunEmptiesItsOwnFolderButNeverAForeignOne)
{
    TestSupport::TempDir dir;
    std::string const manifest =
        dir.Write("manifest.txt", std::string("labelfont ttf=") + GRAVLIN_DEJAVU_TTF +
                                      "\nimage path=a.png size=8x8 colour=#000000 label=A\n");
    std::string const pack = dir.Path() + "/pack";
    int files = 0;
    std::string error;
    ASSERT_TRUE(Build(manifest, pack, files, error)) << error;
    // Placed in a folder the first run wrote, so the second run has to clear it away.
    dir.Write("pack/stale.png", "old");
    ASSERT_TRUE(Build(manifest, pack, files, error)) << error;
    EXPECT_FALSE(fs::exists(pack + "/stale.png"));
    EXPECT_TRUE(fs::exists(pack + "/a.png"));

    std::string const foreign = dir.Write("foreign/keep.txt", "mine");
    // No build has written to this folder, so the call must fail and leave keep.txt alone.
    EXPECT_FALSE(Build(manifest, dir.Path() + "/foreign", files, error));
    EXPECT_NE(error.find("holds files that no earlier run wrote"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(foreign));
}

TEST(AssetGenPack, BadManifestWritesNothing)
{
    TestSupport::TempDir dir;
    std::string const manifest =
        dir.Write("manifest.txt", std::string("labelfont ttf=") + GRAVLIN_DEJAVU_TTF +
                                      "\nimage path=a.png size=8x8 colour=#000000 label=A\n"
                                      "image path=b.png size=8x8 colour=black label=B\n");
    int files = 0;
    std::string error;
    EXPECT_FALSE(Build(manifest, dir.Path() + "/pack", files, error));
    EXPECT_EQ(error, "line 3: 'colour' must be #RRGGBB, not \"black\"");
    EXPECT_FALSE(fs::exists(dir.Path() + "/pack/a.png"));
}

TEST(AssetGenPack, CopiesDataFilesToTheSameRelativePathsWithoutGitkeep)
{
    TestSupport::TempDir dir;
    dir.Write("data/Localisation/English.txt", "HELLO=Hello\n");
    dir.Write("data/top.txt", "x");
    dir.Write("data/.gitkeep", "");
    int copied = 0;
    std::string error;
    ASSERT_TRUE(AssetGen::CopyPackData(dir.Path() + "/data", dir.Path() + "/pack", copied, error)) << error;
    // Three files lie in the source, but .gitkeep is neither copied nor counted.
    EXPECT_EQ(copied, 2);
    std::ifstream in(dir.Path() + "/pack/Localisation/English.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "HELLO=Hello\n");
    EXPECT_TRUE(fs::exists(dir.Path() + "/pack/top.txt"));
    EXPECT_FALSE(fs::exists(dir.Path() + "/pack/.gitkeep"));

    // A missing source folder means nothing to copy, not an error, and copied goes back from 2 to
    // 0.
    EXPECT_TRUE(AssetGen::CopyPackData(dir.Path() + "/missing", dir.Path() + "/pack", copied, error));
    EXPECT_EQ(copied, 0);
}
} // namespace
