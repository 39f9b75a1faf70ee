// The options file: defaults written on a first start, a file holding one field, a lower-case element,
// a malformed file moved aside before the defaults replace it, values that do not convert or lie
// outside their tables, the music switch that no save keeps, and a save that fails at each step.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/main/Game.h"
#include "game/core/GameOptions.h"
#include "platform/gameservices/GameData.h"
#include "platform/gameservices/SyncClient.h"
#include "platform/stage/FileUtils.h"
#include "tests/platform/gameservices/FailingFileSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace
{
// Fixture for the options tests. GoogleTest builds a new object for each test, so each one starts
// with its own folder and no options file. The writable folder and the device family are
// process-wide, so SetUp saves both and TearDown puts them back; a test may therefore change the
// family without undoing it.
class GameOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the next call overwrites it; TearDown has no other way to learn the old
        // folder.
        m_previous = Stage::FileUtils::Instance().GetWritableFolder();
        Stage::FileUtils::Instance().SetWritableFolder(m_dir.Path());
        m_family = Engine::Game_c::m_device;
        Engine::Game_c::m_device = Engine::Game_c::DEVICE_FAMILY::ANDROID; // as the boot sets it here
    }
    void TearDown() override
    {
        Stage::FileUtils::Instance().SetWritableFolder(m_previous);
        Engine::Game_c::m_device = m_family;
    }

    bool Exists(std::string const& name) const { return std::filesystem::exists(m_dir.Path() + "/" + name); }

    // Returns an empty string when the file is missing, so a search for an element then fails as a
    // normal expectation instead of throwing.
    std::string ReadFile(std::string const& name = "Options.xml") const
    {
        std::ifstream in(m_dir.Path() + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TestSupport::TempDir m_dir;
    std::string m_previous;
    Engine::Game_c::DEVICE_FAMILY::Enum m_family = Engine::Game_c::DEVICE_FAMILY::ANDROID;
};
} // namespace

TEST_F(GameOptionsTest, AFirstStartWritesTheDefaultsInFileOrder)
{
    // The path is checked after Initialise, with the writable folder already pointing at the
    // test's own folder.
    Gravlin::GravlinGameOptions_c options;
    options.Initialise();
    EXPECT_EQ(options.GetPath(), m_dir.Path() + "/Options.xml");
    std::string const text = ReadFile();
    // Starting at 0 also demands that the first element is not at the very start of the text. Each
    // later element must lie beyond the one before it, which checks the order as well as the
    // presence.
    std::size_t last = 0;
    // The trailing "<" closes the value: "<ControlStyle>1<" does not match a file that holds 10.
    for (char const* element : {"<InvertedTilt>0<", "<SouthPaw>0<", "<ControlStyle>1<", "<TrainingEnabled>1<",
                                "<UseAutoFire>1<", "<UseVirtualJoystick>0<", "<CurrentLanguage>0<"})
    {
        std::size_t const at = text.find(element);
        ASSERT_NE(at, std::string::npos) << element << " in\n" << text;
        EXPECT_GT(at, last) << element;
        last = at;
    }
    EXPECT_NE(text.find("<Options>"), std::string::npos);

    // The family is changed after the file was written, and Reset reads it again: the same field
    // that was saved as 1 for ANDROID is now false.
    Engine::Game_c::m_device = Engine::Game_c::DEVICE_FAMILY::TABLET;
    options.m_data.Reset();
    EXPECT_FALSE(options.m_data.UseAutoFire) << "no auto-fire by default on device family 2";
}

TEST_F(GameOptionsTest, OneFieldInAnyCaseAndEveryOtherAtItsDefault)
{
    // SouthPaw is 1 here and 0 by default, so a true value can come only from the lower-case
    // element. The unknown element must not stop the load.
    m_dir.Write("Options.xml", "<Options><southpaw>1</southpaw><Unknown>7</Unknown></Options>");
    Gravlin::GravlinGameOptions_c options;
    options.Initialise();
    EXPECT_TRUE(options.m_data.SouthPaw);
    EXPECT_FALSE(options.m_data.InvertedTilt);
    EXPECT_EQ(options.m_data.ControlStyle, 1);
    EXPECT_TRUE(options.m_data.TrainingEnabled);
}

