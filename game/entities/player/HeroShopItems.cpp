// The hero's equipped outfit and canopy, looked up in the shop's catalogue.
#include "game/entities/player/HeroShopItems.h"

#include <vector>

#include "engine/core/DebugPrintf.h"
#include "game/core/GravlinGame.h"
#include "game/core/Store.h"
#include "game/core/StoreCatalogue.h"

namespace Gravlin::Entity
{
namespace
{
// The first equipped item of the group when the catalogue knows it, else the fallback's row.
template <typename Row, typename Find>
Row const* EquippedRow(char const* group, char const* fallback, Find find, std::string& id)
{
    Engine::InAppPurchases::Store const& store =
        Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
    std::vector<std::string> const equipped = store.GetEquippedItemsInGroup(group);
    if (!equipped.empty())
    {
        if (Row const* row = find(equipped.front()))
        {
            id = equipped.front();
            return row;
        }
        DebugPrintf("GRAVLIN: equipped '%s' has no catalogue row; wearing '%s'\n", equipped.front().c_str(),
                    fallback);
    }
    id = fallback;
    return find(fallback);
}
} // namespace

StoreExtendedParachuteInfo const* EquippedCanopy(std::string& id)
{
    return EquippedRow<StoreExtendedParachuteInfo>(
        "BexoParachutes", kNormalCanopyId,
        [](std::string const& item) { return GravlinGame_c::GetStoreExtendedBexoParachuteInfo(item); }, id);
}

StoreExtendedClothesInfo const* EquippedOutfit(std::string& id)
{
    return EquippedRow<StoreExtendedClothesInfo>(
        "BexoClothes", kNormalOutfitId,
        [](std::string const& item) { return GravlinGame_c::GetStoreExtendedBexoClothesInfo(item); }, id);
}
} // namespace Gravlin::Entity
