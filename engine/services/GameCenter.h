#pragma once
// The front to the leaderboard and achievement service. The service calls behind it are empty on this
// platform and signing in succeeds at once; what the front keeps itself (signed-in state, registered
// names and friends, cached friend scores, achievements by group and kept for re-submission) is real
// bookkeeping that the game reads. GL thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/NotadPointer.h"
#include "engine/core/Singleton.h"

namespace Engine::Network
{
// Whether the network can be reached; always true on this platform.
bool IsNetworkAvailable();

struct LeaderboardEntry
{
    std::string m_playerId;
    std::int64_t m_score = 0;
    std::string m_displayName;
};

// One achievement. Its percentage lives on the service: on this platform it always reads 0 and the
// data operations do nothing. A service backend overrides them. The front keeps stored achievements
// by auto-nulling reference, so one that dies first is simply no longer there.
class Achievement : public Templates::NotadPointerTarget
{
public:
    Achievement() = default;
    explicit Achievement(std::string name) : m_name(std::move(name)) {}
    virtual ~Achievement() = default;
    Achievement(Achievement const&) = default;
    Achievement& operator=(Achievement const&) = default;

    std::string const& GetName() const { return m_name; }
    virtual float GetPercentComplete() const { return 0.0f; }
    virtual void SetPercentComplete(float percent) { (void)percent; }
    virtual void CacheData() {}
    virtual void Print() const {}
    virtual void Reset() {}

private:
    std::string m_name;
};

class GameCenter : public Templates::Singleton_c<GameCenter>
{
public:
    using AuthenticatedCallback = void (*)();
    using AchievementCompletedCallback = bool (*)(Achievement const&);
    using FriendScoresCallback = void (*)();
    using ScoreCallback = void (*)(std::int64_t score, std::string const& category);

    GameCenter() = default;
    virtual ~GameCenter() = default;
    GameCenter(GameCenter const&) = delete;
    GameCenter& operator=(GameCenter const&) = delete;

    // Signs the local player in; here it succeeds at once with an empty player id.
    void AuthenticateLocalPlayer();
    // Signed in as playerId: loads achievements, calls the authenticated callback, loads category
    // titles and friends.
    void OnPlayerAuthenticated(std::string const& playerId);
    bool IsLoggedInToGameCenter() const;
    std::string const& GetLocalPlayerId() const { return m_localPlayerId; }

    std::vector<std::string> const& GetLeaderBoardCategoryNames() const { return m_leaderboardCategories; }
    // The stored title; an empty one is stored first when there is none.
    std::string const& GetLeaderBoardTitleFromCategory(std::string const& category);

    // Both replace an earlier name for the id.
    void RegisterPlayerAlias(std::string const& playerId, std::string const& alias);
    void RegisterPlayerDisplayName(std::string const& playerId, std::string const& name);
    // The alias, else the id itself. A copy: the id may be a temporary of the caller's.
    std::string GetPlayerAlias(std::string const& playerId) const;
    // The display name, else GetPlayerAlias.
    std::string GetPlayerDisplayName(std::string const& playerId) const;
    // Appends without a check for repeats.
    void RegisterFriend(std::string const& playerId);
    std::vector<std::string> const& GetFriends() const { return m_friends; }

    // Keeps callback for when new friend scores arrive and returns a copy of the cached entries of the
    // category; a category with no cache entry is requested from the service and gives an empty list.
    std::vector<LeaderboardEntry> GetFriendScoresForLeaderboard(std::string const& category,
                                                                FriendScoresCallback callback);

    void OnReportScoreSuccessful(std::int64_t score, std::string const& category);
    void OnReportScoreFailed(std::int64_t score, std::string const& category);

    // Percentages only rise; reaching 100 needs the completed callback's consent.
    void SetGroupAchievementPercentComplete(std::string const& group, float percent);
    void ResetGroupAchievement(std::string const& group);
    // 0 when no achievement has the group.
    float GetGroupAchievementCompletePercentage(std::string const& group) const;

    // Remembers the caller's achievement itself (not a copy, so a backend's kind stays whole) under
    // its name, replacing an earlier one, for re-submission. The caller keeps ownership; an
    // achievement destroyed before the re-submission is skipped.
    void StoreAchievement(Achievement& achievement);
    // Submits every stored achievement still alive, in the order their names were first stored.
    void ResubmitStoredAchievements();
    // The achievement stored under name, or null (none stored, or it has been destroyed). Borrowed.
    Achievement* GetStoredAchievement(std::string const& name) const;

    void SetAuthenticatedCallback(AuthenticatedCallback callback) { m_authenticatedCallback = callback; }
    // Null restores the default, which refuses completion.
    void SetAchievementCompletedCallback(AchievementCompletedCallback callback);
    void SetScoreReportedCallback(ScoreCallback callback) { m_scoreReportedCallback = callback; }
    void SetScoreFailedCallback(ScoreCallback callback) { m_scoreFailedCallback = callback; }
    FriendScoresCallback GetFriendScoresCallback() const { return m_friendScoresCallback; }

    static bool DefaultAchievementCompletedCallback(Achievement const& achievement);

    // Calls to the platform service; all empty on this platform.
    void Tick();
    void ReportScore(std::int64_t score, std::string const& category);
    void ShowLeaderboard(std::string const& category);
    void RetrieveTopTenScores(std::string const& category);
    void RetrieveAllFriendScores(std::string const& category);
    void RetrieveFriends();
    void LoadCategoryTitles();
    void ShowAchievements();
    void InitialiseAchievements();
    void LoadStoredAchievements();
    void WriteStoredAchievements();
    void SubmitAchievement(Achievement& achievement);
    void ResetAchievements();
    void CacheAllAchievements();

protected:
    // Filled by a service backend; empty on this platform.
    using FriendScoreMap = std::unordered_map<std::string, LeaderboardEntry>;

    bool m_signedIn = false;
    std::vector<std::string> m_leaderboardCategories;
    std::unordered_map<std::string, std::string> m_categoryTitles;
    std::unordered_map<std::string, std::string> m_playerAliases;
    std::unordered_map<std::string, std::string> m_playerDisplayNames;
    std::vector<std::string> m_friends;
    std::string m_localPlayerId;
    std::unordered_map<std::string, FriendScoreMap> m_friendScores;
    std::unordered_map<std::string, Achievement*> m_groupAchievements; // borrowed from the service backend
    // By name, in order of first storing; the caller's achievements, auto-nulled when they die.
    std::vector<std::pair<std::string, Templates::NotadPointer<Achievement>>> m_storedAchievements;
    AuthenticatedCallback m_authenticatedCallback = nullptr;
    AchievementCompletedCallback m_achievementCompletedCallback = &DefaultAchievementCompletedCallback;
    FriendScoresCallback m_friendScoresCallback = nullptr;
    ScoreCallback m_scoreReportedCallback = nullptr;
    ScoreCallback m_scoreFailedCallback = nullptr;
};
} // namespace Engine::Network
