#pragma once
// The booted game with a falling hero (the pal fixture), for the phase system: entry kinds whose
// spawns make plain objects (or nothing), counted, and a clean phase manager and picker per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/entities/Entity.h"
#include "game/core/GravlinGame.h"
#include "game/phases/AutoSpawnPicker.h"
#include "game/phases/PhaseEntryBombers.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "game/phases/PhaseEntryHeliMines.h"
#include "game/phases/PhaseEntryMines.h"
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

// For one scope, the entries of the kind K made at boot (the formation tables' entries, named "B...";
// with catalogue set, every entry whose name holds no "TEST", as the catalogue's) are filed under
// difficulty 6, which no draw by class takes, and leave the bags of their own difficulty; the entries
// the test makes itself are then the only ones drawn. Restored at the end of the scope.
template <typename K>
class SetAside
{
public:
    explicit SetAside(bool catalogue = false)
    {
        Engine::Templates::Autolist<K>::ForEach(
            [this, catalogue](K& entry)
            {
                PhaseEntry_c& e = entry;
                bool const boot =
                    catalogue ? e.m_name.find("TEST") == std::string::npos : e.m_name.rfind("B", 0) == 0;
                if (boot && e.m_difficulty != DIFFICULTY::kBoss)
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

// The catalogue's fighter, bomber and sidewinder entries set aside.
struct SetAsideCraftEntries
{
    SetAside<Gravlin::PhaseEntryFokkers_c> m_fighters{true};
    SetAside<Gravlin::PhaseEntryFokkersHARD_c> m_hardFighters{true};
    SetAside<Gravlin::PhaseEntryBombers_c> m_bombers{true};
    SetAside<Gravlin::PhaseEntryBombersHARD_c> m_hardBombers{true};
    SetAside<Gravlin::PhaseEntrySidewinders_c> m_sidewinders{true};
    SetAside<Gravlin::PhaseEntrySidewindersHARD_c> m_hardSidewinders{true};
};

// Every formation entry made at boot set aside: coins, mines, hard mines and heli mines; and the
// catalogue's craft entries.
struct SetAsideFormations
{
    SetAside<Gravlin::PhaseEntryCoins_c> m_coins;
    SetAside<Gravlin::PhaseEntryMines_c> m_mines;
    SetAside<Gravlin::PhaseEntryMinesHARD_c> m_hardMines;
    SetAside<Gravlin::PhaseEntryHeliMines_c> m_heliMines;
    SetAsideCraftEntries m_craft;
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
