// Every name the game's tables hand the engine (the six loading lists, the icon table, the
// speedometer frames and the loading texture, the weather tables, the frames, particle lists and
// sounds of the sky and the screen effects) is found in the generated asset pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/audio/SoundList.h"
#include "game/core/Clouds.h"
#include "game/core/GameAssets.h"
#include "game/core/GravlinGame.h"
#include "game/entities/pals/EntityDoggy.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/PropertyList.h"
#include "tests/support/TempDir.h"

namespace
{
// These tests boot no game: they fill the lists from a plain game object and look the names up on
// disk under this folder.
std::string const kPack = GRAVLIN_TEST_PACK_DIR;

// A missing file or a directory gives false. An empty name does too, as the path is then the pack
// folder itself, so a blank table entry cannot pass.
bool InPack(std::string const& name)
{
    return std::filesystem::is_regular_file(kPack + "/" + name);
}

// The members stand in the order in which the game takes them. The fonts are pointers to the
// game's own descriptions, so they are compared by address.
struct Lists_s
{
    std::vector<std::string> single, animated, textures, particles, physics;
    std::vector<Engine::Debug::DebugDraw_c::FontDescription const*> fonts;
};

// Every game object of these tests writes its options into a folder of the process's own.
struct Documents_s
{
    // m_dir is built before this body runs, although it is declared below it, so its path is ready
    // here.
    Documents_s() { Stage::FileUtils::Instance().SetWritableFolder(m_dir.Path()); }
    TestSupport::TempDir m_dir;
};
// Built at namespace scope, so the folder is set before the first test makes a game, and the
// TempDir lives until the process ends.
Documents_s const s_documents;

Lists_s Fill(Gravlin::GravlinGame_c& game)
{
    // Fresh, empty lists on each call, so the counts describe a single fill.
    Lists_s lists;
    game.InitialiseBehindLoadingScreenThread(lists.single, lists.animated, lists.textures, lists.particles,
                                             lists.physics, lists.fonts);
    return lists;
}

// The frame names of every sheet of the lists.
std::set<std::string> AllFrames(Lists_s const& lists)
{
    // A set, so a name found in several sheets counts once, and count() below answers 1 for
    // present and 0 for absent.
    std::set<std::string> frames;
    for (auto const* list : {&lists.single, &lists.animated})
    {
        for (std::string const& sheet : *list)
        {
            Stage::PlistValue const root =
                Stage::PropertyList::LoadDictionaryFromFile(kPack + "/" + sheet + ".plist");
            // The keys of a sheet's "frames" dictionary are the frame names themselves.
            for (std::string const& key : root.DictionaryForKey("frames").Keys())
            {
                frames.insert(key);
            }
        }
    }
    return frames;
}
} // namespace

TEST(GameAssets, ListsComeOutInTheirCountsAndTheSameForEveryScene)
{
    Gravlin::GravlinGame_c game;
    Lists_s const first = Fill(game);
    // The exact sizes are pinned, so adding or removing a listed asset means changing the number
    // here too.
    EXPECT_EQ(first.single.size(), 1u);
    EXPECT_EQ(first.animated.size(), 34u);
    EXPECT_EQ(first.textures.size(), 2u);
    EXPECT_EQ(first.particles.size(), 129u);
    EXPECT_EQ(first.physics.size(), 6u);
    ASSERT_EQ(first.fonts.size(), 4u);
    for (auto const* font : first.fonts)
    {
        EXPECT_NE(font, &Gravlin::GameFonts::Minecraftia) << "declared, never loaded";
    }
    // Filled again from the same game object: the first fill must use nothing up, and vector
    // equality also holds the order fixed.
    Lists_s const second = Fill(game);
    EXPECT_EQ(second.animated, first.animated);
    EXPECT_EQ(second.particles, first.particles);
    EXPECT_EQ(second.fonts, first.fonts);
}

