// Sprite sheets: how frame names group into animations, the written list read back with a plain XML
// reader, and the demo sheet of the real manifest loaded through the stage.
#include "tools/assetgen/Sheet.h"
#include "tests/support/TempDir.h"
#include "tests/tools/PackFiles.h"

#include "platform/stage/FileUtils.h"
#include "platform/stage/PropertyList.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/SpriteFrameCache.h"
#include "platform/stage/TextureCache.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <map>

namespace
{
using AssetGen::FrameGroup_s;

// Flattens the groups into one string, each written as name{first,count} and a space, so a single
// comparison checks names, order, start and size. The expected strings therefore end in a space
// too.
std::string Describe(std::vector<FrameGroup_s> const& groups)
{
    std::string text;
    for (FrameGroup_s const& g : groups)
    {
        text += g.name + "{" + std::to_string(g.first) + "," + std::to_string(g.count) + "} ";
    }
    return text;
}

TEST(AssetGenSheet, FrameNamesGroupByTrailingDigitsAfterSortingByByteValue)
{
    struct Case_s
    {
        std::vector<std::string> names;
        char const* groups;
    };
    // The first number in braces is an index into the sorted names, not the order given: the first
    // case sorts to A_00, A_01, B, C_1, C_2, so C_1 starts at 3 with two frames. Digits sort
    // before the underscore, which keeps coin0000 ahead of coin_spin0000. Names made of digits
    // alone, equal names without digits and digits followed by an extension stay single, while a
    // folder in front is dropped before grouping.
    Case_s const cases[] = {
        {{"C_2", "A_01", "B", "C_1", "A_00"}, "A_00{0,2} B{2,1} C_1{3,2} "},
        {{"coin0001", "coin0000", "coin_spin0000", "coin_spin0001"}, "coin0000{0,2} coin_spin0000{2,2} "},
        {{"123", "124"}, "123{0,1} 124{1,1} "},
        {{"icon", "icon"}, "icon{0,1} icon{1,1} "},
        {{"dir/walk_00", "other/walk_01"}, "walk_00{0,2} "},
        {{"walk_00.png", "walk_01.png"}, "walk_00.png{0,1} walk_01.png{1,1} "},
    };
    for (Case_s const& c : cases)
    {
        EXPECT_EQ(Describe(AssetGen::GroupFrameNames(c.names)), c.groups);
    }
}

struct PngSize_s
{
    int width = 0;
    int height = 0;
};

// Asks stb_image for the dimensions without decoding the pixels. The check is non-fatal, so after
// a failure the caller still goes on with whatever size was filled in, 0x0 at the start.
PngSize_s ReadPngSize(std::string const& path)
{
    PngSize_s size;
    int channels = 0;
    EXPECT_EQ(stbi_info(path.c_str(), &size.width, &size.height, &channels), 1) << path;
    return size;
}

TEST(AssetGenSheet, ListNamesEveryFrameInsideItsTexture)
{
    struct Case_s
    {
        // Appended to the sheet line of the manifest after its path, so this text alone sets the
        // layout under test.
        char const* fields;
        std::vector<std::string> names; // sorted
        int width;
        int height;
        // Maps a frame name to its expected width and height. A name left out is only checked
        // against the texture's bounds.
        std::map<std::string, std::pair<int, int>> ownSizes = {}; // frames not of the sheet's frame size
    };
    // The expected sizes work out to two extra pixels per cell each way. Three columns of 10 give
    // 3 * 12 = 36, and five frames in a grid fill two rows, 2 * 22 = 44. With layout=rows each
    // animation starts a new row: two for r_, one for s_, one for the image, so 4 * 22 = 88. In
    // the last case one row of cells takes 22 and the strip takes its tallest image, 50 + 2,
    // together 74.
    Case_s const cases[] = {
        {"frame=10x20 layout=grid columns=3 animations=\"r_:4:#102030\" images=\"x:#FFFFFF\"",
         {"r_0000", "r_0001", "r_0002", "r_0003", "x"},
         36,
         44},
        {"frame=10x20 layout=rows columns=3 animations=\"r_:4:#102030 s_:1:#203040\" images=\"x:#FFFFFF\"",
         {"r_0000", "r_0001", "r_0002", "r_0003", "s_0000", "x"},
         36,
         88},
        // Digit width and first number of an animation; images ending in digits or holding spaces.
        {"frame=10x20 layout=grid columns=3 animations=\"SPEED_GAUGE_:1:#102030:2 DEPLOY:2:#203040:2:14\" "
         "images=\"'MR CHIEF_00':#FFFFFF TV_IMAGE:#000000\"",
         {"DEPLOY14", "DEPLOY15", "MR CHIEF_00", "SPEED_GAUGE_00", "TV_IMAGE"},
         36,
         44},
        {"frame=5x5 layout=rows columns=8 animations=\"q:12:#102030\"",
         {"q0000", "q0001", "q0002", "q0003", "q0004", "q0005", "q0006", "q0007", "q0008", "q0009", "q0010",
          "q0011"},
         56,
         14},
        // Images of a size of their own (a tall gauge among square icons) go side by side on a strip
        // below the cells, each listed with its own size.
        {"frame=10x20 layout=grid columns=3 animations=\"r_:2:#102030\" "
         "images=\"GAUGE_00:#102030:8x50 x:#FFFFFF TALL:#000000:12x30\"",
         {"GAUGE_00", "TALL", "r_0000", "r_0001", "x"},
         36,
         74,
         {{"GAUGE_00", {8, 50}}, {"TALL", {12, 30}}, {"x", {10, 20}}}},
    };
    for (Case_s const& c : cases)
    {
        TestSupport::TempDir dir;
        std::string const manifest =
            dir.Write("manifest.txt", std::string("labelfont ttf=") + GRAVLIN_DEJAVU_TTF +
                                          "\nsheet path=Sh/one " + c.fields + "\n");
        ToolsTest::BuildInto(manifest, dir.Path() + "/pack");
        PngSize_s const texture = ReadPngSize(dir.Path() + "/pack/Sh/one.png");
        EXPECT_EQ(texture.width, c.width) << c.fields;
        EXPECT_EQ(texture.height, c.height) << c.fields;

        // The document owns the elements that root, frames and key point to, so it has to stay
        // alive for the whole loop body.
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement const* root =
            ToolsTest::LoadPlistRoot(document, dir.Path() + "/pack/Sh/one.plist");
        tinyxml2::XMLElement const* frames = ToolsTest::ValueOf(root, "frames");
        ASSERT_NE(frames, nullptr) << c.fields;
        std::vector<std::string> names;
        // A plist dictionary is a flat run of siblings, a key followed by its value, so the loop
        // steps from key to key and takes the next dict as that frame's data.
        for (tinyxml2::XMLElement const* key = frames->FirstChildElement("key"); key != nullptr;
             key = key->NextSiblingElement("key"))
        {
            names.push_back(key->GetText());
            tinyxml2::XMLElement const* frame = key->NextSiblingElement("dict");
            ASSERT_NE(frame, nullptr);
            // A missing or non-numeric value reads as -1 instead of 0, so an absent x or y fails
            // the checks below and does not pass as a frame at the edge.
            auto const number = [&](char const* name)
            {
                tinyxml2::XMLElement const* value = ToolsTest::ValueOf(frame, name);
                return value != nullptr ? value->IntText(-1) : -1;
            };
            int const x = number("x");
            int const y = number("y");
            EXPECT_GE(x, 0) << names.back();
            EXPECT_GE(y, 0) << names.back();
            EXPECT_LE(x + number("width"), texture.width) << names.back();
            EXPECT_LE(y + number("height"), texture.height) << names.back();
            // A plist boolean is an element called true or false with no text, so the element's
            // name is what gets compared.
            EXPECT_STREQ(ToolsTest::ValueOf(frame, "rotated")->Name(), "false");
            auto const own = c.ownSizes.find(names.back());
            if (own != c.ownSizes.end())
            {
                // These catch an image listed with the sheet's cell size: GAUGE_00 has to say 50
                // high, not 20, in both height and originalHeight.
                EXPECT_EQ(number("width"), own->second.first) << names.back();
                EXPECT_EQ(number("height"), own->second.second) << names.back();
                EXPECT_EQ(number("originalHeight"), own->second.second) << names.back();
            }
        }
        // The names were collected in file order, so this one comparison fails on a missing, an
        // extra or a misplaced frame.
        EXPECT_EQ(names, c.names) << c.fields;
    }
}

// Builds the real manifest into a temporary folder for each test and points the stage's shared
// singletons at it. These outlive the test, so whatever SetUp changes has to be put back in
// TearDown.
class AssetGenDemoSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ToolsTest::BuildInto(GRAVLIN_ASSET_MANIFEST, m_pack);
        m_previousRoot = Stage::FileUtils::Instance().GetAssetRoot();
        Stage::FileUtils::Instance().SetAssetRoot(m_pack);
        // Frames left by an earlier test could otherwise satisfy the lookups by name.
        Stage::SpriteFrameCache::Instance().RemoveAll();
    }
    // Runs before the fixture's members are destroyed, so the asset root no longer names the
    // temporary folder when m_dir goes away.
    void TearDown() override
    {
        Stage::SpriteFrameCache::Instance().RemoveAll();
        Stage::TextureCache::Instance().Shutdown();
        Stage::FileUtils::Instance().SetAssetRoot(m_previousRoot);
    }

    // Has to stay declared before m_pack, whose initializer calls m_dir.Path(); members are
    // initialized in declaration order.
    TestSupport::TempDir m_dir;
    std::string const m_pack = m_dir.Path() + "/pack";
    std::string m_previousRoot;
};