TEST_F(GameOptionsTest, AMalformedFileIsMovedAsideAndTheMusicAlwaysComesBackOn)
{
    // The value 1 is complete but its closing tag is cut. A reader that kept what it had parsed so
    // far would set SouthPaw, so false below shows that nothing of a malformed file is used.
    std::string const broken = "<Options><SouthPaw>1</SouthPaw";
    m_dir.Write("Options.xml", broken);
    TestSupport::LogCapture log;
    Gravlin::GravlinGameOptions_c options;
    options.Initialise();
    EXPECT_FALSE(options.m_data.SouthPaw);
    EXPECT_NE(ReadFile().find("<SouthPaw>0<"), std::string::npos) << "the defaults replaced it";
    EXPECT_EQ(ReadFile("Options.xml.corrupt-1"), broken) << "kept, byte for byte";
    EXPECT_EQ(log.Count("OPTIONS: Options.xml damaged (not well-formed XML), moved to Options.xml.corrupt-1"),
              1);

    // Both values differ from their defaults, 1 and true. After the Load, ControlStyle must come
    // back as 2 from the file, while the music must be on again, since the file has no element for
    // it.
    options.m_data.ControlStyle = 2;
    options.m_data.m_musicEnabled = false;
    ASSERT_TRUE(options.Save());
    // Leaving out the first letter catches the name written with either "M" or "m".
    EXPECT_EQ(ReadFile().find("usic"), std::string::npos) << "the music switch is never saved";
    options.Load();
    EXPECT_EQ(options.m_data.ControlStyle, 2);
    EXPECT_TRUE(options.m_data.m_musicEnabled);
    options.CompleteReset();
    EXPECT_EQ(options.m_data.ControlStyle, 1);
}

TEST_F(GameOptionsTest, AFileOver64KilobytesIsDamaged)
{
    std::string big = "<Options><SouthPaw>1</SouthPaw>";
    // Stops at the first size above the limit, so the file is only slightly too large. The closing
    // tag added afterwards keeps it well-formed, which leaves the size as the only reason to
    // reject it.
    while (big.size() <= Gravlin::GravlinGameOptions_c::kMaxFileBytes)
    {
        big += "<Unknown>padding padding padding</Unknown>";
    }
    big += "</Options>";
    m_dir.Write("Options.xml", big);
    TestSupport::LogCapture log;
    Gravlin::GravlinGameOptions_c options;
    options.Initialise();
    EXPECT_FALSE(options.m_data.SouthPaw);
    EXPECT_TRUE(log.Contains("damaged (larger than 64 kB), moved to Options.xml.corrupt-1"));
    // Compares sizes only: the file moved aside must not be cut at the limit.
    EXPECT_EQ(ReadFile("Options.xml.corrupt-1").size(), big.size());
}

