// gravlin: the program in a window. It installs the game object (with --demo the demo game), finds the
// asset pack, keeps its documents in the user's data folder unless --documents names one, and starts
// the program through the host-side entries as the phone and headless hosts do: the first scene loads
// behind the logo loading screen and runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/HostSide.h"
#include "hosts/common/HostSupport.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/headless/DemoGame.h"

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
    if (!Host::ResolveAssetPack("gravlin", {GRAVLIN_INSTALLED_PACK, GRAVLIN_BUILD_PACK}, options.assets))
    {
        return 2;
    }
    if (options.documents.empty())
    {
        options.documents = Host::DesktopDocumentsFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    }
    else if (!Host::MakeDocumentsFolder("gravlin", options.documents))
    {
        return 2;
    }
    if (!Host::HasDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                          std::getenv("SDL_VIDEODRIVER")))
    {
        std::fprintf(stderr, "gravlin: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                             "gravlin-headless runs the game without a window, and scripts/play.sh picks it "
                             "by itself\n");
        return 1;
    }
    Headless::InstallHostGame(options.demo);
    return Desktop::Run(options,
                        [](int width, int height) { return App::InitialiseRenderer(width, height); });
}
