// Launch of the program on the scene runner: the projection delegate and view first, then the engine
// boot, the game object and its boot, then the first scene. The host-work runner is scheduled before
// the first scene so that queued host calls run ahead of the frame tick in every scheduler pass.
#include "app/GameApplication.h"

#include "app/HostSide.h"
#include "app/ProjectionDelegate.h"
#include "engine/core/DebugPrintf.h"
#include "engine/core/Game.h"
#include "platform/stage/Node.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"

namespace App
{
namespace
{
// Runs the queued host work at the start of each scheduler pass; never part of a scene.
class HostWorkNode : public Stage::Node
{
public:
    void update(float dt) override
    {
        (void)dt;
        RunHostWork();
    }
};

HostWorkNode* s_hostWorkNode = nullptr; // owned: one reference, kept until the process ends
} // namespace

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

    if (s_hostWorkNode == nullptr)
    {
        s_hostWorkNode = new HostWorkNode();
        runner.GetScheduler().ScheduleUpdate(s_hostWorkNode, false);
    }

    Engine::Game_c::GameBootInitialise();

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

// No audio pause and no save here: the host pauses audio through its own entry.
void GameApplication_c::ApplicationDidEnterBackground()
{
    Stage::SceneRunner::Instance().Pause();
}

void GameApplication_c::ApplicationWillEnterForeground()
{
    Stage::SceneRunner::Instance().Resume();
}
} // namespace App
