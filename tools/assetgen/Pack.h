#pragma once
// Building the placeholder pack: runs the manifest's entries in order against one output folder,
// first as a check that writes nothing, then for real. Owns the loaded fonts and the record of which
// manifest line made which pack file (no file may be made twice).
#include "tools/assetgen/Drawings.h"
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
    bool labels = false;     // true: every generated picture also carries its name, for debugging
    // Borrowed, may be null: receives the run's generator lines (a drawing missing or broken, a
    // frame drawn as a box instead). The check pass reads no drawings and adds none.
    std::vector<std::string>* notes = nullptr;
};

class PackContext_c
{
public:
    explicit PackContext_c(PackOptions_s options);

    bool Writing() const { return m_options.write; }
    bool Labels() const { return m_options.labels; }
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
    DrawingSet_c& Drawings() { return m_drawings; }
    std::vector<std::string>& Notes() { return m_notes; }

private:
    PackOptions_s m_options;
    std::map<std::string, std::unique_ptr<TrueTypeFont_c>> m_fonts; // owned, by resolved path
    std::map<std::string, int> m_claims;                            // pack path -> manifest line
    std::set<std::string> m_spriteNames;
    TrueTypeFont_c const* m_labelFont = nullptr; // borrowed from m_fonts
    int m_filesWritten = 0;
    DrawingSet_c m_drawings;
    std::vector<std::string> m_notes;
};

// Runs every entry once with the given options. Errors read "line N: ...".
bool RunManifest(std::vector<ManifestLine_s> const& lines, PackOptions_s const& options, int& filesWritten,
                 std::string& error);

struct BuildReport_s
{
    int filesWritten = 0;
    std::vector<std::string> notes; // the generator lines of the writing pass, in the order met
};

// Reads the manifest, checks all of it, empties the output folder (only when an earlier run made it,
// or when it is empty) and writes the pack; labels as PackOptions_s::labels.
bool BuildPack(std::string const& manifestPath, std::string const& outputDir, bool labels,
               BuildReport_s& report, std::string& error);
// The same without labels, dropping the generator lines.
bool BuildPack(std::string const& manifestPath, std::string const& outputDir, int& filesWritten,
               std::string& error);

// Copies every file under `sourceDir` to the same relative path under `outputDir` (".gitkeep" files
// excepted). A missing source folder copies nothing.
bool CopyPackData(std::string const& sourceDir, std::string const& outputDir, int& filesCopied,
                  std::string& error);
} // namespace AssetGen
