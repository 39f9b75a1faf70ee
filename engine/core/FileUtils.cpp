// File operations of the engine layer on the stage's file access; see FileUtils.h.
#include "engine/core/FileUtils.h"

#include <cstdio>

#include "engine/core/DebugPrintf.h"
#include "platform/stage/FileUtils.h"

namespace Engine::General::FileUtils
{
namespace
{
// Longest path CreateFolders works on, matching the fixed path buffers of the platform layer.
constexpr std::size_t kMaxFolderPathLength = 299;
} // namespace

bool FileExists(char const* name, unsigned int* size)
{
    // Must come before the forwarding call: building a std::string from a null pointer is
    // undefined. size is left unwritten on this path.
    if (name == nullptr)
    {
        DebugPrintf("FILE ACCESS: no file name\n");
        return false;
    }
    return FileExists(std::string(name), size);
}

bool FileExists(std::string const& name, unsigned int* size)
{
    // The name is resolved once, so the logged path is exactly the one probed.
    Stage::FileUtils const& files = Stage::FileUtils::Instance();
    std::string const fullPath = files.FullPathForName(name);
    DebugPrintf("FILE ACCESS: %s\n", fullPath.c_str());
    return files.FileExistsWithSize(fullPath, size);
}

// Takes path as given, without the FullPathForName lookup that FileExists does.
int DeleteFile(std::string const& path)
{
    return std::remove(path.c_str());
}

std::string GetDocumentsFolder()
{
    return Stage::FileUtils::Instance().GetWritableFolder();
}

std::string AppendFolderToPath(std::string const& path, std::string const& name)
{
    return path + "/" + name;
}

std::string ExtractFileName(std::string const& path)
{
    // Only "/" separates here, while CreateFolders also splits at "\\". A path ending in "/" gives
    // an empty name.
    std::size_t const slash = path.find_last_of('/');
    if (slash == std::string::npos)
    {
        return path;
    }
    return path.substr(slash + 1);
}

std::string ExtractFileNameNoExtension(std::string const& path)
{
    // Dropping the folders first keeps a dot in a folder name from being taken for the extension:
    // "v1.2/readme" stays "readme". Only the last dot cuts, so "a.tar.gz" gives "a.tar" and ".cfg"
    // gives an empty string.
    std::string name = ExtractFileName(path);
    std::size_t const dot = name.find_last_of('.');
    if (dot != std::string::npos)
    {
        name.erase(dot);
    }
    return name;
}

void CreateFolder(std::string const& /*path*/) {}

void ForEachFileInFolder(std::string const& /*folder*/, std::string const& /*pattern*/,
                         std::function<void(std::string const& fileName)> const& /*callback*/)
{
}

void CreateFolders(std::string const& path)
{
    std::string const limited = path.substr(0, kMaxFolderPathLength);
    for (std::size_t i = 0; i < limited.size(); ++i)
    {
        if (limited[i] == '/' || limited[i] == '\\')
        {
            // The prefix excludes the separator, so parents come before children: "a/b/c" asks for
            // "a", "a/b" and, after the loop, "a/b/c". A leading "/" asks for the empty string.
            CreateFolder(limited.substr(0, i));
        }
    }
    CreateFolder(limited);
}
} // namespace Engine::General::FileUtils
