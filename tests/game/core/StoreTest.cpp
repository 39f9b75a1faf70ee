// The shop on the real catalogue: ownership and free items, purchase, equip with eviction, cycling,
// the coin totals (saturating, 64-bit balance, clamped on load), the save flag, and the legacy
// "StoreData.xml" read by position with its bad input.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/Store.h"
#include "game/core/StoreCatalogue.h"
#include "platform/stage/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/OwnProcess.h"

namespace
{
using Engine::InAppPurchases::LegacyStoreReader;
using Engine::InAppPurchases::Store;
using Engine::InAppPurchases::StoreData;
using Ids = std::vector<std::string>;

// Constructing a Store already reads the writable folder, so SetUp points the singleton there
// first, and a test that needs an old file writes it before making its store. Every test also
// starts by asking for a process of its own, since stores share process-wide data that an earlier
// test would have changed.
class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override { Stage::FileUtils::Instance().SetWritableFolder(m_dir.Path()); }

    // A store of this test's folder with the catalogue registered and the first-run defaults.
    std::unique_ptr<Store> MakeStore()
    {
        auto store = std::make_unique<Store>();
        // Besides registering the items this gives the first-run pal, so tests start with
        // Dog.Normal owned and equipped.
        Gravlin::InitialiseStoreCatalogue(*store);
        return store;
    }

    TestSupport::TempDir m_dir;
};

// Parses into fresh data, so what the caller sees comes from this text or from the defaults. The
// flag is optional, for callers that need to tell rejected text from text that held nothing.
StoreData ReadText(std::string const& text, bool* read = nullptr)
{
    StoreData data;
    bool const ok = LegacyStoreReader::ReadText(text.data(), text.size(), data);
    if (read != nullptr)
    {
        *read = ok;
    }
    return data;
}
} // namespace

TEST_F(StoreTest, FreeItemsCountAsOwnedAndEquipEvictsTheOldest)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    auto store = MakeStore();
    // A free item counts as owned without being in the purchased list; the variant that skips the
    // free check shows that it isn't listed.
    EXPECT_TRUE(store->HaveIPurchasedStoreItem("BexoParachute.NormalChute"));
    EXPECT_FALSE(store->HaveIPurchasedStoreItemNoCheckForFree("BexoParachute.NormalChute"));
    EXPECT_FALSE(store->HaveIPurchasedStoreItem("No.Such"));
    EXPECT_FALSE(store->HaveIPurchasedStoreItem("BexoParachute.Spy"));
    EXPECT_TRUE(store->EquipStoreItem("BexoParachute.NormalChute"));
    EXPECT_FALSE(store->EquipStoreItem("BexoParachute.NormalChute")) << "already equipped";
    EXPECT_FALSE(store->EquipStoreItem("BexoParachute.Spy")) << "not owned";
    EXPECT_FALSE(store->EquipStoreItem("No.Such"));

    store->PurchaseStoreItemNoCharge("BexoParachute.Spy");
    // Parachutes have room for one, so this equip succeeds by putting out the ordinary chute
    // instead of being refused.
    EXPECT_TRUE(store->EquipStoreItem("BexoParachute.Spy"));
    EXPECT_EQ(store->GetEquippedItemsInGroup("BexoParachutes"), Ids{"BexoParachute.Spy"});

    for (char const* id : {"Dog.Biker", "Dog.Spy", "Dog.Girl"})
    {
        EXPECT_TRUE(store->PurchaseStoreItemNoCharge(id));
    }
    // Starts the deck from one known pal. Biker and Spy fill the three places, then Girl needs a
    // fourth, so Dog.Normal, the oldest, goes out.
    store->m_storeData.m_equippedItems = {"Dog.Normal"};
    for (char const* id : {"Dog.Biker", "Dog.Spy", "Dog.Girl"})
    {
        EXPECT_TRUE(store->EquipStoreItem(id));
    }
    EXPECT_EQ(store->GetEquippedItemsInGroup("Dogs"), (Ids{"Dog.Biker", "Dog.Spy", "Dog.Girl"}));
    // Spy is already in the deck. The refusal must come before any eviction or reordering, or the
    // next check would find a changed deck.
    EXPECT_FALSE(store->EquipStoreItem("Dog.Spy"));
    EXPECT_EQ(store->GetEquippedItemsInGroup("Dogs"), (Ids{"Dog.Biker", "Dog.Spy", "Dog.Girl"}))
        << "a failed equip keeps the order";
    EXPECT_TRUE(store->UnequipStoreItem("Dog.Spy"));
    EXPECT_FALSE(store->UnequipStoreItem("Dog.Spy"));
    store->UnequipAllItemsInGroup("Dogs");
    EXPECT_TRUE(store->GetEquippedItemsInGroup("Dogs").empty());
    EXPECT_EQ(store->GetMaxNumberOfEquippedItems("DogSlots"), -1);
    EXPECT_EQ(store->GetMaxNumberOfEquippedItems("Dogs"), 3);
}

