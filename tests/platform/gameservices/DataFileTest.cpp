// The game-data file: what it writes reads back exactly, and every kind of damaged or odd file is
// refused or read entry by entry as documented.
#include "platform/gameservices/DataFile.h"

#include <gtest/gtest.h>

#include "tests/platform/gameservices/GameDataFiles.h"

using namespace GameServices;

namespace
{
// Checks the game-data format in memory, with no file on disk: WriteGameData turns a snapshot and
// a generation into bytes, and ReadGameData turns bytes back into a status, a reason, a
// generation, the values and a list of problems. Number, Text and Members build the values both
// sides are compared with. The damage tests alter good output so that its checksum no longer fits,
// while the tests of odd content use FileWithBody, whose checksum matches, so the reader gets as
// far as the entries. The last test leaves files aside and calls MergeValue directly.
Value_s Number(int32_t number, Accessor::Enum accessor)
{
    // The shape stays at its default, which has to be the number shape for these values to equal
    // the ones read from Number elements.
    Value_s value;
    value.m_accessor = accessor;
    value.m_number = number;
    return value;
}

// The accessor stays at its default, so a text read from a file equals this one only if the reader
// leaves it alone too.
Value_s Text(std::string text)
{
    Value_s value;
    value.m_shape = Shape::String;
    value.m_text = std::move(text);
    return value;
}

// The members are a vector, so comparisons depend on their order: the file has to keep the order
// in which they were added.
Value_s Members(std::vector<std::string> members)
{
    Value_s value;
    value.m_shape = Shape::StringSet;
    value.m_members = std::move(members);
    return value;
}

Snapshot_t Sample()
{
    std::string everyByte;
    // Starts at 1, so the zero byte is left out. The bytes from 128 up are not valid UTF-8 in this
    // order, so the writer has to preserve arbitrary bytes and not just proper text.
    for (int c = 1; c < 256; ++c)
    {
        everyByte += static_cast<char>(c);
    }
    // The values are picked to break a careless writer: 4000000000 is held as the negative int32_t
    // -294967296, blanks must not be trimmed, an empty text must stay present, and keys as well as
    // members need their markup characters escaped.
    return Snapshot_t{
        {"m_money", Number(500, Accessor::Highest)},
        {"m_counter", Number(static_cast<int32_t>(4000000000u), Accessor::Highest)},
        {"m_fastestTimeTo1000", Number(-7, Accessor::Lowest)},
        {"m_numGamesToNextRateRequest", Number(0, Accessor::Latest)},
        {"m_equippedItems", Text("Dog.Normal^BexoParachute.Spy")},
        {"m_empty", Text("")},
        {"m_blanks", Text("  \t\r\n  ")},
        {"m_everyByte", Text(everyByte)},
        {"m_purchasedItems", Members({"Dog.Normal", "a&b<c>\"d'", " lead", "Dog.Normal2"})},
        {"key with \"quotes\" & <brackets>", Number(1, Accessor::Latest)},
    };
}
} // namespace

TEST(GameDataFile, WhatIsWrittenReadsBackExactly)
{
    Snapshot_t const values = Sample();
    ReadResult_s const read = ReadGameData(WriteGameData(values, 42));
    ASSERT_EQ(read.m_status, ReadResult_s::Ok) << read.m_reason;
    EXPECT_EQ(read.m_generation, 42u);
    EXPECT_TRUE(read.m_problems.empty());
    EXPECT_EQ(read.m_values, values);
}

TEST(GameDataFile, EmptySetsAreLeftOut)
{
    // After a round trip an empty set cannot be told from a key that was never there.
    Snapshot_t values{{"m_set", Members({})}};
    ReadResult_s const read = ReadGameData(WriteGameData(values, 1));
    ASSERT_EQ(read.m_status, ReadResult_s::Ok);
    EXPECT_TRUE(read.m_values.empty());
}

TEST(GameDataFile, EveryTruncationAndEveryFlippedByteIsRefused)
{
    std::string const file = WriteGameData(Sample(), 7);
    // Every cut that loses any of the root's end tag is refused (cutting only the final newline is not
    // damage).
    size_t const end = file.rfind("</GameData>");
    // The end tag is 11 characters long, so the longest cut, end + 10, lacks just its closing '>'.
    // Length 0 covers the empty file.
    for (size_t length = 0; length <= end + 10; ++length)
    {
        ReadResult_s const read = ReadGameData(std::string_view(file).substr(0, length));
        ASSERT_EQ(read.m_status, ReadResult_s::Damaged) << "cut at " << length;
    }
    // Every byte of the root's attributes and of the body, one at a time: refused, or read unchanged
    // (a flip that only changes the spelling, such as a letter's case in hex, is not damage).
    size_t const rootStart = file.find("<GameData");
    for (size_t at = rootStart; at < end; ++at)
    {
        std::string flipped = file;
        // Flipping the lowest bit turns a digit into another digit: 500 becomes 400, which is
        // still well-formed and in range, so the checksum alone can catch it.
        flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
        ReadResult_s const read = ReadGameData(flipped);
        if (read.m_status == ReadResult_s::Ok)
        {
            ASSERT_EQ(read.m_values, Sample()) << "flip at " << at << ": " << flipped.substr(at, 20);
        }
    }
}

