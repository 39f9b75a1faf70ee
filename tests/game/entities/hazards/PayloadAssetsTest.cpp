// The bombers', bombs', missiles', sidewinders' and flak marker's assets against the generated pack: the
// frames they show are on their sheets (the bay and the missile animate over several frames), the
// bomber's body shape is listed under the name it asks for, the particle lists they start are listed
// and shaped as what they show, and the sounds they play have their tone files.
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
// Paths are given relative to the generated pack, whose directory is fixed when the tests are
// built.
Stage::PlistValue Load(std::string const& path)
{
    return Stage::PropertyList::LoadDictionaryFromFile(std::string(GRAVLIN_TEST_PACK_DIR) + "/" + path);
}

std::set<std::string> Frames(std::string const& sheet)
{
    std::set<std::string> frames;
    Stage::PlistValue const list = Load(sheet + ".plist"); // kept: the keys live in it
    for (std::string const& key : list.DictionaryForKey("frames").Keys())
    {
        // Copies each key, so the returned set stays valid after the loaded list is gone.
        frames.insert(key);
    }
    return frames;
}

// Asks a newly made game for the lists it would load, so the tests compare against what the game
// itself requests and not a second copy kept here. Single, animated, texture and font lists are
// filled only because the call needs them, and are dropped on return.
void Lists(std::vector<std::string>& particles, std::vector<std::string>& physics)
{
    // The null stage has to be in place before the game is constructed on the next line.
    GameTest::UseNullStage();
    Gravlin::GravlinGame_c game;
    std::vector<std::string> single, animated, textures;
    std::vector<Engine::Debug::DebugDraw_c::FontDescription const*> fonts;
    game.InitialiseBehindLoadingScreenThread(single, animated, textures, particles, physics, fonts);
}
} // namespace

TEST(PayloadAssets, TheFramesAreOnTheirSheets)
{
    GameTest::UseNullStage();
    struct Row
    {
        char const* sheet;
        char const* frame;
    };
    Row const rows[] = {
        {"Gravlin/SpriteSheets/Aircraft/Aircraft", "BOMBER_BODY_00"},
        {"Gravlin/SpriteSheets/Aircraft/Aircraft", "ARMATURE_00"},
        {"Gravlin/SpriteSheets/Aircraft/Aircraft", "ARMATURE_01"},
        {"Gravlin/SpriteSheets/Missiles/Missiles", "DOODLE_BOMB_00"},
        {"Gravlin/SpriteSheets/Missiles/Missiles", "ZIRMA_BOMB_00"},
        {"Gravlin/SpriteSheets/Missiles/Missiles", "CLUSTER_BOMB_00"},
        {"Gravlin/SpriteSheets/Missiles/Missiles", "MISSILE_00"},
        {"Gravlin/SpriteSheets/Missiles/Missiles", "MISSILE_01"},
        {"Gravlin/SpriteSheets/Missiles/Missiles", "MISSILE_BITS_TIP"},
        {"Gravlin/SpriteSheets/Missiles/Missiles", "MISSILE_BITS_LEFT"},
        {"Gravlin/SpriteSheets/Missiles/Missiles", "MISSILE_BITS_RIGHT"},
        {"Gravlin/SpriteSheets/Effects/Effects", "SHOCK_WAVE"},
        {"Gravlin/SpriteSheets/UI/UI", "WARN_MISSILE"},
    };
    for (Row const& row : rows)
    {
        // The sheet is loaded again for each row, which keeps the rows independent. A set holds a
        // key once at most, so the count can only be 0 or 1.
        EXPECT_EQ(Frames(row.sheet).count(row.frame), 1u) << row.sheet << " " << row.frame;
    }
}

TEST(PayloadAssets, TheBombersBodyIsAListedShapeOfTheNameItAsksFor)
{
    std::vector<std::string> particles, physics;
    Lists(particles, physics);
    std::string const path = "Gravlin/SpriteSheets/Aircraft/Aircraft_BOMBER_BODY_00.plist";
    // Two things must agree: the game has to list the file, and the file has to hold a body under
    // the right key. Either one missing leaves the bomber without its shape, so both are checked.
    EXPECT_EQ(std::set<std::string>(physics.begin(), physics.end()).count(path), 1u);
    Stage::PlistValue const shapes = Load(path);
    ASSERT_TRUE(shapes.DictionaryForKey("bodies").HasKey("BOMBER_BODY_00"))
        << "the body is named as the bomber asks for it";
}

