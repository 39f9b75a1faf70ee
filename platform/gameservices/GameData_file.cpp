// The file side of the game-data map: the load rules (main file, backup, empty; damaged files moved
// aside; a newer format left alone), the commit (temporary file, fsync, backup, rename, folder fsync)
// and the merge of what another process committed. Every function here runs with the map's mutex held.
#include "platform/gameservices/DataFile.h"
#include "platform/gameservices/GameData.h"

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
    m_folder = std::move(folder);
    m_known = FileIdentity_s{};
    m_mainState = MainState::Unknown;
    m_readOnly = false;
    m_failing = false;
}

std::string GameData_c::MainPathLocked() const
{
    return m_folder + "/GameData.xml";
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
    if (m_mainState != MainState::Unknown && m_fs.Identify(m_folder + "/GameData.xml") == m_known)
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
        if (!ReadBestLocked(outside, generation, found))
        {
            m_readOnly = true;
            ok = false;
        }
        else if (found)
        {
            notify = MergeOutsideLocked(outside) || notify;
            m_generation = std::max(m_generation, generation);
            if (m_mainState != MainState::Good)
            {
                m_needsWrite = true; // the values came from the backup: the main file must be written again
            }
        }
        m_known = m_fs.Identify(MainPathLocked());
    }
    if (ok && write && (!m_dirty.empty() || m_needsWrite))
    {
        ok = WriteLocked();
    }
    if (lockHandle >= 0)
    {
        m_fs.Unlock(lockHandle);
    }
    return ok;
}

bool GameData_c::ReadBestLocked(Snapshot_t& values, uint64_t& generation, bool& found)
{
    std::string const main = MainPathLocked();
    std::string const paths[2] = {main, main + ".bak"};
    for (std::string const& path : paths)
    {
        bool const isMain = &path == &paths[0];
        std::string bytes;
        ReadResult_s result;
        if (!m_fs.ReadFile(path, bytes, Limits::MaxFileBytes))
        {
            if (errno == ENOENT)
            {
                if (isMain)
                {
                    m_mainState = MainState::Missing;
                }
                continue;
            }
            result.m_reason = std::string("unreadable: ") + std::strerror(errno);
        }
        else
        {
            result = ReadGameData(bytes);
        }
        if (result.m_status == ReadResult_s::Newer)
        {
            Stage::Log("GAME DATA: %s has %s: left untouched, nothing is saved this run\n",
                       FileName(path).c_str(), result.m_reason.c_str());
            return false;
        }
        if (result.m_status != ReadResult_s::Ok)
        {
            MoveAsideLocked(path, result.m_reason);
            if (isMain)
            {
                m_mainState = m_fs.Exists(path) ? MainState::Damaged : MainState::Missing;
            }
            continue;
        }
        for (size_t i = 0; i < result.m_problems.size() && i < MaxProblemLines; ++i)
        {
            Stage::Log("GAME DATA: %s: %s\n", FileName(path).c_str(), result.m_problems[i].c_str());
        }
        if (result.m_problems.size() > MaxProblemLines)
        {
            Stage::Log("GAME DATA: %s: %zu more entries dropped or cut\n", FileName(path).c_str(),
                       result.m_problems.size() - MaxProblemLines);
        }
        if (isMain)
        {
            m_mainState = MainState::Good;
        }
        else
        {
            Stage::Log("GAME DATA: %s read (generation %llu)\n", FileName(path).c_str(),
                       static_cast<unsigned long long>(result.m_generation));
        }
        values = std::move(result.m_values);
        generation = result.m_generation;
        found = true;
        return true;
    }
    return true;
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
    for (auto const& [key, theirs] : outside)
    {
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
        bool const oursIsLater = m_dirty.count(key) != 0;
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
    if (failedStep == nullptr && m_mainState == MainState::Good && !m_fs.Rename(main, backup))
    {
        failedStep = "backup";
        error = errno;
    }
    else if (failedStep == nullptr && !m_fs.Rename(temporary, main))
    {
        failedStep = "rename";
        error = errno;
        // Put the current file back; should that fail too, a load finds it as the backup.
        if (m_mainState == MainState::Good && !m_fs.Rename(backup, main))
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
        // The new file is in place but its name may not be on disk yet: write it again next time.
        m_needsWrite = true;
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
