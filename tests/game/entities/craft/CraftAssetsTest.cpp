// The biplanes', the pilot's, the zeppelins' and the bullets' assets against the generated pack: the
// frames they show are on the aircraft sheet (the plane's bank of at least 19 frames, the propeller
// animation starting at 01), the particle lists they start are in the game's list and shaped as what
// they show, and the sounds they play have their tone files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"
#include "platform/stage/PropertyList.h"
#include "tests/game/core/GameTestStage.h"

namespace
{
Stage::PlistValue Load(std::string const& path)
{
    return Stage::PropertyList::LoadDictionaryFromFile(std::string(GRAVLIN_TEST_PACK_DIR) + "/" + path);
}

std::vector<std::string> ParticleLists()
{
    GameTest::UseNullStage();
    Gravlin::GravlinGame_c game;
    std::vector<std::string> single, animated, textures, particles, physics;
    std::vector<Engine::Debug::DebugDraw_c::FontDescription const*> fonts;
    game.InitialiseBehindLoadingScreenThread(single, animated, textures, particles, physics, fonts);
    return particles;
}
} // namespace

TEST(CraftAssets, TheCraftFramesAreOnTheAircraftSheet)
{
    GameTest::UseNullStage();
    Stage::PlistValue const sheet = Load("Gravlin/SpriteSheets/Aircraft/Aircraft.plist");
    std::set<std::string> frames;
    for (std::string const& key : sheet.DictionaryForKey("frames").Keys())
    {
        frames.insert(key);
    }
    for (int i = 0; i <= 18; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "FOCKER_PLANE_%02d", i);
        EXPECT_EQ(frames.count(name), 1u) << name << ": the front-end bank picks frames 0 to 18";
    }
    EXPECT_EQ(frames.count("ZEPPELIN_PROP_00"), 0u) << "the propeller animation starts at 01";
    for (char const* frame : {"ZEPPELIN_PROP_01", "ZEPPELIN_PROP_02", "FOCKER_MIDDLE_00", "FOCKER_BACK_00",
                              "FOCKER_FRONT_00", "ZEPP_WHOLE_00", "GLIMZ_BODY"})
    {
        EXPECT_EQ(frames.count(frame), 1u) << frame;
    }
}

TEST(CraftAssets, TheParticleListsAreListedAndShapedAsWhatTheyShow)
{
    std::vector<std::string> const listed = ParticleLists();
    std::set<std::string> const names(listed.begin(), listed.end());
    char const* const lists[] = {"SMOKE_TRAIL_LOWER",
                                 "SMOKE_TRAIL_TOP",
                                 "DEAD_GLIMZ",
                                 "MISSILE_SHIMMER",
                                 "SPARK_EXPLOSION",
                                 "FIRE_EXPLOSION_LOWER",
                                 "FIRE_EXPLOSION_TOP",
                                 "EXPLOSION_FLASH",
                                 "BRIGHT_FLASH",
                                 "BOMB_SHOCKWAVE",
                                 "LOVE",
                                 "COLLECT_SMOKE"};
    for (char const* name : lists)
    {
        std::string const path = std::string("Gravlin/Particles/") + name + ".plist";
        EXPECT_EQ(names.count(path), 1u) << name;
        EXPECT_GT(Load(path).FloatForKey("totalParticles"), 0.0f) << name;
    }
    // Smoke trails last; the bursts and flashes are over within a fraction of a second.
    for (char const* trail : {"SMOKE_TRAIL_LOWER", "SMOKE_TRAIL_TOP"})
    {
        EXPECT_EQ(Load(std::string("Gravlin/Particles/") + trail + ".plist").FloatForKey("duration"), -1.0f);
    }
    for (char const* burst : {"SPARK_EXPLOSION", "FIRE_EXPLOSION_LOWER", "FIRE_EXPLOSION_TOP",
                              "EXPLOSION_FLASH", "BRIGHT_FLASH", "DEAD_GLIMZ"})
    {
        Stage::PlistValue const list = Load(std::string("Gravlin/Particles/") + burst + ".plist");
        EXPECT_GT(list.FloatForKey("duration"), 0.0f) << burst;
        EXPECT_LE(list.FloatForKey("duration"), 0.2f) << burst;
    }
    Stage::PlistValue const sparks = Load("Gravlin/Particles/SPARK_EXPLOSION.plist");
    EXPECT_GT(sparks.FloatForKey("speed"), 400.0f) << "sparks fly fast";
    EXPECT_LT(sparks.FloatForKey("startSize"), 30.0f) << "and are small";
    Stage::PlistValue const flash = Load("Gravlin/Particles/BRIGHT_FLASH.plist");
    EXPECT_GT(flash.FloatForKey("startSize"), 200.0f) << "a flash is one big glow";
    EXPECT_EQ(flash.FloatForKey("blendDestination"), 1.0f);
    Stage::PlistValue const pilot = Load("Gravlin/Particles/DEAD_GLIMZ.plist");
    EXPECT_LT(pilot.FloatForKey("gravityY"), 0.0f) << "the dead pilot's puff falls";
}

TEST(CraftAssets, TheCraftSoundsHaveTheirToneFiles)
{
    using S = Gravlin::AD::SoundList_c;
    char const* const members[] = {"SFX_BI_PLANE_LOOP",       "SFX_BI_PLANE_TURN",
                                   "SFX_BI_PLANE_TURN_FAT",   "SFX_BI_PLANE_TITLE_SINGLE",
                                   "SFX_FOKKER_EXPLODE",      "SPEECH_GLIMZERS_EJECT_GLIM",
                                   "SPEECH_GLIMZERS_IN_LOVE", "SFX_BULLET_FLESH",
                                   "SFX_BULLET_METAL",        "SFX_RUZOV_ZEPPELIN_PROPS",
                                   "SFX_GUN_A_START",         "SFX_GUN_A_LOOP",
                                   "SFX_GUN_A_TAIL"};
    for (char const* member : members)
    {
        S::EntryInfo_s const* found = nullptr;
        for (S::EntryInfo_s const& entry : S::kEntries)
        {
            if (std::string(entry.member) == member)
            {
                found = &entry;
            }
        }
        ASSERT_NE(found, nullptr) << member;
        for (int i = 0; i < found->count; ++i)
        {
            std::string const wav =
                std::string(GRAVLIN_TEST_PACK_DIR) + "/" + S::s_names[found->firstName + i] + ".wav";
            EXPECT_TRUE(std::filesystem::exists(wav)) << member << ": " << wav;
        }
    }
}
