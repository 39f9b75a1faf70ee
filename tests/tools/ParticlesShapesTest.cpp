// Particle and physics-shape lists: the keys and values written, read back with a plain XML reader
// and with the stage's property-list reader.
#include "tests/support/TempDir.h"
#include "tests/tools/PackFiles.h"

#include "platform/stage/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
std::string BuildOne(TestSupport::TempDir const& dir, std::string const& entries)
{
    std::string const manifest =
        dir.Write("manifest.txt", std::string("labelfont ttf=") + GRAVLIN_DEJAVU_TTF +
                                      "\nsheet path=S/sheet frame=8x8 layout=grid columns=4 "
                                      "animations=\"spark_:3:#FFAA00\"\n" +
                                      entries + "\n");
    ToolsTest::BuildInto(manifest, dir.Path() + "/pack");
    return dir.Path() + "/pack";
}

TEST(AssetGenParticles, ListHoldsThePresetWithTheGivenValuesOverIt)
{
    TestSupport::TempDir dir;
    std::string const pack =
        BuildOne(dir, "particles path=P/fx.plist texture=spark_0000.png preset=burst "
                      "values=\"totalParticles=12 life=2.5 endColour=#FF000080 positionType=1\"");
    Stage::PlistValue const list = Stage::PropertyList::LoadDictionaryFromFile(pack + "/P/fx.plist");
    ASSERT_TRUE(list.IsDictionary());
    // The type is checked apart from the value, so that a count written as a real number does not
    // pass.
    EXPECT_EQ(list.Get("totalParticles").GetType(), Stage::PlistType::Integer);
    EXPECT_EQ(list.IntForKey("totalParticles"), 12);
    EXPECT_EQ(list.IntForKey("positionType"), 1);
    EXPECT_DOUBLE_EQ(list.RealForKey("life"), 2.5);
    EXPECT_DOUBLE_EQ(list.RealForKey("duration"), 0.1) << "kept from the preset";
    EXPECT_DOUBLE_EQ(list.RealForKey("gravityY"), -240.0) << "kept from the preset";
    EXPECT_EQ(list.IntForKey("blendSource"), 770);
    EXPECT_EQ(list.StringForKey("textureFileName"), "spark_0000.png");
    // #FF000080 is split into fractions of 255: FF gives 1.0, 00 gives 0.0 and 80 gives 128 / 255,
    // about 0.502. That last one has no short decimal form, so it is compared with a small margin.
    Stage::PlistValue const& end = list.DictionaryForKey("endColour");
    EXPECT_DOUBLE_EQ(end.RealForKey("red"), 1.0);
    EXPECT_DOUBLE_EQ(end.RealForKey("green"), 0.0);
    EXPECT_NEAR(end.RealForKey("alpha"), 128.0 / 255.0, 1e-9);
}

TEST(AssetGenParticles, EveryPresetGivesAUsableList)
{
    for (char const* preset : {"burst", "fountain", "swirl"})
    {
        TestSupport::TempDir dir;
        std::string const pack =
            BuildOne(dir, std::string("particles path=P/fx.plist texture=S/sheet preset=") + preset);
        Stage::PlistValue const list = Stage::PropertyList::LoadDictionaryFromFile(pack + "/P/fx.plist");
        EXPECT_GT(list.IntForKey("totalParticles"), 0) << preset;
        EXPECT_GT(list.RealForKey("life"), 0.0) << preset;
        EXPECT_GT(list.RealForKey("startSize"), 0.0) << preset;
        EXPECT_TRUE(list.DictionaryForKey("startColour").HasKey("alpha")) << preset;
        // The texture is written as the manifest gave it, here the sheet's path, in the test above
        // a frame name with .png.
        EXPECT_EQ(list.StringForKey("textureFileName"), "S/sheet") << preset;
    }
}

struct Point_s
{
    double x;
    double y;
};