TEST(GameDataFile, DamagedFilesNameTheirReason)
{
    struct Case_s
    {
        char const* m_name;
        std::string m_bytes;
        char const* m_reason;
    };
    std::string const good = WriteGameData(Sample(), 3);
    std::string badChecksum = good;
    // The 10 skips checksum=" and lands on the first hex digit.
    size_t const checksumAt = badChecksum.find("checksum=\"") + 10;
    // Swaps in another hex digit, so the file fails on the mismatch and not on the check for eight
    // hex digits.
    badChecksum[checksumAt] = badChecksum[checksumAt] == '0' ? '1' : '0';
    std::string badValue = good;
    // Makes 500 into 600 while the checksum stays that of 500.
    badValue[badValue.find(">500<") + 1] = '6';
    // Some cases also fix the order of the checks: the wrong root has no format number either, yet
    // the root is what gets named, and the oversized file is all blanks, yet its size is reported
    // and not its XML. The binary case passes its length because a plain literal would end at its
    // leading zero byte.
    Case_s const cases[] = {
        {"empty", "", "not well-formed XML"},
        {"not XML", "hello, world", "not well-formed XML"},
        {"binary", std::string("\x00\x01\x02\xff", 4), "not well-formed XML"},
        {"wrong root", "<Options><Music>1</Music></Options>", "wrong root element"},
        {"no format", "<GameData generation=\"1\" checksum=\"00000000\"></GameData>", "no format number"},
        {"no generation", "<GameData format=\"1\" checksum=\"00000000\"></GameData>",
         "no generation or checksum"},
        {"short checksum", "<GameData format=\"1\" generation=\"1\" checksum=\"abc\"></GameData>",
         "checksum is not eight hex digits"},
        {"checksum byte", badChecksum, "checksum mismatch"},
        {"value byte", badValue, "checksum mismatch"},
        {"too big", std::string(Limits::MaxFileBytes + 1, ' '), "larger than 32 MB"},
    };
    for (Case_s const& test : cases)
    {
        ReadResult_s const read = ReadGameData(test.m_bytes);
        EXPECT_EQ(read.m_status, ReadResult_s::Damaged) << test.m_name;
        EXPECT_EQ(read.m_reason, test.m_reason) << test.m_name;
    }
}

TEST(GameDataFile, ANewerFormatIsReportedNotDamaged)
{
    // The checksum is right for format 2, so nothing but the format number is unusual. The status
    // has to differ from Damaged because the store moves damaged files aside but leaves a newer
    // one in place.
    ReadResult_s const read = ReadGameData(GameDataTest::FileWithBody("<Future/>", 9, 2));
    EXPECT_EQ(read.m_status, ReadResult_s::Newer);
    EXPECT_EQ(read.m_reason, "format 2, newer than this program's 1");
}

TEST(GameDataFile, OddEntriesAreDroppedOneByOne)
{
    std::string const body = "\n<Number key=\"m_first\" accessor=\"1\">5</Number>"
                             "<Number key=\"m_first\" accessor=\"1\">6</Number>"
                             "<Number key=\"m_abc\" accessor=\"1\">abc</Number>"
                             "<Number key=\"m_abc\" accessor=\"1\">8</Number>" // the dropped first still wins
                             "<Number key=\"m_half\" accessor=\"1\">1.5</Number>"
                             "<Number key=\"m_big\" accessor=\"1\">99999999999</Number>"
                             "<Number key=\"m_plus\" accessor=\"1\">+3</Number>"
                             "<Number key=\"m_noAccessor\">3</Number>"
                             "<Number key=\"m_badAccessor\" accessor=\"4\">3</Number>"
                             "<Number key=\"m_lowest\" accessor=\"2\">-12</Number>"
                             "<Blob key=\"m_unknownKind\">x</Blob>"
                             "<String>no key</String>"
                             "<String key=\"m_unknownKey\">kept</String>"
                             "<StringSet key=\"m_set\"><Member>a</Member><Other>x</Other><Member>b</Member>"
                             "<Member>a</Member><Member/></StringSet>";
    ReadResult_s const read = ReadGameData(GameDataTest::FileWithBody(body));
    ASSERT_EQ(read.m_status, ReadResult_s::Ok) << read.m_reason;
    // In m_set the first "a" keeps its place and the repeat is dropped, the Other element is
    // skipped, and the empty Member counts as an empty string.
    Snapshot_t const expected{
        {"m_first", Number(5, Accessor::Highest)},
        {"m_lowest", Number(-12, Accessor::Lowest)},
        {"m_unknownKey", Text("kept")},
        {"m_set", Members({"a", "b", ""})},
    };
    EXPECT_EQ(read.m_values, expected);
    // Ten elements are dropped whole: the second m_first, both m_abc, m_half, m_big, m_plus,
    // m_noAccessor, m_badAccessor, the Blob and the String without a key.
    EXPECT_EQ(read.m_problems.size(), 10u);
}

