#pragma once
// The career record and the per-run block of the statistics, as plain data, with the two tables
// that everything moving them uses: the record table (one row per career field: its name, its
// element in the legacy "Statistics.xml", its key in the game-data map and its type) and the fold
// table (which per-run word adds to which career total and best). Nothing here reads or writes a
// file or the map; GameStatistics.h holds the object that does.
#include <cstddef>
#include <cstdint>
#include <span>

namespace Gravlin
{
// The words of the per-run block, by index. Entity code adds to them during a run; the fold adds
// each to its career field (the fold table). Words 24 to 26 hold the distance in feet of the run's
// first stun, coin and canopy opening; 52 to 54 hold float seconds (0 = height not reached).
namespace PerGameWord
{
enum Enum : int
{
    Changed = 0, // a bool in the word's first byte: something was counted this run
    PowerUpsShield,
    DoggyCoinMagnet, // 2 to 10: pals freed by kind, in this order
    DoggyBiker,
    DoggySpy,
    DoggyWizard,
    DoggyPirate,
    DoggyPilot,
    DoggyScientist,
    DoggyGirl,
    DoggyNormal,
    ParachuteOpened, // 11
    ChutesAtTV,
    RururEscapes,
    GlimzerEscapes,
    TakeControlOfGunship,
    Bounces,
    Stuns,
    BarrelRolls,
    RururEncounters,
    GlimzerEncounters,
    ClosetsUsed,
    CoffinsUsed, // 22: not folded, the coffin balloon raises the career count itself
    BaddiesShot,
    FirstStunDistance, // 24
    FirstCoinDistance,
    FirstChuteDistance,
    TVReached, // 27
    TimeAtTV,
    RururKilledByDog,
    GlimzersCharmed,
    ZeppelinsPassed, // 31 to 40: passed, by kind
    MinesPassed,
    MissilesPassed,
    HeliMinesPassed,
    FokkersPassed,
    BombersPassed,
    SidewindersPassed,
    WreckingBallsPassed,
    NuclearPassed,
    PiratesPassed,
    Farts,     // 41
    MinesShot, // 42 to 46: shot, by kind
    FokkersShot,
    MissilesShot,
    HeliMinesShot,
    SidewindersShot,
    Unused47, // 47 to 51: nothing counts them
    Unused48,
    Unused49,
    Unused50,
    Unused51,
    TimeTo1000Feet, // 52 to 54: float seconds
    TimeTo5000Feet,
    TimeTo10000Feet,
    Deaths,          // 55
    DeathsByMissile, // 56 to 75: deaths by cause
    DeathsByFokker,
    DeathsByMine,
    DeathsByBomb,
    DeathsByNuclearBomb,
    DeathsBySidewinder,
    DeathsByWreckingBall,
    DeathsByRodivUvede,
    DeathsByGlimzer,
    DeathsByZeppelin,
    DeathsByPirate,
    DeathsByFaceSplat,
    DeathsInTV,
    DeathsWithChuteDeployed,
    DeathsInPants,
    DeathsByEviscerate,
    DeathsByFalling,
    DeathsByExplosion,
    DeathsByFire,
    DeathsByHeliMine,
    Count // 76
};
} // namespace PerGameWord

// The per-run block: 76 unsigned 32-bit words (PerGameWord). Counters wrap as unsigned values do.
struct GravlinGamePerGameStatisticsData
{
    std::uint32_t m_words[PerGameWord::Count] = {};

