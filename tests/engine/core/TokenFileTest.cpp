// Token-file reader: line rules, byte-order marks, UTF-8 decoding and hostile input.
#include "engine/core/TokenFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/stage/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace
{
using Engine::General::FileUtils::ParseTokenFile;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Feeds byte strings and small files to the reader and compares the key and value pairs it
// reports. The callback receives only key and value, so the pairs are gathered in this shared
// list, which has to be cleared before each parse that checks it. Later tests skip the line rules
// and call the character decoder directly on buffers that end in a 0 byte.
Entries g_entries;

void Collect(std::string const& key, std::string const& value)
{
    g_entries.emplace_back(key, value);
}

std::vector<unsigned char> Bytes(std::string const& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Parses text held in memory, so the file name is empty. A text that yields no entries still
// counts as parsed; only the entry list tells the difference.
Entries ParseText(std::string const& text, bool decodeUtf8)
{
    g_entries.clear();
    ParseTokenFile reader("", &Collect, decodeUtf8);
    EXPECT_TRUE(reader.ParseBytes(Bytes(text)));
    return g_entries;
}

// The UTF-8 byte-order mark. Decoding takes effect only for text that starts with it.
std::string const kMark = "\xEF\xBB\xBF";

struct LineCase
{
    char const* name;
    std::string text;
    bool decodeUtf8;
    Entries expected;
};

TEST(TokenFile, LineRules)
{
    // Values are cut to 8 bits after decoding: C5 81 is 0x141, whose low byte 0x41 is "A". A
    // broken sequence reads as -1 and so becomes a single 0xFF, however many bytes it had. The
    // case with a 0 byte passes its length of 8, because a plain literal would end at the 0.
    LineCase const cases[] = {
        {"comment, blank, entry with comment, entry without final line end",
         "  ;comment word\n\nKEY = Some text ; comment\nOTHER=x",
         false,
         {{"KEY", "Some text"}, {"OTHER", "x"}}},
        {"line without = is ignored; a lone = is an empty entry", "no equals here\n=\n", false, {{"", ""}}},
        {"only lines without =", "alpha\nbeta gamma\n; note\n", false, {}},
        {"runs of CR and LF separate lines", "A=1\r\n\r\n\rB = 2\n", false, {{"A", "1"}, {"B", "2"}}},
        {"blanks around key and value are trimmed", "  \t KEY \t=\t value \t\n", false, {{"KEY", "value"}}},
        {"second = belongs to the value", "K==v", false, {{"K", "=v"}}},
        {"; after the key start is part of the key", "a;b=c", false, {{"a;b", "c"}}},
        {"; ends the value", "K=a;b", false, {{"K", "a"}}},
        {"empty value", "K=\n", false, {{"K", ""}}},
        {"repeated keys are passed again", "K=1\nK=2", false, {{"K", "1"}, {"K", "2"}}},
        {"the text ends at the first 0 byte", std::string("A=1\n\0B=2", 8), false, {{"A", "1"}}},
        {"UTF-8 with mark: U+00E9 becomes one byte", kMark + "K=\xC3\xA9", true, {{"K", "\xE9"}}},
        {"UTF-8 with mark: U+0141 keeps its low 8 bits", kMark + "K=\xC5\x81", true, {{"K", "A"}}},
        {"UTF-8 with mark: sequence cut at the end", kMark + "K=\xE1\x80", true, {{"K", "\xFF"}}},
        {"UTF-8 flag without mark: bytes stay", "K=\xC3\xA9", true, {{"K", "\xC3\xA9"}}},
        {"no decoding: bytes stay", "K=\xC3\xA9", false, {{"K", "\xC3\xA9"}}},
        {"no decoding: a leading mark does not glue to the first key",
         kMark + "KEY=v\nB=w",
         false,
         {{"KEY", "v"}, {"B", "w"}}},
        {"no decoding: a mark later in the text stays", "A=" + kMark, false, {{"A", kMark}}},
    };
    for (LineCase const& c : cases)
    {
        EXPECT_EQ(ParseText(c.text, c.decodeUtf8), c.expected) << c.name;
    }
}

TEST(TokenFile, EmptyBytesAreNoFile)
{
    g_entries.clear();
    ParseTokenFile reader("", &Collect, false);
    // Unlike text without entries, no bytes at all are reported as failure.
    EXPECT_FALSE(reader.ParseBytes({}));
    EXPECT_TRUE(g_entries.empty());
}

TEST(TokenFile, DecodingIsClearedWithoutMark)
{
    ParseTokenFile reader("", &Collect, true);
    reader.ParseBytes(Bytes("A=1"));
    // The reader was asked to decode, but parsing text without a mark switches the field off, so
    // its value after a parse reflects the text and not just the constructor argument.
    EXPECT_FALSE(reader.m_decodeUtf8);
}

TEST(TokenFile, OverLongLineIsOneEntry)
{
    // Long enough to overrun a line buffer of any usual fixed size; the value must come back whole
    // and the next line must still start in the right place.
    std::string const value(200000, 'v');
    Entries const entries = ParseText("LONG = " + value + "\nNEXT=1", false);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].second, value);
    EXPECT_EQ(entries[1].first, "NEXT");
}

