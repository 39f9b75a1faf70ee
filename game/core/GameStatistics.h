#pragma once
// The career statistics: the record (GameStatisticsData.h), the per-run block the entities count
// into, the fold of a run into the record at game over with its seven result flags, and the
// one-time import of the legacy "Statistics.xml" (read through the engine's XML binding, element
// names ignoring case, with the old held-consumable counts turned into earned and used). The game
// object owns the one object of the process. GL thread only.
//
// Saving: the record's home is the game-data map (GameCircle.h). Load imports the legacy file only
// while the map's migration flag is 0 and none of the record's keys is set (SaveMigration.h), then
// reads the record from the map; Save writes it there.
#include <cstdint>
#include <string>

#include "game/core/GameStatisticsData.h"

namespace Gravlin
{
class GravlinGameStatistics_c
{
public:
    static constexpr int kResultFlagCount = 7;
    // The result flags of the last fold, in this order.
    enum ResultFlag
    {
        NewFurthestDistance = 0,
        NewBestPoints,
        DistancePassedNewThousand,
        PointsPassedNewThousand,
        NewFastestTo10000,
        NewFastestTo5000,
        NewFastestTo1000,
    };

    // What the fold reads of the finished run (the game object's counters).
    struct RunCounters_s
    {
        std::int32_t points = 0;
        std::int32_t coins = 0;
        std::int32_t bullion = 0;
        std::int32_t plansCollected = 0;
        std::int32_t plansSecured = 0;
        float shownDistance = 0.0f; // game metres
        float timeAlive = 0.0f;     // seconds
        std::int32_t gamesPlayedSinceStart = 0;
        bool trainingRun = false;
    };

    static constexpr char const* kLegacyFileName = "Statistics.xml";

    // Clears the run and its flags, resets the record, builds the legacy path in the documents
    // folder, then Load().
    GravlinGameStatistics_c();

    void Load();
    // Writes the record into the game-data map (the cloud save), counted.
    void Save();
    unsigned GetSaveCount() const { return m_saves; }
    // Saves the shop (the game's store), then the statistics.
    void SecureSaveStore();
    // "TotalCoinsCollected" += n (the pie cash-in, which deposits the same coins in the shop).
    void StoreDepositedDollars(unsigned n);

    // The fold of the finished run, read from the game object and the phase manager; nothing
    // without a game object.
    void ApplyPerGameStatistics();
    void ApplyPerGameStatistics(RunCounters_s const& run);
    void CheckAchievements() {}
    void CheckShopAchievements() { m_data.ProcessShopStatChanges(); }
    // Clears the run, resets the record, saves and loads again. Nothing calls it.
    void CompleteReset();
    void ClearPerGame();
    bool GetResultFlag(ResultFlag flag) const { return m_resultFlags[flag]; }

    // Reads the legacy file at path into record (fields present replace, others keep their values)
    // and converts the held consumables; false, record untouched, when the file is missing or
    // unreadable.
    static bool ImportLegacyFile(std::string const& path, GravlinGameStatisticsData& record);
    // The same from text.
    static bool ImportLegacyText(char const* text, std::size_t length, GravlinGameStatisticsData& record);
    static void ConvertLegacyConsumables(GravlinGameStatisticsData& record);

    std::string m_legacyPath;
    GravlinGamePerGameStatisticsData m_perGame;
    GravlinGameStatisticsData m_data;
    bool m_resultFlags[kResultFlagCount] = {};
    bool m_changed = false; // set by whoever changes m_data

private:
    unsigned m_saves = 0;
};

// One more in a per-run word of the game object's statistics, and the run's block marked changed;
// nothing without a game object or statistics.
void CountInCurrentRun(PerGameWord::Enum word);
} // namespace Gravlin
