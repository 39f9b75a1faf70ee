#pragma once
// What the shop dresses the hero in: the first equipped item of the outfit or canopy group, as the
// catalogue describes it. An item the catalogue lacks, or nothing equipped, gives the normal outfit
// or canopy (one log line for an unknown item). Reads the store singleton; GL thread only.
#include <string>

namespace Gravlin
{
struct StoreExtendedParachuteInfo;
struct StoreExtendedClothesInfo;
} // namespace Gravlin

namespace Gravlin::Entity
{
// The shop ids worn when nothing (or nothing the catalogue knows) is equipped.
inline constexpr char const* kNormalCanopyId = "BexoParachute.NormalChute";
inline constexpr char const* kNormalOutfitId = "BexoClothes.Normal";

// The equipped canopy's row (id receives its shop id); null only when the catalogue lacks even the
// normal canopy.
StoreExtendedParachuteInfo const* EquippedCanopy(std::string& id);
// The equipped outfit's row, likewise.
StoreExtendedClothesInfo const* EquippedOutfit(std::string& id);
} // namespace Gravlin::Entity
