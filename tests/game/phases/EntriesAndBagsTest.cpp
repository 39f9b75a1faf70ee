// The entries' shared rules (fall speed, screen threshold, finish over dead objects, lookup by name)
// and the phase manager's draws: bags without repeats, draws by class that find nothing, the pal bag,
// the special-spawn countdowns and the skill factor.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "engine/core/GameBase.h"
#include "engine/scene/camera/Camera.h"
#include "game/core/EffectSprites.h"
#include "game/phases/PhaseEntryFlak.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/phases/PhaseEntryMines.h"
#include "tests/game/phases/PhaseFixture.h"

namespace
{
using namespace PhaseTest;
using Gravlin::PhaseEntryFlak_c;
using Gravlin::PhaseEntryMines_c;
using Pal = Gravlin::Entity::EntityDoggy_c::Type;

// Drives the phase entries' shared rules and the phase manager's draws with small test entries,
// and counts the content filed at boot. An entry files itself in the manager's bag for its type
// and difficulty on construction, so the order in which a test builds its entries decides what a
// draw can return. The manager, the skill object and the catalogue are shared, so tests set bag
// cursors, timers and skill state themselves before reading them. The fall-speed helper gives the
// speed and skill tests a known fraction T to work from.
class EntriesAndBagsTest : public PhaseFixture
{
protected:
    // The game's fall-speed fraction T as the hero's speed between its two bounds.
    static void SetFallT(float t)
    {
        // The speed is linear in t: 0 gives kInitialSpeed, 1 gives kFreefallTerminalVelocity and
        // 0.5 lies halfway. The speed factor is pinned to 1 together with it, and GetFallSpeedT
        // has to read the same fraction back.
        Game()->m_tickSpeedFactor = 1.0f;
        Game()->m_tickFallSpeed =
            Gravlin::GravlinGame_c::kInitialSpeed +
            t * (Gravlin::GravlinGame_c::kFreefallTerminalVelocity - Gravlin::GravlinGame_c::kInitialSpeed);
    }
};
} // namespace

TEST_F(EntriesAndBagsTest, TheFallSpeedFollowsTheBandsAndTheCanopy)
{
    // One sample of T with the speed and the time modifier expected for it.
    struct Row
    {
        float t;
        float speed;
        float modifier;
    };
    // The rows sit on both sides of the band edges: 0.339 still gives 1400 while 0.34 gives 2200,
    // and 0.999 gives 2600 while 1.0 gives 3200. The modifier is 1 - 0.75 * (speed - 1000) / 2200,
    // so 1400 gives about 0.864 and 3200 gives exactly 0.25.
    Row const rows[] = {{0.0f, 1400.0f, 1.0f - 0.75f * 400.0f / 2200.0f},
                        {0.339f, 1400.0f, 1.0f - 0.75f * 400.0f / 2200.0f},
                        {0.34f, 2200.0f, 1.0f - 0.75f * 1200.0f / 2200.0f},
                        {0.7f, 2600.0f, 1.0f - 0.75f * 1600.0f / 2200.0f},
                        {0.999f, 2600.0f, 1.0f - 0.75f * 1600.0f / 2200.0f},
                        {1.0f, 3200.0f, 0.25f}};
    for (Row const& row : rows)
    {
        SetFallT(row.t);
        // Checks the setup before the result: if T does not come back as written, the expectations
        // below would be testing another band.
        ASSERT_NEAR(Game()->GetFallSpeedT(), row.t, 1e-5f);
        EXPECT_FLOAT_EQ(PhaseEntry_c::GetCurrentFallSpeed(), row.speed) << row.t;
        EXPECT_NEAR(PhaseEntry_c::GetCurrentFallSpeedTimeModifier(), row.modifier, 1e-5f) << row.t;
    }
    SetFallT(1.0f);
    // T is still 1 here, so without the canopy the speed would be 3200. With it the speed is 1000,
    // and the modifier formula then gives 1 - 0 = 1.
    m_hero->GetPhysicsBasedState()->m_parachuteState = 1;
    ASSERT_TRUE(m_hero->IsParachuteOpen());
    EXPECT_FLOAT_EQ(PhaseEntry_c::GetCurrentFallSpeed(), 1000.0f) << "the canopy overrides T";
    EXPECT_FLOAT_EQ(PhaseEntry_c::GetCurrentFallSpeedTimeModifier(), 1.0f);
    // Closes the canopy again so the hero does not leave the test with it open.
    m_hero->GetPhysicsBasedState()->m_parachuteState = 0;
}

