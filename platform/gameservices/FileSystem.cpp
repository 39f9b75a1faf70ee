// POSIX file operations for the game-data store: plain descriptors, fsync, rename and flock.
#include "platform/gameservices/FileSystem.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace GameServices
{
namespace
{
// Carries out each file step with plain POSIX calls and keeps no state of its own, so threads
// share nothing here but the files themselves. A handle is a descriptor that the caller owns: it
// goes from Create through Write and Sync to Close, or from Lock to Unlock. To replace a file
// durably, the new one is written and synced before Rename, and SyncFolder follows, because the
// rename itself is only on disk once the folder is.
class PosixFileSystem_c final : public FileSystem_i
{
public:
    bool ReadFile(std::string const& path, std::string& out, size_t maxBytes) override
    {
        out.clear();
        int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
        {
            return false;
        }
        char buffer[16384];
        bool ok = true;
        // Stopping above maxBytes still counts as success: the caller sees an oversized file by
        // the length of out. A file of exactly maxBytes takes one more read to find its end.
        while (out.size() <= maxBytes)
        {
            ssize_t const got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
            {
                continue;
            }
            if (got < 0)
            {
                ok = false;
                break;
            }
            if (got == 0)
            {
                break;
            }
            out.append(buffer, static_cast<size_t>(got));
        }
        // close may overwrite errno, and the caller needs the one from the failed read.
        int const saved = errno;
        ::close(fd);
        errno = saved;
        return ok;
    }

    FileIdentity_s Identify(std::string const& path) override
    {
        struct stat info = {};
        FileIdentity_s identity;
        if (::stat(path.c_str(), &info) != 0)
        {
            // A failed stat gives the default identity, so two looks at a missing file compare
            // equal.
            return identity;
        }
        identity.m_exists = true;
        identity.m_device = static_cast<uint64_t>(info.st_dev);
        identity.m_inode = static_cast<uint64_t>(info.st_ino);
        identity.m_size = static_cast<int64_t>(info.st_size);
        // The cast makes the product 64-bit; 2 s and 5 ns give 2000000005.
        identity.m_modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        return identity;
    }

    bool Exists(std::string const& path) override { return ::access(path.c_str(), F_OK) == 0; }

    int Create(std::string const& path) override
    {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }

    bool Write(int handle, std::string_view bytes) override
    {
        // write may take only part of the bytes: if 6 of 10 go out, the next round offers the last
        // 4. Empty input succeeds without a call.
        while (!bytes.empty())
        {
            ssize_t const wrote = ::write(handle, bytes.data(), bytes.size());
            if (wrote < 0 && errno == EINTR)
            {
                continue;
            }
            if (wrote <= 0)
            {
                if (wrote == 0)
                {
                    // A write of zero bytes sets no errno, so one is supplied for the caller to
                    // report.
                    errno = ENOSPC;
                }
                return false;
            }
            bytes.remove_prefix(static_cast<size_t>(wrote));
        }
        return true;
    }

    bool Sync(int handle) override { return ::fsync(handle) == 0; }
    bool Close(int handle) override { return ::close(handle) == 0; }
    bool Rename(std::string const& from, std::string const& to) override
    {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    bool Link(std::string const& from, std::string const& to) override
    {
        return ::link(from.c_str(), to.c_str()) == 0;
    }
    bool Remove(std::string const& path) override { return ::unlink(path.c_str()) == 0; }

    bool SyncFolder(std::string const& folder) override
    {
        // O_DIRECTORY makes the open fail when the path is not a folder.
        int const fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
        {
            return false;
        }
        bool const ok = ::fsync(fd) == 0;
        int const saved = errno;
        ::close(fd);
        errno = saved;
        return ok;
    }

    int Lock(std::string const& path, int waitMs) override
    {
        // A flock belongs to this one open, so a second Lock on the same path waits even within
        // the same process.
        int const fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
        {
            return -1;
        }
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        // Tried without blocking, so that the wait can end at the deadline. The first try comes
        // before the clock is looked at, so a wait of 0 still gets one.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            // Only a busy lock or a signal is worth another try; other errors end the wait at
            // once.
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            {
                ::close(fd);
                return -2;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return fd;
    }

    // The lock file stays: removing it could let two programs hold locks on different files of the
    // same name.
    void Unlock(int handle) override
    {
        ::flock(handle, LOCK_UN);
        ::close(handle);
    }
};
} // namespace

FileSystem_i& PosixFileSystem()
{
    static PosixFileSystem_c s_fileSystem;
    return s_fileSystem;
}
} // namespace GameServices
