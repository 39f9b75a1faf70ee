// The career record table, the per-run fold (every word to its career field, the bests, the result
// flags, the fastest times and the pending scores), the legacy "Statistics.xml" import with its
// consumables conversion and bad input, and the migration guard.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Singleton.h"
#include "game/core/GameStatistics.h"
#include "game/core/Store.h"
#include "game/core/SaveMigration.h"
#include "platform/stage/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/OwnProcess.h"

namespace
{
using Gravlin::GravlinGameStatistics_c;
using Gravlin::GravlinGameStatisticsData;
using Gravlin::StatisticsField_s;
using W = Gravlin::PerGameWord::Enum;
using R = GravlinGameStatisticsData;

// Each test's statistics object reads its legacy file from a folder of its own.
class GameStatisticsTest : public ::testing::Test
{
protected:
    // Must run before a test builds its statistics object, which forms its legacy path and does
    // its first load during construction.
    void SetUp() override { Stage::FileUtils::Instance().SetWritableFolder(m_dir.Path()); }

    TestSupport::TempDir m_dir;
};

// Sets a field from a number through the table: booleans from its lowest bit, floats as n / 4.
void SetField(R& record, StatisticsField_s const& field, std::uint32_t n)
{
    // Each table row has one member pointer per type, and m_type says which of them applies. For n
    // = 7 a Bool becomes true, a U32 becomes 7 and a Float becomes 1.75.
    switch (field.m_type)
    {
    case StatisticsField_s::Type::Bool:
        record.*field.m_bool = (n & 1u) != 0;
        break;
    case StatisticsField_s::Type::U32:
        record.*field.m_u32 = n;
        break;
    case StatisticsField_s::Type::Float:
        // Quarters are exact in binary, so a value written as decimal text reads back without
        // rounding error.
        record.*field.m_float = static_cast<float>(n) / 4.0f;
        break;
    }
}

// The counterpart of SetField: it follows the same member pointer, so a row that was set with a
// suitable number reads as not zero.
bool FieldIsZero(R const& record, StatisticsField_s const& field)
{
    switch (field.m_type)
    {
    case StatisticsField_s::Type::Bool:
        return !(record.*field.m_bool);
    case StatisticsField_s::Type::U32:
        return record.*field.m_u32 == 0;
    case StatisticsField_s::Type::Float:
        return record.*field.m_float == 0.0f;
    }
    return false;
}

std::string Lower(std::string text)
{
    for (char& c : text)
    {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}
} // namespace

TEST_F(GameStatisticsTest, RecordTableHasEveryFieldOnceWithItsKeyAndElement)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    auto const fields = Gravlin::StatisticsFields();
    // The table's size is fixed here. A new career field changes this number and, depending on its
    // key and element, the two counts further down.
    ASSERT_EQ(fields.size(), 138u);
    std::set<std::string> keys, elements, names;
    int withKey = 0, withElement = 0;
    for (StatisticsField_s const& field : fields)
    {
        names.insert(field.m_field);
        // A missing key or element is an empty string and not a null pointer, so the first
        // character can be tested directly.
        if (field.m_cloudKey[0] != '\0')
        {
            ++withKey;
            // rfind with start position 0 can only match at the beginning, so this is a check for
            // the prefix.
            EXPECT_EQ(std::string(field.m_cloudKey).rfind("m_", 0), 0u) << field.m_field;
            EXPECT_TRUE(keys.insert(field.m_cloudKey).second) << "duplicate key " << field.m_cloudKey;
            // Compares addresses: the lookup has to return the row of this very table, not an
            // equal copy.
            EXPECT_EQ(Gravlin::FindStatisticsFieldByCloudKey(field.m_cloudKey), &field);
        }
        if (field.m_xmlElement[0] != '\0')
        {
            ++withElement;
            EXPECT_STREQ(field.m_xmlElement, field.m_field);
            // Compared in lower case because the import ignores case; two elements differing only
            // in case would be the same element to it.
            EXPECT_TRUE(elements.insert(Lower(field.m_xmlElement)).second) << field.m_xmlElement;
        }
    }
    // The set drops duplicates, so a full 138 proves that no field name appears twice.
    EXPECT_EQ(names.size(), 138u);
    // The four rows without a key are the legacy-only ones checked at the end: 138 - 134 = 4.
    EXPECT_EQ(withKey, 134);
    EXPECT_EQ(withElement, 132);
    EXPECT_EQ(Gravlin::FindStatisticsFieldByCloudKey("m_noSuchKey"), nullptr);
    // Four rows have an empty key, so a lookup that simply compared strings would return the first
    // of them instead of null.
    EXPECT_EQ(Gravlin::FindStatisticsFieldByCloudKey(""), nullptr);

