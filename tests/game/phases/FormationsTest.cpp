// The formation tables (every shape's grid, the entries they make at boot and the lookups into them)
// and the formation spawners of the mine, heli-mine and coin entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundBuffer.h"
#include "engine/core/GameBase.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/core/EffectSprites.h"
#include "game/entities/pickups/EntityBullion.h"
#include "game/entities/pickups/EntityCoin.h"
#include "game/phases/FormationTables.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntryFlak.h"
#include "game/phases/PhaseEntryHeliMines.h"
#include "game/phases/PhaseEntryMines.h"
#include "tests/game/phases/PhaseFixture.h"

namespace
{
using namespace PhaseTest;
using Gravlin::PhaseEntryCoins_c;
using Gravlin::PhaseEntryHeliMines_c;
using Gravlin::PhaseEntryMines_c;
using Gravlin::PhaseEntryMinesHARD_c;
using Gravlin::Coins::CoinShapeDescription_s;
using Gravlin::HeliMines::HeliMineShapeDescription_s;
using Gravlin::Mines::MineShapeDescription_s;
using MineType = Gravlin::Entity::EntityMine_c::Type;
using Spawned = PhaseEntryMines_c::SpawnedList;

// The number is printed as eight upper-case hex digits, not decimal, so tag MINE with 72 gives
// BMINE00000048. With the three and four letter tags used here the text stays well inside 32
// characters, and snprintf would cut a longer one instead of running over.
std::string Uid(char const* tag, unsigned number)
{
    char text[32];
    std::snprintf(text, sizeof text, "B%s%08X", tag, number);
    return text;
}

// One grid as the checks read it.
struct GridView
{
    std::string what;
    // Borrowed from the tables, not copied, so a view is good only while the table it came from
    // stays in place.
    char const* const* rows;
    int width;
    int height;
};

// Owns what a test spawns through m_spawned, so that a test which stops at a failed ASSERT still
// has its entities deleted in TearDown.
class FormationsTest : public PhaseFixture
{
protected:
    void SetUp() override
    {
        PhaseFixture::SetUp();
        Engine::AD::SoundBuffer_c::StopAndFlushAll();
    }
    void TearDown() override
    {
        // The entities go first, while whatever the base fixture set up for them is still there.
        Kill(m_spawned);
        PhaseFixture::TearDown();
    }
    // Deletes what the tracked pointers still reach and empties the list, so a test can call it
    // between rounds and start counting from zero again. A pointer that yields null is skipped,
    // because its entity is already gone.
    static void Kill(Spawned& spawned)
    {
        for (auto& pointer : spawned)
        {
            if (Engine::Entity::Entity_c* e = pointer->Get())
            {
                e->PrepareForDeletion();
                delete e;
            }
        }
        spawned.clear();
    }
    static Engine::Camera::Camera_c& Camera() { return *Engine::GameBase_c::GetCurrentCamera(); }
    static b2Vec2 Window() { return Gravlin::EffectSprites::WindowSize(); }
    // Only x is of interest, so the y handed in is zero and the y that comes back is dropped.
    static float WorldXOfScreen(float x) { return Camera().ConvertScreenToWorld(b2Vec2(x, 0.0f)).x; }
    // The mine warnings waiting or running on the interface layer, by start delay.
    static std::vector<float> Warnings()
    {
        std::vector<float> delays;
        Engine::LayerDesc const* const ui = Engine::LayerManager::Instance().GetLayer("UI");
        // The delays come out in the order of the effects manager's own list. Tests that look at
        // the newest warnings take them from the back, so they depend on new effects being
        // appended at the end.
        for (Engine::Effects::Effect_i* effect :
             Engine::Game_c::GetCurrentScene()->m_effectsManager.GetEffects())
        {
            auto* system = dynamic_cast<Engine::Effects::EffectsParticleSystem*>(effect);
            if (system != nullptr && system->GetLayer() == ui)
            {
                delays.push_back(system->GetStartDelay());
            }
        }
        return delays;
    }
    // Picks the entities of one type and keeps the order of the list, which is how the tests read
    // spawn order. Dead pointers drop out by themselves, since dynamic_cast of null is null. The
    // result does not own anything and must not be used after Kill.
    template <typename T>
    static std::vector<T*> Of(Spawned const& spawned)
    {
        std::vector<T*> found;
        for (auto const& pointer : spawned)
        {
            if (auto* t = dynamic_cast<T*>(pointer->Get()))
            {
                found.push_back(t);
            }
        }
        return found;
    }
    // The spawners append to this list and do not clear it, so counts taken from it include
    // earlier spawns of the same test unless Kill ran in between.
    Spawned m_spawned;
};

std::vector<GridView> AllGrids()
{
    std::vector<GridView> grids;
    for (std::size_t i = 0; i < CoinShapeDescription_s::coinShapes.size(); ++i)
    {
        // Coin shapes are labelled by table index, the other two kinds by their own name. These
        // labels are what the list of overlong rows is compared with.
        auto const& s = CoinShapeDescription_s::coinShapes[i];
        grids.push_back({"coin " + std::to_string(i), s.rows, s.width, s.height});
    }
    for (auto const& s : HeliMineShapeDescription_s::mineShapes)
    {
        grids.push_back({s.name, s.rows, s.width, s.height});
    }
    for (auto const& s : MineShapeDescription_s::mineShapes)
    {
        grids.push_back({s.name, s.rows, s.width, s.height});
    }
    return grids;
}
} // namespace

