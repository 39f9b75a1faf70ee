// The canopy's and the clothing pieces' tables against the generated asset pack: every canopy of
// the shop has its hanging frame, a tipped animation of the same height to swing through and a
// listed trail that rises for a while; the shockwave is one ring; each clothing piece's frozen
// frame exists in its animation and each flying bit is a few pieces of the garment; the twelve
// scarves (like the rip cord) are 320 pixels long, the length their stretch is measured by.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "game/core/GameAssets.h"
#include "game/core/StoreCatalogue.h"
#include "game/entities/player/EntityClothing.h"
#include "tests/game/entities/player/PackFrames.h"

namespace
{
// Compares whole paths, so the file must be given with its folder and extension, just as the game
// lists it.
bool Listed(HeroPack::Lists_s const& lists, std::string const& file)
{
    return std::find(lists.particles.begin(), lists.particles.end(), file) != lists.particles.end();
}

// Turns a shop tag such as {ABC} into the frame its icon shows: substr(1, 3) leaves ABC, which is
// looked up in the game's icon table. The tag must carry both braces, since the first and last
// characters are cut unseen.
std::string IconFrame(std::string token)
{
    token = token.substr(1, token.size() - 2); // without the braces
    for (Gravlin::GameAssets::Icon_s const& icon : Gravlin::GameAssets::kIcons)
    {
        if (token == icon.token)
        {
            return icon.frame;
        }
    }
    // Reached when no icon carries the token. The caller has to check the result against the
    // pack's frames before using it.
    return "";
}
} // namespace

TEST(CanopyLook, EveryCanopyHasItsHangingAndTippedFramesAndARisingTrail)
{
    HeroPack::Lists_s const lists = HeroPack::Read();
    auto const rows = Gravlin::StoreExtendedParachuteTable();
    // A fixed count, so that a canopy added to or lost from the shop is noticed here.
    EXPECT_EQ(rows.size(), 13u);
    for (Gravlin::StoreExtendedParachuteInfo const& row : rows)
    {
        // These two stop the test on failure, because the at() calls below would throw for a frame
        // the pack lacks.
        ASSERT_EQ(lists.frames.count(row.m_hangFrame), 1u) << row.m_id;
        ASSERT_EQ(lists.frames.count(row.m_tipFrame), 1u) << row.m_id;
        EXPECT_GE(HeroPack::FrameCount(lists.frames, row.m_tipFrame), 2) << "swung through: " << row.m_id;
        // The map gives a frame's size in pixels. Equal sizes keep the canopy from jumping when
        // the animation hands over to the still frame.
        EXPECT_EQ(lists.frames.at(row.m_hangFrame), lists.frames.at(row.m_tipFrame))
            << "the tipped canopy settles into the hanging one at its size: " << row.m_id;

        std::string const trail = std::string("Gravlin/Particles/") + row.m_particleFile;
        EXPECT_TRUE(Listed(lists, trail)) << trail;
        Stage::PlistValue const values = HeroPack::Particles(trail);
        // At least a second, which also rules out the -1 of an endless emitter. An angle of 90
        // points straight up, and a gravity that is not negative never pulls the trail back down.
        EXPECT_GE(values.FloatForKey("duration"), 1.0f) << "a trail that lasts: " << trail;
        EXPECT_FLOAT_EQ(values.FloatForKey("angle"), 90.0f) << "it rises away: " << trail;
        EXPECT_GE(values.FloatForKey("gravityY"), 0.0f) << trail;
    }
    std::string const shockwave = "Gravlin/Particles/CHUTE_SHOCKWAVE.plist";
    EXPECT_TRUE(Listed(lists, shockwave));
    Stage::PlistValue const ring = HeroPack::Particles(shockwave);
    EXPECT_LE(ring.FloatForKey("duration"), 0.1f) << "one burst";
    // A variance of 180 to either side of the angle covers the full 360 degrees. With no gravity
    // the ring keeps its shape, and the speeds may differ by less than a tenth: a speed of 300
    // would allow a variance below 30.
    EXPECT_FLOAT_EQ(ring.FloatForKey("angleVariance"), 180.0f) << "every way round";
    EXPECT_FLOAT_EQ(ring.FloatForKey("gravityY"), 0.0f);
    EXPECT_LT(ring.FloatForKey("speedVariance"), 0.1f * ring.FloatForKey("speed"))
        << "all at nearly one speed: a ring, not a cloud";
}