// Points the process-wide asset root at a temporary directory for one test. The old root is saved
// first and put back in TearDown, which also runs after a failed assertion, so later tests find
// the root unchanged.
class TokenFileOnDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousRoot = Stage::FileUtils::Instance().GetAssetRoot();
        Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
        g_entries.clear();
    }
    void TearDown() override { Stage::FileUtils::Instance().SetAssetRoot(m_previousRoot); }

    TestSupport::TempDir m_dir;
    std::string m_previousRoot;
};

TEST_F(TokenFileOnDisk, ReadsTheFileThroughTheAssetRoot)
{
    m_dir.Write("Data/Tokens.txt", "A = 1\nB = 2\n");
    // The leading slash is still resolved below the asset root, not from the top of the file
    // system.
    ParseTokenFile reader("/Data/Tokens.txt", &Collect, false);
    EXPECT_TRUE(reader.Parse());
    EXPECT_EQ(g_entries, (Entries{{"A", "1"}, {"B", "2"}}));
}

TEST_F(TokenFileOnDisk, MissingOrEmptyFileIsFalseWithOneLogLine)
{
    m_dir.Write("Empty.txt", "");
    for (char const* name : {"Missing.txt", "Empty.txt"})
    {
        // Created anew for each name, so the counts below belong to one parse only.
        TestSupport::LogCapture capture;
        ParseTokenFile reader(name, &Collect, false);
        EXPECT_FALSE(reader.Parse()) << name;
        EXPECT_TRUE(g_entries.empty()) << name;
        if constexpr (Stage::LogEnabled())
        {
            EXPECT_EQ(capture.Count("TOKEN FILE:"), 1) << name;
            // Together with the count above, this means the failure line is the only thing logged.
            EXPECT_EQ(capture.Lines().size(), 1u) << name;
        }
    }
}

struct CharCase
{
    std::string bytes;
    int value;
    int length;
};

