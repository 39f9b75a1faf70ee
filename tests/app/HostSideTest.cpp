// The renderer initialisation after a launch that failed: the view the launch left behind is no
// running program, so a second call reloads nothing, makes no second game object and reports failure;
// the launch opened the game data in the documents folder before it made the game object.
// The launch state is process-wide: this file is the only one of this executable that starts it.
#include <gtest/gtest.h>

#include "app/HostSide.h"
#include "platform/gameservices/SyncClient.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/NotificationCentre.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/null/NullBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace
{
TEST(HostSide, RendererInitialisedAgainAfterAFailedLaunchReportsFailureAndReloadsNothing)
{
    TestSupport::TempDir documents; // the launch opens the game data there
    Stage::FileUtils::Instance().SetWritableFolder(documents.Path());
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    runner.SetBackend(std::make_unique<Stage::NullBackend>());
    int factoryCalls = 0;
    App::SetGameFactory(
        [&factoryCalls]() -> Engine::SpecificGame_i*
        {
            ++factoryCalls;
            return nullptr; // no game object: the launch fails
        });
    int foregroundPosts = 0;
    int const owner = 0;
    Stage::NotificationCentre::Instance().AddObserver(&owner, Stage::SceneRunner::kEventComeToForeground,
                                                      [&foregroundPosts](void*) { ++foregroundPosts; });
    TestSupport::LogCapture log;

    EXPECT_FALSE(App::InitialiseRenderer(640, 480));
    EXPECT_EQ(factoryCalls, 1);
    EXPECT_TRUE(runner.HasView()) << "the failed launch got as far as the view";
    EXPECT_EQ(GameServices::SyncClient::GetGameData()->Folder(), documents.Path())
        << "the launch opened the game data in the documents folder";

    EXPECT_FALSE(App::InitialiseRenderer(640, 480)) << "no program runs";
    EXPECT_EQ(factoryCalls, 1) << "no second game object";
    EXPECT_EQ(foregroundPosts, 0) << "nothing to reload";
    EXPECT_EQ(log.Count("APP: renderer initialised again but the program is not running"), 1);

    Stage::NotificationCentre::Instance().RemoveAllObservers(&owner);
    App::SetGameFactory(nullptr);
    runner.End();
    App::CloseGameData();
}
} // namespace
