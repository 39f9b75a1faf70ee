// The cloud save: the key table, the encodings, the record and the shop through a restart of the
// store, the reload's merge, one commit for a frame's saves, the profile's log lines, and the
// migration across real restarts (each start a child process on the same folder).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "game/core/GameCircle.h"
#include "game/core/GameCircle_keys.h"
#include "game/core/GameStatistics.h"
#include "game/core/Store.h"
#include "platform/stage/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/OwnProcess.h"

namespace
{
using Engine::InAppPurchases::StoreData;
using GameServices::Accessor;
using GameServices::GameData_c;
using GameServices::Shape;
using Gravlin::CloudKey_s;
using Gravlin::GameCircle_c;
using Gravlin::GravlinGameStatisticsData;
using Gravlin::StatisticsField_s;
using Ids = std::vector<std::string>;

// A record whose every keyed field differs from every other and from its default.
GravlinGameStatisticsData DistinctRecord()
{
    GravlinGameStatisticsData record;
    std::uint32_t n = 0;
    for (StatisticsField_s const& field : Gravlin::StatisticsFields())
    {
        // n advances for every field, whatever its type, so no two counters and no two times share
        // a value, and a decode into the neighbouring field shows up in the comparison.
        ++n;
        switch (field.m_type)
        {
        case StatisticsField_s::Type::Bool:
            record.*field.m_bool = true;
            break;
        case StatisticsField_s::Type::U32:
            // The first field would get 4000000000 - 1000003 = 3998999997. Even after the 138
            // fields the key test counts (134 with a key, 4 without) the value is 3861999586,
            // still above 2147483647, so each counter tests the sign bit.
            record.*field.m_u32 = 4000000000u - n * 1000003u; // above INT32_MAX: the bit pattern passes
            break;
        case StatisticsField_s::Type::Float:
            record.*field.m_float = 40.5f + static_cast<float>(n);
            break;
        }
    }
    return record;
}

// The value of one field as text, for the field-by-field comparison.
std::string FieldText(GravlinGameStatisticsData const& record, StatisticsField_s const& field)
{
    switch (field.m_type)
    {
    case StatisticsField_s::Type::Bool:
        return record.*field.m_bool ? "true" : "false";
    case StatisticsField_s::Type::U32:
        return std::to_string(record.*field.m_u32);
    case StatisticsField_s::Type::Float:
        // std::to_string prints six decimals, enough to tell apart two times one encoding step
        // (1/65535, about 0.000015) from each other.
        return std::to_string(record.*field.m_float);
    }
    // Reached only by a type outside the three cases; they return on their own.
    return "";
}

StoreData SampleShop()
{
    StoreData data;
    data.m_money = 500;
    data.m_totalMoneySpent = 300;
    // The names are deliberately not in sorted order, and Dog.Biker is owned but not equipped: a
    // read that sorts the purchases or mixes up the two lists fails the comparison.
    data.m_purchasedItems = {"Dog.Normal", "BexoParachute.Spy", "DogSlots.ThirdSlot", "Dog.Biker"};
    data.m_equippedItems = {"Dog.Normal", "BexoParachute.Spy", "DogSlots.ThirdSlot"};
    return data;
}
} // namespace

