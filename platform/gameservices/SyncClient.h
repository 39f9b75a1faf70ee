#pragma once
// The game-services client as the game calls it: one process-wide game-data map on the documents
// folder, its synchronise and flush, the new-data listener and the local player's profile. Listener
// and profile callbacks run on the service's own thread, never on the caller's. The hosts open the map
// at start-up, end each frame with EndFrame (the frame's writes go out as one commit) and call
// CommitNow on going to the background and at exit.
#include <cstdint>
#include <string>

#include "platform/gameservices/GameData.h"

namespace GameServices
{
// Told that values committed by another process (or injected by a test) changed the map. Runs on the
// service thread.
class NewDataListener_i
{
public:
    virtual ~NewDataListener_i() = default;
    virtual void OnNewData() = 0;
};

struct ErrorCode
{
    enum Enum
    {
        None = 0,
        NoProfile = 1,
    };
};

struct PlayerInfo_s
{
    std::string m_playerId;
    std::string m_alias;
};

class LocalPlayerProfileCallback_i
{
public:
    virtual ~LocalPlayerProfileCallback_i() = default;
    // info is valid during the call only; tag is the caller's request tag.
    virtual void OnLocalPlayerProfile(ErrorCode::Enum code, PlayerInfo_s const* info, int tag) = 0;
};

class SyncClient
{
public:
    // Claims the folder for this program and loads the map from folder/"GameData.xml" (values written
    // before merge with it). False when a map is already open on another folder. When another program
    // holds the folder, the map is loaded and read but never written (one log line).
    static bool Open(std::string const& folder);
    // Commits what is pending, stops the service thread and forgets the folder; values stay readable.
    static void Close();

    // The map; never null. Before Open it lives in memory only.
    static GameData_c* GetGameData();
    // Both ask for a commit at the end of this frame; several calls in one frame make one commit.
    static void Synchronize();
    static void Flush();
    // The frame's end: commits when values or a request wait, otherwise, at most once a second,
    // picks up outside commits. A frame with nothing to commit allocates nothing.
    static void EndFrame();
    // The clock of the poll's second (milliseconds, any origin); null puts the steady clock back (tests).
    static void SetPollClockForTest(int64_t (*clockMs)());
    // Commits at once (backgrounding, exit). True when the file holds every value.
    static bool CommitNow();

    // Replaces the listener (null for none). When it returns, the old listener is no longer called
    // and no call of it is running (unless this is called from inside that call).
    static void SetNewDataListener(NewDataListener_i* listener);

    // Answers on the service thread with the local player: id "local", alias "Player".
    static void GetLocalPlayerProfile(LocalPlayerProfileCallback_i* callback, int tag);
    // Drops the callback's unanswered requests and waits for a running answer (call before deleting it).
    static void CancelProfileRequests(LocalPlayerProfileCallback_i* callback);

    // Waits until the service thread has run everything queued so far (tests, shutdown).
    static void DrainServiceThread();
};
} // namespace GameServices
