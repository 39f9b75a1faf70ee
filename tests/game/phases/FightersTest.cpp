// The fighter and bomber entries in the booted game on the null backend: each pattern's path in
// window points and the facing, the planes' start times, their warnings and the one alert, the hard
// planes' burst, bad patterns; the bombers' load-outs and their swap for rocket carriers, the first
// spawns of the catalogue's entries, the pattern list wrapping, and the catalogue's fighter and
// bomber rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Source.h"
#include "engine/core/GameBase.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/core/EffectSprites.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/craft/EntityBomber.h"
#include "game/phases/Phase.h"
#include "game/phases/PhaseEntryBombers.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "game/phases/PhaseManager.h"
#include "tests/game/entities/player/FallingHeroFixture.h"

namespace
{
using Gravlin::PhaseEntryBombers_c;
using Gravlin::PhaseEntryFokkers_c;
using Gravlin::Entity::EntityAircraft_c;
using Gravlin::Entity::EntityBomber_c;
using Gravlin::Navigation::NavigationManager_c;
using Pattern = PhaseEntryFokkers_c::FokkerPattern;
using FokkerData = PhaseEntryFokkers_c::FokkerData;
using BomberPattern = PhaseEntryBombers_c::BomberPattern;
using Payload = EntityBomber_c::Types;
// Cast to the enum type that the entry constructors take. The fighter count at the end skips this
// difficulty, so entries a test builds with it do not disturb that count.
auto const kBoss = static_cast<Gravlin::DIFFICULTY::Enum>(Gravlin::DIFFICULTY::kBoss);

b2Vec2 ToScreen(b2Vec2 const& world)
{
    return Gravlin::EffectSprites::WorldToScreen(world);
}

// Without a camera the distance passes through unscaled, so the helper still returns a number
// instead of dereferencing null.
float ScreenDistance(float world)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertWorldDistanceToScreenDistance(world) : world;
}

// The first frame (1-based) on which the script moves its position; -1 within the cap.
int FirstMovingFrame(NavigationManager_c& script, int cap = 600)
{
    // The script is really advanced, not copied, so after this call it stands just past its wait
    // and a second measurement would start from there.
    b2Vec2 const start = script.GetPosition();
    for (int frame = 1; frame <= cap; ++frame)
    {
        script.Process(1.0f / 60.0f);
        // Exact comparison is enough, because the position is meant to stay untouched during the
        // wait. A wait of 1.3 s is 78 frames, so the answer should be close to 78.
        if (script.GetPosition() != start)
        {
            return frame;
        }
    }
    return -1;
}

// Gives each test a booted game with a falling hero and a clean baseline for what its own spawns
// add. Tests spawn craft through the entries or the static spawn functions, then step each plane's
// navigation script by hand at 1/60 s and compare waypoints in window points. Craft are removed
// between cases and again at teardown, but their warning markers stay in the effects list, so
// marker counts add up within a test.
class CraftEntriesTest : public GameTest::FallingHero
{
protected:
    void SetUp() override
    {
        FallingHero::SetUp();
        m_window = Gravlin::EffectSprites::WindowSize();
        // Remembers where this test's own effects begin in the list; Warnings starts reading from
        // this index and so ignores markers that were there before.
        m_effectsBefore = Live()->m_effectsManager.GetEffects().size();
        // The alert sound pointer is static and shared. Clearing it first means that a non-null
        // pointer later in the test comes from that test's own spawn.
        Gravlin::Phase_c::m_sharedWarningSoundPtr.reset();
    }
    void TearDown() override
    {
        // The craft go before the base class takes the game down, while the game they belong to is
        // still up.
        DeleteCraft();
        Gravlin::Phase_c::m_sharedWarningSoundPtr.reset();
        FallingHero::TearDown();
    }
    static void DeleteCraft()
    {
        // Gathers the craft first and deletes them in a second loop, so that no entity is
        // destroyed while the walk over the entities is still running.
        std::vector<Engine::Entity::Entity_c*> doomed;
        Engine::Entity::Entity_c::ForEach(
            [&](Engine::Entity::Entity_c& entity)
            {
                // Matched by name rather than by class. Bombers go by this name too, which is why
                // the bomber tests can use the same clean-up and then count again from zero.
                if (entity.GetName().GetName() == "Aircraft")
                {
                    doomed.push_back(&entity);
                }
            });
        for (Engine::Entity::Entity_c* entity : doomed)
        {
            entity->PrepareForDeletion();
            delete entity;
        }
    }
    // The warning markers of this list added since the test began.
    std::vector<Engine::Effects::EffectsParticleSystem*> Warnings(std::string const& list) const
    {
        std::vector<Engine::Effects::EffectsParticleSystem*> found;
        auto const& effects = Live()->m_effectsManager.GetEffects();
        for (std::size_t i = m_effectsBefore; i < effects.size(); ++i)
        {
            // The effects list can hold other kinds of effect; the cast gives null for those and
            // they are skipped.
            auto* system = dynamic_cast<Engine::Effects::EffectsParticleSystem*>(effects[i]);
            if (system != nullptr && system->GetPlistName() == list)
            {
                found.push_back(system);
            }
        }
        return found;
    }
    // The spawned entities of an entry, in spawn order.
    template <typename T>
    static std::vector<T*> Spawned(Gravlin::PhaseEntry_c const& entry)
    {
        std::vector<T*> out;
        for (auto const& pointer : entry.m_spawnedEntities)
        {
            // The cast is unchecked, so T has to be the class the entry really spawns.
            out.push_back(static_cast<T*>(pointer->Get()));
        }
        return out;
    }
    b2Vec2 WayPointOnScreen(NavigationManager_c const& script, std::size_t index) const
    {
        // Waypoints are stored in world coordinates, while the tests state their expectations in
        // window points.
        return ToScreen(script.GetWayPoint(index)->GetPosition());
    }