TEST_F(FormationsTest, AllSeventyThreeShapesHaveRowZeroWidthAndNoShortRow)
{
    // These are asserts because the code below indexes fixed places such as mines[35]. 21, 15 and
    // 37 add up to the 73 shapes of the test's name.
    ASSERT_EQ(CoinShapeDescription_s::coinShapes.size(), 21u);
    ASSERT_EQ(HeliMineShapeDescription_s::mineShapes.size(), 15u);
    ASSERT_EQ(MineShapeDescription_s::mineShapes.size(), 37u);
    ASSERT_EQ(Gravlin::FormationData::kCoinShapeCount, 21u);
    ASSERT_EQ(Gravlin::FormationData::kHeliShapeCount, 15u);
    ASSERT_EQ(Gravlin::FormationData::kMineShapeCount, 37u);
    std::set<std::string> longer;
    for (GridView const& g : AllGrids())
    {
        // Must hold before the next check reads row zero.
        ASSERT_GT(g.height, 0) << g.what;
        // Row zero sets the width, and its blanks count: "   C   *" is eight wide. Trimming blanks
        // at the end of a first row would therefore change the shape's width.
        EXPECT_EQ(g.width, static_cast<int>(std::strlen(g.rows[0]))) << g.what;
        for (int j = 0; j < g.height; ++j)
        {
            int const length = static_cast<int>(std::strlen(g.rows[j]));
            EXPECT_GE(length, g.width) << g.what << " row " << j;
            if (length > g.width)
            {
                longer.insert(g.what + " row " + std::to_string(j));
            }
            // Runs over the real length and not the width, so the surplus cells of an overlong row
            // are checked too. Stopping before the terminator matters, because strchr would also
            // find a zero character in the set.
            for (int k = 0; k < length; ++k)
            {
                EXPECT_NE(std::strchr(" *CB", g.rows[j][k]), nullptr) << g.what << " row " << j;
            }
        }
    }
    // Compared as a whole set, so the test fails when another row grows too long and also when one
    // of these three is shortened.
    EXPECT_EQ(longer, (std::set<std::string>{"coin 16 row 1", "HMP_08 row 3", "MP_08 row 3"}));
    // A few grids in full, trailing blanks included.
    auto const& mines = MineShapeDescription_s::mineShapes;
    EXPECT_STREQ(mines[17].rows[0], "   C   *");
    // Shape 35 is nine characters wide because of its last blank, with mines in columns 0, 1, 6
    // and 7. The edge test further down expects those same columns on screen.
    EXPECT_STREQ(mines[35].rows[0], "**    ** ");
    EXPECT_STREQ(HeliMineShapeDescription_s::mineShapes[0].rows[4], "    *   ");
    EXPECT_EQ(CoinShapeDescription_s::coinShapes[20].height, 10);
    EXPECT_FLOAT_EQ(HeliMineShapeDescription_s::mineShapes[1].rowSpacing, 1.1f * 0.75f);
    EXPECT_FLOAT_EQ(mines[0].spareFloat, 200.0f);
    EXPECT_EQ(mines[0].repeatMin, 2);
    EXPECT_EQ(mines[0].repeatMax, 2);
}

