#pragma once
// The synced game-data map, kept durably in one file of a folder ("GameData.xml"). The game fetches
// one value object per key (a number through one of three accessors, a string, a string set) and
// reads and writes through it; writes stay in memory until a commit. A commit takes the folder's
// advisory lock, merges what the file holds since (key by key, by each value's rule), then writes the
// whole map beside the file ("GameData.xml.tmp"), syncs it, gives the current file a second name,
// "GameData.xml.bak" (a hard link), renames the new one over it and syncs the folder: a main file
// exists at every moment. One program writes a folder: the first to claim it (ClaimFolder); another
// reads it and saves nothing. All calls are safe from any thread.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/gameservices/FileSystem.h"
#include "platform/gameservices/Snapshot.h"

namespace GameServices
{
class GameData_c;

// A number value. Never set, it reads 0.
class SyncedNumber_c
{
public:
    int32_t AsInt() const;
    void Set(int32_t value);
    bool IsSet() const;
    Accessor::Enum GetAccessor() const { return m_accessor; }

private:
    friend class GameData_c;
    SyncedNumber_c(GameData_c& data, std::string key, Accessor::Enum accessor);
    GameData_c& m_data; // borrowed: the map owns its value objects
    std::string m_key;
    Accessor::Enum m_accessor;
};

// A string value that knows whether it was ever set (the empty string counts as set).
class SyncedString_c
{
public:
    std::string Value() const; // empty when never set
    bool IsSet() const;
    void Set(std::string_view text); // cut at 64 kB (logged)

private:
    friend class GameData_c;
    SyncedString_c(GameData_c& data, std::string key);
    GameData_c& m_data; // borrowed
    std::string m_key;
};

// A set of strings that is only ever added to; it lists its members in the order they were first added.
class SyncedStringSet_c
{
public:
    void Add(std::string_view member); // ignored when present; refused at 4096 members (logged)
    bool Contains(std::string_view member) const;
    std::vector<std::string> Values() const;

private:
    friend class GameData_c;
    SyncedStringSet_c(GameData_c& data, std::string key);
    GameData_c& m_data; // borrowed
    std::string m_key;
};

class GameData_c
{
public:
    // A map on the files of `folder` (created when missing); an empty folder gives a map held in memory
    // only, which commits nothing. `fileSystem` is borrowed; null means the real one. Nothing is read
    // until Load.
    explicit GameData_c(std::string folder, FileSystem_i* fileSystem = nullptr);
    ~GameData_c();
    GameData_c(GameData_c const&) = delete;
    GameData_c& operator=(GameData_c const&) = delete;

    // Moves the map to another folder (empty: memory only). The values stay; the next Load or commit
    // reads the new folder's file as if it had just appeared.
    void SetFolder(std::string folder);

    // Reads the file: the main file when it is sound, else the backup, else nothing; a whole, checked
    // "GameData.xml.tmp" of a later generation than both (a commit stopped before its rename) is taken
    // and put in place. A damaged file (read, and failing its checks) is moved aside as
    // "GameData.xml.corrupt-N" with one log line. A file of a newer format, or one that cannot be read
    // (permission, I/O error, no free descriptor), is left alone with one line and the map then never
    // writes. What is read merges with values written before the load; those never count as written
    // later than the file's.
    void Load();

    // Claims the folder for this program until the map moves or goes (an advisory lock held all the
    // while). False, with one log line, when another program holds it: this map then reads the file
    // and follows its commits but never writes. A folder where the claim cannot be made (no lock
    // file) is used unclaimed.
    bool ClaimFolder();
    // True when another program holds the folder: nothing is written.
    bool IsShared() const;

    // Values of this number key that come from outside (the file, another process, a snapshot) are
    // clamped into [lowest, highest] before they merge, as the game clamps its own reads; a value
    // already held outside the range is clamped at once. One log line per clamped outside value.
    void SetNumberRange(std::string const& key, int32_t lowest, int32_t highest);

    // The value object of a key, owned by the map and kept until it is destroyed; the same object for
    // every fetch of the key. A stored value of another shape or accessor is dropped (logged); null
    // when this run already fetched the key with another shape or accessor.
    SyncedNumber_c* GetNumber(std::string const& key, Accessor::Enum accessor);
    SyncedNumber_c* GetHighestNumber(std::string const& key) { return GetNumber(key, Accessor::Highest); }
    SyncedNumber_c* GetLowestNumber(std::string const& key) { return GetNumber(key, Accessor::Lowest); }
    SyncedNumber_c* GetLatestNumber(std::string const& key) { return GetNumber(key, Accessor::Latest); }
    SyncedString_c* GetString(std::string const& key);
    SyncedStringSet_c* GetStringSet(std::string const& key);