    // Window size in points, read once at setup and used for every expected position.
    b2Vec2 m_window{0.0f, 0.0f};
    std::size_t m_effectsBefore = 0;
};

// ---- fighters ----
TEST_F(CraftEntriesTest, EachPatternEntersAndLeavesWhereItShouldFacingItsWay)
{
    float const w = m_window.x;
    float const h = m_window.y;
    // Off centre on purpose of the check: with 0.5 a path measured from the wrong edge would give
    // the same numbers.
    float const p = 0.3f;
    struct Row
    {
        int pattern;
        std::size_t points;
        // First and last waypoint as (w factor, h factor, margins) for x and y: value = f_w w + f_h h +
        // k m.
        float firstX[3], firstY[3], lastX[3], lastY[3];
        bool facesLeft;
    };
    // Reading a row: for pattern 0, firstX {1, 0, 1} means w + m, just beyond the right edge, and
    // lastX {0, 0, -1} means -m, beyond the left. Patterns 6 and 7 take their x as {0, p, 0},
    // which is p times the window height, not its width. Patterns 8 and 9 turn and leave over the
    // top at half the width.
    Row const rows[] = {
        {0, 4, {1, 0, 1}, {0, p, 0}, {0, 0, -1}, {0, p, 0}, true},
        {1, 4, {1, 0, 1}, {0, p, 0}, {0, 0, -1}, {0, p, 0}, true},
        {2, 4, {0, 0, -1}, {0, p, 0}, {1, 0, 1}, {0, p, 0}, false},
        {3, 4, {0, 0, -1}, {0, p, 0}, {1, 0, 1}, {0, p, 0}, false},
        {4, 2, {1, 0, 1}, {0, p, 0}, {0, 0, -1}, {0, p, 0}, true},
        {5, 2, {0, 0, -1}, {0, p, 0}, {1, 0, 1}, {0, p, 0}, false},
        {6, 2, {0, p, 0}, {0, 1, 1}, {0, p, 0}, {0, 0, -1}, true},
        {7, 2, {0, p, 0}, {0, 0, -1}, {0, p, 0}, {0, 1, 1}, true},
        {8, 4, {1, 0, 1}, {0, p, 0}, {0.5f, 0, 0}, {0, 1, 1}, true},
        {9, 4, {0, 0, -1}, {0, p, 0}, {0.5f, 0, 0}, {0, 1, 1}, false},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.pattern);
        EntityAircraft_c* const plane =
            PhaseEntryFokkers_c::SpawnFokker(static_cast<Pattern::Enum>(row.pattern), p, 0.0f, false, 1.0f);
        NavigationManager_c& script = plane->m_navigationManager;
        // The margin is the plane's culling half width at base scale 3, plus ten percent, turned
        // into window points. Starting that far out keeps the plane out of sight until it moves
        // in.
        float const m = ScreenDistance(3.0f * plane->GetCullingHalfWidth() * 1.1f);
        // Evaluates one triple from the table. The margin depends on the plane just spawned, so
        // this has to be built anew for each row.
        auto at = [&](float const(&f)[3]) { return f[0] * w + f[1] * h + f[2] * m; };
        ASSERT_EQ(script.GetWayPointCount(), row.points);
        b2Vec2 const first = WayPointOnScreen(script, 0);
        b2Vec2 const last = WayPointOnScreen(script, row.points - 1);
        EXPECT_NEAR(first.x, at(row.firstX), 0.5f);
        EXPECT_NEAR(first.y, at(row.firstY), 0.5f);
        EXPECT_NEAR(last.x, at(row.lastX), 0.5f);
        EXPECT_NEAR(last.y, at(row.lastY), 0.5f);
        // The vertical patterns 6 and 7 have no sideways direction of their own and use the
        // left-facing side.
        EXPECT_EQ(plane->IsMirrored(), row.facesLeft);
        EXPECT_EQ(plane->GetPosition(), script.GetPosition()) << "placed on its start";
        EXPECT_EQ(plane->GetBaseScaleX(), 3.0f) << "scale 1.0 is the default";

        // The whole script flies and ends within a few seconds, leaving the window.
        int frames = 0;
        // Process answers true once the script is over. The cap of 1200 frames, 20 seconds, turns
        // a script that does not end into a failed check instead of a hang.
        while (!script.Process(1.0f / 60.0f) && frames < 1200)
        {
            ++frames;
            ASSERT_TRUE(std::isfinite(script.GetPosition().x) && std::isfinite(script.GetPosition().y));
        }
        EXPECT_LT(frames, 1200) << "the script ends";
        b2Vec2 const end = ToScreen(script.GetPosition());
        // Any side will do here, because the exact exit point was already compared through the
        // last waypoint.
        EXPECT_TRUE(end.x < 0.0f || end.x > w || end.y < 0.0f || end.y > h)
            << "ends outside the window at " << end.x << ", " << end.y;
        DeleteCraft();
    }
}