TEST_F(FormationsTest, EveryShapeMadeOneEntryNamedInBootOrderWithItsTableIndex)
{
    // The lambda returns nothing, which ASSERT_NE needs. A null entry ends only that one call, and
    // the loops below carry on.
    auto check = [](PhaseEntry_c const* entry, std::string const& name, int difficulty, TYPE::Enum type,
                    unsigned index, float speed)
    {
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->GetName(), name);
        EXPECT_EQ(entry->GetDifficulty(), difficulty) << name;
        EXPECT_EQ(entry->GetType(), type) << name;
        EXPECT_EQ(entry->m_countIndex, index) << name;
        EXPECT_FLOAT_EQ(entry->m_relativeSpeed, speed) << name;
    };
    for (unsigned i = 0; i < 21; ++i)
    {
        // Lookups count from zero within one entry class, while the number in the name runs on
        // through the three tables: coins take 0 to 20, heli mines 21 to 35 and mines 36 to 72.
        check(PhaseManager_c::GetPhaseEntry<PhaseEntryCoins_c>(i), Uid("COIN", i), 1, TYPE::COINS, i, 1.5f);
    }
    for (unsigned i = 0; i < 15; ++i)
    {
        PhaseEntry_c* const entry = PhaseManager_c::GetPhaseEntry<PhaseEntryHeliMines_c>(i);
        check(entry, Uid("HMI", 21 + i), 1, TYPE::HELI_MINES, i, 1.0f);
        EXPECT_EQ(static_cast<PhaseEntryHeliMines_c*>(entry)->m_mineType, MineType::Helicopter);
    }
    std::vector<std::string> normal;
    for (unsigned i = 0; i < 37; ++i)
    {
        auto const& shape = MineShapeDescription_s::mineShapes[i];
        PhaseEntry_c* const plain = PhaseManager_c::GetPhaseEntry<PhaseEntryMines_c>(i);
        PhaseEntry_c* const hard = PhaseManager_c::GetPhaseEntry<PhaseEntryMinesHARD_c>(i);
        // A mine shape belongs to exactly one of the two classes, and both use the shape's table
        // index for lookups. Each class therefore has gaps where the other one holds the shape,
        // and an index must not be read as "the n-th entry of this class".
        if (shape.hard)
        {
            EXPECT_EQ(plain, nullptr) << shape.name;
            // Hard entries share the numbering of the plain ones and differ in the tag only. Shape
            // 2 is number 38, so its name is BMINH00000026.
            check(hard, Uid("MINH", 36 + i), 3, TYPE::MINES, i, 1.0f);
            EXPECT_EQ(hard->GetMinimumEntries(), 4u);
        }
        else
        {
            EXPECT_EQ(hard, nullptr) << shape.name;
            check(plain, Uid("MINE", 36 + i), 1, TYPE::MINES, i, 1.0f);
            EXPECT_EQ(plain->GetMinimumEntries(), 6u);
            EXPECT_EQ(static_cast<PhaseEntryMines_c*>(plain)->m_mineType, MineType::Explosive);
            normal.push_back(shape.name);
        }
    }
    // Collected in table order, so this pins both which nine shapes are plain and how they follow
    // each other. The other 28 are hard.
    EXPECT_EQ(normal,
              (std::vector<std::string>{"MP_00", "MP_01", "MP_14", "MP_25", "MP_GUN_LEFT", "MP_GUN_RIGHT",
                                        "MP_ZEP_LEFT", "MP_ZEP_CENTRE", "MP_ZEP_RIGHT"}));
    // The last mine shape, 36 + 36 = 72, spelled out once by hand so that the helper is not only
    // compared with itself.
    EXPECT_EQ(Uid("MINE", 72), "BMINE00000048");
    EXPECT_EQ(PhaseManager_c::GetPhaseEntry<PhaseEntryMines_c>(2), nullptr) << "MP_02 is hard";
    PhaseEntry_c* const zepLeft = PhaseManager_c::GetPhaseEntry<PhaseEntryMines_c>(34);
    ASSERT_NE(zepLeft, nullptr);
    // Goes the whole way round, from lookup index to entry to table index to name, to show that
    // the gaps left by hard shapes do not shift the later ones.
    EXPECT_EQ(MineShapeDescription_s::mineShapes[zepLeft->m_countIndex].name, "MP_ZEP_LEFT");
}

