// assetgen: writes the placeholder asset pack described by a manifest into a folder.
// Usage: assetgen MANIFEST OUTPUT_FOLDER [--copy DATA_FOLDER] [--labels]
//        (--labels writes every generated picture's name on it, for debugging)
//        assetgen --bank TABLE OUTPUT_FOLDER (the sound bank's C++ definitions from its table)
// Exits non-zero with the manifest line at fault, so that a bad manifest fails the build.
#include "tools/assetgen/Pack.h"
#include "tools/assetgen/SoundBank.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--bank")
    {
        std::string error;
        if (!AssetGen::WriteBankSources(argv[2], argv[3], error))
        {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    std::vector<std::string> words(argv + 1, argv + argc);
    bool labels = false;
    std::string copyFrom;
    std::vector<std::string> positional;
    bool good = true;
    for (size_t i = 0; i < words.size(); ++i)
    {
        if (words[i] == "--labels")
        {
            labels = true;
        }
        else if (words[i] == "--copy" && i + 1 < words.size() && copyFrom.empty())
        {
            copyFrom = words[++i];
        }
        else if (words[i].rfind("--", 0) == 0)
        {
            good = false;
        }
        else
        {
            positional.push_back(words[i]);
        }
    }
    if (!good || positional.size() != 2)
    {
        std::fprintf(stderr, "usage: assetgen MANIFEST OUTPUT_FOLDER [--copy DATA_FOLDER] [--labels]\n       "
                             "assetgen --bank TABLE OUTPUT_FOLDER\n");
        return 2;
    }
    auto const start = std::chrono::steady_clock::now();
    std::string const& manifest = positional[0];
    std::string const& output = positional[1];
    std::string error;
    AssetGen::BuildReport_s report;
    bool const built = AssetGen::BuildPack(manifest, output, labels, report, error);
    for (std::string const& note : report.notes)
    {
        std::fprintf(stderr, "assetgen: %s\n", note.c_str());
    }
    if (!built)
    {
        std::fprintf(stderr, "assetgen: %s: %s\n", manifest.c_str(), error.c_str());
        return 1;
    }
    int copied = 0;
    if (!copyFrom.empty() && !AssetGen::CopyPackData(copyFrom, output, copied, error))
    {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %d files made, %d copied into %s in %.2f s\n", report.filesWritten, copied,
                output.c_str(), seconds);
    return 0;
}