// Walks the whole table once for the rules each key obeys, then checks the fixed positions: one
// flag first, the 134 statistics in record order, and five shop entries last, which makes 140.
TEST(GameCircleKeys, OneTableOfHundredFortyKeysBuiltFromTheRecord)
{
    std::span<CloudKey_s const> const keys = Gravlin::CloudKeys();
    // Fatal on a mismatch, because the index arithmetic further down relies on the size.
    ASSERT_EQ(keys.size(), Gravlin::kCloudKeyCount);
    std::set<std::string> unique;
    std::size_t statistic = 0;
    int lowest = 0;
    int latest = 0;
    for (CloudKey_s const& key : keys)
    {
        // insert() returns false in second for a key already seen, so a duplicate name fails here
        // and is printed.
        EXPECT_TRUE(unique.insert(key.m_key).second) << key.m_key;
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        EXPECT_EQ(std::string(key.m_key).rfind("m_", 0), 0u) << key.m_key;
        // Only numbers carry a merge rule: a Number without an accessor fails, and so does a
        // string or a string set that has one.
        EXPECT_EQ(key.m_shape == Shape::Number, key.m_accessor != Accessor::None) << key.m_key;
        lowest += key.m_accessor == Accessor::Lowest ? 1 : 0;
        latest += key.m_accessor == Accessor::Latest ? 1 : 0;
        if (key.m_role == CloudKey_s::Role::Statistic)
        {
            ASSERT_NE(key.m_field, nullptr);
            EXPECT_STREQ(key.m_field->m_cloudKey, key.m_key);
            ++statistic;
        }
    }
    EXPECT_EQ(statistic, 134u);
    EXPECT_EQ(lowest, 6) << "three pending fastest-time scores and three fastest times";
    EXPECT_EQ(latest, 2);
    EXPECT_STREQ(keys.front().m_key, "m_nowUsingGameCircle");
    Ids const tail = {"m_nowUsingGameCircleForStore", "m_money", "m_totalMoneySpent", "m_purchasedItems",
                      "m_equippedItems"};
    for (std::size_t i = 0; i < tail.size(); ++i)
    {
        // Counted from the end: with 140 keys, i = 0 reads keys[135] and i = 4 reads keys[139].
        EXPECT_EQ(keys[keys.size() - tail.size() + i].m_key, tail[i]);
    }
    EXPECT_EQ(keys[keys.size() - 2].m_shape, Shape::StringSet);
    EXPECT_EQ(keys.back().m_shape, Shape::String);
    // The record's keys keep the record's order.
    std::size_t row = 1;
    for (StatisticsField_s const& field : Gravlin::StatisticsFields())
    {
        // A field with an empty key has no row in the table, so row must not advance for it. Row
        // starts at 1 to step over the leading flag.
        if (field.m_cloudKey[0] != '\0')
        {
            // Compares addresses, not text: the key must point at the very entry of the statistics
            // table, which is what encoding and decoding work through.
            EXPECT_EQ(keys[row++].m_field, &field);
        }
    }
}

// Covers the conversions between game values and stored ones at their edges: rounding, saturation,
// not-a-number, the sign bit and empty pieces of text.
TEST(GameCircleKeys, EncodingsOfTimesCountersAndEquippedText)
{
    // 42.5 * 65535 = 2785237.5 is cut to 2785237, and dividing by 65535 gives back 42.499992. A
    // time therefore loses up to one step on its way through the store.
    EXPECT_FLOAT_EQ(Gravlin::DecodeFastestTime(Gravlin::EncodeFastestTime(42.5f)), 42.499992f);
    EXPECT_EQ(Gravlin::EncodeFastestTime(0.0f), 0);
    EXPECT_EQ(Gravlin::DecodeFastestTime(0), 0.0f);
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Times of 32768 s or more would not fit: clamped instead of an undefined conversion.
    struct Case
    {
        float seconds;
        // 32767 * 65535 = 2147385345 has more bits than a float holds, so that row expects the
        // float product; 32768 * 65535 = 2147450880 is exact in a float and still fits. At 32769
        // the product, 2147516415, passes the 2147483647 limit and the result saturates.
        std::int32_t stored;
    } const cases[] = {{32767.0f, static_cast<std::int32_t>(32767.0f * 65535.0f)},
                       {32768.0f, 32768 * 65535},
                       {32769.0f, kMax},
                       {1.0e9f, kMax},
                       {INFINITY, kMax},
                       {NAN, 0}};
    for (Case const& c : cases)
    {
        EXPECT_EQ(Gravlin::EncodeFastestTime(c.seconds), c.stored) << c.seconds;
    }
    EXPECT_EQ(Gravlin::DecodeFastestTime(-5), 0.0f) << "a negative value read back is no time";
    EXPECT_EQ(Gravlin::DecodeFastestTime(std::numeric_limits<std::int32_t>::min()), 0.0f);

    StatisticsField_s const* games = Gravlin::FindStatisticsFieldByCloudKey("m_totalGamesPlayed");
    ASSERT_NE(games, nullptr);
    GravlinGameStatisticsData record;
    record.TotalGamesPlayed = 4000000000u;
    std::int32_t const stored = Gravlin::EncodeStatistic(*games, record);
    // Cleared so that the value checked below can come only from the decode. In between,
    // 4000000000 is stored as -294967296, the same 32 bits read as signed.
    record.TotalGamesPlayed = 0;
    Gravlin::DecodeStatistic(*games, stored, record);
    EXPECT_EQ(record.TotalGamesPlayed, 4000000000u);

    EXPECT_EQ(Gravlin::JoinEquipped({"Dog.Normal", "BexoParachute.Spy", "DogSlots.ThirdSlot"}),
              "Dog.Normal^BexoParachute.Spy^DogSlots.ThirdSlot");
    EXPECT_EQ(Gravlin::JoinEquipped({}), "");
    EXPECT_EQ(Gravlin::SplitEquipped("Dog.Normal^BexoParachute.Spy^DogSlots.ThirdSlot"),
              (Ids{"Dog.Normal", "BexoParachute.Spy", "DogSlots.ThirdSlot"}));
    EXPECT_EQ(Gravlin::SplitEquipped(""), Ids{});
    // Empty pieces are dropped, so doubled, lone or trailing separators never produce an item with
    // an empty name.
    EXPECT_EQ(Gravlin::SplitEquipped("a^^b"), (Ids{"a", "b"}));
    EXPECT_EQ(Gravlin::SplitEquipped("^"), Ids{});
    EXPECT_EQ(Gravlin::SplitEquipped("a^"), Ids{"a"});
}

