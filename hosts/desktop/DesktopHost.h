#pragma once
// The desktop host: an SDL2 window with a GL ES 2 context drawing through the stage's GL ES 2 backend,
// stepping the scene runner in frames of 1/60 s. Mouse and fingers become touches, arrow keys and a
// controller's left stick become tilt, focus changes become background and foreground, F12 saves a
// screenshot.
#include <cstdint>
#include <functional>
#include <string>

namespace Desktop
{
struct Options_s
{
    std::string assets;
    std::string documents;
    std::uint64_t frames = 0; // 0: until the window is closed
    std::string screenshot;   // the last frame is saved here on exit when set
    int width = 405;          // window size in pixels
    int height = 720;
    bool demo = false;    // the demo game object instead of the game object
    bool verbose = false; // print the loading progress lines too
    bool help = false;    // --help: print the options and run nothing
};

// False with a message for an unknown option or a bad value. Counts are digits only and must fit.
bool ParseOptions(int argc, char** argv, Options_s& out, std::string& error);
// Every option with one line of meaning, for --help and after a bad argument.
char const* Usage();

// Starts the program with the drawable's pixel size; false when its launch failed.
using Launch = std::function<bool(int width, int height)>;

// Opens the window, launches the program and runs the loop until quit or --frames. Focus changes go to
// the running application object's background and foreground handlers. 0 on success, 1 when the
// window, the GL context or the launch failed, or the final screenshot was not written.
int Run(Options_s const& options, Launch const& launch);
} // namespace Desktop
