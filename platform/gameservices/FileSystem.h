#pragma once
// The file operations of the game-data store, behind one interface so that a test can fail any step.
// Every call sets errno when it fails. The real one is POSIX; it is safe from any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace GameServices
{
// What tells two versions of a file apart: a commit renames a new file into place, so the inode changes.
struct FileIdentity_s
{
    bool m_exists = false;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    int64_t m_size = 0;
    int64_t m_modifiedNs = 0;

    bool operator==(FileIdentity_s const&) const = default;
};

class FileSystem_i
{
public:
    virtual ~FileSystem_i() = default;

    // Reads at most maxBytes + 1 bytes (so a caller sees that the file is too big). False when missing
    // (errno ENOENT) or unreadable.
    virtual bool ReadFile(std::string const& path, std::string& out, size_t maxBytes) = 0;
    virtual FileIdentity_s Identify(std::string const& path) = 0;
    virtual bool Exists(std::string const& path) = 0;

    // Creates or truncates a file for writing; a handle, or -1.
    virtual int Create(std::string const& path) = 0;
    virtual bool Write(int handle, std::string_view bytes) = 0;
    virtual bool Sync(int handle) = 0; // the file's data on disk
    virtual bool Close(int handle) = 0;
    virtual bool Rename(std::string const& from, std::string const& to) = 0;
    // A second name for an existing file (fails when `to` exists).
    virtual bool Link(std::string const& from, std::string const& to) = 0;
    virtual bool Remove(std::string const& path) = 0;
    virtual bool SyncFolder(std::string const& folder) = 0; // the folder's entries on disk

    // An advisory lock between processes on this file (created when missing): a handle, -1 when the
    // file cannot be opened, -2 when another holder keeps it past the wait.
    virtual int Lock(std::string const& path, int waitMs) = 0;
    virtual void Unlock(int handle) = 0;
};

// The process's POSIX file system.
FileSystem_i& PosixFileSystem();
} // namespace GameServices
