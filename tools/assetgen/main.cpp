// assetgen: writes the placeholder asset pack described by a manifest into a folder.
// Usage: assetgen MANIFEST OUTPUT_FOLDER [--copy DATA_FOLDER]
//        assetgen --bank TABLE OUTPUT_FOLDER (the sound bank's C++ definitions from its table)
// Exits non-zero with the manifest line at fault, so that a bad manifest fails the build.
#include "tools/assetgen/Pack.h"
#include "tools/assetgen/SoundBank.h"

#include <chrono>
#include <cstdio>
#include <string>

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
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--copy"))
    {
        std::fprintf(stderr, "usage: assetgen MANIFEST OUTPUT_FOLDER [--copy DATA_FOLDER]\n       assetgen "
                             "--bank TABLE OUTPUT_FOLDER\n");
        return 2;
    }
    auto const start = std::chrono::steady_clock::now();
    std::string const manifest = argv[1];
    std::string const output = argv[2];
    std::string error;
    int written = 0;
    if (!AssetGen::BuildPack(manifest, output, written, error))
    {
        std::fprintf(stderr, "assetgen: %s: %s\n", manifest.c_str(), error.c_str());
        return 1;
    }
    int copied = 0;
    if (argc == 5 && !AssetGen::CopyPackData(argv[4], output, copied, error))
    {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %d files made, %d copied into %s in %.2f s\n", written, copied, output.c_str(),
                seconds);
    return 0;
}