TEST_F(FormationsTest, LookupsOutsideTheTablesFindNothing)
{
    EXPECT_EQ(MineShapeDescription_s::Find("MP_ZEP_RIGHT"), 36u);
    EXPECT_EQ(HeliMineShapeDescription_s::Find("HMP_SLOPE_LEFT"), 3u);
    // An unknown name gives the size of the table, one past the last index, so a caller has to
    // compare the result with the size before using it.
    EXPECT_EQ(MineShapeDescription_s::Find("MP_NONE"), 37u);
    EXPECT_EQ(HeliMineShapeDescription_s::Find(""), 15u);
    // 15 is one past the end for heli mines but lies inside the mine table. It finds nothing there
    // because shape 15 is a hard one and the lookup asks for the plain class.
    for (unsigned index : {15u, 37u, 1000u})
    {
        EXPECT_EQ(PhaseManager_c::GetPhaseEntry<PhaseEntryHeliMines_c>(index), nullptr) << index;
        EXPECT_EQ(PhaseManager_c::GetPhaseEntry<PhaseEntryMines_c>(index), nullptr) << index;
    }
    EXPECT_EQ(PhaseManager_c::GetPhaseEntry<PhaseEntryCoins_c>(21), nullptr);
    // Counting the live entities as well as the list catches something that was spawned but not
    // tracked.
    std::size_t const before = Engine::Templates::Autolist<Engine::Entity::Entity_c>::Size();
    // The index is signed, so the cases here are one below the first shape and one past the last,
    // for both mine tables.
    PhaseEntryMines_c::SpawnPattern(MineType::Explosive, -1, 1.0f, &m_spawned);
    PhaseEntryMines_c::SpawnPattern(MineType::Explosive, 37, 1.0f, &m_spawned);
    PhaseEntryHeliMines_c::SpawnPattern(MineType::Helicopter, 15, 1.0f, &m_spawned);
    EXPECT_TRUE(m_spawned.empty());
    EXPECT_EQ(Engine::Templates::Autolist<Engine::Entity::Entity_c>::Size(), before);
    CoinShapeDescription_s::CreateTable();
    MineShapeDescription_s::CreateTable();
    EXPECT_EQ(CoinShapeDescription_s::coinShapes.size(), 21u) << "built once";
    EXPECT_EQ(MineShapeDescription_s::mineShapes.size(), 37u);
}

// A row shorter than the width is never read past its end: the missing cells are blanks.
TEST_F(FormationsTest, AShortRowReadsAsBlanksAndSpawnsOnlyItsOwnCells)
{
    // The rows are 3, 1, 0 and 2 characters long under a stated width of 3, so three of the four
    // are short.
    static char const* const rows[] = {"***", "*", "", " *"};
    struct Cell
    {
        int row;
        int column;
        char expected;
    };
    // Covers cells inside a short row, cells past its end, and rows and columns just outside the
    // grid on both sides. Cell (1, 2) lies beyond the terminator of "*", where a plain index into
    // the string would leave it.
    Cell const cells[] = {{0, 2, '*'}, {1, 0, '*'}, {1, 1, ' '}, {1, 2, ' '},  {2, 0, ' '}, {2, 2, ' '},
                          {3, 1, '*'}, {3, 2, ' '}, {4, 0, ' '}, {-1, 0, ' '}, {0, 3, ' '}, {0, -1, ' '}};
    for (Cell const& c : cells)
    {
        EXPECT_EQ(Gravlin::Formation::CellAt(rows, 3, 4, c.row, c.column), c.expected)
            << c.row << "," << c.column;
    }
    EXPECT_EQ(Gravlin::Formation::CellAt(nullptr, 3, 4, 0, 0), ' ');
    Gravlin::Formation::Shape_s const shape{rows, 3, 4, 0, 0, 0, 0, 0, 1.0f};
    PhaseEntryMines_c::StampShape(shape, MineType::Explosive, false, 1.0f, &m_spawned);
    EXPECT_EQ(Of<Gravlin::Entity::EntityMine_c>(m_spawned).size(), 5u) << "three, one, none, one";
    EXPECT_EQ(m_spawned.size(), 5u);
}

TEST_F(FormationsTest, MineZeroIsThreeMinesInAColumnWithOneWarningAndOneAlert)
{
    // Other warnings may already be waiting, so the test checks the growth and not the total.
    std::size_t const warningsBefore = Warnings().size();
    PhaseEntryMines_c::SpawnPattern(MineType::Explosive, 0, 1.0f, &m_spawned);
    auto const mines = Of<Gravlin::Entity::EntityMine_c>(m_spawned);
    ASSERT_EQ(mines.size(), 3u);
    ASSERT_EQ(m_spawned.size(), 3u);
    // The rows should lie 3.5 times a twentieth of the window width apart, which is 0.175 of the
    // width. With a random shift of up to 0.02 either way, the step between two mines falls
    // between 0.155 and 0.195 of the width.
    float const spacing = Camera().ConvertScreenDistanceToWorldDistance(0.05f * Window().x) * 3.5f;
    float const jitter = Camera().ConvertScreenDistanceToWorldDistance(0.02f * Window().x);
    for (std::size_t i = 0; i < mines.size(); ++i)
    {
        EXPECT_EQ(mines[i]->GetMineType(), MineType::Explosive);
        EXPECT_TRUE(mines[i]->CanHurt());
        EXPECT_FLOAT_EQ(mines[i]->GetPosition().x, mines[0]->GetPosition().x) << "one column";
        EXPECT_FLOAT_EQ(mines[i]->m_fallSpeedController.GetMultiplier(), 1.0f);
        if (i > 0)
        {
            // Earlier minus later comes out positive, so the mines are listed from the highest
            // down.
            float const step = mines[i - 1]->GetPosition().y - mines[i]->GetPosition().y;
            EXPECT_GT(step, spacing - jitter) << i;
            EXPECT_LT(step, spacing + jitter) << i;
        }
    }
    std::vector<float> const warnings = Warnings();
    ASSERT_EQ(warnings.size(), warningsBefore + 1) << "one column, one warning";
    // The column's first mine is in the first row, so its warning does not wait.
    EXPECT_FLOAT_EQ(warnings.back(), 0.0f);
    EXPECT_EQ(Phases().m_alertSounds.GetSources().size(), 1u) << "one alert";
}