TEST(GameAssets, EveryListedFileIsInTheGeneratedPack)
{
    Gravlin::GravlinGame_c game;
    Lists_s const lists = Fill(game);
    for (auto const* list : {&lists.single, &lists.animated})
    {
        for (std::string const& sheet : *list)
        {
            // Sheets are listed without an extension and need both files, the picture and the
            // plist that cuts it into frames.
            EXPECT_TRUE(InPack(sheet + ".png")) << sheet;
            EXPECT_TRUE(InPack(sheet + ".plist")) << sheet;
        }
    }
    for (std::string const& texture : lists.textures)
    {
        EXPECT_TRUE(InPack(texture + ".png")) << texture;
    }
    for (auto const* list : {&lists.particles, &lists.physics})
    {
        for (std::string const& file : *list)
        {
            // Particle and physics names already carry their extension, so nothing is added.
            EXPECT_TRUE(InPack(file)) << file;
        }
    }
    for (auto const* font : lists.fonts)
    {
        EXPECT_TRUE(InPack(font->m_fntFile)) << font->m_fntFile;
        EXPECT_TRUE(InPack(font->m_textureFile)) << font->m_textureFile;
    }
    // The two strings are joined as they are, so together they must spell the whole path below the
    // pack, extension included.
    EXPECT_TRUE(InPack(game.GetGameName() + Gravlin::GameAssets::kLoadingDripTexture));
}

TEST(GameAssets, EveryDrawnFrameAndIconFrameIsInOneOfTheListedSheets)
{
    Gravlin::GravlinGame_c game;
    std::set<std::string> const frames = AllFrames(Fill(game));
    EXPECT_EQ(frames.count(Gravlin::GameAssets::kSpeedoGaugeFrame), 1u);
    EXPECT_EQ(frames.count(Gravlin::GameAssets::kSpeedoDialFrame), 1u);
    std::set<std::string> tokens;
    for (Gravlin::GameAssets::Icon_s const& icon : Gravlin::GameAssets::kIcons)
    {
        // Icons may share a frame, so only its presence is checked; it is the tokens that must be
        // unique.
        EXPECT_EQ(frames.count(icon.frame), 1u) << icon.token << " -> " << icon.frame;
        EXPECT_TRUE(icon.value == 0 || icon.value == 30) << icon.token;
        tokens.insert(icon.token);
    }
    // The set swallows repeats: in a table of 90 rows one doubled token would leave 89.
    EXPECT_EQ(tokens.size(), 90u) << "every token once";
    EXPECT_EQ(frames.count("MR CHIEF_00"), 1u) << "a frame name with a space";
}

TEST(GameAssets, TheSkyAndTheScreenEffectsFindTheirFramesListsAndSounds)
{
    Gravlin::GravlinGame_c game;
    Lists_s const lists = Fill(game);
    std::set<std::string> const frames = AllFrames(lists);
    for (char const* frame : {"ACHIEVE_BADGE_00", "ACHIEVE_TOKEN_00", "FLASH"})
    {
        EXPECT_EQ(frames.count(frame), 1u) << frame;
    }
    // The flying pictures are animations of several frames, named after their first.
    for (char const* prefix : {"SILVER_DOLLAR_0", "KRUGERAND_0", "SECRET_PLANS_0"})
    {
        // The prefix ends in the first of two digits, so "SILVER_DOLLAR_0" is looked up as
        // SILVER_DOLLAR_00 and then SILVER_DOLLAR_01.
        EXPECT_EQ(frames.count(std::string(prefix) + "0"), 1u) << prefix;
        EXPECT_EQ(frames.count(std::string(prefix) + "1"), 1u) << prefix << ": more than one frame";
    }
    std::set<std::string> const textures(lists.textures.begin(), lists.textures.end());
    std::set<std::string> const particles(lists.particles.begin(), lists.particles.end());
    for (Gravlin::Clouds::WeatherRecord const& record : Gravlin::Clouds::weatherTypes)
    {
        // Checked against the loading list, not the disk. That list holds just two textures, so
        // all the backdrops and cloud layers have to draw on those two names.
        EXPECT_EQ(textures.count(record.m_backdropSpriteName), 1u);
        for (int i = 0; i < record.m_numLayers; ++i)
        {
            EXPECT_EQ(textures.count(record.m_layers[i].m_spriteName), 1u);
        }
        if (char const* list = Gravlin::Clouds::ParticleFileForKind(record.m_particleKind))
        {
            EXPECT_EQ(particles.count(list), 1u) << list;
        }
    }
    for (char const* name : {"LIGHTNING", "GUNSHIP_FOG", "ACHIEVE_EXPLOSION", "ACHIEVE_EXPLOSION_STARS",
                             "COIN_COLLECT", "BULLION_COLLECT", "TOUCH_SCREEN"})
    {
        // The whole path is rebuilt here because the list stores it with folder and extension, and
        // the match is exact.
        EXPECT_EQ(particles.count(std::string("Gravlin/Particles/") + name + ".plist"), 1u) << name;
    }
    using Bank = Gravlin::AD::SoundList_c;
    for (auto const* names : {&Bank::SFX_RAIN.m_names, &Bank::SFX_THUNDER.m_names,
                              &Bank::SFX_ACHIEVEMENT.m_names, &Bank::SFX_COLLECTABLES_COIN.m_names,
                              &Bank::SFX_GRAB_PLANS.m_names, &Bank::SFX_BEXO_LOOPED_FLIP.m_names})
    {
        // Without this an empty sound would pass, as the loop below would check nothing.
        ASSERT_FALSE(names->empty());
        for (std::string const& name : *names)
        {
            // Sounds are in none of the six loading lists, so they are looked for on disk; their
            // names come without the extension.
            EXPECT_TRUE(InPack(name + ".wav")) << name;
        }
    }
    EXPECT_EQ(Bank::SFX_THUNDER.m_names.size(), 7u);
    EXPECT_EQ(Bank::SFX_RAIN.m_names.size(), 2u);
}

