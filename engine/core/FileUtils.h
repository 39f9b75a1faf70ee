#pragma once
// File operations of the engine layer, on top of the stage's file access: existence and size of an
// asset, removal, the documents folder and plain path-string helpers. Folder creation and folder
// walks do nothing on this platform (assets are read-only, the documents folder already exists).
#include <functional>
#include <string>

namespace Engine::General::FileUtils
{
/// Resolves name through the stage (asset root or writable folder), logs "FILE ACCESS: <full path>"
/// and returns whether a regular file is there; size, when not null, receives its byte count.
/// A null name is no file.
bool FileExists(char const* name, unsigned int* size);
bool FileExists(std::string const& name, unsigned int* size);

/// Removes the file at path with the C library's remove(); returns its result (0 on success).
int DeleteFile(std::string const& path);

/// The application's writable folder, without a trailing "/".
std::string GetDocumentsFolder();

/// path + "/" + name; no check for a separator already present.
std::string AppendFolderToPath(std::string const& path, std::string const& name);

/// The part after the last "/", or the whole path when it has none.
std::string ExtractFileName(std::string const& path);

/// ExtractFileName(path) cut before its last "." (unchanged when it has none).
std::string ExtractFileNameNoExtension(std::string const& path);

/// Does nothing on this platform.
void CreateFolder(std::string const& path);

/// Does nothing on this platform: callback is never called.
void ForEachFileInFolder(std::string const& folder, std::string const& pattern,
                         std::function<void(std::string const& fileName)> const& callback);

/// CreateFolder for every prefix of path that ends before a "/" or "\\", then for the whole path.
/// Only the first 299 characters of path are used.
void CreateFolders(std::string const& path);
} // namespace Engine::General::FileUtils
