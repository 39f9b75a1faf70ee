// gravlin: the program in a window. It installs the game object (with --demo the demo game), finds the
// asset pack, keeps its documents in the user's data folder unless --documents names one, and starts
// the program through the host-side entries as the phone and headless hosts do: the first scene loads
// behind the logo loading screen and runs.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/HostSide.h"
#include "hosts/common/HostSupport.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/headless/DemoGame.h"

namespace
{
// The desktop's documents folder: $XDG_DATA_HOME/gravlin, else ~/.local/share/gravlin, created here.
// Empty (the working folder) when neither variable is set or the folder cannot be made.
std::string DefaultDocumentsFolder()
{
    std::filesystem::path folder;
    char const* data = std::getenv("XDG_DATA_HOME");
    char const* home = std::getenv("HOME");
    if (data != nullptr && data[0] == '/')
    {
        folder = std::filesystem::path(data) / "gravlin";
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
    if (error)
    {
        std::fprintf(stderr, "gravlin: cannot make the documents folder %s (%s)\n", folder.c_str(),
                     error.message().c_str());
        return std::string();
    }
    return folder.string();
}
} // namespace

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
        options.documents = DefaultDocumentsFolder();
    }
    Headless::InstallHostGame(options.demo);
    return Desktop::Run(options,
                        [](int width, int height) { return App::InitialiseRenderer(width, height); });
}