TEST_F(StoreTest, PurchaseChargesOnceAndOnlyWhenAffordable)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    auto store = MakeStore();
    // Taken as a baseline so that the checks count just the saves made from here on.
    unsigned const saves = store->GetSaveCount();
    store->DepositMoney(1000);
    EXPECT_EQ(store->GetSaveCount(), saves) << "nothing is saved before the save flag is set";
    store->m_saveEnabled = true;
    EXPECT_FALSE(store->CanIAffordStoreItem("BexoClothes.Trooper")) << "1500 against 1000";
    // A refused purchase must leave the money spent at 0.
    EXPECT_FALSE(store->PurchaseStoreItem("BexoClothes.Trooper"));
    EXPECT_EQ(store->GetTotalMoneySpent(), 0);
    EXPECT_TRUE(store->PurchaseStoreItem("BexoClothes.Polka"));
    // The price is added to the spent total instead of being taken from the deposits, so the
    // balance is 1000 - 800 = 200.
    EXPECT_EQ(store->GetTotalMoneySpent(), 800);
    EXPECT_EQ(store->GetBalance(), 200);
    EXPECT_EQ(store->GetSaveCount(), saves + 1) << "the withdrawal saves";
    EXPECT_FALSE(store->PurchaseStoreItem("BexoClothes.Polka")) << "second purchase";
    EXPECT_FALSE(store->PurchaseStoreItem("No.Such"));
    // 200 + 599 = 799 against a price of 800. One more coin makes the balance equal to the price,
    // which is enough.
    store->DepositMoney(599);
    EXPECT_FALSE(store->PurchaseStoreItem("BexoClothes.GranKnit")) << "one coin short";
    store->DepositMoney(1);
    EXPECT_TRUE(store->PurchaseStoreItem("BexoClothes.GranKnit"));
    EXPECT_EQ(store->GetBalance(), 0);
    // Affordability is checked in the purchase, not here, so a direct withdrawal can take the
    // balance below 0.
    store->WithdrawMoney(50);
    EXPECT_EQ(store->GetBalance(), -50) << "withdrawing checks nothing";
    EXPECT_EQ(store->GetPurchasedItemsInGroup("BexoClothes"),
              (Ids{"BexoClothes.Polka", "BexoClothes.GranKnit"}));
}

TEST_F(StoreTest, CoinTotalsNeverOverflow)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    auto store = MakeStore();
    StoreData outside;
    // Five below the largest int, so that the deposit of 100 would overflow plain int addition.
    outside.m_money = INT_MAX - 5;
    outside.m_totalMoneySpent = -40;
    store->ReplaceStoreData(outside);
    EXPECT_EQ(store->m_storeData.m_totalMoneySpent, 0) << "a negative total read from storage is 0";
    store->DepositMoney(100);
    EXPECT_EQ(store->m_storeData.m_money, INT_MAX) << "deposits saturate";
    // Two full withdrawals would add up to twice INT_MAX. The spent total stops at INT_MAX, which
    // equals the deposits, so the balance comes out as 0.
    store->WithdrawMoney(INT_MAX);
    store->WithdrawMoney(INT_MAX);
    EXPECT_EQ(store->m_storeData.m_totalMoneySpent, INT_MAX);
    EXPECT_EQ(store->GetBalance(), 0);
    // INT_MAX + INT_MIN is -1, and the total is held at 0 instead.
    store->DepositMoney(INT_MIN);
    EXPECT_EQ(store->m_storeData.m_money, 0);
    EXPECT_EQ(store->GetBalance(), -static_cast<std::int64_t>(INT_MAX))
        << "the balance is worked out in 64 bits";
    EXPECT_FALSE(store->CanIAffordStoreItem("Dog.Wizard"));
    // Affordable means a balance of at least the price, and a debt is below even a price of 0.
    EXPECT_FALSE(store->CanIAffordStoreItem("Dog.EmptySlot1")) << "a free item is not affordable below 0";
}

