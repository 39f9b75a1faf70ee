// The game data's life in the program: a frame's writes go out as one commit at its end, going to the
// background commits at once (no frame follows on a phone that ends the program there), the new-data
// reload is applied at the frame's end, and the close commits what is left.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameApplication.h"
#include "app/HostSide.h"
#include "game/core/GameCircle.h"
#include "platform/gameservices/DataFile.h"
#include "platform/gameservices/FileSystem.h"
#include "platform/gameservices/SyncClient.h"
#include "tests/support/TempDir.h"

namespace
{
using GameServices::SyncClient;

// The value the folder's game data file holds for key, or -1 when the file does not read.
long long OnDisk(std::string const& folder, std::string const& key)
{
    std::string text;
    if (!GameServices::PosixFileSystem().ReadFile(folder + "/GameData.xml", text, 1 << 20))
    {
        return -1;
    }
    GameServices::ReadResult_s const read = GameServices::ReadGameData(text);
    auto const found = read.m_values.find(key);
    return (read.m_status != GameServices::ReadResult_s::Ok || found == read.m_values.end())
               ? -1
               : found->second.m_number;
}

TEST(GameData, CommittedAtTheFrameEndOnGoingToTheBackgroundAndAtTheClose)
{
    TestSupport::TempDir dir;
    ASSERT_TRUE(App::OpenGameData(dir.Path()));
    GameServices::GameData_c* data = SyncClient::GetGameData();

    data->GetLatestNumber("m_appFrame")->Set(1);
    data->GetLatestNumber("m_appFrame")->Set(2);
    EXPECT_EQ(OnDisk(dir.Path(), "m_appFrame"), -1) << "nothing is written during the frame";
    App::EndFrame();
    EXPECT_EQ(OnDisk(dir.Path(), "m_appFrame"), 2);

    data->GetLatestNumber("m_appFrame")->Set(3);
    App::GameApplication_c application;
    application.ApplicationDidEnterBackground();
    EXPECT_EQ(OnDisk(dir.Path(), "m_appFrame"), 3) << "committed at once, with no frame after it";
    application.ApplicationWillEnterForeground();

    data->GetLatestNumber("m_appFrame")->Set(4);
    App::CloseGameData();
    EXPECT_EQ(OnDisk(dir.Path(), "m_appFrame"), 4);
}

TEST(GameData, TheFrameEndAppliesAQueuedReload)
{
    Gravlin::GameCircle_c front;
    int reloads = 0;
    front.SetReload([&] { ++reloads; });
    GameServices::Value_s outside;
    outside.m_accessor = GameServices::Accessor::Latest;
    outside.m_number = 7;
    SyncClient::GetGameData()->InjectOutsideSnapshot({{"m_appReload", outside}});
    SyncClient::DrainServiceThread();
    EXPECT_EQ(reloads, 0) << "the listener only queued";
    App::EndFrame();
    EXPECT_EQ(reloads, 1);
}
} // namespace
