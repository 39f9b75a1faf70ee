// gravlin-headless: the program without a screen. It installs its test game object (with --demo, the
// demo game object), then starts the program through the host-side entries exactly as a phone host's
// renderer does (the JVM load hook has nothing to hand over here): the first scene loads behind the
// logo loading screen and runs.
#include <cstdio>
#include <string>

#include "app/HostSide.h"
#include "hosts/headless/DemoGame.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/TestGame.h"

int main(int argc, char** argv)
{
    Headless::Options_s options;
    std::string error;
    if (!Headless::ParseOptions(argc, argv, options, error))
    {
        std::fprintf(
            stderr,
            "gravlin-headless: %s\n"
            "usage: gravlin-headless [--frames N] [--time-of-day T] [--assets DIR] "
            "[--documents DIR] [--script FILE] [--fail-on TEXT]... [--gles2] [--demo] [--capture DIR] "
            "[--capture-frames 1,60,600|every:N] [--audio loopback|none] [--audio-wav FILE]\n",
            error.c_str());
        return 2;
    }
    // The game object lives until the process ends, as the program's does.
    if (options.demo)
    {
        App::SetGameFactory([]() -> Engine::SpecificGame_i* { return new Headless::DemoGame_c(); });
    }
    else
    {
        App::SetGameFactory([]() -> Engine::SpecificGame_i* { return new Headless::TestGame_c(); });
    }
    return Headless::Run(options,
                         [](int width, int height) { return App::InitialiseRenderer(width, height); });
}
