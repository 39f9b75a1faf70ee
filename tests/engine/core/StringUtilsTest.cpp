// String helpers: time and number formatting, trimming, endings and splitting.
#include "engine/core/StringUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
namespace SU = Engine::General::StringUtils;

// Runs each helper over a table of inputs and exact expected strings, with a message that names
// the failing input where the table needs one. The cases sit on the edges: empty text, digits
// around the thousands marks, fractions of a second and repeated separators. The helpers are plain
// functions without shared state, so the tests can run in any order.
TEST(StringUtils, FormatAsTime)
{
    struct Case
    {
        float seconds;
        char const* expected;
    };
    Case const cases[] = {
        {3725.9f, "1:02:05"},       {59.0f, "0:00:59"},
        {0.0f, "0:00:00"},          {59.99f, "0:00:59"},
        {60.0f, "0:01:00"},         {3600.0f, "1:00:00"},
        {3599.5f, "0:59:59"},       {360000.0f, "100:00:00"},
        {std::nanf(""), "0:00:00"}, {std::numeric_limits<float>::infinity(), "0:00:00"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(SU::FormatAsTime(c.seconds), c.expected) << c.seconds;
    }
    // The largest float must not overflow the hour count.
    EXPECT_FALSE(SU::FormatAsTime(std::numeric_limits<float>::max()).empty());
}

TEST(StringUtils, FormatAsNumber)
{
    struct Case
    {
        unsigned int n;
        char const* expected;
    };
    // At most two commas are set, so everything above the millions stays together: 1234567890
    // gives 1234,567,890. Lower groups are padded with zeros, as in 1,005,007.
    Case const cases[] = {
        {1005007u, "1,005,007"},
        {12005u, "12,005"},
        {7u, "7"},
        {1234567890u, "1234,567,890"},
        {1000u, "1,000"},
        {999u, "999"},
        {0u, "0"},
        {1000000u, "1,000,000"},
        {4294967295u, "4294,967,295"},
        {1000001u, "1,000,001"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(SU::FormatAsNumber(c.n), c.expected) << c.n;
    }
}

TEST(StringUtils, Trim)
{
    struct Case
    {
        char const* text;
        char const* left;
        char const* right;
        char const* both;
    };
    // Blank, tab, CR and LF are stripped at the ends, while the blank inside "x y" stays. Text
    // made only of them becomes empty from either side.
    Case const cases[] = {
        {" \t\r\nx y\n ", "x y\n ", " \t\r\nx y", "x y"},
        {" \t\n\r", "", "", ""},
        {"", "", "", ""},
        {"abc", "abc", "abc", "abc"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(SU::TrimLeft(c.text), c.left);
        EXPECT_EQ(SU::TrimRight(c.text), c.right);
        EXPECT_EQ(SU::Trim(c.text), c.both);
    }
}

TEST(StringUtils, HasEnding)
{
    EXPECT_TRUE(SU::HasEnding("sheet.png", ".png"));
    // The ending is longer than the text, so a start position of 3 - 4 would wrap around in
    // unsigned arithmetic; the answer has to be a plain false.
    EXPECT_FALSE(SU::HasEnding("png", ".png"));
    EXPECT_FALSE(SU::HasEnding("sheet.pnf", ".png"));
    EXPECT_TRUE(SU::HasEnding("a", ""));
    EXPECT_TRUE(SU::HasEnding("", ""));
}

TEST(StringUtils, Split)
{
    struct Case
    {
        char const* text;
        char const* separator;
        std::vector<std::string> expected;
    };
    // Pieces number one more than separators found, so empty text still gives one empty piece. An
    // empty separator never splits. Matching runs from the left: "a---b" uses up the first two
    // dashes and leaves "-b".
    Case const cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"a,b,", ",", {"a", "b", ""}},
        {",", ",", {"", ""}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {"abc", "", {"abc"}},
        {"a--b--c", "--", {"a", "b", "c"}},
        {"a---b", "--", {"a", "-b"}},
    };
    for (Case const& c : cases)
    {
        // Split appends, so an entry already in the vector must survive in front of the new
        // pieces.
        std::vector<std::string> out{"kept"};
        SU::Split(out, c.text, c.separator);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected) << c.text << " / " << c.separator;
    }
}
} // namespace