// Writes everything through one store object, commits, and reads it back through a second one, so
// that only what reached the folder can pass.
TEST(GameCircle, RecordAndShopSurviveARestartOfTheStoreFieldByField)
{
    TestSupport::TempDir dir;
    GravlinGameStatisticsData const record = DistinctRecord();
    StoreData const shop = SampleShop();
    {
        GameData_c data(dir.Path());
        data.Load();
        GameCircle_c cloud(data, {}, false);
        EXPECT_FALSE(cloud.UsingGameCircleForSaves());
        EXPECT_FALSE(cloud.UsingGameCircleForStore());
        cloud.SetUsingGameCircleForSaves();
        cloud.SetUsingGameCircleForStore();
        cloud.MoveFromStats(record);
        cloud.SetStoreDataInGC(shop);
        // The commit must come before the scope ends: the second store object reads the folder,
        // not this object's memory.
        ASSERT_TRUE(data.Commit());
    }
    GameData_c data(dir.Path()); // a new store object on the same folder
    data.Load();
    // Two flags, the record and the shop together set every key in the table, so a key that no
    // write reaches shows as a lower count.
    EXPECT_EQ(data.Values().size(), Gravlin::kCloudKeyCount);
    GameCircle_c cloud(data, {}, false);
    EXPECT_TRUE(cloud.UsingGameCircleForSaves());
    EXPECT_TRUE(cloud.UsingGameCircleForStore());
    GravlinGameStatisticsData back;
    // Fields without a key keep what the target holds.
    back.NumPiesEarned = 11;
    back.NumDogWhistles = 12;
    back.NumCoffins = 13;
    back.TotalCoffinsUsed = 14;
    cloud.MoveToStats(back);
    int keyless = 0;
    for (StatisticsField_s const& field : Gravlin::StatisticsFields())
    {
        if (field.m_cloudKey[0] == '\0')
        {
            ++keyless;
            continue;
        }
        std::string expected = FieldText(record, field);
        if (field.m_type == StatisticsField_s::Type::Float)
        {
            GravlinGameStatisticsData decoded;
            // Times do not come back exactly, so the expected text is the original after the same
            // encode and decode. The check against the original below allows one step of 1/65535.
            Gravlin::DecodeStatistic(field, Gravlin::EncodeStatistic(field, record), decoded);
            expected = FieldText(decoded, field);
            EXPECT_NEAR(back.*field.m_float, record.*field.m_float, 1.0 / 65535.0) << field.m_field;
        }
        EXPECT_EQ(FieldText(back, field), expected) << field.m_field;
    }
    EXPECT_EQ(keyless, 4);
    EXPECT_EQ(back.NumPiesEarned, 11u);
    EXPECT_EQ(back.NumDogWhistles, 12u);
    EXPECT_EQ(back.NumCoffins, 13u);
    EXPECT_EQ(back.TotalCoffinsUsed, 14u);

    StoreData shopBack;
    // A leftover entry proves that the read replaces the list instead of appending to it.
    shopBack.m_equippedItems = {"stale"};
    cloud.GetStoreDataFromGC(shopBack);
    EXPECT_EQ(shopBack, shop);

    // An empty equipped list is the empty string, read back as an empty list.
    StoreData none = shop;
    none.m_equippedItems.clear();
    cloud.SetStoreDataInGC(none);
    cloud.GetStoreDataFromGC(shopBack);
    EXPECT_TRUE(shopBack.m_equippedItems.empty());
    EXPECT_EQ(shopBack.m_money - shopBack.m_totalMoneySpent, 200);
}

