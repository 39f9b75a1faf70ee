// The catalogue: 43 items in order with prices, limits and text keys, registered once per store; the
// first-start defaults and the pet deck's trim and empty slots; the four extra-data tables; every
// text key the catalogue and the ranks look up present in the English language file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/TokenFile.h"
#include "game/core/RankManager.h"
#include "game/core/Store.h"
#include "game/core/StoreCatalogue.h"
#include "platform/stage/FileUtils.h"
#include "tests/support/TempDir.h"

namespace
{
using Engine::InAppPurchases::Store;
using Gravlin::GravlinGame_c;
using Ids = std::vector<std::string>;

// The file helper is a singleton, so its writable folder is pointed at this test's own temporary
// folder before a Store is made. Stores built here then find no data from elsewhere and leave none
// behind.
class StoreCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override { Stage::FileUtils::Instance().SetWritableFolder(m_dir.Path()); }

    TestSupport::TempDir m_dir;
};
} // namespace

TEST_F(StoreCatalogueTest, FortyThreeItemsInSixGroupsRegisteredOnce)
{
    Store store;
    Gravlin::InitialiseStoreCatalogue(store);
    // Registering again must add nothing; otherwise the total below would come to 86.
    Gravlin::InitialiseStoreCatalogue(store); // a second scene's Initialise
    EXPECT_EQ(store.GetGroupList(),
              (Ids{"DogSlots", "DogWhistles", "Coffins", "BexoParachutes", "BexoClothes", "Dogs"}));
    // Parachutes, clothes and dogs make 13 + 12 + 12 = 37, which leaves six items for the three
    // smaller groups. The first and last entries checked below pin the order within a group.
    std::size_t total = 0;
    for (std::string const& group : store.GetGroupList())
    {
        total += store.GetGroupItems(group).size();
    }
    EXPECT_EQ(total, 43u);
    EXPECT_EQ(store.GetGroupItems("BexoParachutes").size(), 13u);
    EXPECT_EQ(store.GetGroupItems("BexoClothes").size(), 12u);
    EXPECT_EQ(store.GetGroupItems("Dogs").size(), 12u);
    EXPECT_EQ(store.GetGroupItems("Dogs").front().m_id, "Dog.EmptySlot1");
    EXPECT_EQ(store.GetGroupItems("BexoParachutes").back().m_id, "BexoParachute.Spy");

    Engine::InAppPurchases::StoreItem const* slot = store.FindStoreItem("DogSlots.SecondSlot");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->m_price, 5000);
    EXPECT_EQ(slot->m_titleKey, "DogSlots.SecondSlot.Title");
    EXPECT_EQ(slot->m_descriptionKey, "DogSlots.SecondSlot.Description");
    Engine::InAppPurchases::StoreItem const* empty = store.FindStoreItem("Dog.EmptySlot2");
    ASSERT_NE(empty, nullptr);
    // An empty slot has no text keys, and its title must then be empty instead of the result of a
    // failed lookup.
    EXPECT_TRUE(empty->m_titleKey.empty() && empty->m_descriptionKey.empty());
    EXPECT_EQ(empty->GetTitle(), "");
    EXPECT_EQ(store.FindStoreItem("Dog.Wizard")->m_price, 12000);
    EXPECT_EQ(store.FindStoreItem("BexoClothes.Trooper")->m_price, 1500);
    EXPECT_EQ(store.GetMaxNumberOfEquippedItems("BexoParachutes"), 1);
    EXPECT_EQ(store.GetMaxNumberOfEquippedItems("BexoClothes"), 1);
    EXPECT_EQ(store.GetMaxNumberOfEquippedItems("Coffins"), -1);

    // Items are found by id alone, so a repeated id would leave one of the two out of reach. The
    // insert reports a duplicate, and the message names it.
    std::set<std::string> ids;
    for (Gravlin::CatalogueItem_s const& item : Gravlin::CatalogueItems())
    {
        EXPECT_TRUE(ids.insert(item.m_id).second) << item.m_id;
    }
}

// The temporary folder holds no store data, so what the lists contain here comes from the
// catalogue set-up alone.
TEST_F(StoreCatalogueTest, FirstStartOwnsAndEquipsTheOrdinaryPalOnly)
{
    Store store;
    Gravlin::InitialiseStoreCatalogue(store);
    EXPECT_EQ(store.m_storeData.m_purchasedItems, Ids{"Dog.Normal"});
    EXPECT_EQ(store.m_storeData.m_equippedItems, Ids{"Dog.Normal"});
    EXPECT_TRUE(store.GetEquippedItemsInGroup("BexoParachutes").empty());
    EXPECT_TRUE(store.GetEquippedItemsInGroup("BexoClothes").empty());
    // The save flag is still off after the set-up. Whoever owns the store has to switch it on
    // before a change to it gets saved.
    EXPECT_FALSE(store.m_saveEnabled);
    EXPECT_EQ(store.GetSaveCount(), 0u) << "the catalogue set-up saves nothing";
}

