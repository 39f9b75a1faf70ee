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
    if (runner.HasView())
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
        // A launch that failed leaves no view; starting again would make a second game object.
        DebugPrintf("APP: renderer initialised again after a failed launch, ignored\n");
        return false;
    }
    Stage::View::Instance().SetFrameSize(Stage::Size{static_cast<float>(width), static_cast<float>(height)});
    s_application = new GameApplication_c();
    return s_application->Run() == 0;
}

} // namespace App
