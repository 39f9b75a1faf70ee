// What both programs check before they start: strict counts, --script naming a file, the asset-pack
// search and its one error, and the quiet log's split between progress lines and everything else.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hosts/common/HostSupport.h"
#include "tests/support/TempDir.h"

namespace
{
TEST(HostSupportTest, WholeNumbersAreDigitsOnlyAndMustFit)
{
    struct Case
    {
        char const* text;
        bool ok;
        std::uint64_t value;
    };
    Case const cases[] = {
        {"0", true, 0},
        {"600", true, 600},
        {"18446744073709551615", true, 18446744073709551615ull},
        {"18446744073709551616", false, 0},
        {"100000000000000000000000", false, 0},
        {" -1", false, 0},
        {" 5", false, 0},
        {"-1", false, 0},
        {"+5", false, 0},
        {"5 ", false, 0},
        {"5x", false, 0},
        {"", false, 0},
        {"0x10", false, 0},
    };
    for (Case const& c : cases)
    {
        std::uint64_t value = 7;
        EXPECT_EQ(Host::ParseWholeNumber(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : 7u) << '"' << c.text << "\": a refused text leaves the value";
    }
    std::uint64_t value = 0;
    EXPECT_FALSE(Host::ParseWholeNumber(nullptr, value));
}

TEST(HostSupportTest, AScriptMustBeAFileNotAFolder)
{
    TestSupport::TempDir dir;
    std::string const file = dir.Write("a.script", "1 tilt 0 0 -1\n");
    EXPECT_TRUE(Host::IsRegularFile(file));
    EXPECT_FALSE(Host::IsRegularFile(dir.Path()));
    EXPECT_FALSE(Host::IsRegularFile(dir.Path() + "/missing.script"));
}

TEST(HostSupportTest, ThePackIsGivenOrFoundBesideTheProgramInCandidateOrder)
{
    TestSupport::TempDir dir;
    dir.Write("bin/program", "");
    dir.Write("share/gravlin/Shared/x", "");
    dir.Write("share/gravlin/Gravlin/y", "");
    dir.Write("build/assets/Shared/x", "");
    dir.Write("build/assets/Gravlin/y", "");
    dir.Write("half/Shared/x", ""); // no Gravlin folder: not a pack
    std::string const bin = dir.Path() + "/bin";
    std::string pack;
    std::string error;

    ASSERT_TRUE(Host::FindAssetPack("", bin, {"../share/gravlin", "../build/assets"}, pack, error)) << error;
    EXPECT_EQ(pack, dir.Path() + "/share/gravlin");
    ASSERT_TRUE(Host::FindAssetPack("", bin, {"../none", "../build/assets"}, pack, error)) << error;
    EXPECT_EQ(pack, dir.Path() + "/build/assets");
    ASSERT_TRUE(Host::FindAssetPack(dir.Path() + "/build/assets", "", {}, pack, error));
    EXPECT_EQ(pack, dir.Path() + "/build/assets");

    EXPECT_FALSE(Host::FindAssetPack("", bin, {"../half", "../none"}, pack, error));
    EXPECT_NE(error.find(dir.Path() + "/half"), std::string::npos) << error;
    EXPECT_NE(error.find("--assets"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    EXPECT_FALSE(Host::FindAssetPack(dir.Path() + "/half", bin, {"../share/gravlin"}, pack, error))
        << "a given folder that is no pack is refused, not replaced by a found one";
    EXPECT_FALSE(Host::FindAssetPack("", "", {"relative/only"}, pack, error));
}

TEST(HostSupportTest, TheProgramFolderIsWhereThisTestRuns)
{
    std::string const folder = Host::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(Host::IsRegularFile(folder + "/test_hosts_common"));
}

TEST(HostSupportTest, ProgressLinesAreSplitFromErrorsAndReports)
{
    char const* const progress[] = {
        "Game_c::Initialise =================================================================== IN\n",
        "Load Progress: 0%\n",
        "Textures Load Progress: 50.00%  10/20\n",
        "Partical Load Progress: 50.00%  10/20\n",
        "SetUpLoad : Shared/Demo/DemoSheet\n",
        "LOADING SCREEN TEXTURE LOAD: Shared/LoadingScreen/BACKDROP_00000.png\n",
        "ANDROID : MaxTexture : 16384 Width : 720.000000 Height : 1280.000000 HiRes : no\n",
        "FILE ACCESS: assets/Shared/Demo/DemoSheet.png\n",
        "1/3 AdvancedSprite_c::CacheSpriteSheet Shared/Demo/DemoSheet\n",
        "headless: start frames=600\n",
    };
    for (char const* line : progress)
    {
        EXPECT_TRUE(Host::IsProgressLine(line)) << line;
    }
    char const* const always[] = {
        "FILE ACCESS: no file name\n",
        "LOADING SCREEN: image x.png did not load\n",
        "LOADING: texture for 'a' did not load; counted as arrived\n",
        "Missing File : a.plist\n",
        "PARTICLES: 'a' makes no particle system\n",
        "1/ x\n",
        "12 frames\n",
        "headless: frame 3 not captured to x\n",
        "",
    };
    for (char const* line : always)
    {
        EXPECT_FALSE(Host::IsProgressLine(line)) << line;
    }
}
} // namespace

namespace
{
// The desktop's documents folder is the same on every start (so its files carry over) and is made.
TEST(HostSupportTest, TheDesktopDocumentsFolderIsTheSameOnEveryStart)
{
    TestSupport::TempDir dir;
    std::string const first = Host::DesktopDocumentsFolder(dir.Path().c_str(), "/nonexistent-home");
    EXPECT_EQ(first, dir.Path() + "/gravlin");
    dir.Write("gravlin/Options.xml", "<Options><SouthPaw>1</SouthPaw></Options>");
    std::string const restarted = Host::DesktopDocumentsFolder(dir.Path().c_str(), "/nonexistent-home");
    EXPECT_EQ(restarted, first);
    EXPECT_TRUE(Host::IsRegularFile(restarted + "/Options.xml")) << "what the first start kept is there";

    // A relative XDG_DATA_HOME is ignored (the standard's rule): the home's data folder.
    EXPECT_EQ(Host::DesktopDocumentsFolder("relative", dir.Path().c_str()),
              dir.Path() + "/.local/share/gravlin");
    EXPECT_EQ(Host::DesktopDocumentsFolder(nullptr, nullptr), "");
}
} // namespace

namespace
{
// A --documents folder is made with its parents; something that is not a folder, or a folder that
// cannot be made, is refused (the program then stops with exit 2).
TEST(HostSupportTest, TheDocumentsFolderIsMadeOrRefused)
{
    TestSupport::TempDir dir;
    EXPECT_TRUE(Host::MakeDocumentsFolder("test", dir.Path()));
    EXPECT_TRUE(Host::MakeDocumentsFolder("test", dir.Path() + "/new/deeper"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/new/deeper"));
    std::string const file = dir.Write("a-file", "x");
    EXPECT_FALSE(Host::MakeDocumentsFolder("test", file));
    EXPECT_FALSE(Host::MakeDocumentsFolder("test", file + "/below"));
    EXPECT_TRUE(Host::IsRegularFile(file)) << "the file is left as it was";
}

// A display is an X or Wayland display named, or SDL's video driver chosen; empty names count as none.
TEST(HostSupportTest, ADisplayIsNamedOrTheVideoDriverChosen)
{
    EXPECT_FALSE(Host::HasDisplay(nullptr, nullptr, nullptr));
    EXPECT_FALSE(Host::HasDisplay("", "", ""));
    EXPECT_TRUE(Host::HasDisplay(":0", nullptr, nullptr));
    EXPECT_TRUE(Host::HasDisplay(nullptr, "wayland-0", nullptr));
    EXPECT_TRUE(Host::HasDisplay(nullptr, nullptr, "offscreen"));
}

// The verbose level of a line goes with it to the sink: the quiet log drops verbose lines unless
// asked for them, and prints normal ones always.
TEST(HostSupportTest, TheQuietLogDropsVerboseLinesUnlessVerbose)
{
    for (bool const verbose : {false, true})
    {
        testing::internal::CaptureStderr();
        Stage::LogSink const previous = Host::InstallQuietLog(verbose);
        Stage::LogVerbose("GAME: rules state Frontend\n");
        Stage::Log("GAME DATA: a warning\n");
        Stage::SetLogSink(previous);
        std::string const printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed,
                  verbose ? "GAME: rules state Frontend\nGAME DATA: a warning\n" : "GAME DATA: a warning\n");
    }
}
} // namespace
