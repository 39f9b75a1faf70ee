// Launch of the program on the scene runner: the projection delegate and view first, then the engine
// boot, the game object and its boot, then the first scene.
#include "app/GameApplication.h"

#include "app/HostSide.h"
#include "app/ProjectionDelegate.h"
#include "engine/core/DebugPrintf.h"
#include "engine/main/Game.h"
#include "platform/gameservices/SyncClient.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"

namespace App
{
bool GameApplication_c::ApplicationDidFinishLaunching()
{
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    runner.SetDelegate(&ProjectionDelegate::Instance());

    Stage::View& view = Stage::View::Instance();
    runner.SetView(&view);
    Stage::Size const frame = view.GetFrameSize();
    view.SetFrameSize(frame);
    view.SetDesignResolutionSize(frame.width, frame.height, Stage::ResolutionPolicy::NoBorder);

    runner.SetDepthTest(false);
    runner.SetProjection(Stage::Projection::Custom);
    runner.SetDisplayStats(false);
    runner.SetAnimationInterval(static_cast<double>(1.0f / 60.0f));

    Engine::Game_c::GameBootInitialise();
    // The player's game data, before the game object reads its options, statistics and shop.
    OpenDocumentsGameData();

    Engine::SpecificGame_i* game = CreateGame();
    if (game == nullptr)
    {
        DebugPrintf("APP: no game object (no game factory installed), launch stopped\n");
        return false;
    }
    Engine::Game_c::m_specificGame = game;
    Engine::Game_c::SpecificGameBootInitialise();

    runner.RunWithScene(Engine::Game_c::scene(kFirstScene));
    return true;
}

// No audio pause here: the host pauses audio through its own entry. The game data is committed at
// once: a phone may end a program in the background without another frame.
void GameApplication_c::ApplicationDidEnterBackground()
{
    Stage::SceneRunner::Instance().Pause();
    GameServices::SyncClient::CommitNow();
}

void GameApplication_c::ApplicationWillEnterForeground()
{
    Stage::SceneRunner::Instance().Resume();
}
} // namespace App