TEST_F(CraftEntriesTest, ThreePlanesSetOffAfterOneSecondThenEvery0Point3WithOneWarningAndOneAlert)
{
    // The record asks for three planes at 0.3 of the height, a position step of 0, and 0.3 s
    // between starts.
    PhaseEntryFokkers_c entry("TEST_FIGHTERS", kBoss,
                              FokkerData{1.0f, Pattern::LoopUpFromRight, 3, 0.3f, 0.0f, 0.3f, 0.0f});
    entry.Spawn();
    std::vector<EntityAircraft_c*> const planes = Spawned<EntityAircraft_c>(entry);
    ASSERT_EQ(planes.size(), 3u);
    auto const warnings = Warnings("Gravlin/Particles/WARNING_FOCKERS.plist");
    ASSERT_EQ(warnings.size(), 1u) << "a position step of 0 announces the first plane only";
    EXPECT_EQ(warnings[0]->GetStartDelay(), 0.0f);
    // The plane itself starts a margin beyond the right edge; its marker is pulled back to the
    // edge so that it can be seen.
    EXPECT_NEAR(warnings[0]->getPosition().x, m_window.x, 0.01f) << "clamped onto the right edge";
    EXPECT_NEAR(warnings[0]->getPosition().y, 0.3f * m_window.y, 0.5f);
    EXPECT_NE(Gravlin::Phase_c::m_sharedWarningSoundPtr, nullptr) << "the alert";
    // Each plane waits 1 s and then 0.3 s times its index: 1.0, 1.3 and 1.6.
    float const expected[] = {1.0f, 1.3f, 1.6f};
    for (std::size_t i = 0; i < planes.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(planes[i]->GetBaseScaleX(), 3.0f);
        EXPECT_NEAR(ToScreen(planes[i]->GetPosition()).y, 0.3f * m_window.y, 0.5f);
        float const moving = static_cast<float>(FirstMovingFrame(planes[i]->m_navigationManager)) / 60.0f;
        // The script moves in whole frames, so the start may be off by a frame; one and a half
        // frames, 0.025 s, allows for that yet is far below the 0.3 s step.
        EXPECT_NEAR(moving, expected[i], 1.5f / 60.0f);
    }
    EXPECT_FALSE(entry.IsFinished()) << "its planes are still there";
    DeleteCraft();
    // The planes were deleted from outside, so the entry has to notice their loss by itself.
    EXPECT_TRUE(entry.IsFinished()) << "finished once every plane is gone";
}

TEST_F(CraftEntriesTest, ASteppedRecordWarnsForEveryPlaneOnTheWindowEdge)
{
    // With a null list no entry keeps these planes; the clean-up at teardown finds them by name.
    // The four planes sit at 0.5, 0.6, 0.7 and 0.8 of the height.
    PhaseEntryFokkers_c::SpawnFokkers(FokkerData{1.0f, Pattern::WeaveLeftToRight, 4, 0.5f, 0.1f, 0.3f, 0.0f},
                                      false, nullptr);
    auto const warnings = Warnings("Gravlin/Particles/WARNING_FOCKERS.plist");
    ASSERT_EQ(warnings.size(), 4u);
    for (std::size_t k = 0; k < warnings.size(); ++k)
    {
        SCOPED_TRACE(k);
        // Each marker is delayed as its plane is, without the 1 s wait: 0, 0.3, 0.6 and 0.9 s. The
        // marker therefore comes up a second before its plane sets off.
        EXPECT_NEAR(warnings[k]->GetStartDelay(), 0.3f * static_cast<float>(k), 1e-5f);
        EXPECT_EQ(warnings[k]->getPosition().x, 0.0f) << "clamped onto the left edge";
        EXPECT_NEAR(warnings[k]->getPosition().y, (0.5f + 0.1f * static_cast<float>(k)) * m_window.y, 0.5f);
        // With no sideways spread, the particles start on the edge itself and not beyond it.
        EXPECT_EQ(warnings[k]->getPosVar().x, 0.0f);
    }
}

