// The loading phase's later steps on the generated asset pack: particle lists, sprite sheets, physics
// shapes and fonts with their weights and log lines, a missing file, scenes without textures or with
// physics shapes alone, null font entries, a stopped load's lists, a scene without a game object,
// and the release of the loading screen on every way out of loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/main/Game.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "tests/engine/main/GameTestSupport.h"
#include "tests/support/LogCapture.h"

using Engine::Game_c;

namespace
{
char const* const kSheet = "Shared/Demo/DemoSheet";
char const* const kBurst = "Gravlin/Particles/DemoBurst.plist";
char const* const kMissingParticles = "Gravlin/Particles/NotThere.plist";
char const* const kShapes = "Shared/Demo/DemoShapes.plist";
std::string const kBar = " ===================================================================";

unsigned long SizeOf(std::string const& file)
{
    unsigned int size = 0;
    Engine::General::FileUtils::FileExists(file, &size);
    return size;
}

unsigned long SheetTextureSize(std::string const& sheet)
{
    return SizeOf(
        Engine::AdvancedSprite::AdvancedSprite_c::GetTextureInfoFromSpriteSheetName(sheet).m_textureFile);
}

// A progress line as the loading thread writes it, for done of total weight.
std::string ProgressLine(char const* prefix, unsigned long done, unsigned long total)
{
    char line[160];
    double const percent =
        static_cast<double>(total == 0 ? 1.0f : static_cast<float>(done) / static_cast<float>(total)) * 100.0;
    std::snprintf(line, sizeof line, "%s%.2f%%  %lu/%lu", prefix, percent, done, total);
    return line;
}

class GameLoadingTest : public GameTest::LayerFixture
{
protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        Stage::FileUtils& files = Stage::FileUtils::Instance();
        m_oldRoot = files.GetAssetRoot();
        files.SetAssetRoot(GRAVLIN_TEST_PACK_DIR);
    }

    void TearDown() override
    {
        // The scene release empties the process-wide caches this scene filled.
        if (Live() != nullptr)
        {
            Live()->ReleaseAll();
        }
        LayerFixture::TearDown();
        Stage::FileUtils::Instance().SetAssetRoot(m_oldRoot);
    }

    // Each expected text is found in a line after the line of the text before it.
    static void ExpectInOrder(std::vector<std::string> const& lines, std::vector<std::string> const& expected)
    {
        auto from = lines.begin();
        for (std::string const& text : expected)
        {
            auto const found =
                std::find_if(from, lines.end(),
                             [&](std::string const& line) { return line.find(text) != std::string::npos; });
            ASSERT_NE(found, lines.end()) << "missing, or out of order: " << text;
            from = found + 1;
        }
    }

    static int CountTrace(std::string const& what)
    {
        std::vector<std::string> const& trace = GameTest::Trace();
        return static_cast<int>(std::count(trace.begin(), trace.end(), what));
    }

    std::string m_oldRoot;
};

