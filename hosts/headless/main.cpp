// gravlin-headless: the program without a screen. It installs the game object (with --demo, the demo
// game object), finds the asset pack, reports the game services ready as a phone host does, then starts the
// program through the host-side entries exactly as a phone host's renderer does (the JVM load hook has
// nothing to hand over here): the first scene loads behind the logo loading screen and runs. Without
// --documents the run writes into a fresh temporary folder that is removed at the end, also when SIGINT or
// SIGTERM stops it (the run ends at the next frame, the folder goes, then the signal ends the program), so
// no run leaves saves behind.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/HostSide.h"
#include "engine/main/Game.h"
#include "game/core/Clouds.h"
#include "game/core/GravlinGame.h"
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
    if (!options.documents.empty() && !Host::MakeDocumentsFolder("gravlin-headless", options.documents))
    {
        return 2;
    }
    Headless::InstallHostGame(options.demo);
    if (!options.demo)
    {
        // A script's weather line changes the real game's sky, as the phase system will.
        Headless::SetWeatherHandler(
            [](int type, float blend)
            {
                Gravlin::GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
                if (game != nullptr && game->m_cloudManager != nullptr)
                {
                    game->m_cloudManager->SetWeather(static_cast<Gravlin::Clouds::WeatherTypes::Enum>(type),
                                                     blend);
                }
            });
    }

    std::string temporary;
    if (options.documents.empty())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gravlin-headless-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            std::fprintf(stderr, "gravlin-headless: no temporary documents folder could be made\n");
            return 1;
        }
        temporary = pattern;
        options.documents = temporary;
    }
    Headless::InstallStopSignals();
    int const status =
        Headless::Run(options, [](int width, int height) { return App::InitialiseRenderer(width, height); });
    if (!temporary.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(temporary, ignored);
    }
    if (int const stopped = Headless::StopSignal(); stopped != 0)
    {
        std::signal(stopped, SIG_DFL);
        std::raise(stopped); // the caller sees the program ended by its signal
    }
    return status;
}
