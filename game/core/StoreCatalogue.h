#pragma once
// The shop's content: the 43 items in six groups with their prices and equip limits (registered by
// GravlinGame_c::InitialiseStore), and the extra data per item that the front end, the hero and the
// pal whistle read (GravlinGame_c::GetStoreExtended...Info). Each table is a constant array built
// on first use; a lookup returns its row, or null for an id the table lacks. Every tint is white.
#include <cstdint>
#include <span>
#include <string>

#include "game/core/GravlinGame.h"

namespace Engine::InAppPurchases
{
class Store;
}

namespace Gravlin
{
struct StoreTint
{
    std::uint8_t r = 255, g = 255, b = 255;
};

struct StoreExtendedDogInfo
{
    char const* m_id;
    Entity::DoggyType::Enum m_palKind;
    char const* m_iconTag;
    int m_cageBalloonKind; // the barrage balloon kind that carries this pal's cage
    char const* m_shareKey;
    int m_unlockRank; // 1-based; 0 = none
    int m_pies;
};

struct StoreExtendedParachuteInfo
{
    char const* m_id;
    char const* m_iconTag;
    char const* m_hangFrame;
    char const* m_tipFrame;
    StoreTint m_tint;
    char const* m_particleFile; // under "Gravlin/Particles/"
    char const* m_shareKey;
    int m_unlockRank;
    int m_pies;
};

struct StoreExtendedClothesInfo
{
    char const* m_id;
    char const* m_bootsIconTag;
    char const* m_jumperIconTag;
    char const* m_chuteIconTag;
    char const* m_hatIconTag;
    char const* m_scarfIconTag;
    StoreTint m_tint;
    float m_scarfLength; // the scarf trails 300 pixels times this
    char const* m_shareKey;
    int m_unlockRank;
    int m_pies;
};

struct StoreExtendedConsumableInfo
{
    char const* m_id;
    int m_count; // added to the whistle or coffin earnings per purchase
    char const* m_iconTag;
};

// One catalogue item as registered: id, group, price; the title and description keys are the id
// with ".Title" and ".Description", except for the three empty pal slots, which have none.
struct CatalogueItem_s
{
    char const* m_id;
    char const* m_group;
    int m_price;
    bool m_hasTexts;
};

// The 43 items in registration order (each group's catalogue order).
std::span<CatalogueItem_s const> CatalogueItems();
// The whole tables, for tests and the shop pages.
std::span<StoreExtendedDogInfo const> StoreExtendedDogTable();
std::span<StoreExtendedParachuteInfo const> StoreExtendedParachuteTable();
std::span<StoreExtendedClothesInfo const> StoreExtendedClothesTable();
std::span<StoreExtendedConsumableInfo const> StoreExtendedConsumableTable();

// The catalogue set-up on a given store: the limits and items once per store (a second call adds
// nothing), then the first-run pal, the trim of the pet deck to 3 and the empty slots. Saves nothing.
void InitialiseStoreCatalogue(Engine::InAppPurchases::Store& store);
} // namespace Gravlin
