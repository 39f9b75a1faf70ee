#pragma once
// The kinds of manifest entry: one function per kind reads its fields and makes its files, found by
// kind name in one table. A new kind is a function and a row of that table.
#include "tools/assetgen/Manifest.h"

#include <string>
#include <string_view>

namespace AssetGen
{
class PackContext_c;

using KindFn = bool (*)(ManifestLine_s const& line, PackContext_c& pack, std::string& error);

struct Kind_s
{
    std::string_view name;
    KindFn run;
};

// The kind of that name, or null.
Kind_s const* FindKind(std::string_view name);
// "image, sequence, ..." for error messages.
std::string KindNames();

// A frame path pattern: text with exactly one %d, %Nd or %0Nd (N = 1..9); "%%" is a literal '%'.
struct FramePattern_s
{
    std::string prefix;
    std::string suffix;
    int width = 0;
    bool zeroPad = false;

    std::string Format(int number) const;
};

bool ParseFramePattern(std::string_view text, FramePattern_s& pattern, std::string& error);
} // namespace AssetGen