TEST(GameAssets, ThePalAbilitiesFindTheirFramesAndLists)
{
    Gravlin::GravlinGame_c game;
    Lists_s const lists = Fill(game);
    std::set<std::string> const frames = AllFrames(lists);
    // The biker's attack and growl (the growl's frames numbered from 14, none below), the pirate's
    // spin, its blur and the pilot's scarf, as the kinds' tables and layers name them; the two rings.
    using Pal = Gravlin::Entity::EntityDoggy_c;
    // (The free-fall table after the spin shows the pal's own free-fall frames, checked with them.)
    for (Pal::AnimTable const* table :
         {Pal::m_animBikerAttack, Pal::m_animBikerGrowl, Pal::m_animPirateSpin, Pal::m_animPirateSpinEnd})
    {
        // A row with an empty layer name ends each table, so the name is tested before the row is
        // used.
        for (int i = 0; table[i].m_layerName[0] != '\0'; ++i)
        {
            EXPECT_EQ(frames.count(table[i].m_description.m_animationName), 1u)
                << table[i].m_description.m_animationName;
        }
    }
    for (char const* frame :
         {"BIKER_ATTACK_BODY_01", "BIKER_ATTACK_BODY_GRR_15", "BIKER_ATTACK_OUTFIT_GRR_15",
          "PIRATE_SPIN_BLUR", "BEXO_SCARF_00", "FART_SHOCKWAVE", "JAMMER"})
    {
        EXPECT_EQ(frames.count(frame), 1u) << frame;
    }
    // 13 is the last number before the growl's first frame, 14. Were lower frames to appear in a
    // sheet, the numbering the tables rely on would have changed.
    for (char const* absent :
         {"BIKER_ATTACK_BODY_GRR_00", "BIKER_ATTACK_BODY_GRR_13", "BIKER_ATTACK_OUTFIT_GRR_00"})
    {
        EXPECT_EQ(frames.count(absent), 0u) << absent;
    }
    for (char const* list : {"FART_FROMBUM", "FART_SMOKE", "BOMB_TRAIL", "FOAMING", "BIG_SPLASHER", "LOVE",
                             "LOVE_EXPLOSION", "TELEPORT_IN", "TELEPORT_OUT", "BULLET_SPARKS", "GUN_SHIELD"})
    {
        std::string const path = std::string("Gravlin/Particles/") + list + ".plist";
        // Counted in the list itself and not in a set, so a path listed twice fails as well as one
        // left out.
        EXPECT_EQ(std::count(lists.particles.begin(), lists.particles.end(), path), 1) << path;
        EXPECT_TRUE(InPack(path)) << path;
    }
}