TEST_F(CraftEntriesTest, OnlyHardPlanesOnTheVerticalPatternsFireTheirBurst)
{
    // Every pattern is flown both ways, so the test also shows that the hard flag alone, or a
    // vertical pattern alone, sets no burst.
    for (int pattern = 0; pattern <= 9; ++pattern)
    {
        for (bool hard : {false, true})
        {
            SCOPED_TRACE(std::to_string(pattern) + (hard ? " hard" : " normal"));
            EntityAircraft_c* const plane =
                PhaseEntryFokkers_c::SpawnFokker(static_cast<Pattern::Enum>(pattern), 0.5f, 0.2f, hard, 1.0f);
            // Past the two waits (1 s and 0.2 s): the burst, when there is one, has been written.
            for (int frame = 0; frame < 75; ++frame)
            {
                plane->m_navigationManager.Process(1.0f / 60.0f);
            }
            bool const fires = hard && (pattern == 6 || pattern == 7);
            // A plain comparison works because 0.25 and 0 are exact in floating point.
            EXPECT_EQ(plane->m_firingDelay, fires ? 0.25f : 0.0f);
            EXPECT_EQ(plane->m_firingDuration, fires ? 0.25f : 0.0f);
            DeleteCraft();
        }
    }
}

TEST_F(CraftEntriesTest, BadPatternsAndCountsAndBigPlanes)
{
    // A pattern outside 0 to 9: no path, placed at the origin, its script over after the 1 s wait.
    for (int pattern : {-1, 10, 1000})
    {
        SCOPED_TRACE(pattern);
        // A delay of 3 s and the hard flag are passed as well, yet the script ends after 1 s:
        // without a path neither adds anything to it.
        EntityAircraft_c* const plane =
            PhaseEntryFokkers_c::SpawnFokker(static_cast<Pattern::Enum>(pattern), 0.5f, 3.0f, true, 1.0f);
        NavigationManager_c& script = plane->m_navigationManager;
        EXPECT_EQ(script.GetWayPointCount(), 0u);
        EXPECT_EQ(script.GetPosition(), b2Vec2(0.0f, 0.0f));
        // Starts at 1 because the call that ends the loop is not counted inside it.
        int frames = 1;
        while (!script.Process(1.0f / 60.0f) && frames < 600)
        {
            ++frames;
        }
        EXPECT_NEAR(static_cast<float>(frames) / 60.0f, 1.0f, 1.5f / 60.0f);
        DeleteCraft();
    }
    // Count 0 spawns nothing.
    PhaseEntryFokkers_c nothing("TEST_NO_FIGHTERS", kBoss,
                                FokkerData{1.0f, Pattern::WeaveRightToLeft, 0, 0.5f, 0.1f, 0.3f, 0.0f});
    // The entry must finish at once, or a phase waiting for its planes would wait for planes that
    // were not made.
    nothing.Spawn();
    EXPECT_TRUE(nothing.m_spawnedEntities.empty());
    EXPECT_TRUE(Warnings("Gravlin/Particles/WARNING_FOCKERS.plist").empty());
    EXPECT_TRUE(nothing.IsFinished());
    // Huge steps put planes far outside the window; their warnings still sit on its edge.
    PhaseEntryFokkers_c::SpawnFokkers(FokkerData{1.0f, Pattern::DiveDown, 2, -50.0f, 100.0f, 1e4f, 0.0f},
                                      false, nullptr);
    // The check above found no markers so far, so the ones read here belong to these two planes.
    for (auto* warning : Warnings("Gravlin/Particles/WARNING_FOCKERS.plist"))
    {
        EXPECT_GE(warning->getPosition().x, 0.0f);
        EXPECT_LE(warning->getPosition().x, m_window.x);
        EXPECT_GE(warning->getPosition().y, 0.0f);
        EXPECT_LE(warning->getPosition().y, m_window.y);
    }
    DeleteCraft();
    // The escorts' scale 5.5 makes a larger plane with a wider margin.
    EntityAircraft_c* const normal =
        PhaseEntryFokkers_c::SpawnFokker(Pattern::WeaveRightToLeft, 0.5f, 0.0f, false, 1.0f);
    EntityAircraft_c* const big =
        PhaseEntryFokkers_c::SpawnFokker(Pattern::WeaveRightToLeft, 0.5f, 0.0f, false, 5.5f);
    EXPECT_EQ(big->GetBaseScaleX(), 5.5f);
    EXPECT_GT(WayPointOnScreen(big->m_navigationManager, 0).x,
              WayPointOnScreen(normal->m_navigationManager, 0).x);
}

