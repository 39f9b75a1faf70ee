// The hero's look against the generated asset pack: every pose table names its six layers in order
// with the sprites its prefix builds, and every such sprite is an animation of a listed sheet with
// 4 to 8 frames (the tumble at least 10, since the reverse tumble starts at frame 9; the face splat
// 8); the guns and the rip cord are there too.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "tests/game/entities/player/PackFrames.h"

namespace
{
using Gravlin::Entity::EntityGravlin_c;
using HeroPack::FrameCount;
} // namespace

TEST(HeroLook, PoseTablesNameTheirSixLayersAndTheirFramesAreInThePack)
{
    std::map<std::string, int> const frames = HeroPack::Read().frames;
    char const* const layers[6] = {"Body", "Boots", "Jumper", "ChuteStraps", "Hat", "Hair"};
    char const* const endings[6] = {"NAKED_00", "BOOTS_00", "JUMPER_00", "CHUTE_00", "HAT_00", "HAIR_00"};
    char const* const prefixes[13] = {"BEXO_FREEFALL__",
                                      "BEXO_INTO_FREEFALL_",
                                      "BEXO_HANGING__",
                                      "BEXO_DEPLOY_",
                                      "BEXO_DEPLOY_FAIL_CHUTE_",
                                      "BEXO_TUMBLE_",
                                      "BEXO_TUMBLE_",
                                      "BEXO_GUNS_",
                                      "IDLE_GUNS_",
                                      "BEXO_INTO_FASTFALL_",
                                      "BEXO_FASTFALL_",
                                      "BEXO_OUTOF_FASTFALL_",
                                      "BEXO_FACESPLAT_"};
    for (int t = 0; t < 13; ++t)
    {
        EntityGravlin_c::AnimTable const* table = EntityGravlin_c::kPoseTables[t];
        for (int i = 0; i < 6; ++i)
        {
            std::string expected = std::string(prefixes[t]) + endings[i];
            if (i == 5 && (t == 0 || t == 2))
            {
                expected =
                    std::string(prefixes[t]).substr(0, std::string(prefixes[t]).size() - 1) + endings[i];
            }
            std::string const& name = table[i].m_description.m_animationName;
            EXPECT_STREQ(table[i].m_layerName, layers[i]) << t << "/" << i;
            EXPECT_EQ(name, expected) << t << "/" << i;
            int const count = FrameCount(frames, name);
            if (t == 5 || t == 6)
            {
                EXPECT_GE(count, 10) << name;
            }
            else if (t == 12)
            {
                EXPECT_EQ(count, 8) << name;
            }
            else
            {
                EXPECT_GE(count, 4) << name;
                EXPECT_LE(count, 8) << name;
            }
        }
        EXPECT_STREQ(table[6].m_layerName, "") << "ended by an empty name";
    }
    // The reverse tumble plays the tumble backwards at 45 frames a second from frame 9; the face
    // splat plays once and holds.
    EXPECT_EQ(EntityGravlin_c::m_animReverseTumble[0].m_description.m_fps, 45);
    EXPECT_EQ(EntityGravlin_c::m_animReverseTumble[0].m_description.m_direction, 1);
    EXPECT_EQ(EntityGravlin_c::m_animReverseTumble[0].m_description.m_startFrame, 9);
    EXPECT_EQ(EntityGravlin_c::m_animFaceSplat[3].m_description.m_playType, 0);
    for (char const* single : {"GUNS__GUNS_COL_00", "IDLE__GUNS_COL_00", "RIP_CORD_00", "BEXO_CHUTE_HANG_00"})
    {
        EXPECT_EQ(frames.count(single), 1u) << single;
    }
}

// The deaths' and the hits' content: the gore pieces, the blood splat and the cracked glass are
// animations of listed sheets, and the particle lists they name are listed and shaped as what they
// show: trails run without end, bursts and rings are over at once, blood is red and smoke grey.
TEST(HeroLook, TheDeathsAndHitsFindTheirFramesAndParticleLists)
{
    std::map<std::string, int> const frames = HeroPack::Read().frames;
    struct Frames
    {
        char const* first;
        int least;
    };
    Frames const animations[] = {{"BEXO_GORE_BODY_TOP_00", 1}, {"BEXO_GORE_BODY_BOT_00", 1},
                                 {"BEXO_GORE_A_00", 1},        {"BEXO_GORE_HAIR_00", 1},
                                 {"BLOOD_SPLAT_00", 2},        {"GLASS_CRACKED_00", 1}};
    for (Frames const& f : animations)
    {
        EXPECT_GE(FrameCount(frames, f.first), f.least) << f.first;
    }

    GameTest::UseNullStage();
    Gravlin::GravlinGame_c game;
    std::vector<std::string> single, animated, textures, particles, physics;
    std::vector<Engine::Debug::DebugDraw_c::FontDescription const*> fonts;
    game.InitialiseBehindLoadingScreenThread(single, animated, textures, particles, physics, fonts);
    std::set<std::string> const listed(particles.begin(), particles.end());
    enum Shape
    {
        Trail, // endless emitter
        Burst, // over at once
    };
    enum Colour
    {
        Any,
        Red,
        Grey,
    };
    struct List
    {
        char const* name;
        Shape shape;
        Colour colour;
    };
    List const lists[] = {
        {"BLOOD_TRAIL", Trail, Red},     {"BLOOD_SPLAT_A", Burst, Red},      {"BLOOD_SPLAT_B", Burst, Red},
        {"BLOOD_SPLAT_C", Burst, Red},   {"SMOKE_TRAIL_LOWER", Trail, Grey}, {"SMOKE_TRAIL_TOP", Trail, Grey},
        {"RADIATION_TRAIL", Trail, Any}, {"MINE_GUNK", Trail, Any},          {"WIND_TRAIL", Trail, Any},
        {"MACH_SPEED", Trail, Any},      {"BOMB_SHOCKWAVE", Burst, Any},     {"SPARKS", Burst, Any},
        {"SHOE_BIT", Burst, Any},        {"JUMPER_BIT", Burst, Any},         {"GOGGLE_BIT", Burst, Any},
        {"HAT_BIT", Burst, Any},
    };
    for (List const& list : lists)
    {
        std::string const path = std::string("Gravlin/Particles/") + list.name + ".plist";
        EXPECT_EQ(listed.count(path), 1u) << path;
        Stage::PlistValue const root =
            Stage::PropertyList::LoadDictionaryFromFile(std::string(GRAVLIN_TEST_PACK_DIR) + "/" + path);
        float const duration = root.FloatForKey("duration", 0.0f);
        if (list.shape == Trail)
        {
            EXPECT_EQ(duration, -1.0f) << list.name;
        }
        else
        {
            EXPECT_GT(duration, 0.0f) << list.name;
            EXPECT_LE(duration, 0.2f) << list.name;
        }
        Stage::PlistValue const colour = root.DictionaryForKey("startColour");
        float const r = colour.FloatForKey("red"), g = colour.FloatForKey("green"),
                    b = colour.FloatForKey("blue");
        if (list.colour == Red)
        {
            EXPECT_GT(r, 2.0f * g) << list.name;
            EXPECT_GT(r, 2.0f * b) << list.name;
        }
        else if (list.colour == Grey)
        {
            EXPECT_NEAR(r, g, 0.05f) << list.name;
            EXPECT_NEAR(g, b, 0.05f) << list.name;
            EXPECT_LT(r, 0.8f) << list.name;
        }
    }
}