// Both targets are filled beforehand, so a 0 or an empty list afterwards shows that the read
// overwrote them and did not skip the unset keys.
TEST(GameCircle, NeverSetValuesReadAsNoneAndANegativeTimeAsNoTime)
{
    GameData_c data("");
    // -65535 is what a time of -1 second would be in store units; it must read as 0, meaning no
    // time.
    data.GetLowestNumber("m_fastestTimeTo1000")->Set(-65535);
    GameCircle_c cloud(data, {}, false);
    // A statistics key is set at this point, and it must not count as shop data.
    EXPECT_FALSE(cloud.AnyStoreKeySet());
    GravlinGameStatisticsData record;
    record.FastestTimeTo1000 = 3.0f;
    cloud.MoveToStats(record);
    EXPECT_EQ(record.FastestTimeTo1000, 0.0f);
    EXPECT_EQ(record.NumGamesToNextRateRequest, 0u) << "never set reads 0";
    StoreData shop = SampleShop();
    cloud.GetStoreDataFromGC(shop);
    EXPECT_EQ(shop, StoreData{}) << "an equipped text never set leaves the list empty";
}

// Each key gets three competing values: the committed one, the one in memory and the one from
// outside. MergeAndReload must settle each by its own rule and leave the result in the record and
// the shop passed in.
TEST(GameCircle, AReloadMergesWhatWasCountedInMemoryBeforeReadingBack)
{
    TestSupport::TempDir dir;
    GameData_c data(dir.Path());
    GameCircle_c cloud(data, {}, false);
    GravlinGameStatisticsData record;
    record.TotalGamesPlayed = 5;
    record.NumGamesToNextRateRequest = 8;
    record.FastestTimeTo1000 = 40.0f;
    cloud.MoveFromStats(record);
    StoreData shop;
    shop.m_money = 50;
    shop.m_purchasedItems = {"Dog.Biker"};
    shop.m_equippedItems = {"Dog.Biker"};
    cloud.SetStoreDataInGC(shop);
    ASSERT_TRUE(data.Commit());

    // Counted since the save, then another writer's data arrives.
    record.TotalGamesPlayed = 6;
    // These changes stay in the local objects and are not handed to the cloud, so MergeAndReload
    // has to bring them in itself.
    shop.m_money = 70;
    shop.m_purchasedItems.push_back("Dog.Pirate");
    GameServices::Snapshot_t outside;
    auto number = [&outside](char const* key, Accessor::Enum accessor, std::int32_t value)
    {
        GameServices::Value_s v;
        v.m_shape = Shape::Number;
        v.m_accessor = accessor;
        v.m_number = value;
        outside[key] = v;
    };
    number("m_totalGamesPlayed", Accessor::Highest, 4);
    number("m_totalDollarsCollected", Accessor::Highest, 100);
    // The record in memory still holds 8. Writing that back during the merge would make it the
    // latest value and lose the 3 from outside.
    number("m_numGamesToNextRateRequest", Accessor::Latest, 3);
    number("m_fastestTimeTo1000", Accessor::Lowest, Gravlin::EncodeFastestTime(30.0f));
    // Above the committed 50 but below the 70 in memory, so 70 must win; reading back without
    // merging first would give 60.
    number("m_money", Accessor::Highest, 60);
    GameServices::Value_s purchased;
    purchased.m_shape = Shape::StringSet;
    purchased.m_members = {"Dog.Spy"};
    outside["m_purchasedItems"] = purchased;
    GameServices::Value_s equipped;
    equipped.m_shape = Shape::String;
    equipped.m_text = "Dog.Spy";
    outside["m_equippedItems"] = equipped;
    data.InjectOutsideSnapshot(outside);

    cloud.MergeAndReload(record, shop);
    EXPECT_EQ(record.TotalGamesPlayed, 6u) << "the game counted in memory is kept";
    EXPECT_EQ(record.TotalCoinsCollected, 100u);
    EXPECT_EQ(record.NumGamesToNextRateRequest, 3u) << "the later writer";
    EXPECT_FLOAT_EQ(record.FastestTimeTo1000, Gravlin::DecodeFastestTime(Gravlin::EncodeFastestTime(30.0f)));
    EXPECT_EQ(shop.m_money, 70);
    // Order matters in this comparison: the committed item comes first, then the one injected from
    // outside, then the purchase made in memory.
    EXPECT_EQ(shop.m_purchasedItems, (Ids{"Dog.Biker", "Dog.Spy", "Dog.Pirate"}));
    // The equipped text is one value, not a set, so the outside text replaces Dog.Biker instead of
    // joining it.
    EXPECT_EQ(shop.m_equippedItems, Ids{"Dog.Spy"});
}