// ---- bombers ----
TEST_F(CraftEntriesTest, TheLoadOutTable)
{
    // The index is the pattern number. The characters go in pairs for the left, middle and right
    // bomber, each pair being its first and second slot: "001100" loads the middle one fully, and
    // "100001" gives the left its first slot and the right its second.
    char const* const table[] = {
        "111111", "101010", "110011", "000111", "111000", "110000", "001100", "000011",
        "100001", "010010", "110010", "010011", "101101", "111100", "001111", "011110",
    };
    for (int pattern = 0; pattern < 16; ++pattern)
    {
        // Starts with a leftover element, so a function that appended without clearing would give
        // seven characters and fail.
        std::vector<bool> loadOut = {true};
        PhaseEntryBombers_c::CreateLoadOut(static_cast<BomberPattern::Enum>(pattern), loadOut);
        std::string bits;
        for (bool bit : loadOut)
        {
            bits += bit ? '1' : '0';
        }
        EXPECT_EQ(bits, table[pattern]) << pattern;
    }
    for (int pattern : {-1, 16, 99})
    {
        // For a pattern outside the table the old contents must go too; a stale load-out would
        // still send bombers.
        std::vector<bool> loadOut = {true, true};
        PhaseEntryBombers_c::CreateLoadOut(static_cast<BomberPattern::Enum>(pattern), loadOut);
        EXPECT_TRUE(loadOut.empty()) << pattern;
    }
}

TEST_F(CraftEntriesTest, RocketCarriersTakeTheirTwoSlotsTheOtherWayRound)
{
    std::vector<bool> loadOut;
    // This pattern is "100001", so the two outer bombers carry one slot each and the middle pair
    // is empty. A single slot per bomber is what makes a swap visible.
    PhaseEntryBombers_c::CreateLoadOut(BomberPattern::LeftFirstRightSecond, loadOut);
    for (Payload::Enum payload : {Payload::Bombs, Payload::Sidewinders})
    {
        SCOPED_TRACE(payload);
        PhaseEntryBombers_c::SpawnBombers(payload, BomberPattern::LeftFirstRightSecond, 3, loadOut, nullptr);
        std::vector<EntityBomber_c*> bombers;
        // The bombers are read from their registry in the order they were made, so index 0 is the
        // left one and index 1 the right one.
        EntityBomber_c::Registry::ForEach([&](EntityBomber_c& bomber) { bombers.push_back(&bomber); });
        ASSERT_EQ(bombers.size(), 2u) << "the middle one does not fly";
        // Which of the two positions (first, second) each bomber loaded.
        auto first = [payload](EntityBomber_c const& b) {
            return payload == Payload::Bombs ? b.m_bomb1.Get() != nullptr
                                             : b.m_sidewindersA[0].Get() != nullptr;
        };
        auto second = [payload](EntityBomber_c const& b) {
            return payload == Payload::Bombs ? b.m_bomb2.Get() != nullptr
                                             : b.m_sidewindersB[0].Get() != nullptr;
        };
        bool const rockets = payload == Payload::Sidewinders;
        // With bombs the left bomber uses its first slot, as the load-out says; with rockets the
        // same bit fills the second slot, and the right bomber mirrors this.
        EXPECT_EQ(first(*bombers[0]), !rockets) << "left";
        EXPECT_EQ(second(*bombers[0]), rockets) << "left";
        EXPECT_EQ(first(*bombers[1]), rockets) << "right";
        EXPECT_EQ(second(*bombers[1]), !rockets) << "right";
        // Markers outlive the planes, so the rockets' two come on top of the bombs' two, giving 4.
        EXPECT_EQ(Warnings("Gravlin/Particles/WARNING_BOMBER.plist").size(), rockets ? 4u : 2u);
        DeleteCraft();
    }
}

