/*
 * Builds a pack from a one-line font manifest, then reads the descriptor back as text and the page
 * as an image and checks one against the other. The descriptor lines give the page size, glyph
 * rectangles and kerning, and the glyph rectangle of 'A' is then used to look up pixels in the
 * decoded page.
 */
#include "tests/support/TempDir.h"
#include "tools/assetgen/Pack.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <fstream>
#include <map>
#include <sstream>

namespace
{
// One descriptor line: its tag and its key=value pairs (quotes removed).
struct DescriptorLine_s
{
    std::string tag;
    std::map<std::string, std::string> values;

    // A missing key gives -1, so the checks for 0 or more also fail when the key is absent. A
    // value that does not start with a number makes stoi throw.
    int Int(std::string const& key) const
    {
        auto const it = values.find(key);
        return it == values.end() ? -1 : std::stoi(it->second);
    }
};

std::vector<DescriptorLine_s> ReadDescriptor(std::string const& path)
{
    std::ifstream in(path);
    std::vector<DescriptorLine_s> lines;
    std::string text;
    while (std::getline(in, text))
    {
        std::istringstream words(text);
        DescriptorLine_s line;
        words >> line.tag;
        std::string word;
        while (words >> word)
        {
            // Quoted values in this font hold no spaces except the face name, which the test skips.
            size_t const equals = word.find('=');
            if (equals == std::string::npos)
            {
                continue;
            }
            std::string value = word.substr(equals + 1);
            // The length check keeps a lone quote mark from being taken as both the opening and
            // the closing one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            {
                value = value.substr(1, value.size() - 2);
            }
            line.values[word.substr(0, equals)] = value;
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(AssetGenBitmapFont, DescriptorParsesBackAndMatchesItsPage)
{
    TestSupport::TempDir dir;
    std::string const manifest = dir.Write(
        "manifest.txt",
        "font descriptor=Shared/Fonts/Arial@24.fnt page=Shared/Fonts/Arial@24_0.png ttf=" GRAVLIN_DEJAVU_TTF
        " height=24 chars=32-126\n");
    std::string const pack = dir.Path() + "/pack";
    int files = 0;
    std::string error;
    ASSERT_TRUE(AssetGen::BuildPack(manifest, pack, files, error)) << error;
    // The descriptor and its single page.
    EXPECT_EQ(files, 2);

    std::vector<DescriptorLine_s> const lines = ReadDescriptor(pack + "/Shared/Fonts/Arial@24.fnt");
    // Fatal, because the fixed indexes below would otherwise run past the end.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0].tag, "info");
    EXPECT_EQ(lines[0].Int("size"), 24);
    ASSERT_EQ(lines[1].tag, "common");
    DescriptorLine_s const& common = lines[1];
    EXPECT_EQ(common.Int("pages"), 1);
    EXPECT_GT(common.Int("lineHeight"), 0);
    EXPECT_GT(common.Int("base"), 0);
    EXPECT_LE(common.Int("base"), common.Int("lineHeight"));
    ASSERT_EQ(lines[2].tag, "page");
    EXPECT_EQ(lines[2].values.at("file"), "Arial@24_0.png");
    EXPECT_EQ(lines[2].Int("id"), 0);

    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* page = stbi_load((pack + "/Shared/Fonts/Arial@24_0.png").c_str(), &width, &height, &channels, 4);
    ASSERT_NE(page, nullptr);
    // stbi_load reports the channels stored in the file, not the 4 asked for, so this shows that
    // the PNG itself has alpha.
    EXPECT_EQ(channels, 4);
    EXPECT_EQ(width, common.Int("scaleW"));
    EXPECT_EQ(height, common.Int("scaleH"));

    std::map<int, DescriptorLine_s> chars;
    // Both start at -1, so a missing chars or kernings line cannot match a real count, not even
    // zero.
    int declaredChars = -1;
    int declaredKernings = -1;
    int kernings = 0;
    for (DescriptorLine_s const& line : lines)
    {
        if (line.tag == "chars")
        {
            declaredChars = line.Int("count");
        }
        else if (line.tag == "char")
        {
            // Keyed by character code, so a repeated id would replace the earlier entry.
            chars[line.Int("id")] = line;
            EXPECT_GE(line.Int("x"), 0);
            EXPECT_GE(line.Int("y"), 0);
            // The right edge is exclusive: a glyph at x 250 and 6 wide just fits a page 256 wide.
            EXPECT_LE(line.Int("x") + line.Int("width"), width) << "char " << line.Int("id");
            EXPECT_LE(line.Int("y") + line.Int("height"), height) << "char " << line.Int("id");
            EXPECT_EQ(line.Int("page"), 0);
            EXPECT_EQ(line.Int("chnl"), 15);
        }
        else if (line.tag == "kernings")
        {
            declaredKernings = line.Int("count");
        }
        else if (line.tag == "kerning")
        {
            ++kernings;
            EXPECT_NE(line.Int("amount"), 0);
        }
    }
    // The manifest asks for 32 to 126 inclusive: 126 - 32 + 1 = 95.
    EXPECT_EQ(declaredChars, 95);
    for (int id = 32; id <= 126; ++id)
    {
        EXPECT_EQ(chars.count(id), 1u) << "char " << id;
    }
    EXPECT_EQ(declaredKernings, kernings);
    EXPECT_GT(kernings, 0) << "DejaVu Sans kerns pairs such as A and V";
    // Advances must differ between a wide and a narrow letter, which a fixed advance for all would
    // fail.
    EXPECT_GT(chars[int('M')].Int("xadvance"), chars[int('i')].Int("xadvance"));

    // 'A' shows as white pixels with coverage in alpha inside its rectangle.
    DescriptorLine_s const& a = chars[int('A')];
    ASSERT_GT(a.Int("width"), 0);
    ASSERT_GT(a.Int("height"), 0);
    int covered = 0;
    for (int y = a.Int("y"); y < a.Int("y") + a.Int("height"); ++y)
    {
        for (int x = a.Int("x"); x < a.Int("x") + a.Int("width"); ++x)
        {
            // Rows are packed without padding at 4 bytes a pixel, the count requested from
            // stbi_load, whatever the file holds.
            stbi_uc const* pixel =
                page + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            covered += pixel[3] > 0;
            // The AND is 255 only when all three colour bytes are 255, and it is checked for
            // transparent pixels as well.
            EXPECT_EQ(pixel[0] & pixel[1] & pixel[2], 255);
        }
    }
    // More than a fifth of the rectangle must have some coverage: for a 15 by 18 glyph, 270 / 5 =
    // 54, so at least 55 pixels.
    EXPECT_GT(covered, a.Int("width") * a.Int("height") / 5);
    stbi_image_free(page);
}
} // namespace