// An object below the line keeps the threshold unpassed; dead objects pass it and leave the list.
TEST_F(EntriesAndBagsTest, TheScreenThresholdAndTheBaseFinishSkipDeadObjects)
{
    // The last argument is how many objects a spawn makes; they are reached through m_made, in
    // order.
    Counted<PhaseEntryFlak_c> entry("THRESHOLD_TEST", 2, TYPE::FLAK, 2);
    Engine::Camera::Camera_c* camera = Engine::GameBase_c::GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    b2Vec2 const size = Gravlin::EffectSprites::WindowSize();
    // Window y grows upward, so a quarter of the height lies below the middle line and three
    // quarters above it. The points are converted because entities are placed in world
    // coordinates.
    b2Vec2 const low = camera->ConvertScreenToWorld(b2Vec2(0.5f * size.x, 0.25f * size.y));
    b2Vec2 const high = camera->ConvertScreenToWorld(b2Vec2(0.5f * size.x, 0.75f * size.y));
    entry.Reset();
    entry.Spawn();
    // Spawn is called directly here, so the test raises the flag by hand. Otherwise the last
    // check, that finishing lowers it, could pass without anything having happened.
    entry.m_isSpawned = true;
    entry.m_made[0]->SetPosition(low);
    entry.m_made[1]->SetPosition(high);
    EXPECT_FALSE(entry.PassedScreenThreshold(0.5f, 4.0f, false)) << "one object below the middle";
    entry.m_made[0]->SetPosition(high);
    // Both objects are now at three quarters of the height, above the line at one half, so the
    // same call changes its answer.
    EXPECT_TRUE(entry.PassedScreenThreshold(0.5f, 4.0f, false));
    EXPECT_FALSE(entry.PassedScreenThreshold(0.5f, 4.0f, true)) << "the skill factor lifts the line";
    EXPECT_FALSE(entry.IsFinished());
    EXPECT_TRUE(entry.m_isSpawned);
    // Deletes one object behind the entry's back while its list still has a slot for it. The other
    // object is moved below the line, so the next check can fail to pass because of the live
    // object alone.
    entry.m_made[1]->PrepareForDeletion();
    delete entry.m_made[1].Get();
    entry.m_made[0]->SetPosition(low);
    EXPECT_FALSE(entry.PassedScreenThreshold(0.5f, 4.0f, false)) << "the live one still counts";
    EXPECT_FALSE(entry.IsFinished());
    EXPECT_EQ(entry.m_spawnedEntities.size(), 1u) << "the dead one left the list";
    entry.KillSpawned();
    // Asked before IsFinished, so the threshold has to cope with a list that may still hold dead
    // objects.
    EXPECT_TRUE(entry.PassedScreenThreshold(0.5f, 4.0f, false)) << "a list of dead objects passes";
    EXPECT_TRUE(entry.IsFinished());
    EXPECT_TRUE(entry.m_spawnedEntities.empty());
    EXPECT_FALSE(entry.m_isSpawned);

    // With a count of 0 the list is empty from the start, which must read as finished and as past
    // the threshold rather than as still waiting.
    Counted<PhaseEntryFlak_c> empty("THRESHOLD_EMPTY", 2, TYPE::FLAK, 0);
    empty.Spawn();
    EXPECT_TRUE(empty.IsFinished()) << "a spawn that made nothing finishes at once";
    EXPECT_TRUE(empty.PassedScreenThreshold(0.5f, 4.0f, false));
}

TEST_F(EntriesAndBagsTest, FindReturnsTheFirstOfTwoNamesakes)
{
    // Both are registered as they are constructed, so the one built first is the one Find meets
    // first. Anyone adding a second entry under an existing name cannot reach it by name.
    Counted<PhaseEntryFlak_c> first("TWIN", 2, TYPE::FLAK, 0);
    Counted<PhaseEntryFlak_c> second("TWIN", 2, TYPE::FLAK, 0);
    EXPECT_EQ(PhaseEntry_c::Find("TWIN"), &first);
    EXPECT_EQ(PhaseEntry_c::Find("twin"), nullptr) << "names compare exactly";
    EXPECT_NE(PhaseEntry_c::Find("W_Snow"), nullptr) << "the catalogue's weather is found by name";
}