TEST(GameCircle, ProfileAnswersAreOnlyLogged)
{
    TestSupport::LogCapture log;
    GameCircle_c::LocalPlayerProfileCallback_c callback;
    GameServices::PlayerInfo_s const info{"p-7", "Tumbler"};
    callback.OnLocalPlayerProfile(GameServices::ErrorCode::None, &info, 666);
    // A failed answer comes with a null player, so the callback must choose its log line without
    // reading the player's fields.
    callback.OnLocalPlayerProfile(GameServices::ErrorCode::NoProfile, nullptr, 666);
    EXPECT_TRUE(log.Contains("LocalPlayerProfileCallback_c : id : p-7 Alias : Tumbler\n"));
    EXPECT_TRUE(log.Contains("No Local Player Profile...could be first time run\n"));
}

// The game's own objects on the process's map: the statistics and the shop built on the store,
// the profile asked for once, and every save of a frame in one commit.
TEST(GameCircle, ThreeSavesInAFrameMakeOneCommit)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    TestSupport::TempDir dir;
    // Set before the statistics and the shop are built, because their loads look for the legacy
    // files in this folder.
    Stage::FileUtils::Instance().SetWritableFolder(dir.Path());
    TestSupport::LogCapture log;
    ASSERT_TRUE(GameServices::SyncClient::Open(dir.Path()));
    Gravlin::GravlinGameStatistics_c statistics;
    Engine::InAppPurchases::Store store;
    store.m_saveEnabled = true;
    // Ends a first frame so that whatever start-up wrote is committed before the generation is
    // taken as the baseline.
    GameServices::SyncClient::EndFrame();
    GameData_c& data = *GameServices::SyncClient::GetGameData();
    std::uint64_t const before = data.Generation();

    statistics.m_data.TotalGamesPlayed = 3;
    statistics.Save();
    store.DepositMoney(25);
    statistics.SecureSaveStore();
    EXPECT_EQ(data.Generation(), before) << "nothing is written before the frame ends";
    GameServices::SyncClient::EndFrame();
    EXPECT_EQ(data.Generation(), before + 1);
    GameServices::SyncClient::EndFrame();
    EXPECT_EQ(data.Generation(), before + 1) << "nothing left to write";

    // The profile answer arrives on the service thread; without the drain the log check would race
    // it.
    GameServices::SyncClient::DrainServiceThread();
    EXPECT_TRUE(log.Contains("LocalPlayerProfileCallback_c : id : local Alias : Player\n"));
    GameServices::SyncClient::Close();

    GameData_c reread(dir.Path());
    reread.Load();
    EXPECT_EQ(reread.GetHighestNumber("m_totalGamesPlayed")->AsInt(), 3);
    EXPECT_EQ(reread.GetHighestNumber("m_money")->AsInt(), 25);
    // Nothing in this test sets the two flags: building the statistics and the shop on a fresh
    // folder did.
    EXPECT_EQ(reread.GetHighestNumber("m_nowUsingGameCircle")->AsInt(), 1);
    EXPECT_EQ(reread.GetHighestNumber("m_nowUsingGameCircleForStore")->AsInt(), 1);
}