// Each row: one element of the file, what the field reads as, and whether a line is logged.
TEST_F(GameOptionsTest, ValuesThatDoNotConvertOrLieOutsideTheirTablesKeepTheDefault)
{
    // Gives the language row its expected value from Reset, so the table need not repeat that
    // default.
    Gravlin::GravlinGameOptionsData defaults;
    defaults.Reset();
    struct Row
    {
        char const* element;
        // Exactly one of the two member pointers is set in a row; the other is null and tells the
        // loop which type to read.
        int Gravlin::GravlinGameOptionsData::*intField;
        bool Gravlin::GravlinGameOptionsData::*boolField;
        // For a bool field this is 0 or 1, compared after a cast to int.
        int expected;
        bool logged;
    };
    using D = Gravlin::GravlinGameOptionsData;
    // Rejected values cover numbers outside the range, text, a fraction and a number too large for
    // a 32-bit int. Blanks around a number are accepted, so " 0 " turns training off. An empty
    // element keeps the default without a log line, and so does the music switch, which is not
    // read from the file: its 0 leaves the field at 1.
    Row const rows[] = {
        {"<ControlStyle>7</ControlStyle>", &D::ControlStyle, nullptr, 1, true},
        {"<ControlStyle>-1</ControlStyle>", &D::ControlStyle, nullptr, 1, true},
        {"<ControlStyle>2</ControlStyle>", &D::ControlStyle, nullptr, 2, false},
        {"<ControlStyle>fast</ControlStyle>", &D::ControlStyle, nullptr, 1, true},
        {"<ControlStyle>1.5</ControlStyle>", &D::ControlStyle, nullptr, 1, true},
        {"<ControlStyle>99999999999</ControlStyle>", &D::ControlStyle, nullptr, 1, true},
        {"<CurrentLanguage>9</CurrentLanguage>", &D::CurrentLanguage, nullptr, defaults.CurrentLanguage,
         true},
        {"<CurrentLanguage>2</CurrentLanguage>", &D::CurrentLanguage, nullptr, 2, false},
        {"<SouthPaw>2</SouthPaw>", nullptr, &D::SouthPaw, 0, true},
        {"<SouthPaw>yes</SouthPaw>", nullptr, &D::SouthPaw, 0, true},
        {"<southpaw>1</southpaw>", nullptr, &D::SouthPaw, 1, false},
        {"<TrainingEnabled> 0 </TrainingEnabled>", nullptr, &D::TrainingEnabled, 0, false},
        {"<TrainingEnabled>no</TrainingEnabled>", nullptr, &D::TrainingEnabled, 1, true},
        {"<UseVirtualJoystick></UseVirtualJoystick>", nullptr, &D::UseVirtualJoystick, 0, false},
        {"<m_musicEnabled>0</m_musicEnabled>", nullptr, &D::m_musicEnabled, 1, false},
    };
    for (Row const& row : rows)
    {
        // Writes the whole file anew for each row, so no value from the row before can be read.
        m_dir.Write("Options.xml", std::string("<Options>") + row.element + "</Options>");
        TestSupport::LogCapture log;
        Gravlin::GravlinGameOptions_c options;
        options.Initialise();
        int const got = row.intField != nullptr ? options.m_data.*row.intField
                                                : static_cast<int>(options.m_data.*row.boolField);
        EXPECT_EQ(got, row.expected) << row.element;
        // The count must be exact: a bad value gives one line, and a good or ignored one gives
        // none, so a normal load has to stay silent too.
        EXPECT_EQ(log.Count("OPTIONS: "), row.logged ? 1 : 0) << row.element;
        EXPECT_FALSE(Exists("Options.xml.corrupt-1")) << "a bad value does not make the file damaged";
    }
}

TEST_F(GameOptionsTest, SavesKeepTheLastFileAsTheBackupAndASaveCutBetweenItsRenamesLoadsIt)
{
    Gravlin::GravlinGameOptions_c options;
    options.Initialise();
    options.m_data.ControlStyle = 0;
    ASSERT_TRUE(options.Save());
    options.m_data.ControlStyle = 2;
    ASSERT_TRUE(options.Save());
    // The two saves wrote 0 and then 2, so the backup must hold 0, the file that the second save
    // replaced.
    EXPECT_NE(ReadFile("Options.xml.bak").find("<ControlStyle>0<"), std::string::npos);
    EXPECT_FALSE(Exists("Options.xml.tmp"));

    // A kill after the current file became the backup and before the new one took its place.
    std::filesystem::rename(m_dir.Path() + "/Options.xml", m_dir.Path() + "/Options.xml.bak");
    TestSupport::LogCapture log;
    // The rename above put the file holding 2 over the backup holding 0. Reading 2 therefore
    // proves that the backup was used, since the default is 1.
    Gravlin::GravlinGameOptions_c restarted;
    restarted.Initialise();
    EXPECT_EQ(restarted.m_data.ControlStyle, 2) << "the backup, not the defaults";
    EXPECT_TRUE(log.Contains("OPTIONS: Options.xml read from its backup"));
    EXPECT_NE(ReadFile().find("<ControlStyle>2<"), std::string::npos) << "the main file is back";
}