    std::uint32_t Get(PerGameWord::Enum word) const { return m_words[word]; }
    void Add(PerGameWord::Enum word, std::uint32_t n = 1) { m_words[word] += n; }
    void Set(PerGameWord::Enum word, std::uint32_t value) { m_words[word] = value; }
    // The float held in a word (the three times-to-height words).
    float GetFloat(PerGameWord::Enum word) const;
    void SetFloat(PerGameWord::Enum word, float value);
    // Sets the changed flag (the first byte of word 0) to 1.
    void MarkChanged();
    bool IsChanged() const;
};

// The career record. Field names are the legacy element names; the six lifetime consumable
// counters, which the legacy file lacks, keep their member names. All zero after Reset except
// NumGamesToNextRateRequest (10). Counters are unsigned and wrap.
struct GravlinGameStatisticsData
{
    bool HasRatedGame = false;
    bool HasDisplayedClothesHint = false;
    bool HasDisplayedParachuteHint = false;
    bool HasDisplayedDogsHint = false;
    std::uint32_t TotalSecretPlansSecured = 0;
    std::uint32_t NumPiesEarned = 0;
    std::uint32_t NumDogWhistles = 0;
    std::uint32_t NumCoffins = 0;
    std::uint32_t m_totalEverPiesEarned = 0;
    std::uint32_t m_totalEverDogWhistlesEarned = 0;
    std::uint32_t m_totalEverCoffinsEarned = 0;
    std::uint32_t m_totalEverPiesUsed = 0;
    std::uint32_t m_totalEverDogWhistlesUsed = 0;
    std::uint32_t m_totalEverCoffinsUsed = 0;
    std::uint32_t LastFailedRecordedDistance = 0;
    std::uint32_t LastFailedRecordedScore = 0;
    std::uint32_t LastFailedRecordedFastestTimeTo1000Feet = 0;
    std::uint32_t LastFailedRecordedFastestTimeTo5000Feet = 0;
    std::uint32_t LastFailedRecordedFastestTimeTo10000Feet = 0;
    std::uint32_t TotalDistanceFallen = 0;
    std::uint32_t TotalTimePlayed = 0;
    std::uint32_t TotalGamesPlayed = 0;
    std::uint32_t NumGamesToNextRateRequest = 0;
    std::uint32_t TotalCoinsCollected = 0;
    std::uint32_t TotalCoinsSpent = 0;
    std::uint32_t TotalSecretPlansCollected = 0;
    std::uint32_t TotalBullionCollected = 0;
    std::uint32_t TotalPoints = 0;
    std::uint32_t TotalTimeParachuteWasOpened = 0;
    std::uint32_t TotalRururEscapes = 0;
    std::uint32_t TotalGlimzerEscapes = 0;
    std::uint32_t TotalGunshipsGrabbed = 0;
    std::uint32_t TotalBounces = 0;
    std::uint32_t TotalStuns = 0;
    std::uint32_t TotalBarrelRolls = 0;
    std::uint32_t TotalChutesAtTV = 0;
    std::uint32_t TotalTakeControlOfGunshp = 0;
    std::uint32_t TotalRururEncounters = 0;
    std::uint32_t TotalGlimzerEncounters = 0;
    std::uint32_t TotalClosetsUsed = 0;
    std::uint32_t TotalCoffinsUsed = 0;
    std::uint32_t TotalBaddiesShot = 0;
    std::uint32_t TotalTVReached = 0;
    std::uint32_t TotalRururKilledByDog = 0;
    std::uint32_t TotalGlimzersCharmed = 0;
    std::uint32_t TotalDoggyCoinMagnet = 0;
    std::uint32_t TotalDoggyNormal = 0;
    std::uint32_t TotalDoggyBiker = 0;
    std::uint32_t TotalDoggySpy = 0;
    std::uint32_t TotalDoggyWizard = 0;
    std::uint32_t TotalDoggyPirate = 0;
    std::uint32_t TotalDoggyPilot = 0;
    std::uint32_t TotalDoggyScientist = 0;
    std::uint32_t TotalDoggyGirl = 0;
    std::uint32_t TotalPowerUpsShield = 0;
    std::uint32_t TotalFarts = 0;
    std::uint32_t TotalZeppelinsPassed = 0;
    std::uint32_t TotalMinesPassed = 0;
    std::uint32_t TotalMissilesPassed = 0;
    std::uint32_t TotalHeliMinesPassed = 0;
    std::uint32_t TotalFokkersPassed = 0;
    std::uint32_t TotalBombersPassed = 0;
    std::uint32_t TotalSidewindersPassed = 0;
    std::uint32_t TotalWreckingBallsPassed = 0;
    std::uint32_t TotalNuclearPassed = 0;
    std::uint32_t TotalPiratesPassed = 0;
    std::uint32_t TotalMinesShot = 0;
    std::uint32_t TotalFokkersShot = 0;
    std::uint32_t TotalMissilesShot = 0;
    std::uint32_t TotalHeliMines = 0;
    std::uint32_t TotalSidewinders = 0;
    std::uint32_t MostTime = 0;
    std::uint32_t MostCoinsCollected = 0;
    std::uint32_t MostSecretPlansCollected = 0;
    std::uint32_t MostSecretPlansSecured = 0;
    std::uint32_t MostBullionCollected = 0;
    std::uint32_t MostPoints = 0;
    std::uint32_t FurthestDistanceFallen = 0;
    std::uint32_t MostTimesParachuteWasOpened = 0;
    std::uint32_t MostRururEscapes = 0;
    std::uint32_t MostRururBounces = 0;
    std::uint32_t MostDoggyCoinMagnet = 0;
    std::uint32_t MostDoggyNormal = 0;
    std::uint32_t MostDoggyBiker = 0;
    std::uint32_t MostDoggySpy = 0;
    std::uint32_t MostDoggyWizard = 0;
    std::uint32_t MostDoggyPirate = 0;
    std::uint32_t MostDoggyPilot = 0;
    std::uint32_t MostDoggyScientist = 0;
    std::uint32_t MostDoggyGirl = 0;
    std::uint32_t MostDistanceWithoutStun = 0;
    std::uint32_t MostDistanceWithoutCoin = 0;
    std::uint32_t MostDistanceWithoutChute = 0;
    std::uint32_t MostTimeAtTV = 0;
    std::uint32_t AllDogSlotsUsedThisGame = 0;
    std::uint32_t MostGamesInOneSitting = 0;
    std::uint32_t MostPowerUpsShield = 0;
    std::uint32_t MostTakeControlOfGunship = 0;
    std::uint32_t MostRururKilledByDog = 0;
    std::uint32_t MostStuns = 0;
    std::uint32_t MostBaddiesShot = 0;
    std::uint32_t MostFallsOverKettowDistance = 0;
    std::uint32_t MostMinesShot = 0;
    std::uint32_t MostFokkersShot = 0;
    std::uint32_t MostMissilesShot = 0;
    std::uint32_t MostHeliMines = 0;
    std::uint32_t MostSidewinders = 0;
    std::uint32_t BennyBigCounter = 0;
    std::uint32_t EmpiricalStateCounter = 0;
    std::uint32_t DubaiFlyerCounter = 0;
    std::uint32_t MileHighClubCounter = 0;
    std::uint32_t RoundTheWorldCounter = 0;
    float FastestTimeTo1000 = 0.0f;
    float FastestTimeTo5000 = 0.0f;
    float FastestTimeTo10000 = 0.0f;
    std::uint32_t DeathsTotal = 0;
    std::uint32_t DeathsByMissile = 0;
    std::uint32_t DeathsByFokker = 0;
    std::uint32_t DeathsByMine = 0;
    std::uint32_t DeathsByBomb = 0;
    std::uint32_t DeathsByNuclearBomb = 0;
    std::uint32_t DeathsBySidewinder = 0;
    std::uint32_t DeathsByWreckingBall = 0;
    std::uint32_t DeathsByRodivUvede = 0;
    std::uint32_t DeathsByGlimzer = 0;
    std::uint32_t DeathsByZeppelin = 0;
    std::uint32_t DeathsByPirate = 0;
    std::uint32_t DeathsByFaceSplat = 0;
    std::uint32_t DeathsInTV = 0;
    std::uint32_t DeathsWithChuteDeployed = 0;
    std::uint32_t DeathsInPants = 0;
    std::uint32_t DeathsByEviscerate = 0;
    std::uint32_t DeathsByFalling = 0;
    std::uint32_t DeathsByExplosion = 0;
    std::uint32_t DeathsByFire = 0;
    std::uint32_t DeathsByHeliMine = 0;
    bool ParachuteTrained = false;
    bool FlightTrained = false;

