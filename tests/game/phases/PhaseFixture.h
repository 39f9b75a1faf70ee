#pragma once
// The booted game with a falling hero (the pal fixture), for the phase system: entry kinds whose
// spawns make plain objects (or nothing), counted, and a clean phase manager and picker per test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/entities/Entity.h"
#include "game/core/GravlinGame.h"
#include "game/phases/AutoSpawnPicker.h"
#include "game/phases/PhaseEntryBarrageBalloons.h"
#include "game/phases/PhaseEntryBillboardBarrageBalloon.h"
#include "game/phases/PhaseEntryBombers.h"
#include "game/phases/PhaseEntryBullion.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntryFlak.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "game/phases/PhaseEntryHeliMines.h"
#include "game/phases/PhaseEntryMines.h"
#include "game/phases/PhaseEntryMissiles.h"
#include "game/phases/PhaseEntrySecretPlans.h"
#include "game/phases/PhaseManager.h"
#include "game/phases/PhaseTrace.h"
#include "tests/game/entities/pals/PalFixture.h"

namespace PhaseTest
{
using Gravlin::DIFFICULTY;
using Gravlin::PhaseEntry_c;
using Gravlin::PhaseManager_c;
using Gravlin::TYPE;

inline DIFFICULTY::Enum D(int d)
{
    return static_cast<DIFFICULTY::Enum>(d);
}

// An entry of the kind K whose spawn makes m_objects plain objects at m_at (none when declining).
template <typename K>
class Counted : public K
{
public:
    Counted(std::string name, int difficulty, TYPE::Enum type, unsigned objects = 1, unsigned minimum = 0)
        : K(std::move(name), D(difficulty), type, 0, 1.0f), m_objects(objects), m_minimum(minimum)
    {
    }
    ~Counted() override { KillSpawned(); }
    void Spawn() override
    {
        ++m_spawns;
        for (unsigned i = 0; i < m_objects; ++i)
        {
            auto* thing = new Engine::Entity::Entity_c("PhaseTest", "Thing");
            thing->SetPosition(m_at);
            m_made.push_back(thing);
            this->AddSpawned(thing);
        }
    }
    void SpawnBackground() override { ++m_backgrounds; }
    void Process(float dt) override
    {
        (void)dt;
        ++m_processes;
    }
    unsigned GetMinimumEntries() const override { return m_minimum; }
    // Deletes what the spawns made and are still alive.
    void KillSpawned()
    {
        for (auto& made : m_made)
        {
            if (Engine::Entity::Entity_c* e = made.Get())
            {
                e->PrepareForDeletion();
                delete e;
            }
        }
        m_made.clear();
    }