TEST_F(CraftEntriesTest, TheFirstSpawnsOfTheCatalogueEntriesAndTheListWrappingAfterTen)
{
    float const w = m_window.x;
    float const h = m_window.y;
    auto* medium = static_cast<PhaseEntryBombers_c*>(Gravlin::PhaseEntry_c::Find("B_MEDIUM"));
    auto* hard = static_cast<Gravlin::PhaseEntrySidewindersHARD_c*>(Gravlin::PhaseEntry_c::Find("SW_HARD"));
    ASSERT_NE(medium, nullptr);
    ASSERT_NE(hard, nullptr);
    // These entries belong to the shared catalogue and keep their place in the pattern list
    // between spawns. The indices are saved here and put back at the end, and are set to 0 so that
    // the first spawns below are known.
    int const keptMedium = medium->m_patternIndex;
    int const keptHard = hard->m_patternIndex;
    medium->m_patternIndex = 0;
    hard->m_patternIndex = 0;

    // "B_MEDIUM" first: pattern 7, one bomb carrier at 5/6 with both bombs, in at 1000, out right.
    medium->Reset();
    medium->Spawn();
    std::vector<EntityBomber_c*> const one = Spawned<EntityBomber_c>(*medium);
    ASSERT_EQ(one.size(), 1u);
    NavigationManager_c& script = one[0]->m_navigationManager;
    // Pattern 7 is "000011" in the load-out table: both slots of the right bomber and nothing
    // else.
    EXPECT_EQ(one[0]->m_bomberType, Payload::Bombs);
    EXPECT_NE(one[0]->m_bomb1.Get(), nullptr);
    EXPECT_NE(one[0]->m_bomb2.Get(), nullptr);
    // Each bomber flies down the middle of its third of the window; the right third is centred on
    // 5/6.
    EXPECT_NEAR(WayPointOnScreen(script, 0).x, 5.0f / 6.0f * w, 0.5f);
    EXPECT_GT(WayPointOnScreen(script, 0).y, h) << "from above the window";
    // The distance from the top is a fraction of the width, not of the height, so it keeps its
    // proportion to the window's width on taller windows.
    EXPECT_NEAR(WayPointOnScreen(script, 1).y, h - 0.1f * w, 0.5f);
    EXPECT_GT(WayPointOnScreen(script, 3).x, w) << "leaves right";
    EXPECT_NEAR(WayPointOnScreen(script, 3).y, 0.3f * w, 0.5f);
    b2Vec2 const start = script.GetPosition();
    script.Process(1.0f / 60.0f);
    // One frame at a speed of 1000 covers about 16.7 world units. It also shows that a bomber
    // moves from the first frame, without the 1 s wait of the fighters.
    EXPECT_NEAR(b2Distance(start, script.GetPosition()), 1000.0f / 60.0f, 0.05f);
    // A spawn takes one pattern and moves the index on by one.
    EXPECT_EQ(medium->m_patternIndex, 1);
    EXPECT_EQ(Warnings("Gravlin/Particles/WARNING_BOMBER.plist").size(), 1u);
    DeleteCraft();

    // "SW_HARD" first: pattern 2, rocket carriers at 1/6 and 5/6, both rows, in from below at 1000.
    hard->Reset();
    hard->Spawn();
    std::vector<EntityBomber_c*> const two = Spawned<EntityBomber_c>(*hard);
    ASSERT_EQ(two.size(), 2u);
    // Centres of the left and right thirds; with nothing loaded in the middle, no bomber flies
    // there.
    float const across[] = {1.0f / 6.0f, 5.0f / 6.0f};
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        NavigationManager_c& each = two[i]->m_navigationManager;
        EXPECT_EQ(two[i]->m_bomberType, Payload::Sidewinders);
        EXPECT_NE(two[i]->m_sidewindersA[0].Get(), nullptr);
        EXPECT_NE(two[i]->m_sidewindersB[0].Get(), nullptr);
        EXPECT_NEAR(WayPointOnScreen(each, 0).x, across[i] * w, 0.5f);
        // Rocket carriers come in from below where bomb carriers come from above, so their heights
        // are measured from the opposite edge.
        EXPECT_LT(WayPointOnScreen(each, 0).y, 0.0f) << "from below the window";
        EXPECT_NEAR(WayPointOnScreen(each, 1).y, 0.1f * w, 0.5f);
        EXPECT_NEAR(WayPointOnScreen(each, 3).y, h - 0.3f * w, 0.5f);
        // For the left bomber this demands that its last waypoint is not beyond the right edge.
        EXPECT_EQ(WayPointOnScreen(each, 3).x > w, i == 1) << "out through the nearer side";
        b2Vec2 const from = each.GetPosition();
        each.Process(1.0f / 60.0f);
        EXPECT_NEAR(b2Distance(from, each.GetPosition()), 1000.0f / 60.0f, 0.05f);
    }
    DeleteCraft();

    // The eleventh spawn flies as the first.
    for (int n = 2; n <= 10; ++n)
    {
        medium->Reset();
        medium->Spawn();
        DeleteCraft();
    }
    EXPECT_EQ(medium->m_patternIndex, 0);
    medium->Reset();
    medium->Spawn();
    std::vector<EntityBomber_c*> const eleventh = Spawned<EntityBomber_c>(*medium);
    ASSERT_EQ(eleventh.size(), 1u);
    EXPECT_NEAR(WayPointOnScreen(eleventh[0]->m_navigationManager, 0).x, 5.0f / 6.0f * w, 0.5f);
    DeleteCraft();
    // The entries outlive the test, so they are reset after their planes were deleted, and then
    // get back the indices they came with.
    medium->Reset();
    hard->Reset();
    medium->m_patternIndex = keptMedium;
    hard->m_patternIndex = keptHard;
}

