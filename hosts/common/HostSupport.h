#pragma once
// What both desktop programs share before the program starts: strict whole-number arguments, the
// check that a --script names a file, finding the asset pack (given, next to the program in the build
// tree, or in the installed data folder), and the log sink that keeps a run quiet unless --verbose:
// the loading and file-access progress lines print only when asked for, every other line (errors, the
// host's own reports) always.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stage/Log.h"

namespace Host
{
// Digits only: no sign, no space, no empty text, nothing after them, and a value that fits.
bool ParseWholeNumber(char const* text, std::uint64_t& out);

// True when path names an existing regular file (or a link to one); a folder is not one.
bool IsRegularFile(std::string const& path);

// The folder of the running program (resolved through links); empty when it cannot be read.
std::string ProgramFolder();

// A folder is an asset pack when it holds the two roots every asset name starts with, "Shared" and
// "Gravlin", as folders.
bool IsAssetPack(std::string const& folder);

// The pack to use: the given folder when not empty, otherwise the first of the candidates (each
// relative to programFolder, or absolute) that is a pack. False with a one-line message naming what
// was tried when there is none.
bool FindAssetPack(std::string const& given, std::string const& programFolder,
                   std::vector<std::string> const& candidates, std::string& pack, std::string& error);

// FindAssetPack from the running program's folder; on failure prints "<program>: <message>" to
// standard error. True with assets set to the pack found.
bool ResolveAssetPack(char const* program, std::vector<std::string> const& candidates, std::string& assets);

// The desktop's documents folder, the same on every start so that the options and the game data carry
// over: xdgDataHome/gravlin when it is an absolute path, else home/.local/share/gravlin, created here.
// Empty (the working folder), with a line on standard error, when neither is usable or the folder
// cannot be made.
std::string DesktopDocumentsFolder(char const* xdgDataHome, char const* home);

// Makes the documents folder a --documents names, with its parents, when it is missing. False, with
// "<program>: cannot use the documents folder DIR (cause)" on standard error, when it names something
// that is not a folder or a folder that cannot be made: the program then stops before it saves
// nothing and calls its saves damaged.
bool MakeDocumentsFolder(char const* program, std::string const& folder);

// Whether a window can be shown: an X display or a Wayland display is named, or SDL is told which
// video driver to use (the offscreen one of the tests). Empty values name nothing.
bool HasDisplay(char const* display, char const* waylandDisplay, char const* videoDriver);

// The progress lines of a normal run: the loading phase's banners and percentages, the loading
// screen's image loads, the device line of the boot, the file-access trace and the hosts' start lines.
bool IsProgressLine(std::string_view line);

// Installs a sink that writes every line to standard error except, unless verbose, the verbose-level
// lines and the progress lines.
// Returns the sink it replaced.
Stage::LogSink InstallQuietLog(bool verbose);
} // namespace Host