    // The keys whose name differs from the field's.
    struct Odd_s
    {
        char const* field;
        char const* key;
    };
    // None of these keys can be derived from the field's name. TotalCoinsCollected, for one, is
    // stored under a key that says dollars, so renaming a field must not change its key.
    for (Odd_s const& odd :
         {Odd_s{"TotalCoinsCollected", "m_totalDollarsCollected"},
          Odd_s{"TotalCoinsSpent", "m_totalDollarsSpent"},
          Odd_s{"TotalTimeParachuteWasOpened", "m_totalTimesParachuteWasOpened"},
          Odd_s{"TotalTakeControlOfGunshp", "m_totalTakeControlOfGunship"},
          Odd_s{"TotalDoggyNormal", "m_totalPowerUpsDoggyNormal"},
          Odd_s{"TotalHeliMines", "m_totalHeliMinesShot"}, Odd_s{"MostRururBounces", "m_mostBounces"},
          Odd_s{"MostMissilesShot", "m_mostMissiles"}, Odd_s{"MostCoinsCollected", "m_mostDollarsCollected"}})
    {
        StatisticsField_s const* field = Gravlin::FindStatisticsFieldByCloudKey(odd.key);
        // An assertion that ends the test, as the next line follows the pointer.
        ASSERT_NE(field, nullptr) << odd.key;
        EXPECT_STREQ(field->m_field, odd.field);
    }
    for (char const* legacyOnly : {"NumPiesEarned", "NumDogWhistles", "NumCoffins", "TotalCoffinsUsed"})
    {
        bool found = false;
        for (StatisticsField_s const& field : fields)
        {
            if (std::strcmp(field.m_field, legacyOnly) == 0)
            {
                found = true;
                // These counts exist only in the legacy file; the import turns them into earned
                // and used totals.
                EXPECT_STREQ(field.m_cloudKey, "") << legacyOnly;
            }
        }
        EXPECT_TRUE(found) << legacyOnly;
    }
}

TEST_F(GameStatisticsTest, EveryRowReachesItsOwnMember)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    // Setting one row leaves every other row zero: no two rows share a member.
    auto const fields = Gravlin::StatisticsFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        // A fresh record for each row, so that just the member set for row i can differ from zero.
        R record{};
        // 7 is non-zero for every type: odd for a Bool, 7 for a U32 and 1.75 for a Float. An even
        // number would leave the Bool rows false and fail the check.
        SetField(record, fields[i], 7);
        for (std::size_t j = 0; j < fields.size(); ++j)
        {
            // Zero is expected exactly where the rows differ. If rows i and j shared a member,
            // setting i would make j non-zero as well and fail here.
            EXPECT_EQ(FieldIsZero(record, fields[j]), i != j)
                << fields[i].m_field << " / " << fields[j].m_field;
        }
    }
    R reset;
    reset.TotalPoints = 5;
    reset.Reset();
    EXPECT_EQ(reset.TotalPoints, 0u);
    // Reset does not just clear: this field goes to 10, whereas R{} leaves it at 0.
    EXPECT_EQ(reset.NumGamesToNextRateRequest, 10u);
}

TEST_F(GameStatisticsTest, LegacyFileWithEveryFieldDistinctReadsBackFieldByField)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    // Written under the elements in mixed case, read through the binding, compared by the table.
    auto const fields = Gravlin::StatisticsFields();
    R expected{};
    std::string text = "<Statistics>";
    std::uint32_t n = 1;
    for (StatisticsField_s const& field : fields)
    {
        // Counted before the skip, so a row's number depends on its place in the table alone: the
        // first row gets 2, the last of 138 gets 139. Distinct numbers reveal an element bound to
        // the wrong U32 field.
        ++n;
        // Such a row cannot appear in the file; its expected value stays zero unless the
        // conversion below fills it.
        if (field.m_xmlElement[0] == '\0')
        {
            continue;
        }
        SetField(expected, field, n);
        std::string value;
        switch (field.m_type)
        {
        case StatisticsField_s::Type::Bool:
            // Has to follow the same rule as SetField, where the lowest bit decides, or text and
            // expected record would disagree.
            value = (n & 1u) ? "1" : "0";
            break;
        case StatisticsField_s::Type::U32:
            value = std::to_string(n);
            break;
        case StatisticsField_s::Type::Float:
            value = std::to_string(static_cast<float>(n) / 4.0f);
            break;
        }
        // Rows with an even number are written in lower case and the others as spelled in the
        // table, so one file covers both.
        std::string const tag = (n % 2 == 0) ? Lower(field.m_xmlElement) : field.m_xmlElement;
        text += "<" + tag + ">" + value + "</" + tag + ">";
    }
    text += "</Statistics>";
    // The import ends with this conversion, so the expected record needs it too, and only after
    // the loop, when all the old consumable counts are in place.
    GravlinGameStatistics_c::ConvertLegacyConsumables(expected);

    R record{};
    ASSERT_TRUE(GravlinGameStatistics_c::ImportLegacyText(text.data(), text.size(), record));
    // Goes over all rows, including those without an element, so the converted consumables are
    // compared too.
    for (StatisticsField_s const& field : fields)
    {
        switch (field.m_type)
        {
        case StatisticsField_s::Type::Bool:
            EXPECT_EQ(record.*field.m_bool, expected.*field.m_bool) << field.m_field;
            break;
        case StatisticsField_s::Type::U32:
            EXPECT_EQ(record.*field.m_u32, expected.*field.m_u32) << field.m_field;
            break;
        case StatisticsField_s::Type::Float:
            EXPECT_FLOAT_EQ(record.*field.m_float, expected.*field.m_float) << field.m_field;
            break;
        }
    }
}

