// The game-data map on its folder: value objects, the load rules, the commit and its failures at each
// step of the file system, and the merge of a second writer on the same folder.
#include "platform/gameservices/GameData.h"

#include <cerrno>
#include <climits>
#include <cstring>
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

std::string Bytes(std::string const& path)
{
    std::string bytes;
    PosixFileSystem().ReadFile(path, bytes, 1 << 20);
    return bytes;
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

// A file that is there but cannot be read is no damaged file: both stay byte for byte, nothing is
// written over them this run, and one line says why.
TEST_F(GameDataStore, AFileThatCannotBeReadIsLeftAloneAndNothingIsSaved)
{
    struct Case_s
    {
        char const* m_file;
        int m_error;
    };
    for (Case_s const& unreadable :
         {Case_s{"GameData.xml", EACCES}, Case_s{"GameData.xml", EIO}, Case_s{"GameData.xml", EMFILE},
          Case_s{"GameData.xml.bak", EIO}, Case_s{"GameData.xml.tmp", EIO}})
    {
        SCOPED_TRACE(std::string(unreadable.m_file) + " " + std::strerror(unreadable.m_error));
        TestSupport::TempDir dir;
        std::string const main =
            GameDataTest::FileWithBody("<Number key=\"m_value\" accessor=\"3\">7</Number>", 5);
        std::string const backup =
            GameDataTest::FileWithBody("<Number key=\"m_value\" accessor=\"3\">6</Number>", 4);
        std::string const temporary = "<GameData format=\"1\" generation=\"6\""; // a commit stopped mid-write
        if (std::string(unreadable.m_file) == "GameData.xml.bak")
        {
            dir.Write("GameData.xml", "junk"); // damaged: the backup is read next
        }
        else
        {
            dir.Write("GameData.xml", main);
        }
        dir.Write("GameData.xml.bak", backup);
        dir.Write("GameData.xml.tmp", temporary);
        std::string const mainBefore = Bytes(dir.Path() + "/GameData.xml");

        FailingFileSystem_c fs;
        fs.m_failStep = FailingFileSystem_c::Step::Read;
        fs.m_readSuffix = unreadable.m_file;
        fs.m_error = unreadable.m_error;
        fs.m_failures = 1000;
        m_log.Clear();
        GameData_c data(dir.Path(), &fs);
        data.Load();
        EXPECT_TRUE(data.IsReadOnly());
        EXPECT_EQ(m_log.Count("cannot be read"), 1);
        EXPECT_EQ(m_log.Count(std::strerror(unreadable.m_error)), 1);
        EXPECT_EQ(m_log.Count("moved to"), std::string(unreadable.m_file) == "GameData.xml.bak" ? 1 : 0);
        data.GetLatestNumber("m_value")->Set(1);
        EXPECT_FALSE(data.Commit());
        EXPECT_FALSE(data.PollOutside());
        if (std::string(unreadable.m_file) != "GameData.xml.bak")
        {
            EXPECT_EQ(Bytes(dir.Path() + "/GameData.xml"), mainBefore);
        }
        EXPECT_EQ(Bytes(dir.Path() + "/GameData.xml.bak"), backup);
        EXPECT_EQ(Bytes(dir.Path() + "/GameData.xml.tmp"), temporary);
        EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/GameData.xml.corrupt-2"));
    }
}

// A start that finds the lock busy reads nothing; what it writes before its first read (the first
// start's defaults) must not beat the file's values when the read comes.
TEST_F(GameDataStore, WritesBeforeTheFirstReadNeverCountAsLaterThanTheFile)
{
    {
        GameData_c owner(m_dir.Path());
        owner.Load();
        owner.GetString("m_equippedItems")->Set("Dog.Normal^BexoParachute.Spy");
        owner.GetLatestNumber("m_numGamesToNextRateRequest")->Set(3);
        owner.GetHighestNumber("m_money")->Set(5000);
        ASSERT_TRUE(owner.Commit());
    }
    FailingFileSystem_c fs;
    fs.m_lockBusy = true;
    GameData_c data(m_dir.Path(), &fs);
    data.Load(); // the lock is held elsewhere: nothing read
    int notices = 0;
    data.SetOutsideDataHandler([&] { ++notices; });
    data.GetString("m_equippedItems")->Set("");
    data.GetLatestNumber("m_numGamesToNextRateRequest")->Set(10);
    data.GetHighestNumber("m_money")->Set(0);
    fs.m_lockBusy = false;
    ASSERT_TRUE(data.Commit());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(data.GetString("m_equippedItems")->Value(), "Dog.Normal^BexoParachute.Spy");
    EXPECT_EQ(data.GetLatestNumber("m_numGamesToNextRateRequest")->AsInt(), 3);
    EXPECT_EQ(data.GetHighestNumber("m_money")->AsInt(), 5000);
    // Once read, this run's writes are the later ones again.
    data.GetLatestNumber("m_numGamesToNextRateRequest")->Set(2);
    ASSERT_TRUE(data.Commit());
    GameData_c fresh(m_dir.Path());
    fresh.Load();
    EXPECT_EQ(fresh.GetString("m_equippedItems")->Value(), "Dog.Normal^BexoParachute.Spy");
    EXPECT_EQ(fresh.GetLatestNumber("m_numGamesToNextRateRequest")->AsInt(), 2);
}

// After a failed folder sync the main file is not known to be on disk: the retry must not make it the
// backup, which keeps the last generation that was wholly committed.
TEST_F(GameDataStore, AFailedFolderSyncNeverBecomesTheBackup)
{
    FailingFileSystem_c fs;
    GameData_c data(m_dir.Path(), &fs);
    data.Load();
    data.GetLatestNumber("m_value")->Set(1);
    ASSERT_TRUE(data.Commit()); // generation 1, wholly committed
    data.GetLatestNumber("m_value")->Set(2);
    ASSERT_TRUE(data.Commit()); // generation 2, wholly committed; the backup holds 1
    fs.m_failStep = FailingFileSystem_c::Step::SyncFolder;
    data.GetLatestNumber("m_value")->Set(3);
    EXPECT_FALSE(data.Commit()); // generation 3 in place, its name perhaps not on disk
    EXPECT_TRUE(data.Commit());  // the retry: generation 4
    std::string bytes;
    ASSERT_TRUE(PosixFileSystem().ReadFile(Main() + ".bak", bytes, 1 << 20));
    ReadResult_s const backup = ReadGameData(bytes);
    ASSERT_EQ(backup.m_status, ReadResult_s::Ok);
    EXPECT_EQ(backup.m_generation, 2u);
    EXPECT_EQ(backup.m_values.at("m_value").m_number, 2);
    data.GetLatestNumber("m_value")->Set(5);
    ASSERT_TRUE(data.Commit()); // generation 4 was wholly committed: it is the backup now
    ASSERT_TRUE(PosixFileSystem().ReadFile(Main() + ".bak", bytes, 1 << 20));
    EXPECT_EQ(ReadGameData(bytes).m_generation, 4u);
}

// Signed totals merge as the game reads them: an outside value below the range is clamped first, so
// -1 never beats 5000 in the "higher" merge (nor a negative time the "lower" one).
TEST_F(GameDataStore, OutsideValuesAreClampedIntoTheirRangeBeforeTheyMerge)
{
    m_dir.Write("GameData.xml",
                GameDataTest::FileWithBody("<Number key=\"m_spent\" accessor=\"1\">-7</Number>"));
    GameData_c data(m_dir.Path());
    data.Load();
    data.SetNumberRange("m_money", 0, INT32_MAX);
    data.SetNumberRange("m_fastest", 0, INT32_MAX);
    data.SetNumberRange("m_spent", 0, INT32_MAX);
    EXPECT_EQ(data.GetHighestNumber("m_spent")->AsInt(), 0); // held out of range: clamped at once
    data.GetHighestNumber("m_money")->Set(5000);
    data.GetLowestNumber("m_fastest")->Set(4000);
    Value_s money;
    money.m_accessor = Accessor::Highest;
    money.m_number = -1;
    Value_s fastest;
    fastest.m_accessor = Accessor::Lowest;
    fastest.m_number = -5;
    data.InjectOutsideSnapshot({{"m_money", money}, {"m_fastest", fastest}});
    EXPECT_EQ(data.GetHighestNumber("m_money")->AsInt(), 5000);
    EXPECT_EQ(data.GetLowestNumber("m_fastest")->AsInt(), 4000);
    EXPECT_EQ(m_log.Count("is outside 0..2147483647"), 3);
    ASSERT_TRUE(data.Commit());
    GameData_c fresh(m_dir.Path());
    fresh.Load();
    EXPECT_EQ(fresh.GetHighestNumber("m_money")->AsInt(), 5000);
    EXPECT_EQ(fresh.GetHighestNumber("m_spent")->AsInt(), 0);
    // Keys without a range keep the whole 32-bit pattern (unsigned counters).
    Value_s counter;
    counter.m_accessor = Accessor::Highest;
    counter.m_number = -1;
    fresh.InjectOutsideSnapshot({{"m_counter", counter}});
    EXPECT_EQ(fresh.GetHighestNumber("m_counter")->AsInt(), -1);
}

// A main file exists at every moment of a commit, and a commit stopped between its steps loses
// nothing: its whole temporary file, newer than every other, is taken at the next start.
TEST_F(GameDataStore, AMainFileExistsAtEveryStepAndAStoppedCommitIsTaken)
{
    FailingFileSystem_c fs;
    GameData_c data(m_dir.Path(), &fs);
    data.Load();
    data.GetLatestNumber("m_value")->Set(1);
    ASSERT_TRUE(data.Commit());
    int steps = 0;
    fs.m_afterChange = [&](char const* step)
    {
        ++steps;
        EXPECT_TRUE(std::filesystem::exists(Main())) << "no main file after " << step;
    };
    for (int32_t value = 2; value < 5; ++value)
    {
        data.GetLatestNumber("m_value")->Set(value);
        ASSERT_TRUE(data.Commit());
    }
    EXPECT_GE(steps, 9);
    fs.m_afterChange = nullptr;

    // The stop between the backup and the rename: main and backup hold generation 4, the .tmp 5.
    std::string bytes;
    ASSERT_TRUE(PosixFileSystem().ReadFile(Main(), bytes, 1 << 20));
    m_dir.Write("GameData.xml.bak", bytes);
    m_dir.Write("GameData.xml.tmp",
                GameDataTest::FileWithBody("<Number key=\"m_value\" accessor=\"3\">5</Number>"
                                           "<Number key=\"m_more\" accessor=\"1\">9</Number>",
                                           data.Generation() + 1));
    {
        m_log.Clear();
        GameData_c fresh(m_dir.Path());
        fresh.Load();
        EXPECT_EQ(Read(fresh, "m_value"), 5);
        EXPECT_EQ(fresh.GetHighestNumber("m_more")->AsInt(), 9);
        EXPECT_EQ(m_log.Count("GameData.xml.tmp read (generation 5)"), 1);
        EXPECT_FALSE(Exists("GameData.xml.tmp")); // put in place at once
    }
    GameData_c again(m_dir.Path());
    again.Load();
    EXPECT_EQ(Read(again, "m_value"), 5);
    EXPECT_EQ(again.Generation(), 5u);

    // An older or a half-written temporary file is not taken.
    m_dir.Write("GameData.xml.tmp",
                GameDataTest::FileWithBody("<Number key=\"m_value\" accessor=\"3\">0</Number>", 3));
    GameData_c older(m_dir.Path());
    older.Load();
    EXPECT_EQ(Read(older, "m_value"), 5);
    m_dir.Write("GameData.xml.tmp", "<GameData format=\"1\" generation=\"9\" checksum=\"0");
    GameData_c half(m_dir.Path());
    half.Load();
    EXPECT_EQ(Read(half, "m_value"), 5);
    EXPECT_EQ(m_log.Count("damaged"), 0);
}

// Without hard links the backup is made by renaming; a commit still works and keeps a backup.
TEST_F(GameDataStore, AFileSystemWithoutHardLinksStillKeepsABackup)
{
    FailingFileSystem_c fs;
    fs.m_noHardLinks = true;
    GameData_c data(m_dir.Path(), &fs);
    data.Load();
    for (int32_t value = 1; value < 4; ++value)
    {
        data.GetLatestNumber("m_value")->Set(value);
        ASSERT_TRUE(data.Commit());
    }
    std::string bytes;
    ASSERT_TRUE(PosixFileSystem().ReadFile(Main() + ".bak", bytes, 1 << 20));
    EXPECT_EQ(ReadGameData(bytes).m_values.at("m_value").m_number, 2);
    EXPECT_EQ(m_log.Count("failed"), 0);
}

// One program writes a folder: a second one claiming it is told so in one line, reads the career,
// follows the first one's commits and writes nothing.
TEST_F(GameDataStore, ASecondProgramOnAFolderReadsItAndSavesNothing)
{
    GameData_c first(m_dir.Path());
    ASSERT_TRUE(first.ClaimFolder());
    first.Load();
    first.GetHighestNumber("m_totalGamesPlayed")->Set(10);
    ASSERT_TRUE(first.Commit());

    GameData_c second(m_dir.Path());
    EXPECT_FALSE(second.ClaimFolder());
    EXPECT_TRUE(second.IsShared());
    EXPECT_EQ(m_log.Count("another program uses"), 1);
    second.Load();
    EXPECT_EQ(second.GetHighestNumber("m_totalGamesPlayed")->AsInt(), 10);
    second.GetHighestNumber("m_totalGamesPlayed")->Set(11);
    EXPECT_FALSE(second.Commit());
    first.GetHighestNumber("m_totalGamesPlayed")->Set(20);
    ASSERT_TRUE(first.Commit());
    second.PollOutside();
    EXPECT_EQ(second.GetHighestNumber("m_totalGamesPlayed")->AsInt(), 20);
    EXPECT_EQ(first.Generation(), 2u);
    GameData_c reader(m_dir.Path());
    reader.Load();
    EXPECT_EQ(reader.Generation(), 2u);
    EXPECT_EQ(m_log.Count("GAME DATA"), 1);
    m_log.Clear();

    // A damaged file is not moved aside by the second program: the first one's files are not its own.
    m_dir.Write("GameData.xml.bak", "junk");
    std::filesystem::remove(Main());
    GameData_c late(m_dir.Path());
    EXPECT_FALSE(late.ClaimFolder());
    late.Load();
    EXPECT_TRUE(Exists("GameData.xml.bak"));
    EXPECT_FALSE(Exists("GameData.xml.corrupt-1"));

    // The claim goes with the first map's folder.
    first.SetFolder(std::string());
    GameData_c third(m_dir.Path());
    EXPECT_TRUE(third.ClaimFolder());
}