TEST_F(AssetGenDemoSheet, LoadsThroughTheStageWithItsAnimationsGrouped)
{
    std::string const plist = m_pack + "/Shared/Demo/DemoSheet.plist";
    Stage::SpriteFrameCache& cache = Stage::SpriteFrameCache::Instance();
    // The 16 frames are 1 badge, 8 coin, 6 flag and 1 star, the same counts the grouping at the
    // end of the test gives.
    ASSERT_EQ(cache.AddSheetFile(plist, m_pack + "/Shared/Demo/DemoSheet.png"), 16u);
    for (char const* name : {"DEMO_COIN_SPIN_0000", "DEMO_COIN_SPIN_0007", "DEMO_FLAG_WAVE_0005",
                             "DEMO_STAR_0000", "DEMO_BADGE"})
    {
        Stage::SpriteFrame const* frame = cache.FrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_EQ(frame->GetRect().size.width, 64.0f) << name;
        EXPECT_EQ(frame->GetRect().size.height, 64.0f) << name;
    }
    // The coin's eight frames run from 0000 to 0007, so this asks for one past the end and expects
    // null, not a neighbouring frame.
    EXPECT_EQ(cache.FrameByName("DEMO_COIN_SPIN_0008"), nullptr);

    Stage::PlistValue const sheet = Stage::PropertyList::LoadDictionaryFromFile(plist);
    std::vector<std::string> const keys = sheet.DictionaryForKey("frames").Keys();
    // Each group starts where the one before it ends: 0 + 1 = 1, 1 + 8 = 9, 9 + 6 = 15, and the
    // star at 15 makes 16 frames.
    EXPECT_EQ(Describe(AssetGen::GroupFrameNames(keys)),
              "DEMO_BADGE{0,1} DEMO_COIN_SPIN_0000{1,8} DEMO_FLAG_WAVE_0000{9,6} DEMO_STAR_0000{15,1} ");
}
} // namespace
