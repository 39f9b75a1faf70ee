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
        int pattern;
        float position;
    };
    for (Escort_s const escort :
         {Escort_s{"RURUR_FOKKER_BOTTOM_RIGHT", 4, 0.13f}, Escort_s{"RURUR_FOKKER_MIDDLE", 5, 0.45f},
          Escort_s{"RURUR_FOKKER_TOP_LEFT", 5, 0.87f}})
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
