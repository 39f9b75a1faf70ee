// The asset generator writing the whole placeholder pack from the project's manifest: as it stands
// (drawings rasterised wherever a rule and an SVG give one) and with its draw rules removed (every
// picture a box) and with its sound rules removed (every bank sound a tone), side by side, so the
// costs of the drawings and of the sound recipes show as ratios. The pack must stay well under 30 s in
// the release tree.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/assetgen/Pack.h"

namespace
{
namespace fs = std::filesystem;

fs::path const kScratch = fs::temp_directory_path() / ("assetgen_bench_" + std::to_string(getpid()));

// Removes the scratch folder when the program ends.
struct ScratchCleaner_s
{
    ~ScratchCleaner_s()
    {
        std::error_code ec;
        fs::remove_all(kScratch, ec);
    }
} const kCleaner;

// A copy of the manifest (and the sound-bank table and rules it names, and its drawings' folder)
// into folder, each line passed through edit.
template <typename Edit>
std::string EditedManifest(char const* folderName, Edit edit)
{
    fs::path const source(GRAVLIN_ASSET_MANIFEST);
    fs::path const folder = kScratch / folderName;
    fs::create_directories(folder);
    std::ifstream in(source);
    std::ofstream out(folder / "manifest.txt");
    for (std::string line; std::getline(in, line);)
    {
        out << edit(line) << '\n';
    }
    for (char const* name : {"soundbank.txt", "soundrules.txt"})
    {
        fs::copy_file(source.parent_path() / name, folder / name, fs::copy_options::overwrite_existing);
    }
    std::error_code ec;
    fs::create_directory_symlink(source.parent_path() / "art", folder / "art",
                                 ec); // the drawings as they are
    return (folder / "manifest.txt").string();
}

// Without its draw rules: every picture a box.
std::string BoxesOnlyManifest()
{
    return EditedManifest("boxes",
                          [](std::string const& line) { return line.rfind("draw ", 0) == 0 ? "" : line; });
}

// Without the sound rules: every bank name its tone.
std::string TonesOnlyManifest()
{
    return EditedManifest(
        "tones", [](std::string const& line)
        { return line.rfind("soundbank ", 0) == 0 ? std::string("soundbank table=soundbank.txt") : line; });
}

void BuildOnce(benchmark::State& state, std::string const& manifest, std::string const& output)
{
    AssetGen::BuildReport_s report;
    std::string error;
    if (!AssetGen::BuildPack(manifest, output, false, report, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["files"] = report.filesWritten;
    state.counters["notes"] = static_cast<double>(report.notes.size());
}

void BM_PackWithDrawings(benchmark::State& state)
{
    for (auto _ : state)
    {
        BuildOnce(state, GRAVLIN_ASSET_MANIFEST, (kScratch / "drawn").string());
    }
}
BENCHMARK(BM_PackWithDrawings)->Unit(benchmark::kMillisecond);

void BM_PackBoxesOnly(benchmark::State& state)
{
    std::string const manifest = BoxesOnlyManifest();
    for (auto _ : state)
    {
        BuildOnce(state, manifest, (kScratch / "boxed").string());
    }
}
BENCHMARK(BM_PackBoxesOnly)->Unit(benchmark::kMillisecond);

void BM_PackTonesOnly(benchmark::State& state)
{
    std::string const manifest = TonesOnlyManifest();
    for (auto _ : state)
    {
        BuildOnce(state, manifest, (kScratch / "toned").string());
    }
}
BENCHMARK(BM_PackTonesOnly)->Unit(benchmark::kMillisecond);
} // namespace
