// The file side of the game-data map: the load rules (main file, backup, a stopped commit's temporary
// file, empty; damaged files moved aside; a newer format or an unreadable file left alone), the claim
// of the folder, the commit (temporary file, fsync, backup link, rename, folder fsync) and the merge
// of what the file holds. Every function here runs with the map's mutex held.
#include "platform/gameservices/DataFile.h"
#include "platform/gameservices/GameData.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/stage/Log.h"

namespace GameServices
{
namespace
{
constexpr int LockWaitMs = 2000; // a load waits this long for another process's commit
constexpr size_t MaxProblemLines = 8;

std::string FileName(std::string const& path)
{
    size_t const slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What one read of a file found.
enum class Found
{
    Missing,
    Unreadable, // it is there but could not be read: the reason holds the error
    Checked,    // read; the result says whether it is sound, damaged or newer
};

Found ReadOne(FileSystem_i& fs, std::string const& path, ReadResult_s& result)
{
    std::string bytes;
    if (!fs.ReadFile(path, bytes, Limits::MaxFileBytes))
    {
        if (errno == ENOENT)
        {
            return Found::Missing;
        }
        result.m_reason = std::strerror(errno);
        return Found::Unreadable;
    }
    result = ReadGameData(bytes);
    return Found::Checked;
}

// Link errors that mean the file system makes no hard links at all.
bool NoHardLinks(int error)
{
    return error == EPERM || error == EXDEV || error == EMLINK || error == ENOSYS || error == ENOTSUP ||
           error == EOPNOTSUPP;
}
} // namespace

void GameData_c::UnlockAndNotify(std::unique_lock<std::mutex>& lock, bool notify)
{
    std::function<void()> const handler = m_outsideHandler;
    lock.unlock();
    if (notify && handler)
    {
        handler();
    }
}

void GameData_c::SetFolder(std::string folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ReleaseClaimLocked();
    m_folder = std::move(folder);
    m_mainPath = m_folder + "/GameData.xml";
    m_known = FileIdentity_s{};
    m_mainState = MainState::Unknown;
    m_readOnly = false;
    m_readOnce = m_folder.empty(); // a map in memory only has no file to be older than
    m_shared = false;
    m_failing = false;
}

std::string GameData_c::MainPathLocked() const
{
    return m_mainPath;
}

std::string GameData_c::MainPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mainPath;
}

bool GameData_c::ClaimFolder()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_folder.empty() || m_claimHandle >= 0)
    {
        return true;
    }
    if (m_shared)
    {
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(m_folder, ignored);
    int const handle = m_fs.Lock(m_mainPath + ".owner", 0);
    if (handle == -2)
    {
        m_shared = true;
        Stage::Log("GAME DATA: another program uses %s: this one reads it and saves nothing\n",
                   m_folder.c_str());
        return false;
    }
    m_claimHandle = handle; // -1: no lock file can be made; the folder is used unclaimed
    return true;
}

void GameData_c::ReleaseClaimLocked()
{
    if (m_claimHandle >= 0)
    {
        m_fs.Unlock(m_claimHandle);
        m_claimHandle = -1;
    }
}

void GameData_c::SetNumberRange(std::string const& key, int32_t lowest, int32_t highest)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ranges[key] = {lowest, highest};
    auto const held = m_values.find(key);
    if (held != m_values.end() && held->second.m_shape == Shape::Number &&
        ClampOutsideLocked(key, held->second))
    {
        m_needsWrite = true;
    }
}

bool GameData_c::ClampOutsideLocked(std::string const& key, Value_s& value) const
{
    auto const range = m_ranges.find(key);
    if (range == m_ranges.end() || value.m_shape != Shape::Number)
    {
        return false;
    }
    int32_t const clamped = std::clamp(value.m_number, range->second.first, range->second.second);
    if (clamped == value.m_number)
    {
        return false;
    }
    Stage::Log("GAME DATA: %s of %d is outside %d..%d: taken as %d\n", key.c_str(), value.m_number,
               range->second.first, range->second.second, clamped);
    value.m_number = clamped;
    return true;
}

std::string GameData_c::Folder() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_folder;
}

void GameData_c::Load()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_folder.empty())
    {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(m_folder, ignored);
    bool notify = false;
    SyncLocked(false, LockWaitMs, notify);
    UnlockAndNotify(lock, notify);
}

