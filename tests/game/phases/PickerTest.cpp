// The spawn picker: one TYPE introduced per phase with its weather, random picks between open slots
// that never repeat a slot, the nuclear balloon only as the sixth introduction before the pool
// opens, the opening sequence of a training run with its skips, and opening the whole pool.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "game/core/Clouds.h"
#include "game/phases/PhaseEntryBarrageBalloons.h"
#include "game/phases/PhaseEntryBombers.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "game/phases/PhaseEntryMines.h"
#include "game/phases/PhaseEntryMissiles.h"
#include "tests/game/phases/PhaseFixture.h"

namespace
{
using namespace PhaseTest;

// One entry of every pool TYPE, so every draw finds something; the formation entries made at boot
// are set aside, so the draws find the test's own.
class PickerTest : public PhaseFixture
{
protected:
    // The base fixture is set up first and torn down last, so the set-aside of the boot entries
    // begins and ends inside a booted game. GoogleTest builds the members before SetUp runs, so
    // the six entries below already exist when the set-aside is made.
    void SetUp() override
    {
        PhaseFixture::SetUp();
        m_aside = std::make_unique<SetAsideFormations>();
    }
    void TearDown() override
    {
        // Released by hand, because the member itself is destroyed only with the test object,
        // after the base TearDown has run.
        m_aside.reset();
        PhaseFixture::TearDown();
    }
    std::unique_ptr<SetAsideFormations> m_aside;
    Counted<Gravlin::PhaseEntryBarrageBalloons_c> m_balloon{"ZB_TEST", 1, TYPE::ZEP_BOUNCE, 0};
    Counted<Gravlin::PhaseEntryMines_c> m_mines{"MP_TEST", 1, TYPE::MINES, 0};
    Counted<Gravlin::PhaseEntryFokkers_c> m_fokkers{"F_TEST", 1, TYPE::FOKKER, 0};
    Counted<Gravlin::PhaseEntryBombers_c> m_bombers{"B_TEST", 1, TYPE::BOMBER, 0};
    Counted<Gravlin::PhaseEntryMissiles_c> m_missiles{"MSL_TEST", 1, TYPE::MISSILES, 0};
    Counted<Gravlin::PhaseEntryNuclearBarrageBalloon_c> m_nuclear{"ZB_NUCLEAR_TEST", 3, TYPE::ZEP_NUCLEAR, 0};

    // The types of n picks.
    static std::vector<int> Picks(int n)
    {
        std::vector<int> types;
        for (int i = 0; i < n; ++i)
        {
            Picker().GetBaddyFromPool();
            types.push_back(Picker().GetCurrentSpawnType());
        }
        return types;
    }
};
} // namespace

// The order of the rows is the order of introduction, so row n is checked against the nth
// StartPhase after Reset. Swapping two rows or adding a type in the middle changes what every
// later phase is expected to bring.
TEST_F(PickerTest, EachPhaseIntroducesTheNextTypeWithItsWeather)
{
    Picker().Reset();
    struct Row
    {
        int type;
        int weather;
    };
    Row const rows[] = {{TYPE::ZEP_BOUNCE, 6}, {TYPE::MINES, 7},    {TYPE::FOKKER, 3},
                        {TYPE::BOMBER, 5},     {TYPE::MISSILES, 2}, {TYPE::ZEP_NUCLEAR, 9}};
    for (Row const& row : rows)
    {
        Picker().StartPhase();
        EXPECT_EQ(Picker().GetCurrentSpawnType(), row.type);
        EXPECT_EQ(Picker().GetWeather(), row.weather);
        EXPECT_EQ(Game()->m_cloudManager->GetWeather(), row.weather) << "the sky follows";
        // An introduced type starts with a repeat count of 4. The tests below overwrite this count
        // when they want a fresh draw instead of the current type again.
        EXPECT_EQ(Picker().m_repeats, 4u);
    }
    // All six types have been introduced by now, so there is no next row to compare with; the
    // check is only that some type was picked.
    Picker().StartPhase();
    EXPECT_NE(Picker().GetCurrentSpawnType(), TYPE::kCount) << "the seventh phase only picks";
}

