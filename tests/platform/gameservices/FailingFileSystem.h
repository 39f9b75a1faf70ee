#pragma once
// The real file system with one step that fails, a given number of times: the seam of the tests of
// every file that is replaced through a temporary file (the game data, the options).
#include <cerrno>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gameservices/FileSystem.h"

namespace GameDataTest
{
using GameServices::FileIdentity_s;
using GameServices::FileSystem_i;
using GameServices::PosixFileSystem;

// The real file system with one step that fails, a given number of times.
class FailingFileSystem_c final : public FileSystem_i
{
public:
    enum class Step
    {
        None,
        Read,
        Create,
        Write,
        Sync,
        Backup,
        Rename,
        SyncFolder,
    };
    Step m_failStep = Step::None;
    int m_failures = 1; // how many times the step fails before it works again
    int m_error = EIO;
    bool m_lockBusy = false;    // another process keeps the lock
    bool m_noHardLinks = false; // a file system that makes no hard links (EPERM)
    std::string m_readSuffix;   // Step::Read fails only for paths ending so (empty: every path)
    // Called after every step that changes the folder, with the step's name.
    std::function<void(char const*)> m_afterChange;

    bool ReadFile(std::string const& path, std::string& out, size_t maxBytes) override
    {
        bool const matches = m_readSuffix.empty() || (path.size() >= m_readSuffix.size() &&
                                                      path.compare(path.size() - m_readSuffix.size(),
                                                                   m_readSuffix.size(), m_readSuffix) == 0);
        if (matches && m_real.Exists(path) && Fails(Step::Read))
        {
            out.clear();
            return false;
        }
        return m_real.ReadFile(path, out, maxBytes);
    }
    FileIdentity_s Identify(std::string const& path) override { return m_real.Identify(path); }
    bool Exists(std::string const& path) override { return m_real.Exists(path); }
    int Create(std::string const& path) override
    {
        int const handle = Fails(Step::Create) ? -1 : m_real.Create(path);
        Changed("create");
        return handle;
    }
    bool Write(int handle, std::string_view bytes) override
    {
        if (Fails(Step::Write))
        {
            m_real.Write(handle, bytes.substr(0, bytes.size() / 2)); // a full disk takes part of it
            errno = m_error;
            return false;
        }
        return m_real.Write(handle, bytes);
    }
    bool Sync(int handle) override { return !Fails(Step::Sync) && m_real.Sync(handle); }
    bool Close(int handle) override { return m_real.Close(handle); }
    bool Rename(std::string const& from, std::string const& to) override
    {
        bool const ok = !Fails(IsBackup(to) ? Step::Backup : Step::Rename) && m_real.Rename(from, to);
        Changed("rename");
        return ok;
    }
    bool Link(std::string const& from, std::string const& to) override
    {
        if (m_noHardLinks)
        {
            errno = EPERM;
            return false;
        }
        bool const ok = !Fails(IsBackup(to) ? Step::Backup : Step::Rename) && m_real.Link(from, to);
        Changed("link");
        return ok;
    }
    bool Remove(std::string const& path) override
    {
        bool const ok = m_real.Remove(path);
        Changed("remove");
        return ok;
    }
    bool SyncFolder(std::string const& folder) override
    {
        return !Fails(Step::SyncFolder) && m_real.SyncFolder(folder);
    }
    int Lock(std::string const& path, int waitMs) override
    {
        return m_lockBusy ? -2 : m_real.Lock(path, waitMs);
    }
    void Unlock(int handle) override { m_real.Unlock(handle); }

private:
    static bool IsBackup(std::string const& path)
    {
        return path.size() > 4 && path.compare(path.size() - 4, 4, ".bak") == 0;
    }
    void Changed(char const* step)
    {
        if (m_afterChange)
        {
            m_afterChange(step);
        }
    }
    bool Fails(Step step)
    {
        if (step != m_failStep || m_failures <= 0)
        {
            return false;
        }
        --m_failures;
        errno = m_error;
        return true;
    }
    FileSystem_i& m_real = PosixFileSystem();
};
} // namespace GameDataTest
