// The game-data map on its folder: value objects, the load rules, the commit and its failures at each
// step of the file system, and the merge of a second writer on the same folder.
#include "platform/gameservices/GameData.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/platform/gameservices/FailingFileSystem.h"
#include "tests/platform/gameservices/GameDataFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace GameServices;
using GameDataTest::FailingFileSystem_c;

namespace
{
int32_t Read(GameData_c& data, std::string const& key)
{
    return data.GetLatestNumber(key)->AsInt();
}

class GameDataStore : public ::testing::Test
{
protected:
    std::string Main() const { return m_dir.Path() + "/GameData.xml"; }
    bool Exists(std::string const& name) const { return std::filesystem::exists(m_dir.Path() + "/" + name); }
    // A commit of one number with this value, through a fresh map.
    void CommitNumber(int32_t number)
    {
        GameData_c data(m_dir.Path());
        data.Load();
        data.GetLatestNumber("m_value")->Set(number);
        ASSERT_TRUE(data.Commit());
    }

    TestSupport::TempDir m_dir;
    TestSupport::LogCapture m_log;
};
} // namespace

TEST_F(GameDataStore, NeverSetValuesReadAsNothing)
{
    GameData_c data(m_dir.Path());
    data.Load();
    EXPECT_EQ(data.GetHighestNumber("m_money")->AsInt(), 0);
    EXPECT_FALSE(data.GetHighestNumber("m_money")->IsSet());
    EXPECT_FALSE(data.GetString("m_equippedItems")->IsSet());
    data.GetString("m_equippedItems")->Set("");
    EXPECT_TRUE(data.GetString("m_equippedItems")->IsSet());
    EXPECT_TRUE(data.GetStringSet("m_purchasedItems")->Values().empty());
    EXPECT_EQ(data.GetHighestNumber("m_money"), data.GetHighestNumber("m_money"));
    EXPECT_FALSE(Exists("GameData.xml")); // nothing written before a commit
}

TEST_F(GameDataStore, ValuesSurviveARestartAndUnknownKeysAreKept)
{
    m_dir.Write("GameData.xml",
                GameDataTest::FileWithBody("<String key=\"m_fromALaterVersion\">keep me</String>"));
    {
        GameData_c data(m_dir.Path());
        data.Load();
        GameDataTest::FillLikeTheGame(data, 77);
        data.GetHighestNumber("m_counter")->Set(static_cast<int32_t>(4000000000u));
        ASSERT_TRUE(data.Commit());
        EXPECT_EQ(data.Generation(), 2u);
    }
    GameData_c data(m_dir.Path());
    data.Load();
    EXPECT_EQ(static_cast<uint32_t>(data.GetHighestNumber("m_counter")->AsInt()), 4000000000u);
    EXPECT_EQ(data.GetHighestNumber("m_statistic0")->AsInt(), 77);
    EXPECT_EQ(data.GetStringSet("m_purchasedItems")->Values().size(), 43u);
    EXPECT_EQ(data.GetStringSet("m_purchasedItems")->Values().front(), "BexoParachute.Item0");
    EXPECT_EQ(data.GetString("m_equippedItems")->Value(), "Dog.Normal^BexoParachute.Spy^DogSlots.ThirdSlot");
    EXPECT_EQ(data.Values().at("m_fromALaterVersion").m_text, "keep me");
    EXPECT_TRUE(Exists("GameData.xml.bak"));
}

TEST_F(GameDataStore, AValueOfAnotherShapeIsDroppedAndAConflictingFetchIsNull)
{
    m_dir.Write("GameData.xml",
                GameDataTest::FileWithBody("<String key=\"m_money\">500</String>"
                                           "<Number key=\"m_time\" accessor=\"1\">5</Number>"));
    GameData_c data(m_dir.Path());
    data.Load();
    EXPECT_EQ(data.GetHighestNumber("m_money")->AsInt(), 0);
    EXPECT_EQ(data.GetLowestNumber("m_time")->AsInt(), 0); // another accessor is another value
    EXPECT_EQ(m_log.Count("dropped: fetched as a"), 2);
    EXPECT_EQ(data.GetString("m_money"), nullptr);
    EXPECT_EQ(data.GetHighestNumber("m_time"), nullptr);
    EXPECT_EQ(m_log.Count("not fetched as a"), 2);
}

TEST_F(GameDataStore, LongStringsAndFullSetsAreCutWhenWritten)
{
    GameData_c data(m_dir.Path());
    data.GetString("m_text")->Set(std::string(Limits::MaxTextBytes + 1, 'a'));
    EXPECT_EQ(data.GetString("m_text")->Value().size(), Limits::MaxTextBytes);
    SyncedStringSet_c* set = data.GetStringSet("m_set");
    for (size_t i = 0; i < Limits::MaxSetMembers + 2; ++i)
    {
        set->Add(std::to_string(i));
    }
    set->Add("0");
    EXPECT_EQ(set->Values().size(), Limits::MaxSetMembers);
    EXPECT_EQ(m_log.Count("cut from"), 1);
    EXPECT_EQ(m_log.Count("is full"), 2);
}

