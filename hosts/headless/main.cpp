// gravlin-headless: the program without a screen. It installs its test game object (with --demo, the
// demo game object), finds the asset pack, then starts the program through the host-side entries
// exactly as a phone host's renderer does (the JVM load hook has nothing to hand over here): the first
// scene loads behind the logo loading screen and runs.
#include <cstdio>
#include <string>

#include "app/HostSide.h"
#include "hosts/common/HostSupport.h"
#include "hosts/headless/DemoGame.h"
#include "hosts/headless/HeadlessHost.h"

int main(int argc, char** argv)
{
    Headless::Options_s options;
    std::string error;
    if (!Headless::ParseOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "gravlin-headless: %s\n%s", error.c_str(), Headless::Usage());
        return 2;
    }
    if (options.help)
    {
        std::fputs(Headless::Usage(), stdout);
        return 0;
    }
    if (!Host::ResolveAssetPack("gravlin-headless", {GRAVLIN_INSTALLED_PACK, GRAVLIN_BUILD_PACK},
                                options.assets))
    {
        return 2;
    }
    Headless::InstallHostGame(options.demo);
    return Headless::Run(options,
                         [](int width, int height) { return App::InitialiseRenderer(width, height); });
}