TEST_F(PickerTest, TwoOpenSlotsAlternateAndTheNuclearBalloonComesOnlyAsTheSixth)
{
    Picker().Reset();
    Picker().StartPhase();
    Picker().StartPhase(); // MINES: two open slots
    Picker().m_repeats = 1;
    std::vector<int> slots;
    for (int i = 0; i < 40; ++i)
    {
        // With a count of 1 the call draws a new slot. Left at the 4 that StartPhase sets, it
        // would go on with the current type, and two equal neighbours would fail the check below.
        Picker().m_repeats = 1;
        Picker().GetBaddyFromPool();
        slots.push_back(Picker().GetCurrentSpawnType());
    }
    // Starts at 1 because each pick is compared with the one before it. With two open slots, never
    // repeating means strict alternation, for example MINES, ZEP_BOUNCE, MINES.
    for (std::size_t i = 1; i < slots.size(); ++i)
    {
        ASSERT_NE(slots[i], slots[i - 1]) << "pick " << i;
        ASSERT_TRUE(slots[i] == TYPE::ZEP_BOUNCE || slots[i] == TYPE::MINES);
    }
    // Two phases were started above, so this loop covers the third to the seventh: phase 6
    // introduces the nuclear balloon and phase 7 has nothing left to introduce.
    for (int phase = 3; phase <= 7; ++phase)
    {
        Picker().StartPhase();
        for (int i = 0; i < 200; ++i)
        {
            // Read before the call, because the call changes the count. -1 marks a repeat of the
            // current type, which may rightly be ZEP_NUCLEAR in phase 6; 0 marks a random draw,
            // where that type must not turn up.
            int const before = Picker().m_repeats >= 2 ? -1 : 0;
            Picker().GetBaddyFromPool();
            if (before == 0)
            {
                ASSERT_NE(Picker().GetCurrentSpawnType(), TYPE::ZEP_NUCLEAR)
                    << "a random pick in phase " << phase;
            }
        }
    }
}

TEST_F(PickerTest, OpeningThePoolDealsTheUnopenedSlotsFirstAndNeverRepeats)
{
    Picker().Reset();
    Picker().StartPhase();
    Picker().StartPhase(); // MINES introduced: the open count is 2
    ASSERT_EQ(Picker().m_openCount, 2u);
    Picker().OpenAllSpawns();
    ASSERT_TRUE(Picker().m_allOpen);
    std::vector<unsigned> const bag = Picker().m_bag;
    ASSERT_EQ(bag.size(), 6u);
    // The first three are compared as a set because their order is random. With an open count of
    // 2, slots 3, 4 and 5 lie above it, while slot 2 equals it and belongs to the tail.
    EXPECT_EQ(std::set<unsigned>(bag.begin(), bag.begin() + 3), (std::set<unsigned>{3, 4, 5}))
        << "the slots above the open count first, shuffled";
    // The tail is compared as a vector, so its order counts: 0, 1, 2, unshuffled.
    EXPECT_EQ(std::vector<unsigned>(bag.begin() + 3, bag.end()), (std::vector<unsigned>{0, 1, 2}));
    std::set<int> seen;
    // No slot has the number -1, so the first draw passes whatever it is.
    int last = -1;
    for (int i = 0; i < 600; ++i)
    {
        Picker().m_repeats = 1;
        Picker().GetBaddyFromPool();
        int const now = static_cast<int>(Picker().m_lastIndex);
        ASSERT_NE(now, last) << i;
        last = now;
        seen.insert(Picker().GetCurrentSpawnType());
    }
    EXPECT_EQ(seen.size(), 6u) << "every pool type, the nuclear balloon among them";
    // The whole bag is compared, order included, so a second call may neither refill nor reshuffle
    // it.
    std::vector<unsigned> const before = Picker().m_bag;
    Picker().OpenAllSpawns();
    EXPECT_EQ(Picker().m_bag, before) << "it takes effect once";
}