TEST_F(FormationsTest, MineSeventeenHoldsFiveMinesAndTwoSilverCoins)
{
    PhaseEntryMines_c::SpawnPattern(MineType::Explosive, 17, 1.0f, &m_spawned);
    EXPECT_EQ(Of<Gravlin::Entity::EntityMine_c>(m_spawned).size(), 5u);
    auto const coins = Of<Gravlin::Entity::EntityCoin_c>(m_spawned);
    // Asserted before the first coin is read by index.
    ASSERT_EQ(coins.size(), 2u);
    EXPECT_FALSE(coins[0]->m_isGold);
    EXPECT_EQ(Phases().m_alertSounds.GetSources().size(), 1u) << "one alert";
}

TEST_F(FormationsTest, WarningsWaitAFifthOfASecondPerRowOneForEachColumn)
{
    std::size_t const before = Warnings().size();
    PhaseEntryMines_c::SpawnPattern(MineType::Explosive, 18, 1.0f, &m_spawned); // a diagonal of six rows
    std::vector<float> warnings = Warnings();
    ASSERT_EQ(warnings.size(), before + 6);
    // Drops the warnings that were there before, so that index j is the row number. The six delays
    // are then 0, 0.2, 0.4, 0.6, 0.8 and 1.0 seconds.
    warnings.erase(warnings.begin(), warnings.begin() + static_cast<std::ptrdiff_t>(before));
    for (std::size_t j = 0; j < warnings.size(); ++j)
    {
        EXPECT_NEAR(warnings[j], 0.2f * static_cast<float>(j), 1e-5f) << j;
    }
}

TEST_F(FormationsTest, LeftStartsHugTheLeftEdgeAndTheNineWideShapeHasNoOffset)
{
    struct Row
    {
        char const* name;
        std::vector<int> columns; // of the mines, in spawn order
    };
    // The columns are places on screen, counted after any start offset. These four shapes have a
    // fixed start, so one list fits all attempts.
    Row const rows[] = {{"MP_25", {0, 1}},
                        {"MP_GUN_RIGHT", {6, 7}},
                        {"MP_ZEP_CENTRE", {0, 1, 6, 7}},
                        {"MP_ZEP_LEFT", {1, 2}}};
    for (Row const& row : rows)
    {
        std::size_t const shape = MineShapeDescription_s::Find(row.name);
        // Five rounds make it unlikely that a start drawn at random would pass by luck.
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            PhaseEntryMines_c::SpawnPattern(MineType::Explosive, static_cast<int>(shape), 1.0f, &m_spawned);
            auto const mines = Of<Gravlin::Entity::EntityMine_c>(m_spawned);
            ASSERT_EQ(mines.size(), row.columns.size()) << row.name;
            for (std::size_t i = 0; i < mines.size(); ++i)
            {
                // Eight columns span the window with column 0 on the left edge and column 7 on the
                // right edge, hence the division by 7. Column 6 lies at 6/7 of the width.
                float const x = static_cast<float>(row.columns[i]) / 7.0f * Window().x;
                EXPECT_NEAR(mines[i]->GetPosition().x, WorldXOfScreen(x), 1e-2f) << row.name << " " << i;
            }
            // Needed in each round, because the spawner appends and the next count would otherwise
            // include these mines.
            Kill(m_spawned);
        }
    }
}

TEST_F(FormationsTest, RandomStartsStayInsideTheEightColumns)
{
    std::set<float> firstX;
    for (int i = 0; i < 60; ++i)
    {
        // Offset 1 puts the leftmost cell in column 1, and offset 4 puts the rightmost in column 4
        // + 2 = 6. Those two columns are the limits checked below.
        PhaseEntryMines_c::SpawnPattern(MineType::Explosive, 5, 1.0f, &m_spawned); // 3 wide: offset 1..4
        for (auto* mine : Of<Gravlin::Entity::EntityMine_c>(m_spawned))
        {
            EXPECT_GE(mine->GetPosition().x, WorldXOfScreen(Window().x / 7.0f) - 1e-2f);
            EXPECT_LE(mine->GetPosition().x, WorldXOfScreen(6.0f / 7.0f * Window().x) + 1e-2f);
        }
        // Mines have no sideways shift, so the same offset gives exactly the same x and the set of
        // floats counts offsets. With an even draw, 60 rounds miss one of the four about once in
        // eight million runs.
        firstX.insert(Of<Gravlin::Entity::EntityMine_c>(m_spawned).back()->GetPosition().x);
        Kill(m_spawned);
    }
    EXPECT_EQ(firstX.size(), 4u) << "four offsets drawn";
}