// Each row gives the purchased and equipped lists as they would be loaded, and the deck expected
// after set-up.
TEST_F(StoreCatalogueTest, PetDeckTrimAndEmptySlots)
{
    struct Case_s
    {
        Ids purchased;
        Ids equipped;
        Ids deck;
    };
    // The deck has one place plus one for each DogSlots item owned, and places without a pal get
    // an empty-slot item, the third before the second before the first. Owning both slots with one
    // pal gives that pal, EmptySlot3 and EmptySlot2. In the third row four pals are equipped with
    // no extra slot owned: the deck is cut to the last three, not down to one.
    Case_s const cases[] = {
        {{"Dog.Normal", "DogSlots.SecondSlot", "DogSlots.ThirdSlot"},
         {"Dog.Normal"},
         {"Dog.Normal", "Dog.EmptySlot3", "Dog.EmptySlot2"}},
        {{"Dog.Normal", "DogSlots.SecondSlot"}, {"Dog.Normal"}, {"Dog.Normal", "Dog.EmptySlot2"}},
        {{"Dog.Normal", "Dog.Spy", "Dog.Biker", "Dog.Girl"},
         {"Dog.Normal", "Dog.Spy", "Dog.Biker", "Dog.Girl"},
         {"Dog.Spy", "Dog.Biker", "Dog.Girl"}},
        {{"Dog.Normal"}, {}, {"Dog.EmptySlot1"}},
        {{"Dog.Normal", "DogSlots.ThirdSlot"}, {}, {"Dog.EmptySlot3", "Dog.EmptySlot1"}},
    };
    for (Case_s const& c : cases)
    {
        Store store;
        // The lists are written before the catalogue is registered because the trim and the
        // filling happen during that call. A new store for each row keeps the rows apart.
        store.m_storeData.m_purchasedItems = c.purchased;
        store.m_storeData.m_equippedItems = c.equipped;
        Gravlin::InitialiseStoreCatalogue(store);
        EXPECT_EQ(store.GetEquippedItemsInGroup("Dogs"), c.deck);
    }
}

TEST_F(StoreCatalogueTest, ExtraDataTablesAndTheShopGate)
{
    // Nine rows for twelve items in the Dogs group: the three empty slots have no extra data, so
    // looking one up gives null. Each lookup searches its own table, which is why an ordinary pal
    // is unknown among the consumables.
    EXPECT_EQ(Gravlin::StoreExtendedDogTable().size(), 9u);
    EXPECT_EQ(Gravlin::StoreExtendedParachuteTable().size(), 13u);
    EXPECT_EQ(Gravlin::StoreExtendedClothesTable().size(), 12u);
    EXPECT_EQ(Gravlin::StoreExtendedConsumableTable().size(), 4u);
    EXPECT_EQ(GravlinGame_c::GetStoreExtendedDogInfo("Dog.EmptySlot1"), nullptr);
    EXPECT_EQ(GravlinGame_c::GetStoreExtendedConsumableInfo("Dog.Normal"), nullptr);

    Gravlin::StoreExtendedDogInfo const* pirate = GravlinGame_c::GetStoreExtendedDogInfo("Dog.Pirate");
    ASSERT_NE(pirate, nullptr);
    EXPECT_EQ(pirate->m_palKind, Gravlin::Entity::DoggyType::DoggyPirate);
    EXPECT_EQ(pirate->m_cageBalloonKind, 9);
    EXPECT_STREQ(pirate->m_shareKey, "Tweet.Bought.Dog.Capt Yarp");
    Gravlin::StoreExtendedClothesInfo const* who =
        GravlinGame_c::GetStoreExtendedBexoClothesInfo("BexoClothes.Who");
    ASSERT_NE(who, nullptr);
    EXPECT_FLOAT_EQ(who->m_scarfLength, 2.0f);
    // 765 is 3 × 255, which byte-sized channels reach only when all three are full, so the tint is
    // white.
    EXPECT_EQ(who->m_tint.r + who->m_tint.g + who->m_tint.b, 765);
    EXPECT_EQ(GravlinGame_c::GetStoreExtendedConsumableInfo("Coffins.Coffins+20")->m_count, 20);

    // Golden: unlock rank 15 and 2 pies; shown when raw rank + 1 >= 15 and the pies cover it.
    Gravlin::StoreExtendedParachuteInfo const* golden =
        GravlinGame_c::GetStoreExtendedBexoParachuteInfo("BexoParachute.Golden");
    ASSERT_NE(golden, nullptr);
    EXPECT_EQ(golden->m_unlockRank, 15);
    EXPECT_EQ(golden->m_pies, 2);
    EXPECT_STREQ(golden->m_particleFile, "GOLD_CHUTE.plist");
    // The gate is worked out here from the row's two fields. Raw rank 13 counts as 14 and falls
    // short of 15 whatever the pies; raw rank 14 counts as 15 and passes with 2 pies but not with
    // 1.
    auto available = [golden](int rawRank, int pies)
    { return rawRank + 1 >= golden->m_unlockRank && pies >= golden->m_pies; };
    EXPECT_FALSE(available(13, 5));
    EXPECT_TRUE(available(14, 2));
    EXPECT_FALSE(available(14, 1));
    // Every row of each table is an item of the catalogue.
    Store store;
    Gravlin::InitialiseStoreCatalogue(store);
    for (auto const& row : Gravlin::StoreExtendedDogTable())
    {
        // A row whose id is mistyped would never be reached from an item in the shop. This finds
        // such a row and names it.
        EXPECT_NE(store.FindStoreItem(row.m_id), nullptr) << row.m_id;
    }
    for (auto const& row : Gravlin::StoreExtendedParachuteTable())
    {
        EXPECT_NE(store.FindStoreItem(row.m_id), nullptr) << row.m_id;
    }
    for (auto const& row : Gravlin::StoreExtendedClothesTable())
    {
        EXPECT_NE(store.FindStoreItem(row.m_id), nullptr) << row.m_id;
    }
}