bool GameData_c::Commit(int lockWaitMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    bool notify = false;
    bool const ok = SyncLocked(true, lockWaitMs, notify);
    UnlockAndNotify(lock, notify);
    return ok;
}

bool GameData_c::PollOutside(int lockWaitMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_folder.empty() || m_readOnly)
    {
        return false;
    }
    if (m_mainState != MainState::Unknown && m_fs.Identify(m_mainPath) == m_known)
    {
        return true;
    }
    bool notify = false;
    bool const ok = SyncLocked(true, lockWaitMs, notify);
    UnlockAndNotify(lock, notify);
    return ok;
}

void GameData_c::InjectOutsideSnapshot(Snapshot_t const& outside)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    bool const notify = MergeOutsideLocked(outside);
    m_needsWrite = true;
    UnlockAndNotify(lock, notify);
}

bool GameData_c::SyncLocked(bool write, int lockWaitMs, bool& notify)
{
    if (m_folder.empty() || m_readOnly)
    {
        return false;
    }
    int const lockHandle = m_fs.Lock(m_folder + "/GameData.xml.lock", lockWaitMs);
    if (lockHandle == -2)
    {
        if (!write)
        {
            Stage::Log("GAME DATA: another process holds the lock: the file is read at the next commit\n");
        }
        return false; // another process is committing: this one retries next time
    }
    // A lock file that cannot be opened means a folder nobody can write: read on without the lock.
    bool ok = true;
    if (m_mainState == MainState::Unknown || !(m_fs.Identify(MainPathLocked()) == m_known))
    {
        Snapshot_t outside;
        uint64_t generation = 0;
        bool found = false;
        bool fromTemporary = false;
        if (!ReadBestLocked(outside, generation, found, fromTemporary))
        {
            m_readOnly = true;
            ok = false;
        }
        else
        {
            if (found)
            {
                notify = MergeOutsideLocked(outside) || notify;
                m_generation = std::max(m_generation, generation);
                if (fromTemporary && (m_shared || !PromoteTemporaryLocked()))
                {
                    m_needsWrite = true; // the stopped commit is made again by the next one
                }
                if (m_mainState != MainState::Good)
                {
                    m_needsWrite =
                        true; // the values came from the backup: the main file must be written again
                }
            }
            m_readOnce = true;
        }
        m_known = m_fs.Identify(MainPathLocked());
    }
    if (ok && write && (!m_dirty.empty() || m_needsWrite))
    {
        ok = !m_shared && WriteLocked(); // a shared folder keeps its values in memory, unsaid again
    }
    if (lockHandle >= 0)
    {
        m_fs.Unlock(lockHandle);
    }
    return ok;
}

bool GameData_c::ReadBestLocked(Snapshot_t& values, uint64_t& generation, bool& found, bool& fromTemporary)
{
    std::string const main = MainPathLocked();
    std::string const paths[3] = {main, main + ".bak", main + ".tmp"};
    ReadResult_s chosen;
    std::string const* chosenPath = nullptr;
    for (std::string const& path : paths)
    {
        bool const isMain = &path == &paths[0];
        bool const isTemporary = &path == &paths[2];
        if (chosenPath != nullptr && !isTemporary)
        {
            continue; // a sound main file: its backup is older
        }
        ReadResult_s result;
        Found const read = ReadOne(m_fs, path, result);
        if (read == Found::Missing)
        {
            if (isMain)
            {
                m_mainState = MainState::Missing;
            }
            continue;
        }
        if (read == Found::Unreadable)
        {
            Stage::Log("GAME DATA: %s cannot be read (%s): left untouched, nothing is saved this run\n",
                       FileName(path).c_str(), result.m_reason.c_str());
            return false;
        }
        if (result.m_status == ReadResult_s::Newer)
        {
            Stage::Log("GAME DATA: %s has %s: left untouched, nothing is saved this run\n",
                       FileName(path).c_str(), result.m_reason.c_str());
            return false;
        }
        if (result.m_status != ReadResult_s::Ok)
        {
            if (isTemporary)
            {
                continue; // a commit stopped while writing it: the next commit writes it again
            }
            if (m_shared)
            {
                continue; // another program's folder: its files are not ours to move
            }
            MoveAsideLocked(path, result.m_reason);
            if (isMain)
            {
                m_mainState = m_fs.Exists(path) ? MainState::Damaged : MainState::Missing;
            }
            continue;
        }
        if (isTemporary && chosenPath != nullptr && result.m_generation <= chosen.m_generation)
        {
            continue; // left by a commit that failed before this generation: not newer
        }
        if (isMain)
        {
            m_mainState = MainState::Good;
        }
        chosen = std::move(result);
        chosenPath = &path;
    }
    if (chosenPath == nullptr)
    {
        return true;
    }
    for (size_t i = 0; i < chosen.m_problems.size() && i < MaxProblemLines; ++i)
    {
        Stage::Log("GAME DATA: %s: %s\n", FileName(*chosenPath).c_str(), chosen.m_problems[i].c_str());
    }
    if (chosen.m_problems.size() > MaxProblemLines)
    {
        Stage::Log("GAME DATA: %s: %zu more entries dropped or cut\n", FileName(*chosenPath).c_str(),
                   chosen.m_problems.size() - MaxProblemLines);
    }
    if (chosenPath != &paths[0])
    {
        Stage::Log("GAME DATA: %s read (generation %llu)\n", FileName(*chosenPath).c_str(),
                   static_cast<unsigned long long>(chosen.m_generation));
    }
    fromTemporary = chosenPath == &paths[2];
    values = std::move(chosen.m_values);
    generation = chosen.m_generation;
    found = true;
    return true;
}