TEST(CanopyLook, ClothingPiecesFreezeOnFramesTheirAnimationsHoldAndTheBitsAreGarments)
{
    HeroPack::Lists_s const lists = HeroPack::Read();
    using Gravlin::Entity::EntityClothing_c;
    struct Row
    {
        int type;
        char const* frame;
        int index;
    };
    // Types 0 and 1 have pieces of their own; 2 and 3 share the hat. The -1 stands for a type
    // outside the table, which must fall back to the hat as well.
    Row const rows[] = {{0, "BEXO_DEPLOY_CHUTE_BOOTS_00", 18},
                        {1, "BEXO_DEPLOY_CHUTE_JUMPER_00", 11},
                        {2, "BEXO_DEPLOY_CHUTE_HAT_00", 0},
                        {3, "BEXO_DEPLOY_CHUTE_HAT_00", 0},
                        {-1, "BEXO_DEPLOY_CHUTE_HAT_00", 0}};
    for (Row const& row : rows)
    {
        // Compares the text, as two equal names need not be the same pointer.
        EXPECT_STREQ(EntityClothing_c::FrameName(row.type), row.frame) << row.type;
        EXPECT_EQ(EntityClothing_c::FrameIndex(row.type), row.index) << row.type;
        // Strictly greater, because the index counts from 0: index 11 needs at least 12 frames.
        EXPECT_GT(HeroPack::FrameCount(lists.frames, row.frame), row.index) << row.frame;
    }
    // With exactly 12 frames, the jumper's index 11 is the last one, so it freezes at the end of
    // its animation.
    EXPECT_EQ(HeroPack::FrameCount(lists.frames, "BEXO_DEPLOY_CHUTE_JUMPER_00"), 12);

    for (char const* bit : {"SHOE_BIT", "JUMPER_BIT", "GOGGLE_BIT", "HAT_BIT"})
    {
        std::string const file = std::string("Gravlin/Particles/") + bit + ".plist";
        EXPECT_TRUE(Listed(lists, file)) << file;
        Stage::PlistValue const values = HeroPack::Particles(file);
        EXPECT_LE(values.IntForKey("totalParticles"), 8) << "a few pieces: " << file;
        EXPECT_LE(values.FloatForKey("duration"), 0.1f) << "torn off at once: " << file;
        std::string const texture = values.StringForKey("textureFileName");
        // The emitter's texture is itself a frame of the pack, so a renamed garment frame would
        // break the effect and is caught here.
        EXPECT_EQ(lists.frames.count(texture), 1u) << "pieces of a garment frame: " << file << " " << texture;
        EXPECT_NE(texture.find("BEXO_"), std::string::npos) << file;
    }
}

TEST(CanopyLook, TheScarvesAndTheRipCordAre320PixelsLong)
{
    HeroPack::Lists_s const lists = HeroPack::Read();
    // A set, so that rows sharing a scarf count once and the total below is the number of
    // different scarves.
    std::set<std::string> scarves;
    for (Gravlin::StoreExtendedClothesInfo const& row : Gravlin::StoreExtendedClothesTable())
    {
        std::string const frame = IconFrame(row.m_scarfIconTag);
        // Also catches a tag without an icon. It must stop the test before at() is asked for an
        // unknown frame.
        ASSERT_EQ(lists.frames.count(frame), 1u) << row.m_id << " " << row.m_scarfIconTag;
        EXPECT_EQ(lists.frames.at(frame), 320) << frame;
        scarves.insert(frame);
    }
    EXPECT_EQ(scarves.size(), 12u);
    // The rip cord is not in the clothes table, so it is checked by name against the same length.
    ASSERT_EQ(lists.frames.count("RIP_CORD_00"), 1u);
    EXPECT_EQ(lists.frames.at("RIP_CORD_00"), 320);
}
