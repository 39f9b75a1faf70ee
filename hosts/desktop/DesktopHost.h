#pragma once
// The desktop host: an SDL2 window with a GL ES 2 context drawing through the stage's GL ES 2 backend,
// stepping the scene runner in frames of 1/60 s. Mouse and fingers become touches, arrow keys and a
// controller's left stick become tilt, focus changes become background and foreground, F12 saves a
// screenshot.
#include <cstdint>
#include <string>

namespace Stage
{
class Application;
}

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
};

// False with a message for an unknown option or a bad value.
bool ParseOptions(int argc, char** argv, Options_s& out, std::string& error);

// Opens the window, launches the application and runs the loop until quit or --frames. 0 on success,
// 1 when the window, the GL context or the launch failed, or the final screenshot was not written.
int Run(Options_s const& options, Stage::Application& application);
} // namespace Desktop