// "{x, y}" split at braces, blanks, tabs and commas, the way physics files are read.
Point_s ParseVertex(char const* text)
{
    char buffer[32] = {};
    // strncpy adds no end mark when it fills its limit; copying at most 31 bytes into 32 zeroed
    // ones leaves one.
    std::strncpy(buffer, text, 31);
    // A missing coordinate stays NAN, which fails the later comparisons instead of passing as 0.
    double values[2] = {NAN, NAN};
    int found = 0;
    char* save = nullptr;
    // strtok_r writes into buffer and keeps its place in save. "{-32, -24}" gives -32 and -24, and
    // the loop stops at two numbers.
    for (char* token = strtok_r(buffer, "{} \t,", &save); token != nullptr && found < 2;
         token = strtok_r(nullptr, "{} \t,", &save))
    {
        values[found++] = std::strtod(token, nullptr);
    }
    return Point_s{values[0], values[1]};
}

TEST(AssetGenShapes, VertexStringsReadBackAsTheGivenPolygons)
{
    struct Case_s
    {
        char const* body;
        std::vector<std::vector<Point_s>> polygons;
    };
    double const h = std::sqrt(0.5) * 10.0; // half the side of a square of radius 10
    // A box is its centre plus and minus half its sides: 4x2 at 10,-20 runs from 8 to 12 and from
    // -21 to -19. An ngon has its corners on the given radius and a flat bottom edge, so the
    // triangle of radius 10 lifted by 5 has its base at -5 + 5 = 0 and its top at 10 + 5 = 15.
    // Corners go counter-clockwise, from the lower left for boxes and the lower right for ngons.
    Case_s const cases[] = {
        {"crate:box/64x48", {{{-32, -24}, {32, -24}, {32, 24}, {-32, 24}}}},
        {"moved:box/4x2@10,-20", {{{8, -21}, {12, -21}, {12, -19}, {8, -19}}}},
        {"diamond:ngon/4/10", {{{h, -h}, {h, h}, {-h, h}, {-h, -h}}}},
        {"tri:ngon/3/10@0,5", {{{8.660, 0}, {0, 15}, {-8.660, 0}}}},
        {"pair:box/2x2+box/4x4@0,10",
         {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {{-2, 8}, {2, 8}, {2, 12}, {-2, 12}}}},
    };
    for (Case_s const& c : cases)
    {
        TestSupport::TempDir dir;
        std::string const pack =
            BuildOne(dir, std::string("shapes path=B/s.plist bodies=\"") + c.body + "\"");
        std::string const name = std::string(c.body).substr(0, std::string(c.body).find(':'));
        tinyxml2::XMLDocument document;
        // ValueOf accepts a null dict, so a missing root or bodies entry runs through to the
        // assertion below. The elements belong to document, which has to outlive them.
        tinyxml2::XMLElement const* body = ToolsTest::ValueOf(
            ToolsTest::ValueOf(ToolsTest::LoadPlistRoot(document, pack + "/B/s.plist"), "bodies"), name);
        ASSERT_NE(body, nullptr) << c.body;
        tinyxml2::XMLElement const* fixtures = ToolsTest::ValueOf(body, "fixtures");
        ASSERT_NE(fixtures, nullptr);
        // Only the first fixture is read: parts joined by + are expected as polygons of one
        // fixture.
        tinyxml2::XMLElement const* polygon =
            ToolsTest::ValueOf(fixtures->FirstChildElement("dict"), "polygons")->FirstChildElement("array");
        for (std::vector<Point_s> const& expected : c.polygons)
        {
            ASSERT_NE(polygon, nullptr) << c.body;
            std::vector<Point_s> read;
            for (tinyxml2::XMLElement const* s = polygon->FirstChildElement("string"); s != nullptr;
                 s = s->NextSiblingElement("string"))
            {
                // ParseVertex copies no more than 31 characters, so a longer text would be cut
                // off.
                EXPECT_LE(std::strlen(s->GetText()), 31u);
                read.push_back(ParseVertex(s->GetText()));
            }
            ASSERT_EQ(read.size(), expected.size()) << c.body;
            for (size_t i = 0; i < read.size(); ++i)
            {
                // The margin covers the rounded 8.660 in the table, which is closer to 8.66025.
                EXPECT_NEAR(read[i].x, expected[i].x, 1e-3) << c.body << " vertex " << i;
                EXPECT_NEAR(read[i].y, expected[i].y, 1e-3) << c.body << " vertex " << i;
            }
            polygon = polygon->NextSiblingElement("array");
        }
        // The loop has stepped past the last expected polygon, so a surplus one shows up here.
        EXPECT_EQ(polygon, nullptr) << c.body << ": no more polygons than given";
    }
}

