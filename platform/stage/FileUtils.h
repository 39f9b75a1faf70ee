#pragma once
// The stage's file access: asset names resolve under the asset root, the writable documents folder is
// set by the host. Both are set once at start-up; every query is safe from any thread after that.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Stage
{
class FileUtils
{
public:
    static FileUtils& Instance();

    // Folder that holds the application's assets; asset names are resolved below it.
    void SetAssetRoot(std::string root);
    std::string GetAssetRoot() const;

    // The application's writable folder (no trailing "/").
    void SetWritableFolder(std::string folder);
    std::string GetWritableFolder() const;

    // Full path of an asset name: a path already inside the asset root or the writable folder is
    // returned as it is; any other name is taken relative to the asset root (a leading "/" included,
    // so "/Localisation/English.txt" is an asset).
    std::string FullPathForName(std::string const& name) const;
    // The same path written into out, whose storage is reused (no allocation once it is large enough).
    void FullPathForName(std::string const& name, std::string& out) const;

    // Whether a regular file exists at fullPath; size receives its byte count when not null.
    bool FileExistsWithSize(std::string const& fullPath, unsigned int* size) const;

    // Reads the whole file in binary mode into out. False (out empty) when it cannot be read.
    bool ReadWholeFile(std::string const& fullPath, std::vector<unsigned char>& out) const;

    // Disk accesses so far (existence checks and whole-file reads, found or not), for the tests and
    // diagnostics that prove a cache saves them.
    std::uint64_t DiskAccessCount() const { return m_diskAccesses.load(std::memory_order_relaxed); }

    // Counts the changes of the asset root and the writable folder: a full path made under one count
    // is still the full path of its name while the count stays.
    std::uint64_t RootsVersion() const { return m_rootsVersion.load(std::memory_order_acquire); }

private:
    FileUtils() = default;

    mutable std::mutex m_mutex;
    mutable std::atomic<std::uint64_t> m_diskAccesses{0};
    std::atomic<std::uint64_t> m_rootsVersion{0};
    std::string m_assetRoot = ".";
    std::string m_writableFolder = ".";
};
} // namespace Stage