// The commit that a stop between its steps left unfinished: the main file (when whole) becomes the
// backup and the temporary file the main file. Should a step fail, the values wait for the next commit.
bool GameData_c::PromoteTemporaryLocked()
{
    std::string const main = MainPathLocked();
    bool renamed = false;
    if (m_mainState == MainState::Good && !MakeBackupLocked(renamed))
    {
        return false;
    }
    if (!m_fs.Rename(main + ".tmp", main))
    {
        if (renamed)
        {
            m_fs.Rename(main + ".bak", main);
        }
        return false;
    }
    // The main file now holds the generation read; it is wholly committed once the folder is synced.
    m_mainState = m_fs.SyncFolder(m_folder) ? MainState::Good : MainState::Unsynced;
    return true;
}

// Gives the main file its second name, the backup, so that a main file exists at every moment. Where
// the file system makes no hard links, the main file is renamed to the backup instead (`renamed`):
// the load then finds the temporary file should the program stop before its rename.
bool GameData_c::MakeBackupLocked(bool& renamed)
{
    std::string const main = MainPathLocked();
    std::string const backup = main + ".bak";
    renamed = false;
    if (!m_fs.Remove(backup) && errno != ENOENT)
    {
        return false;
    }
    if (m_fs.Link(main, backup))
    {
        return true;
    }
    if (!NoHardLinks(errno))
    {
        return false;
    }
    renamed = true;
    return m_fs.Rename(main, backup);
}

void GameData_c::MoveAsideLocked(std::string const& path, std::string const& reason)
{
    std::string const main = MainPathLocked();
    for (int n = 1; n < 10000; ++n)
    {
        std::string const target = main + ".corrupt-" + std::to_string(n);
        if (m_fs.Exists(target))
        {
            continue;
        }
        if (!m_fs.Rename(path, target))
        {
            Stage::Log("GAME DATA: %s damaged (%s), could not be moved aside: %s\n", FileName(path).c_str(),
                       reason.c_str(), std::strerror(errno));
            return;
        }
        m_fs.SyncFolder(m_folder);
        Stage::Log("GAME DATA: %s damaged (%s), moved to %s\n", FileName(path).c_str(), reason.c_str(),
                   FileName(target).c_str());
        return;
    }
    Stage::Log("GAME DATA: %s damaged (%s), left in place: no free name to move it to\n",
               FileName(path).c_str(), reason.c_str());
}

