// File helpers, unique names, the random timer, the alpha fader and the circular buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/AlphaFader.h"
#include "engine/core/CircularBuffer.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Maths.h"
#include "engine/core/Singleton.h"
#include "engine/core/TimerUtils.h"
#include "engine/core/UIDGenerator.h"
#include "platform/stage/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace
{
namespace FU = Engine::General::FileUtils;
using Engine::General::AlphaUtils::AlphaFader_c;

TEST(FileUtils, PathStrings)
{
    struct Case
    {
        char const* path;
        char const* name;
        char const* stem;
    };
    // The name is whatever follows the last slash, and the stem ends at the last dot within that
    // name. So the dot in "a.b/c" belongs to the folder and is ignored, "c.tar.gz" loses only
    // ".gz", and ".hidden" has nothing before its dot and gives an empty stem.
    Case const cases[] = {
        {"a/b/c.png", "c.png", "c"},
        {"c.png", "c.png", "c"},
        {"a/b/", "", ""},
        {"a.b/c", "c", "c"},
        {"a/c.tar.gz", "c.tar.gz", "c.tar"},
        {"noext", "noext", "noext"},
        {"", "", ""},
        {"a/.hidden", ".hidden", ""},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(FU::ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(FU::ExtractFileNameNoExtension(c.path), c.stem) << c.path;
    }
    EXPECT_EQ(FU::AppendFolderToPath("docs", "Options.xml"), "docs/Options.xml");
    // The separator is added without looking for one already there, hence the double slash.
    EXPECT_EQ(FU::AppendFolderToPath("docs/", "Options.xml"), "docs//Options.xml");
}

// Points the process-wide Stage::FileUtils at a temporary folder. Both settings are saved and put
// back because the instance outlives the test; the writable folder is included since a test body
// may change it.
class FileUtilsOnDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousRoot = Stage::FileUtils::Instance().GetAssetRoot();
        m_previousWritable = Stage::FileUtils::Instance().GetWritableFolder();
        Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
    }
    void TearDown() override
    {
        Stage::FileUtils::Instance().SetAssetRoot(m_previousRoot);
        Stage::FileUtils::Instance().SetWritableFolder(m_previousWritable);
    }

    TestSupport::TempDir m_dir;
    std::string m_previousRoot;
    std::string m_previousWritable;
};

TEST_F(FileUtilsOnDisk, FileExistsBothFormsLogAndGiveTheSize)
{
    m_dir.Write("Sheets/a.png", "12345");
    std::string const fullPath = m_dir.Path() + "/Sheets/a.png";
    TestSupport::LogCapture capture;
    unsigned int size = 0;
    EXPECT_TRUE(FU::FileExists(std::string("Sheets/a.png"), &size));
    EXPECT_EQ(size, 5u);
    // Reset so that the next check proves the C string form writes the size itself, not that the
    // old 5 survived.
    size = 0;
    EXPECT_TRUE(FU::FileExists("/Sheets/a.png", &size));
    EXPECT_EQ(size, 5u);
    EXPECT_TRUE(FU::FileExists("Sheets/a.png", nullptr));
    EXPECT_FALSE(FU::FileExists("Sheets/none.png", &size));
    EXPECT_FALSE(FU::FileExists(static_cast<char const*>(nullptr), &size));
    // Neither failed lookup touched the output: the 5 is still the one written by the second call.
    EXPECT_EQ(size, 5u);
    // The log can only be counted in builds where logging is switched on. Five calls give five
    // lines, and three carry the same full path, so the leading slash in "/Sheets/a.png" does not
    // double the separator.
    if constexpr (Stage::LogEnabled())
    {
        EXPECT_EQ(capture.Count("FILE ACCESS: " + fullPath + "\n"), 3);
        EXPECT_EQ(capture.Lines().size(), 5u);
    }
}

