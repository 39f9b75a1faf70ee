// The power-ups' and the bullets' assets against the generated pack: every particle list they name
// is in the game's particle list and in the pack, the three lists that show something lasting are
// shaped as what they show (the shield's aura an endless ring, the casings an endless falling
// spray, the muzzle shimmer an endless short glow), the frames the guns and the bullet show are on
// the listed sheets, and the hints' texts are in the English file.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/GravlinGame.h"
#include "platform/stage/PropertyList.h"
#include "tests/game/core/GameTestStage.h"

namespace
{
struct Lists_s
{
    std::vector<std::string> single, animated, textures, particles, physics;
};

Lists_s Fill()
{
    GameTest::UseNullStage();
    Gravlin::GravlinGame_c game;
    Lists_s lists;
    std::vector<Engine::Debug::DebugDraw_c::FontDescription const*> fonts;
    game.InitialiseBehindLoadingScreenThread(lists.single, lists.animated, lists.textures, lists.particles,
                                             lists.physics, fonts);
    return lists;
}

Stage::PlistValue Load(std::string const& path)
{
    return Stage::PropertyList::LoadDictionaryFromFile(std::string(GRAVLIN_TEST_PACK_DIR) + "/" + path);
}
} // namespace

TEST(PowerUpAssets, EveryNamedParticleListIsListedAndTheLastingOnesAreShaped)
{
    Lists_s const lists = Fill();
    std::set<std::string> const listed(lists.particles.begin(), lists.particles.end());
    char const* const names[] = {"GUN_SHIELD",         "BULLET_CASINGS",       "MISSILE_SHIMMER",
                                 "SMOKE_TRAIL_LOWER",  "SMOKE_TRAIL_TOP",      "HIT_PUFF",
                                 "METAL_CHUNK",        "SPARK_EXPLOSION",      "BOMB_SHOCKWAVE",
                                 "FIRE_EXPLOSION_TOP", "FIRE_EXPLOSION_LOWER", "EXPLOSION_FLASH",
                                 "COLLECT_SMOKE"};
    for (char const* name : names)
    {
        std::string const path = std::string("Gravlin/Particles/") + name + ".plist";
        EXPECT_EQ(listed.count(path), 1u) << name;
        EXPECT_GT(Load(path).FloatForKey("totalParticles"), 0.0f) << name;
    }

    Stage::PlistValue const aura = Load("Gravlin/Particles/GUN_SHIELD.plist");
    EXPECT_EQ(aura.FloatForKey("duration"), -1.0f);
    EXPECT_EQ(aura.FloatForKey("emitterMode"), 1.0f); // a ring round the hero
    EXPECT_GT(aura.FloatForKey("startRadius"), 100.0f);
    EXPECT_EQ(aura.FloatForKey("blendDestination"), 1.0f); // a glow

    Stage::PlistValue const casings = Load("Gravlin/Particles/BULLET_CASINGS.plist");
    EXPECT_EQ(casings.FloatForKey("duration"), -1.0f);
    EXPECT_LT(casings.FloatForKey("gravityY"), -1000.0f); // they drop
    EXPECT_EQ(casings.FloatForKey("angle"), 0.0f);        // sideways, turned by the guns' aim
    EXPECT_GT(casings.DictionaryForKey("startColour").FloatForKey("red"),
              casings.DictionaryForKey("startColour").FloatForKey("blue")); // brass

    Stage::PlistValue const shimmer = Load("Gravlin/Particles/MISSILE_SHIMMER.plist");
    EXPECT_EQ(shimmer.FloatForKey("duration"), -1.0f);
    EXPECT_LT(shimmer.FloatForKey("life"), 0.5f);
    EXPECT_EQ(shimmer.FloatForKey("blendDestination"), 1.0f);
}

TEST(PowerUpAssets, TheGunsAndTracerFramesAreOnListedSheetsAndTheHintTextsExist)
{
    Lists_s const lists = Fill();
    std::set<std::string> frames;
    for (auto const* list : {&lists.single, &lists.animated})
    {
        for (std::string const& sheet : *list)
        {
            Stage::PlistValue const root = Load(sheet + ".plist");
            for (std::string const& key : root.DictionaryForKey("frames").Keys())
            {
                frames.insert(key);
            }
        }
    }
    for (char const* frame : {"TRACER_00", "IDLE__GUNS_COL_00", "GUNS__GUNS_COL_00", "GUNS__GUNS_COL_03"})
    {
        EXPECT_EQ(frames.count(frame), 1u) << frame;
    }

    std::ifstream file(std::string(GRAVLIN_TEST_PACK_DIR) + "/Gravlin/Localisation/English.txt");
    std::stringstream text;
    text << file.rdbuf();
    for (char const* key : {"MainGame.Hint.Guns.Aim = ", "MainGame.Hint.Guns.Shoot = "})
    {
        EXPECT_NE(text.str().find(std::string("\n") + key), std::string::npos) << key;
    }
}