// Checks the generated values as well as the names, since a list can exist and still be shaped
// wrongly, such as a trail that stops or an explosion that keeps streaming.
TEST(PayloadAssets, TheParticleListsAreListedAndShapedAsWhatTheyShow)
{
    std::vector<std::string> particles, physics;
    Lists(particles, physics);
    std::set<std::string> const names(particles.begin(), particles.end());
    // Trails last (duration -1); the explosions' clouds and sparks are over in a moment.
    struct Row
    {
        char const* name;
        bool trail;
    };
    Row const rows[] = {{"MISSILE_TRAIL_TOP", true}, {"MISSILE_TRAIL_BOTTOM", true},
                        {"SIDEWINDER", true},        {"LOVE_BOMB_TRAIL", true},
                        {"PINK_SMOKE", false},       {"SPARKS_MISSILE_EXPLO", false},
                        {"BOMB_TRAIL", true}};
    for (Row const& row : rows)
    {
        std::string const path = std::string("Gravlin/Particles/") + row.name + ".plist";
        // Particle lists are requested by bare name, unlike the physics shapes, which are listed
        // by full path. The folder and extension are therefore added only for loading.
        EXPECT_EQ(names.count(path), 1u) << row.name;
        Stage::PlistValue const list = Load(path);
        // An effect with no particles would still load but show nothing.
        EXPECT_GT(list.FloatForKey("totalParticles"), 0.0f) << row.name;
        if (row.trail)
        {
            // A duration of -1 means the emitter runs until it is stopped. The value is a marker
            // stored exactly, so it can be compared for equality.
            EXPECT_EQ(list.FloatForKey("duration"), -1.0f) << row.name << " streams while it flies";
        }
        else
        {
            EXPECT_GT(list.FloatForKey("duration"), 0.0f) << row.name;
            // The duration limits how long particles are emitted, not how long each one lives, so
            // a cloud may linger after this short burst.
            EXPECT_LE(list.FloatForKey("duration"), 0.2f) << row.name;
        }
    }
    EXPECT_GT(Load("Gravlin/Particles/SPARKS_MISSILE_EXPLO.plist").FloatForKey("speed"), 400.0f)
        << "sparks fly fast";
    // Growth is tested by comparing the two sizes with each other, so both can be retuned freely
    // as long as the end stays larger.
    EXPECT_GT(Load("Gravlin/Particles/PINK_SMOKE.plist").FloatForKey("endSize"),
              Load("Gravlin/Particles/PINK_SMOKE.plist").FloatForKey("startSize"))
        << "smoke swells";
}

TEST(PayloadAssets, TheSoundsHaveTheirToneFiles)
{
    using S = Gravlin::AD::SoundList_c;
    char const* const members[] = {"SFX_BOMBER_DRONE",      "SFX_BOMBER_SERVO",   "SFX_BOMBER_BOMB_DROP",
                                   "SFX_BOMBER_MISSILE",    "SFX_EXPLOSION_FAST", "SFX_MISSILE_SINGLE",
                                   "SFX_MISSILE_ROAR_LOOP", "SFX_MISSILE_BLAST",  "SFX_SONAR_BEEP",
                                   "SFX_MINE_EXPLODE"};
    // Looks up each constant by its name as text, so a sound renamed or dropped from the list
    // fails here with that name in the message.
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
        // Has to be an assertion, because the loop below reads through the pointer and a missing
        // entry leaves it null.
        ASSERT_NE(found, nullptr) << member;
        // One entry can cover several variants stored next to each other in s_names. With
        // firstName 10 and count 3, names 10, 11 and 12 are checked, and each needs its own file.
        for (int i = 0; i < found->count; ++i)
        {
            std::string const wav =
                std::string(GRAVLIN_TEST_PACK_DIR) + "/" + S::s_names[found->firstName + i] + ".wav";
            // The stored names carry no extension, so the one added above is part of what the pack
            // has to match. The full path is printed to show which variant is absent.
            EXPECT_TRUE(std::filesystem::exists(wav)) << member << ": " << wav;
        }
    }
}