TEST_F(FileUtilsOnDisk, DeleteFileAndDocumentsFolder)
{
    std::string const path = m_dir.Write("Options.xml", "<x/>");
    EXPECT_EQ(FU::DeleteFile(path), 0);
    EXPECT_FALSE(std::ifstream(path).good());
    // Zero means deleted, so a second attempt on the same path must report something else.
    EXPECT_NE(FU::DeleteFile(path), 0);

    Stage::FileUtils::Instance().SetWritableFolder(m_dir.Path());
    EXPECT_EQ(FU::GetDocumentsFolder(), m_dir.Path());
    // Folder operations do nothing on this platform.
    FU::CreateFolders(m_dir.Path() + "/x/y\\z");
    FU::CreateFolders(std::string(1000, '/'));
    bool called = false;
    FU::ForEachFileInFolder(m_dir.Path(), "*", [&called](std::string const&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_FALSE(std::ifstream(m_dir.Path() + "/x").good());
}

TEST(UIDGenerator, CountsInUpperCaseHex)
{
    Engine::General::UIDGenerator_c generator;
    EXPECT_EQ(generator.GenerateUID("B", "COIN"), "BCOIN00000000");
    EXPECT_EQ(generator.GenerateUID("B", "COIN"), "BCOIN00000001");
    // Uses up counts 2 to 25, so the next id is 26, written 1A. That reaches a letter digit and
    // also shows that one counter serves every prefix and name.
    for (int i = 2; i < 26; ++i)
    {
        generator.GenerateUID("", "");
    }
    EXPECT_EQ(generator.GenerateUID("B", "MINH"), "BMINH0000001A");
    EXPECT_EQ(generator.GenerateUID("", ""), "0000001B");

    // Other code in the process may already have drawn from the shared generator, so only the step
    // between two ids is checked, not their values.
    auto& shared = Engine::Templates::Singleton_c<Engine::General::UIDGenerator_c>::Instance();
    std::string const first = shared.GenerateUID("", "");
    std::string const second = shared.GenerateUID("", "");
    EXPECT_EQ(std::stoul(second, nullptr, 16), std::stoul(first, nullptr, 16) + 1);
}

TEST(RandomCallback, FiresOnExpiryAndDrawsTheNextInterval)
{
    int calls = 0;
    Engine::General::TimerUtils::RandomCallback_c timer(1.0f, 3.0f, [&calls] { ++calls; });
    timer.Tick(10.0f);
    EXPECT_EQ(calls, 0); // disarmed until given a first interval

    timer.SetTimeLeft(0.5f);
    timer.Tick(0.25f);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(timer.GetTimeLeft(), 0.25f);

    // Draws the next interval in advance, then seeds again so that the timer's own draw inside
    // Tick repeats it.
    srand48(99);
    float const expected = Engine::Maths::RandomFloatRange(1.0f, 3.0f);
    srand48(99);
    timer.Tick(5.0f); // a long frame still fires once
    EXPECT_EQ(calls, 1);
    // The overshoot is dropped: with 0.25 left and a tick of 5, the timer restarts at the full
    // drawn interval, not at that interval less 4.75.
    EXPECT_FLOAT_EQ(timer.GetTimeLeft(), expected);
    EXPECT_GE(timer.GetTimeLeft(), 1.0f);
    EXPECT_LT(timer.GetTimeLeft(), 3.0f);

    // Equal limits make the next interval exactly 1 without any seeding, which shows that the
    // timer rearms even when there is nothing to call.
    Engine::General::TimerUtils::RandomCallback_c silent(1.0f, 1.0f, nullptr);
    silent.SetTimeLeft(0.1f);
    silent.Tick(0.2f); // an empty callback is skipped
    EXPECT_FLOAT_EQ(silent.GetTimeLeft(), 1.0f);
}

TEST(AlphaFader, DelayFadeUpAndDown)
{
    AlphaFader_c fader;
    fader.Setup(1.0f, 2.0f);
    fader.StartFadeUp();
    fader.AddStartDelay(0.5f);
    // The half-second delay is used up by the first two ticks. The one-second fade then gains 0.5
    // per tick, and the last row shows that alpha stops at 1.
    float const steps[][2] = {
        // dt, alpha after the tick
        {0.25f, 0.0f}, {0.25f, 0.0f}, // the delay swallows both ticks
        {0.5f, 0.5f},  {0.5f, 1.0f},  {1.0f, 1.0f},
    };
    for (auto const& step : steps)
    {
        fader.Tick(step[0]);
        EXPECT_FLOAT_EQ(fader.GetAlpha(), step[1]);
    }
    fader.StartFadeDown();
    EXPECT_FALSE(fader.IsFadingUp());
    fader.Tick(1.0f);
    // Fading down takes two seconds, so one second covers half the way from 1 to 0.
    EXPECT_FLOAT_EQ(fader.GetAlpha(), 0.5f);
    fader.StartFadeUp(); // from the current alpha
    fader.Tick(0.5f);
    // A restarted fade spends its full second on the distance that remains: from 0.5, half a
    // second covers half of the missing 0.5, giving 0.75 rather than 1.
    EXPECT_FLOAT_EQ(fader.GetAlpha(), 0.75f);
}

// A fade of zero length does not jump to its end; alpha stays at the 0 it started from and remains
// a finite number.
TEST(AlphaFader, ZeroTimeFadeKeepsItsStartAlpha)
{
    AlphaFader_c fader;
    fader.Setup(0.0f, 0.0f);
    fader.StartFadeUp();
    fader.Tick(1.0f);
    EXPECT_FLOAT_EQ(fader.GetAlpha(), 0.0f);
}

TEST(AlphaFader, PulseWithZeroTimesAlternates)
{
    AlphaFader_c::Pulse pulse;
    pulse.Reset(0.0f, 0.0f, 0.0f, 0.0f);
    // With every phase of zero length, each tick still moves on by just one extreme, so the value
    // flips between 1 and 0 instead of looping or dividing by zero.
    for (int i = 0; i < 6; ++i)
    {
        pulse.Tick(0.1f);
        EXPECT_FLOAT_EQ(pulse.GetValue(), i % 2 == 0 ? 1.0f : 0.0f) << i;
    }
}

TEST(AlphaFader, PulseCycle)
{
    AlphaFader_c::Pulse pulse;
    pulse.Reset(1.0f, 0.5f, 1.0f, 0.5f);
    // One-second ramps with half-second holds, sampled every half second: two ticks up, one held
    // at 1, two down, one held at 0, then the next cycle begins.
    float const expected[] = {0.5f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.5f, 1.0f};
    for (float value : expected)
    {
        pulse.Tick(0.5f);
        EXPECT_FLOAT_EQ(pulse.GetValue(), value);
    }
}

TEST(AlphaFader, PulseMultipliesTheAlpha)
{
    AlphaFader_c fader;
    fader.Setup(1.0f, 1.0f);
    fader.AddPulse(1.0f, 0.0f, 1.0f, 0.0f);
    fader.StartFadeUp();
    fader.Tick(0.5f);
    // Both the fade and the pulse stand at 0.5 after half a second, and their product is 0.25.
    EXPECT_FLOAT_EQ(fader.GetAlpha(), 0.25f);
    fader.Setup(1.0f, 1.0f); // drops the pulse
    fader.StartFadeUp();
    fader.Tick(0.5f);
    EXPECT_FLOAT_EQ(fader.GetAlpha(), 0.5f);
}

TEST(CircularBuffer, CapacityThreeAfterFiveAdditions)
{
    Engine::General::CircularBuffer<float> buffer(3);
    // An empty buffer has no newest slot and reports -1.
    EXPECT_EQ(buffer.GetNewestIndex(), -1);
    for (int i = 1; i <= 5; ++i)
    {
        buffer.AddItem(static_cast<float>(i), 0.1f * static_cast<float>(i));
    }
    EXPECT_EQ(buffer.GetCount(), 3);
    // Indices name slots, not ages. Items 4 and 5 overwrote 1 and 2 in slots 0 and 1, while 3
    // survives in slot 2. Once the ring is full, the oldest slot is also the one written next, so
    // both read 2.
    EXPECT_FLOAT_EQ(buffer.GetItem(0), 4.0f);
    EXPECT_FLOAT_EQ(buffer.GetItem(1), 5.0f);
    EXPECT_FLOAT_EQ(buffer.GetItem(2), 3.0f);
    EXPECT_FLOAT_EQ(buffer.GetSecond(1), 0.5f);
    EXPECT_EQ(buffer.GetNewestIndex(), 1);
    EXPECT_EQ(buffer.GetOldestIndex(), 2);
    EXPECT_EQ(buffer.GetWritePosition(), 2);
    EXPECT_FLOAT_EQ(buffer.GetItem(3), 0.0f); // outside the ring
    EXPECT_FLOAT_EQ(buffer.GetItem(-1), 0.0f);
}

TEST(CircularBuffer, FillingUpAndCapacityZero)
{
    Engine::General::CircularBuffer<float> buffer(2);
    buffer.AddItem(1.0f, 0.0f);
    EXPECT_EQ(buffer.GetNewestIndex(), 0);
    EXPECT_EQ(buffer.GetWritePosition(), 1);
    buffer.AddItem(2.0f, 0.0f);
    EXPECT_EQ(buffer.GetWritePosition(), 0); // full: the next write overwrites slot 0

    TestSupport::LogCapture capture;
    Engine::General::CircularBuffer<float> none;
    // With no slots there is nowhere to wrap to, so the item is dropped and one message is logged.
    none.AddItem(1.0f, 0.0f);
    EXPECT_TRUE(none.IsEmpty());
    if constexpr (Stage::LogEnabled())
    {
        EXPECT_EQ(capture.Count("CIRCULAR BUFFER:"), 1);
    }
}
} // namespace