TEST_F(CraftEntriesTest, PatternSixSendsTheMiddleBomberFastAndOutLeftAndAnEmptyLoadOutNothing)
{
    std::vector<bool> loadOut;
    // MiddleFull is pattern 6, "001100".
    PhaseEntryBombers_c::CreateLoadOut(BomberPattern::MiddleFull, loadOut);
    PhaseEntryBombers_c::SpawnBombers(Payload::Bombs, BomberPattern::MiddleFull, 3, loadOut, nullptr);
    std::vector<EntityBomber_c*> bombers;
    EntityBomber_c::Registry::ForEach([&](EntityBomber_c& bomber) { bombers.push_back(&bomber); });
    ASSERT_EQ(bombers.size(), 1u);
    NavigationManager_c& script = bombers[0]->m_navigationManager;
    EXPECT_NEAR(WayPointOnScreen(script, 0).x, 0.5f * m_window.x, 0.5f);
    // The exit goes to the nearer side, and the middle is equally near to both, so this settles
    // which side a tie takes.
    EXPECT_LT(WayPointOnScreen(script, 3).x, 0.0f) << "across exactly 0.5 leaves left";
    b2Vec2 const start = script.GetPosition();
    script.Process(1.0f / 60.0f);
    // 1500 / 60 is 25 units in the first frame, against about 16.7 for the bombers flying at 1000.
    EXPECT_NEAR(b2Distance(start, script.GetPosition()), 1500.0f / 60.0f, 0.05f);
    // The whole script runs to its end: in, the drop, the bank and out.
    int frames = 1;
    // The count began at 1 for the frame already played in the speed check.
    while (!script.Process(1.0f / 60.0f) && frames < 1200)
    {
        ++frames;
    }
    EXPECT_LT(frames, 1200);
    // Read after the script has ended, since the drop is one of its steps.
    EXPECT_TRUE(bombers[0]->m_hasShot);
    DeleteCraft();

    // No load-out: nothing flies, nothing is announced.
    std::size_t const markers = Warnings("Gravlin/Particles/WARNING_BOMBER.plist").size();
    Gravlin::PhaseEntryBombersHARD_c empty("TEST_NO_BOMBERS", kBoss, Gravlin::TYPE::BOMBER_HARD, 0, 1.0f);
    // The entry's own list is handed over, so a bomber made by mistake would show up in it. Both
    // the pattern and the load-out are of no use here.
    PhaseEntryBombers_c::SpawnBombers(Payload::Bombs, static_cast<BomberPattern::Enum>(40), 3, {},
                                      &empty.m_spawnedEntities);
    EXPECT_TRUE(empty.m_spawnedEntities.empty());
    EXPECT_TRUE(empty.IsFinished());
    EXPECT_EQ(Warnings("Gravlin/Particles/WARNING_BOMBER.plist").size(), markers);
}

TEST_F(CraftEntriesTest, EveryBomberOfASpawnShowsItsMarkerOnTheWindowEdge)
{
    std::vector<bool> loadOut;
    PhaseEntryBombers_c::CreateLoadOut(BomberPattern::AllFull, loadOut);
    for (Payload::Enum payload : {Payload::Bombs, Payload::Sidewinders})
    {
        SCOPED_TRACE(payload);
        // Counted anew for each payload, because the markers of the first round are still in the
        // list during the second.
        std::size_t const before = Warnings("Gravlin/Particles/WARNING_BOMBER.plist").size();
        PhaseEntryBombers_c::SpawnBombers(payload, BomberPattern::AllFull, 3, loadOut, nullptr);
        auto const warnings = Warnings("Gravlin/Particles/WARNING_BOMBER.plist");
        ASSERT_EQ(warnings.size(), before + 3u);
        for (std::size_t i = before; i < warnings.size(); ++i)
        {
            // Gives the centres of the three thirds: 1/6, 3/6 and 5/6 of the width.
            float const across = static_cast<float>(2 * (i - before) + 1) / 6.0f;
            EXPECT_NEAR(warnings[i]->getPosition().x, across * m_window.x, 0.5f);
            // The marker sits on the edge where the bombers come in: the top for bombs, the bottom
            // for rocket carriers.
            EXPECT_EQ(warnings[i]->getPosition().y, payload == Payload::Bombs ? m_window.y : 0.0f);
            EXPECT_EQ(warnings[i]->GetStartDelay(), 0.0f);
        }
        DeleteCraft();
    }
}

