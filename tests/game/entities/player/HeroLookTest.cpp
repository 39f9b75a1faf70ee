// The hero's look against the generated asset pack: every pose table names its six layers in order
// with the sprites its prefix builds, and every such sprite is an animation of a listed sheet with
// 4 to 8 frames (the tumble at least 10, since the reverse tumble starts at frame 9; the face splat
// 8); the guns and the rip cord are there too.
#include <gtest/gtest.h>

#include <map>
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