// Type 1 (MINES_HARD) holds no content: the test's entries are the only ones in its bags.
TEST_F(EntriesAndBagsTest, BagsYieldEveryEntryWithoutRepeatsAcrossReshuffles)
{
    // These two draws come before any entry is built in this bag, so they see it empty.
    EXPECT_EQ(Phases().GetRandomEntry(TYPE::MINES_HARD, 4), nullptr) << "an empty bag";
    EXPECT_EQ(Phases().GetRandomEntry(99, 1), nullptr) << "a type out of range";
    Counted<PhaseEntryFlak_c> only("ONLY", 4, TYPE::MINES_HARD, 0);
    // A bag of one has to repeat its entry, so the rule against repeats cannot apply and the draw
    // must neither fail nor loop.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Phases().GetRandomEntry(TYPE::MINES_HARD, 4), &only);
    }
    EXPECT_EQ(Phases().m_entryBagCursor[TYPE::MINES_HARD][4], 0u) << "one entry leaves the cursor alone";

    Counted<PhaseEntryFlak_c> a("BAG_A", 5, TYPE::MINES_HARD, 0);
    Counted<PhaseEntryFlak_c> b("BAG_B", 5, TYPE::MINES_HARD, 0);
    // Starting at slot 0 makes the first two draws follow the order of construction. The third
    // draw opens a new round, and since B was just drawn, A is the one result that does not
    // repeat, whatever the shuffle does.
    Phases().m_entryBagCursor[TYPE::MINES_HARD][5] = 0;
    EXPECT_EQ(Phases().GetRandomEntry(TYPE::MINES_HARD, 5), &a);
    EXPECT_EQ(Phases().GetRandomEntry(TYPE::MINES_HARD, 5), &b);
    EXPECT_EQ(Phases().GetRandomEntry(TYPE::MINES_HARD, 5), &a) << "never B twice in a row";

    Counted<PhaseEntryFlak_c> c("BAG_C", 5, TYPE::MINES_HARD, 0);
    // A fixed seed makes the long run below repeatable, so the counts do not vary from one run to
    // the next.
    srand48(3);
    PhaseEntry_c* last = nullptr;
    std::map<PhaseEntry_c*, int> seen;
    for (int i = 0; i < 10000; ++i)
    {
        PhaseEntry_c* const drawn = Phases().GetRandomEntry(TYPE::MINES_HARD, 5);
        // Compares neighbouring draws, including the last of one round and the first of the next,
        // where a reshuffle could put the same entry twice in a row. For the first draw, with last
        // still null, it proves that something was drawn.
        ASSERT_NE(drawn, last) << "draw " << i;
        last = drawn;
        ++seen[drawn];
    }
    EXPECT_EQ(seen.size(), 3u);
    for (auto const& [entry, n] : seen)
    {
        // Three entries share 10000 draws, about 3333 each. The bound of 3000 leaves slack yet
        // fails if one entry is favoured.
        EXPECT_GT(n, 3000) << entry->m_name;
    }
}

TEST_F(EntriesAndBagsTest, DrawsByClassFindNothingWithoutAnEligibleEntry)
{
    // With the catalogue's flak entry set aside the class holds none of difficulty 0 to 5; only
    // difficulty 6 is skipped.
    SetAsideAll<PhaseEntryFlak_c> aside;
    EXPECT_EQ(Phases().GetRandomSpawnByType(TYPE::FLAK), nullptr) << "no entry: null, not a division by zero";
    // A class whose sole entry is of a skipped difficulty is a different case from an empty class:
    // there is something filed, but redrawing until it fits would not end.
    Counted<PhaseEntryFlak_c> boss("FLAK_BOSS", 6, TYPE::FLAK, 0);
    EXPECT_EQ(Phases().GetRandomSpawnByType(TYPE::FLAK), nullptr)
        << "only difficulty 6: null, no endless redraw";
    Counted<PhaseEntryFlak_c> flak("FLAK", 2, TYPE::FLAK, 0);
    // The boss entry is still filed beside this one, so fifty equal answers also show that
    // difficulty 6 stays out of the draw.
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ(Phases().GetRandomSpawnByType(TYPE::FLAK), &flak);
    }
    // The mine entries of the formation table are there from boot.
    for (int type : {static_cast<int>(TYPE::ZEP_GUNSHIP), TYPE::kCount})
    {
        PhaseEntry_c* const drawn = Phases().GetRandomSpawnByType(type);
        ASSERT_NE(drawn, nullptr) << type;
        EXPECT_NE(dynamic_cast<PhaseEntryMines_c*>(drawn), nullptr) << "unmapped types draw mines";
        EXPECT_EQ(drawn->GetType(), TYPE::MINES);
    }
}