TEST_F(GameStatisticsTest, LegacyConsumablesBecomeEarnedAndUsed)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    struct Case_s
    {
        std::uint32_t pies, whistles, coffins, coffinsUsed;
        std::uint32_t coffinsEarned, coffinsUsedEver;
    };
    // In these cases the coffins earned are the larger of those in hand and those used, and the
    // used ones make up the difference. 3 in hand with 10 used gives 10 earned and 7 used; 5 in
    // hand with 2 used gives 5 earned and 0 used.
    for (Case_s const& c : {Case_s{4, 9, 3, 10, 10, 7}, Case_s{0, 0, 5, 2, 5, 0}, Case_s{1, 1, 6, 6, 6, 0}})
    {
        std::string const text = "<Statistics><NumPiesEarned>" + std::to_string(c.pies) + "</NumPiesEarned>" +
                                 "<NUMDOGWHISTLES>" + std::to_string(c.whistles) + "</NUMDOGWHISTLES>" +
                                 "<numcoffins>" + std::to_string(c.coffins) + "</numcoffins>" +
                                 "<TotalCoffinsUsed>" + std::to_string(c.coffinsUsed) +
                                 "</TotalCoffinsUsed></Statistics>";
        R record{};
        // A leftover value that the conversion must overwrite; adding to it or leaving it alone
        // would not give the 0 expected below.
        record.m_totalEverPiesUsed = 99;
        ASSERT_TRUE(GravlinGameStatistics_c::ImportLegacyText(text.data(), text.size(), record));
        EXPECT_EQ(record.m_totalEverPiesEarned, c.pies);
        EXPECT_EQ(record.m_totalEverPiesUsed, 0u);
        EXPECT_EQ(record.m_totalEverDogWhistlesEarned, c.whistles);
        EXPECT_EQ(record.m_totalEverDogWhistlesUsed, 0u);
        EXPECT_EQ(record.m_totalEverCoffinsEarned, c.coffinsEarned);
        EXPECT_EQ(record.m_totalEverCoffinsUsed, c.coffinsUsedEver);
        // The rule that matters to the player: earned minus used is still the number in hand, 10 -
        // 7 = 3 in the first case.
        EXPECT_EQ(record.m_totalEverCoffinsEarned - record.m_totalEverCoffinsUsed, c.coffins);
    }
}

