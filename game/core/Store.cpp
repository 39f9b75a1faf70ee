// The shop: coins, owned and equipped ids, the catalogue and its lookups, equip with eviction and
// cycling, and the one-time legacy import.
#include "game/core/Store.h"

#include <algorithm>
#include <limits>

#include "engine/core/DebugPrintf.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "game/core/GameCircle.h"
#include "game/core/SaveMigration.h"

namespace Engine::InAppPurchases
{
namespace
{
// Kept in 64 bits so that ClampTotal can compare sums larger than an int against it.
constexpr std::int64_t kMaxTotal = std::numeric_limits<int>::max();

// Callers add in 64 bits first and narrow here, so the cast back to int cannot lose bits:
// 2147483600 + 100 comes back as 2147483647, and 30 - 50 as 0.
int ClampTotal(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, kMaxTotal));
}

bool Contains(std::vector<std::string> const& ids, std::string const& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

std::string StoreItem::GetTitle() const
{
    // Items registered without texts, such as the empty pal slots, have an empty title key, and
    // the translator is not asked for it.
    if (m_titleKey.empty())
    {
        return "";
    }
    return Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(m_titleKey);
}

std::string StoreItem::GetDescription() const
{
    return Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(
        m_descriptionKey);
}

// Load comes last because it reads m_storeDataPath. Saving is still off at this point, so Load
// writes to the map directly instead of through Save.
Store::Store()
{
    m_groups.reserve(10);
    m_maxEquipped.reserve(10);
    m_index.reserve(64);
    m_storeDataPath = Engine::General::FileUtils::AppendFolderToPath(
        Engine::General::FileUtils::GetDocumentsFolder(), StoreName);
    Load();
}

// All three outcomes end in the same read of the map, so after an import the members hold what the
// map gives back, not what the file gave.
void Store::Load()
{
    Gravlin::GameCircle_c& cloud = Engine::Templates::Singleton_c<Gravlin::GameCircle_c>::Instance();
    Gravlin::SaveMigration const step =
        Gravlin::DecideSaveMigration(cloud.UsingGameCircleForStore(), cloud.AnyStoreKeySet());
    if (step == Gravlin::SaveMigration::ImportLegacy)
    {
        // The reader fills a copy, so a failed read leaves m_storeData as it was, whatever the
        // reader had already filled in.
        StoreData imported = m_storeData;
        if (LegacyStoreReader::ReadFile(m_storeDataPath, imported))
        {
            ReplaceStoreData(std::move(imported));
        }
        // Runs whether or not a file was read. Save would return early here and the imported data
        // would never reach the map before the read below.
        cloud.SetStoreDataInGC(m_storeData); // although saving is still off
    }
    else if (step == Gravlin::SaveMigration::FlagOnly)
    {
        DebugPrintf("STORE: migration flag missing but the map holds shop data: nothing imported\n");
    }
    StoreData stored;
    cloud.GetStoreDataFromGC(stored);
    ReplaceStoreData(std::move(stored));
    if (step != Gravlin::SaveMigration::Done)
    {
        // Set after the read's sync step; it still reaches the same frame-end commit as the data.
        cloud.SetUsingGameCircleForStore();
        cloud.RunSyncStep();
    }
}

void Store::Save()
{
    if (!m_saveEnabled)
    {
        return;
    }
    // Counts the writes made, not the calls: a call while saving is off returns before this.
    ++m_saves;
    Engine::Templates::Singleton_c<Gravlin::GameCircle_c>::Instance().SetStoreDataInGC(m_storeData);
}

// Does not save. The lists are taken unchecked, so they may hold duplicates or ids the catalogue
// lacks, and the lookups below have to cope with both.
void Store::ReplaceStoreData(StoreData data)
{
    data.m_money = ClampTotal(data.m_money);
    data.m_totalMoneySpent = ClampTotal(data.m_totalMoneySpent);
    m_storeData = std::move(data);
}

void Store::DepositMoney(int n)
{
    // The cast widens before the addition; adding two ints first could overflow before ClampTotal
    // sees the sum.
    m_storeData.m_money = ClampTotal(static_cast<std::int64_t>(m_storeData.m_money) + n);
    Save();
}

// Spending raises the spent total and leaves m_money alone. With 5000 earned and 1000 spent,
// withdrawing 800 makes the spent total 1800 and the balance 3200.
void Store::WithdrawMoney(int n)
{
    m_storeData.m_totalMoneySpent = ClampTotal(static_cast<std::int64_t>(m_storeData.m_totalMoneySpent) + n);
    Save();
}

std::int64_t Store::GetBalance() const
{
    return static_cast<std::int64_t>(m_storeData.m_money) - m_storeData.m_totalMoneySpent;
}

// Both coin totals stay as they are, so the balance does not change.
void Store::ResetPurchases()
{
    m_storeData.m_purchasedItems.clear();
    m_storeData.m_equippedItems.clear();
    Save();
}

void Store::AddStoreItem(StoreItem const& item)
{
    std::vector<StoreItem>& items = GetGroupItems(item.m_group);
    // The size before push_back is the new item's position. For an id registered twice, emplace
    // keeps the first entry; the second item still joins its group, but lookups by id do not reach
    // it.
    m_index.emplace(item.m_id, std::make_pair(item.m_group, items.size()));
    items.push_back(item);
}

std::vector<StoreItem>& Store::GetGroupItems(std::string const& group)
{
    auto found = m_groups.find(group);
    if (found == m_groups.end())
    {
        // Recorded once, when the group is made, because m_groups is unordered and cannot give the
        // order back.
        m_groupOrder.push_back(group);
        found = m_groups.emplace(group, std::vector<StoreItem>()).first;
    }
    return found->second;
}

void Store::SetMaxNumberOfEquippedItems(std::string const& group, int n)
{
    m_maxEquipped[group] = n;
}

int Store::GetMaxNumberOfEquippedItems(std::string const& group) const
{
    // Uses find because operator[] would insert a limit of 0 for an unknown group.
    auto const found = m_maxEquipped.find(group);
    return found == m_maxEquipped.end() ? -1 : found->second;
}

StoreItem const* Store::FindStoreItem(std::string const& id) const
{
    auto const found = m_index.find(id);
    if (found == m_index.end())
    {
        return nullptr;
    }
    // at() cannot throw, since AddStoreItem makes the group before it writes the index entry. The
    // stored position holds while group lists are only appended to; whoever removes or reorders
    // entries through GetGroupItems breaks it.
    return &m_groups.at(found->second.first)[found->second.second];
}

// A free catalogue item counts as owned without being listed. A listed id counts even if the
// catalogue lacks it.
bool Store::HaveIPurchasedStoreItem(std::string const& id) const
{
    if (Contains(m_storeData.m_purchasedItems, id))
    {
        return true;
    }
    StoreItem const* item = FindStoreItem(id);
    return item != nullptr && item->m_price == 0;
}

bool Store::HaveIPurchasedStoreItemNoCheckForFree(std::string const& id) const
{
    return Contains(m_storeData.m_purchasedItems, id);
}

bool Store::HaveIEquippedStoreItem(std::string const& id) const
{
    return Contains(m_storeData.m_equippedItems, id);
}

bool Store::CanIAffordStoreItem(std::string const& id) const
{
    StoreItem const* item = FindStoreItem(id);
    // A balance equal to the price is enough: 1000 coins buy an item at 1000 and leave 0.
    return item != nullptr && GetBalance() >= item->m_price;
}

// Does not look for an earlier entry, so a caller that wants no duplicate checks first, as
// InitialiseStoreCatalogue does.
bool Store::PurchaseStoreItemNoCharge(std::string const& id)
{
    if (FindStoreItem(id) == nullptr)
    {
        return false;
    }
    m_storeData.m_purchasedItems.push_back(id);
    return true;
}

bool Store::PurchaseStoreItem(std::string const& id)
{
    StoreItem const* item = FindStoreItem(id);
    // The check looks at the list alone, so a free item can still be bought once and become
    // listed.
    if (item == nullptr || HaveIPurchasedStoreItemNoCheckForFree(id) || !CanIAffordStoreItem(id))
    {
        return false;
    }
    int const price = item->m_price;
    // Must come before WithdrawMoney, whose Save writes the whole data; the other way round, the
    // charge would be written without the item.
    m_storeData.m_purchasedItems.push_back(id);
    WithdrawMoney(price);
    return true;
}

std::vector<std::string> Store::ListedInGroup(std::vector<std::string> const& ids,
                                              std::string const& group) const
{
    std::vector<std::string> inGroup;
    for (std::string const& id : ids)
    {
        StoreItem const* item = FindStoreItem(id);
        if (item != nullptr && item->m_group == group)
        {
            inGroup.push_back(id);
        }
    }
    return inGroup;
}

std::vector<std::string> Store::GetEquippedItemsInGroup(std::string const& group) const
{
    return ListedInGroup(m_storeData.m_equippedItems, group);
}

std::vector<std::string> Store::GetPurchasedItemsInGroup(std::string const& group) const
{
    return ListedInGroup(m_storeData.m_purchasedItems, group);
}

// Changes memory only; the caller has to save.
bool Store::EquipStoreItem(std::string const& id)
{
    if (!HaveIPurchasedStoreItem(id) || HaveIEquippedStoreItem(id))
    {
        return false;
    }
    StoreItem const* item = FindStoreItem(id);
    // An id loaded from storage can be listed as owned and yet be missing from the catalogue, so
    // it has no group to equip it in.
    if (item == nullptr)
    {
        return false;
    }
    int const limit = GetMaxNumberOfEquippedItems(item->m_group);
    if (limit != -1)
    {
        // A copy, because UnequipStoreItem changes m_equippedItems while the loop runs.
        std::vector<std::string> equipped = GetEquippedItemsInGroup(item->m_group);
        std::size_t oldest = 0;
        // Makes room for one more. With a limit of 3 and A, B, C equipped, 3 - 0 >= 3 evicts A,
        // then 3 - 1 = 2 stops, and the new id makes B, C, new. The max keeps a negative limit
        // from turning into a huge unsigned number.
        while (oldest < equipped.size() &&
               equipped.size() - oldest >= static_cast<std::size_t>(std::max(limit, 0)))
        {
            UnequipStoreItem(equipped[oldest]);
            ++oldest;
        }
    }
    m_storeData.m_equippedItems.push_back(id);
    return true;
}

// The id must not refer to an element of m_equippedItems, because std::remove moves elements while
// it still compares against it. Callers here pass ids from copied lists.
bool Store::UnequipStoreItem(std::string const& id)
{
    std::vector<std::string>& equipped = m_storeData.m_equippedItems;
    auto const end = std::remove(equipped.begin(), equipped.end(), id);
    // Has to be worked out before erase, which invalidates the iterator.
    bool const was = end != equipped.end();
    equipped.erase(end, equipped.end());
    return was;
}

void Store::UnequipAllItemsInGroup(std::string const& group)
{
    for (std::string const& id : GetEquippedItemsInGroup(group))
    {
        UnequipStoreItem(id);
    }
}

void Store::EquipNextItemInGroup(std::string const& group)
{
    Cycle(group, 1);
}

void Store::EquipPreviousItemInGroup(std::string const& group)
{
    Cycle(group, -1);
}

// The step is 1 or -1. Uses find so that cycling an unknown group does not create it.
void Store::Cycle(std::string const& group, int step)
{
    auto const found = m_groups.find(group);
    if (found == m_groups.end() || found->second.empty())
    {
        return;
    }
    std::vector<StoreItem> const& items = found->second;
    std::vector<std::string> const equipped = GetEquippedItemsInGroup(group);
    if (equipped.empty())
    {
        // Takes effect only if the group's first item is owned or free.
        EquipStoreItem(items.front().m_id);
        return;
    }
    // EquipStoreItem appends, so the last id is the one equipped most recently, and cycling starts
    // from it.
    std::string const last = equipped.back();
    for (std::string const& id : equipped)
    {
        UnequipStoreItem(id);
    }
    int const count = static_cast<int>(items.size());
    int current = -1;
    for (int i = 0; i < count; ++i)
    {
        if (items[static_cast<std::size_t>(i)].m_id == last)
        {
            current = i;
            break;
        }
    }
    if (current < 0)
    {
        return;
    }
    // Adding count keeps the remainder from going negative: among 13 items, stepping back from 0
    // gives (0 - 1 + 13) % 13 = 12. The walk skips items not owned and ends at the starting item
    // without equipping it again.
    for (int j = (current + step + count) % count; j != current; j = (j + step + count) % count)
    {
        std::string const candidate = items[static_cast<std::size_t>(j)].m_id;
        if (HaveIPurchasedStoreItem(candidate))
        {
            EquipStoreItem(candidate);
            return;
        }
    }
}
} // namespace Engine::InAppPurchases