TEST_F(StoreTest, CyclingWalksOwnedItemsAndMayLeaveNothing)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    auto store = MakeStore();
    // With nothing equipped, the walk starts at the beginning and takes the first owned item, here
    // the free chute.
    store->EquipNextItemInGroup("BexoParachutes");
    EXPECT_EQ(store->GetEquippedItemsInGroup("BexoParachutes"), Ids{"BexoParachute.NormalChute"});
    store->EquipNextItemInGroup("BexoParachutes");
    EXPECT_TRUE(store->GetEquippedItemsInGroup("BexoParachutes").empty())
        << "only the free item owned: the walk comes back and leaves nothing equipped";

    store->PurchaseStoreItemNoCharge("BexoParachute.Pig");
    store->PurchaseStoreItemNoCharge("BexoParachute.Spy");
    // The last walk left the group empty, so a known starting point is needed again.
    store->EquipStoreItem("BexoParachute.NormalChute");
    // The walk follows catalogue order and skips what isn't owned. Spy is the last parachute, so a
    // step forward from it wraps round to the ordinary chute, and a step back from there returns
    // to Spy.
    store->EquipNextItemInGroup("BexoParachutes");
    EXPECT_EQ(store->GetEquippedItemsInGroup("BexoParachutes"), Ids{"BexoParachute.Pig"});
    store->EquipNextItemInGroup("BexoParachutes");
    EXPECT_EQ(store->GetEquippedItemsInGroup("BexoParachutes"), Ids{"BexoParachute.Spy"})
        << "Golden is not owned";
    store->EquipNextItemInGroup("BexoParachutes");
    EXPECT_EQ(store->GetEquippedItemsInGroup("BexoParachutes"), Ids{"BexoParachute.NormalChute"}) << "wraps";
    store->EquipPreviousItemInGroup("BexoParachutes");
    EXPECT_EQ(store->GetEquippedItemsInGroup("BexoParachutes"), Ids{"BexoParachute.Spy"})
        << "backwards wraps";
    store->EquipPreviousItemInGroup("BexoParachutes");
    EXPECT_EQ(store->GetEquippedItemsInGroup("BexoParachutes"), Ids{"BexoParachute.Pig"});

    store->EquipNextItemInGroup("NoSuchGroup"); // no items: nothing
    EXPECT_TRUE(store->GetGroupItems("NoSuchGroup").empty());
}

TEST_F(StoreTest, LegacyFileIsReadByPositionOnceAndNeverWritten)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    // Position decides the meaning: the first ITAG is the money and the second the amount spent;
    // the first VEC is the purchased list and the second the equipped one. The lower-case tags in
    // the second list show that letter case doesn't matter.
    std::string const text = "<StoreData><ITAG>500</ITAG><ITAG>120</ITAG>"
                             "<VEC><VEC>Dog.Biker</VEC><VEC>BexoParachute.Pig</VEC></VEC>"
                             "<vec><Vec>BexoParachute.Pig</Vec></vec></StoreData>";
    // The file has to exist before the store is made, because the constructor does the import.
    std::string const path = m_dir.Write("StoreData.xml", text);
    Store store;
    EXPECT_EQ(store.m_storeDataPath, path);
    EXPECT_EQ(store.m_storeData.m_money, 500);
    EXPECT_EQ(store.m_storeData.m_totalMoneySpent, 120);
    EXPECT_EQ(store.m_storeData.m_purchasedItems, (Ids{"Dog.Biker", "BexoParachute.Pig"}));
    EXPECT_EQ(store.m_storeData.m_equippedItems, Ids{"BexoParachute.Pig"});

    // Both the amount and the length differ from the first text, so a second import or any write
    // to the file would show up in the checks below.
    std::string const changed = "<StoreData><ITAG>9</ITAG></StoreData>";
    m_dir.Write("StoreData.xml", changed);
    store.Load();
    EXPECT_EQ(store.m_storeData.m_money, 500) << "a second load imports nothing";
    store.m_saveEnabled = true;
    // With saving switched on, a change to the money must still leave the old file alone.
    store.DepositMoney(1);
    StoreData onDisk;
    ASSERT_TRUE(LegacyStoreReader::ReadFile(path, onDisk)) << "never deleted";
    EXPECT_EQ(onDisk.m_money, 9) << "never written";
    EXPECT_EQ(std::filesystem::file_size(path), changed.size());
}

