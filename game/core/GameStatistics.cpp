// The statistics object: construction and load with the legacy import, the fold of a run, and the
// legacy binding.
#include "game/core/GameStatistics.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/DebugPrintf.h"
#include "engine/core/FileUtils.h"
#include "engine/main/Game.h"
#include "engine/services/GameCenter.h"
#include "engine/core/Singleton.h"
#include "engine/core/XMLBinding.h"
#include "game/core/GravlinGame.h"
#include "game/core/GameCircle.h"
#include "game/core/SaveMigration.h"
#include "game/core/Store.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
// Every field with a legacy element, under that element's name (matched ignoring case).
Engine::XMLBinding<GravlinGameStatisticsData> const&
GetXMLBinding(GravlinGameStatisticsData const&, Engine::Identity<GravlinGameStatisticsData>)
{
    // Both statics live in the function, so the table is built on the first call and later calls
    // return the same object. The binding is declared first because the lambda that fills it runs
    // while the second static is being initialised.
    static Engine::MemberXMLBinding<GravlinGameStatisticsData> s_binding;
    static bool const s_filled = []
    {
        for (StatisticsField_s const& field : StatisticsFields())
        {
            // An empty element name marks a field that has no legacy element. It gets no binding,
            // so an import leaves that field as the record had it.
            if (field.m_xmlElement[0] == '\0')
            {
                continue;
            }
            // The type says which of the three member pointers of the row is the one to bind; a
            // new field type needs a case here.
            switch (field.m_type)
            {
            case StatisticsField_s::Type::Bool:
                s_binding.AddMember(field.m_xmlElement, Engine::Member(field.m_bool));
                break;
            case StatisticsField_s::Type::U32:
                s_binding.AddMember(field.m_xmlElement, Engine::Member(field.m_u32));
                break;
            case StatisticsField_s::Type::Float:
                s_binding.AddMember(field.m_xmlElement, Engine::Member(field.m_float));
                break;
            }
        }
        return true;
    }();
    (void)s_filled;
    return s_binding;
}