TEST_F(FormationsTest, TheAlertGroupNeverHoldsMoreThanTwoAndANullListStillSpawns)
{
    std::size_t const before = Engine::Templates::Autolist<Gravlin::Entity::EntityMine_c>::Size();
    for (unsigned i = 1; i <= 4; ++i)
    {
        // Null means that the caller does not want to track the mines. They can then be counted
        // only through the autolist: four rounds of three make the twelve expected below.
        PhaseEntryMines_c::SpawnPattern(MineType::Explosive, 0, 1.0f, nullptr);
        EXPECT_GE(Phases().m_alertSounds.GetSources().size(), 1u) << i;
        EXPECT_LE(Phases().m_alertSounds.GetSources().size(), 2u) << i;
        EXPECT_LE(Phases().m_alertSounds.GetCount(), 2u) << i;
    }
    std::size_t const made = Engine::Templates::Autolist<Gravlin::Entity::EntityMine_c>::Size() - before;
    EXPECT_EQ(made, 12u) << "untracked, but spawned";
    // TearDown knows only m_spawned, so these untracked mines have to be found by type and removed
    // here.
    DeleteAll([](Engine::Entity::Entity_c& e)
              { return dynamic_cast<Gravlin::Entity::EntityMine_c*>(&e) != nullptr; });
}

TEST_F(FormationsTest, HeliFormationsMakeHelicopterMinesBullionAndFastCoins)
{
    PhaseEntryHeliMines_c::SpawnPattern(MineType::Helicopter, 0, 1.0f, &m_spawned); // HMP_DEAD_RIGHT
    auto const mines = Of<Gravlin::Entity::EntityMine_c>(m_spawned);
    EXPECT_EQ(mines.size(), 5u);
    for (auto* mine : mines)
    {
        EXPECT_EQ(mine->GetMineType(), MineType::Helicopter);
    }
    EXPECT_EQ(Of<Gravlin::Entity::EntityBullion_c>(m_spawned).size(), 2u);
    // Clears the list so that the coin counts below belong to a single formation.
    Kill(m_spawned);
    struct Row
    {
        bool heli;
        float multiplier;
    };
    // Coins of a heli formation fall 1.5 times as fast as the formation's speed, 2.0 * 1.5 = 3.0,
    // while those of a mine formation keep the 2.0.
    for (Row const row : {Row{true, 2.0f * 1.5f}, Row{false, 2.0f}})
    {
        // HMP_11 and MP_11: one coin a stamp, one or two stamps.
        if (row.heli)
        {
            PhaseEntryHeliMines_c::SpawnPattern(MineType::Helicopter, 10, 2.0f, &m_spawned);
        }
        else
        {
            PhaseEntryMines_c::SpawnPattern(MineType::Explosive, 11, 2.0f, &m_spawned);
        }
        auto const coins = Of<Gravlin::Entity::EntityCoin_c>(m_spawned);
        ASSERT_GE(coins.size(), 1u);
        ASSERT_LE(coins.size(), 2u);
        for (auto* coin : coins)
        {
            EXPECT_FLOAT_EQ(coin->m_fallSpeedController.GetMultiplier(), row.multiplier) << row.heli;
        }
        Kill(m_spawned);
    }
}

