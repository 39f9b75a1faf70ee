#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Kinds.h"
#include "tools/assetgen/Pack.h"
#include "tests/tools/CheckManifest.h"

#include <gtest/gtest.h>

namespace
{
using ToolsTest::CheckManifest;
using ToolsTest::kLabelFont;

TEST(AssetGenManifest, SplitsEntriesIntoKindAndFieldsAndSkipsComments)
{
    // The heading and the blank line shift the numbers, and the last line has no newline at its
    // end. A # inside a value, as in colour=#A0b1C2, is kept, while the one after the label starts
    // a comment. No label font stands above the image, yet this passes, because splitting does not
    // judge the entries.
    std::string const text =
        "# heading\n"
        "\n"
        "image path=a/b.png size=8x4 colour=#A0b1C2 label=\"two \\\"words\\\" \\\\ here\"  # note\n"
        "   sequence path=s_%05d.png frames=0-59 size=16x16 colour=#000000\n"
        "font descriptor=F/x.fnt page=F/x_0.png ttf=t.ttf height=24 chars=32-126";
    std::vector<AssetGen::ManifestLine_s> lines;
    std::string error;
    ASSERT_TRUE(AssetGen::ParseManifest(text, lines, error)) << error;
    ASSERT_EQ(lines.size(), 3u);

    // Skipped lines still count, so the first entry is number 3.
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[0].kind, "image");
    ASSERT_EQ(lines[0].fields.size(), 4u);
    EXPECT_EQ(lines[0].fields[0].key, "path");
    EXPECT_EQ(lines[0].fields[0].value, "a/b.png");
    EXPECT_EQ(lines[0].fields[2].value, "#A0b1C2");
    EXPECT_EQ(lines[0].fields[3].value, "two \"words\" \\ here");

    EXPECT_EQ(lines[1].number, 4);
    EXPECT_EQ(lines[1].kind, "sequence");
    EXPECT_EQ(lines[1].fields[1].value, "0-59");
    EXPECT_EQ(lines[2].number, 5);
    EXPECT_EQ(lines[2].kind, "font");
    EXPECT_EQ(lines[2].fields.size(), 5u);
}

TEST(AssetGenManifest, AcceptsEveryKindWithItsFields)
{
    // The two sequences reach five digits in different ways: S_%05d gives S_00000 to S_00003, and
    // T_0000%d puts one digit after four fixed zeros, giving T_00000 to T_00004.
    // GRAVLIN_DEJAVU_TTF is joined to the text beside it, so it must expand to a string literal.
    std::string const text = kLabelFont +
                             "image path=A/one.png size=64x32 colour=#102030 label=\"ONE\"\n"
                             "sequence path=A/S/S_%05d.png frames=0-3 size=16x8 colour=#FFFFFF\n"
                             "sequence path=A/S/T_0000%d.png frames=0-4 size=16x8 colour=#FFFFFF\n"
                             "font descriptor=F/x@24.fnt page=F/x@24_0.png ttf=" GRAVLIN_DEJAVU_TTF
                             " height=24 chars=32-126\n";
    EXPECT_EQ(CheckManifest(text), "");
}