TEST(AssetGenShapes, DemoBodiesAreConvexCounterClockwiseAndSmall)
{
    TestSupport::TempDir dir;
    ToolsTest::BuildInto(GRAVLIN_ASSET_MANIFEST, dir.Path() + "/pack");
    Stage::PlistValue const file =
        Stage::PropertyList::LoadDictionaryFromFile(dir.Path() + "/pack/Shared/Demo/DemoShapes.plist");
    Stage::PlistValue const& bodies = file.DictionaryForKey("bodies");
    ASSERT_EQ(bodies.Count(), 2u);
    for (std::size_t b = 0; b < bodies.Count(); ++b)
    {
        Stage::PlistValue const& polygons =
            bodies.At(b).ArrayForKey("fixtures").At(0).ArrayForKey("polygons");
        ASSERT_GT(polygons.Count(), 0u) << bodies.Keys()[b];
        for (std::size_t p = 0; p < polygons.Count(); ++p)
        {
            std::vector<Point_s> points;
            for (std::string const& text : polygons.At(p).StringArray())
            {
                points.push_back(ParseVertex(text.c_str()));
            }
            ASSERT_GE(points.size(), 3u);
            ASSERT_LE(points.size(), 8u);
            for (std::size_t i = 0; i < points.size(); ++i)
            {
                Point_s const a = points[i];
                // The remainder wraps round, so the last two corners are tested against the first
                // ones.
                Point_s const m = points[(i + 1) % points.size()];
                Point_s const z = points[(i + 2) % points.size()];
                // The cross product of two edges in a row, positive for a left turn. For a 64x48
                // box the first three corners give 64 * 48 - 0 * 0 = 3072. Corners on one straight
                // line give 0 and fail, as do NAN coordinates.
                double const turn = (m.x - a.x) * (z.y - m.y) - (m.y - a.y) * (z.x - m.x);
                EXPECT_GT(turn, 0.0) << bodies.Keys()[b] << " turns left at every vertex";
            }
        }
    }
}

TEST(AssetGenParticles, DemoBurstDrawsWithAnAnimationOfTheDemoSheet)
{
    TestSupport::TempDir dir;
    std::string const pack = dir.Path() + "/pack";
    ToolsTest::BuildInto(GRAVLIN_ASSET_MANIFEST, pack);
    Stage::PlistValue const list =
        Stage::PropertyList::LoadDictionaryFromFile(pack + "/Gravlin/Particles/DemoBurst.plist");
    std::string sprite = list.StringForKey("textureFileName");
    ASSERT_GT(sprite.size(), 4u);
    // The sheet's frame keys have no extension, so .png is cut before the lookup.
    if (sprite.ends_with(".png"))
    {
        sprite.resize(sprite.size() - 4);
    }
    EXPECT_EQ(sprite, "DEMO_COIN_SPIN_0000");
    Stage::PlistValue const sheet =
        Stage::PropertyList::LoadDictionaryFromFile(pack + "/Shared/Demo/DemoSheet.plist");
    // Ties the two lists together: the particles' picture must be a frame that the demo sheet
    // holds.
    EXPECT_TRUE(sheet.DictionaryForKey("frames").HasKey(sprite));
    EXPECT_GT(list.IntForKey("totalParticles"), 0);
}
} // namespace
