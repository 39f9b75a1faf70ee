// The career record's reset, its field table and number encoding, and the fold table.
#include "game/core/GameStatisticsData.h"

#include <cstring>

namespace Gravlin
{
// Reads the word's four bytes back as a float, without converting the integer in it. A word
// holding 0x41480000 comes out as 12.5, whereas converting the value from Get would give
// 1095237632.0. It only makes sense on a word last written by SetFloat or still zero, because a
// plain counter of 1 would read as a tiny denormal number. The index is not range checked, so
// Count or anything above it reads past the array.
float GravlinGamePerGameStatisticsData::GetFloat(PerGameWord::Enum word) const
{
    // The copy below overwrites this initial value completely, as a float is as wide as a word on
    // the platforms this runs on.
    float value = 0.0f;
    // A byte copy is the well-defined way to reinterpret the word. Reading it through a float
    // pointer would break the aliasing rules, and the optimiser could then reorder or drop
    // accesses.
    std::memcpy(&value, &m_words[word], sizeof value);
    // An untouched word is all zero bits and so returns 0.0f, which is the value that stands for a
    // height not reached. Callers looking for a fastest time have to tell that zero apart from a
    // real time.
    return value;
}

// Counterpart of GetFloat: stores the bit pattern of the value in the word, so 1.0f is kept as
// 0x3F800000. From then on Get returns that pattern (1065353216) and Add would do integer
// arithmetic on it, so a word used this way should be reached through the float pair only. It
// replaces the old value without comparing, and does not touch the changed flag.
void GravlinGamePerGameStatisticsData::SetFloat(PerGameWord::Enum word, float value)
{
    // The size comes from the float, not from the word, so the copy stays inside this one word
    // only as long as a float is no wider than 32 bits.
    std::memcpy(&m_words[word], &value, sizeof value);
}

// Raises the flag that IsChanged tests. Add, Set and SetFloat do not raise it for the word they
// write, so code that counts something has to call this as well. Calling it again changes nothing.
// There is no matching call to clear it: the flag drops when the block is replaced by a fresh one
// or word 0 is set to 0.
void GravlinGamePerGameStatisticsData::MarkChanged()
{
    // One byte, to match the single byte that IsChanged reads.
    unsigned char flag = 1;
    // Only the byte at the lowest address is written and the other three keep their contents. The
    // number Get returns for this word therefore depends on byte order: starting from zero it is 1
    // on a little-endian machine and 0x01000000 on a big-endian one. Test the flag with IsChanged
    // and not by comparing the word with 1.
    std::memcpy(&m_words[PerGameWord::Changed], &flag, 1);
}

// Looks at the first byte of word 0 alone, the one MarkChanged writes. A value placed there
// through Set can be missed: on a little-endian machine 0x100 has a zero first byte, so this
// returns false although the word is not zero.
bool GravlinGamePerGameStatisticsData::IsChanged() const
{
    // Held as an unsigned char and not as a bool, because a bool object filled with a byte other
    // than 0 or 1 has no defined value, while an unsigned char can hold whatever byte is found.
    unsigned char flag = 0;
    // The count of 1 must stay equal to the one in MarkChanged. Copying the whole word would not
    // fit in the one-byte variable.
    std::memcpy(&flag, &m_words[PerGameWord::Changed], 1);
    // Any nonzero byte counts as set, not just the 1 that MarkChanged stores.
    return flag != 0;
}

// Puts the record back to a new player's state by assigning a freshly built one over it, so a
// field added to the struct later is cleared too as long as it has a default initialiser.
// Everything goes: totals, bests, deaths, the consumables still held, and the flags for hints
// shown and training done. Nothing is saved first, so a caller that needs the old values must copy
// them before the call.
void GravlinGameStatisticsData::Reset()
{
    *this = GravlinGameStatisticsData{};
    // Has to follow the assignment, which would otherwise wipe it to 0. The member's own
    // initialiser is 0 and not 10, so a record that was merely constructed differs from one that
    // was reset. Code that creates a record and wants the starting countdown must call Reset.
    NumGamesToNextRateRequest = 10;
}

// Changes neither the record nor the run block, and the cast to void just keeps the compiler from
// warning about the unused parameter. The run block arrives as a const reference, so code added
// here could read the run's words and alter the career record, but not adjust the run itself.
void GravlinGameStatisticsData::ProcessStatChanges(GravlinGamePerGameStatisticsData const& perGame)
{
    (void)perGame;
}

// Leaves the record as it is. It takes no argument, so code put here would have the career record
// itself to work from.
void GravlinGameStatisticsData::ProcessShopStatChanges() {}

namespace
{
using R = GravlinGameStatisticsData;
using T = StatisticsField_s::Type;

// Builds the table row for a bool field. The three builders differ in the type of the member
// pointer they accept, which ties the type tag to the member: passing a std::uint32_t member here
// fails to compile instead of producing a row that would be read with the wrong type. The strings
// are kept as bare pointers, which suits the literals in the table because those live as long as
// the program.
constexpr StatisticsField_s B(char const* field, char const* xml, char const* key, bool R::*member)
{
    // The values are matched to the members of StatisticsField_s by position, so reordering that
    // struct means changing all three builders. The last three go in the order bool, u32, float,
    // and the two that do not apply are null. Code that walks the rows must look at m_type before
    // using a member pointer, as going through a null one is undefined.
    return {field, xml, key, T::Bool, member, nullptr, nullptr};
}
// Row builder for the unsigned counters, which make up the bulk of the table. The name, element
// and key are given separately because they can differ: TotalCoinsCollected is stored under the
// key m_totalDollarsCollected. Changing a key or element to match its member name would stop data
// already saved under the old one from being found.
constexpr StatisticsField_s U(char const* field, char const* xml, char const* key, std::uint32_t R::*member)
{
    // The member goes in the second of the three pointer slots, in step with the U32 tag.
    return {field, xml, key, T::U32, nullptr, member, nullptr};
}
// Row builder for the float fields, which are the three fastest times. The LastFailedRecorded
// times are unsigned counters in the record and so go through U, despite the similar names.
constexpr StatisticsField_s F(char const* field, char const* xml, char const* key, float R::*member)
{
    // The member goes in the last pointer slot, in step with the Float tag.
    return {field, xml, key, T::Float, nullptr, nullptr, member};
}

// clang-format off
constexpr StatisticsField_s kFields[] = {
    B("HasRatedGame", "HasRatedGame", "m_hasRatedGame", &R::HasRatedGame),
    B("HasDisplayedClothesHint", "HasDisplayedClothesHint", "m_hasDisplayedClothesHint", &R::HasDisplayedClothesHint),
    B("HasDisplayedParachuteHint", "HasDisplayedParachuteHint", "m_hasDisplayedParachuteHint", &R::HasDisplayedParachuteHint),
    B("HasDisplayedDogsHint", "HasDisplayedDogsHint", "m_hasDisplayedDogsHint", &R::HasDisplayedDogsHint),
    U("TotalSecretPlansSecured", "TotalSecretPlansSecured", "m_totalSecretPlansSecured", &R::TotalSecretPlansSecured),
    U("NumPiesEarned", "NumPiesEarned", "", &R::NumPiesEarned),
    U("NumDogWhistles", "NumDogWhistles", "", &R::NumDogWhistles),
    U("NumCoffins", "NumCoffins", "", &R::NumCoffins),
    U("m_totalEverPiesEarned", "", "m_totalEverPiesEarned", &R::m_totalEverPiesEarned),
    U("m_totalEverDogWhistlesEarned", "", "m_totalEverDogWhistlesEarned", &R::m_totalEverDogWhistlesEarned),
    U("m_totalEverCoffinsEarned", "", "m_totalEverCoffinsEarned", &R::m_totalEverCoffinsEarned),
    U("m_totalEverPiesUsed", "", "m_totalEverPiesUsed", &R::m_totalEverPiesUsed),
    U("m_totalEverDogWhistlesUsed", "", "m_totalEverDogWhistlesUsed", &R::m_totalEverDogWhistlesUsed),
    U("m_totalEverCoffinsUsed", "", "m_totalEverCoffinsUsed", &R::m_totalEverCoffinsUsed),
    U("LastFailedRecordedDistance", "LastFailedRecordedDistance", "m_lastFailedRecordedDistance", &R::LastFailedRecordedDistance),
    U("LastFailedRecordedScore", "LastFailedRecordedScore", "m_lastFailedRecordedScore", &R::LastFailedRecordedScore),
    U("LastFailedRecordedFastestTimeTo1000Feet", "LastFailedRecordedFastestTimeTo1000Feet", "m_lastFailedRecordedFastestTimeTo1000Feet", &R::LastFailedRecordedFastestTimeTo1000Feet),
    U("LastFailedRecordedFastestTimeTo5000Feet", "LastFailedRecordedFastestTimeTo5000Feet", "m_lastFailedRecordedFastestTimeTo5000Feet", &R::LastFailedRecordedFastestTimeTo5000Feet),
    U("LastFailedRecordedFastestTimeTo10000Feet", "LastFailedRecordedFastestTimeTo10000Feet", "m_lastFailedRecordedFastestTimeTo10000Feet", &R::LastFailedRecordedFastestTimeTo10000Feet),
    U("TotalDistanceFallen", "TotalDistanceFallen", "m_totalDistanceFallen", &R::TotalDistanceFallen),
    U("TotalTimePlayed", "TotalTimePlayed", "m_totalTimePlayed", &R::TotalTimePlayed),
    U("TotalGamesPlayed", "TotalGamesPlayed", "m_totalGamesPlayed", &R::TotalGamesPlayed),
    U("NumGamesToNextRateRequest", "NumGamesToNextRateRequest", "m_numGamesToNextRateRequest", &R::NumGamesToNextRateRequest),
    U("TotalCoinsCollected", "TotalCoinsCollected", "m_totalDollarsCollected", &R::TotalCoinsCollected),
    U("TotalCoinsSpent", "TotalCoinsSpent", "m_totalDollarsSpent", &R::TotalCoinsSpent),
    U("TotalSecretPlansCollected", "TotalSecretPlansCollected", "m_totalSecretPlansCollected", &R::TotalSecretPlansCollected),
    U("TotalBullionCollected", "TotalBullionCollected", "m_totalBullionCollected", &R::TotalBullionCollected),
    U("TotalPoints", "TotalPoints", "m_totalPoints", &R::TotalPoints),
    U("TotalTimeParachuteWasOpened", "TotalTimeParachuteWasOpened", "m_totalTimesParachuteWasOpened", &R::TotalTimeParachuteWasOpened),
    U("TotalRururEscapes", "TotalRururEscapes", "m_totalRururEscapes", &R::TotalRururEscapes),
    U("TotalGlimzerEscapes", "TotalGlimzerEscapes", "m_totalGlimzerEscapes", &R::TotalGlimzerEscapes),
    U("TotalGunshipsGrabbed", "TotalGunshipsGrabbed", "m_totalGunshipsGrabbed", &R::TotalGunshipsGrabbed),
    U("TotalBounces", "TotalBounces", "m_totalBounces", &R::TotalBounces),
    U("TotalStuns", "TotalStuns", "m_totalStuns", &R::TotalStuns),
    U("TotalBarrelRolls", "TotalBarrelRolls", "m_totalBarrelRolls", &R::TotalBarrelRolls),
    U("TotalChutesAtTV", "TotalChutesAtTV", "m_totalChutesAtTV", &R::TotalChutesAtTV),
    U("TotalTakeControlOfGunshp", "TotalTakeControlOfGunshp", "m_totalTakeControlOfGunship", &R::TotalTakeControlOfGunshp),
    U("TotalRururEncounters", "TotalRururEncounters", "m_totalRururEncounters", &R::TotalRururEncounters),
    U("TotalGlimzerEncounters", "TotalGlimzerEncounters", "m_totalGlimzerEncounters", &R::TotalGlimzerEncounters),
    U("TotalClosetsUsed", "TotalClosetsUsed", "m_totalClosetsUsed", &R::TotalClosetsUsed),
    U("TotalCoffinsUsed", "TotalCoffinsUsed", "", &R::TotalCoffinsUsed),
    U("TotalBaddiesShot", "TotalBaddiesShot", "m_totalBaddiesShot", &R::TotalBaddiesShot),
    U("TotalTVReached", "TotalTVReached", "m_totalTVReached", &R::TotalTVReached),
    U("TotalRururKilledByDog", "TotalRururKilledByDog", "m_totalRururKilledByDog", &R::TotalRururKilledByDog),
    U("TotalGlimzersCharmed", "TotalGlimzersCharmed", "m_totalGlimzersCharmed", &R::TotalGlimzersCharmed),
    U("TotalDoggyCoinMagnet", "TotalDoggyCoinMagnet", "m_totalPowerUpsDoggyCoinMagnet", &R::TotalDoggyCoinMagnet),
    U("TotalDoggyNormal", "TotalDoggyNormal", "m_totalPowerUpsDoggyNormal", &R::TotalDoggyNormal),
    U("TotalDoggyBiker", "TotalDoggyBiker", "m_totalPowerUpsDoggyBiker", &R::TotalDoggyBiker),
    U("TotalDoggySpy", "TotalDoggySpy", "m_totalPowerUpsDoggySpy", &R::TotalDoggySpy),
    U("TotalDoggyWizard", "TotalDoggyWizard", "m_totalPowerUpsDoggyWizard", &R::TotalDoggyWizard),
    U("TotalDoggyPirate", "TotalDoggyPirate", "m_totalPowerUpsDoggyPirate", &R::TotalDoggyPirate),
    U("TotalDoggyPilot", "TotalDoggyPilot", "m_totalPowerUpsDoggyPilot", &R::TotalDoggyPilot),
    U("TotalDoggyScientist", "TotalDoggyScientist", "m_totalPowerUpsDoggyScientist", &R::TotalDoggyScientist),
    U("TotalDoggyGirl", "TotalDoggyGirl", "m_totalPowerUpsDoggyGirl", &R::TotalDoggyGirl),
    U("TotalPowerUpsShield", "TotalPowerUpsShield", "m_totalPowerUpsShield", &R::TotalPowerUpsShield),
    U("TotalFarts", "TotalFarts", "m_totalFarts", &R::TotalFarts),
    U("TotalZeppelinsPassed", "TotalZeppelinsPassed", "m_totalZeppelinsPassed", &R::TotalZeppelinsPassed),
    U("TotalMinesPassed", "TotalMinesPassed", "m_totalMinesPassed", &R::TotalMinesPassed),
    U("TotalMissilesPassed", "TotalMissilesPassed", "m_totalMissilesPassed", &R::TotalMissilesPassed),
    U("TotalHeliMinesPassed", "TotalHeliMinesPassed", "m_totalHeliMinesPassed", &R::TotalHeliMinesPassed),
    U("TotalFokkersPassed", "TotalFokkersPassed", "m_totalFokkersPassed", &R::TotalFokkersPassed),
    U("TotalBombersPassed", "TotalBombersPassed", "m_totalBombersPassed", &R::TotalBombersPassed),
    U("TotalSidewindersPassed", "TotalSidewindersPassed", "m_totalSidewindersPassed", &R::TotalSidewindersPassed),
    U("TotalWreckingBallsPassed", "TotalWreckingBallsPassed", "m_totalWreckingBallsPassed", &R::TotalWreckingBallsPassed),
    U("TotalNuclearPassed", "TotalNuclearPassed", "m_totalNuclearPassed", &R::TotalNuclearPassed),
    U("TotalPiratesPassed", "TotalPiratesPassed", "m_totalPiratesPassed", &R::TotalPiratesPassed),
    U("TotalMinesShot", "TotalMinesShot", "m_totalMinesShot", &R::TotalMinesShot),
    U("TotalFokkersShot", "TotalFokkersShot", "m_totalFokkersShot", &R::TotalFokkersShot),
    U("TotalMissilesShot", "TotalMissilesShot", "m_totalMissilesShot", &R::TotalMissilesShot),
    U("TotalHeliMines", "TotalHeliMines", "m_totalHeliMinesShot", &R::TotalHeliMines),
    U("TotalSidewinders", "TotalSidewinders", "m_totalSidewindersShot", &R::TotalSidewinders),
    U("MostTime", "MostTime", "m_mostTime", &R::MostTime),
    U("MostCoinsCollected", "MostCoinsCollected", "m_mostDollarsCollected", &R::MostCoinsCollected),
    U("MostSecretPlansCollected", "MostSecretPlansCollected", "m_mostSecretPlansCollected", &R::MostSecretPlansCollected),
    U("MostSecretPlansSecured", "MostSecretPlansSecured", "m_mostSecretPlansSecured", &R::MostSecretPlansSecured),
    U("MostBullionCollected", "MostBullionCollected", "m_mostBullionCollected", &R::MostBullionCollected),
    U("MostPoints", "MostPoints", "m_mostPoints", &R::MostPoints),
    U("FurthestDistanceFallen", "FurthestDistanceFallen", "m_furthestDistanceFallen", &R::FurthestDistanceFallen),
    U("MostTimesParachuteWasOpened", "MostTimesParachuteWasOpened", "m_mostTimesParachuteWasOpened", &R::MostTimesParachuteWasOpened),
    U("MostRururEscapes", "MostRururEscapes", "m_mostRururEscapes", &R::MostRururEscapes),
    U("MostRururBounces", "MostRururBounces", "m_mostBounces", &R::MostRururBounces),
    U("MostDoggyCoinMagnet", "MostDoggyCoinMagnet", "m_mostPowerUpsDoggyCoinMagnet", &R::MostDoggyCoinMagnet),
    U("MostDoggyNormal", "MostDoggyNormal", "m_mostPowerUpsDoggyNormal", &R::MostDoggyNormal),
    U("MostDoggyBiker", "MostDoggyBiker", "m_mostPowerUpsDoggyBiker", &R::MostDoggyBiker),
    U("MostDoggySpy", "MostDoggySpy", "m_mostPowerUpsDoggySpy", &R::MostDoggySpy),
    U("MostDoggyWizard", "MostDoggyWizard", "m_mostPowerUpsDoggyWizard", &R::MostDoggyWizard),
    U("MostDoggyPirate", "MostDoggyPirate", "m_mostPowerUpsDoggyPirate", &R::MostDoggyPirate),
    U("MostDoggyPilot", "MostDoggyPilot", "m_mostPowerUpsDoggyPilot", &R::MostDoggyPilot),
    U("MostDoggyScientist", "MostDoggyScientist", "m_mostPowerUpsDoggyScientist", &R::MostDoggyScientist),
    U("MostDoggyGirl", "MostDoggyGirl", "m_mostPowerUpsDoggyGirl", &R::MostDoggyGirl),
    U("MostDistanceWithoutStun", "MostDistanceWithoutStun", "m_mostDistanceWithoutStun", &R::MostDistanceWithoutStun),
    U("MostDistanceWithoutCoin", "MostDistanceWithoutCoin", "m_mostDistanceWithoutCoin", &R::MostDistanceWithoutCoin),
    U("MostDistanceWithoutChute", "MostDistanceWithoutChute", "m_mostDistanceWithoutChute", &R::MostDistanceWithoutChute),
    U("MostTimeAtTV", "MostTimeAtTV", "m_mostTimeAtTV", &R::MostTimeAtTV),
    U("AllDogSlotsUsedThisGame", "AllDogSlotsUsedThisGame", "m_allDogSlotsUsedThisGame", &R::AllDogSlotsUsedThisGame),
    U("MostGamesInOneSitting", "MostGamesInOneSitting", "m_mostGamesInOneSitting", &R::MostGamesInOneSitting),
    U("MostPowerUpsShield", "MostPowerUpsShield", "m_mostPowerUpsShield", &R::MostPowerUpsShield),
    U("MostTakeControlOfGunship", "MostTakeControlOfGunship", "m_mostTakeControlOfGunship", &R::MostTakeControlOfGunship),
    U("MostRururKilledByDog", "MostRururKilledByDog", "m_mostRururKilledByDog", &R::MostRururKilledByDog),
    U("MostStuns", "MostStuns", "m_mostStuns", &R::MostStuns),
    U("MostBaddiesShot", "MostBaddiesShot", "m_mostBaddiesShot", &R::MostBaddiesShot),
    U("MostFallsOverKettowDistance", "MostFallsOverKettowDistance", "m_mostFallsOverKettowDistance", &R::MostFallsOverKettowDistance),
    U("MostMinesShot", "MostMinesShot", "m_mostMinesShot", &R::MostMinesShot),
    U("MostFokkersShot", "MostFokkersShot", "m_mostFokkersShot", &R::MostFokkersShot),
    U("MostMissilesShot", "MostMissilesShot", "m_mostMissiles", &R::MostMissilesShot),
    U("MostHeliMines", "MostHeliMines", "m_mostHeliMinesShot", &R::MostHeliMines),
    U("MostSidewinders", "MostSidewinders", "m_mostSidewindersShot", &R::MostSidewinders),
    U("BennyBigCounter", "BennyBigCounter", "m_bennyBigCounter", &R::BennyBigCounter),
    U("EmpiricalStateCounter", "EmpiricalStateCounter", "m_empiricalStateCounter", &R::EmpiricalStateCounter),
    U("DubaiFlyerCounter", "DubaiFlyerCounter", "m_dubaiFlyerCounter", &R::DubaiFlyerCounter),
    U("MileHighClubCounter", "MileHighClubCounter", "m_mileHighClubCounter", &R::MileHighClubCounter),
    U("RoundTheWorldCounter", "RoundTheWorldCounter", "m_roundTheWorldCounter", &R::RoundTheWorldCounter),
    F("FastestTimeTo1000", "FastestTimeTo1000", "m_fastestTimeTo1000", &R::FastestTimeTo1000),
    F("FastestTimeTo5000", "FastestTimeTo5000", "m_fastestTimeTo5000", &R::FastestTimeTo5000),
    F("FastestTimeTo10000", "FastestTimeTo10000", "m_fastestTimeTo10000", &R::FastestTimeTo10000),
    U("DeathsTotal", "DeathsTotal", "m_deathsTotal", &R::DeathsTotal),
    U("DeathsByMissile", "DeathsByMissile", "m_deathsByMissile", &R::DeathsByMissile),
    U("DeathsByFokker", "DeathsByFokker", "m_deathsByFokker", &R::DeathsByFokker),
    U("DeathsByMine", "DeathsByMine", "m_deathsByMine", &R::DeathsByMine),
    U("DeathsByBomb", "DeathsByBomb", "m_deathsByBomb", &R::DeathsByBomb),
    U("DeathsByNuclearBomb", "DeathsByNuclearBomb", "m_deathsByNuclearBomb", &R::DeathsByNuclearBomb),
    U("DeathsBySidewinder", "DeathsBySidewinder", "m_deathsBySidewinder", &R::DeathsBySidewinder),
    U("DeathsByWreckingBall", "DeathsByWreckingBall", "m_deathsByWreckingBall", &R::DeathsByWreckingBall),
    U("DeathsByRodivUvede", "DeathsByRodivUvede", "m_deathsByRodivUvede", &R::DeathsByRodivUvede),
    U("DeathsByGlimzer", "DeathsByGlimzer", "m_deathsByGlimzer", &R::DeathsByGlimzer),
    U("DeathsByZeppelin", "DeathsByZeppelin", "m_deathsByZeppelin", &R::DeathsByZeppelin),
    U("DeathsByPirate", "DeathsByPirate", "m_deathsByPirate", &R::DeathsByPirate),
    U("DeathsByFaceSplat", "DeathsByFaceSplat", "m_deathsByFaceSplat", &R::DeathsByFaceSplat),
    U("DeathsInTV", "DeathsInTV", "m_deathsInTV", &R::DeathsInTV),
    U("DeathsWithChuteDeployed", "DeathsWithChuteDeployed", "m_deathsWithChuteDeployed", &R::DeathsWithChuteDeployed),
    U("DeathsInPants", "DeathsInPants", "m_deathsInPants", &R::DeathsInPants),
    U("DeathsByEviscerate", "DeathsByEviscerate", "m_deathsByEviscerate", &R::DeathsByEviscerate),
    U("DeathsByFalling", "DeathsByFalling", "m_deathsByFalling", &R::DeathsByFalling),
    U("DeathsByExplosion", "DeathsByExplosion", "m_deathsByExplosion", &R::DeathsByExplosion),
    U("DeathsByFire", "DeathsByFire", "m_deathsByFire", &R::DeathsByFire),
    U("DeathsByHeliMine", "DeathsByHeliMine", "m_deathsByHeliMine", &R::DeathsByHeliMine),
    B("ParachuteTrained", "ParachuteTrained", "m_parachuteTrained", &R::ParachuteTrained),
    B("FlightTrained", "FlightTrained", "m_flightTrained", &R::FlightTrained),
};
// clang-format on

using W = PerGameWord::Enum;
// Each row gives the run's word, the career total, the career best and the factor for the total.
// With a factor of 1, a run that freed 3 of DoggySpy adds 3 to TotalDoggySpy and lifts
// MostDoggySpy to 3 if it was lower. A null total marks a figure that is only kept as a best, such
// as the first-stun distance or TimeAtTV, and a null best marks one that is only summed. No row
// has both null. HeliMinesPassed alone has factor 2, so 3 passed add 6. Names do not always line
// up: Bounces feeds MostRururBounces.
constexpr PerGameFold_s kFold[] = {
    {W::PowerUpsShield, &R::TotalPowerUpsShield, &R::MostPowerUpsShield, 1},
    {W::DoggyCoinMagnet, &R::TotalDoggyCoinMagnet, &R::MostDoggyCoinMagnet, 1},
    {W::DoggyBiker, &R::TotalDoggyBiker, &R::MostDoggyBiker, 1},
    {W::DoggySpy, &R::TotalDoggySpy, &R::MostDoggySpy, 1},
    {W::DoggyWizard, &R::TotalDoggyWizard, &R::MostDoggyWizard, 1},
    {W::DoggyPirate, &R::TotalDoggyPirate, &R::MostDoggyPirate, 1},
    {W::DoggyPilot, &R::TotalDoggyPilot, &R::MostDoggyPilot, 1},
    {W::DoggyScientist, &R::TotalDoggyScientist, &R::MostDoggyScientist, 1},
    {W::DoggyGirl, &R::TotalDoggyGirl, &R::MostDoggyGirl, 1},
    {W::DoggyNormal, &R::TotalDoggyNormal, &R::MostDoggyNormal, 1},
    {W::ParachuteOpened, &R::TotalTimeParachuteWasOpened, &R::MostTimesParachuteWasOpened, 1},
    {W::ChutesAtTV, &R::TotalChutesAtTV, nullptr, 1},
    {W::RururEscapes, &R::TotalRururEscapes, &R::MostRururEscapes, 1},
    {W::GlimzerEscapes, &R::TotalGlimzerEscapes, nullptr, 1},
    {W::TakeControlOfGunship, &R::TotalTakeControlOfGunshp, &R::MostTakeControlOfGunship, 1},
    {W::Bounces, &R::TotalBounces, &R::MostRururBounces, 1},
    {W::Stuns, &R::TotalStuns, &R::MostStuns, 1},
    {W::BarrelRolls, &R::TotalBarrelRolls, nullptr, 1},
    {W::RururEncounters, &R::TotalRururEncounters, nullptr, 1},
    {W::GlimzerEncounters, &R::TotalGlimzerEncounters, nullptr, 1},
    {W::ClosetsUsed, &R::TotalClosetsUsed, nullptr, 1},
    {W::BaddiesShot, &R::TotalBaddiesShot, &R::MostBaddiesShot, 1},
    {W::FirstStunDistance, nullptr, &R::MostDistanceWithoutStun, 1},
    {W::FirstCoinDistance, nullptr, &R::MostDistanceWithoutCoin, 1},
    {W::FirstChuteDistance, nullptr, &R::MostDistanceWithoutChute, 1},
    {W::TVReached, &R::TotalTVReached, nullptr, 1},
    {W::TimeAtTV, nullptr, &R::MostTimeAtTV, 1},
    {W::RururKilledByDog, &R::TotalRururKilledByDog, &R::MostRururKilledByDog, 1},
    {W::GlimzersCharmed, &R::TotalGlimzersCharmed, nullptr, 1},
    {W::ZeppelinsPassed, &R::TotalZeppelinsPassed, nullptr, 1},
    {W::MinesPassed, &R::TotalMinesPassed, nullptr, 1},
    {W::MissilesPassed, &R::TotalMissilesPassed, nullptr, 1},
    {W::HeliMinesPassed, &R::TotalHeliMinesPassed, nullptr, 2}, // counted twice, kept as it always was
    {W::FokkersPassed, &R::TotalFokkersPassed, nullptr, 1},
    {W::BombersPassed, &R::TotalBombersPassed, nullptr, 1},
    {W::SidewindersPassed, &R::TotalSidewindersPassed, nullptr, 1},
    {W::WreckingBallsPassed, &R::TotalWreckingBallsPassed, nullptr, 1},
    {W::NuclearPassed, &R::TotalNuclearPassed, nullptr, 1},
    {W::PiratesPassed, &R::TotalPiratesPassed, nullptr, 1},
    {W::Farts, &R::TotalFarts, nullptr, 1},
    {W::MinesShot, &R::TotalMinesShot, &R::MostMinesShot, 1},
    {W::FokkersShot, &R::TotalFokkersShot, &R::MostFokkersShot, 1},
    {W::MissilesShot, &R::TotalMissilesShot, &R::MostMissilesShot, 1},
    {W::HeliMinesShot, &R::TotalHeliMines, &R::MostHeliMines, 1},
    {W::SidewindersShot, &R::TotalSidewinders, &R::MostSidewinders, 1},
    {W::Deaths, &R::DeathsTotal, nullptr, 1},
    {W::DeathsByMissile, &R::DeathsByMissile, nullptr, 1},
    {W::DeathsByFokker, &R::DeathsByFokker, nullptr, 1},
    {W::DeathsByMine, &R::DeathsByMine, nullptr, 1},
    {W::DeathsByBomb, &R::DeathsByBomb, nullptr, 1},
    {W::DeathsByNuclearBomb, &R::DeathsByNuclearBomb, nullptr, 1},
    {W::DeathsBySidewinder, &R::DeathsBySidewinder, nullptr, 1},
    {W::DeathsByWreckingBall, &R::DeathsByWreckingBall, nullptr, 1},
    {W::DeathsByRodivUvede, &R::DeathsByRodivUvede, nullptr, 1},
    {W::DeathsByGlimzer, &R::DeathsByGlimzer, nullptr, 1},
    {W::DeathsByZeppelin, &R::DeathsByZeppelin, nullptr, 1},
    {W::DeathsByPirate, &R::DeathsByPirate, nullptr, 1},
    {W::DeathsByFaceSplat, &R::DeathsByFaceSplat, nullptr, 1},
    {W::DeathsInTV, &R::DeathsInTV, nullptr, 1},
    {W::DeathsWithChuteDeployed, &R::DeathsWithChuteDeployed, nullptr, 1},
    {W::DeathsInPants, &R::DeathsInPants, nullptr, 1},
    {W::DeathsByEviscerate, &R::DeathsByEviscerate, nullptr, 1},
    {W::DeathsByFalling, &R::DeathsByFalling, nullptr, 1},
    {W::DeathsByExplosion, &R::DeathsByExplosion, nullptr, 1},
    {W::DeathsByFire, &R::DeathsByFire, nullptr, 1},
    {W::DeathsByHeliMine, &R::DeathsByHeliMine, nullptr, 1},
};

} // namespace

// Gives a read-only view of the record table, which is how code can visit the career fields
// without naming them. The table is a constant with static storage, so the view and pointers to
// its rows stay valid for the whole run and nobody has to free them. Nothing ties the table to the
// struct at compile time: a member added to GravlinGameStatisticsData without a row is not reached
// by code that goes through this view.
std::span<StatisticsField_s const> StatisticsFields()
{
    // The array converts to a span that takes its length from the array type, so adding or
    // removing a row needs no count to be updated here.
    return kFields;
}

// Maps a key from the game-data map back to its row by a linear search, comparing whole strings
// with case. "m_totalDollarsCollected" finds the row of TotalCoinsCollected, while
// "TotalCoinsCollected" finds nothing, since neither the member name nor the legacy element is
// compared. Every lookup may walk the full table, which matters if it is called often.
StatisticsField_s const* FindStatisticsFieldByCloudKey(char const* key)
{
    // The null test must come first, as the second test reads the first character. An empty key is
    // turned away because rows for fields not kept in the map have an empty cloud key, and strcmp
    // would report the first of them as a match.
    if (key == nullptr || key[0] == '\0')
    {
        // Same answer as for an unknown key, so a caller cannot tell the two apart and needs a
        // single null check.
        return nullptr;
    }
    // Iterates by reference because the address of the row is returned. With a copy, the pointer
    // would refer to a loop variable that is gone after the return.
    for (StatisticsField_s const& field : kFields)
    {
        // Neither side can be null here: key was tested above and the rows are filled from string
        // literals.
        if (std::strcmp(field.m_cloudKey, key) == 0)
        {
            // The first match ends the search, so if two rows were ever given the same key the
            // later one could not be found. Keep the keys unique when adding rows.
            return &field;
        }
    }
    // Reached when no row has the key, for example one that is not a career statistic. Callers
    // must be ready for null before reading the type or a member pointer.
    return nullptr;
}

// Gives a read-only view of the fold table, with the same lifetime as the record table. A caller
// has to test both member pointers of a row before using them and multiply by the factor for the
// total. The three times to a height are left out because their words hold float bits, which
// adding or comparing as integers would misread as huge counts.
std::span<PerGameFold_s const> PerGameFoldTable()
{
    // The length again follows from the array, so a new counting word needs only its row in kFold
    // to be included. A word with no row is simply absent from this view, with no error to point
    // it out.
    return kFold;
}
} // namespace Gravlin
