// The game-services front's bookkeeping (sign-in, names, friends, friend scores, group achievements,
// stored achievements, score results), the empty analytics and social fronts, the web front without a
// host, and the inert map and map editor.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/Analytics.h"
#include "engine/services/GameCenter.h"
#include "engine/core/Map.h"
#include "engine/services/Social.h"
#include "engine/services/WebUtils.h"
#include "platform/jni/HostBridge.h"
#include "tests/support/LogCapture.h"

namespace
{
using Engine::Network::Achievement;
using Engine::Network::GameCenter;
using Engine::Network::LeaderboardEntry;

// An achievement whose percentage lives here, as a service backend's would.
class KeptAchievement : public Achievement
{
public:
    using Achievement::Achievement;
    // The plain Achievement drops what it is given and reads back 0, as a later test shows, so
    // this pair of overrides is what lets the tests see a percentage move.
    float GetPercentComplete() const override { return m_percent; }
    void SetPercentComplete(float percent) override { m_percent = percent; }
    // Public so that a test can set a value directly, without passing through the front's rules on
    // rising and completion.
    float m_percent = 0.0f;
};

// A front with the backend's registries reachable, the way a service fills them.
class FilledGameCenter : public GameCenter
{
public:
    void AddGroupAchievement(std::string const& group, Achievement* achievement)
    {
        // Assigning through the index replaces whatever was registered for the group, so a group
        // has one achievement at a time.
        m_groupAchievements[group] = achievement;
    }
    void CacheFriendScore(std::string const& category, LeaderboardEntry const& entry)
    {
        // The inner key is the player's id: a second entry for the same player in a category
        // replaces the first, and the category comes into being on its first entry.
        m_friendScores[category][entry.m_playerId] = entry;
    }
};

// The callback takes no arguments and so has nowhere to keep a count but here. The value outlives
// a test, so a test that reads it must zero it first.
int g_authenticated = 0;
void CountAuthentication()
{
    ++g_authenticated;
}
// Says yes to completion, the opposite of the default callback, so that a group achievement can
// reach 100.
bool Consent(Achievement const&)
{
    return true;
}
// Its address is what counts: the test compares it with the callback the front remembers.
void NoFriendScores() {}

// Both score callbacks append to this one list, so a test checks which of them ran, with what
// values and in what order in a single comparison.
std::vector<std::string> g_scoreCalls;
void ScoreReported(std::int64_t score, std::string const& category)
{
    g_scoreCalls.push_back("ok " + std::to_string(score) + " " + category);
}
void ScoreFailed(std::int64_t score, std::string const& category)
{
    g_scoreCalls.push_back("failed " + std::to_string(score) + " " + category);
}

TEST(GameCenterTest, SignsInOnlyWhenAuthenticated)
{
    GameCenter front;
    TestSupport::LogCapture log;
    g_authenticated = 0;
    front.SetAuthenticatedCallback(&CountAuthentication);
    EXPECT_FALSE(front.IsLoggedInToGameCenter());
    // A tick alone must not sign the player in; that takes the explicit call below.
    front.Tick();
    EXPECT_FALSE(front.IsLoggedInToGameCenter());

    front.AuthenticateLocalPlayer();
    EXPECT_TRUE(front.IsLoggedInToGameCenter());
    // Being signed in does not depend on having an id: the id stays empty until
    // OnPlayerAuthenticated brings one.
    EXPECT_EQ(front.GetLocalPlayerId(), "");
    EXPECT_EQ(g_authenticated, 1);
    EXPECT_EQ(log.Count("LoadPlayerData localPlayer.isAuthenticated = true"), 1);

    front.OnPlayerAuthenticated("player-7");
    EXPECT_EQ(front.GetLocalPlayerId(), "player-7");
    EXPECT_TRUE(front.IsLoggedInToGameCenter());
    EXPECT_TRUE(Engine::Network::IsNetworkAvailable());
}

TEST(GameCenterTest, NamesFallBackFromDisplayNameToAliasToId)
{
    GameCenter front;
    front.RegisterPlayerAlias("a", "Ace");
    front.RegisterPlayerAlias("b", "Bee");
    front.RegisterPlayerAlias("b", "Bea"); // replaces
    front.RegisterPlayerDisplayName("b", "Beatrice");
    front.RegisterPlayerDisplayName("c", "Cee");
    struct Case_s
    {
        char const* id;
        char const* alias;
        char const* display;
    };
    // Row "a" has just an alias, which also serves as its display name; "c" has just a display
    // name, so its alias falls back to the id and not to "Cee"; "z" was never registered and gets
    // its id for both.
    Case_s const cases[] = {
        {"a", "Ace", "Ace"}, {"b", "Bea", "Beatrice"}, {"c", "c", "Cee"}, {"z", "z", "z"}};
    for (Case_s const& c : cases)
    {
        EXPECT_EQ(front.GetPlayerAlias(c.id), c.alias) << c.id;
        EXPECT_EQ(front.GetPlayerDisplayName(c.id), c.display) << c.id;
    }
    // The fallback is the id itself, here a temporary made for the call: what is returned must stay
    // readable after the temporary is gone (the sanitized tree reads freed memory otherwise).
    std::string const& alias = front.GetPlayerAlias(std::string(40, 'q'));
    // The second fallback is made while the first reference is still held. If both answers shared
    // one buffer, alias would now read as forty r's.
    std::string const& display = front.GetPlayerDisplayName(std::string(40, 'r'));
    EXPECT_EQ(alias, std::string(40, 'q'));
    EXPECT_EQ(display, std::string(40, 'r'));
}

TEST(GameCenterTest, FriendsTitlesAndCategories)
{
    GameCenter front;
    front.RegisterFriend("x");
    front.RegisterFriend("y");
    front.RegisterFriend("x");
    // Friends keep their order of registration, and a repeated id is kept twice.
    EXPECT_EQ(front.GetFriends(), (std::vector<std::string>{"x", "y", "x"}));
    EXPECT_TRUE(front.GetLeaderBoardCategoryNames().empty());
    EXPECT_EQ(front.GetLeaderBoardTitleFromCategory("distance"), "");
    // Asked again because the first miss must not change the next answer.
    EXPECT_EQ(front.GetLeaderBoardTitleFromCategory("distance"), "");
}

TEST(GameCenterTest, FriendScoresOfAnUncachedCategoryAreEmptyEveryTime)
{
    FilledGameCenter front;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(front.GetFriendScoresForLeaderboard("never", &NoFriendScores).empty());
    }
    // Asking for scores also stores the callback passed along, even when the category has nothing
    // cached.
    EXPECT_EQ(front.GetFriendScoresCallback(), &NoFriendScores);