TEST_F(EntriesAndBagsTest, ThePalBagSkipsKindsPresentAndAnswersNineWhenAllArePresent)
{
    // Replaces the bag with three known kinds and rewinds the cursor, so the answers depend on the
    // exclusion list alone.
    Phases().m_palBag = {Pal::Normal, Pal::CoinMagnet, Pal::Girl};
    Phases().m_palBagCursor = 0;
    EXPECT_EQ(Phases().GetRandomPet({Pal::Normal, Pal::CoinMagnet, Pal::Girl}), Pal::None);
    std::set<int> offered;
    // Thirty draws give both remaining kinds ample chance to appear; the set comparison afterwards
    // demands that both were offered and nothing else was.
    for (int i = 0; i < 30; ++i)
    {
        int const kind = Phases().GetRandomPet({Pal::Normal});
        EXPECT_NE(kind, Pal::Normal);
        offered.insert(kind);
    }
    EXPECT_EQ(offered, (std::set<int>{Pal::CoinMagnet, Pal::Girl}));
    std::size_t const before = Phases().m_palBag.size();
    Phases().CheckForNewPets();
    EXPECT_EQ(Phases().m_palBag.size(), before + 3) << "three kinds more each run";
    Phases().m_palBag.clear();
    EXPECT_EQ(Phases().GetRandomPet({}), Pal::None) << "an empty bag";
}

TEST_F(EntriesAndBagsTest, TheHealthCountdownKeepsTenSecondsBeforeTheNextPal)
{
    // Two cases: with 4 s left the pal's timer is raised to 10 and its x is cleared to -1; with 12
    // s left both the timer and the x of 250 stay as they were.
    for (auto [left, expected, x] : {std::tuple{4.0f, 10.0f, -1.0f}, std::tuple{12.0f, 12.0f, 250.0f}})
    {
        Phases().m_palBalloonTimer = left;
        Phases().m_palBalloonX = 250.0f;
        Phases().ResetHealthBalloonSpawn();
        EXPECT_FLOAT_EQ(Phases().m_palBalloonTimer, expected);
        EXPECT_FLOAT_EQ(Phases().m_palBalloonX, x);
        // The new health delay is drawn from a range, so the test checks its bounds, 30 up to but
        // not including 40.
        EXPECT_GE(Phases().m_healthBalloonTimer, 30.0f);
        EXPECT_LT(Phases().m_healthBalloonTimer, 40.0f);
    }
    // Sets an override first, so that the -1 expected below shows the reset cleared it.
    Phases().m_palOverride = 3;
    Phases().ResetDoggySpawn(true);
    EXPECT_GE(Phases().m_palBalloonTimer, 15.0f);
    EXPECT_LT(Phases().m_palBalloonTimer, 20.0f);
    EXPECT_EQ(Phases().m_palOverride, -1);
}

TEST_F(EntriesAndBagsTest, TheSkillFactorRunsFromThreeToFiveWithTheFallSpeed)
{
    Gravlin::PhaseSkill_c& skill = Gravlin::PhaseSkill_c::Instance();
    SetFallT(0.5f);
    // At T 0.5 the factor's upper end is 4. Level 50 lands halfway between 4 and 1, at 2.5, and
    // level 100 reaches 1.
    skill.SetSkillLevel(50.0f);
    EXPECT_FLOAT_EQ(skill.m_factor, 2.5f);
    skill.SetSkillLevel(100.0f);
    EXPECT_FLOAT_EQ(skill.m_factor, 1.0f);
    // The factor starts this loop at 1, left by level 100. One Process call per row brings it to 3
    // + 2 * T, so T 0.5 gives 4.
    for (auto [t, factor] : {std::pair{0.0f, 3.0f}, std::pair{0.5f, 4.0f}, std::pair{1.0f, 5.0f}})
    {
        SetFallT(t);
        skill.Process(kFrame);
        EXPECT_FLOAT_EQ(skill.m_factor, factor) << t;
    }
    // The skill object is shared, so it is brought back to the factor for T 0 before the test
    // ends.
    SetFallT(0.0f);
    skill.Process(kFrame);
}