namespace
{
constexpr float kFeetPerMetre = 3.3333333f;

// A non-negative float truncated to an unsigned 32-bit count; below 0 or not a number gives 0, at
// or above 2^32 the largest count.
std::uint32_t ToCount(float value)
{
    // Written as a negated comparison because not-a-number compares false with everything. A test
    // for value <= 0 would let it through to the cast below, where the result is undefined.
    if (!(value > 0.0f))
    {
        return 0;
    }
    // The bound is 2^32, which a float holds exactly; the largest count, 2^32 - 1, has no exact
    // float. Converting a value at or above this bound would be undefined.
    if (value >= 4294967296.0f)
    {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

// Negative counters become 0 instead of wrapping: -5 cast directly would give 4294967291 and swamp
// a total or a best.
std::uint32_t ToCount(std::int32_t value)
{
    return value > 0 ? static_cast<std::uint32_t>(value) : 0u;
}

// Ties one height's per-run time to its career record, unreported score, result flag and score
// board. The fastest time is in the unit of the per-run word, the pending score in hundredths of
// it, and 0 means "none" in both.
struct Height_s
{
    PerGameWord::Enum word;
    float GravlinGameStatisticsData::*fastest;
    std::uint32_t GravlinGameStatisticsData::*pending;
    GravlinGameStatistics_c::ResultFlag flag;
    char const* board;
};

constexpr Height_s kHeights[] = {
    {PerGameWord::TimeTo1000Feet, &GravlinGameStatisticsData::FastestTimeTo1000,
     &GravlinGameStatisticsData::LastFailedRecordedFastestTimeTo1000Feet,
     GravlinGameStatistics_c::NewFastestTo1000, "FastestTo1000feet"},
    {PerGameWord::TimeTo5000Feet, &GravlinGameStatisticsData::FastestTimeTo5000,
     &GravlinGameStatisticsData::LastFailedRecordedFastestTimeTo5000Feet,
     GravlinGameStatistics_c::NewFastestTo5000, "FastestTo5000feet"},
    {PerGameWord::TimeTo10000Feet, &GravlinGameStatisticsData::FastestTimeTo10000,
     &GravlinGameStatisticsData::LastFailedRecordedFastestTimeTo10000Feet,
     GravlinGameStatistics_c::NewFastestTo10000, "FastestTo10000feet"},
};
} // namespace

GravlinGameStatistics_c::GravlinGameStatistics_c()
{
    ClearPerGame();
    m_data.Reset();
    // Load below hands this path to the import and lays the file's fields over m_data, so the path
    // and the reset record must both be ready before it.
    m_legacyPath = Engine::General::FileUtils::AppendFolderToPath(
        Engine::General::FileUtils::GetDocumentsFolder(), kLegacyFileName);
    Load();
}

void GravlinGameStatistics_c::Load()
{
    GameCircle_c& cloud = Engine::Templates::Singleton_c<GameCircle_c>::Instance();
    switch (DecideSaveMigration(cloud.UsingGameCircleForSaves(), cloud.AnyStatisticsKeySet()))
    {
    case SaveMigration::ImportLegacy:
        // The result is not checked: with no usable file the record stays as it was, and it is
        // saved and the flag set all the same. Save has to come before MoveToStats below, which
        // reads the record back from the map.
        ImportLegacyFile(m_legacyPath, m_data);
        cloud.SetUsingGameCircleForSaves();
        Save(); // the flag and the record ask for the same frame-end commit
        break;
    case SaveMigration::FlagOnly:
        // Save is not called on this path. m_data has not been read from the map yet, so saving it
        // here would write over the career held there.
        DebugPrintf("STATISTICS: migration flag missing but the map holds a career: nothing imported\n");
        cloud.SetUsingGameCircleForSaves();
        cloud.RunSyncStep();
        break;
    case SaveMigration::Done:
        break;
    }
    cloud.MoveToStats(m_data);
}

void GravlinGameStatistics_c::Save()
{
    ++m_saves;
    Engine::Templates::Singleton_c<GameCircle_c>::Instance().MoveFromStats(m_data);
}

void GravlinGameStatistics_c::SecureSaveStore()
{
    Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance()
        .SaveOnlyCallFromStatsOnTumblewixBexo();
    Save();
}

void GravlinGameStatistics_c::StoreDepositedDollars(unsigned n)
{
    // Changes the record in memory only; the map gets the new total at the next Save.
    m_data.TotalCoinsCollected += n;
}

void GravlinGameStatistics_c::ClearPerGame()
{
    m_perGame = GravlinGamePerGameStatisticsData{};
    std::fill(std::begin(m_resultFlags), std::end(m_resultFlags), false);
}

void GravlinGameStatistics_c::CompleteReset()
{
    ClearPerGame();
    m_data.Reset();
    // Load ends by reading the record from the map, so without this Save the old career would come
    // straight back.
    Save();
    Load();
}

bool GravlinGameStatistics_c::ImportLegacyFile(std::string const& path, GravlinGameStatisticsData& record)
{
    // With an error code the query does not throw; a path that cannot be examined counts as no
    // file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) // no legacy file: nothing to say
    {
        return false;
    }
    // The reader works on a copy, so a read that fails part way cannot leave the record half
    // changed. The copy starts from the record so that elements missing from the file keep their
    // values.
    GravlinGameStatisticsData imported = record;
    if (!Engine::XMLLoadRecordFile(path.c_str(), &imported)) // the binding logs why
    {
        return false;
    }
    ConvertLegacyConsumables(imported);
    record = imported;
    return true;
}

bool GravlinGameStatistics_c::ImportLegacyText(char const* text, std::size_t length,
                                               GravlinGameStatisticsData& record)
{
    GravlinGameStatisticsData imported = record;
    if (!Engine::XMLLoadRecordText(text, length, &imported))
    {
        return false;
    }
    ConvertLegacyConsumables(imported);
    record = imported;
    return true;
}

void GravlinGameStatistics_c::ConvertLegacyConsumables(GravlinGameStatisticsData& record)
{
    record.m_totalEverPiesEarned = record.NumPiesEarned;
    record.m_totalEverPiesUsed = 0;
    record.m_totalEverDogWhistlesEarned = record.NumDogWhistles;
    record.m_totalEverDogWhistlesUsed = 0;
    // Earned minus used must equal the coffins held. With 7 used and 3 held this gives 7 earned
    // and 4 used; with 2 used and 5 held, the other branch gives 5 earned and 0 used. The test
    // also keeps the unsigned subtraction from wrapping.
    if (record.TotalCoffinsUsed > record.NumCoffins)
    {
        record.m_totalEverCoffinsEarned = record.TotalCoffinsUsed;
        record.m_totalEverCoffinsUsed = record.TotalCoffinsUsed - record.NumCoffins;
    }
    else
    {
        record.m_totalEverCoffinsEarned = record.NumCoffins;
        record.m_totalEverCoffinsUsed = 0;
    }
}

void GravlinGameStatistics_c::ApplyPerGameStatistics()
{
    GravlinGame_c const* game = Engine::Game_c::GetGravlinGame();
    // Returning here leaves the per-run block and the result flags as they are, since only the
    // overload below clears them.
    if (game == nullptr)
    {
        DebugPrintf("STATISTICS: no game object; the run is not folded\n");
        return;
    }
    RunCounters_s run;
    run.points = game->m_points;
    run.coins = game->m_coins;
    run.bullion = game->m_bullion;
    run.plansCollected = game->m_plansCollected;
    run.plansSecured = game->m_plansSecured;
    run.shownDistance = game->m_shownDistance;
    run.timeAlive = game->m_timeAlive;
    run.gamesPlayedSinceStart = game->m_gamesPlayedSinceStart;
    run.trainingRun = PhaseManager_c::Instance().m_trainingRun;
    ApplyPerGameStatistics(run);
}

void GravlinGameStatistics_c::ApplyPerGameStatistics(RunCounters_s const& run)
{
    GravlinGameStatisticsData& data = m_data;
    // Runs first, while the record still holds its values from before this run and the per-run
    // block is still full.
    data.ProcessStatChanges(m_perGame);
    // The fastest-time flags are only ever set to true further down, so one left from the previous
    // run would otherwise stay raised.
    std::fill(std::begin(m_resultFlags), std::end(m_resultFlags), false);

    std::uint32_t const feet = ToCount(run.shownDistance * kFeetPerMetre);
    std::uint32_t const seconds = ToCount(run.timeAlive);
    std::uint32_t const points = ToCount(run.points);
    std::uint32_t const coins = ToCount(run.coins);
    std::uint32_t const bullion = ToCount(run.bullion);
    std::uint32_t const plansCollected = ToCount(run.plansCollected);
    std::uint32_t const plansSecured = ToCount(run.plansSecured);

    data.TotalTimePlayed += seconds;
    data.TotalGamesPlayed += 1;
    data.TotalDistanceFallen += feet;
    data.TotalCoinsCollected += coins;
    data.TotalSecretPlansCollected += plansCollected;
    data.TotalPoints += points;
    data.TotalBullionCollected += bullion;

    // Totals, deaths and the per-run bests of the fold table.
    for (PerGameFold_s const& row : PerGameFoldTable())
    {
        // A row may feed a total, a best or both. The factor applies to the total alone: a count
        // of 3 with factor 2 adds 6 to the total but competes as 3 for the best.
        std::uint32_t const value = m_perGame.Get(row.m_word);
        if (row.m_total != nullptr)
        {
            data.*row.m_total += value * row.m_totalFactor;
        }
        if (row.m_best != nullptr)
        {
            data.*row.m_best = std::max(data.*row.m_best, value);
        }
    }

    data.MostGamesInOneSitting = std::max(data.MostGamesInOneSitting, ToCount(run.gamesPlayedSinceStart));

    // The four flags compare with the old bests, so they must be set before the maxima below are
    // raised; afterwards no comparison could be true. Equalling a best does not count as a new
    // one.
    m_resultFlags[NewBestPoints] = points > data.MostPoints;
    m_resultFlags[NewFurthestDistance] = feet > data.FurthestDistanceFallen;
    // Whole thousands are compared by integer division. Going from a best of 4900 to 5100 passes
    // one (5 against 4); going from 5100 to 5900 is a new best without passing one.
    m_resultFlags[PointsPassedNewThousand] = points / 1000 > data.MostPoints / 1000;
    m_resultFlags[DistancePassedNewThousand] = feet / 1000 > data.FurthestDistanceFallen / 1000;

    data.MostCoinsCollected = std::max(data.MostCoinsCollected, coins);
    data.MostTime = std::max(data.MostTime, seconds);
    data.MostSecretPlansCollected = std::max(data.MostSecretPlansCollected, plansCollected);
    data.MostSecretPlansSecured = std::max(data.MostSecretPlansSecured, plansSecured);
    data.MostBullionCollected = std::max(data.MostBullionCollected, bullion);
    data.FurthestDistanceFallen = std::max(data.FurthestDistanceFallen, feet);
    data.MostPoints = std::max(data.MostPoints, points);

    // Feet are already truncated: 7874 metres become 26246 and do not count, 7875 metres do.
    if (feet > 26246)
    {
        data.MostFallsOverKettowDistance += 1;
    }

    for (Height_s const& height : kHeights)
    {
        // A time of 0 means the run has none for this height.
        float const t = m_perGame.GetFloat(height.word);
        if (run.trainingRun || !(t > 0.0f))
        {
            continue;
        }
        float& fastest = data.*height.fastest;
        // A stored 0 means no record yet and needs its own test, because no positive time is
        // smaller than it.
        if (fastest == 0.0f || t < fastest)
        {
            fastest = t;
            m_resultFlags[height.flag] = true;
        }
    }

    // Pending fastest-time scores keep the faster (smaller) non-zero time, so a faster time that
    // failed to report is never replaced by a slower one.
    for (Height_s const& height : kHeights)
    {
        float const t = m_perGame.GetFloat(height.word);
        if (!(t > 0.0f))
        {
            continue;
        }
        // Truncated, so 61.239 becomes 6123. A time under 0.01 becomes 0, which would read as
        // nothing pending, and is therefore not stored below.
        std::uint32_t const hundredths = ToCount(t * 100.0f);
        std::uint32_t& pending = data.*height.pending;
        if (hundredths != 0 && (pending == 0 || hundredths < pending))
        {
            pending = hundredths;
        }
    }
    Engine::Network::GameCenter& services = Engine::Network::GameCenter::Instance();
    // Whatever is pending is sent, from this run or an earlier one. The fold does not clear the
    // field, so a time is sent again at each fold while it stays non-zero.
    for (Height_s const& height : kHeights)
    {
        if (data.*height.pending != 0)
        {
            services.ReportScore(static_cast<std::int64_t>(data.*height.pending), height.board);
        }
    }

    // Clears the block so that a second fold cannot add the same counts again. ClearPerGame is not
    // used because it would also wipe the result flags, which are read after the fold.
    m_perGame = GravlinGamePerGameStatisticsData{};
}

void CountInCurrentRun(PerGameWord::Enum word)
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr || game->m_statistics == nullptr)
    {
        return;
    }
    game->m_statistics->m_perGame.Add(word);
    // Set to 1, not added to, so it stays a plain mark however many events are counted.
    game->m_statistics->m_perGame.Set(PerGameWord::Changed, 1);
}
} // namespace Gravlin
