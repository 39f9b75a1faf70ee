/*
 * Checks path resolution, file lookup and whole-file reads against real folders on disk, and the
 * delivery of formatted log lines to a sink. The fixture points the one shared FileUtils instance
 * at its own asset and document folders before each test, so the expected paths are built from
 * those two folders. The log test needs no folders and stands outside the fixture.
 */
#include "platform/stage/FileUtils.h"
#include "platform/stage/Log.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
class StageFileUtils : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The instance outlives a single test, so both roots are set again for each test's own
        // folders.
        Stage::FileUtils::Instance().SetAssetRoot(m_assets.Path());
        Stage::FileUtils::Instance().SetWritableFolder(m_documents.Path());
    }
    TestSupport::TempDir m_assets;
    TestSupport::TempDir m_documents;
};

TEST_F(StageFileUtils, ResolvesNamesUnderTheAssetRootAndKeepsKnownFullPaths)
{
    auto& files = Stage::FileUtils::Instance();
    EXPECT_EQ(files.FullPathForName("/Localisation/English.txt"),
              m_assets.Path() + "/Localisation/English.txt");
    EXPECT_EQ(files.FullPathForName("Shared/a.png"), m_assets.Path() + "/Shared/a.png");
    std::string const doc = m_documents.Path() + "/Options.xml";
    EXPECT_EQ(files.FullPathForName(doc), doc);
    std::string const asset = m_assets.Path() + "/x.png";
    EXPECT_EQ(files.FullPathForName(asset), asset);
}

TEST_F(StageFileUtils, ExistsWithSizeAndWholeReadSeeTheBytes)
{
    auto& files = Stage::FileUtils::Instance();
    // The explicit length 4 keeps the bytes after the embedded zero; a view made from the literal
    // alone would end after 'a'.
    std::string const path = m_assets.Write("dir/data.bin", std::string_view("a\0b\xff", 4));
    unsigned int size = 0;
    ASSERT_TRUE(files.FileExistsWithSize(path, &size));
    EXPECT_EQ(size, 4u);
    EXPECT_TRUE(files.FileExistsWithSize(path, nullptr));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(files.ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, (std::vector<unsigned char>{'a', 0, 'b', 0xff}));

    EXPECT_FALSE(files.FileExistsWithSize(m_assets.Path() + "/missing", &size));
    EXPECT_FALSE(files.FileExistsWithSize(m_assets.Path() + "/dir", &size)) << "a folder is not a file";
    EXPECT_FALSE(files.ReadWholeFile(m_assets.Path() + "/missing", bytes));
    // The vector still held four bytes from the read above, so being empty here shows that a
    // failed read clears it.
    EXPECT_TRUE(bytes.empty());
}

TEST(StageLog, SinkReceivesFormattedLinesOfAnyLength)
{
    TestSupport::LogCapture capture;
    Stage::Log("AREA: %d %s\n", 42, "x");
    std::string const longText(3000, 'q');
    Stage::Log("LONG: %s\n", longText.c_str());
    auto const lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "AREA: 42 x\n");
    // The 7 is "LONG: " (6) plus the newline (1), so none of the 3000 characters was cut off.
    EXPECT_EQ(lines[1].size(), 3000u + 7u);
}
} // namespace