// A key this run already fetched with another shape gives no value object: it reads as never set
// and takes no writes, and the other keys still work.
TEST(GameCircle, AKeyFetchedWithAnotherShapeReadsNoneAndTakesNoWrites)
{
    TestSupport::LogCapture log;
    GameData_c data("");
    // The first fetch fixes a key's shape for this map. The shop needs m_money as a number and
    // m_equippedItems as a string, so each is taken here with the other shape.
    ASSERT_NE(data.GetString("m_money"), nullptr);
    ASSERT_NE(data.GetLatestNumber("m_equippedItems"), nullptr);
    GameCircle_c cloud(data, {}, false);
    cloud.SetStoreDataInGC(SampleShop());
    StoreData back;
    cloud.GetStoreDataFromGC(back);
    EXPECT_EQ(back.m_money, 0);
    EXPECT_EQ(back.m_totalMoneySpent, 300);
    EXPECT_EQ(back.m_purchasedItems, SampleShop().m_purchasedItems);
    EXPECT_TRUE(back.m_equippedItems.empty());
    // The string object that holds the key stays unset, so the refused number was not stored in
    // another form.
    EXPECT_FALSE(data.GetString("m_money")->IsSet());
    EXPECT_FALSE(log.Lines().empty()) << "the map logs the refused fetches";
}

// The coin totals and the fastest times are signed: a negative copy from outside never wins their
// merge (5000 coins against -1 stay 5000), as the game's own reads clamp them.
TEST(GameCircle, ANegativeOutsideTotalNeverWinsTheMerge)
{
    TestSupport::TempDir dir;
    GameData_c data(dir.Path());
    data.Load();
    GameCircle_c cloud(data, {}, false);
    StoreData shop;
    shop.m_money = 5000;
    shop.m_totalMoneySpent = 200;
    cloud.SetStoreDataInGC(shop);
    GravlinGameStatisticsData record;
    record.FastestTimeTo1000 = 40.0f;
    record.TotalGamesPlayed = 3;
    cloud.MoveFromStats(record);
    ASSERT_TRUE(data.Commit());

    GameServices::Snapshot_t outside;
    auto number = [&outside](char const* key, Accessor::Enum accessor, std::int32_t value)
    {
        GameServices::Value_s v;
        v.m_shape = Shape::Number;
        v.m_accessor = accessor;
        v.m_number = value;
        outside[key] = v;
    };
    number("m_money", Accessor::Highest, -1);
    number("m_totalMoneySpent", Accessor::Highest, std::numeric_limits<std::int32_t>::min());
    // Taken as a plain minimum, -65535 would beat the stored 40 * 65535 = 2621400 and wipe out the
    // best time.
    number("m_fastestTimeTo1000", Accessor::Lowest, -65535);
    number("m_totalGamesPlayed", Accessor::Highest, -1); // an unsigned counter: its bit pattern counts
    data.InjectOutsideSnapshot(outside);
    cloud.MergeAndReload(record, shop);
    EXPECT_EQ(shop.m_money, 5000);
    EXPECT_EQ(shop.m_totalMoneySpent, 200);
    EXPECT_FLOAT_EQ(record.FastestTimeTo1000, Gravlin::DecodeFastestTime(Gravlin::EncodeFastestTime(40.0f)));
    // Unlike the signed totals, this counter compares as unsigned: -1 has the bits of 4294967295,
    // which is higher than 3 and wins.
    EXPECT_EQ(record.TotalGamesPlayed, 4294967295u);
}
