#pragma once
// The in-game shop and wardrobe: the catalogue (items by group, registered once per process by
// GravlinGame_c::InitialiseStore), the player's coin totals, owned ids and equipped ids, and each
// group's limit on equipped items. The game's one store is
// Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance(), built on first use in
// the game's Initialise and kept until unload; tests build their own. GL thread only.
//
// Coins: the two saved totals are ints; the balance is their difference, worked out in 64 bits.
// Totals arriving from storage are clamped to 0..2147483647 (ReplaceStoreData) and deposits and
// withdrawals saturate inside that range, so no total ever overflows.
//
// Ownership: items are copied in by value; FindStoreItem and GetGroupItems hand out references
// that stay valid until the next AddStoreItem.
//
// Saving: the data's home is the game-data map (Gravlin::GameCircle_c). Save does nothing until
// m_saveEnabled is set (the game's Initialise sets it once the catalogue is in), then writes there.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/core/StoreLegacy.h"

namespace Engine::InAppPurchases
{
struct StoreItem
{
    std::string m_id;             // group word, a point and the item name: "Dog.Wizard"
    std::string m_group;          // "BexoParachutes", "BexoClothes", "Dogs", "DogSlots", ...
    std::string m_titleKey;       // translation key of the title; may be empty
    std::string m_descriptionKey; // translation key of the description
    int m_price = 0;              // coins; 0 is free

    // "" for an empty title key, else the title in the current language.
    std::string GetTitle() const;
    std::string GetDescription() const;
};

class Store
{
public:
    using StoreData = Engine::InAppPurchases::StoreData;
    static constexpr char const* StoreName = "StoreData.xml";

    // Empty catalogue and data, the legacy path in the documents folder, then Load().
    Store();

    // The one-time import of the legacy file (by position, never written or deleted) while the
    // map's migration flag is 0 and none of the shop's keys is set, then the read of the map.
    void Load();
    // Nothing while saving is off; otherwise writes the data into the map (counted).
    void Save();
    void SaveOnlyCallFromStatsOnTumblewixBexo() { Save(); }
    unsigned GetSaveCount() const { return m_saves; }

    // Take in data read from storage: the totals clamped to 0..2147483647, the lists as they are.
    void ReplaceStoreData(StoreData data);
    StoreData const& GetStoreData() const { return m_storeData; }

    // m_money += n, saturating within 0..2147483647, then Save().
    void DepositMoney(int n);
    // m_totalMoneySpent += n, saturating within 0..2147483647, then Save(); no balance check.
    void WithdrawMoney(int n);
    int GetTotalMoneySpent() const { return m_storeData.m_totalMoneySpent; }
    // m_money - m_totalMoneySpent, in 64 bits; may be below zero.
    std::int64_t GetBalance() const;
    // Empties both lists and saves. Nothing calls it.
    void ResetPurchases();

    void AddStoreItem(StoreItem const& item);
    // The group's items in registration order; an unknown group is created empty.
    std::vector<StoreItem>& GetGroupItems(std::string const& group);
    // Group names in the order the groups were first made.
    std::vector<std::string> GetGroupList() const { return m_groupOrder; }
    void SetMaxNumberOfEquippedItems(std::string const& group, int n);
    // The group's limit, or -1 when none was set.
    int GetMaxNumberOfEquippedItems(std::string const& group) const;
    StoreItem const* FindStoreItem(std::string const& id) const;

    bool HaveIPurchasedStoreItem(std::string const& id) const;
    bool HaveIPurchasedStoreItemNoCheckForFree(std::string const& id) const;
    bool HaveIEquippedStoreItem(std::string const& id) const;
    bool CanIAffordStoreItem(std::string const& id) const;
    // Appends a catalogue id to the purchased list without charge or save; false for unknown ids.
    bool PurchaseStoreItemNoCharge(std::string const& id);
    // False for unknown, already listed or unaffordable ids; else appends, withdraws the price.
    bool PurchaseStoreItem(std::string const& id);
    // Listed ids whose catalogue item is in group, in list order; unknown ids are skipped.
    std::vector<std::string> GetEquippedItemsInGroup(std::string const& group) const;
    std::vector<std::string> GetPurchasedItemsInGroup(std::string const& group) const;
    // Owned, not yet equipped, in the catalogue: evicts the group's oldest equipped ids down to
    // its limit, appends the id and returns true.
    bool EquipStoreItem(std::string const& id);
    // Removes every occurrence; whether it was equipped.
    bool UnequipStoreItem(std::string const& id);
    void UnequipAllItemsInGroup(std::string const& group);
    // Move the group's equipped item to the next (previous) owned item of the catalogue order,
    // wrapping; may leave the group with nothing equipped, as it always has.
    void EquipNextItemInGroup(std::string const& group);
    void EquipPreviousItemInGroup(std::string const& group);

    bool m_saveEnabled = false;
    std::string m_storeDataPath;
    StoreData m_storeData;

private:
    void Cycle(std::string const& group, int step);
    std::vector<std::string> ListedInGroup(std::vector<std::string> const& ids,
                                           std::string const& group) const;

    std::unordered_map<std::string, std::vector<StoreItem>> m_groups;
    std::vector<std::string> m_groupOrder;
    std::unordered_map<std::string, int> m_maxEquipped;
    // id -> (group, index in the group) of the first item registered with that id.
    std::unordered_map<std::string, std::pair<std::string, std::size_t>> m_index;
    unsigned m_saves = 0;
};
} // namespace Engine::InAppPurchases