TEST_F(GameDataStore, ADamagedFileIsMovedAsideAndTheBackupRead)
{
    CommitNumber(1);
    CommitNumber(2); // GameData.xml holds 2, the backup 1
    m_dir.Write("GameData.xml", "<GameData format=\"1\" generation=\"3\" checksum=\"00000000\"><Number");
    m_dir.Write("GameData.xml.corrupt-1", "an older one");
    m_log.Clear();
    GameData_c data(m_dir.Path());
    data.Load();
    EXPECT_EQ(Read(data, "m_value"), 1);
    EXPECT_TRUE(Exists("GameData.xml.corrupt-2"));
    EXPECT_FALSE(Exists("GameData.xml"));
    EXPECT_EQ(m_log.Count("GameData.xml damaged (not well-formed XML), moved to GameData.xml.corrupt-2"), 1);
    // The next commit writes the main file again and keeps the backup as it was.
    ASSERT_TRUE(data.Commit());
    GameData_c again(m_dir.Path());
    again.Load();
    EXPECT_EQ(Read(again, "m_value"), 1);
    EXPECT_TRUE(Exists("GameData.xml.bak"));
}

TEST_F(GameDataStore, BothFilesDamagedGiveAnEmptyMap)
{
    m_dir.Write("GameData.xml", "junk");
    m_dir.Write("GameData.xml.bak", "<Options/>");
    GameData_c data(m_dir.Path());
    data.Load();
    EXPECT_TRUE(data.Values().empty());
    EXPECT_TRUE(Exists("GameData.xml.corrupt-1"));
    EXPECT_TRUE(Exists("GameData.xml.corrupt-2"));
    EXPECT_EQ(m_log.Count("damaged"), 2);
}

TEST_F(GameDataStore, ANewerFormatIsLeftAloneAndNothingIsSaved)
{
    std::string const newer =
        GameDataTest::FileWithBody("<Number key=\"m_value\" accessor=\"3\">9</Number>", 4, 2);
    m_dir.Write("GameData.xml", newer);
    GameData_c data(m_dir.Path());
    data.Load();
    EXPECT_TRUE(data.IsReadOnly());
    EXPECT_EQ(
        m_log.Count("GAME DATA: GameData.xml has format 2, newer than this program's 1: left untouched, "
                    "nothing is saved this run\n"),
        1);
    data.GetLatestNumber("m_value")->Set(1);
    EXPECT_FALSE(data.Commit());
    EXPECT_FALSE(data.PollOutside());
    std::string bytes;
    ASSERT_TRUE(PosixFileSystem().ReadFile(Main(), bytes, 1 << 20));
    EXPECT_EQ(bytes, newer);
    EXPECT_FALSE(Exists("GameData.xml.tmp"));
    EXPECT_EQ(m_log.Count("GAME DATA"), 1);
}

// Each step of a commit fails once: the old snapshot stays loadable, and the next commit works.
TEST_F(GameDataStore, ACommitFailingAtAnyStepLeavesTheOldOrTheNewSnapshot)
{
    using Step = FailingFileSystem_c::Step;
    for (Step step : {Step::Create, Step::Write, Step::Sync, Step::Backup, Step::Rename, Step::SyncFolder})
    {
        SCOPED_TRACE(static_cast<int>(step));
        TestSupport::TempDir dir;
        FailingFileSystem_c fs;
        GameData_c data(dir.Path(), &fs);
        data.Load();
        data.GetLatestNumber("m_value")->Set(1);
        ASSERT_TRUE(data.Commit());
        m_log.Clear();

        fs.m_failStep = step;
        fs.m_error = step == Step::Write ? ENOSPC : EIO;
        data.GetLatestNumber("m_value")->Set(2);
        EXPECT_FALSE(data.Commit());
        EXPECT_EQ(m_log.Count("failed at"), 1);
        EXPECT_TRUE(data.HasPending());
        EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/GameData.xml.tmp"));
        {
            GameData_c fresh(dir.Path());
            fresh.Load();
            int32_t const loaded = Read(fresh, "m_value");
            EXPECT_TRUE(loaded == 1 || (loaded == 2 && step == Step::SyncFolder)) << loaded;
        }
        EXPECT_TRUE(data.Commit());
        EXPECT_FALSE(data.HasPending());
        EXPECT_EQ(m_log.Count("commits work again"), 1);
        GameData_c fresh(dir.Path());
        fresh.Load();
        EXPECT_EQ(Read(fresh, "m_value"), 2);
        EXPECT_EQ(m_log.Count("damaged"), 0);
    }
}

