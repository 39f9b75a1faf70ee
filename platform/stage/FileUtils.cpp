/*
 * Turns asset names into full paths and reads files from disk. Both folders are stored without a
 * trailing slash, which the inside test and the joining of names rely on, and one mutex guards
 * them. Setting either folder raises a shared version count, so a caller that keeps resolved paths
 * can tell when they are stale. The disk queries use the path exactly as given, so names must be
 * resolved first.
 */
#include "platform/stage/FileUtils.h"

#include <cstdio>
#include <sys/stat.h>

namespace Stage
{
namespace
{
std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
    {
        path.pop_back();
    }
    return path;
}

// The slash test stops a sibling with the same prefix from matching: for folder "/data/app",
// "/data/app/a.txt" has '/' at index 9 and is inside, while "/data/apple/a.txt" has 'l' there and
// is not. The folder itself does not count as inside.
bool IsInside(std::string const& path, std::string const& folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}
} // namespace

FileUtils& FileUtils::Instance()
{
    static FileUtils instance;
    return instance;
}

void FileUtils::SetAssetRoot(std::string root)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_assetRoot = WithoutTrailingSlash(std::move(root));
    m_rootsVersion.fetch_add(1, std::memory_order_acq_rel);
}

std::string FileUtils::GetAssetRoot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_assetRoot;
}

void FileUtils::SetWritableFolder(std::string folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writableFolder = WithoutTrailingSlash(std::move(folder));
    m_rootsVersion.fetch_add(1, std::memory_order_acq_rel);
}

std::string FileUtils::GetWritableFolder() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writableFolder;
}

std::string FileUtils::FullPathForName(std::string const& name) const
{
    std::string path;
    FullPathForName(name, path);
    return path;
}

// The name must not be the same string as out, because out is overwritten with the root before the
// name is appended. An empty name gives the root plus "/".
void FileUtils::FullPathForName(std::string const& name, std::string& out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (IsInside(name, m_assetRoot) || IsInside(name, m_writableFolder))
    {
        out.assign(name);
        return;
    }
    size_t start = 0;
    while (start < name.size() && name[start] == '/')
    {
        ++start;
    }
    out.assign(m_assetRoot).append("/").append(name, start, std::string::npos);
}

bool FileUtils::FileExistsWithSize(std::string const& fullPath, unsigned int* size) const
{
    m_diskAccesses.fetch_add(1, std::memory_order_relaxed);
    struct stat info
    {
    };
    if (stat(fullPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        return false;
    }
    if (size != nullptr)
    {
        *size = static_cast<unsigned int>(info.st_size);
    }
    return true;
}

bool FileUtils::ReadWholeFile(std::string const& fullPath, std::vector<unsigned char>& out) const
{
    out.clear();
    m_diskAccesses.fetch_add(1, std::memory_order_relaxed);
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (file == nullptr)
    {
        return false;
    }
    unsigned char buffer[16384];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        out.insert(out.end(), buffer, buffer + got);
    }
    // fread returns 0 both at the end of the file and on an error, so the error flag must be read
    // before fclose.
    bool const ok = std::ferror(file) == 0;
    std::fclose(file);
    if (!ok)
    {
        out.clear();
    }
    return ok;
}
} // namespace Stage