TEST_F(GameStatisticsTest, ConstructionImportsTheLegacyFileOnceAndNeverTouchesIt)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    std::string const body =
        "<Statistics><NumCoffins>3</NumCoffins><TotalCoffinsUsed>10</TotalCoffinsUsed>"
        "<TotalGamesPlayed>12</TotalGamesPlayed><FastestTimeTo1000>42.5</FastestTimeTo1000>"
        "</Statistics>";
    // Written before the statistics object exists, because the constructor does the import.
    std::string const path = m_dir.Write("Statistics.xml", body);
    GravlinGameStatistics_c statistics;
    EXPECT_EQ(statistics.m_legacyPath, path);
    EXPECT_EQ(statistics.m_data.m_totalEverCoffinsEarned, 10u);
    EXPECT_EQ(statistics.m_data.m_totalEverCoffinsUsed, 7u);
    EXPECT_EQ(statistics.m_data.TotalGamesPlayed, 12u);
    EXPECT_FLOAT_EQ(statistics.m_data.FastestTimeTo1000, 42.5f);
    EXPECT_EQ(statistics.m_data.NumGamesToNextRateRequest, 10u) << "a field the file lacks keeps its default";
    EXPECT_EQ(statistics.GetSaveCount(), 1u) << "the first load writes the record once";

    // A changed legacy file is not imported again by a later load; the file itself is untouched.
    m_dir.Write("Statistics.xml", "<Statistics><TotalGamesPlayed>99</TotalGamesPlayed></Statistics>");
    // 13 is neither the 12 first imported nor the 99 now in the file, so the value after Load
    // tells which source was read.
    statistics.m_data.TotalGamesPlayed = 13;
    // Without this save, Load would bring back the 12 stored at construction.
    statistics.Save();
    statistics.Load();
    EXPECT_EQ(statistics.m_data.TotalGamesPlayed, 13u);
    statistics.CompleteReset();
    // Zero also shows that the reset does not fall back on the legacy file, which still says 99.
    EXPECT_EQ(statistics.m_data.TotalGamesPlayed, 0u);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST_F(GameStatisticsTest, BadLegacyFilesGiveDefaultsNeverACrash)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    struct Case_s
    {
        char const* text;
        bool reads;
    };
    // Ten thousand repeats of one element. The string has to outlive the loop below, as its case
    // only holds a pointer into it.
    std::string const many = []
    {
        std::string text = "<S>";
        for (int i = 0; i < 10000; ++i)
        {
            text += "<TotalStuns>" + std::to_string(i) + "</TotalStuns>";
        }
        return text + "</S>";
    }();
    // The result tells only whether the text parses as XML. A foreign root, a number too large, a
    // negative one, letters or nan still count as read; plain text, empty input and mismatched
    // tags do not.
    for (Case_s const& c :
         {Case_s{"not xml at all", false}, Case_s{"", false}, Case_s{"<a><b></a>", false},
          Case_s{"<Options><InvertedTilt>1</InvertedTilt></Options>", true},
          Case_s{"<S><TotalStuns>99999999999</TotalStuns><MostTime>-4</MostTime></S>", true},
          Case_s{"<S><TotalStuns>abc</TotalStuns><FastestTimeTo1000>nan</FastestTimeTo1000></S>", true},
          Case_s{many.c_str(), true}})
    {
        TestSupport::LogCapture log;
        R record{};
        record.Reset();
        // A marker in a field that none of the texts mention, so it must survive both a failed and
        // a successful import.
        record.TotalPoints = 77;
        bool const read = GravlinGameStatistics_c::ImportLegacyText(c.text, std::strlen(c.text), record);
        EXPECT_EQ(read, c.reads) << c.text;
        EXPECT_EQ(record.TotalPoints, 77u) << "fields the file lacks are kept";
        EXPECT_EQ(record.NumGamesToNextRateRequest, 10u);
    }
}

TEST_F(GameStatisticsTest, MigrationImportsOnlyIntoAnEmptyMap)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    using Gravlin::SaveMigration;
    // The first argument says whether the migration flag is set, the second whether the map
    // already holds data. Only with neither is the legacy file imported.
    EXPECT_EQ(Gravlin::DecideSaveMigration(false, false), SaveMigration::ImportLegacy) << "fresh folder";
    // Importing here would put old legacy values over the newer career, so just the flag is to be
    // written again.
    EXPECT_EQ(Gravlin::DecideSaveMigration(false, true), SaveMigration::FlagOnly)
        << "flag lost, data present";
    EXPECT_EQ(Gravlin::DecideSaveMigration(true, false), SaveMigration::Done);
    EXPECT_EQ(Gravlin::DecideSaveMigration(true, true), SaveMigration::Done) << "second start: no re-import";
}

TEST_F(GameStatisticsTest, SecureSaveStoreSavesTheShopThenTheStatistics)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    GravlinGameStatistics_c statistics;
    Engine::InAppPurchases::Store& store =
        Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
    // The store is a process-wide singleton, so its switch is remembered here and put back after
    // the check.
    bool const enabled = store.m_saveEnabled;
    store.m_saveEnabled = true;
    unsigned const shopSaves = store.GetSaveCount();
    // Read after construction, since the first load already saves once; only the difference made
    // by SecureSaveStore counts.
    unsigned const saves = statistics.GetSaveCount();
    statistics.SecureSaveStore();
    EXPECT_EQ(store.GetSaveCount(), shopSaves + 1);
    EXPECT_EQ(statistics.GetSaveCount(), saves + 1);
    store.m_saveEnabled = enabled;

    statistics.StoreDepositedDollars(250);
    statistics.StoreDepositedDollars(4294967295u);
    // 250 + 4294967295 is 4294967545, which is 249 after taking off 2 to the power of 32.
    EXPECT_EQ(statistics.m_data.TotalCoinsCollected, 249u) << "an unsigned career counter wraps";
}
