/*
 * Builds a pack folder from a manifest by running its entries twice. BuildPack parses the text,
 * runs the entries with the write option off, and only when that succeeds empties the output
 * folder and runs them again with it on. Each run has its own PackContext_c, so claimed paths and
 * loaded fonts do not carry over from the first to the second. CopyPackData adds ready-made files
 * and has to come after BuildPack, which would otherwise delete them or refuse the folder.
 */
#include "tools/assetgen/Pack.h"

#include "tools/assetgen/Kinds.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace AssetGen
{
namespace
{
// Written first into every pack folder: a folder holding it may be emptied by the next run.
constexpr char kMarkerName[] = ".assetgen";

// Accepts a folder that is marked, empty or not there yet. One with files but no marker is
// refused, which protects a folder given by mistake.
bool PrepareOutputFolder(std::filesystem::path const& folder, std::string& error)
{
    std::error_code ec;
    if (std::filesystem::exists(folder / kMarkerName, ec))
    {
        std::filesystem::remove_all(folder, ec);
    }
    else if (std::filesystem::is_directory(folder, ec) && !std::filesystem::is_empty(folder, ec))
    {
        error = "\"" + folder.string() + "\" holds files that no earlier run wrote; not touching it";
        return false;
    }
    std::filesystem::create_directories(folder, ec);
    std::ofstream marker(folder / kMarkerName);
    marker
        << "Placeholder pack written by assetgen; the next build empties this folder and writes it again.\n";
    // The error codes of the calls above are not checked one by one: if the folder could not be
    // made, the marker fails to open and the stream is already in a failed state here.
    if (!marker.flush())
    {
        error = "cannot write into \"" + folder.string() + "\"";
        return false;
    }
    return true;
}
} // namespace

PackContext_c::PackContext_c(PackOptions_s options) : m_options(std::move(options)) {}

// packPath must be relative, because joining an absolute path with operator/ would drop outputDir.
std::string PackContext_c::OutputFile(std::string const& packPath) const
{
    return (std::filesystem::path(m_options.outputDir) / packPath).string();
}

bool PackContext_c::Claim(std::string const& packPath, int line, std::string& error)
{
    // emplace leaves an existing entry alone, so on a clash it->second is the line that claimed
    // the path first.
    auto const [it, added] = m_claims.emplace(packPath, line);
    if (!added)
    {
        error = "\"" + packPath + "\" is made already by line " + std::to_string(it->second);
        return false;
    }
    return true;
}

// The returned font belongs to m_fonts, so the caller must not delete it. A failed load is not
// stored, and a later call for the same path tries again.
TrueTypeFont_c const* PackContext_c::Font(std::string const& path, std::string& error)
{
    std::filesystem::path resolved(path);
    if (resolved.is_relative())
    {
        resolved = std::filesystem::path(m_options.manifestDir) / resolved;
    }
    // Normalising lets "fonts/a.ttf" and "./fonts/a.ttf" share one loaded font.
    std::string const key = resolved.lexically_normal().string();
    auto found = m_fonts.find(key);
    if (found != m_fonts.end())
    {
        return found->second.get();
    }
    auto font = std::make_unique<TrueTypeFont_c>();
    if (!font->Load(key, error))
    {
        return nullptr;
    }
    return m_fonts.emplace(key, std::move(font)).first->second.get();
}

// Runs the entries in manifest order and stops at the first failure, with error filled in by the
// kind or here.
bool RunManifest(std::vector<ManifestLine_s> const& lines, PackOptions_s const& options, int& filesWritten,
                 std::string& error)
{
    PackContext_c pack(options);
    bool good = true;
    for (ManifestLine_s const& line : lines)
    {
        Kind_s const* kind = FindKind(line.kind);
        if (kind == nullptr)
        {
            error = "line " + std::to_string(line.number) + ": unknown kind '" + line.kind +
                    "' (known: " + KindNames() + ")";
            good = false;
            break;
        }
        if (!kind->run(line, pack, error))
        {
            good = false;
            break;
        }
    }
    // Reached after a failure too, so the caller gets the notes and the file count up to that
    // point. Notes are appended to what the vector already holds.
    if (options.notes != nullptr)
    {
        options.notes->insert(options.notes->end(), pack.Notes().begin(), pack.Notes().end());
    }
    filesWritten = pack.FilesWritten();
    return good;
}

bool BuildPack(std::string const& manifestPath, std::string const& outputDir, int& filesWritten,
               std::string& error)
{
    BuildReport_s report;
    bool const good = BuildPack(manifestPath, outputDir, false, report, error);
    filesWritten = report.filesWritten;
    return good;
}

bool BuildPack(std::string const& manifestPath, std::string const& outputDir, bool labels,
               BuildReport_s& report, std::string& error)
{
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in)
    {
        error = "cannot read \"" + manifestPath + "\"";
        return false;
    }
    std::string const text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<ManifestLine_s> lines;
    if (!ParseManifest(text, lines, error))
    {
        return false;
    }
    PackOptions_s options;
    options.outputDir = outputDir;
    // For a bare name such as "pack.txt" this is empty, and relative font paths then resolve
    // against the working directory.
    options.manifestDir = std::filesystem::path(manifestPath).parent_path().string();
    options.write = false;
    int ignored = 0;
    // The order matters: the old folder is emptied only after the first run has succeeded, so a
    // bad entry found there leaves the previous pack in place.
    if (!RunManifest(lines, options, ignored, error) || !PrepareOutputFolder(outputDir, error))
    {
        return false;
    }
    options.write = true;
    options.labels = labels;
    // Set for the second run only, since RunManifest would otherwise append the notes of both
    // runs.
    options.notes = &report.notes;
    return RunManifest(lines, options, report.filesWritten, error);
}

bool CopyPackData(std::string const& sourceDir, std::string const& outputDir, int& filesCopied,
                  std::string& error)
{
    filesCopied = 0;
    std::error_code ec;
    // A missing source folder is no error: it counts as nothing to copy.
    if (!std::filesystem::is_directory(sourceDir, ec))
    {
        return true;
    }
    for (auto const& entry : std::filesystem::recursive_directory_iterator(sourceDir, ec))
    {
        if (!entry.is_regular_file() || entry.path().filename() == ".gitkeep")
        {
            continue;
        }
        // Keeps the subfolders: with sourceDir "data", "data/a/b.txt" goes to "a/b.txt" under
        // outputDir. A file already there is overwritten.
        std::filesystem::path const target =
            std::filesystem::path(outputDir) / entry.path().lexically_relative(sourceDir);
        std::filesystem::create_directories(target.parent_path(), ec);
        if (!std::filesystem::copy_file(entry.path(), target,
                                        std::filesystem::copy_options::overwrite_existing, ec))
        {
            error = "cannot copy \"" + entry.path().string() + "\" to \"" + target.string() + "\"";
            return false;
        }
        ++filesCopied;
    }
    // If the folder cannot be opened the loop body never runs, and ec is what tells this from an
    // empty folder.
    if (ec)
    {
        error = "cannot list \"" + sourceDir + "\": " + ec.message();
        return false;
    }
    return true;
}
} // namespace AssetGen