TEST_F(FormationsTest, TheMineFinishWaitsForHalfTheHeightTimesTheSkillFactor)
{
    // The factor lives in a singleton shared with the other tests, so it is kept here and put back
    // at the end.
    float const factor = Gravlin::PhaseSkill_c::Instance().m_factor;
    // A value other than 1 makes the factor show: the normal line sits at 0.5 * 1.2 = 0.6 of the
    // window height and the training line at 0.85 * 1.2 = 1.02.
    Gravlin::PhaseSkill_c::Instance().m_factor = 1.2f;
    Counted<Gravlin::PhaseEntryFlak_c> entry("FINISH_TEST", 2, TYPE::FLAK, 1);
    struct Row
    {
        bool training;
        float fraction;
    };
    for (Row const row : {Row{false, 0.5f}, Row{true, 0.85f}})
    {
        Phases().m_trainingRun = row.training;
        float const line = row.fraction * 1.2f * Window().y;
        // Two pixels on either side of the line, which pins its place closely and also tells on
        // which side an entry counts as finished.
        for (float dy : {-2.0f, 2.0f})
        {
            entry.m_at = Camera().ConvertScreenToWorld(b2Vec2(0.5f * Window().x, line + dy));
            entry.Reset();
            entry.Spawn();
            EXPECT_EQ(PhaseEntryMines_c::StandardIsFinished(entry), dy > 0.0f) << row.fraction << " " << dy;
            // The list still holds one pointer after this, but nothing alive behind it. The entry
            // must then count as finished, and asking must not change the list.
            entry.KillSpawned();
            EXPECT_TRUE(PhaseEntryMines_c::StandardIsFinished(entry)) << "dead objects are skipped";
            EXPECT_EQ(entry.m_spawnedEntities.size(), 1u) << "nothing pruned";
        }
    }
    // Only EXPECT checks are used above, so these two lines are reached even when a check fails,
    // and the shared state does not leak into later tests.
    Phases().m_trainingRun = false;
    Gravlin::PhaseSkill_c::Instance().m_factor = factor;
}

TEST_F(FormationsTest, AMineEntrySpawnsItsShapeAtTheSpringSpeed)
{
    PhaseEntry_c* const entry = PhaseManager_c::GetPhaseEntry<PhaseEntryMines_c>(0);
    ASSERT_NE(entry, nullptr);
    Phases().m_relativeSpeedSpring.SetTarget(0.5f);
    // Snapping brings the spring's current value to 0.5 as well. Spawning then moves only the
    // target to 1.0, so the two values differ and the mines show which one they were given.
    Phases().m_relativeSpeedSpring.Snap();
    entry->Reset();
    entry->Spawn();
    EXPECT_FLOAT_EQ(Phases().m_relativeSpeedSpring.GetTarget(), 1.0f) << "the entry's own speed";
    ASSERT_EQ(entry->m_spawnedEntities.size(), 3u);
    for (auto const& pointer : entry->m_spawnedEntities)
    {
        auto* mine = dynamic_cast<Gravlin::Entity::EntityMine_c*>(pointer->Get());
        ASSERT_NE(mine, nullptr);
        EXPECT_FLOAT_EQ(mine->m_fallSpeedController.GetMultiplier(), 0.5f) << "the spring's current value";
    }
    EXPECT_FALSE(entry->IsFinished()) << "below the screen";
    // The entry belongs to the manager and outlives the test, so its mines are handed to the
    // fixture's list before Reset empties the entry's own.
    for (auto& pointer : entry->m_spawnedEntities)
    {
        m_spawned.push_back(std::make_unique<PhaseEntry_c::SpawnedPointer>(pointer->Get()));
    }
    entry->Reset();
    std::size_t const before = Engine::Templates::Autolist<Gravlin::Entity::EntityMine_c>::Size();
    entry->SpawnBackground();
    EXPECT_TRUE(entry->m_spawnedEntities.empty()) << "background mines are not tracked";
    ASSERT_EQ(Engine::Templates::Autolist<Gravlin::Entity::EntityMine_c>::Size(), before + 1);
    DeleteAll(
        [](Engine::Entity::Entity_c& e)
        {
            auto* mine = dynamic_cast<Gravlin::Entity::EntityMine_c*>(&e);
            // The background mine is recognised by being harmless. The three from the first spawn
            // can hurt, so they stay for TearDown.
            return mine != nullptr && !mine->CanHurt();
        });
}

