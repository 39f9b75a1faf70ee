// Drawings in built packs: a fixture manifest's frames move, stack and fall back to boxes as their rules
// say, and every picture of the real pack holds more than one colour.
#include "tools/assetgen/Pack.h"

#include "tests/support/TempDir.h"
#include "tests/tools/PackFiles.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace
{
namespace fs = std::filesystem;

struct Picture_s
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgba; // one word per pixel, bytes R, G, B, A from the lowest
};

bool LoadPicture(std::string const& path, Picture_s& picture)
{
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
    if (pixels == nullptr)
    {
        return false;
    }
    picture.rgba.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    for (size_t i = 0; i < picture.rgba.size(); ++i)
    {
        picture.rgba[i] =
            static_cast<uint32_t>(pixels[i * 4]) | static_cast<uint32_t>(pixels[i * 4 + 1]) << 8 |
            static_cast<uint32_t>(pixels[i * 4 + 2]) << 16 | static_cast<uint32_t>(pixels[i * 4 + 3]) << 24;
    }
    stbi_image_free(pixels);
    return true;
}

// The distinct pixels of a rectangle; every fully clear pixel counts as one value.
std::set<uint32_t> Colours(Picture_s const& picture, int x, int y, int width, int height)
{
    std::set<uint32_t> colours;
    for (int row = y; row < y + height; ++row)
    {
        for (int column = x; column < x + width; ++column)
        {
            uint32_t const pixel = picture.rgba[static_cast<size_t>(row) * picture.width + column];
            colours.insert((pixel >> 24) == 0 ? 0u : pixel);
        }
    }
    return colours;
}

struct Rect_s
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

int IntegerOf(tinyxml2::XMLElement const* dict, char const* key)
{
    tinyxml2::XMLElement const* value = ToolsTest::ValueOf(dict, key);
    return value != nullptr && value->GetText() != nullptr ? std::atoi(value->GetText()) : -1;
}

// The frame rectangles of a sheet's list by frame name; empty when the list is not a sheet's.
std::map<std::string, Rect_s> SheetFrames(std::string const& listPath, std::string& texture)
{
    std::map<std::string, Rect_s> frames;
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement const* root = ToolsTest::LoadPlistRoot(document, listPath);
    tinyxml2::XMLElement const* list = ToolsTest::ValueOf(root, "frames");
    tinyxml2::XMLElement const* metadata = ToolsTest::ValueOf(root, "metadata");
    tinyxml2::XMLElement const* name = ToolsTest::ValueOf(metadata, "textureFileName");
    if (list == nullptr || name == nullptr || name->GetText() == nullptr)
    {
        return frames;
    }
    texture = (fs::path(listPath).parent_path() / name->GetText()).string();
    for (tinyxml2::XMLElement const* key = list->FirstChildElement("key"); key != nullptr;
         key = key->NextSiblingElement("key"))
    {
        tinyxml2::XMLElement const* dict = key->NextSiblingElement("dict");
        frames[key->GetText()] = Rect_s{IntegerOf(dict, "x"), IntegerOf(dict, "y"), IntegerOf(dict, "width"),
                                        IntegerOf(dict, "height")};
    }
    return frames;
}

std::vector<uint32_t> Cut(Picture_s const& picture, Rect_s const& r)
{
    std::vector<uint32_t> pixels;
    for (int row = r.y; row < r.y + r.height; ++row)
    {
        auto const start = picture.rgba.begin() + static_cast<std::ptrdiff_t>(row) * picture.width + r.x;
        pixels.insert(pixels.end(), start, start + r.width);
    }
    return pixels;
}