TEST_F(GameLoadingTest, LaterStepsLogTheirLinesWithTheWeightsOfTheirOwnFiles)
{
    m_game.m_animated = {kSheet};
    m_game.m_particles = {kBurst, kMissingParticles};
    m_game.m_physics = {kShapes};
    // A null font entry is not queued and weighs nothing: the steps after it keep their own weights.
    m_game.m_fonts = {nullptr, &Engine::Debug::DebugFont};
    unsigned long const sheet = SheetTextureSize(kSheet);
    unsigned long const font = SizeOf(Engine::Debug::DebugFont.m_fntFile);
    unsigned long const burst = SizeOf(kBurst);
    ASSERT_GT(sheet, 0u);
    ASSERT_GT(font, 0u);
    ASSERT_GT(burst, 0u);
    // Queued textures (the sheet, the font page), the font descriptor's weight, the particle lists,
    // then the sheet once more for the caching step.
    unsigned long const total = sheet + font + burst + sheet;
    TestSupport::LogCapture log;
    Start();
    ASSERT_TRUE(RunUntilInitialised());
    EXPECT_EQ(Live()->m_texturesQueued, 2);
    EXPECT_EQ(Live()->m_itemsLoaded.load(), 4) << "two textures and two particle lists";
    ExpectInOrder(log.Lines(), {
                                   "SetUpLoad : Shared/Demo/DemoSheet",
                                   "Game_c::PreLoadingScreenInitialise" + kBar + " OUT",
                                   "Game_c::InitialiseBehindLoadingScreen" + kBar + " IN",
                                   std::string("Missing File : ") + kMissingParticles,
                                   "Load Progress: 0%",
                                   ProgressLine("Textures Load Progress: ", sheet, total),
                                   ProgressLine("Textures Load Progress: ", sheet + font, total),
                                   ProgressLine("Partical Load Progress: ", sheet + font + burst, total),
                                   ProgressLine("Partical Load Progress: ", sheet + font + burst, total),
                                   "1/2 AdvancedSprite_c::CacheSpriteSheet Shared/Demo/DemoSheet",
                                   ProgressLine("Load Progress: ", total, total),
                                   "2/2 Physics::World_c::CachePhysics Shared/Demo/DemoShapes.plist",
                                   "Game_c::InitialiseBehindLoadingScreen" + kBar + " OUT",
                                   "Game_c::Initialise" + kBar + " IN",
                                   "1/1 Debug::DebugDraw_c::CacheFont Shared/Fonts/Arial@24_0.png",
                                   "Game_c::Initialise" + kBar + " OUT",
                               });
    EXPECT_EQ(log.Count("Missing File"), 1);
    EXPECT_TRUE(std::is_sorted(m_game.m_progress.begin(), m_game.m_progress.end()));
    ASSERT_FALSE(m_game.m_progress.empty());
    EXPECT_FLOAT_EQ(m_game.m_progress.back(), 1.0f);
}

// Without textures the texture step ends at once and the particle step moves the progress first;
// with physics shapes alone nothing moves it until it jumps to 1.
TEST_F(GameLoadingTest, ScenesWithoutTexturesOrWithPhysicsShapesAlone)
{
    struct Case_s
    {
        char const* title;
        std::vector<std::string> particles;
        std::vector<std::string> physics;
        std::vector<std::string> lines; // in this order
        char const* absent;             // a line that must not appear
    };
    unsigned long const burst = SizeOf(kBurst);
    std::vector<Case_s> const cases = {
        {"no textures",
         {kBurst},
         {},
         {"Load Progress: 0%", ProgressLine("Partical Load Progress: ", burst, burst),
          "Game_c::InitialiseBehindLoadingScreen" + kBar + " OUT"},
         "Textures Load Progress"},
        {"physics shapes alone",
         {},
         {kShapes},
         {"Load Progress: 0%", "1/1 Physics::World_c::CachePhysics Shared/Demo/DemoShapes.plist",
          "Game_c::InitialiseBehindLoadingScreen" + kBar + " OUT"},
         "Load Progress: 100"},
    };
    for (Case_s const& c : cases)
    {
        SCOPED_TRACE(c.title);
        m_game.m_particles = c.particles;
        m_game.m_physics = c.physics;
        m_game.m_progress.clear();
        TestSupport::LogCapture log;
        Start(c.title);
        ASSERT_TRUE(RunUntilInitialised());
        ExpectInOrder(log.Lines(), c.lines);
        EXPECT_EQ(log.Count(c.absent), 0);
        EXPECT_EQ(Live()->m_texturesQueued, 0);
        // The loading screen saw no progress between nothing and everything.
        for (float progress : m_game.m_progress)
        {
            EXPECT_TRUE(progress == 0.0f || progress == 1.0f) << progress;
        }
        EXPECT_FLOAT_EQ(m_game.m_progress.back(), 1.0f);
        Live()->ReleaseAll();
        Stage::SceneRunner::Instance().End();
    }
}

