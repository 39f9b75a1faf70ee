// Argument checks, the asset-pack search and the quiet log of the desktop programs.
#include "hosts/common/HostSupport.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

namespace Host
{
// Turns command-line text into checked numbers and folders, and filters the log by line. The asset
// search starts in ResolveAssetPack, which fetches the program's own folder and passes it to
// FindAssetPack, where every folder considered goes through IsAssetPack. Filesystem calls are made
// in their error_code forms, so a missing or unreadable path becomes a return value or a message
// instead of an exception. InstallQuietLog puts IsProgressLine behind the stage's log sink, which
// then judges each line by its text and its level.
bool ParseWholeNumber(char const* text, std::uint64_t& out)
{
    if (text == nullptr || *text == '\0')
    {
        return false;
    }
    std::uint64_t value = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (char const* c = text; *c != '\0'; ++c)
    {
        if (*c < '0' || *c > '9')
        {
            return false;
        }
        std::uint64_t const digit = static_cast<std::uint64_t>(*c - '0');
        // Tested before multiplying, because unsigned arithmetic would wrap silently. The maximum
        // is 18446744073709551615: with value at 1844674407370955161 a digit 5 still passes, since
        // (kMax - 5) / 10 is the same number, while a digit 6 gives a limit of 1844674407370955160
        // and is refused.
        if (value > (kMax - digit) / 10)
        {
            return false;
        }
        value = value * 10 + digit;
    }
    // Written only on success, so a refused argument leaves the caller's default in place.
    out = value;
    return true;
}

bool IsRegularFile(std::string const& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string ProgramFolder()
{
    std::error_code error;
    std::filesystem::path const program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
    {
        return {};
    }
    return program.parent_path().string();
}

bool IsAssetPack(std::string const& folder)
{
    std::error_code error;
    std::filesystem::path const root(folder);
    // An empty folder is refused first: joined to "Shared" it would become a relative path and be
    // looked up in the working folder.
    return !folder.empty() && std::filesystem::is_directory(root / "Shared", error) &&
           std::filesystem::is_directory(root / "Gravlin", error);
}

bool FindAssetPack(std::string const& given, std::string const& programFolder,
                   std::vector<std::string> const& candidates, std::string& pack, std::string& error)
{
    // A folder given by name is final. When it is no pack the search fails here and does not fall
    // back to a candidate, so a mistyped path cannot start the program on other assets.
    if (!given.empty())
    {
        if (IsAssetPack(given))
        {
            pack = given;
            return true;
        }
        error = "--assets " + given + " is not an asset pack (no Shared and Gravlin folders in it)";
        return false;
    }
    std::string tried;
    for (std::string const& candidate : candidates)
    {
        std::filesystem::path path(candidate);
        if (path.is_relative())
        {
            // Without a program folder a relative candidate would resolve against the working
            // folder, so it is skipped and does not appear in the message either.
            if (programFolder.empty())
            {
                continue;
            }
            path = std::filesystem::path(programFolder) / path;
        }
        // Works on the text alone: "/opt/app/bin" with "../assets" becomes "/opt/app/assets",
        // which also keeps the message readable.
        std::string const folder = path.lexically_normal().string();
        if (IsAssetPack(folder))
        {
            pack = folder;
            return true;
        }
        tried += (tried.empty() ? "" : ", ") + folder;
    }
    error = "no asset pack found (looked in " + (tried.empty() ? std::string("no folder") : tried) +
            "); name one with --assets DIR";
    return false;
}

bool ResolveAssetPack(char const* program, std::vector<std::string> const& candidates, std::string& assets)
{
    std::string pack;
    std::string error;
    // assets is both the request and the result. The answer goes to a separate string, so a
    // failure leaves the request as it was.
    if (!FindAssetPack(assets, ProgramFolder(), candidates, pack, error))
    {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return false;
    }
    assets = pack;
    return true;
}

bool MakeDocumentsFolder(char const* program, std::string const& folder)
{
    std::error_code error;
    std::filesystem::file_status const status = std::filesystem::status(folder, error);
    std::string cause;
    if (std::filesystem::is_directory(status))
    {
        return true;
    }
    // When the status cannot be read this is false as well, so the creation below is tried and its
    // error supplies the cause.
    if (std::filesystem::exists(status))
    {
        cause = "it is not a folder";
    }
    else if (!std::filesystem::create_directories(folder, error) || error)
    {
        cause = error ? error.message() : std::string("it could not be made");
    }
    else
    {
        return true;
    }
    std::fprintf(stderr, "%s: cannot use the documents folder %s (%s)\n", program, folder.c_str(),
                 cause.c_str());
    return false;
}

bool HasDisplay(char const* display, char const* waylandDisplay, char const* videoDriver)
{
    auto named = [](char const* value) { return value != nullptr && value[0] != '\0'; };
    return named(display) || named(waylandDisplay) || named(videoDriver);
}

bool IsProgressLine(std::string_view line)
{
    static constexpr std::string_view kPrefixes[] = {
        "Game_c::",
        "Load Progress: ",
        "Textures Load Progress: ",
        "Partical Load Progress: ",
        "SetUpLoad : ",
        "LOADING SCREEN TEXTURE LOAD: ",
        "ANDROID : ",
        "headless: start",
        "desktop: start",
    };
    for (std::string_view const prefix : kPrefixes)
    {
        if (line.starts_with(prefix))
        {
            return true;
        }
    }
    // "FILE ACCESS: <path>" traces a lookup; "FILE ACCESS: no file name" reports a fault.
    std::string_view const fileAccess = "FILE ACCESS: ";
    if (line.starts_with(fileAccess))
    {
        return !line.substr(fileAccess.size()).starts_with("no file name");
    }
    // "3/7 AdvancedSprite_c::CacheSpriteSheet ...": the running count of the cache steps.
    std::size_t i = 0;
    // Moves the shared i past a run of digits and tells whether there was at least one, so calling
    // it twice reads both sides of the slash.
    auto digits = [&line, &i]()
    {
        std::size_t const start = i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        {
            ++i;
        }
        return i > start;
    };
    if (!digits() || i >= line.size() || line[i] != '/')
    {
        return false;
    }
    ++i;
    // In "3/7 Name" the second run ends at index 3, on the space, and the line counts as progress;
    // "3/7" with nothing after it does not.
    return digits() && i < line.size() && line[i] == ' ';
}

Stage::LogSink InstallQuietLog(bool verbose)
{
    return Stage::SetLogSink(
        [verbose](std::string_view line)
        {
            // The level belongs to the line being logged, so it is asked for inside the sink, not
            // at installation.
            if (verbose || (Stage::CurrentLineLevel() != Stage::LogLevel::Verbose && !IsProgressLine(line)))
            {
                // Written by length, since a string_view need not end in a null character; no
                // newline is added.
                std::fwrite(line.data(), 1, line.size(), stderr);
            }
        });
}
std::string DesktopDocumentsFolder(char const* xdgDataHome, char const* home)
{
    std::filesystem::path folder;
    // The leading slash rules out empty and relative values, which would tie the folder to
    // wherever the program was started.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
    {
        folder = std::filesystem::path(xdgDataHome) / "gravlin";
    }
    else if (home != nullptr && home[0] != '\0')
    {
        folder = std::filesystem::path(home) / ".local" / "share" / "gravlin";
    }
    else
    {
        std::fprintf(stderr,
                     "gravlin: neither XDG_DATA_HOME nor HOME is set; documents go to the working folder\n");
        return std::string();
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error is tested, not the returned bool, which is false when the folder already exists,
    // as it does on every start after the first.
    if (error)
    {
        std::fprintf(stderr, "gravlin: cannot make the documents folder %s (%s)\n", folder.c_str(),
                     error.message().c_str());
        return std::string();
    }
    return folder.string();
}
} // namespace Host
