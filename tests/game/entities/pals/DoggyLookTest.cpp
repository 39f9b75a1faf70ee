// The pals' look against the generated asset pack: every frame the pal and leash tables name is in a
// listed sheet (animations with their frames, the leashes about 250 pixels tall so their stretch of
// 0.004 a pixel draws them at length), and the lost-pal texts are in the English table.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/GravlinGame.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/pals/EntityLeash.h"
#include "platform/stage/PropertyList.h"
#include "tests/game/core/GameTestStage.h"

namespace
{
using Gravlin::Entity::EntityDoggy_c;
using Gravlin::Entity::EntityLeash_c;

// Every frame of the listed sheets, with its height in pixels.
std::map<std::string, float> ListedFrames()
{
    GameTest::UseNullStage();
    Gravlin::GravlinGame_c game;
    std::vector<std::string> single, animated, textures, particles, physics;
    std::vector<Engine::Debug::DebugDraw_c::FontDescription const*> fonts;
    game.InitialiseBehindLoadingScreenThread(single, animated, textures, particles, physics, fonts);
    std::map<std::string, float> frames;
    for (auto const* list : {&single, &animated})
    {
        for (std::string const& sheet : *list)
        {
            Stage::PlistValue const root = Stage::PropertyList::LoadDictionaryFromFile(
                std::string(GRAVLIN_TEST_PACK_DIR) + "/" + sheet + ".plist");
            Stage::PlistValue const& all = root.DictionaryForKey("frames");
            for (std::string const& key : all.Keys())
            {
                frames[key] = all.DictionaryForKey(key).FloatForKey("height");
            }
        }
    }
    return frames;
}
} // namespace

TEST(DoggyLook, EveryFrameOfThePalAndLeashTablesIsInTheListedSheets)
{
    std::map<std::string, float> const frames = ListedFrames();
    auto has = [&frames](std::string const& name) { return frames.count(name) == 1; };
    std::vector<std::string> names = {EntityDoggy_c::kFreefallBodyName, EntityDoggy_c::kDeployBodyName,
                                      EntityDoggy_c::kHangBodyName};
    for (int k = 0; k < EntityDoggy_c::kNumTypes; ++k)
    {
        auto const type = static_cast<EntityDoggy_c::Type::Enum>(k);
        names.push_back(EntityDoggy_c::GetFreefallOutfitName(type));
        names.push_back(EntityDoggy_c::GetDeployOutfitName(type));
        names.push_back(EntityDoggy_c::GetHangOutfitName(type));
        names.push_back(EntityDoggy_c::GetCanopyName(type));
        if (!EntityDoggy_c::GetButtonTextureName(type).empty())
        {
            names.push_back(EntityDoggy_c::GetButtonTextureName(type));
        }
    }
    EXPECT_EQ(names.size(), 3u + 9u * 4u + 7u) << "27 outfits, 9 canopies and 7 buttons";
    for (std::string const& name : names)
    {
        EXPECT_TRUE(has(name)) << name;
    }
    // The free-fall and deploy frames are animations: their second frame follows the first.
    EXPECT_TRUE(has("GOGS_FREEFALL_BODY_01"));
    EXPECT_TRUE(has("DOG_DEPLOY_BODY_01"));
    EXPECT_TRUE(has("DOG_BODY_DEPLOY01"))
        << "the coin magnet's deploy outfit has no underscore before its digits";
    for (int t = 0; t < EntityLeash_c::kNumTypes; ++t)
    {
        std::string const leash = EntityLeash_c::GetSpriteName(t);
        ASSERT_TRUE(has(leash)) << leash;
        EXPECT_NEAR(frames.at(leash), 250.0f, 10.0f) << leash;
    }
}

TEST(DoggyLook, TheLostPalHintTextsAreInTheEnglishTable)
{
    std::ifstream file(std::string(GRAVLIN_TEST_PACK_DIR) + "/Gravlin/Localisation/English.txt");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    for (char const* key : {"MainGame.Hint.LostDog1 = ", "MainGame.Hint.LostDog2 = "})
    {
        EXPECT_NE(text.str().find(key), std::string::npos) << key;
    }
}
