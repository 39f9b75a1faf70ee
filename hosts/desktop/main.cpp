// gravlin: the program in a window. It installs the hosts' current game object (the test game, with
// --demo the demo game), finds the asset pack, and starts the program through the host-side entries
// as the phone and headless hosts do: the first scene loads behind the logo loading screen and runs.
#include <cstdio>
#include <string>

#include "app/HostSide.h"
#include "hosts/common/HostSupport.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/headless/DemoGame.h"
#include "hosts/headless/TestGame.h"

int main(int argc, char** argv)
{
    Desktop::Options_s options;
    std::string error;
    if (!Desktop::ParseOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "gravlin: %s\n%s", error.c_str(), Desktop::Usage());
        return 2;
    }
    if (options.help)
    {
        std::fputs(Desktop::Usage(), stdout);
        return 0;
    }
    std::string pack;
    if (!Host::FindAssetPack(options.assets, Host::ProgramFolder(),
                             {GRAVLIN_INSTALLED_PACK, GRAVLIN_BUILD_PACK}, pack, error))
    {
        std::fprintf(stderr, "gravlin: %s\n", error.c_str());
        return 2;
    }
    options.assets = pack;
    // The game object lives until the process ends, as the program's does.
    if (options.demo)
    {
        App::SetGameFactory([]() -> Engine::SpecificGame_i* { return new Headless::DemoGame_c(); });
    }
    else
    {
        App::SetGameFactory([]() -> Engine::SpecificGame_i* { return new Headless::TestGame_c(); });
    }
    return Desktop::Run(options,
                        [](int width, int height) { return App::InitialiseRenderer(width, height); });
}
