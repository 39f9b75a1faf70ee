// The host-side entries: the game factory and the renderer initialisation (first start, or the GL
// context re-created). The audio-pause toggle lives in AudioPause.cpp.
#include "app/HostSide.h"

#include <utility>

#include "app/GameApplication.h"
#include "engine/core/DebugPrintf.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"

namespace App
{
namespace
{
GameFactory s_gameFactory;
GameApplication_c* s_application = nullptr; // owned; lives until the process ends
bool s_launched = false;                    // the launch of s_application succeeded
} // namespace

void SetGameFactory(GameFactory factory)
{
    s_gameFactory = std::move(factory);
}

Engine::SpecificGame_i* CreateGame()
{
    return s_gameFactory ? s_gameFactory() : nullptr;
}

bool InitialiseRenderer(int width, int height)
{
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    if (s_launched && runner.HasView())
    {
        runner.ReinitialisePrimitives();
        runner.InvalidateStateCache();
        runner.ReloadDefaultShaders();
        runner.ReloadAllTextures();
        runner.PostComeToForeground();
        runner.RestoreGLDefaults();
        return true;
    }
    if (s_application != nullptr)
    {
        // A failed launch may leave a view behind, but no running program: nothing to reload, and
        // starting again would make a second game object.
        DebugPrintf(
            "APP: renderer initialised again but the program is not running (its launch failed), ignored\n");
        return false;
    }
    Stage::View::Instance().SetFrameSize(Stage::Size{static_cast<float>(width), static_cast<float>(height)});
    s_application = new GameApplication_c();
    s_launched = s_application->Run() == 0;
    return s_launched;
}

} // namespace App