    front.CacheFriendScore("depth", LeaderboardEntry{"p1", 1200, "Pat"});
    std::vector<LeaderboardEntry> scores = front.GetFriendScoresForLeaderboard("depth", nullptr);
    // An assertion rather than an expectation, since indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(scores.size(), 1u);
    scores[0].m_score = 0; // a copy: the cache keeps its entry
    std::vector<LeaderboardEntry> const again = front.GetFriendScoresForLeaderboard("depth", nullptr);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].m_score, 1200);
    EXPECT_EQ(again[0].m_displayName, "Pat");
    EXPECT_EQ(front.GetFriendScoresCallback(), nullptr);
}

TEST(GameCenterTest, GroupPercentagesOnlyRiseAndCompletionNeedsConsent)
{
    FilledGameCenter front;
    KeptAchievement achievement("DIVE_10K");
    front.AddGroupAchievement("dive", &achievement);
    struct Step_s
    {
        float percent;
        float expected;
    };
    // With the default callback the achievement never reaches 100.
    Step_s const steps[] = {{50.0f, 50.0f},  {40.0f, 50.0f},  {50.0f, 50.0f},
                            {100.0f, 50.0f}, {250.0f, 50.0f}, {99.5f, 99.5f}};
    // The rows build on each other: 40 is below the 50 already reached and is ignored, 100 and 250
    // count as completion and are refused, and 99.5 needs no consent. Reordering them changes the
    // expected values.
    for (Step_s const& step : steps)
    {
        front.SetGroupAchievementPercentComplete("dive", step.percent);
        EXPECT_FLOAT_EQ(front.GetGroupAchievementCompletePercentage("dive"), step.expected) << step.percent;
    }
    front.SetAchievementCompletedCallback(&Consent);
    // The achievement stands at 99.5 here; 250 is cut to 100, and consent lets it through.
    front.SetGroupAchievementPercentComplete("dive", 250.0f);
    EXPECT_FLOAT_EQ(front.GetGroupAchievementCompletePercentage("dive"), 100.0f);

    // Without the reset the achievement would already be at 100, and the refusal below could not
    // be seen.
    front.ResetGroupAchievement("dive");
    EXPECT_FLOAT_EQ(front.GetGroupAchievementCompletePercentage("dive"), 0.0f);
    front.SetAchievementCompletedCallback(nullptr); // back to the default refusal
    front.SetGroupAchievementPercentComplete("dive", 100.0f);
    EXPECT_FLOAT_EQ(front.GetGroupAchievementCompletePercentage("dive"), 0.0f);

    // Unknown groups: nothing happens, 0 percent.
    front.SetGroupAchievementPercentComplete("unknown", 30.0f);
    front.ResetGroupAchievement("unknown");
    EXPECT_FLOAT_EQ(front.GetGroupAchievementCompletePercentage("unknown"), 0.0f);
    EXPECT_FALSE(GameCenter::DefaultAchievementCompletedCallback(achievement));
    // This platform's own achievements keep no percentage.
    Achievement plain("PLAIN");
    plain.SetPercentComplete(70.0f);
    EXPECT_FLOAT_EQ(plain.GetPercentComplete(), 0.0f);
}

