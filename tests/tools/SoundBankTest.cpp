// The sound-bank table: expansion of names and shared slices, the generated C++ text, the tones, and
// the faults each named by its line.
#include <gtest/gtest.h>

#include <string>

#include "tools/assetgen/SoundBank.h"

namespace
{
// UI_B borrows its names from UI_C, which stands on a later line, so the table exercises a
// reference forward. The three forms A, B and C and a volume with and without D each occur as
// well.
char const kTable[] =
    "# a comment\n"
    "18 1 1 0 0 LINE_A B 3 D-2 names=\"Gravlin/Audio/Speech/Ruzov/a {1..3}\"\n"
    "\n"
    "15 0 0 1 0 UI_B C 2 -3 0 0 -0.1 0.1 same=UI_C\n"
    "15 0 0 1 0 UI_C C 2 -2 0 0 0.1 -0.1 names=\"Gravlin/Audio/Sfx/UI/x|Gravlin/Audio/Sfx/UI/y\" "
    "seconds=2 hz=500\n"
    "11 0 1 0 1 LOOP_D A 1 D names=\"Gravlin/Audio/Sfx/Guns/z {7,9}\"\n";
} // namespace

TEST(AssetGenSoundBank, ReadsSlicesAndSharedNames)
{
    AssetGen::Bank_s bank;
    std::string error;
    std::string table = kTable;
    // Leaves LOOP_D with one name, matching its count of 1. The 7 is the length of the replaced
    // text.
    table.replace(table.find("z {7,9}"), 7, "z {7}");
    ASSERT_TRUE(AssetGen::ParseSoundBank(table, bank, error)) << error;
    ASSERT_EQ(bank.entries.size(), 4u);
    // UI_B and UI_C share one slice of two names; stored separately the table would hold eight.
    EXPECT_EQ(bank.nameTable.size(), 3u + 2u + 1u) << "the shared slice is stored once";
    EXPECT_EQ(bank.entries[1].firstName, 3) << "placed where the first of the pair stands";
    EXPECT_EQ(bank.entries[2].firstName, 3);
    EXPECT_EQ(bank.entries[0].names[2], "Gravlin/Audio/Speech/Ruzov/a 3");
    // D-2 is kept as a flag plus an offset of -2, which the definition below writes out as
    // SPEECH_DEFAULT_VOLUME - 2.0f.
    EXPECT_TRUE(bank.entries[0].fromDefault);
    EXPECT_DOUBLE_EQ(bank.entries[0].volume, -2.0);

    std::string const decl = AssetGen::BankDeclarations(bank);
    // Four entries give three instantiations because UI_B and UI_C have the same leading numbers,
    // 15 0 0 1 0.
    EXPECT_NE(decl.find("static constexpr int kInstantiationCount = 3;"), std::string::npos) << decl;
    std::string const defs = AssetGen::BankDefinitions(bank);
    EXPECT_NE(defs.find("SoundList_c::LINE_A(s_names + 0, 3, SPEECH_DEFAULT_VOLUME - 2.0f, 1.0f);"),
              std::string::npos)
        << defs;
    EXPECT_NE(defs.find("SoundList_c::UI_C(s_names + 3, 2, -2.0f, 0.0f, 0.0f, 0.1f, -0.1f);"),
              std::string::npos);
    // The slice starts at 3 + 2 = 5, after the shared names. A bare D writes the default volume
    // with no offset.
    EXPECT_NE(defs.find("SoundList_c::LOOP_D(s_names + 5, 1, SPEECH_DEFAULT_VOLUME);"), std::string::npos);

    std::vector<AssetGen::BankTone_s> const tones = AssetGen::BankTones(bank);
    // One tone per stored name, not per entry, so the shared pair is counted once and tones[3] is
    // the first name of UI_C.
    ASSERT_EQ(tones.size(), 6u);
    EXPECT_EQ(tones[3].name, "Gravlin/Audio/Sfx/UI/x");
    EXPECT_DOUBLE_EQ(tones[3].frequency, 500.0);
    EXPECT_DOUBLE_EQ(tones[4].frequency, 540.0) << "names of one entry differ in pitch";
    EXPECT_DOUBLE_EQ(tones[4].seconds, 2.0);
}

TEST(AssetGenSoundBank, FaultsNameTheirLine)
{
    struct Case_s
    {
        std::string table;
        std::string error;
    };
    // Some cases turn on one detail: in same=B the B is only the form of the line, not a member,
    // and a repeated member is reported at its second line. The last case has no faulty line to
    // point at, so its message carries no line number.
    Case_s const cases[] = {
        {"18 1 1 0 0 A B 2 D names=\"p {1..3}\"", "line 1: the names give 3, the count is 2"},
        {"18 1 1 0 0 A B 2 D", "line 1: too few fields"},
        {"18 1 1 0 0 A B 1 D names=p\n18 1 1 0 0 A B 1 D names=q", "line 2: A is given twice"},
        {"18 1 1 0 0 A B 1 D same=B", "line 1: same=B names no member with names of its own"},
        {"18 1 1 0 0 A B 1 D names=p same=A", "line 1: give names= or same=, one of them"},
        {"20 1 1 0 0 A B 1 D names=p", "line 1: bad template arguments"},
        {"18 1 1 2 0 A B 1 D names=p", "line 1: bad template arguments"},
        {"18 1 1 0 0 A Q 1 D names=p", "line 1: form must be A, B or C"},
        {"18 1 1 0 0 A C 1 D 0 0 0 names=p", "line 1: form C needs four range numbers"},
        {"18 1 1 0 0 A B 1 Dx names=p", "line 1: bad count or volume"},
        {"18 1 1 0 0 A B 1 D names=\"p", "line 1: unterminated quote"},
        {"18 1 1 0 0 A B 1 D names=p hz=1", "line 1: bad field \"hz=1\""},
        {"18 1 1 0 0 A B 1 D names=p seconds=0", "line 1: bad field \"seconds=0\""},
        {"18 1 1 0 0 A B 1 D names=p\n18 1 1 0 0 B B 3 D names=\"p||q\"",
         "line 2: an empty name in \"names=p||q\""},
        {"18 1 1 0 0 A B 1 D names=\"Gravlin/Audio/\"", "line 1: an empty name in \"names=Gravlin/Audio/\""},
        {"# nothing\n", "the table has no entries"},
    };
    for (Case_s const& c : cases)
    {
        AssetGen::Bank_s bank;
        std::string error;
        EXPECT_FALSE(AssetGen::ParseSoundBank(c.table, bank, error)) << c.table;
        // The whole message is compared, so a change of wording in the parser has to be made here
        // too.
        EXPECT_EQ(error, c.error) << c.table;
    }
}
