#pragma once
// The one-time move of an owner's legacy file (statistics or shop) into the game-data map, decided
// from the owner's migration flag and whether any of the owner's keys is already set in the map.
// A lost flag, or data that reached the map from elsewhere before the first start, must never be
// overwritten by an import or by all-zero defaults: then only the flag is written.
namespace Gravlin
{
enum class SaveMigration
{
    ImportLegacy, // flag 0, none of the owner's keys set: import the file (if any), write, set the flag
    FlagOnly,     // flag 0 but data present: import nothing, write nothing but the flag
    Done,         // flag set: read the map as it is
};

constexpr SaveMigration DecideSaveMigration(bool flagSet, bool anyOwnerKeySet)
{
    if (flagSet)
    {
        return SaveMigration::Done;
    }
    return anyOwnerKeySet ? SaveMigration::FlagOnly : SaveMigration::ImportLegacy;
}
} // namespace Gravlin