TEST_F(PickerTest, TheOpeningSequenceMixesPickupsAndSkipsPalAndHealthSteps)
{
    // The fixture holds the six pool types only, and the opening sequence starts with coins, so
    // this test brings its own entry for them.
    Counted<Gravlin::PhaseEntryCoins_c> coins("COIN_TEST", 0, TYPE::COINS, 0);
    Picker().Reset();
    Phases().m_trainingRun = true;
    Picker().ResetTolvoMode();
    ASSERT_TRUE(Picker().m_tolvoMode);
    Picker().OpenAllSpawns();
    EXPECT_FALSE(Picker().m_allOpen) << "no opening of the pool during the sequence";
    ASSERT_TRUE(Picker().StartTolvoPhase());
    EXPECT_EQ(Picker().GetCurrentSpawnType(), TYPE::COINS);
    EXPECT_EQ(Picker().m_repeats, 11u);

    // The pal step with a pal present, and the health step above 2.0 energy: no change.
    Picker().m_tolvoStep = 8;
    // COINS is put in as a marker: a skipped step leaves it standing, while a step that is played
    // replaces it with its own type.
    Picker().m_currentType = TYPE::COINS;
    AddPal(Gravlin::Entity::EntityDoggy_c::Type::Normal, b2Vec2(100.0f, 0.0f));
    ASSERT_TRUE(Picker().StartTolvoPhase());
    EXPECT_EQ(Picker().GetCurrentSpawnType(), TYPE::COINS) << "the pal step is skipped with a pal";
    Picker().m_tolvoStep = 11;
    // Guards the next check: with 2.0 energy or less the step would not be skipped, and a failure
    // there would say nothing about the skip.
    ASSERT_GT(m_hero->GetEnergy(), 2.0f);
    ASSERT_TRUE(Picker().StartTolvoPhase());
    EXPECT_EQ(Picker().GetCurrentSpawnType(), TYPE::COINS) << "the health step is skipped above 2.0";
    Picker().m_tolvoStep = 10;
    ASSERT_TRUE(Picker().StartTolvoPhase());
    EXPECT_EQ(Picker().GetCurrentSpawnType(), TYPE::MINES);
    EXPECT_EQ(Picker().GetWeather(), 7) << "hazard steps take their pool weather";

    // Step 16 lies past the end of the sequence. The call returns false, leaves the mode and sets
    // the open count to 2, as if ZEP_BOUNCE and MINES had been introduced, so the next StartPhase
    // brings the third type.
    Picker().m_tolvoStep = 16;
    EXPECT_FALSE(Picker().StartTolvoPhase());
    EXPECT_FALSE(Picker().m_tolvoMode);
    EXPECT_EQ(Picker().m_openCount, 2u);
    Picker().StartPhase();
    EXPECT_EQ(Picker().GetCurrentSpawnType(), TYPE::FOKKER) << "the sequence hands over to FOKKER";
    Picker().OpenAllSpawns();
    EXPECT_TRUE(Picker().m_allOpen) << "after the sequence the pool opens";
}

TEST_F(PickerTest, AStepOfCountOneAtAPhaseBoundaryPlaysNoEntry)
{
    Picker().Reset();
    Phases().m_trainingRun = true;
    Picker().ResetTolvoMode();
    Picker().m_tolvoStep = 1; // BULLION, count 1
    ASSERT_TRUE(Picker().StartTolvoPhase());
    EXPECT_EQ(Picker().GetCurrentSpawnType(), TYPE::BULLION);
    EXPECT_EQ(Picker().m_repeats, 1u);
    // The count is already 1, so this first pick moves on at once and BULLION is never the type of
    // a pick.
    Picker().GetBaddyFromPool();
    EXPECT_EQ(Picker().GetCurrentSpawnType(), TYPE::COINS) << "straight on to the next step";
    // The field names the step to play next: StartTolvoPhase played step 1 and left 2, then the
    // pick played step 2 and left 3.
    EXPECT_EQ(Picker().m_tolvoStep, 3u);
}
