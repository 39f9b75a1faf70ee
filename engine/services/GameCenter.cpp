// The game-services front: sign-in, name and friend registries, the friend-score cache, group
// achievements and the achievements kept for re-submission. The service calls are empty here.
#include "engine/services/GameCenter.h"

#include <algorithm>

#include "engine/core/DebugPrintf.h"

namespace Engine::Network
{
// Keeps sign-in state and lookup tables in memory and routes achievement changes toward a service
// whose calls do nothing. Signing in runs straight through: AuthenticateLocalPlayer calls
// OnPlayerAuthenticated, which sets the state before telling the game. Group progress and stored
// achievements are separate paths that both end in SubmitAchievement. The group map holds raw
// borrowed pointers, whereas the stored list holds references that go null when their achievement
// dies, so both are checked for null before use.
bool IsNetworkAvailable()
{
    return true;
}

void GameCenter::AuthenticateLocalPlayer()
{
    OnPlayerAuthenticated("");
}

void GameCenter::OnPlayerAuthenticated(std::string const& playerId)
{
    DebugPrintfVerbose("LoadPlayerData localPlayer.isAuthenticated = true\n");
    // State and id are set before the callback runs, so a callback that asks
    // IsLoggedInToGameCenter or GetLocalPlayerId already sees the new player. Category titles and
    // friends are requested after it, so the callback can't count on them.
    m_signedIn = true;
    m_localPlayerId = playerId;
    InitialiseAchievements();
    if (m_authenticatedCallback != nullptr)
    {
        m_authenticatedCallback();
    }
    LoadCategoryTitles();
    RetrieveFriends();
}

bool GameCenter::IsLoggedInToGameCenter() const
{
    return m_signedIn && IsNetworkAvailable();
}

std::string const& GameCenter::GetLeaderBoardTitleFromCategory(std::string const& category)
{
    // Indexing inserts a missing category, which is why this method isn't const. The returned
    // reference points into the map and survives later insertions, since an unordered_map doesn't
    // move its elements.
    return m_categoryTitles[category];
}

void GameCenter::RegisterPlayerAlias(std::string const& playerId, std::string const& alias)
{
    m_playerAliases[playerId] = alias;
}

void GameCenter::RegisterPlayerDisplayName(std::string const& playerId, std::string const& name)
{
    m_playerDisplayNames[playerId] = name;
}

std::string GameCenter::GetPlayerAlias(std::string const& playerId) const
{
    // Looked up with find, not indexing, so asking about an unknown player adds no entry. An alias
    // registered as an empty string still counts as found and is returned empty.
    auto const found = m_playerAliases.find(playerId);
    return found != m_playerAliases.end() ? found->second : playerId;
}

std::string GameCenter::GetPlayerDisplayName(std::string const& playerId) const
{
    auto const found = m_playerDisplayNames.find(playerId);
    // Falls back in two steps: with no display name but the alias "Ann" the result is "Ann"; with
    // neither it is the id.
    return found != m_playerDisplayNames.end() ? found->second : GetPlayerAlias(playerId);
}

void GameCenter::RegisterFriend(std::string const& playerId)
{
    m_friends.push_back(playerId);
}

std::vector<LeaderboardEntry> GameCenter::GetFriendScoresForLeaderboard(std::string const& category,
                                                                        FriendScoresCallback callback)
{
    // Replaced on every call, even when the cache answers at once, so the latest caller's callback
    // is the one kept; passing null clears it.
    m_friendScoresCallback = callback;
    std::vector<LeaderboardEntry> entries;
    auto const found = m_friendScores.find(category);
    // The test is for the category's entry, not for scores in it: a category cached with no scores
    // returns an empty list without a new request. The order of the returned entries is the hash
    // map's, not by score.
    if (found == m_friendScores.end())
    {
        RetrieveAllFriendScores(category);
        return entries;
    }
    entries.reserve(found->second.size());
    for (auto const& [playerId, entry] : found->second)
    {
        entries.push_back(entry);
    }
    return entries;
}

void GameCenter::OnReportScoreSuccessful(std::int64_t score, std::string const& category)
{
    if (m_scoreReportedCallback != nullptr)
    {
        m_scoreReportedCallback(score, category);
    }
}

void GameCenter::OnReportScoreFailed(std::int64_t score, std::string const& category)
{
    if (m_scoreFailedCallback != nullptr)
    {
        m_scoreFailedCallback(score, category);
    }
}

void GameCenter::SetGroupAchievementPercentComplete(std::string const& group, float percent)
{
    auto const found = m_groupAchievements.find(group);
    if (found == m_groupAchievements.end() || found->second == nullptr)
    {
        return;
    }
    Achievement& achievement = *found->second;
    // Written as a negated comparison so that NaN is turned away too, along with equal and lower
    // values.
    if (!(percent > achievement.GetPercentComplete()))
    {
        return; // percentages only rise
    }
    if (percent >= 100.0f)
    {
        // A refusal returns before anything is written, so the old percentage stays and a later
        // call with 100 or more asks again. With consent, 130 is stored as 100.
        if (m_achievementCompletedCallback == nullptr || !m_achievementCompletedCallback(achievement))
        {
            return;
        }
        percent = 100.0f;
    }
    achievement.SetPercentComplete(percent);
    SubmitAchievement(achievement);
}

void GameCenter::ResetGroupAchievement(std::string const& group)
{
    auto const found = m_groupAchievements.find(group);
    if (found == m_groupAchievements.end() || found->second == nullptr)
    {
        return;
    }
    // Writes directly, past the rule that percentages only rise, which makes this the way to bring
    // a group back down.
    found->second->SetPercentComplete(0.0f);
    SubmitAchievement(*found->second);
}

float GameCenter::GetGroupAchievementCompletePercentage(std::string const& group) const
{
    auto const found = m_groupAchievements.find(group);
    if (found == m_groupAchievements.end() || found->second == nullptr)
    {
        return 0.0f;
    }
    return found->second->GetPercentComplete();
}

void GameCenter::StoreAchievement(Achievement& achievement)
{
    DebugPrintf("GameCenter::StoreAchievement() %s\n", achievement.GetName().c_str());
    // Matching is by the name copied at storing time, so the slot of a destroyed achievement is
    // found and reused as well. This keeps names unique in the list, and GetStoredAchievement can
    // stop at its first match.
    auto const found =
        std::find_if(m_storedAchievements.begin(), m_storedAchievements.end(),
                     [&](auto const& stored) { return stored.first == achievement.GetName(); });
    if (found != m_storedAchievements.end())
    {
        found->second = &achievement;
    }
    else
    {
        m_storedAchievements.emplace_back(achievement.GetName(), &achievement);
    }
    WriteStoredAchievements();
}

void GameCenter::ResubmitStoredAchievements()
{
    DebugPrintf("GameCenter::ResubmitStoredAchievements()\n");
    // By index: a backend's submission may store further achievements.
    for (std::size_t i = 0; i < m_storedAchievements.size(); ++i)
    {
        // The plain pointer is taken before submitting, so the call doesn't depend on the list
        // element, which may move if the list grows. Entries stay after submission, so another
        // call submits them again.
        Achievement* achievement = m_storedAchievements[i].second.Get();
        if (achievement != nullptr)
        {
            SubmitAchievement(*achievement);
        }
    }
}

Achievement* GameCenter::GetStoredAchievement(std::string const& name) const
{
    for (auto const& [storedName, achievement] : m_storedAchievements)
    {
        if (storedName == name)
        {
            return achievement.Get();
        }
    }
    return nullptr;
}

void GameCenter::SetAchievementCompletedCallback(AchievementCompletedCallback callback)
{
    // Null is swapped for the default here, so group completion has a callback to ask and the
    // answer without one of the game's own is no.
    m_achievementCompletedCallback = callback != nullptr ? callback : &DefaultAchievementCompletedCallback;
}

bool GameCenter::DefaultAchievementCompletedCallback(Achievement const& achievement)
{
    (void)achievement;
    return false;
}

// The platform service: none exists here, so every call returns at once.
void GameCenter::Tick() {}
void GameCenter::ReportScore(std::int64_t score, std::string const& category)
{
    (void)score;
    (void)category;
}
void GameCenter::ShowLeaderboard(std::string const& category)
{
    (void)category;
}
void GameCenter::RetrieveTopTenScores(std::string const& category)
{
    (void)category;
}
// Reached on a cache miss in GetFriendScoresForLeaderboard. It adds no cache entry, so a repeated
// miss comes back here.
void GameCenter::RetrieveAllFriendScores(std::string const& category)
{
    (void)category;
}
void GameCenter::RetrieveFriends() {}
void GameCenter::LoadCategoryTitles() {}
void GameCenter::ShowAchievements() {}
void GameCenter::InitialiseAchievements() {}
void GameCenter::LoadStoredAchievements() {}
void GameCenter::WriteStoredAchievements() {}
void GameCenter::SubmitAchievement(Achievement& achievement)
{
    (void)achievement;
}
void GameCenter::ResetAchievements() {}
void GameCenter::CacheAllAchievements() {}
} // namespace Engine::Network
