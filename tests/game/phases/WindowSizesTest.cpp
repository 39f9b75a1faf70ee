// The catalogue's formation, balloon, fighter and bomber entries on a window of 1 x 1 and on one of
// 768 x 1366 (a tablet held upright): each spawn makes its objects at finite positions, the frames
// that follow keep them finite, and every entry finishes as it does on the 720 x 1280 view (the
// formations and balloons once their objects have risen past their lines, the craft once their
// scripts are flown and the craft gone).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundBuffer.h"
#include "engine/core/GameBase.h"
#include "engine/scene/entities/Entity.h"
#include "game/core/EffectSprites.h"
#include "game/phases/Phase.h"
#include "game/phases/PhaseEntryBarrageBalloons.h"
#include "game/phases/PhaseEntryBombers.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "game/phases/PhaseEntryHeliMines.h"
#include "game/phases/PhaseEntryMines.h"
#include "tests/game/core/GameTestStage.h"
#include "tests/game/phases/PhaseFixture.h"

namespace
{
using namespace PhaseTest;
using Engine::Entity::Entity_c;

struct Window_s
{
    float width;
    float height;
};
Window_s const kWindows[] = {{1.0f, 1.0f}, {768.0f, 1366.0f}};

// Frames the slowest entry may take to finish: its objects rise past a line half way up the window at
// the run's slowest fall speed, or its craft fly their scripts (a minute is several times either).
constexpr int kFrameCap = 60 * 60;

class WindowSizesTest : public PhaseFixture
{
protected:
    void SetUp() override
    {
        PhaseFixture::SetUp();
        Engine::AD::SoundBuffer_c::StopAndFlushAll();
        Gravlin::Phase_c::m_sharedWarningSoundPtr.reset();
        // No blow of the spawned hazards ends the hero's fall while the frames run (an energy change
        // too soon after the last one is refused: the clock moves on first).
        Engine::GameBase_c::m_totalGameTime += 1.0f;
        m_hero->ModifyEnergy(1.0e6f);
        m_before = Existing();
    }
    void TearDown() override
    {
        DeleteMade();
        GameTest::UseNullStage();
        Gravlin::Phase_c::m_sharedWarningSoundPtr.reset();
        PhaseFixture::TearDown();
    }
    static std::set<Entity_c const*> Existing()
    {
        std::set<Entity_c const*> all;
        Entity_c::ForEach([&all](Entity_c& e) { all.insert(&e); });
        return all;
    }
    // The entities made since the test began (spawned objects and what they made), in registry order.
    std::vector<Entity_c*> Made() const
    {
        std::vector<Entity_c*> made;
        Entity_c::ForEach(
            [this, &made](Entity_c& e)
            {
                if (m_before.count(&e) == 0 && &e != m_hero)
                {
                    made.push_back(&e);
                }
            });
        return made;
    }
    void DeleteMade()
    {
        for (Entity_c* e : Made())
        {
            e->PrepareForDeletion();
            delete e;
        }
    }
    // The first of the made entities whose position is not finite; null when all are.
    Entity_c* NotFinite() const
    {
        for (Entity_c* e : Made())
        {
            b2Vec2 const p = e->GetPosition();
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
            {
                return e;
            }
        }
        return nullptr;
    }
    // Spawns each entry (Reset, Spawn, as a phase does), checks that it made objects at finite
    // positions, then runs frames, each entry Processed while it is not finished, until every one has
    // finished; the positions stay finite. Failures name the window and the entry.
    void SpawnAndFinish(std::vector<PhaseEntry_c*> const& entries, Window_s const& window)
    {
        std::string const size = std::to_string(static_cast<int>(window.width)) + "x" +
                                 std::to_string(static_cast<int>(window.height));
        std::vector<PhaseEntry_c*> running;
        for (PhaseEntry_c* entry : entries)
        {
            std::size_t const madeBefore = Made().size();
            entry->Reset();
            entry->Spawn();
            EXPECT_GT(Made().size(), madeBefore) << size << ": " << entry->GetName() << " made nothing";
            if (Entity_c const* e = NotFinite())
            {
                ADD_FAILURE() << size << ": " << entry->GetName() << " made " << e->GetName().GetName()
                              << " at a position that is not finite";
            }
            running.push_back(entry);
        }
        int frames = 0;
        while (!running.empty() && frames < kFrameCap)
        {
            for (std::size_t i = 0; i < running.size();)
            {
                if (running[i]->IsFinished())
                {
                    running[i]->OnFinished();
                    running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                running[i]->Process(kFrame);
                ++i;
            }
            Frame();
            ++frames;
            if (frames % 60 == 0)
            {
                if (Entity_c const* e = NotFinite())
                {
                    ADD_FAILURE() << size << ": " << e->GetName().GetName() << " at a position that is not "
                                  << "finite after " << frames << " frames";
                    break;
                }
            }
        }
        for (PhaseEntry_c const* entry : running)
        {
            ADD_FAILURE() << size << ": " << entry->GetName() << " not finished after " << frames
                          << " frames";
        }
        DeleteMade();
    }
    template <typename K>
    static void AddCatalogue(std::vector<PhaseEntry_c*>& out)
    {
        Engine::Templates::Autolist<K>::ForEach(
            [&out](K& entry)
            {
                PhaseEntry_c& e = entry;
                if (e.m_name.find("TEST") == std::string::npos)
                {
                    out.push_back(&e);
                }
            });
    }
    static std::vector<PhaseEntry_c*> Named(std::vector<char const*> const& names)
    {
        std::vector<PhaseEntry_c*> out;
        for (char const* name : names)
        {
            PhaseEntry_c* const entry = PhaseEntry_c::Find(name);
            EXPECT_NE(entry, nullptr) << name;
            if (entry != nullptr)
            {
                out.push_back(entry);
            }
        }
        return out;
    }

    std::set<Entity_c const*> m_before;
};
} // namespace

TEST_F(WindowSizesTest, EveryFormationEntrySpawnsAndFinishesOnATinyAndATallWindow)
{
    std::vector<PhaseEntry_c*> entries;
    AddCatalogue<Gravlin::PhaseEntryCoins_c>(entries);
    AddCatalogue<Gravlin::PhaseEntryHeliMines_c>(entries);
    AddCatalogue<Gravlin::PhaseEntryMines_c>(entries);
    AddCatalogue<Gravlin::PhaseEntryMinesHARD_c>(entries);
    ASSERT_EQ(entries.size(), 73u);
    for (Window_s const& window : kWindows)
    {
        GameTest::UseNullStage(window.width, window.height);
        SpawnAndFinish(entries, window);
    }
}

TEST_F(WindowSizesTest, EveryBalloonEntrySpawnsAndFinishesOnATinyAndATallWindow)
{
    for (Window_s const& window : kWindows)
    {
        GameTest::UseNullStage(window.width, window.height);
        SpawnAndFinish(Named({"ZB_1", "ZB_2", "ZB_WRECK_1", "ZB_WRECK_HARD", "ZB_NUCLEAR",
                              "HEALTH_BARRAGE_BALLOON", "BILLBOARD_BARRAGE_BALLOON", "DOGGY_NORMAL",
                              "DOGGY_COIN_MAGNET", "DOGGY_SPY", "DOGGY_BIKER", "DOGGY_WIZARD", "DOGGY_PIRATE",
                              "DOGGY_PILOT", "DOGGY_SCIENTIST", "DOGGY_GIRL"}),
                       window);
        // The hard balloon's cycle, one spawn at a time: a pair, the left mine row, a pair, the right
        // mine row (the row's finish is the mine entry's).
        for (int spawn = 0; spawn < 4; ++spawn)
        {
            SCOPED_TRACE(spawn);
            SpawnAndFinish(Named({"ZBH_1"}), window);
        }
    }
}

TEST_F(WindowSizesTest, EveryFighterAndBomberEntrySpawnsAndFinishesOnATinyAndATallWindow)
{
    std::vector<PhaseEntry_c*> entries;
    AddCatalogue<Gravlin::PhaseEntryFokkers_c>(entries);
    AddCatalogue<Gravlin::PhaseEntryFokkersHARD_c>(entries);
    AddCatalogue<Gravlin::PhaseEntryBombers_c>(entries);
    AddCatalogue<Gravlin::PhaseEntryBombersHARD_c>(entries);
    AddCatalogue<Gravlin::PhaseEntrySidewinders_c>(entries);
    AddCatalogue<Gravlin::PhaseEntrySidewindersHARD_c>(entries);
    // 51 fighter entries, the boss's three escorts, 12 hard ones and the four bomber kinds.
    ASSERT_EQ(entries.size(), 51u + 3u + 12u + 4u);
    for (Window_s const& window : kWindows)
    {
        GameTest::UseNullStage(window.width, window.height);
        SpawnAndFinish(entries, window);
    }
}