bool GameData_c::MergeOutsideLocked(Snapshot_t const& outside)
{
    bool changed = false;
    size_t matched = 0;
    size_t added = 0;
    for (auto const& [key, given] : outside)
    {
        Value_s clamped;
        bool outOfRange = false;
        if (given.m_shape == Shape::Number && m_ranges.count(key) != 0)
        {
            clamped = given;
            outOfRange = ClampOutsideLocked(key, clamped);
        }
        Value_s const& theirs = outOfRange ? clamped : given;
        if (outOfRange)
        {
            m_needsWrite = true;
        }
        Shape::Enum shape = Shape::Number;
        Accessor::Enum accessor = Accessor::None;
        if (FetchedAs(key, shape, accessor) && (theirs.m_shape != shape || theirs.m_accessor != accessor))
        {
            Stage::Log("GAME DATA: outside value of %s has another shape than fetched: dropped\n",
                       key.c_str());
            m_needsWrite = true;
            continue;
        }
        auto const ours = m_values.find(key);
        if (ours == m_values.end())
        {
            m_values.emplace(key, theirs);
            changed = true;
            ++added;
            continue;
        }
        ++matched;
        // Writes made before the folder's files were first read are older than anything in them.
        bool const oursIsLater = m_readOnce && m_dirty.count(key) != 0;
        if (!ours->second.SameKind(theirs))
        {
            if (!oursIsLater)
            {
                ours->second = theirs;
                changed = true;
            }
            continue;
        }
        changed = MergeValue(ours->second, theirs, oursIsLater) || changed;
        if (!(ours->second == theirs))
        {
            m_needsWrite = true;
        }
    }
    if (m_values.size() > matched + added)
    {
        m_needsWrite = true; // keys the outside copy lacks
    }
    return changed;
}

bool GameData_c::WriteLocked()
{
    std::string const main = MainPathLocked();
    std::string const temporary = main + ".tmp";
    std::string const backup = main + ".bak";
    if (m_mainState == MainState::Damaged)
    {
        MoveAsideLocked(main, "found before a commit");
        m_mainState = m_fs.Exists(main) ? MainState::Damaged : MainState::Missing;
        if (m_mainState == MainState::Damaged)
        {
            ReportFailureLocked("moving the damaged file aside", errno);
            return false;
        }
    }
    uint64_t const next = m_generation + 1;
    std::string const text = WriteGameData(m_values, next);

    int const handle = m_fs.Create(temporary);
    if (handle < 0)
    {
        ReportFailureLocked("create", errno);
        return false;
    }
    char const* failedStep = nullptr;
    if (!m_fs.Write(handle, text))
    {
        failedStep = "write";
    }
    else if (!m_fs.Sync(handle))
    {
        failedStep = "fsync";
    }
    int error = errno;
    if (!m_fs.Close(handle) && failedStep == nullptr)
    {
        failedStep = "close";
        error = errno;
    }
    // Only a wholly committed main file becomes the backup: after a failed folder sync the backup keeps
    // the last generation that was.
    bool renamed = false;
    if (failedStep == nullptr && m_mainState == MainState::Good && !MakeBackupLocked(renamed))
    {
        failedStep = "backup";
        error = errno;
    }
    else if (failedStep == nullptr && !m_fs.Rename(temporary, main))
    {
        failedStep = "rename";
        error = errno;
        // With the backup made by renaming, put the current file back; should that fail too, a load
        // finds it as the backup.
        if (renamed && !m_fs.Rename(backup, main))
        {
            m_mainState = MainState::Missing;
        }
    }
    if (failedStep != nullptr)
    {
        m_fs.Remove(temporary);
        m_known = m_fs.Identify(main);
        ReportFailureLocked(failedStep, error);
        return false;
    }

    m_generation = next;
    m_dirty.clear();
    m_needsWrite = false;
    m_mainState = MainState::Good;
    m_known = m_fs.Identify(main);
    if (!m_fs.SyncFolder(m_folder))
    {
        // The new file is in place but its name may not be on disk yet: write it again next time,
        // without making it the backup.
        m_needsWrite = true;
        m_mainState = MainState::Unsynced;
        ReportFailureLocked("folder fsync", errno);
        return false;
    }
    if (m_failing)
    {
        m_failing = false;
        Stage::Log("GAME DATA: commits work again (generation %llu)\n",
                   static_cast<unsigned long long>(next));
    }
    return true;
}

void GameData_c::ReportFailureLocked(char const* step, int error)
{
    if (m_failing)
    {
        return;
    }
    m_failing = true;
    Stage::Log("GAME DATA: commit of generation %llu failed at %s (%s): the old file stays, the next commit "
               "retries\n",
               static_cast<unsigned long long>(m_generation + 1), step, std::strerror(error));
}
} // namespace GameServices