TEST(Utf8Decoder, CharactersLengthsAndRejectedLeads)
{
    // E2 82 AC decodes as 2 x 4096 + 2 x 64 + 0x2C = 0x20AC. Leads C0, C1, E0, ED, F0, F4 and F5
    // are rejected with -1 but keep the length of their sequence, so the whole sequence is
    // skipped. F8, FF and stray continuation bytes count as one byte. A wrong byte inside, as in
    // C3 41, does not shorten the length.
    CharCase const cases[] = {
        {"A", 'A', 1},
        {"", 0, 0},
        {"\xC3\xA9", 0xE9, 2},
        {"\xC2\x80", 0x80, 2},
        {"\xDF\xBF", 0x7FF, 2},
        {"\xC0\x80", -1, 2},
        {"\xC1\xBF", -1, 2},
        {"\xE1\x80\x80", 0x1000, 3},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xEE\x80\x80", 0xE000, 3},
        {"\xEF\xBF\xBF", 0xFFFF, 3},
        {"\xE0\xA0\x80", -1, 3},
        {"\xED\x80\x80", -1, 3},
        {"\xF1\x80\x80\x80", 0x40000, 4},
        {"\xF3\xBF\xBF\xBF", 0xFFFFF, 4},
        {"\xF0\x90\x80\x80", -1, 4},
        {"\xF4\x80\x80\x80", -1, 4},
        {"\xF5\x80\x80\x80", -1, 4},
        {"\xF8\x80", -1, 1},
        {"\xFF", -1, 1},
        {"\x80\x80", -1, 1},
        {"\xBF", -1, 1},
        {"\xC3\x41", -1, 2},
        {"\xE2\x41\x82", -1, 3},
        // Cut at the terminating 0: the length stops before it.
        {"\xC3", -1, 1},
        {"\xE2\x82", -1, 2},
        {"\xF1\x80\x80", -1, 3},
        {"\xE0", -1, 1},
        {"\xF4\x80", -1, 2},
    };
    // No callback is needed, because only the character functions are used and no lines are
    // parsed.
    ParseTokenFile const reader("", nullptr, true);
    for (CharCase const& c : cases)
    {
        // Exactly the bytes and their terminating 0, so any read past the end is caught.
        std::vector<unsigned char> text = Bytes(c.bytes);
        text.push_back(0);
        // No case expects -5, so a call that leaves the length unset is noticed.
        int length = -5;
        EXPECT_EQ(reader.PeekNextChar(text.data(), length), c.value) << testing::PrintToString(c.bytes);
        EXPECT_EQ(length, c.length) << testing::PrintToString(c.bytes);

        unsigned char* cursor = text.data();
        EXPECT_EQ(reader.ReadNextChar(cursor), c.value);
        // Reading moves the cursor by the length that peeking reported, and by 0 at the
        // terminating 0.
        EXPECT_EQ(cursor - text.data(), c.length);
        cursor = text.data();
        // The cursor is reset first, since the read before moved it. Only the low 8 bits come
        // back: 0x20AC gives 0xAC and -1 gives 0xFF.
        EXPECT_EQ(reader.ReadNextCharAsU8(cursor), static_cast<unsigned char>(c.value & 0xFF));
    }
}

TEST(Utf8Decoder, WithoutDecodingEveryByteIsOneCharacter)
{
    ParseTokenFile const reader("", nullptr, false);
    std::vector<unsigned char> text = Bytes("\xC3\xA9\xFF");
    text.push_back(0);
    unsigned char* cursor = text.data();
    EXPECT_EQ(reader.ReadNextChar(cursor), 0xC3);
    EXPECT_EQ(reader.ReadNextChar(cursor), 0xA9);
    EXPECT_EQ(reader.ReadNextChar(cursor), 0xFF);
    EXPECT_EQ(reader.ReadNextChar(cursor), 0);
    EXPECT_EQ(cursor, text.data() + 3); // the end is never stepped over
}

TEST(Utf8Decoder, RandomBytesNeverPassTheEnd)
{
    // A fixed seed makes every run use the same bytes, so a failure can be repeated.
    srand48(12345);
    ParseTokenFile const reader("", nullptr, true);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<unsigned char> text(static_cast<std::size_t>(lrand48() % 64));
        for (unsigned char& b : text)
        {
            // Values from 0x80 to 0xFF hit lead and continuation bytes in random order and never
            // produce a 0 inside the text.
            b = static_cast<unsigned char>(0x80 + lrand48() % 0x80);
        }
        text.push_back(0);
        unsigned char* cursor = text.data();
        // Malformed input returns -1, which keeps the loop going, so every such read must advance
        // by at least one byte or the loop would never finish. It ends on the terminating 0, at
        // once for an empty text.
        while (reader.ReadNextChar(cursor) != 0 || *cursor != 0)
        {
        }
        EXPECT_EQ(cursor, text.data() + text.size() - 1);
    }
}
} // namespace
