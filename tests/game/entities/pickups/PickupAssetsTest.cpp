// The pickups' assets against the generated pack: the frames their layers and flights show are on the
// listed sheets (the bar's animation of several frames, whose first is the text icon's), their particle
// lists are listed and shaped as what they show (an endless gold trail, a puff of smoke that swells, a
// short burst of paper), their sounds have their files, and the bars' voice group holds two.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundEntry.h"
#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"
#include "game/entities/pickups/EntityBullion.h"
#include "platform/stage/PropertyList.h"
#include "tests/game/core/GameTestStage.h"

namespace
{
// The pack's folder comes from the build as a macro; the paths below are relative to it.
std::string const kPack = GRAVLIN_TEST_PACK_DIR;

// The file names the game asks for while loading, sorted by kind. They are plain strings, so they
// outlive the game object that filled them.
struct Lists_s
{
    std::vector<std::string> single, animated, textures, particles, physics;
};

// Asks the game itself for its lists, so the tests check what would really be loaded and not a
// second copy kept here. The null stage has to be in place before the game is constructed. The
// font descriptions are pointers and are dropped with the local game; the strings are returned.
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

// Reads a property list of the pack by its relative path. The path must include the extension.
Stage::PlistValue Load(std::string const& path)
{
    return Stage::PropertyList::LoadDictionaryFromFile(kPack + "/" + path);
}
} // namespace

TEST(PickupAssets, TheFramesOfThePickupsAreOnListedSheets)
{
    Lists_s const lists = Fill();
    std::set<std::string> frames;
    // Frames of all listed sheets go into one set, so a frame passes whichever sheet holds it, but
    // fails if its sheet exists in the pack and is missing from the game's list. The list names
    // sheets without an extension, hence the added .plist.
    for (std::string const& sheet : lists.animated)
    {
        Stage::PlistValue const root = Load(sheet + ".plist");
        for (std::string const& key : root.DictionaryForKey("frames").Keys())
        {
            frames.insert(key);
        }
    }
    for (char const* frame : {"SILVER_DOLLAR_00", "KRUGERAND_00", "SECRET_PLANS_00", "BULLION_00",
                              "BULLION_01", "PLANS_BUNCH_00", "CrateParachute", "BEXO_CHUTE_HANG_00"})
    {
        EXPECT_EQ(frames.count(frame), 1u) << frame;
    }
    std::set<std::string> collectables;
    // A second, narrower set from this one sheet: the frames below must be here and not merely
    // somewhere in the pack. BULLION_05 is asked for as a later frame of the bar's animation.
    Stage::PlistValue const sheet = Load("Gravlin/SpriteSheets/Collectables/Collectables.plist");
    for (std::string const& key : sheet.DictionaryForKey("frames").Keys())
    {
        collectables.insert(key);
    }
    for (char const* frame : {"BULLION_00", "BULLION_05", "PLANS_BUNCH_00", "CrateParachute"})
    {
        EXPECT_EQ(collectables.count(frame), 1u) << frame << " on the pickups' sheet";
    }
}

TEST(PickupAssets, TheParticleListsAreListedAndShapedAsWhatTheyShow)
{
    Lists_s const lists = Fill();
    std::set<std::string> const listed(lists.particles.begin(), lists.particles.end());
    for (char const* name : {"BULLION_COLLECT_TRAIL", "BULLION_COLLECT", "COLLECT_SMOKE", "PLANS_COLLECT"})
    {
        std::string const path = std::string("Gravlin/Particles/") + name + ".plist";
        // Unlike the sheets, particle lists are listed with their extension, so the full path is
        // compared. Being listed and having particles are separate checks: a listed effect with
        // none would show nothing.
        EXPECT_EQ(listed.count(path), 1u) << name;
        EXPECT_GT(Load(path).FloatForKey("totalParticles"), 0.0f) << name;
    }
    Stage::PlistValue const trail = Load("Gravlin/Particles/BULLION_COLLECT_TRAIL.plist");
    // A duration of -1 means that the emitter has no end of its own, so whatever started it has to
    // stop it.
    EXPECT_EQ(trail.FloatForKey("duration"), -1.0f) << "it runs until the hero's three seconds are up";
    // More red than blue is a loose test for a warm colour; it leaves the exact shade free to
    // change.
    EXPECT_GT(trail.DictionaryForKey("startColour").FloatForKey("red"),
              trail.DictionaryForKey("startColour").FloatForKey("blue"))
        << "gold";
    Stage::PlistValue const smoke = Load("Gravlin/Particles/COLLECT_SMOKE.plist");
    EXPECT_GT(smoke.FloatForKey("duration"), 0.0f) << "a puff";
    EXPECT_GT(smoke.FloatForKey("endSize"), smoke.FloatForKey("startSize")) << "that swells";
    Stage::PlistValue const plans = Load("Gravlin/Particles/PLANS_COLLECT.plist");
    EXPECT_GT(plans.FloatForKey("duration"), 0.0f);
    EXPECT_LT(plans.FloatForKey("duration"), 0.5f) << "a short burst";
}

TEST(PickupAssets, TheSoundsHaveTheirFilesAndTwoBarsClinkAtMost)
{
    using Bank = Gravlin::AD::SoundList_c;
    // Pointers to the banks' own name lists, so that sounds and speech go through the same check
    // without copying.
    for (auto const* names : {&Bank::SFX_COLLECT_GOLD.m_names, &Bank::SFX_BULLION_BARS.m_names,
                              &Bank::SFX_SECRET_PLAN_FLIP.m_names, &Bank::SFX_COLLECTABLES_CRATE.m_names,
                              &Bank::SPEECH_BEXO_PLANS.m_names, &Bank::SPEECH_BEXO_POSITIVE.m_names,
                              &Bank::SPEECH_BEXO_AH_PHOOEY.m_names, &Bank::SPEECH_BEXO_COBBLERS.m_names})
    {
        // An empty bank would let the loop below pass without checking a single file.
        ASSERT_FALSE(names->empty());
        for (std::string const& name : *names)
        {
            // Sound names carry no extension; the file on disk is the name plus .wav.
            EXPECT_TRUE(std::filesystem::is_regular_file(kPack + "/" + name + ".wav")) << name;
        }
    }
    EXPECT_EQ(Gravlin::Entity::EntityBullion_c::m_bullionSounds.GetMaximum(), 2u);
}