TEST_F(GameOptionsTest, ASaveFailingAtAnyStepLeavesTheOldValuesAndIsLoggedOnce)
{
    Gravlin::GravlinGameOptions_c options;
    options.Initialise();
    options.m_data.ControlStyle = 0;
    // Puts 0 on disk as the old value. It differs from both the default 1 and the 2 that the
    // failing saves try to write, so the three outcomes can be told apart.
    ASSERT_TRUE(options.Save());

    using Step = GameDataTest::FailingFileSystem_c::Step;
    for (Step step : {Step::Create, Step::Write, Step::Sync, Step::Backup, Step::Rename, Step::SyncFolder})
    {
        GameDataTest::FailingFileSystem_c files;
        // A new failing file system for each step, so no state is carried over from the step
        // before.
        files.m_failStep = step;
        files.m_error = step == Step::Write ? ENOSPC : EIO;
        // The pointer is process-wide and refers to a local object. It must be set back to null
        // before that object goes out of scope, and before the fresh load below, which has to use
        // the real files.
        Gravlin::GravlinGameOptions_c::SetFileSystemForTest(&files);
        options.m_data.ControlStyle = 2;
        TestSupport::LogCapture log;
        EXPECT_FALSE(options.Save()) << static_cast<int>(step);
        EXPECT_EQ(log.Count("OPTIONS: Options.xml not saved ("), 1) << static_cast<int>(step);
        EXPECT_FALSE(Exists("Options.xml.tmp")) << static_cast<int>(step);
        Gravlin::GravlinGameOptions_c::SetFileSystemForTest(nullptr);

        Gravlin::GravlinGameOptions_c fresh;
        fresh.Initialise();
        // Once the rename is done only the folder's flush is unknown: the new file is what loads.
        EXPECT_EQ(fresh.m_data.ControlStyle, step == Step::SyncFolder ? 2 : 0) << static_cast<int>(step);
        // Puts 0 back on disk for the next step; after SyncFolder the file holds 2. It also shows
        // that a failed save does not block later ones on the same object.
        options.m_data.ControlStyle = 0;
        ASSERT_TRUE(options.Save()) << "the next save works";
    }
}