TEST_F(FormationsTest, CoinFormationsUseSixteenColumnsAndGoldWithThePiratePal)
{
    // Coin shape 19 starts at the left edge: column 0 at x 0, column 1 at W/15.
    PhaseEntry_c* const left = PhaseManager_c::GetPhaseEntry<PhaseEntryCoins_c>(19);
    ASSERT_NE(left, nullptr);
    left->Reset();
    left->Spawn();
    ASSERT_EQ(left->m_spawnedEntities.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k)
    {
        auto* coin = dynamic_cast<Gravlin::Entity::EntityCoin_c*>(left->m_spawnedEntities[k]->Get());
        ASSERT_NE(coin, nullptr);
        b2Vec2 const at =
            Camera().ConvertScreenToWorld(b2Vec2(static_cast<float>(k) / 15.0f * Window().x, 0.0f));
        // A coin may be shifted by up to 15 world units in either direction, and the small extra
        // allows for rounding. Sixteen columns span the width here, so the step is a fifteenth of
        // it.
        EXPECT_NEAR(coin->GetPosition().x, at.x, 15.0f + 1e-2f) << k;
        // Each row lies 170 world units below the one before, so the second coin is both one
        // column to the right and one row down.
        EXPECT_NEAR(coin->GetPosition().y, at.y - 170.0f * static_cast<float>(k), 15.0f + 1e-2f) << k;
        EXPECT_FALSE(coin->m_isGold);
        EXPECT_FLOAT_EQ(coin->m_fallSpeedController.GetMultiplier(), 1.5f);
        m_spawned.push_back(std::make_unique<PhaseEntry_c::SpawnedPointer>(coin));
    }
    left->Reset();
    // Added only after the first formation was checked, so one test sees silver coins without the
    // pal and gold ones with it.
    AddPal(Gravlin::Entity::EntityDoggy_c::Type::Pirate, b2Vec2(0.0f, 0.0f));
    PhaseEntry_c* const column = PhaseManager_c::GetPhaseEntry<PhaseEntryCoins_c>(0);
    ASSERT_NE(column, nullptr);
    column->Reset();
    column->Spawn();
    ASSERT_EQ(column->m_spawnedEntities.size(), 4u);
    for (auto const& pointer : column->m_spawnedEntities)
    {
        auto* coin = dynamic_cast<Gravlin::Entity::EntityCoin_c*>(pointer->Get());
        ASSERT_NE(coin, nullptr);
        EXPECT_TRUE(coin->m_isGold) << "the pirate pal turns them gold";
        m_spawned.push_back(std::make_unique<PhaseEntry_c::SpawnedPointer>(coin));
    }
    column->Reset();
    PhaseEntryMines_c::SpawnPattern(MineType::Explosive, 11, 1.0f, &m_spawned);
    auto const mineCoins = Of<Gravlin::Entity::EntityCoin_c>(m_spawned);
    // The list already holds the two coins of shape 19 and the four gold ones, six in all, so a
    // seventh proves that the mine formation added one. The last coin in the list is then one of
    // its own.
    ASSERT_GE(mineCoins.size(), 7u) << "one or two from the mine formation";
    EXPECT_FALSE(mineCoins.back()->m_isGold) << "coins of mine formations stay silver";
}

TEST_F(FormationsTest, CoinColumnsOfOneCellSpawnOneToFourCoins)
{
    struct Row
    {
        unsigned shape;
        std::size_t least;
        std::size_t most;
    };
    // The shape index, then the smallest and the largest number of coins it may spawn. Shape 1 has
    // no spread, while shape 16 goes from 3 to 9.
    for (Row const row :
         {Row{1, 1, 1}, Row{2, 1, 2}, Row{3, 1, 3}, Row{4, 2, 3}, Row{5, 2, 4}, Row{16, 3, 9}})
    {
        PhaseEntry_c* const entry = PhaseManager_c::GetPhaseEntry<PhaseEntryCoins_c>(row.shape);
        ASSERT_NE(entry, nullptr);
        std::set<std::size_t> counts;
        // Both ends of the range have to turn up, not merely be respected, so the draw is repeated
        // often enough to make a miss unlikely.
        for (int i = 0; i < 40; ++i)
        {
            entry->Reset();
            entry->Spawn();
            counts.insert(entry->m_spawnedEntities.size());
            // The coins pass to the fixture's list and are deleted at once, and the Reset of the
            // next round clears the entry's own pointers to them.
            for (auto& pointer : entry->m_spawnedEntities)
            {
                m_spawned.push_back(std::make_unique<PhaseEntry_c::SpawnedPointer>(pointer->Get()));
            }
            Kill(m_spawned);
        }
        entry->Reset();
        // The set is sorted, so its first and last elements are the smallest and largest counts
        // seen.
        EXPECT_EQ(*counts.begin(), row.least) << row.shape;
        EXPECT_EQ(*counts.rbegin(), row.most) << row.shape;
    }
}

TEST_F(FormationsTest, SpawnCoinMultipliesTheSpeedUnlessTheMultiplierIsZero)
{
    for (float multiplier : {0.0f, 1.5f})
    {
        Gravlin::Entity::EntityCoin_c* const coin = PhaseEntryCoins_c::SpawnCoin(
            b2Vec2(0.0f, -1.0e5f), 1.0f, 20.0f, 20.0f, false, 0.8f, 0.0f, multiplier);
        ASSERT_NE(coin, nullptr);
        // Zero stands for "no multiplier" and leaves the speed at 0.8 instead of stopping the
        // coin. With 1.5 the result is 0.8 * 1.5 = 1.2.
        EXPECT_FLOAT_EQ(coin->m_fallSpeedController.GetMultiplier(), multiplier == 0.0f ? 0.8f : 1.2f);
        m_spawned.push_back(std::make_unique<PhaseEntry_c::SpawnedPointer>(coin));
    }
}
