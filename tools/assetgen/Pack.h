#pragma once
// Building the placeholder pack: runs the manifest's entries in order against one output folder,
// first as a check that writes nothing, then for real. Owns the loaded fonts and the record of which
// manifest line made which pack file (no file may be made twice).
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Raster.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace AssetGen
{
struct PackOptions_s
{
    std::string outputDir;   // root of the pack; pack paths are relative to it
    std::string manifestDir; // relative font paths start here
    bool write = true;       // false: check every entry and load its inputs, write nothing
};

class PackContext_c
{
public:
    explicit PackContext_c(PackOptions_s options);

    bool Writing() const { return m_options.write; }
    std::string const& ManifestDir() const { return m_options.manifestDir; }
    std::string OutputFile(std::string const& packPath) const;
    // Records that `line` makes `packPath`; false when an earlier line made it already.
    bool Claim(std::string const& packPath, int line, std::string& error);
    // The TrueType font at `path` (relative paths from the manifest folder), loaded once; null on failure.
    TrueTypeFont_c const* Font(std::string const& path, std::string& error);

    void SetLabelFont(TrueTypeFont_c const* font) { m_labelFont = font; }
    TrueTypeFont_c const* LabelFont() const { return m_labelFont; }
    // Names a sprite may be made from (sheet names and animation names of the sheets so far), for
    // entries that refer to them.
    void AddSpriteName(std::string name) { m_spriteNames.insert(std::move(name)); }
    bool HasSpriteName(std::string const& name) const { return m_spriteNames.count(name) != 0; }
    void CountFile() { ++m_filesWritten; }
    int FilesWritten() const { return m_filesWritten; }

private:
    PackOptions_s m_options;
    std::map<std::string, std::unique_ptr<TrueTypeFont_c>> m_fonts; // owned, by resolved path
    std::map<std::string, int> m_claims;                            // pack path -> manifest line
    std::set<std::string> m_spriteNames;
    TrueTypeFont_c const* m_labelFont = nullptr; // borrowed from m_fonts
    int m_filesWritten = 0;
};

// Runs every entry once with the given options. Errors read "line N: ...".
bool RunManifest(std::vector<ManifestLine_s> const& lines, PackOptions_s const& options, int& filesWritten,
                 std::string& error);

// Reads the manifest, checks all of it, empties the output folder (only when an earlier run made it,
// or when it is empty) and writes the pack.
bool BuildPack(std::string const& manifestPath, std::string const& outputDir, int& filesWritten,
               std::string& error);

// Copies every file under `sourceDir` to the same relative path under `outputDir` (".gitkeep" files
// excepted). A missing source folder copies nothing.
bool CopyPackData(std::string const& sourceDir, std::string const& outputDir, int& filesCopied,
                  std::string& error);
} // namespace AssetGen