// A file that is there but cannot be read is not damaged: it stays byte for byte, the defaults are
// used, and nothing is written over it (nor over its backup) this run.
TEST_F(GameOptionsTest, AFileThatCannotBeReadIsLeftAloneAndNothingIsSaved)
{
    // The file whose reads fail, and the errno they fail with.
    struct Case_s
    {
        char const* m_file;
        int m_error;
    };
    // In the last case the main file is absent, so the load goes on to the backup and fails there.
    for (Case_s const& unreadable : {Case_s{"Options.xml", EACCES}, Case_s{"Options.xml", EIO},
                                     Case_s{"Options.xml", EMFILE}, Case_s{"Options.xml.bak", EIO}})
    {
        SCOPED_TRACE(std::string(unreadable.m_file) + " " + std::strerror(unreadable.m_error));
        std::error_code ignored;
        // Clears the main file of the case before. The overload with an error code does not throw,
        // and a missing file is no error.
        std::filesystem::remove(m_dir.Path() + "/Options.xml", ignored);
        // Both files hold values other than the defaults and differ from each other, so a value
        // taken from either, or a write over either, would show.
        std::string const main = "<Options><SouthPaw>1</SouthPaw></Options>";
        std::string const backup = "<Options><ControlStyle>2</ControlStyle></Options>";
        if (std::string(unreadable.m_file) == "Options.xml")
        {
            m_dir.Write("Options.xml", main);
        }
        m_dir.Write("Options.xml.bak", backup);
        GameDataTest::FailingFileSystem_c files;
        files.m_failStep = GameDataTest::FailingFileSystem_c::Step::Read;
        files.m_readSuffix = unreadable.m_file;
        files.m_error = unreadable.m_error;
        // Set high so that repeated reads keep failing; a single failure could be hidden by a
        // second attempt.
        files.m_failures = 1000;
        Gravlin::GravlinGameOptions_c::SetFileSystemForTest(&files);
        TestSupport::LogCapture log;
        Gravlin::GravlinGameOptions_c options;
        options.Initialise();
        // One line for the unreadable file and none calling it damaged, because damage would move
        // it aside.
        EXPECT_EQ(log.Count("cannot be read"), 1);
        EXPECT_EQ(log.Count("damaged"), 0);
        EXPECT_FALSE(options.m_data.SouthPaw);
        // A real change, so that SaveIfChanged has something to write and its false is a refusal,
        // not the true it returns when nothing changed.
        options.m_data.InvertedTilt = true;
        EXPECT_FALSE(options.Save());
        EXPECT_FALSE(options.SaveIfChanged());
        // From here on the checks read the disk directly, and the local file system is about to be
        // destroyed.
        Gravlin::GravlinGameOptions_c::SetFileSystemForTest(nullptr);
        if (std::string(unreadable.m_file) == "Options.xml")
        {
            EXPECT_EQ(ReadFile(), main);
        }
        else
        {
            // The backup case started without a main file, and the defaults must not create one: a
            // later start could then take them instead of the backup.
            EXPECT_FALSE(Exists("Options.xml"));
        }
        EXPECT_EQ(ReadFile("Options.xml.bak"), backup);
        EXPECT_FALSE(Exists("Options.xml.corrupt-1"));
        EXPECT_FALSE(Exists("Options.xml.tmp"));
    }
}

// An option changed in memory only (the stick) is written by the save at exit; unchanged options
// write nothing.
TEST_F(GameOptionsTest, TheExitSaveWritesWhatChangedAndOnlyThen)
{
    Gravlin::GravlinGameOptions_c options;
    options.Initialise();
    // Compares the identity of the file, not its text: a save that wrote the same values again
    // would leave the text equal.
    GameServices::FileIdentity_s const first =
        GameServices::PosixFileSystem().Identify(m_dir.Path() + "/Options.xml");
    // Without this, two missing files could compare as equal and the next check would prove
    // nothing.
    ASSERT_TRUE(first.m_exists);
    // True also means that there was nothing to write.
    EXPECT_TRUE(options.SaveIfChanged());
    EXPECT_EQ(GameServices::PosixFileSystem().Identify(m_dir.Path() + "/Options.xml"), first)
        << "nothing changed";
    // One changed field that is saved and one that is not: the first alone must cause the write.
    options.m_data.UseVirtualJoystick = true;
    options.m_data.m_musicEnabled = false;
    EXPECT_TRUE(options.SaveIfChanged());
    EXPECT_NE(ReadFile().find("<UseVirtualJoystick>1<"), std::string::npos);
    Gravlin::GravlinGameOptions_c restarted;
    restarted.Initialise();
    EXPECT_TRUE(restarted.m_data.UseVirtualJoystick);
    restarted.m_data.m_musicEnabled = false; // never saved: no write for it
    // Taken after the restart, so that anything Initialise does to the file is not counted against
    // the save.
    GameServices::FileIdentity_s const second =
        GameServices::PosixFileSystem().Identify(m_dir.Path() + "/Options.xml");
    EXPECT_TRUE(restarted.SaveIfChanged());
    EXPECT_EQ(GameServices::PosixFileSystem().Identify(m_dir.Path() + "/Options.xml"), second);
}