TEST(AssetGenManifest, RejectsBadLinesNamingTheLineAndTheFault)
{
    struct Case_s
    {
        char const* line;
        char const* error;
    };
    // x/../../a.png goes one folder down and two up, so it leaves the pack. Column 7 in the "image
    // path" case counts from 1, after five letters and a blank. labl=A makes two faults on one
    // line, a missing field and an unknown one, joined by a semicolon. The manifest given as
    // labelfont can be read but is no font, unlike the missing none.ttf. In the last case frame 2
    // of the sequence is S_00002.png, which the image already makes.
    Case_s const cases[] = {
        {"imgae path=a.png", "line 2: unknown kind 'imgae' (known: labelfont, image, sequence, font, sheet, "
                             "particles, shapes, sound, soundbank, tile, art, draw)"},
        {"image path=a.png size=8x8 colour=#112233", "line 2: image needs 'label='"},
        {"image path=a.png size=8x8 colour=#112233 label=\"\"", "line 2: 'label' must not be empty"},
        {"image path=/a.png size=8x8 colour=#112233 label=A",
         "line 2: 'path' must be a relative path inside the pack"},
        {"image path=x/../../a.png size=8x8 colour=#112233 label=A",
         "line 2: 'path' must be a relative path inside"},
        {"image path=a.png size=0x8 colour=#112233 label=A",
         "line 2: 'size' must be WIDTHxHEIGHT with sides 1..4096"},
        {"image path=a.png size=8 colour=#112233 label=A", "line 2: 'size' must be WIDTHxHEIGHT"},
        {"image path=a.png size=8x8 colour=#12345 label=A",
         "line 2: 'colour' must be #RRGGBB, not \"#12345\""},
        {"image path=a.png size=8x8 colour=#12345G label=A", "line 2: 'colour' must be #RRGGBB"},
        {"image path=a.png size=8x8 colour=#112233 label=A bogus=1", "line 2: image has no field 'bogus'"},
        {"image path=a.png size=8x8 colour=#112233 labl=A",
         "line 2: image needs 'label='; image has no field 'labl'"},
        {"image path=a.png path=b.png size=8x8 colour=#112233 label=A", "line 2: 'path' is given twice"},
        {"image path=a.png label=\"open", "line 2: unterminated quoted value for 'label'"},
        {"image path", "line 2: expected key=value at column 7"},
        {"image path=", "line 2: empty value for 'path'"},
        {"Image path=a.png", "line 2: expected a kind name"},
        {"sequence path=s.png frames=0-3 size=8x8 colour=#112233", "line 2: 'path' must hold a frame number"},
        {"sequence path=s_%d_%d.png frames=0-3 size=8x8 colour=#112233",
         "line 2: 'path' must hold exactly one frame number"},
        {"sequence path=s_%x.png frames=0-3 size=8x8 colour=#112233",
         "line 2: 'path' may only hold %d, %Nd or %0Nd"},
        {"sequence path=s_%00d.png frames=0-3 size=8x8 colour=#112233", "line 2: 'path' may only hold"},
        {"sequence path=s_%d.png frames=5-3 size=8x8 colour=#112233",
         "line 2: 'frames' must be FIRST-LAST within 0..99999"},
        {"sequence path=/s_%d.png frames=0-3 size=8x8 colour=#112233",
         "line 2: 'path' must be a relative path"},
        {"font descriptor=F/x.fnt page=G/x_0.png ttf=" GRAVLIN_DEJAVU_TTF " height=24 chars=32-126",
         "line 2: 'page' must be in the folder of 'descriptor'"},
        {"font descriptor=F/x.fnt page=F/x_0.png ttf=" GRAVLIN_DEJAVU_TTF " height=2 chars=32-126",
         "line 2: 'height' must be a whole number 4..320, not \"2\""},
        {"font descriptor=F/x.fnt page=F/x_0.png ttf=" GRAVLIN_DEJAVU_TTF " height=24 chars=0-126",
         "line 2: 'chars' must be FIRST-LAST within 32..255"},
        {"font descriptor=F/x.fnt page=F/x_0.png ttf=/nonexistent/none.ttf height=24 chars=32-126",
         "line 2: cannot read the font \"/nonexistent/none.ttf\""},
        {"labelfont ttf=" GRAVLIN_ASSET_MANIFEST,
         "line 2: \"" GRAVLIN_ASSET_MANIFEST "\" is not a TrueType font"},
        {"image path=A/S/S_00002.png size=8x8 colour=#112233 label=A\n"
         "sequence path=A/S/S_%05d.png frames=0-3 size=8x8 colour=#112233",
         "line 3: \"A/S/S_00002.png\" is made already by line 2"},
    };
    for (Case_s const& c : cases)
    {
        std::string const error = CheckManifest(kLabelFont + c.line + "\n");
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "line: " << c.line << "\nerror: " << error;
        // The comparison above looks only at the start, so a second fault added at the end would
        // go unnoticed. For cases that expect one fault, the separator must be absent from the
        // whole message.
        if (std::string_view(c.error).find("; ") == std::string_view::npos)
        {
            EXPECT_EQ(error.find("; "), std::string::npos) << "a single fault is reported alone: " << error;
        }
    }
}

TEST(AssetGenManifest, ImagesNeedALabelFontBeforeThem)
{
    EXPECT_EQ(CheckManifest("image path=a.png size=8x8 colour=#112233 label=A\n"),
              "line 1: image needs a labelfont entry before it");
    EXPECT_EQ(CheckManifest("sequence path=a%d.png frames=0-1 size=8x8 colour=#112233\n" + kLabelFont),
              "line 1: sequence needs a labelfont entry before it");
}

TEST(AssetGenManifest, FramePatternsFormatLikePrintf)
{
    struct Case_s
    {
        char const* pattern;
        int number;
        char const* path;
    };
    // The width is a minimum: 7 is filled up to 00007, but 123456 keeps its six digits. With
    // 0000%d the zeros are plain text. %3d fills with blanks, so 5 becomes two blanks and a 5, and
    // %% gives one percent sign.
    Case_s const cases[] = {
        {"D/DRIPPY_%05d.png", 7, "D/DRIPPY_00007.png"},
        {"D/DRIPPY_%05d.png", 123456, "D/DRIPPY_123456.png"},
        {"B/QUOG_BLINK_L_0000%d.png", 3, "B/QUOG_BLINK_L_00003.png"},
        {"%3d%%.png", 5, "  5%.png"},
        {"%d", 42, "42"},
    };
    for (Case_s const& c : cases)
    {
        AssetGen::FramePattern_s pattern;
        std::string error;
        ASSERT_TRUE(AssetGen::ParseFramePattern(c.pattern, pattern, error)) << c.pattern << ": " << error;
        EXPECT_EQ(pattern.Format(c.number), c.path);
    }
}
} // namespace
