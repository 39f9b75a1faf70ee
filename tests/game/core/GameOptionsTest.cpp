// The options file: defaults written on a first start, a file holding one field, a lower-case element,
// a malformed file moved aside before the defaults replace it, values that do not convert or lie
// outside their tables, the music switch that no save keeps, and a save that fails at each step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/main/Game.h"
#include "game/core/GameOptions.h"
#include "platform/stage/FileUtils.h"
#include "tests/platform/gameservices/FailingFileSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace
{
class GameOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
    Gravlin::GravlinGameOptions_c options;
    options.Initialise();
    EXPECT_EQ(options.GetPath(), m_dir.Path() + "/Options.xml");
    std::string const text = ReadFile();
    std::size_t last = 0;
    for (char const* element : {"<InvertedTilt>0<", "<SouthPaw>0<", "<ControlStyle>1<", "<TrainingEnabled>1<",
                                "<UseAutoFire>1<", "<UseVirtualJoystick>0<", "<CurrentLanguage>0<"})
    {
        std::size_t const at = text.find(element);
        ASSERT_NE(at, std::string::npos) << element << " in\n" << text;
        EXPECT_GT(at, last) << element;
        last = at;
    }
    EXPECT_NE(text.find("<Options>"), std::string::npos);

    Engine::Game_c::m_device = Engine::Game_c::DEVICE_FAMILY::TABLET;
    options.m_data.Reset();
    EXPECT_FALSE(options.m_data.UseAutoFire) << "no auto-fire by default on device family 2";
}

TEST_F(GameOptionsTest, OneFieldInAnyCaseAndEveryOtherAtItsDefault)
{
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

    options.m_data.ControlStyle = 2;
    options.m_data.m_musicEnabled = false;
    ASSERT_TRUE(options.Save());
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
    EXPECT_EQ(ReadFile("Options.xml.corrupt-1").size(), big.size());
}

// Each row: one element of the file, what the field reads as, and whether a line is logged.
TEST_F(GameOptionsTest, ValuesThatDoNotConvertOrLieOutsideTheirTablesKeepTheDefault)
{
    Gravlin::GravlinGameOptionsData defaults;
    defaults.Reset();
    struct Row
    {
        char const* element;
        int Gravlin::GravlinGameOptionsData::*intField;
        bool Gravlin::GravlinGameOptionsData::*boolField;
        int expected;
        bool logged;
    };
    using D = Gravlin::GravlinGameOptionsData;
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
        m_dir.Write("Options.xml", std::string("<Options>") + row.element + "</Options>");
        TestSupport::LogCapture log;
        Gravlin::GravlinGameOptions_c options;
        options.Initialise();
        int const got = row.intField != nullptr ? options.m_data.*row.intField
                                                : static_cast<int>(options.m_data.*row.boolField);
        EXPECT_EQ(got, row.expected) << row.element;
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
    EXPECT_NE(ReadFile("Options.xml.bak").find("<ControlStyle>0<"), std::string::npos);
    EXPECT_FALSE(Exists("Options.xml.tmp"));

    // A kill after the current file became the backup and before the new one took its place.
    std::filesystem::rename(m_dir.Path() + "/Options.xml", m_dir.Path() + "/Options.xml.bak");
    TestSupport::LogCapture log;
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
    ASSERT_TRUE(options.Save());

    using Step = GameDataTest::FailingFileSystem_c::Step;
    for (Step step : {Step::Create, Step::Write, Step::Sync, Step::Backup, Step::Rename, Step::SyncFolder})
    {
        GameDataTest::FailingFileSystem_c files;
        files.m_failStep = step;
        files.m_error = step == Step::Write ? ENOSPC : EIO;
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
        options.m_data.ControlStyle = 0;
        ASSERT_TRUE(options.Save()) << "the next save works";
    }
}