TEST_F(StoreCatalogueTest, EveryTextKeyIsInTheEnglishFile)
{
    std::string const path = "Gravlin/Localisation/English.txt";
    // Checked first, so a missing pack fails here and not as a long list of missing keys.
    ASSERT_TRUE(std::filesystem::is_regular_file(std::string(GRAVLIN_TEST_PACK_DIR) + "/" + path));
    Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_TEST_PACK_DIR);
    // Static so that the lambda below can fill it without capturing anything. A static outlives
    // the test body, so it is cleared in case the test is repeated in the same process.
    static std::set<std::string> keys;
    keys.clear();
    Engine::General::FileUtils::ParseTokenFile reader(
        path, [](std::string const& key, std::string const&) { keys.insert(key); }, false);
    ASSERT_TRUE(reader.Parse());

    std::vector<std::string> wanted;
    for (Gravlin::CatalogueItem_s const& item : Gravlin::CatalogueItems())
    {
        if (item.m_hasTexts)
        {
            wanted.push_back(std::string(item.m_id) + ".Title");
            wanted.push_back(std::string(item.m_id) + ".Description");
        }
    }
    // 43 items less the three empty slots leave 40 with texts, each with a title and a
    // description.
    EXPECT_EQ(wanted.size(), 80u);
    std::size_t shares = 0;
    // An empty share key means the row has nothing to share, so it is neither looked up nor
    // counted. The three tables have 9 + 13 + 12 = 34 rows, of which 31 carry a key.
    auto share = [&wanted, &shares](char const* key)
    {
        if (key[0] != '\0')
        {
            wanted.emplace_back(key);
            ++shares;
        }
    };
    for (auto const& row : Gravlin::StoreExtendedDogTable())
    {
        share(row.m_shareKey);
    }
    for (auto const& row : Gravlin::StoreExtendedParachuteTable())
    {
        share(row.m_shareKey);
    }
    for (auto const& row : Gravlin::StoreExtendedClothesTable())
    {
        share(row.m_shareKey);
    }
    EXPECT_EQ(shares, 31u);
    Gravlin::RankManager ranks;
    // A set, because ranks that share a name need its text just once. Ranks are numbered from 1.
    std::set<std::string> rankNames;
    for (int n = 1; n <= Gravlin::RankManager::kRankCount; ++n)
    {
        rankNames.insert(ranks.GetRank(n)->m_nameKey);
    }
    EXPECT_EQ(rankNames.size(), 16u);
    wanted.insert(wanted.end(), rankNames.begin(), rankNames.end());
    // 80 item texts, 31 share texts and 16 rank names are looked up. The check doesn't stop at the
    // first failure, so one run lists every missing key.
    for (std::string const& key : wanted)
    {
        EXPECT_EQ(keys.count(key), 1u) << key;
    }
}