std::string const kFixtureManifest =
    std::string("labelfont ttf=") + GRAVLIN_DEJAVU_TTF + "\n" + "art folder=" + GRAVLIN_TOOLS_FIXTURES +
    " kinds=\"block white hat broken absent\"\n"
    "draw match=\"SPIN_*\" layers=\"block\" transform=\"spin\"\n"
    "draw match=\"TURN_*\" transform=\"turn:360\"\n"
    "draw match=\"TURN_* STILL_*\" layers=\"block\"\n"
    "draw match=\"CAP_*\" layers=\"white@#40C080+hat\"\n"
    "draw match=\"OWN_*\" layers=\"white@colour\"\n"
    "draw match=\"PLAIN_*\" layers=none\n"
    "draw match=\"PLAIN_*\" layers=\"block\"\n" // never reached: none keeps the box
    "draw match=\"BAD_*\" layers=\"broken\"\n"
    "draw match=\"GONE_*\" layers=\"absent\"\n"
    "draw match=\"HALF_*\" layers=\"absent+hat\"\n"
    "draw match=\"GONE_*\" layers=\"block\"\n" // never reached: the rule above gives GONE_ its layers
    "draw in=\"Seq/*\" match=\"F_*\" layers=\"block\" transform=\"grow:0.5:1\"\n"
    "sheet path=S frame=32x32 layout=grid columns=8 animations=\"SPIN_:4:#808080:2 TURN_:4:#808080:2 "
    "STILL_:3:#808080:2 BAD_:2:#C04040:2 GONE_:2:#4040C0:2 BOX_:1:#40C040:2 OWN_:1:#336699:2 "
    "PLAIN_:1:#808080:2\" "
    "images=\"CAP_00:#000000 "
    "HALF_00:#000000\"\n"
    "sequence path=Seq/F_%02d.png frames=0-2 size=32x32 colour=#808080\n"
    "sequence path=Other/F_%02d.png frames=0-1 size=32x32 colour=#808080\n";

class AssetGenDrawingsPack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string const manifest = m_dir.Write("manifest.txt", kFixtureManifest);
        std::string error;
        ASSERT_TRUE(AssetGen::BuildPack(manifest, m_dir.Path() + "/pack", false, m_report, error)) << error;
        std::string texture;
        m_frames = SheetFrames(m_dir.Path() + "/pack/S.plist", texture);
        ASSERT_TRUE(LoadPicture(texture, m_sheet)) << texture;
    }

    std::vector<uint32_t> Frame(std::string const& name) { return Cut(m_sheet, m_frames.at(name)); }
    std::set<uint32_t> ColoursOf(std::string const& name)
    {
        Rect_s const r = m_frames.at(name);
        return Colours(m_sheet, r.x, r.y, r.width, r.height);
    }

    TestSupport::TempDir m_dir;
    AssetGen::BuildReport_s m_report;
    std::map<std::string, Rect_s> m_frames;
    Picture_s m_sheet;
};

TEST_F(AssetGenDrawingsPack, FramesDifferWhereTheTransformMovesAndMatchWhereItDoesNot)
{
    for (char const* prefix : {"SPIN_", "TURN_"})
    {
        std::set<std::vector<uint32_t>> distinct;
        for (int i = 0; i < 4; ++i)
        {
            distinct.insert(Frame(prefix + std::string("0") + std::to_string(i)));
        }
        EXPECT_EQ(distinct.size(), 4u) << prefix << " frames each show another moment";
    }
    EXPECT_EQ(Frame("STILL_00"), Frame("STILL_01"));
    EXPECT_EQ(Frame("STILL_00"), Frame("STILL_02"));
    EXPECT_EQ(Frame("TURN_00"), Frame("STILL_00")) << "a turn rule moves the drawing of a layer rule";

    // Sequence frames count from 0: the first is drawn at half size, the last at full size.
    Picture_s first;
    Picture_s last;
    Picture_s other;
    ASSERT_TRUE(LoadPicture(m_dir.Path() + "/pack/Seq/F_00.png", first));
    ASSERT_TRUE(LoadPicture(m_dir.Path() + "/pack/Seq/F_02.png", last));
    ASSERT_TRUE(LoadPicture(m_dir.Path() + "/pack/Other/F_00.png", other));
    EXPECT_EQ(Colours(first, 0, 0, 32, 12), (std::set<uint32_t>{0}))
        << "a half-size view leaves a wider margin";
    EXPECT_GT(Colours(last, 0, 8, 32, 4).size(), 1u);
    EXPECT_EQ(Colours(other, 0, 8, 32, 16).size(), 2u) << "the 'in' pattern keeps the rule off other files";
}