TEST_F(GameDataStore, AFailingFolderRetriesWithOneLogLine)
{
    FailingFileSystem_c fs;
    fs.m_failStep = FailingFileSystem_c::Step::Create;
    fs.m_error = EROFS;
    fs.m_failures = 3;
    GameData_c data(m_dir.Path(), &fs);
    data.Load();
    data.GetLatestNumber("m_value")->Set(5);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(data.Commit());
    }
    EXPECT_EQ(m_log.Count("failed at create (Read-only file system)"), 1);
    EXPECT_TRUE(data.Commit());
    GameData_c fresh(m_dir.Path());
    fresh.Load();
    EXPECT_EQ(Read(fresh, "m_value"), 5);
}

// Two maps on one folder stand for two processes: each commit merges what the other committed.
TEST_F(GameDataStore, TwoWritersMergeKeyByKey)
{
    GameData_c first(m_dir.Path());
    GameData_c second(m_dir.Path());
    first.Load();
    second.Load();
    int notices = 0;
    first.SetOutsideDataHandler([&] { ++notices; });

    first.GetHighestNumber("m_high")->Set(10);
    first.GetLowestNumber("m_low")->Set(30);
    first.GetLatestNumber("m_late")->Set(1);
    first.GetString("m_text")->Set("first");
    first.GetStringSet("m_set")->Add("a");
    ASSERT_TRUE(first.Commit());

    second.GetHighestNumber("m_high")->Set(7);
    second.GetLowestNumber("m_low")->Set(20);
    second.GetLatestNumber("m_late")->Set(2);
    second.GetString("m_text")->Set("second");
    second.GetStringSet("m_set")->Add("b");
    second.GetHighestNumber("m_onlySecond")->Set(4);
    ASSERT_TRUE(second.Commit());
    EXPECT_EQ(second.GetHighestNumber("m_high")->AsInt(), 10);
    EXPECT_EQ(second.GetLowestNumber("m_low")->AsInt(), 20);
    EXPECT_EQ(second.GetLatestNumber("m_late")->AsInt(), 2);
    EXPECT_EQ(second.GetString("m_text")->Value(), "second");
    EXPECT_EQ(second.GetStringSet("m_set")->Values(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(second.Generation(), 2u);

    EXPECT_EQ(notices, 0);
    ASSERT_TRUE(first.PollOutside());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(first.GetLatestNumber("m_late")->AsInt(), 2);
    EXPECT_EQ(first.GetString("m_text")->Value(), "second");
    EXPECT_EQ(first.GetStringSet("m_set")->Values(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(first.GetHighestNumber("m_onlySecond")->AsInt(), 4);
    ASSERT_TRUE(first.PollOutside()); // nothing new: no notice
    EXPECT_EQ(notices, 1);
}

TEST_F(GameDataStore, AnInjectedSnapshotMergesNotifiesAndIsSaved)
{
    GameData_c data(m_dir.Path());
    data.Load();
    int notices = 0;
    data.SetOutsideDataHandler([&] { ++notices; });
    data.GetHighestNumber("m_money")->Set(100);
    Value_s money;
    money.m_accessor = Accessor::Highest;
    money.m_number = 250;
    Value_s lowerMoney = money;
    lowerMoney.m_number = 50;
    data.InjectOutsideSnapshot({{"m_money", lowerMoney}});
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(data.GetHighestNumber("m_money")->AsInt(), 100);
    data.InjectOutsideSnapshot({{"m_money", money}});
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(data.GetHighestNumber("m_money")->AsInt(), 250);
    ASSERT_TRUE(data.Commit());
    GameData_c fresh(m_dir.Path());
    fresh.Load();
    EXPECT_EQ(fresh.GetHighestNumber("m_money")->AsInt(), 250);
}

TEST_F(GameDataStore, WritesBeforeTheFolderIsSetMergeWithItsFile)
{
    CommitNumber(3);
    GameData_c data{std::string()};
    data.GetHighestNumber("m_early")->Set(8);
    EXPECT_FALSE(data.Commit()); // memory only
    data.SetFolder(m_dir.Path());
    data.Load();
    EXPECT_EQ(Read(data, "m_value"), 3);
    EXPECT_EQ(data.GetHighestNumber("m_early")->AsInt(), 8);
    EXPECT_TRUE(data.Commit());
}

TEST_F(GameDataStore, ABusyLockDefersTheReadToTheNextCommit)
{
    CommitNumber(6);
    FailingFileSystem_c fs;
    fs.m_lockBusy = true;
    GameData_c data(m_dir.Path(), &fs);
    data.Load();
    EXPECT_EQ(m_log.Count("another process holds the lock"), 1);
    data.GetHighestNumber("m_mine")->Set(1);
    EXPECT_FALSE(data.Commit()); // busy again: no failure line, the values wait
    EXPECT_EQ(m_log.Count("failed at"), 0);
    fs.m_lockBusy = false;
    EXPECT_TRUE(data.Commit());
    EXPECT_EQ(Read(data, "m_value"), 6);
    GameData_c fresh(m_dir.Path());
    fresh.Load();
    EXPECT_EQ(Read(fresh, "m_value"), 6);
    EXPECT_EQ(fresh.GetHighestNumber("m_mine")->AsInt(), 1);
}
