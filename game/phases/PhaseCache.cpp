// The spawn content, in the order it is made.
#include "game/phases/PhaseCache.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/DebugPrintf.h"
#include "game/phases/Phase.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "game/phases/PhaseEntryGunship.h"
#include "game/phases/PhaseEntryPirate.h"
#include "game/phases/PhaseEntryRodivUvede.h"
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

void AddTraining()
{
    new PhaseEntryTrainingParachute_c("TRAINING_PARACHUTE", Difficulty(0), TYPE::TRAINING_PARACHUTE, 0, 1.0f);
}
} // namespace

// Every entry and phase made here is owned by its registry for the life of the program. The order of
// the steps fixes the filing order of every (type, difficulty) bag and the UID numbers: keep it.
PhaseCache_c::PhaseCache_c()
{
    AddWeathers();
    AddPiratesDelay();
    AddPirates();
    AddRodivUvede();
    AddGunships();
    AddPirateFog();
    AddRandomPhases();
    AddTraining();
}
} // namespace Gravlin