// The content made at boot, filed by (type, difficulty): the catalogue's 113 entries in their bags, the
// 73 formation entries under the formation types, the seven fixed and random phases in their
// difficulties' tables, and every name that phases and boss triggers look up.
TEST_F(EntriesAndBagsTest, TheCatalogueFilesEveryEntryUnderItsTypeAndDifficulty)
{
    // One bag, named by type and difficulty, and the number of entries it must hold.
    struct Row
    {
        TYPE::Enum type;
        int difficulty;
        std::size_t count;
    };
    Row const rows[] = {
        {TYPE::SECRET_PLANS, 0, 1},
        {TYPE::ZEP_BOUNCE, 0, 2},
        {TYPE::BULLION, 0, 1},
        {TYPE::MISSILES, 1, 6},
        {TYPE::WEATHER, 1, 10},
        {TYPE::BOMBER, 1, 1},
        {TYPE::BOMBER_HARD, 1, 1},
        {TYPE::SIDEWINDER, 1, 1},
        {TYPE::SIDEWINDER_HARD, 1, 1},
        {TYPE::FOKKER, 1, 63},
        {TYPE::ZEP_BOUNCE, 1, 2},
        {TYPE::ZEP_BOUNCE_HARD, 1, 1},
        {TYPE::ZEP_WRECKING_BALL, 3, 1},
        {TYPE::ZEP_WRECKING_BALL_HARD, 3, 1},
        {TYPE::ZEP_NUCLEAR, 3, 1},
        {TYPE::DELAY, 1, 1},
        {TYPE::ZEP_PIRATE, 3, 1},
        {TYPE::RODIV_UVEDE, 6, 1},
        {TYPE::FOKKER, 6, 3},
        {TYPE::ZEP_GUNSHIP, 6, 2},
        {TYPE::ZEP_PIRATE, 6, 1},
        {TYPE::FLAK, 2, 1},
        {TYPE::TRAINING_PARACHUTE, 0, 1},
    };
    // Adds up the expected counts of the table, 104, and of the nine cages, to reach 113. A row
    // added to the table has to be matched in that total.
    std::size_t catalogue = 0;
    for (Row const& row : rows)
    {
        EXPECT_EQ(Phases().m_entryBags[row.type][row.difficulty].size(), row.count)
            << "type " << row.type << " difficulty " << row.difficulty;
        catalogue += row.count;
    }
    for (int type = 20; type <= 28; ++type) // the nine pal cages
    {
        EXPECT_EQ(Phases().m_entryBags[type][0].size(), 1u) << "pal cage type " << type;
        ++catalogue;
    }
    EXPECT_EQ(catalogue, 113u);
    EXPECT_TRUE(Phases().m_entryBags[TYPE::FOKKER_HARD][1].empty()); // "GunshipRun" draws nothing there
    std::size_t formations = 0;
    std::size_t all = 0;
    // Walks every bag, not just those listed above. Since 113 + 73 = 186, an entry filed in a bag
    // the table does not name would push the grand total over and fail the test.
    for (int type = 0; type < TYPE::kCount; ++type)
    {
        for (int difficulty = 0; difficulty < DIFFICULTY::kCount; ++difficulty)
        {
            std::size_t const n = Phases().m_entryBags[type][difficulty].size();
            all += n;
            bool const formation = type == TYPE::MINES || type == TYPE::MINES_HARD ||
                                   type == TYPE::HELI_MINES || type == TYPE::COINS;
            formations += formation ? n : 0;
        }
    }
    EXPECT_EQ(formations, 73u);
    EXPECT_EQ(all, 186u);
    // "RODIV_UVEDE", "GUNSHIP1", "GUNSHIP2", "PIRATE1", "GunshipRun" at 6; "PIRATE", "Start" at 1.
    EXPECT_EQ(Phases().m_phaseTables[6].size(), 5u);
    // Five phases at difficulty 6 and two at difficulty 1 make up the seven.
    EXPECT_EQ(Phases().m_phaseTables[1].size(), 2u);
}