TEST_F(AssetGenDrawingsPack, StacksDrawAndFaultyKindsFallBackToBoxesWithOneLineEach)
{
    std::vector<uint32_t> const cap = Frame("CAP_00");
    EXPECT_EQ(cap[2 * 32 + 16], 0xFF80C040u) << "the tinted white layer (ABGR word)";
    EXPECT_EQ(cap[16 * 32 + 16], 0xFF000000u) << "the band lies over it";
    EXPECT_EQ(Frame("OWN_00")[16 * 32 + 16], 0xFF996633u) << "@colour tints by the frame's own colour";
    // A stack with one missing kind draws the rest; a rule whose kinds all fail leaves the box.
    EXPECT_EQ(Frame("HALF_00")[16 * 32 + 16], 0xFF000000u);
    EXPECT_EQ(Frame("HALF_00")[2 * 32 + 16] >> 24, 0u);
    for (char const* box : {"BAD_00", "BAD_01", "GONE_00", "GONE_01", "BOX_00", "PLAIN_00"})
    {
        EXPECT_EQ(ColoursOf(box).size(), 2u) << box << " is a box: its fill and its border";
    }
    ASSERT_EQ(m_report.notes.size(), 2u) << "one line per faulty kind, not per frame";
    EXPECT_NE(m_report.notes[0].find("drawing 'broken'"), std::string::npos) << m_report.notes[0];
    EXPECT_NE(m_report.notes[1].find("drawing 'absent'"), std::string::npos) << m_report.notes[1];
}

// With labels, drawn frames and boxes alike carry their names over what they show.
TEST_F(AssetGenDrawingsPack, LabelsAreWrittenOverDrawingsAndBoxesOnlyOnRequest)
{
    AssetGen::BuildReport_s report;
    std::string error;
    ASSERT_TRUE(
        AssetGen::BuildPack(m_dir.Path() + "/manifest.txt", m_dir.Path() + "/labelled", true, report, error))
        << error;
    std::string texture;
    std::map<std::string, Rect_s> const frames = SheetFrames(m_dir.Path() + "/labelled/S.plist", texture);
    Picture_s labelled;
    ASSERT_TRUE(LoadPicture(texture, labelled));
    for (char const* name : {"STILL_00", "BOX_00", "CAP_00"})
    {
        EXPECT_NE(Cut(labelled, frames.at(name)), Frame(name)) << name;
    }
    Rect_s const box = frames.at("BOX_00");
    EXPECT_GT(Colours(labelled, box.x, box.y, box.width, box.height).size(), 2u) << "a box with its name";
}