TEST_F(StoreTest, BadLegacyFilesGiveDefaultsOrAreSkipped)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    // The amounts come before an overlong list, so the last row can show that cutting the list
    // leaves them intact.
    std::string tenThousand = "<S><ITAG>1</ITAG><ITAG>2</ITAG><VEC>";
    for (int i = 0; i < 10000; ++i)
    {
        tenThousand += "<VEC>Dog.Normal</VEC>";
    }
    tenThousand += "</VEC></S>";
    struct Case_s
    {
        std::string text;
        bool read;
        int money;
        int spent;
        std::size_t purchased;
        std::size_t equipped;
    };
    // 4294967297 is 2^32 + 1, which would become 1 if cut to 32 bits; it is held at INT_MAX. An
    // empty ITAG still takes its position, so the 7 after it is a third amount and is ignored. In
    // the long list row, the id with ^, the empty id and the X element are skipped, which leaves
    // Dog.Wizard; the empty second list means nothing equipped, and a third list is ignored. An
    // unknown id is kept, since the reader does not consult the catalogue.
    Case_s const cases[] = {
        {"not xml", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"<a><b></a>", false, 0, 0, 0, 0},
        {"<Options><InvertedTilt>1</InvertedTilt></Options>", true, 0, 0, 0, 0},
        {"<S><ITAG>99999999999</ITAG><ITAG>4294967297</ITAG></S>", true, INT_MAX, INT_MAX, 0, 0},
        {"<S><ITAG>-500</ITAG><ITAG> 12 </ITAG></S>", true, 0, 12, 0, 0},
        {"<S><ITAG>12abc</ITAG><ITAG></ITAG><ITAG>7</ITAG></S>", true, 0, 0, 0, 0},
        {"<S><VEC><VEC>a^b</VEC><VEC></VEC><VEC>Dog.Wizard</VEC><X>Dog.Spy</X></VEC><VEC/><VEC>x</VEC></S>",
         true, 0, 0, 1, 0},
        {"<S><VEC><VEC>No.Such</VEC></VEC></S>", true, 0, 0, 1, 0},
        {tenThousand, true, 1, 2, LegacyStoreReader::kMaxListLength, 0},
    };
    for (Case_s const& c : cases)
    {
        bool read = false;
        StoreData const data = ReadText(c.text, &read);
        // The messages carry just the first 80 characters, because the last text runs to over
        // 200,000.
        EXPECT_EQ(read, c.read) << c.text.substr(0, 80);
        EXPECT_EQ(data.m_money, c.money) << c.text.substr(0, 80);
        EXPECT_EQ(data.m_totalMoneySpent, c.spent) << c.text.substr(0, 80);
        EXPECT_EQ(data.m_purchasedItems.size(), c.purchased) << c.text.substr(0, 80);
        EXPECT_EQ(data.m_equippedItems.size(), c.equipped) << c.text.substr(0, 80);
    }
    StoreData nothing;
    EXPECT_FALSE(LegacyStoreReader::ReadFile(m_dir.Path() + "/missing.xml", nothing));
    // A null text with a length above 0 must be refused before a single character is read.
    EXPECT_FALSE(LegacyStoreReader::ReadText(nullptr, 4, nothing));
}

TEST_F(StoreTest, OutsideDataWithUnknownIdsAndTooManyPals)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    // MakeStore would not do here, as it registers the catalogue at once. The outside data has to
    // be in place first, because the deck is trimmed during registration.
    auto store = std::make_unique<Store>();
    StoreData outside;
    outside.m_purchasedItems = {"No.Such", "Dog.Biker", "", "a^^b"};
    outside.m_equippedItems = {"Dog.Normal",     "Dog.Biker",     "No.Such",    "Dog.Spy",
                               "Dog.Girl",       "Dog.Pilot",     "Dog.Wizard", "Dog.Pirate",
                               "Dog.CoinMagnet", "Dog.Scientist", "^",          "a"};
    store->ReplaceStoreData(outside);
    Gravlin::InitialiseStoreCatalogue(*store);
    EXPECT_EQ(store->GetEquippedItemsInGroup("Dogs"), (Ids{"Dog.Pirate", "Dog.CoinMagnet", "Dog.Scientist"}))
        << "a deck of ten is cut to its last three";
    // Dog.Biker comes from the data, and Dog.Normal is added behind it by the set-up. The pals
    // left in the deck are not added: being equipped doesn't make an item owned.
    EXPECT_EQ(store->GetPurchasedItemsInGroup("Dogs"), (Ids{"Dog.Biker", "Dog.Normal"}));
    EXPECT_TRUE(store->HaveIEquippedStoreItem("No.Such")) << "unknown ids stay in the data";
    EXPECT_TRUE(store->HaveIPurchasedStoreItem("No.Such")) << "listed, so owned; the lists skip it";
    // Equipping looks the item up in the catalogue, so being listed as purchased isn't enough for
    // an id that has no item there.
    EXPECT_FALSE(store->EquipStoreItem("No.Such")) << "but never equipped anew";
    // The purchased data holds an empty id as well, and that doesn't turn it into an item.
    EXPECT_EQ(store->FindStoreItem(""), nullptr);
}