// A main file exists at every step of a save; a save stopped before its rename is taken at the next
// start; a half-written temporary file is not.
TEST_F(GameOptionsTest, AMainFileExistsAtEveryStepAndAStoppedSaveIsTaken)
{
    Gravlin::GravlinGameOptions_c options;
    options.Initialise();
    GameDataTest::FailingFileSystem_c files;
    int steps = 0;
    // Called after each change the file system makes during a save. It captures the counter and
    // the fixture by reference, so the hook must be removed before this test returns.
    files.m_afterChange = [&](char const* step)
    {
        ++steps;
        EXPECT_TRUE(Exists("Options.xml")) << "no main file after " << step;
    };
    Gravlin::GravlinGameOptions_c::SetFileSystemForTest(&files);
    // Three saves in a row, so the later ones also replace a backup that already exists. The last
    // value is 1, which leaves 2 in the backup.
    for (int style : {0, 2, 1})
    {
        options.m_data.ControlStyle = style;
        ASSERT_TRUE(options.Save());
    }
    Gravlin::GravlinGameOptions_c::SetFileSystemForTest(nullptr);
    // At least three changes for each of the three saves. Without it the test would also pass if
    // the hook were never called.
    EXPECT_GE(steps, 9);
    EXPECT_NE(ReadFile("Options.xml.bak").find("<ControlStyle>2<"), std::string::npos);

    // A complete temporary file. The main file holds ControlStyle 1 and SouthPaw 0, so both values
    // show which file was taken.
    m_dir.Write("Options.xml.tmp", "<Options><ControlStyle>0</ControlStyle><SouthPaw>1</SouthPaw></Options>");
    {
        TestSupport::LogCapture log;
        Gravlin::GravlinGameOptions_c restarted;
        restarted.Initialise();
        EXPECT_EQ(restarted.m_data.ControlStyle, 0);
        EXPECT_TRUE(restarted.m_data.SouthPaw);
        EXPECT_EQ(log.Count("a save stopped before its rename"), 1);
        // The temporary file is used up: its content is now the main file, and the next start does
        // not take it again.
        EXPECT_FALSE(Exists("Options.xml.tmp"));
        EXPECT_NE(ReadFile().find("<SouthPaw>1<"), std::string::npos);
    }
    // Cut inside the last closing tag. Both values differ from those in the main file, now 0 and
    // 1, so even a partial read would be noticed.
    m_dir.Write("Options.xml.tmp", "<Options><ControlStyle>2</ControlStyle><SouthPaw>0</Sou");
    Gravlin::GravlinGameOptions_c again;
    again.Initialise();
    EXPECT_EQ(again.m_data.ControlStyle, 0);
    EXPECT_TRUE(again.m_data.SouthPaw);
}

// While another program holds the documents folder, the options are read but never written.
TEST_F(GameOptionsTest, AnotherProgramsFolderIsReadAndNeverWritten)
{
    // Stands in for the other program: it claims the folder first and holds it until the end of
    // the test.
    GameServices::GameData_c owner(m_dir.Path());
    ASSERT_TRUE(owner.ClaimFolder());
    // Open is process-wide and must follow the owner's claim. The test is skipped when it fails,
    // since the options would then not be tested against a held folder.
    if (!GameServices::SyncClient::Open(m_dir.Path()))
    {
        GTEST_SKIP() << "the process's game data is open on another folder";
    }
    // A malformed file, because that is what a start normally moves aside and replaces; here both
    // writes must be left undone.
    m_dir.Write("Options.xml", "<Options><SouthPaw>1</SouthPaw");
    {
        // The inner scope ends the options object before the game data is closed.
        Gravlin::GravlinGameOptions_c options;
        options.Initialise();
        EXPECT_FALSE(options.m_data.SouthPaw);
        options.m_data.InvertedTilt = true;
        EXPECT_FALSE(options.Save());
        EXPECT_EQ(ReadFile(), "<Options><SouthPaw>1</SouthPaw") << "not moved aside, not replaced";
        EXPECT_FALSE(Exists("Options.xml.corrupt-1"));
    }
    // Closes the process-wide game data so that it does not stay open on this test's folder for
    // the tests that follow.
    GameServices::SyncClient::Close();
}