// Every picture of the real pack, sheet by sheet and frame by frame, is neither empty nor one flat
// colour; a kind with no drawing yet is a two-tone box, which passes.
TEST(AssetGenDrawingsRealPack, NoPictureIsEmptyOrFlat)
{
    TestSupport::TempDir dir;
    std::string const pack = dir.Path() + "/pack";
    AssetGen::BuildReport_s report;
    std::string error;
    ASSERT_TRUE(AssetGen::BuildPack(GRAVLIN_ASSET_MANIFEST, pack, false, report, error)) << error;

    std::set<std::string> textures;
    int sheets = 0;
    int frames = 0;
    for (auto const& entry : fs::recursive_directory_iterator(pack))
    {
        if (entry.path().extension() != ".plist")
        {
            continue;
        }
        std::string texture;
        std::map<std::string, Rect_s> const list = SheetFrames(entry.path().string(), texture);
        if (list.empty())
        {
            continue;
        }
        Picture_s picture;
        ASSERT_TRUE(LoadPicture(texture, picture)) << texture;
        textures.insert(fs::path(texture).lexically_normal().string());
        ++sheets;
        for (auto const& [name, rect] : list)
        {
            EXPECT_GT(Colours(picture, rect.x, rect.y, rect.width, rect.height).size(), 1u)
                << entry.path().filename().string() << ": " << name;
            ++frames;
        }
    }
    EXPECT_GE(sheets, 30);
    EXPECT_GE(frames, 500);
    for (auto const& entry : fs::recursive_directory_iterator(pack))
    {
        if (entry.path().extension() != ".png" ||
            textures.count(entry.path().lexically_normal().string()) != 0)
        {
            continue;
        }
        Picture_s picture;
        ASSERT_TRUE(LoadPicture(entry.path().string(), picture)) << entry.path();
        EXPECT_GT(Colours(picture, 0, 0, picture.width, picture.height).size(), 1u) << entry.path();
    }
    for (std::string const& note : report.notes)
    {
        EXPECT_EQ(note.find("drawn as a box"), std::string::npos) << "a drawing that exists draws: " << note;
    }

    // Animations whose transform moves from each frame to the next show each frame different from the
    // one before, wherever their drawing exists (a kind without one is a box in every frame).
    struct Moving_s
    {
        char const* sheet;
        char const* prefix;
        int frames;
        char const* kind;
    };
    Moving_s const moving[] = {
        {"Gravlin/SpriteSheets/UI/UI", "SILVER_DOLLAR_", 6, "coin"},                     // spin
        {"Gravlin/SpriteSheets/UI/UI", "KRUGERAND_", 6, "coin"},                         // spin, tinted
        {"Gravlin/SpriteSheets/Gravlin/Gravlin", "BEXO_TUMBLE_NAKED_", 10, "hero_body"}, // turn
        {"Gravlin/SpriteSheets/Gravlin/Gravlin", "BEXO_FACESPLAT_HAT_", 8, "hero_hat"},  // grow
    };
    fs::path const art = fs::path(GRAVLIN_ASSET_MANIFEST).parent_path() / "art";
    for (Moving_s const& m : moving)
    {
        if (!fs::exists(art / (std::string(m.kind) + ".svg")))
        {
            continue;
        }
        std::string texture;
        std::map<std::string, Rect_s> const list = SheetFrames(pack + "/" + m.sheet + ".plist", texture);
        Picture_s picture;
        ASSERT_TRUE(LoadPicture(texture, picture)) << texture;
        std::vector<std::vector<uint32_t>> shown;
        for (int i = 0; i < m.frames; ++i)
        {
            std::string const name = m.prefix + std::string(i < 10 ? "0" : "") + std::to_string(i);
            ASSERT_EQ(list.count(name), 1u) << name;
            shown.push_back(Cut(picture, list.at(name)));
        }
        for (int i = 1; i < m.frames; ++i)
        {
            EXPECT_NE(shown[i], shown[i - 1]) << m.prefix << i;
        }
    }
}

