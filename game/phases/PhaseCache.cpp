// The spawn content, in the order it is made.
#include "game/phases/PhaseCache.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/DebugPrintf.h"
#include "game/phases/Phase.h"
#include "game/phases/PhaseEntryBarrageBalloons.h"
#include "game/phases/PhaseEntryBillboardBarrageBalloon.h"
#include "game/phases/PhaseEntryBullion.h"
#include "game/phases/PhaseEntryFlak.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "game/phases/PhaseEntryGunship.h"
#include "game/phases/PhaseEntryMissiles.h"
#include "game/phases/PhaseEntryPirate.h"
#include "game/phases/PhaseEntryRodivUvede.h"
#include "game/phases/PhaseEntrySecretPlans.h"
#include "game/phases/PhaseEntryBombers.h"
#include "game/phases/PhaseEntryWeather.h"

namespace Gravlin
{
namespace
{
DIFFICULTY::Enum Difficulty(int d)
{
    return static_cast<DIFFICULTY::Enum>(d);
}

struct WeatherRow_s
{
    char const* name;
    unsigned weather;
};
// "W_Normal_One" takes weather 1 and "W_Smog" weather 2, as the sky tables number them.
WeatherRow_s const kWeathers[] = {
    {"W_Normal_One", 1}, {"W_Snow", 6},   {"W_Thunderstorm", 0}, {"W_MustardGas", 7}, {"W_Sunset", 3},
    {"W_Night", 5},      {"W_Purple", 4}, {"W_Smog", 2},         {"W_Rurur", 8},      {"W_PirateFog", 11},
};

// Weather changes: pre-marked as spawned, so one standing first in a fixed phase acts at its start.
void AddWeathers()
{
    for (WeatherRow_s const& row : kWeathers)
    {
        auto* weather = new PhaseEntryWeather_c(row.name, Difficulty(1), TYPE::WEATHER, row.weather, 5.0f);
        weather->m_isSpawned = true;
    }
}

// The health balloon and the billboard balloon, whose text the game object replaces with the
// distance at every milestone.
void AddSpecialBalloons()
{
    new PhaseEntryHealthBarrageBalloon_c("HEALTH_BARRAGE_BALLOON", Difficulty(0), TYPE::ZEP_BOUNCE, 0, 1.0f);
    auto* billboard = new PhaseEntryBillboardBarrageBalloon_c("BILLBOARD_BARRAGE_BALLOON", Difficulty(0),
                                                              TYPE::ZEP_BOUNCE, 0, 0.5f);
    billboard->m_billboardText = "Fill me in!";
}

// The bouncing, hard, wrecking-ball and nuclear balloons.
void AddBalloons()
{
    new PhaseEntryBarrageBalloons_c("ZB_1", Difficulty(1), TYPE::ZEP_BOUNCE, 0, 1.0f);
    new PhaseEntryBarrageBalloons_c("ZB_2", Difficulty(1), TYPE::ZEP_BOUNCE, 0, 1.0f);
    new PhaseEntryBarrageBalloonsHARD_c("ZBH_1", Difficulty(1), TYPE::ZEP_BOUNCE_HARD, 0, 1.0f);
    new PhaseEntryWreckingballBarrageBalloon_c("ZB_WRECK_1", Difficulty(3), TYPE::ZEP_WRECKING_BALL, 0,
                                               0.75f);
    new PhaseEntryWreckingballBarrageBalloonHARD_c("ZB_WRECK_HARD", Difficulty(3),
                                                   TYPE::ZEP_WRECKING_BALL_HARD, 0, 0.7f);
    new PhaseEntryNuclearBarrageBalloon_c("ZB_NUCLEAR", Difficulty(3), TYPE::ZEP_NUCLEAR, 0, 1.0f);
}

// The nine pal cages, each filed under its own type.
void AddPalCages()
{
    new PhaseEntryDoggyNormalBarrageBalloon_c("DOGGY_NORMAL", Difficulty(0), TYPE::ZEP_DOGGY_NORMAL, 0, 1.0f);
    new PhaseEntryDoggyCoinMagnetBarrageBalloon_c("DOGGY_COIN_MAGNET", Difficulty(0),
                                                  TYPE::ZEP_DOGGY_COIN_MAGNET, 0, 1.0f);
    new PhaseEntryDoggySpyBarrageBalloon_c("DOGGY_SPY", Difficulty(0), TYPE::ZEP_DOGGY_SPY, 0, 1.0f);
    new PhaseEntryDoggyBikerBarrageBalloon_c("DOGGY_BIKER", Difficulty(0), TYPE::ZEP_DOGGY_BIKER, 0, 1.0f);
    new PhaseEntryDoggyWizardBarrageBalloon_c("DOGGY_WIZARD", Difficulty(0), TYPE::ZEP_DOGGY_WIZARD, 0, 1.0f);
    new PhaseEntryDoggyPirateBarrageBalloon_c("DOGGY_PIRATE", Difficulty(0), TYPE::ZEP_DOGGY_PIRATE, 0, 1.0f);
    new PhaseEntryDoggyPilotBarrageBalloon_c("DOGGY_PILOT", Difficulty(0), TYPE::ZEP_DOGGY_PILOT, 0, 1.0f);
    new PhaseEntryDoggyScientistBarrageBalloon_c("DOGGY_SCIENTIST", Difficulty(0), TYPE::ZEP_DOGGY_SCIENTIST,
                                                 0, 1.0f);
    new PhaseEntryDoggyGirlBarrageBalloon_c("DOGGY_GIRL", Difficulty(0), TYPE::ZEP_DOGGY_GIRL, 0, 1.0f);
}

// The bomber and sidewinder entries, one of each kind.
void AddBombers()
{
    new PhaseEntryBombers_c("B_MEDIUM", Difficulty(1), TYPE::BOMBER, 0, 1.0f);
    new PhaseEntryBombersHARD_c("B_HARD", Difficulty(1), TYPE::BOMBER_HARD, 0, 1.0f);
    new PhaseEntrySidewinders_c("SW_MEDIUM", Difficulty(1), TYPE::SIDEWINDER, 0, 1.0f);
    new PhaseEntrySidewindersHARD_c("SW_HARD", Difficulty(1), TYPE::SIDEWINDER_HARD, 0, 1.0f);
}

// One fighter record of an entry: the entry's name, whether it appends to the entry made just before
// (same name), then the record (scale, pattern, count, position, position step, delay step, delay).
struct FighterRow_s
{
    char const* name;
    bool appends;
    float scale;
    int pattern;
    int count;
    float position;
    float positionStep;
    float delayStep;
    float delay;
};

// The criss-cross entries: three single planes each.
FighterRow_s const kCrissCrosses[] = {
    {"F_CRISS_CROS1S", false, 1.0f, 4, 1, 0.1f, 0.0f, 0.3f, 0.0f},
    {"F_CRISS_CROS1S", true, 1.0f, 5, 1, 0.5f, 0.0f, 0.3f, 1.0f},
    {"F_CRISS_CROS1S", true, 1.0f, 4, 1, 0.9f, 0.0f, 0.3f, 2.0f},
    {"F_CRISS_CROSS2", false, 1.0f, 5, 1, 0.1f, 0.0f, 0.3f, 0.0f},
    {"F_CRISS_CROSS2", true, 1.0f, 4, 1, 0.5f, 0.0f, 0.3f, 1.0f},
    {"F_CRISS_CROSS2", true, 1.0f, 5, 1, 0.9f, 0.0f, 0.3f, 2.0f},
    {"F_CRISS_CROSS3", false, 1.0f, 4, 1, 0.35f, 0.0f, 0.3f, 0.0f},
    {"F_CRISS_CROSS3", true, 1.0f, 5, 1, 0.5f, 0.0f, 0.3f, 1.0f},
    {"F_CRISS_CROSS3", true, 1.0f, 4, 1, 0.65f, 0.0f, 0.3f, 2.0f},
    {"F_CRISS_CROSS4", false, 1.0f, 5, 1, 0.35f, 0.0f, 0.3f, 0.0f},
    {"F_CRISS_CROSS4", true, 1.0f, 4, 1, 0.5f, 0.0f, 0.3f, 1.0f},
    {"F_CRISS_CROSS4", true, 1.0f, 5, 1, 0.65f, 0.0f, 0.3f, 2.0f},
    {"F_CRISS_CROSS5", false, 1.0f, 4, 1, 0.1f, 0.0f, 0.3f, 0.0f},
    {"F_CRISS_CROSS5", true, 1.0f, 5, 1, 0.25f, 0.0f, 0.3f, 1.0f},
    {"F_CRISS_CROSS5", true, 1.0f, 4, 1, 0.4f, 0.0f, 0.3f, 2.0f},
    {"F_CRISS_CROSS6", false, 1.0f, 5, 1, 0.1f, 0.0f, 0.3f, 0.0f},
    {"F_CRISS_CROSS6", true, 1.0f, 4, 1, 0.25f, 0.0f, 0.3f, 1.0f},
    {"F_CRISS_CROSS6", true, 1.0f, 5, 1, 0.4f, 0.0f, 0.3f, 2.0f},
    {"F_CRISS_CROSS7", false, 1.0f, 4, 1, 0.1f, 0.0f, 0.3f, 0.0f},
    {"F_CRISS_CROSS7", true, 1.0f, 5, 1, 0.25f, 0.0f, 0.3f, 0.0f},
    {"F_CRISS_CROSS7", true, 1.0f, 4, 1, 0.4f, 0.0f, 0.3f, 0.0f},
    {"F_CRISS_CROSS8", false, 1.0f, 5, 1, 0.1f, 0.0f, 0.3f, 0.0f},
    {"F_CRISS_CROSS8", true, 1.0f, 4, 1, 0.25f, 0.0f, 0.3f, 0.0f},
    {"F_CRISS_CROSS8", true, 1.0f, 5, 1, 0.4f, 0.0f, 0.3f, 0.0f},
};

// The formations of one record each ("F_FOCKER_CORNER_UP" of two). "F_9" and "F_10" are made twice:
// four entries, two pairs sharing a name.
FighterRow_s const kFormations[] = {
    {"F_A_FOCKER_LOOPED_PATH", false, 1.0f, 0, 3, 0.3f, 0.0f, 0.3f, 0.0f},
    {"F_A_FOCKER_LOOPED_PATH_REVERSE", false, 1.0f, 2, 3, 0.3f, 0.0f, 0.3f, 0.0f},
    {"F_B_FOCKER_SPAWN_OFFSET_PATTERN", false, 1.0f, 0, 5, 0.3f, 0.0f, 0.3f, 0.0f},
    {"F_B_FOCKER_SPAWN_OFFSET_PATTERN_REVERSE", false, 1.0f, 2, 5, 0.3f, 0.0f, 0.3f, 0.0f},
    {"F_FOCKER_CORNER_UP", false, 1.0f, 8, 5, 0.3f, 0.0f, 0.6f, 0.0f},
    {"F_FOCKER_CORNER_UP", true, 1.0f, 9, 5, 0.3f, 0.0f, 0.6f, 0.3f},
    {"F_FOCKER_SPAWN_MINUS_Y", false, 1.0f, 0, 5, 0.3f, 0.05f, 0.3f, 0.0f},
    {"F_FOCKER_SPAWN_MINUS_Y_REVERSE", false, 1.0f, 2, 5, 0.3f, 0.05f, 0.3f, 0.0f},
    {"F_FOCKER_SPAWN_MINUS_Y2", false, 1.0f, 0, 5, 0.1f, 0.05f, 0.3f, 0.0f},
    {"F_FOCKER_SPAWN_MINUS_Y_REVERSE2", false, 1.0f, 2, 5, 0.1f, 0.05f, 0.3f, 0.0f},
    {"F_WALL_OF_DEATH", false, 1.0f, 4, 5, 0.3f, 0.1f, 0.3f, 0.0f},
    {"F_WALL_OF_DEATH_REVERSE", false, 1.0f, 5, 5, 0.3f, 0.1f, 0.3f, 0.0f},
    {"F_WALL_OF_DEATH2", false, 1.0f, 4, 5, 0.1f, 0.1f, 0.3f, 0.0f},
    {"F_WALL_OF_DEATH_REVERSE2", false, 1.0f, 5, 5, 0.1f, 0.1f, 0.3f, 0.0f},
    {"F_WALL_OF_DEATH3", false, 1.0f, 4, 5, 0.6f, 0.1f, 0.3f, 0.0f},
    {"F_WALL_OF_DEATH_REVERSE3", false, 1.0f, 5, 5, 0.6f, 0.1f, 0.3f, 0.0f},
    {"F_WALL_OF_DEATH4", false, 1.0f, 4, 5, 0.3f, 0.1f, 1.0f, 0.0f},
    {"F_WALL_OF_DEATH_REVERSE4", false, 1.0f, 5, 5, 0.3f, 0.1f, 1.0f, 0.0f},
    {"F_WALL_OF_DEATH5", false, 1.0f, 4, 5, 0.1f, 0.1f, 1.0f, 0.0f},
    {"F_WALL_OF_DEATH_REVERSE5", false, 1.0f, 5, 5, 0.1f, 0.1f, 1.0f, 0.0f},
    {"F_WALL_OF_DEATH6", false, 1.0f, 4, 5, 0.6f, 0.1f, 1.0f, 0.0f},
    {"F_WALL_OF_DEATH_REVERSE6", false, 1.0f, 5, 5, 0.6f, 0.1f, 1.0f, 0.0f},
    {"F_1", false, 1.0f, 2, 4, 0.08f, 0.02f, 0.5f, 0.0f},
    {"F_2", false, 1.0f, 0, 4, 0.08f, 0.02f, 0.5f, 0.0f},
    {"F_3", false, 1.0f, 3, 4, 0.94f, 0.02f, 0.5f, 0.0f},
    {"F_4", false, 1.0f, 1, 4, 0.94f, 0.02f, 0.5f, 0.0f},
    {"F_5", false, 1.0f, 4, 2, 0.09f, 0.82f, 0.5f, 0.0f},
    {"F_6", false, 1.0f, 5, 2, 0.09f, 0.82f, 0.5f, 0.0f},
    {"F_7", false, 1.0f, 0, 3, 0.21f, -0.08f, 0.79f, 0.0f},
    {"F_8", false, 1.0f, 2, 3, 0.21f, -0.08f, 0.79f, 0.0f},
    {"F_9", false, 1.0f, 5, 3, 0.93f, -0.42f, 1.0f, 0.0f},
    {"F_10", false, 1.0f, 4, 3, 0.93f, -0.42f, 1.0f, 0.0f},
    {"F_9", false, 1.0f, 6, 3, 0.17f, 0.21f, 2.0f, 0.0f},
    {"F_10", false, 1.0f, 7, 3, 0.17f, 0.21f, 2.0f, 0.0f},
    {"F_11", false, 1.0f, 6, 4, 0.16f, 0.15f, 1.25f, 0.0f},
    {"F_12", false, 1.0f, 7, 3, 0.19f, 0.15f, 0.48f, 0.0f},
    {"F_13", false, 1.0f, 7, 4, 0.16f, 0.15f, 1.25f, 0.0f},
    {"F_14", false, 1.0f, 6, 3, 0.19f, 0.15f, 0.48f, 0.0f},
    {"F_15", false, 1.0f, 6, 3, 0.17f, 0.21f, 2.0f, 0.0f},
    {"F_16", false, 1.0f, 7, 3, 0.17f, 0.21f, 2.0f, 0.0f},
    {"F_17", false, 1.0f, 6, 4, 0.16f, 0.15f, 1.25f, 0.0f},
    {"F_18", false, 1.0f, 7, 3, 0.19f, 0.15f, 0.48f, 0.0f},
    {"F_19", false, 1.0f, 7, 4, 0.16f, 0.15f, 1.25f, 0.0f},
    {"F_20", false, 1.0f, 6, 3, 0.19f, 0.15f, 0.48f, 0.0f},
};

// The hard formations: the records of the second "F_9", the second "F_10" and "F_11" to "F_20".
FighterRow_s const kHardFormations[] = {
    {"FH_9", false, 1.0f, 6, 3, 0.17f, 0.21f, 2.0f, 0.0f},
    {"FH_10", false, 1.0f, 7, 3, 0.17f, 0.21f, 2.0f, 0.0f},
    {"FH_11", false, 1.0f, 6, 4, 0.16f, 0.15f, 1.25f, 0.0f},
    {"FH_12", false, 1.0f, 7, 3, 0.19f, 0.15f, 0.48f, 0.0f},
    {"FH_13", false, 1.0f, 7, 4, 0.16f, 0.15f, 1.25f, 0.0f},
    {"FH_14", false, 1.0f, 6, 3, 0.19f, 0.15f, 0.48f, 0.0f},
    {"FH_15", false, 1.0f, 6, 3, 0.17f, 0.21f, 2.0f, 0.0f},
    {"FH_16", false, 1.0f, 7, 3, 0.17f, 0.21f, 2.0f, 0.0f},
    {"FH_17", false, 1.0f, 6, 4, 0.16f, 0.15f, 1.25f, 0.0f},
    {"FH_18", false, 1.0f, 7, 3, 0.19f, 0.15f, 0.48f, 0.0f},
    {"FH_19", false, 1.0f, 7, 4, 0.16f, 0.15f, 1.25f, 0.0f},
    {"FH_20", false, 1.0f, 6, 3, 0.19f, 0.15f, 0.48f, 0.0f},
};

PhaseEntryFokkers_c::FokkerData Record(FighterRow_s const& row)
{
    return {row.scale,        static_cast<PhaseEntryFokkers_c::FokkerPattern::Enum>(row.pattern),
            row.count,        row.position,
            row.positionStep, row.delayStep,
            row.delay};
}

// Each row makes its entry, or appends its record to the entry the row before made.
template <typename Entry, std::size_t N>
void AddFighterRows(FighterRow_s const (&rows)[N])
{
    Entry* last = nullptr;
    for (FighterRow_s const& row : rows)
    {
        if (row.appends && last != nullptr)
        {
            last->m_records.push_back(Record(row));
            continue;
        }
        last = new Entry(row.name, Difficulty(1), Record(row));
    }
}

// The fighter formations: 51 plain entries, then 12 hard ones, all filed as FOKKER.
void AddFighters()
{
    AddFighterRows<PhaseEntryFokkers_c>(kCrissCrosses);
    AddFighterRows<PhaseEntryFokkers_c>(kFormations);
    AddFighterRows<PhaseEntryFokkersHARD_c>(kHardFormations);
}

void AddPiratesDelay()
{
    auto* pause = new PhaseEntryDelay_c("PIRATES_DELAY", Difficulty(1), TYPE::DELAY, 10.0f);
    pause->m_isSpawned = true;
}

// A fixed phase that runs the named entries, in order, at its start; unknown names are skipped with
// a log line.
Phase_c* FixedPhase(char const* name, int difficulty, std::initializer_list<char const*> entries)
{
    auto* const phase = new Phase_c(name, Difficulty(difficulty), 1.0f, 0.0f);
    for (char const* entry : entries)
    {
        if (PhaseEntry_c* const found = PhaseEntry_c::Find(entry))
        {
            phase->InsertEntry(0.0f, *found);
        }
        else
        {
            DebugPrintf("PHASES: phase %s has no entry %s\n", name, entry);
        }
    }
    return phase;
}

// The pirates' standard entry and its phase; the phase is never finalised.
void AddPirates()
{
    new PhaseEntryPirate_c("PIRATE", Difficulty(3), TYPE::ZEP_PIRATE, 0, 1.0f);
    FixedPhase("PIRATE", 1, {"PIRATE"});
}

// The baron's fight under its own sky, and the three escorts his scripts call up by name (they are
// not in the phase).
void AddRodivUvede()
{
    new PhaseEntryRodivUvede_c("RURUR_TEST_PHASE", Difficulty(6),
                               PhaseEntryRodivUvede_c::RodivUvedePattern::Pattern4);
    Phase_c* const phase = FixedPhase("RODIV_UVEDE", 6, {"W_Rurur", "RURUR_TEST_PHASE"});
    struct Escort_s
    {
        char const* name;
        PhaseEntryFokkers_c::FokkerPattern::Enum pattern;
        float position;
    };
    using Pattern = PhaseEntryFokkers_c::FokkerPattern;
    for (Escort_s const escort : {Escort_s{"RURUR_FOKKER_BOTTOM_RIGHT", Pattern::WeaveRightToLeft, 0.13f},
                                  Escort_s{"RURUR_FOKKER_MIDDLE", Pattern::WeaveLeftToRight, 0.45f},
                                  Escort_s{"RURUR_FOKKER_TOP_LEFT", Pattern::WeaveLeftToRight, 0.87f}})
    {
        new PhaseEntryFokkers_c(
            escort.name, Difficulty(6),
            PhaseEntryFokkers_c::FokkerData{5.5f, escort.pattern, 1, escort.position, 0.0f, 0.0f, 0.0f});
    }
    phase->Finalise();
}

// The two gunship fights, each under the purple sky.
void AddGunships()
{
    for (auto const& [name, countIndex] : {std::pair<char const*, unsigned>{"GUNSHIP1", 3}, {"GUNSHIP2", 4}})
    {
        new PhaseEntryGunship_c(name, Difficulty(6), TYPE::ZEP_GUNSHIP, countIndex, 1.0f);
        FixedPhase(name, 6, {"W_Purple", name})->Finalise();
    }
}

// The pirates' boss-difficulty entry and its phase in the pirate fog.
void AddPirateFog()
{
    new PhaseEntryPirate_c("PIRATE1", Difficulty(6), TYPE::ZEP_PIRATE, 0, 1.0f);
    FixedPhase("PIRATE1", 6, {"W_PirateFog", "PIRATE1"})->Finalise();
}

// The two phases that draw their entries at random by type.
void AddRandomPhases()
{
    std::vector<TYPE::Enum> start = {TYPE::ZEP_BOUNCE};
    new Phase_c("Start", Difficulty(1), 25.0f, start, 0.0f);
    std::vector<TYPE::Enum> gunner = {TYPE::MISSILES, TYPE::FOKKER,     TYPE::FOKKER_HARD,
                                      TYPE::MINES,    TYPE::HELI_MINES, TYPE::SIDEWINDER};
    new Phase_c("GunshipRun", Difficulty(6), 25.0f, gunner, 6.0f);
}

// The pickups' entries of step 1: one each, run by the phase manager's plans and bullion rules.
void AddSecretPlansRow()
{
    new PhaseEntrySecretPlans_c("SP_Random", Difficulty(0), TYPE::SECRET_PLANS, 0,
                                PhaseEntrySecretPlans_c::m_defaultRelativeSpeed);
}

void AddBullionRow()
{
    new PhaseEntryBullion_c("BULL_Random", Difficulty(0), TYPE::BULLION, 0,
                            PhaseEntryBullion_c::m_defaultRelativeSpeed);
}

struct MissileRow_s
{
    char const* name;
    PhaseEntryMissiles_c::MissileData record; // x, y, angle, delay
};
constexpr float kRandom = PhaseEntryMissiles_c::m_spawnPositionRandom;
// One row per missile; consecutive rows of one name are one entry's salvo, in launch order. In
// "MSL_3Up" the third column is the heading: 0, 1 and 2 degrees, all three launched together.
MissileRow_s const kMissiles[] = {
    {"MSL_RandomUp", {kRandom, 0.0f, 0.0f, 0.0f}},
    {"MSL_RandomLeftToRight", {0.0f, kRandom, 90.0f, 0.0f}},
    {"MSL_RandomRightToLeft", {1.0f, kRandom, -90.0f, 0.0f}},
    {"MSL_3Up", {0.25f, 0.0f, 0.0f, 0.0f}},
    {"MSL_3Up", {0.5f, 0.0f, 1.0f, 0.0f}},
    {"MSL_3Up", {0.75f, 0.0f, 2.0f, 0.0f}},
    {"MSL_CrissCrossLeftToRight", {0.0f, 0.3f, 45.0f, 0.4f}},
    {"MSL_CrissCrossLeftToRight", {0.0f, 0.8f, 135.0f, 0.0f}},
    {"MSL_2CrissCrossLeftAndRight", {0.0f, 0.3f, 90.0f, 0.0f}},
    {"MSL_2CrissCrossLeftAndRight", {1.0f, 0.8f, -90.0f, 0.0f}},
};

// The missile salvos of step 2, all of difficulty 1.
void AddMissiles()
{
    PhaseEntryMissiles_c* entry = nullptr;
    for (MissileRow_s const& row : kMissiles)
    {
        if (entry != nullptr && entry->m_name == row.name)
        {
            entry->m_missiles.push_back(row.record);
            continue;
        }
        entry = new PhaseEntryMissiles_c(row.name, Difficulty(1), row.record);
    }
}

void AddFlak()
{
    new PhaseEntryFlak_c("FLAK", Difficulty(2), TYPE::FLAK, 0, 1.0f);
}

void AddTraining()
{
    new PhaseEntryTrainingParachute_c("TRAINING_PARACHUTE", Difficulty(0), TYPE::TRAINING_PARACHUTE, 0, 1.0f);
}
} // namespace

// Every entry and phase made here is owned by its registry for the life of the program. The order of
// the steps fixes the filing order of every (type, difficulty) bag and the UID numbers: keep it.
PhaseCache_c::PhaseCache_c()
{
    AddSecretPlansRow();
    AddSpecialBalloons();
    AddBullionRow();
    AddMissiles();
    AddWeathers();
    AddBombers();
    AddFighters();
    AddBalloons();
    AddPiratesDelay();
    AddPirates();
    AddRodivUvede();
    AddGunships();
    AddPirateFog();
    AddRandomPhases();
    AddPalCages();
    AddFlak();
    AddTraining();
}
} // namespace Gravlin
