// The options file: defaults written on a first start, a file holding one field, a lower-case element,
// a malformed file replaced by the defaults, and the music switch that no save keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/main/Game.h"
#include "game/core/GameOptions.h"
#include "platform/stage/FileUtils.h"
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

    std::string ReadFile() const
    {
        std::ifstream in(m_dir.Path() + "/Options.xml");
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

TEST_F(GameOptionsTest, AMalformedFileIsReplacedAndTheMusicAlwaysComesBackOn)
{
    m_dir.Write("Options.xml", "<Options><SouthPaw>1</SouthPaw");
    Gravlin::GravlinGameOptions_c options;
    options.Initialise();
    EXPECT_FALSE(options.m_data.SouthPaw);
    EXPECT_NE(ReadFile().find("<SouthPaw>0<"), std::string::npos) << "the defaults replaced it";

    options.m_data.ControlStyle = 2;
    options.m_data.m_musicEnabled = false;
    options.Save();
    options.Load();
    EXPECT_EQ(options.m_data.ControlStyle, 2);
    EXPECT_TRUE(options.m_data.m_musicEnabled);
    options.CompleteReset();
    EXPECT_EQ(options.m_data.ControlStyle, 1);
}
