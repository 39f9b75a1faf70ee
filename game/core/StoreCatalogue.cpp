// The catalogue, its registration and the four tables of extra item data.
#include "game/core/StoreCatalogue.h"

#include <cstring>

#include "engine/core/Singleton.h"
#include "game/core/Store.h"

namespace Gravlin
{
namespace
{
using D = Entity::DoggyType;

// clang-format off
constexpr CatalogueItem_s kItems[] = {
    {"DogSlots.SecondSlot", "DogSlots", 5000, true},
    {"DogSlots.ThirdSlot", "DogSlots", 20000, true},
    {"DogWhistles.DogWhistles+10", "DogWhistles", 1000, true},
    {"DogWhistles.DogWhistles+30", "DogWhistles", 4000, true},
    {"Coffins.Coffins+5", "Coffins", 1000, true},
    {"Coffins.Coffins+20", "Coffins", 4000, true},
    {"BexoParachute.NormalChute", "BexoParachutes", 0, true},
    {"BexoParachute.Quog", "BexoParachutes", 1000, true},
    {"BexoParachute.DogStandard", "BexoParachutes", 1000, true},
    {"BexoParachute.Banana", "BexoParachutes", 2000, true},
    {"BexoParachute.DogGirl", "BexoParachutes", 2000, true},
    {"BexoParachute.Gumby", "BexoParachutes", 2000, true},
    {"BexoParachute.Brolly", "BexoParachutes", 2000, true},
    {"BexoParachute.Pilot", "BexoParachutes", 4000, true},
    {"BexoParachute.Spangle", "BexoParachutes", 4000, true},
    {"BexoParachute.Balloons", "BexoParachutes", 4000, true},
    {"BexoParachute.Pig", "BexoParachutes", 4000, true},
    {"BexoParachute.Golden", "BexoParachutes", 6000, true},
    {"BexoParachute.Spy", "BexoParachutes", 6000, true},
    {"BexoClothes.Normal", "BexoClothes", 0, true},
    {"BexoClothes.GranKnit", "BexoClothes", 800, true},
    {"BexoClothes.BarkCity", "BexoClothes", 800, true},
    {"BexoClothes.Polka", "BexoClothes", 800, true},
    {"BexoClothes.Trooper", "BexoClothes", 1500, true},
    {"BexoClothes.Plinks", "BexoClothes", 1500, true},
    {"BexoClothes.Spiv", "BexoClothes", 1500, true},
    {"BexoClothes.Who", "BexoClothes", 1500, true},
    {"BexoClothes.SchoolTie", "BexoClothes", 1500, true},
    {"BexoClothes.Pirate", "BexoClothes", 2000, true},
    {"BexoClothes.Sausages", "BexoClothes", 2000, true},
    {"BexoClothes.Snake", "BexoClothes", 2000, true},
    {"Dog.EmptySlot1", "Dogs", 0, false},
    {"Dog.EmptySlot2", "Dogs", 0, false},
    {"Dog.EmptySlot3", "Dogs", 0, false},
    {"Dog.Normal", "Dogs", 0, true},
    {"Dog.CoinMagnet", "Dogs", 3000, true},
    {"Dog.Biker", "Dogs", 6000, true},
    {"Dog.Pirate", "Dogs", 6000, true},
    {"Dog.Girl", "Dogs", 6000, true},
    {"Dog.Pilot", "Dogs", 9000, true},
    {"Dog.Spy", "Dogs", 9000, true},
    {"Dog.Scientist", "Dogs", 12000, true},
    {"Dog.Wizard", "Dogs", 12000, true},
};

// Rows are found by id, so their order need not match the catalogue; here Wizard stands before
// Scientist. The three empty slots have no row, so a lookup for them gives null. The cage balloon
// kinds 4 to 12 are each used by one pal.
constexpr StoreExtendedDogInfo kDogs[] = {
    {"Dog.Normal", D::Normal, "{DOGGY.CLOTHES.NORMAL}", 4, "", 0, 0},
    {"Dog.CoinMagnet", D::DoggyCoinMagnet, "{DOGGY.CLOTHES.BANKER}", 5, "Tweet.Bought.Dog.Cash Paw", 0, 0},
    {"Dog.Biker", D::DoggyBiker, "{DOGGY.CLOTHES.BIKER}", 7, "Tweet.Bought.Dog.Pelta Boss", 0, 1},
    {"Dog.Pirate", D::DoggyPirate, "{DOGGY.CLOTHES.PIRATE}", 9, "Tweet.Bought.Dog.Capt Yarp", 0, 1},
    {"Dog.Girl", D::DoggyGirl, "{DOGGY.CLOTHES.GIRL}", 12, "Tweet.Bought.Dog.Zirma Plink", 0, 1},
    {"Dog.Pilot", D::DoggyPilot, "{DOGGY.CLOTHES.PILOT}", 10, "Tweet.Bought.Dog.Chocks", 0, 0},
    {"Dog.Spy", D::DoggySpy, "{DOGGY.CLOTHES.SPY}", 6, "Tweet.Bought.Dog.Krobs", 0, 0},
    {"Dog.Wizard", D::DoggyWizard, "{DOGGY.CLOTHES.WIZARD}", 8, "Tweet.Bought.Dog.Mr Dee", 0, 1},
    {"Dog.Scientist", D::DoggyScientist, "{DOGGY.CLOTHES.SCIENTIST}", 11, "Tweet.Bought.Dog.Zozidurad", 0, 1},
};

// The member defaults of StoreTint make this 255, 255, 255.
constexpr StoreTint kWhite{};
// One row for each of the 13 items of the BexoParachutes group. Frame and particle names do not
// follow from the id, as DogStandard with its VINDLE_CHUTE frames and PAL_CHUTE.plist shows, so a
// new row has to spell them all out. Golden is the one row with an unlock rank, 15.
constexpr StoreExtendedParachuteInfo kParachutes[] = {
    {"BexoParachute.NormalChute", "{PARACHUTE.NORMAL}", "BEXO_CHUTE_HANG_00", "BEXO_CHUTE_TILT_00", kWhite, "DEFAULT_CHUTE.plist", "", 0, 0},
    {"BexoParachute.Quog", "{PARACHUTE.QUOG}", "QUOG_CHUTE_HANG_00", "QUOG_CHUTE_TIP_00", kWhite, "QUOG_CHUTE.plist", "Tweet.Bought.Chute.Quog Marosk", 0, 0},
    {"BexoParachute.DogStandard", "{PARACHUTE.DOG.NORMAL}", "VINDLE_CHUTE_HANG_00", "VINDLE_CHUTE_TIP_00", kWhite, "PAL_CHUTE.plist", "Tweet.Bought.Chute.Pals + Co", 0, 0},
    {"BexoParachute.Banana", "{PARACHUTE.BANANA}", "BANANA_CHUTE_HANG_00", "BANANA_CHUTE_TIP_00", kWhite, "BANANAS.plist", "Tweet.Bought.Chute.Bannana", 0, 0},
    {"BexoParachute.DogGirl", "{PARACHUTE.DOG.GIRL}", "PLINKS_CHUTE_HANG_00", "PLINKS_CHUTE_TIP_00", kWhite, "PLINKY_CHUTE.plist", "Tweet.Bought.Chute.Plinky", 0, 0},
    {"BexoParachute.Gumby", "{PARACHUTE.GUMBY}", "GUMBEE_CHUTE_HANG_00", "GUMBEE_CHUTE_TIP_00", kWhite, "GUMBY.plist", "Tweet.Bought.Chute.Grumby", 0, 0},
    {"BexoParachute.Brolly", "{PARACHUTE.BROLLY}", "BROLLY_CHUTE_HANG_00", "BROLLY_CHUTE_TIP_00", kWhite, "BROLLY_CHUTE.plist", "Tweet.Bought.Chute.Brolly", 0, 0},
    {"BexoParachute.Pilot", "{PARACHUTE.PILOT}", "PILOT_CHUTE_HANG_00", "PILOT_CHUTE_TIP_00", kWhite, "PILOT_CHUTE.plist", "Tweet.Bought.Chute.Pilot Ears", 0, 1},
    {"BexoParachute.Spangle", "{PARACHUTE.SPANGLE}", "SPANGLE_CHUTE_HANG_00", "SPANGLE_CHUTE_TIP_00", kWhite, "SPANGLE_CHUTE.plist", "Tweet.Bought.Chute.Spangle", 0, 1},
    {"BexoParachute.Balloons", "{PARACHUTE.BALLOONS}", "BALLOON_CHUTE_HANG_00", "BALLOON_CHUTE_TIP_00", kWhite, "BALLOON_CHUTE.plist", "Tweet.Bought.Chute.Ballooning", 0, 1},
    {"BexoParachute.Pig", "{PARACHUTE.PIG}", "PIGGY_CHUTE_HANG_00", "PIGGY_CHUTE_TIP_00", kWhite, "PIG_CHUTE.plist", "Tweet.Bought.Chute.Piggy", 0, 1},
    {"BexoParachute.Spy", "{PARACHUTE.SPY}", "SPY_CHUTE_HANG_00", "SPY_CHUTE_TIP_00", kWhite, "SPY_CHUTE.plist", "Tweet.Bought.Chute.Spook", 0, 2},
    {"BexoParachute.Golden", "{PARACHUTE.GOLDEN}", "GOLDEN_CHUTE_HANG_00", "GOLDEN_CHUTE_TIP_00", kWhite, "GOLD_CHUTE.plist", "Tweet.Bought.Chute.Golden Cloth", 15, 2},
};

// These four tags are shared by every clothes row; the outfits differ in their scarf tag, so
// changing one of these changes the icon for all twelve.
constexpr char const* kBoots = "{BEXO.CLOTHES.BOOTS.NORMAL}";
constexpr char const* kJumper = "{BEXO.CLOTHES.JUMPER.NORMAL}";
constexpr char const* kChute = "{BEXO.CLOTHES.CHUTE.NORMAL}";
constexpr char const* kHat = "{BEXO.CLOTHES.HAT.NORMAL}";
// One row for each item of the BexoClothes group. Who has scarf length 2, so its scarf trails 600
// pixels where the others trail 300.
constexpr StoreExtendedClothesInfo kClothes[] = {
    {"BexoClothes.Normal", kBoots, kJumper, kChute, kHat, "{BEXO.CLOTHES.SCARF.NORMAL}", kWhite, 1.0f, "", 0, 0},
    {"BexoClothes.GranKnit", kBoots, kJumper, kChute, kHat, "{BEXO.CLOTHES.SCARF.GRANKNIT}", kWhite, 1.0f, "Tweet.Bought.Tie.Gran Knit", 0, 0},
    {"BexoClothes.BarkCity", kBoots, kJumper, kChute, kHat, "{BEXO.CLOTHES.SCARF.BARKCITY}", kWhite, 1.0f, "Tweet.Bought.Tie.Bark City", 0, 0},
    {"BexoClothes.Polka", kBoots, kJumper, kChute, kHat, "{BEXO.CLOTHES.SCARF.POLKA}", kWhite, 1.0f, "Tweet.Bought.Tie.Polka", 0, 0},
    {"BexoClothes.Trooper", kBoots, kJumper, kChute, kHat, "{BEXO.CLOTHES.SCARF.TROOPER}", kWhite, 1.0f, "Tweet.Bought.Tie.Trooper", 0, 0},
    {"BexoClothes.Plinks", kBoots, kJumper, kChute, kHat, "{BEXO.CLOTHES.SCARF.PLINKS}", kWhite, 1.0f, "Tweet.Bought.Tie.Plinks", 0, 0},
    {"BexoClothes.Spiv", kBoots, kJumper, kChute, kHat, "{BEXO.CLOTHES.SCARF.SPIV}", kWhite, 1.0f, "Tweet.Bought.Tie.Spiv", 0, 0},
    {"BexoClothes.Who", kBoots, kJumper, kChute, kHat, "{BEXO.CLOTHES.SCARF.WHO}", kWhite, 2.0f, "Tweet.Bought.Tie.What?", 0, 0},
    {"BexoClothes.SchoolTie", kBoots, kJumper, kChute, kHat, "{BEXO.CLOTHES.SCARF.SCHOOLTIE}", kWhite, 1.0f, "Tweet.Bought.Tie.School Tie", 0, 0},
    {"BexoClothes.Pirate", kBoots, kJumper, kChute, kHat, "{BEXO.CLOTHES.SCARF.PIRATE}", kWhite, 1.0f, "Tweet.Bought.Tie.Pirate", 0, 1},
    {"BexoClothes.Sausages", kBoots, kJumper, kChute, kHat, "{BEXO.CLOTHES.SCARF.SAUSAGES}", kWhite, 1.0f, "Tweet.Bought.Tie.Sausages", 0, 1},
    {"BexoClothes.Snake", kBoots, kJumper, kChute, kHat, "{BEXO.CLOTHES.SCARF.SNAKE}", kWhite, 1.0f, "Tweet.Bought.Tie.Sammy", 0, 1},
};

// The count is a column of its own and is not read out of the id, so the number after the plus
// sign and the count must be kept equal by hand. Prices stand in kItems under the same ids.
constexpr StoreExtendedConsumableInfo kConsumables[] = {
    {"DogWhistles.DogWhistles+10", 10, "{WHISTLE}"},
    {"DogWhistles.DogWhistles+30", 30, "{WHISTLE}"},
    {"Coffins.Coffins+5", 5, "{COFFIN}"},
    {"Coffins.Coffins+20", 20, "{COFFIN}"},
};
// clang-format on

template <typename Row>
Row const* FindRow(std::span<Row const> rows, std::string const& id)
{
    // A linear search is enough, as the longest table has 13 rows. If an id stood in a table
    // twice, the first row would win.
    for (Row const& row : rows)
    {
        // Compares the characters, not the pointers, because id is a std::string.
        if (id == row.m_id)
        {
            // Points into a constant array that lives as long as the program, so callers may keep
            // the pointer and must not free it.
            return &row;
        }
    }
    return nullptr;
}

// Must match the group word in the kItems rows, or the limit and the deck steps below would work
// on an empty group. It is built during static initialisation, so InitialiseStoreCatalogue must
// not be called from another file's static initialiser.
std::string const kDogsGroup = "Dogs";
} // namespace

// This and the table functions below return views of constant arrays; nothing is copied, and the
// views stay valid until the program ends.
std::span<CatalogueItem_s const> CatalogueItems()
{
    return kItems;
}
std::span<StoreExtendedDogInfo const> StoreExtendedDogTable()
{
    return kDogs;
}
std::span<StoreExtendedParachuteInfo const> StoreExtendedParachuteTable()
{
    return kParachutes;
}
std::span<StoreExtendedClothesInfo const> StoreExtendedClothesTable()
{
    return kClothes;
}
std::span<StoreExtendedConsumableInfo const> StoreExtendedConsumableTable()
{
    return kConsumables;
}

// Callers must expect null for a catalogue id too, as for "Dog.EmptySlot1".
StoreExtendedDogInfo const* GravlinGame_c::GetStoreExtendedDogInfo(std::string const& id)
{
    return FindRow(StoreExtendedDogTable(), id);
}
// Takes the full id: "BexoParachute.Pilot" finds a row, while "Dog.Pilot" gives null here because
// it belongs to the pal table.
StoreExtendedParachuteInfo const* GravlinGame_c::GetStoreExtendedBexoParachuteInfo(std::string const& id)
{
    return FindRow(StoreExtendedParachuteTable(), id);
}
StoreExtendedClothesInfo const* GravlinGame_c::GetStoreExtendedBexoClothesInfo(std::string const& id)
{
    return FindRow(StoreExtendedClothesTable(), id);
}
// Covers the whistle and coffin packs. The two DogSlots items are in none of the four tables.
StoreExtendedConsumableInfo const* GravlinGame_c::GetStoreExtendedConsumableInfo(std::string const& id)
{
    return FindRow(StoreExtendedConsumableTable(), id);
}

// Registration happens once, but the deck steps after it run on every call and read the owned and
// equipped lists, so the store must have loaded its data first. The guard looks at the group list,
// and GetGroupItems creates groups it does not know: asking an unfilled store for a group before
// this call would make the whole registration be skipped.
void InitialiseStoreCatalogue(Engine::InAppPurchases::Store& store)
{
    // Registered once: a second scene's Initialise must not append the catalogue again.
    if (store.GetGroupList().empty())
    {
        // Setting a limit does not create a group. Groups without a limit here, such as
        // DogWhistles, report -1, and EquipStoreItem evicts nothing in them.
        store.SetMaxNumberOfEquippedItems("BexoParachutes", 1);
        store.SetMaxNumberOfEquippedItems("BexoClothes", 1);
        store.SetMaxNumberOfEquippedItems(kDogsGroup, 3);
        // The row order becomes each group's cycling order, so moving a row changes what the next
        // and previous steps reach.
        for (CatalogueItem_s const& row : kItems)
        {
            Engine::InAppPurchases::StoreItem item;
            item.m_id = row.m_id;
            item.m_group = row.m_group;
            if (row.m_hasTexts)
            {
                // "Dog.Wizard" gets the keys "Dog.Wizard.Title" and "Dog.Wizard.Description". The
                // empty slots keep empty keys, and GetTitle returns an empty title for them.
                item.m_titleKey = item.m_id + ".Title";
                item.m_descriptionKey = item.m_id + ".Description";
            }
            item.m_price = row.m_price;
            store.AddStoreItem(item);
        }
    }

    // The plain ownership check would not do: Dog.Normal costs 0, so it would report the pal as
    // owned on the first run and this block would never be entered. Once the id is listed the
    // block is skipped, so a player who has taken the pal off does not get it back at each start.
    if (!store.HaveIPurchasedStoreItemNoCheckForFree("Dog.Normal"))
    {
        store.PurchaseStoreItemNoCharge("Dog.Normal");
        store.EquipStoreItem("Dog.Normal");
    }
    // Lists loaded from storage are not checked against the limit, so a longer deck can arrive
    // here. The oldest pals go first: five different ones lose the first two. The deck is read
    // again each time because one call removes every copy of an id: A, A, B, C becomes B, C in one
    // step.
    for (std::vector<std::string> deck = store.GetEquippedItemsInGroup(kDogsGroup); deck.size() > 3;
         deck = store.GetEquippedItemsInGroup(kDogsGroup))
    {
        store.UnequipStoreItem(deck.front());
    }
    // Counted once, before any slot is added, and the tests below rely on that. With one pal and
    // both extra slots bought, 1 < 3 adds EmptySlot3 and 1 < 2 adds EmptySlot2, which fills the
    // deck to 3. Counting again after the first would give 2, and the second slot would be left
    // out.
    std::size_t const n = store.GetEquippedItemsInGroup(kDogsGroup).size();
    if (store.HaveIPurchasedStoreItem("DogSlots.ThirdSlot") && n < 3)
    {
        // The empty slots cost 0, so they pass the ownership check in EquipStoreItem without being
        // listed as bought.
        store.EquipStoreItem("Dog.EmptySlot3");
    }
    if (store.HaveIPurchasedStoreItem("DogSlots.SecondSlot") && n < 2)
    {
        store.EquipStoreItem("Dog.EmptySlot2");
    }
    // Reached with 0 when the saved data lists Dog.Normal as owned but has no pal equipped; the
    // first slot needs no purchase. With both extra slots bought, the three placeholders together
    // make exactly 3, so nothing is evicted.
    if (n == 0)
    {
        store.EquipStoreItem("Dog.EmptySlot1");
    }
}

void GravlinGame_c::InitialiseStore()
{
    // Asking for the singleton builds the store if it does not exist yet, and its constructor
    // loads the saved lists before the deck steps read them.
    InitialiseStoreCatalogue(Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance());
}
} // namespace Gravlin
