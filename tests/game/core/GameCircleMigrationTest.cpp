// The one-time move of the legacy files into the game-data map, across real restarts: each start
// is a child process that opens the store on the test's folder, builds the statistics and the shop
// (their Loads do the migration), commits and exits; the test then reads the folder's file itself.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "game/core/GameCircle.h"
#include "game/core/GameStatistics.h"
#include "game/core/Store.h"
#include "platform/stage/FileUtils.h"
#include "tests/support/TempDir.h"
#include "tests/support/OwnProcess.h"

namespace
{
using Engine::InAppPurchases::StoreData;
using Gravlin::GravlinGameStatisticsData;
using Ids = std::vector<std::string>;

constexpr char kStatistics[] = "<Statistics><NumCoffins>3</NumCoffins><TotalCoffinsUsed>10</TotalCoffinsUsed>"
                               "<TotalGamesPlayed>12</TotalGamesPlayed></Statistics>";
constexpr char kShop[] = "<StoreData><ITAG>500</ITAG><ITAG>120</ITAG><VEC><VEC>Dog.Biker</VEC></VEC>"
                         "<VEC><VEC>Dog.Biker</VEC></VEC></StoreData>";

// One start of the program on folder; true when the child committed and exited cleanly.
bool RunStart(std::string const& folder)
{
    pid_t const pid = fork();
    if (pid == 0)
    {
        Stage::FileUtils::Instance().SetWritableFolder(folder);
        bool ok = GameServices::SyncClient::Open(folder);
        {
            Gravlin::GravlinGameStatistics_c statistics;
            Engine::InAppPurchases::Store store;
        }
        ok = GameServices::SyncClient::CommitNow() && ok;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A start with both legacy files in the folder.
bool RunStartWithLegacyFiles(TestSupport::TempDir const& dir)
{
    dir.Write("Statistics.xml", kStatistics);
    dir.Write("StoreData.xml", kShop);
    return RunStart(dir.Path());
}

struct Career_s
{
    GravlinGameStatisticsData record;
    StoreData shop;
    bool savesFlag = false;
    bool storeFlag = false;
};

// What the folder's file holds, read through a store object of the test's own.
Career_s ReadCareer(std::string const& folder)
{
    GameServices::GameData_c data(folder);
    data.Load();
    Gravlin::GameCircle_c cloud(data, {}, false);
    Career_s career;
    cloud.MoveToStats(career.record);
    cloud.GetStoreDataFromGC(career.shop);
    career.savesFlag = cloud.UsingGameCircleForSaves();
    career.storeFlag = cloud.UsingGameCircleForStore();
    return career;
}
} // namespace

TEST(GameCircleMigration, FirstStartImportsBothFilesAndASecondStartImportsNothing)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    TestSupport::TempDir dir;
    ASSERT_TRUE(RunStartWithLegacyFiles(dir));
    Career_s first = ReadCareer(dir.Path());
    EXPECT_TRUE(first.savesFlag);
    EXPECT_TRUE(first.storeFlag);
    EXPECT_EQ(first.record.TotalGamesPlayed, 12u);
    EXPECT_EQ(first.record.m_totalEverCoffinsEarned, 10u);
    EXPECT_EQ(first.record.m_totalEverCoffinsUsed, 7u);
    EXPECT_EQ(first.record.NumGamesToNextRateRequest, 10u) << "a field the file lacks keeps its default";
    EXPECT_EQ(first.shop.m_money, 500);
    EXPECT_EQ(first.shop.m_totalMoneySpent, 120);
    EXPECT_EQ(first.shop.m_purchasedItems, Ids{"Dog.Biker"});
    EXPECT_EQ(first.shop.m_equippedItems, Ids{"Dog.Biker"});

    dir.Write("Statistics.xml", "<Statistics><TotalGamesPlayed>99</TotalGamesPlayed></Statistics>");
    dir.Write("StoreData.xml", "<StoreData><ITAG>9</ITAG></StoreData>");
    ASSERT_TRUE(RunStart(dir.Path()));
    Career_s second = ReadCareer(dir.Path());
    EXPECT_EQ(second.record.TotalGamesPlayed, 12u) << "no re-import";
    EXPECT_EQ(second.record.m_totalEverCoffinsEarned, 10u);
    EXPECT_EQ(second.shop, first.shop);
}

TEST(GameCircleMigration, AFreshFolderWithoutLegacyFilesSetsBothFlags)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    TestSupport::TempDir dir;
    ASSERT_TRUE(RunStart(dir.Path()));
    Career_s career = ReadCareer(dir.Path());
    EXPECT_TRUE(career.savesFlag);
    EXPECT_TRUE(career.storeFlag);
    EXPECT_EQ(career.record.TotalGamesPlayed, 0u);
    EXPECT_EQ(career.record.NumGamesToNextRateRequest, 10u);
    EXPECT_EQ(career.shop, StoreData{});
}

// The flags lost (or never written by another device) while the map holds a career: nothing is
// imported and nothing but the flags is written, so the career is not wiped.
TEST(GameCircleMigration, AFlagLostWithDataPresentImportsAndZeroesNothing)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    TestSupport::TempDir dir;
    {
        GameServices::GameData_c data(dir.Path());
        data.Load();
        data.GetHighestNumber("m_totalGamesPlayed")->Set(7);
        data.GetHighestNumber("m_money")->Set(40);
        data.GetStringSet("m_purchasedItems")->Add("Dog.Spy");
        ASSERT_TRUE(data.Commit());
    }
    ASSERT_TRUE(RunStartWithLegacyFiles(dir));
    Career_s career = ReadCareer(dir.Path());
    EXPECT_TRUE(career.savesFlag);
    EXPECT_TRUE(career.storeFlag);
    EXPECT_EQ(career.record.TotalGamesPlayed, 7u);
    EXPECT_EQ(career.record.m_totalEverCoffinsEarned, 0u) << "the legacy file is not imported";
    EXPECT_EQ(career.shop.m_money, 40);
    EXPECT_EQ(career.shop.m_totalMoneySpent, 0);
    EXPECT_EQ(career.shop.m_purchasedItems, Ids{"Dog.Spy"});
    EXPECT_TRUE(career.shop.m_equippedItems.empty());

    GameServices::GameData_c data(dir.Path());
    data.Load();
    EXPECT_FALSE(data.GetLatestNumber("m_numGamesToNextRateRequest")->IsSet()) << "no record was written";
    EXPECT_FALSE(data.GetString("m_equippedItems")->IsSet()) << "no shop data was written";
}