TEST(GameDataFile, LongTextsAndBigSetsAreCut)
{
    std::string const longText(Limits::MaxTextBytes + 10, 'x');
    // A multi-byte character across the limit is not split.
    std::string const straddling = std::string(Limits::MaxTextBytes - 1, 'y') + "\xc3\xa9" + "zz";
    std::string body = "<String key=\"m_long\">" + longText + "</String><String key=\"m_utf8\">" +
                       straddling + "</String><StringSet key=\"m_many\">";
    for (size_t i = 0; i < Limits::MaxSetMembers + 5; ++i)
    {
        body += "<Member>" + std::to_string(i) + "</Member>";
    }
    body += "</StringSet>";
    ReadResult_s const read = ReadGameData(GameDataTest::FileWithBody(body));
    ASSERT_EQ(read.m_status, ReadResult_s::Ok);
    EXPECT_EQ(read.m_values.at("m_long").m_text.size(), Limits::MaxTextBytes);
    EXPECT_EQ(read.m_values.at("m_utf8").m_text, std::string(Limits::MaxTextBytes - 1, 'y'));
    ASSERT_EQ(read.m_values.at("m_many").m_members.size(), Limits::MaxSetMembers);
    EXPECT_EQ(read.m_values.at("m_many").m_members.back(), std::to_string(Limits::MaxSetMembers - 1));
    // One problem for each cut entry: the five surplus members do not add one each.
    EXPECT_EQ(read.m_problems.size(), 3u);
}

TEST(GameDataFile, MergeRulesFollowTheAccessor)
{
    struct Case_s
    {
        Accessor::Enum m_accessor;
        int32_t m_ours;
        int32_t m_theirs;
        // Decides Latest numbers and texts; the Highest, Lowest and set cases come out the same
        // way whichever side is later.
        bool m_oursIsLater;
        int32_t m_merged;
    };
    Case_s const cases[] = {
        {Accessor::Highest, 5, 9, true, 9},   {Accessor::Highest, 9, 5, false, 9},
        {Accessor::Highest, 5, -1, true, -1}, // compared as unsigned: 0xFFFFFFFF is the higher
        {Accessor::Lowest, 5, 3, true, 3},    {Accessor::Lowest, 3, 5, false, 3},
        {Accessor::Lowest, 0, 4, true, 4}, // zero is "none yet"
        {Accessor::Lowest, 4, 0, false, 4},   {Accessor::Latest, 5, 9, true, 5},
        {Accessor::Latest, 5, 9, false, 9},
    };
    for (Case_s const& test : cases)
    {
        Value_s ours = Number(test.m_ours, test.m_accessor);
        MergeValue(ours, Number(test.m_theirs, test.m_accessor), test.m_oursIsLater);
        EXPECT_EQ(ours.m_number, test.m_merged)
            << test.m_accessor << " " << test.m_ours << " " << test.m_theirs;
    }
    Value_s text = Text("mine");
    // The result tells whether ours changed: the later "mine" stays and gives false, then "theirs"
    // replaces it and gives true.
    EXPECT_FALSE(MergeValue(text, Text("theirs"), true));
    EXPECT_TRUE(MergeValue(text, Text("theirs"), false));
    EXPECT_EQ(text.m_text, "theirs");
    Value_s set = Members({"a", "b"});
    // Sets are united even when ours is later: our members keep their order, then c and d follow
    // in theirs, and the shared a is not repeated.
    EXPECT_TRUE(MergeValue(set, Members({"c", "a", "d"}), true));
    EXPECT_EQ(set.m_members, (std::vector<std::string>{"a", "b", "c", "d"}));
}