// Pictures the game draws at a size of its own, on a 720 x 1280 view: the sky's backdrop, slid
// sideways with the hero by up to 60 texture pixels, shows no edge across its tile; the speedometer
// gauge, drawn at 1.5 x 0.9375 x 0.9375, is as tall as the 472-pixel travel its needle slides over;
// a hanging pal is drawn at the falling pal's size; lightning strikes with a bolt of its own, not a
// quarter of the view.
TEST(AssetGenDrawingsRealPack, PicturesFitHowTheGameDrawsThem)
{
    TestSupport::TempDir dir;
    std::string const pack = dir.Path() + "/pack";
    AssetGen::BuildReport_s report;
    std::string error;
    ASSERT_TRUE(AssetGen::BuildPack(GRAVLIN_ASSET_MANIFEST, pack, false, report, error)) << error;

    Picture_s sky;
    ASSERT_TRUE(LoadPicture(pack + "/Gravlin/Tiling/BACKDROP_00.png", sky));
    int largestStep = 0;
    for (int y = 0; y < sky.height; ++y)
    {
        for (int x = 0; x < sky.width; ++x)
        {
            uint32_t const a = sky.rgba[static_cast<size_t>(y) * sky.width + x];
            uint32_t const b = sky.rgba[static_cast<size_t>(y) * sky.width + (x + 1) % sky.width];
            for (int shift = 0; shift < 24; shift += 8)
            {
                largestStep = std::max(largestStep, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                                             static_cast<int>((b >> shift) & 0xff)));
            }
        }
    }
    EXPECT_LE(largestStep, 4) << "the backdrop's tile has an edge across its width";

    std::string texture;
    std::map<std::string, Rect_s> const ui = SheetFrames(pack + "/Gravlin/SpriteSheets/UI/UI.plist", texture);
    ASSERT_EQ(ui.count("SPEED_GAUGE_00"), 1u);
    Rect_s const gauge = ui.at("SPEED_GAUGE_00");
    float const gaugeScale = 1.5f * 0.9375f * 0.9375f;
    float const needleTravel = 720.0f * 0.35f * 1.25f * 1.5f; // twice the half travel
    EXPECT_GE(static_cast<float>(gauge.height) * gaugeScale, needleTravel + 2.0f * 720.0f * 0.01625f * 1.5f);
    EXPECT_LE(gauge.width * 4, gauge.height) << "the gauge is a tall bar";

    // A pal under its canopy is as big as the falling pal it was a moment before.
    std::string doggyTexture;
    std::map<std::string, Rect_s> const doggy =
        SheetFrames(pack + "/Gravlin/SpriteSheets/Doggy/Doggy.plist", doggyTexture);
    ASSERT_EQ(doggy.count("GOGS_FREEFALL_BODY_00"), 1u);
    Rect_s const falling = doggy.at("GOGS_FREEFALL_BODY_00");
    for (char const* hanging :
         {"GOGS_HANG_BODY_00", "GOGS_HANG_OUTFIT_00", "NORMAL_HANGING_OUTFIT_00", "BIKER_HANGING_OUTFIT_00",
          "SPY_HANGING_OUTFIT_00", "WIZARD_HANGING_OUTFIT_00", "PIRATE_HANGING_OUTFIT_00",
          "PILOT_HANG_OUTFIT_00", "ZOZIDURAD_HANG_OUTFIT_00", "PLINKY_HANG_OUTFIT_00"})
    {
        ASSERT_EQ(ui.count(hanging), 1u) << hanging;
        EXPECT_EQ(ui.at(hanging).width, falling.width) << hanging;
        EXPECT_EQ(ui.at(hanging).height, falling.height) << hanging;
    }

    // The TV set is drawn over its screen and under the TV's text only at its case: the middle, where
    // the game over's page is written, is open; the case's edge is not.
    std::string menuTexture;
    std::map<std::string, Rect_s> const menu =
        SheetFrames(pack + "/Gravlin/SpriteSheets/UI/Menu.plist", menuTexture);
    ASSERT_EQ(menu.count("TV_00"), 1u);
    Picture_s menuPicture;
    ASSERT_TRUE(LoadPicture(menuTexture, menuPicture)) << menuTexture;
    Rect_s const tv = menu.at("TV_00");
    auto const tvAlpha = [&](float fx, float fy)
    {
        int const x = tv.x + static_cast<int>(fx * static_cast<float>(tv.width));
        int const y = tv.y + static_cast<int>(fy * static_cast<float>(tv.height));
        return menuPicture.rgba[static_cast<size_t>(y) * menuPicture.width + x] >> 24;
    };
    for (float const f : {0.2f, 0.5f, 0.8f})
    {
        EXPECT_EQ(tvAlpha(f, 0.5f), 0u) << f;
        EXPECT_EQ(tvAlpha(0.5f, f), 0u) << f;
    }
    EXPECT_GT(tvAlpha(0.03f, 0.5f), 0u) << "the case";

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement const* lightning =
        ToolsTest::LoadPlistRoot(document, pack + "/Gravlin/Particles/LIGHTNING.plist");
    tinyxml2::XMLElement const* bolt = ToolsTest::ValueOf(lightning, "textureFileName");
    ASSERT_NE(bolt, nullptr);
    ASSERT_NE(bolt->GetText(), nullptr);
    EXPECT_EQ(std::string(bolt->GetText()).rfind("PARTICLE_SPARK", 0), std::string::npos) << bolt->GetText();
    auto const real = [&](char const* key)
    {
        tinyxml2::XMLElement const* value = ToolsTest::ValueOf(lightning, key);
        return value != nullptr && value->GetText() != nullptr ? std::atof(value->GetText()) : -1.0;
    };
    EXPECT_GT(real("startSize"), 0.0);
    EXPECT_LE(real("startSize") + real("startSizeVariance"), 640.0);
    EXPECT_LE(real("endSize") + real("endSizeVariance"), 640.0);
}
} // namespace