// The front keeps the caller's own achievement, whole: a backend's kind answers with its own data.
// One that dies first is no longer stored and the re-submission skips it.
TEST(GameCenterTest, StoredAchievementsAreTheCallersOwnAndReadNullOnceGone)
{
    GameCenter front;
    TestSupport::LogCapture log;
    KeptAchievement firstJump("FIRST_JUMP");
    firstJump.m_percent = 40.0f;
    {
        KeptAchievement shortLived("FIRST_JUMP");
        // The front now refers to an object that dies at the end of this block.
        front.StoreAchievement(shortLived);
        EXPECT_EQ(front.GetStoredAchievement("FIRST_JUMP"), &shortLived);
    }
    EXPECT_EQ(front.GetStoredAchievement("FIRST_JUMP"), nullptr) << "gone with its owner";
    front.ResubmitStoredAchievements(); // skips the gone one

    front.StoreAchievement(firstJump); // replaces under the same name
    Achievement coins("COIN_100");
    front.StoreAchievement(coins);
    Achievement const* stored = front.GetStoredAchievement("FIRST_JUMP");
    ASSERT_EQ(stored, &firstJump) << "not a copy";
    EXPECT_FLOAT_EQ(stored->GetPercentComplete(), 40.0f) << "not sliced to the plain kind";
    // Changed on the object itself, not through the front, to show that a lookup reads the live
    // achievement.
    firstJump.m_percent = 60.0f;
    EXPECT_FLOAT_EQ(front.GetStoredAchievement("FIRST_JUMP")->GetPercentComplete(), 60.0f);
    EXPECT_EQ(front.GetStoredAchievement("COIN_100"), &coins);
    EXPECT_EQ(front.GetStoredAchievement("missing"), nullptr);
    // One line for shortLived and one for firstJump.
    EXPECT_EQ(log.Count("GameCenter::StoreAchievement() FIRST_JUMP"), 2);
    front.ResubmitStoredAchievements();
    // One line for each call, whether or not a stored achievement was still alive.
    EXPECT_EQ(log.Count("GameCenter::ResubmitStoredAchievements()"), 2);
}

TEST(GameCenterTest, ScoreResultsReachTheirCallbacksWhenSet)
{
    GameCenter front;
    g_scoreCalls.clear();
    front.OnReportScoreSuccessful(10, "depth"); // no callbacks yet: nothing
    front.OnReportScoreFailed(11, "depth");
    front.SetScoreReportedCallback(&ScoreReported);
    front.SetScoreFailedCallback(&ScoreFailed);
    front.ReportScore(12, "depth"); // the empty service reports nothing back
    // Too large for 32 bits: cut to that width it would arrive as 705032704.
    front.OnReportScoreSuccessful(5000000000LL, "depth");
    front.OnReportScoreFailed(-3, "time");
    // The exact list also proves that scores 10, 11 and 12 reached no callback.
    EXPECT_EQ(g_scoreCalls, (std::vector<std::string>{"ok 5000000000 depth", "failed -3 time"}));
}

TEST(ServiceFrontsTest, WebPageWithoutAHostOpensNothing)
{
    Stage::HostBridge::SetJavaVM(nullptr);
    TestSupport::LogCapture log;
    EXPECT_FALSE(Engine::General::WebUtils::OpenWebPage("https://example.org/"));
    EXPECT_TRUE(log.Contains("JNI"));
    // The fronts without a service on this platform accept anything and do nothing.
    Engine::General::WebUtils::GiftThisApp("");
    Engine::General::WebUtils::RateThisApp("id");
    Engine::Analytics::LogEvent("UseCoffin");
    Engine::Analytics::LogTimedEventStart("IsTrainingLevel");
    Engine::Analytics::LogTimedEventEnd("IsTrainingLevel");
    Engine::Social::SendTweet("");
    Engine::Social::PostToFacebook("text");
    Engine::Social::SendEmail("subject", "");
    // The single line is the one from OpenWebPage, so the calls after it logged nothing.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(MapTest, MapAndEditorAreInert)
{
    Engine::Map& map = Engine::Map::Instance();
    EXPECT_TRUE(map.LoadMap("Gravlin/Maps/Game.xml"));
    // Even an empty name reports success, so the result does not tell whether a map was read.
    EXPECT_TRUE(map.LoadMap(""));
    EXPECT_TRUE(map.LoadTileset("tiles.xml"));
    EXPECT_TRUE(map.SaveMap("out.xml"));
    // Lookups answer null for an ordinary id as well as for a negative index, so callers must
    // check before use.
    EXPECT_EQ(map.GetBrushById(3), nullptr);
    EXPECT_EQ(map.GetBrushByIndex(-1), nullptr);
    EXPECT_EQ(map.FindMapNode("node"), nullptr);
    EXPECT_EQ(map.AddBackgroundSprite("SKY", 2), 0);
    EXPECT_TRUE(Engine::Map::Brush{}.IsAllowedInThisLayer(7));
    map.ReleaseAll();
    EXPECT_TRUE(map.IsEmpty());

    Engine::MapEditor& editor = Engine::MapEditor::Instance();
    editor.Init(nullptr);
    EXPECT_FALSE(editor.IsEditorOn());
    // The toggle leaves the editor off, so the tick and draw that follow run in that state.
    editor.ToggleEditorOn();
    editor.Tick(1.0f / 60.0f);
    editor.Draw();
    EXPECT_FALSE(editor.IsEditorOn()); // the debug keys always run
}
} // namespace