// ---- the catalogue's rows ----
TEST_F(CraftEntriesTest, TheCatalogueFilesFourBomberKindsAnd63Fighters)
{
    int plain = 0;
    int hardFighters = 0;
    int nines = 0;
    int tens = 0;
    Engine::Templates::Autolist<PhaseEntryFokkers_c>::ForEach(
        [&](PhaseEntryFokkers_c& entry)
        {
            // rfind with position 0 can match at the very start alone, so this keeps the names
            // that begin with F. Boss fighters are passed over.
            if (entry.m_difficulty == Gravlin::DIFFICULTY::kBoss || entry.m_name.rfind("F", 0) != 0)
            {
                return;
            }
            ++plain;
            EXPECT_EQ(entry.m_type, Gravlin::TYPE::FOKKER) << entry.m_name;
            // The names F_9 and F_10 are each used by two entries. A search by name gives just the
            // first of two, so they have to be counted by walking the list.
            nines += entry.m_name == "F_9" ? 1 : 0;
            tens += entry.m_name == "F_10" ? 1 : 0;
        });
    Engine::Templates::Autolist<Gravlin::PhaseEntryFokkersHARD_c>::ForEach(
        [&](Gravlin::PhaseEntryFokkersHARD_c& entry)
        {
            ++hardFighters;
            // The hard fighters are filed under the plain fighter type as well, so 51 + 12 makes
            // the 63 entries of that bag.
            EXPECT_EQ(entry.m_type, Gravlin::TYPE::FOKKER) << entry.m_name;
            EXPECT_EQ(entry.GetMinimumEntries(), 2u);
        });
    EXPECT_EQ(plain, 51);
    EXPECT_EQ(hardFighters, 12);
    EXPECT_EQ(nines, 2);
    EXPECT_EQ(tens, 2);

    auto* corner = static_cast<PhaseEntryFokkers_c*>(Gravlin::PhaseEntry_c::Find("F_FOCKER_CORNER_UP"));
    ASSERT_NE(corner, nullptr);
    // The record count is asserted before the records are indexed, so a shorter list stops the
    // test instead of being read past its end.
    ASSERT_EQ(corner->m_records.size(), 2u);
    EXPECT_EQ(corner->m_records[1].pattern, Pattern::CornerUpFromLeft);
    EXPECT_EQ(corner->m_records[1].delay, 0.3f);
    auto* criss = static_cast<PhaseEntryFokkers_c*>(Gravlin::PhaseEntry_c::Find("F_CRISS_CROSS3"));
    ASSERT_NE(criss, nullptr);
    ASSERT_EQ(criss->m_records.size(), 3u);
    // The last record of a multi-part entry is compared, so a row cut short or put in another
    // order is noticed.
    EXPECT_EQ(criss->m_records[2].position, 0.65f);
    EXPECT_EQ(criss->m_records[2].delay, 2.0f);
    EXPECT_EQ(criss->m_records[2].delayStep, 0.3f);
    auto* fh20 = static_cast<Gravlin::PhaseEntryFokkersHARD_c*>(Gravlin::PhaseEntry_c::Find("FH_20"));
    ASSERT_NE(fh20, nullptr);
    EXPECT_EQ(fh20->m_records[0].pattern, Pattern::DiveDown);
    EXPECT_EQ(fh20->m_records[0].positionStep, 0.15f);

    // One bomber entry as the catalogue must hold it; minimum is the value GetMinimumEntries has
    // to return.
    struct Bomber
    {
        char const* name;
        Gravlin::TYPE::Enum type;
        unsigned minimum;
    };
    // The plain and hard kinds differ in type but share difficulty 1, so it is the type that tells
    // them apart. The rocket carriers ask for a minimum of 4, the bomb carriers for 0.
    Bomber const bombers[] = {{"B_MEDIUM", Gravlin::TYPE::BOMBER, 0},
                              {"B_HARD", Gravlin::TYPE::BOMBER_HARD, 0},
                              {"SW_MEDIUM", Gravlin::TYPE::SIDEWINDER, 4},
                              {"SW_HARD", Gravlin::TYPE::SIDEWINDER_HARD, 4}};
    for (Bomber const& row : bombers)
    {
        Gravlin::PhaseEntry_c* const entry = Gravlin::PhaseEntry_c::Find(row.name);
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_EQ(entry->m_type, row.type);
        EXPECT_EQ(static_cast<int>(entry->m_difficulty), 1);
        EXPECT_EQ(entry->m_relativeSpeed, 1.0f);
        EXPECT_EQ(entry->GetMinimumEntries(), row.minimum);
    }
}
} // namespace