    // Writes what changed since the last commit, merged with the file. True when the file holds every
    // value afterwards. A failure is logged once until a commit works again; the values stay pending,
    // so the next commit retries.
    // Waits up to lockWaitMs for another process's commit; a busy lock is no failure (false, not logged).
    bool Commit(int lockWaitMs = 2000);
    // Picks up a file that another process committed, when its identity changed (one stat and no
    // allocation otherwise), and writes when the merge leaves the map different from the file.
    bool PollOutside(int lockWaitMs = 2000);
    // True while values wait for a commit.
    bool HasPending() const;

    // Called (with no lock held) after values from outside changed values of this map.
    void SetOutsideDataHandler(std::function<void()> handler);
    // Test hook: merges a snapshot as if another process had committed it, then notifies like one.
    void InjectOutsideSnapshot(Snapshot_t const& outside);

    // The values as the next commit would write them.
    Snapshot_t Values() const;
    uint64_t Generation() const;
    bool IsReadOnly() const; // a newer-format file was found: nothing is written this run
    std::string Folder() const;
    std::string MainPath() const;

private:
    friend class SyncedNumber_c;
    friend class SyncedString_c;
    friend class SyncedStringSet_c;

    // The value of a key if set and of this kind, else null. Callers hold m_mutex.
    Value_s const* Find(std::string const& key, Shape::Enum shape, Accessor::Enum accessor) const;
    Value_s& Write(std::string const& key, Shape::Enum shape, Accessor::Enum accessor);
    bool CheckFetch(std::string const& key, Shape::Enum shape, Accessor::Enum accessor);
    template <typename Object>
    Object* FetchText(std::map<std::string, std::unique_ptr<Object>, std::less<>>& objects,
                      std::string const& key, Shape::Enum shape);
    bool FetchedAs(std::string const& key, Shape::Enum& shape, Accessor::Enum& accessor) const;

    // File side (GameData_file.cpp); callers hold m_mutex.
    enum class MainState
    {
        Unknown,
        Missing,
        Good,     // a wholly committed generation: kept as the backup by the next commit
        Unsynced, // written by this map, but its folder entry may not be on disk: never kept as the backup
        Damaged,  // left in place because it could not be moved aside: never kept as the backup
    };
    bool SyncLocked(bool write, int lockWaitMs, bool& notify);
    bool ReadBestLocked(Snapshot_t& values, uint64_t& generation, bool& found, bool& fromTemporary);
    bool MakeBackupLocked(bool& renamed);
    bool PromoteTemporaryLocked();
    void ReleaseClaimLocked();
    bool ClampOutsideLocked(std::string const& key, Value_s& value) const;
    void MoveAsideLocked(std::string const& path, std::string const& reason);
    bool MergeOutsideLocked(Snapshot_t const& outside);
    bool WriteLocked();
    // Releases the mutex, then tells the handler when outside values changed the map.
    void UnlockAndNotify(std::unique_lock<std::mutex>& lock, bool notify);
    std::string MainPathLocked() const;
    void ReportFailureLocked(char const* step, int error);

    std::string m_folder;
    std::string m_mainPath; // m_folder + "/GameData.xml", kept so that a poll builds no string
    FileSystem_i& m_fs;     // borrowed
    mutable std::mutex m_mutex;
    Snapshot_t m_values;
    // Keys written since the last commit; only asked whether it holds a key, never walked, so a hash
    // set spares every write the descent of a tree of long, alike keys.
    std::unordered_set<std::string> m_dirty;
    bool m_needsWrite = false; // the file lacks what the map holds (merge, injection)
    uint64_t m_generation = 0;
    FileIdentity_s m_known; // the main file as last read or written
    MainState m_mainState = MainState::Unknown;
    bool m_readOnly = false;
    bool m_readOnce = false; // the folder's files were read: later writes count as later than the file's
    bool m_shared = false;   // another program holds the folder: nothing is written
    int m_claimHandle = -1;  // the claim's lock, while held
    bool m_failing = false;  // the last commit failed (logged once)
    std::map<std::string, std::pair<int32_t, int32_t>, std::less<>> m_ranges; // key: lowest, highest
    std::function<void()> m_outsideHandler;

    // Value objects, by key (each key in one map only).
    std::map<std::string, std::unique_ptr<SyncedNumber_c>, std::less<>> m_numbers;
    std::map<std::string, std::unique_ptr<SyncedString_c>, std::less<>> m_strings;
    std::map<std::string, std::unique_ptr<SyncedStringSet_c>, std::less<>> m_sets;
};
} // namespace GameServices