// A load stopped by a replacement never reaches the hand-off that takes the fonts: the next scene
// starts from empty lists, so its own fonts are queued once.
TEST_F(GameLoadingTest, AStoppedLoadLeavesNothingForTheNextScene)
{
    m_game.m_fonts = {&Engine::Debug::DebugFont};
    m_game.m_finished = false; // the first load waits for its loading screen
    TestSupport::LogCapture log;
    Start();
    Frame();
    ASSERT_TRUE(Live()->m_loading);
    Live()->ReplaceScene("Next");
    Frame();
    ASSERT_EQ(Live()->m_sceneName, "Next");
    m_game.m_finished = true;
    ASSERT_TRUE(RunUntilInitialised());
    EXPECT_EQ(Live()->m_texturesQueued, 1) << "the stopped scene's font is not queued again";
    EXPECT_EQ(log.Count("1/1 Debug::DebugDraw_c::CacheFont Shared/Fonts/Arial@24_0.png"), 1);
    EXPECT_EQ(log.Count("CacheFont"), 1);
}

// Without a game object there is no loading screen to wait for: the scene still loads and hands off.
TEST_F(GameLoadingTest, WithoutAGameObjectTheSceneStillLoads)
{
    Game_c::m_specificGame = nullptr;
    TestSupport::LogCapture log;
    Start();
    ASSERT_TRUE(RunUntilInitialised());
    EXPECT_TRUE(log.Contains("LOADING: no game object; nothing to load"));
    EXPECT_TRUE(log.Contains("Game_c::Initialise" + kBar + " OUT"));
}

// The game's loading screen is released once for each time it was shown, whichever way the scene
// leaves loading: the hand-off, a replacement while loading, or the layer's destruction while loading.
TEST_F(GameLoadingTest, EveryWayOutOfLoadingReleasesTheLoadingScreenOnce)
{
    enum class Way
    {
        HandOff,
        Replacement,
        Destruction
    };
    struct Case_s
    {
        char const* title;
        Way way;
    };
    for (Case_s const c :
         {Case_s{"hand-off", Way::HandOff}, Case_s{"replacement while loading", Way::Replacement},
          Case_s{"destruction while loading", Way::Destruction}})
    {
        SCOPED_TRACE(c.title);
        GameTest::ClearTrace();
        m_game.m_finished = c.way == Way::HandOff;
        Start();
        Frame();
        ASSERT_TRUE(Live()->m_loading);
        switch (c.way)
        {
        case Way::HandOff:
            ASSERT_TRUE(RunUntilInitialised());
            break;
        case Way::Replacement:
            Live()->ReplaceScene("Next");
            Frame();
            ASSERT_EQ(CountTrace("game.LoadingScreenRelease"), 1) << "released with the first scene";
            m_game.m_finished = true;
            ASSERT_TRUE(RunUntilInitialised()); // the next scene shows and releases its own
            break;
        case Way::Destruction:
            Stage::SceneRunner::Instance().End();
            m_game.m_finished = true;
            break;
        }
        EXPECT_EQ(CountTrace("game.LoadingScreenRelease"), CountTrace("game.LoadingScreenInit"));
        std::vector<std::string> const& trace = GameTest::Trace();
        auto const firstRelease = std::find(trace.begin(), trace.end(), "game.LoadingScreenRelease");
        auto const secondInit = std::find(std::find(trace.begin(), trace.end(), "game.LoadingScreenInit") + 1,
                                          trace.end(), "game.LoadingScreenInit");
        EXPECT_LT(firstRelease, secondInit) << "each screen goes before the next is built";
        if (Live() != nullptr)
        {
            Live()->ReleaseAll();
        }
        Stage::SceneRunner::Instance().End();
        EXPECT_EQ(CountTrace("game.LoadingScreenRelease"), CountTrace("game.LoadingScreenInit"))
            << "nothing released twice";
    }
}
} // namespace