    void Reset();
    // Empty hook run at the start of every fold.
    void ProcessStatChanges(GravlinGamePerGameStatisticsData const& perGame);
    // Empty hook of the shop's achievement check.
    void ProcessShopStatChanges();
};

// One career field: its member name, its legacy element ("" when the legacy file has none), its
// key in the game-data map ("" when it is not kept there) and its type; exactly one of the three
// member pointers is set, the one of its type.
struct StatisticsField_s
{
    enum class Type
    {
        Bool,
        U32,
        Float,
    };
    char const* m_field;
    char const* m_xmlElement;
    char const* m_cloudKey;
    Type m_type;
    bool GravlinGameStatisticsData::*m_bool;
    std::uint32_t GravlinGameStatisticsData::*m_u32;
    float GravlinGameStatisticsData::*m_float;
};

// The 138 career fields in record order: 134 carry a cloud key, 134 a legacy element.
std::span<StatisticsField_s const> StatisticsFields();
// The row whose cloud key is key, or null.
StatisticsField_s const* FindStatisticsFieldByCloudKey(char const* key);

// One row of the fold: per-run word, the career total it adds to (times m_totalFactor) and the
// career best it raises (either may be null).
struct PerGameFold_s
{
    PerGameWord::Enum m_word;
    std::uint32_t GravlinGameStatisticsData::*m_total;
    std::uint32_t GravlinGameStatisticsData::*m_best;
    std::uint32_t m_totalFactor;
};

// Every counting word with its career fields, in word order. Words 0, 22, 47 to 51 and 52 to 54
// (the times, which the fold handles on their own) are not in it.
std::span<PerGameFold_s const> PerGameFoldTable();
} // namespace Gravlin
