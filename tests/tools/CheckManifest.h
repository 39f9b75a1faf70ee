#pragma once
// Checks a manifest text the way the first pass of a build does (nothing written).
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Pack.h"

#include <string>
#include <vector>

namespace ToolsTest
{
inline std::string const kLabelFont = std::string("labelfont ttf=") + GRAVLIN_DEJAVU_TTF + "\n";

// The error, empty when the manifest is good.
inline std::string CheckManifest(std::string const& text)
{
    std::vector<AssetGen::ManifestLine_s> lines;
    std::string error;
    if (!AssetGen::ParseManifest(text, lines, error))
    {
        return error;
    }
    AssetGen::PackOptions_s options;
    options.outputDir = "/nonexistent";
    options.write = false;
    int files = 0;
    return AssetGen::RunManifest(lines, options, files, error) ? std::string() : error;
}
} // namespace ToolsTest