    unsigned m_objects;
    unsigned m_minimum;
    b2Vec2 m_at{0.0f, 0.0f};
    int m_spawns = 0;
    int m_backgrounds = 0;
    int m_processes = 0;
    std::vector<Engine::Templates::NotadPointer<Engine::Entity::Entity_c>> m_made;
};

// The tag of SetAside's catalogue choice.
struct Catalogue
{
};

// For one scope, the entries of the kind K made at boot are filed under difficulty 6, which no draw by
// class takes, and leave the bags of their own difficulty; the entries the test makes itself are then
// the only ones drawn. Restored at the end of the scope. Without a name list, the entries set aside are
// the formation tables' ("B..."); with one, the entries of those names; with Catalogue, every entry
// whose name holds no "TEST", as the catalogue's.
template <typename K>
class SetAside
{
public:
    explicit SetAside(std::vector<std::string> names = {})
        : SetAside(
              [&names](PhaseEntry_c const& e)
              {
                  return names.empty() ? e.m_name.rfind("B", 0) == 0
                                       : std::find(names.begin(), names.end(), e.m_name) != names.end();
              })
    {
    }
    explicit SetAside(Catalogue)
        : SetAside([](PhaseEntry_c const& e) { return e.m_name.find("TEST") == std::string::npos; })
    {
    }
    template <typename Chosen>
    explicit SetAside(Chosen chosen)
    {
        Engine::Templates::Autolist<K>::ForEach(
            [this, &chosen](K& entry)
            {
                PhaseEntry_c& e = entry;
                if (chosen(e) && e.m_difficulty != DIFFICULTY::kBoss)
                {
                    m_moved.push_back({&e, e.m_difficulty});
                }
            });
        for (auto const& moved : m_moved)
        {
            Refile(*moved.first, D(DIFFICULTY::kBoss));
        }
    }
    ~SetAside()
    {
        for (auto const& moved : m_moved)
        {
            Refile(*moved.first, moved.second);
        }
    }
    SetAside(SetAside const&) = delete;
    SetAside& operator=(SetAside const&) = delete;

private:
    static void Refile(PhaseEntry_c& entry, DIFFICULTY::Enum difficulty)
    {
        PhaseManager_c::Instance().RemovePhaseEntry(entry);
        entry.m_difficulty = difficulty;
        PhaseManager_c::Instance().AddPhaseEntry(entry);
    }
    std::vector<std::pair<PhaseEntry_c*, DIFFICULTY::Enum>> m_moved;
};

// The catalogue's balloon entries set aside (kept where they are by a test that wants them).
struct SetAsideBalloons
{
    SetAside<Gravlin::PhaseEntryBarrageBalloons_c> m_plain{{"ZB_1", "ZB_2"}};
    SetAside<Gravlin::PhaseEntryBarrageBalloonsHARD_c> m_hard{{"ZBH_1"}};
    SetAside<Gravlin::PhaseEntryWreckingballBarrageBalloon_c> m_wrecking{{"ZB_WRECK_1"}};
    SetAside<Gravlin::PhaseEntryWreckingballBarrageBalloonHARD_c> m_hardWrecking{{"ZB_WRECK_HARD"}};
    SetAside<Gravlin::PhaseEntryNuclearBarrageBalloon_c> m_nuclear{{"ZB_NUCLEAR"}};
    SetAside<Gravlin::PhaseEntryHealthBarrageBalloon_c> m_health{{"HEALTH_BARRAGE_BALLOON"}};
    SetAside<Gravlin::PhaseEntryBillboardBarrageBalloon_c> m_billboard{{"BILLBOARD_BARRAGE_BALLOON"}};
    SetAside<Gravlin::PhaseEntryDoggyNormalBarrageBalloon_c> m_normal{{"DOGGY_NORMAL"}};
    SetAside<Gravlin::PhaseEntryDoggyCoinMagnetBarrageBalloon_c> m_coinMagnet{{"DOGGY_COIN_MAGNET"}};
    SetAside<Gravlin::PhaseEntryDoggySpyBarrageBalloon_c> m_spy{{"DOGGY_SPY"}};
    SetAside<Gravlin::PhaseEntryDoggyBikerBarrageBalloon_c> m_biker{{"DOGGY_BIKER"}};
    SetAside<Gravlin::PhaseEntryDoggyWizardBarrageBalloon_c> m_wizard{{"DOGGY_WIZARD"}};
    SetAside<Gravlin::PhaseEntryDoggyPirateBarrageBalloon_c> m_pirate{{"DOGGY_PIRATE"}};
    SetAside<Gravlin::PhaseEntryDoggyPilotBarrageBalloon_c> m_pilot{{"DOGGY_PILOT"}};
    SetAside<Gravlin::PhaseEntryDoggyScientistBarrageBalloon_c> m_scientist{{"DOGGY_SCIENTIST"}};
    SetAside<Gravlin::PhaseEntryDoggyGirlBarrageBalloon_c> m_girl{{"DOGGY_GIRL"}};
};

// The catalogue's fighter, bomber and sidewinder entries set aside.
struct SetAsideCraftEntries
{
    SetAside<Gravlin::PhaseEntryFokkers_c> m_fighters{Catalogue{}};
    SetAside<Gravlin::PhaseEntryFokkersHARD_c> m_hardFighters{Catalogue{}};
    SetAside<Gravlin::PhaseEntryBombers_c> m_bombers{Catalogue{}};
    SetAside<Gravlin::PhaseEntryBombersHARD_c> m_hardBombers{Catalogue{}};
    SetAside<Gravlin::PhaseEntrySidewinders_c> m_sidewinders{Catalogue{}};
    SetAside<Gravlin::PhaseEntrySidewindersHARD_c> m_hardSidewinders{Catalogue{}};
};

// Every formation entry made at boot set aside: coins, mines, hard mines and heli mines; and the
// catalogue's balloons and craft entries.
struct SetAsideFormations
{
    SetAsideBalloons m_balloons;
    SetAside<Gravlin::PhaseEntryCoins_c> m_coins;
    SetAside<Gravlin::PhaseEntryMines_c> m_mines;
    SetAside<Gravlin::PhaseEntryMinesHARD_c> m_hardMines;
    SetAside<Gravlin::PhaseEntryHeliMines_c> m_heliMines;
    SetAsideCraftEntries m_craft;
};

// For one scope, every entry of the kind K that exists now (the catalogue's) is filed under
// difficulty 6 as SetAside does, so the entries a test makes afterwards are the only ones drawn.
template <typename K>
class SetAsideAll
{
public:
    SetAsideAll()
    {
        Engine::Templates::Autolist<K>::ForEach(
            [this](K& entry)
            {
                PhaseEntry_c& e = entry;
                if (e.m_difficulty != DIFFICULTY::kBoss)
                {
                    m_moved.push_back({&e, e.m_difficulty});
                }
            });
        for (auto const& moved : m_moved)
        {
            Refile(*moved.first, D(DIFFICULTY::kBoss));
        }
    }
    ~SetAsideAll()
    {
        for (auto const& moved : m_moved)
        {
            Refile(*moved.first, moved.second);
        }
    }
    SetAsideAll(SetAsideAll const&) = delete;
    SetAsideAll& operator=(SetAsideAll const&) = delete;

private:
    static void Refile(PhaseEntry_c& entry, DIFFICULTY::Enum difficulty)
    {
        PhaseManager_c::Instance().RemovePhaseEntry(entry);
        entry.m_difficulty = difficulty;
        PhaseManager_c::Instance().AddPhaseEntry(entry);
    }
    std::vector<std::pair<PhaseEntry_c*, DIFFICULTY::Enum>> m_moved;
};

// The catalogue's missile, flak, bullion and plans entries set aside.
struct SetAsideMissilesFlakAndPickups
{
    SetAsideAll<Gravlin::PhaseEntryMissiles_c> m_missiles;
    SetAsideAll<Gravlin::PhaseEntryFlak_c> m_flak;
    SetAsideAll<Gravlin::PhaseEntryBullion_c> m_bullion;
    SetAsideAll<Gravlin::PhaseEntrySecretPlans_c> m_plans;
};

class PhaseFixture : public PalTest::PalFixture
{
protected:
    void SetUp() override
    {
        PalFixture::SetUp();
        srand48(11);
        Game()->m_options.m_data.TrainingEnabled = false;
        Game()->m_timeAlive = 0.0f;
        Game()->m_time = 0.0f;
        Game()->m_distance = Game()->m_shownDistance = 0.0f;
        Phases().m_interPhaseDelay = 0.0f;
        Gravlin::PhaseTrace::Take();
    }
    void TearDown() override
    {
        Phases().EndGame();
        Phases().m_gunnerMode = Phases().m_gunnerModeLastFrame = false;
        Phases().m_trainingRun = false;
        Gravlin::AutoSpawnPicker_c::Instance().Reset();
        Gravlin::AutoSpawnPicker_c::Instance().m_tolvoMode = false;
        PalFixture::TearDown();
    }
    static PhaseManager_c& Phases() { return PhaseManager_c::Instance(); }
    static Gravlin::AutoSpawnPicker_c& Picker() { return Gravlin::AutoSpawnPicker_c::Instance(); }
    // n frames of the phase manager alone.
    static void Run(int n, float dt = kFrame)
    {
        for (int i = 0; i < n; ++i)
        {
            Phases().Process(dt);
        }
    }
};
} // namespace PhaseTest
