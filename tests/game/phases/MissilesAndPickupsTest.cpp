// The missile salvos, the flak entry, the bullion and plans entries and the coin columns: where each
// spawns, what it warns and sounds, when it is finished, and their rows in the content catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundBuffer.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/core/EffectSprites.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/hazards/EntityTarget.h"
#include "game/entities/pickups/EntityBullion.h"
#include "game/entities/pickups/EntityCoin.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/phases/FormationTables.h"
#include "game/phases/PhaseEntryBullion.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntryFlak.h"
#include "game/phases/PhaseEntryMissiles.h"
#include "game/phases/PhaseEntrySecretPlans.h"
#include "tests/game/phases/PhaseFixture.h"

namespace
{
using namespace PhaseTest;
using Gravlin::PhaseEntryBullion_c;
using Gravlin::PhaseEntryCoins_c;
using Gravlin::PhaseEntryFlak_c;
using Gravlin::PhaseEntryMissiles_c;
using Gravlin::PhaseEntrySecretPlans_c;
using Gravlin::Entity::EntityMissile_c;
using MissileData = PhaseEntryMissiles_c::MissileData;
using Spawned = PhaseEntryMissiles_c::SpawnedList;

// Comes to 462 world units: the distance a missile is set back from its start point, against its
// heading.
constexpr float kMissileBehind = 1.1f * 120.0f * 3.5f; // 1.1 of the missile's scaled half width

// The phase entries live in a shared catalogue and keep lists of what they spawned, so this
// fixture deletes the entities and empties those lists after each test. Missiles launched directly
// go into m_spawned instead.
class MissilesAndPickupsTest : public PhaseFixture
{
protected:
    void SetUp() override
    {
        PhaseFixture::SetUp();
        // The alert sounds sit in a static buffer. Flushing it lets each test count sources from
        // zero.
        Engine::AD::SoundBuffer_c::StopAndFlushAll();
    }
    void TearDown() override
    {
        // Entities go before the base teardown. Only the entries named below are cleaned here; a
        // test that spawns from another entry, such as the coins, must call Kill itself.
        Kill(m_spawned);
        for (char const* name : {"SP_Random", "BULL_Random", "FLAK", "MSL_3Up", "MSL_CrissCrossLeftToRight"})
        {
            if (PhaseEntry_c* entry = PhaseEntry_c::Find(name))
            {
                Kill(entry->m_spawnedEntities);
                entry->Reset();
            }
        }
        PhaseFixture::TearDown();
    }
    // Deletes whatever the list's handles still reach and empties the list. A handle whose entity
    // has already gone gives null and is skipped, so an entity held in two lists is not deleted
    // twice.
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
    // Takes fractions of the window, with y counted from the bottom: World(0.5, 0) is the middle
    // of the bottom edge.
    static b2Vec2 World(float fx, float fy)
    {
        return Camera().ConvertScreenToWorld(b2Vec2(fx * Window().x, fy * Window().y));
    }
    // The warning markers of one property list on the interface layer, oldest first.
    static std::vector<Engine::Effects::EffectsParticleSystem*> Markers(char const* plist)
    {
        std::vector<Engine::Effects::EffectsParticleSystem*> found;
        Engine::LayerDesc const* const ui = Engine::LayerManager::Instance().GetLayer("UI");
        // Effects made by earlier code may still be in the scene, so tests take the count
        // beforehand and index from there, or count back from the end.
        for (Engine::Effects::Effect_i* effect :
             Engine::Game_c::GetCurrentScene()->m_effectsManager.GetEffects())
        {
            auto* system = dynamic_cast<Engine::Effects::EffectsParticleSystem*>(effect);
            if (system != nullptr && system->GetLayer() == ui &&
                system->GetPlistName().find(plist) != std::string::npos)
            {
                found.push_back(system);
            }
        }
        return found;
    }
    static std::vector<Engine::Effects::EffectsParticleSystem*> MissileMarkers()
    {
        return Markers("WARNING_MISSILE");
    }
    // Gives null when the entry holds no entity or several, when the one it holds has gone, and
    // when it is of another type, so one null check in the test covers all of these.
    template <typename T>
    static T* Only(PhaseEntry_c const& entry)
    {
        return entry.m_spawnedEntities.size() == 1 ? dynamic_cast<T*>(entry.m_spawnedEntities[0]->Get())
                                                   : nullptr;
    }
    // Uses EXPECT because the fatal ASSERT macros need a function that returns void. Callers
    // assert on the result themselves before they use it.
    EntityMissile_c* Launch(MissileData const& record)
    {
        EntityMissile_c* const missile = PhaseEntryMissiles_c::SpawnMissile(record, &m_spawned);
        EXPECT_NE(missile, nullptr);
        return missile;
    }
    Spawned m_spawned;
};

// ---- missiles ----

TEST_F(MissilesAndPickupsTest, AMissileStartsBehindItsPointAgainstItsHeadingAndWaitsItsWarning)
{
    struct Row
    {
        float angle;
        b2Vec2 offset; // from the start point, world
    };
    // Heading 0 flies up, 90 right and -90 left, so each offset points the opposite way: a missile
    // heading left starts 462 to the right of its point.
    Row const rows[] = {{0.0f, b2Vec2(0.0f, -kMissileBehind)},
                        {90.0f, b2Vec2(-kMissileBehind, 0.0f)},
                        {-90.0f, b2Vec2(kMissileBehind, 0.0f)}};
    for (Row const& row : rows)
    {
        // The record reads x, y, angle, delay. The delay of 0.25 s is added to a warning time of 1
        // s, which gives the 1.25 checked below.
        EntityMissile_c* const missile = Launch({0.5f, 0.4f, row.angle, 0.25f});
        ASSERT_NE(missile, nullptr);
        b2Vec2 const expected = World(0.5f, 0.4f) + row.offset;
        EXPECT_NEAR(missile->GetPosition().x, expected.x, 0.05f) << row.angle;
        EXPECT_NEAR(missile->GetPosition().y, expected.y, 0.05f) << row.angle;
        EXPECT_NEAR(missile->m_basePosition.x, expected.x, 0.05f) << "snapped: " << row.angle;
        EXPECT_FLOAT_EQ(missile->m_heading, row.angle);
        EXPECT_FLOAT_EQ(missile->m_startDelay, 1.25f) << "the warning time plus the record's delay";
    }
    ASSERT_EQ(m_spawned.size(), 3u) << "each joined the list handed in";
    Kill(m_spawned);
    // Starts on an edge, flying inwards: just off the screen, so it is not counted as passed.
    for (MissileData const record :
         {MissileData{0.5f, 0.0f, 0.0f, 0.0f}, MissileData{0.0f, 0.5f, 90.0f, 0.0f},
          MissileData{1.0f, 0.5f, -90.0f, 0.0f}})
    {
        EntityMissile_c* const missile = Launch(record);
        ASSERT_NE(missile, nullptr);
        // The set-back of 462 is more than the scaled half width of 420, so a missile that starts
        // on an edge lies wholly outside it.
        EXPECT_TRUE(missile->IsOffScreen()) << record.angle;
    }
    EntityMissile_c* const untracked = PhaseEntryMissiles_c::SpawnMissile({0.5f, 0.5f, 0.0f, 0.0f}, nullptr);
    ASSERT_NE(untracked, nullptr) << "without a list it is still launched";
    // Still the three edge missiles from the loop; the untracked one did not join them.
    EXPECT_EQ(m_spawned.size(), 3u);
    // In no list, so TearDown would not find it and it has to be deleted here.
    untracked->PrepareForDeletion();
    delete untracked;
}

TEST_F(MissilesAndPickupsTest, RandomStartsKeepOutOfTheOuterTenthAndDrawXBeforeY)
{
    // The two start at opposite ends of the range, so the first value drawn replaces both.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        // Flying up from the bottom edge: x is random; flying right from the left edge: y is.
        EntityMissile_c* const up = Launch({PhaseEntryMissiles_c::m_spawnPositionRandom, 0.0f, 0.0f, 0.0f});
        EntityMissile_c* const right =
            Launch({0.0f, PhaseEntryMissiles_c::m_spawnPositionRandom, 90.0f, 0.0f});
        ASSERT_TRUE(up != nullptr && right != nullptr);
        // The set-back lies along the heading, so it does not touch the x of a missile flying up
        // or the y of one flying right. These read the drawn fraction directly.
        float const fx = Camera().ConvertWorldToScreen(up->GetPosition()).x / Window().x;
        float const fy = Camera().ConvertWorldToScreen(right->GetPosition()).y / Window().y;
        for (float f : {fx, fy})
        {
            // The small margin covers rounding on the way from screen to world and back.
            EXPECT_GE(f, 0.1f - 1e-4f);
            EXPECT_LE(f, 0.9f + 1e-4f);
            lowest = std::min(lowest, f);
            highest = std::max(highest, f);
        }
        // Cleared on each pass, or 400 missiles would pile up in the scene.
        Kill(m_spawned);
    }
    // With even draws one value in sixteen falls below 0.15, as 0.05 / 0.8. The chance that all
    // 400 miss it is far below one in a billion.
    EXPECT_LT(lowest, 0.15f) << "the whole range is drawn";
    EXPECT_GT(highest, 0.85f);

    // The same seed replays the same sequence, so two draws taken here foretell the two the launch
    // will make. This holds only while SpawnMissile draws nothing else before them.
    srand48(5);
    float const firstDraw = Engine::Maths::RandomFloatRange(0.1f, 0.9f);
    float const secondDraw = Engine::Maths::RandomFloatRange(0.1f, 0.9f);
    srand48(5);
    float const r = PhaseEntryMissiles_c::m_spawnPositionRandom;
    EntityMissile_c* const both = Launch({r, r, 0.0f, 0.0f});
    ASSERT_NE(both, nullptr);
    // Heading 0 puts the missile 462 below its start point, so adding that back recovers the drawn
    // point.
    b2Vec2 const start = both->GetPosition() + b2Vec2(0.0f, kMissileBehind);
    b2Vec2 const screen = Camera().ConvertWorldToScreen(start);
    EXPECT_NEAR(screen.x / Window().x, firstDraw, 1e-4f) << "x is drawn first";
    EXPECT_NEAR(screen.y / Window().y, secondDraw, 1e-4f);
}

TEST_F(MissilesAndPickupsTest, TheAtPlayerCodeTakesTheHerosLineAndTheMiddleWithoutHim)
{
    float const at = PhaseEntryMissiles_c::m_spawnPositionAtPlayer;
    // Well away from the middle on both axes, so the hero's line cannot be mistaken for the
    // fallback at 0.5.
    b2Vec2 const heroAt = World(0.3f, 0.7f);
    m_hero->SetPosition(heroAt);
    EntityMissile_c* const aimed = Launch({at, 0.0f, 0.0f, 0.0f});
    ASSERT_NE(aimed, nullptr);
    // Only x is compared, since y carries the set-back below the bottom edge.
    EXPECT_NEAR(aimed->GetPosition().x, heroAt.x, 0.05f) << "on his line";
    EntityMissile_c* const level = Launch({0.0f, at, 90.0f, 0.0f});
    ASSERT_NE(level, nullptr);
    EXPECT_NEAR(level->GetPosition().y, heroAt.y, 0.05f) << "at his height";
    Kill(m_spawned);

    // The same code now has nobody to follow on either axis and must give 0.5 for both.
    RemoveHero();
    EntityMissile_c* const middle = Launch({at, at, 0.0f, 0.0f});
    ASSERT_NE(middle, nullptr);
    b2Vec2 const centre = World(0.5f, 0.5f);
    EXPECT_NEAR(middle->GetPosition().x, centre.x, 0.05f);
    EXPECT_NEAR(middle->GetPosition().y, centre.y - kMissileBehind, 0.05f);
}

TEST_F(MissilesAndPickupsTest, ThreeUpLaunchesThreeWithAMarkerEachAndTheAlertGroupKeepsTwo)
{
    PhaseEntry_c* const entry = PhaseManager_c::GetPhaseEntry<PhaseEntryMissiles_c>(std::string("MSL_3Up"));
    ASSERT_NE(entry, nullptr);
    // Set away from 1.0, so the check after Spawn shows that the entry itself set the target to
    // its own speed.
    Phases().m_relativeSpeedSpring.SetTarget(0.4f);
    std::size_t const markersBefore = MissileMarkers().size();
    entry->Reset();
    entry->Spawn();
    EXPECT_FLOAT_EQ(Phases().m_relativeSpeedSpring.GetTarget(), 1.0f);
    ASSERT_EQ(entry->m_spawnedEntities.size(), 3u);
    auto const markers = MissileMarkers();
    ASSERT_EQ(markers.size(), markersBefore + 3);
    float const xs[] = {0.25f, 0.5f, 0.75f};
    // In degrees: the three fly almost side by side, each turned one degree further than the last.
    float const headings[] = {0.0f, 1.0f, 2.0f};
    for (std::size_t i = 0; i < 3; ++i)
    {
        auto* missile = dynamic_cast<EntityMissile_c*>(entry->m_spawnedEntities[i]->Get());
        ASSERT_NE(missile, nullptr);
        EXPECT_FLOAT_EQ(missile->m_heading, headings[i]);
        EXPECT_FLOAT_EQ(missile->m_startDelay, 1.0f) << "all three together";
        Engine::Effects::EffectsParticleSystem const* const marker = markers[markersBefore + i];
        // The marker stands at the record's own point on the screen, not at the missile, which
        // waits 462 units further back.
        EXPECT_NEAR(marker->getPosition().x, xs[i] * Window().x, 1e-3f) << "on the bottom edge";
        EXPECT_NEAR(marker->getPosition().y, 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(marker->GetStartDelay(), 0.0f) << "shown at once";
    }
    Engine::AD::SoundBuffer_c const& alerts = PhaseManager_c::m_alertSounds;
    // The buffer keeps at most two alerts, so three warnings in one frame leave the second and the
    // third.
    EXPECT_EQ(alerts.GetSources().size(), 2u) << "the third alert stopped the first";
    EXPECT_EQ(alerts.GetCount(), 2u);
    EXPECT_FALSE(entry->IsFinished()) << "its missiles fly";
    Kill(entry->m_spawnedEntities);
    entry->m_spawnedEntities.clear();
    Gravlin::Entity::EntityMissile_c* const left = Launch({0.0f, 0.5f, 90.0f, 0.0f});
    // The missile is now in both m_spawned and the entry's list. Once it is deleted both handles
    // give null, which lets the entry finish and lets TearDown pass over them.
    entry->AddSpawned(left);
    EXPECT_FALSE(entry->IsFinished());
    left->PrepareForDeletion();
    delete left;
    EXPECT_TRUE(entry->IsFinished()) << "every missile gone";
}

TEST_F(MissilesAndPickupsTest, TheThirdAlertStopsTheOldestAndTheMarkerIgnoresTheDelay)
{
    Engine::AD::SoundBuffer_c const& alerts = PhaseManager_c::m_alertSounds;
    // The delay of 2 s differs from the 0 expected of the marker, so a delay that was passed on
    // would show.
    PhaseEntryMissiles_c::DisplayWarning(2.0f, b2Vec2(10.0f, 20.0f));
    ASSERT_EQ(alerts.GetSources().size(), 1u);
    auto const first = alerts.GetSources()[0];
    PhaseEntryMissiles_c::DisplayWarning(0.0f, b2Vec2(30.0f, 40.0f));
    PhaseEntryMissiles_c::DisplayWarning(0.0f, b2Vec2(50.0f, 60.0f));
    ASSERT_EQ(alerts.GetSources().size(), 2u);
    // The source itself is looked for, because the count of two alone would not tell which one was
    // dropped.
    EXPECT_EQ(std::count(alerts.GetSources().begin(), alerts.GetSources().end(), first), 0)
        << "the oldest made room";
    auto const markers = MissileMarkers();
    ASSERT_GE(markers.size(), 3u);
    // Markers come oldest first, so the third from the end belongs to the first of the three
    // warnings.
    EXPECT_FLOAT_EQ(markers[markers.size() - 3]->GetStartDelay(), 0.0f) << "the delay is not used";
    EXPECT_NEAR(markers[markers.size() - 3]->getPosition().x, 10.0f, 1e-3f);
}

TEST_F(MissilesAndPickupsTest, TheMissileMarkerIsAShortYellowFlash)
{
    PhaseEntryMissiles_c::DisplayWarning(0.0f, b2Vec2(0.0f, 0.0f));
    auto const markers = MissileMarkers();
    ASSERT_FALSE(markers.empty()) << "the pack holds the marker";
    Engine::Effects::EffectsParticleSystem const& marker = *markers.back();
    EXPECT_GT(marker.getTotalParticles(), 0u);
    EXPECT_GT(marker.getDuration(), 0.0f) << "not endless";
    // The last particle appears at the end of the duration and lives at most its life plus the
    // variance, so the sum is the longest the flash can be seen.
    EXPECT_LE(marker.getDuration() + marker.getLife() + marker.getLifeVar(), 1.5f) << "gone within 1.5 s";
    Stage::Color4F const colour = marker.getStartColour();
    EXPECT_GT(colour.r, 0.9f);
    EXPECT_GT(colour.g, 0.8f);
    EXPECT_LT(colour.b, 0.3f) << "yellow";
}

TEST_F(MissilesAndPickupsTest, CrissCrossWarnsBothAtOnceAndLaunchesTheFortyFiveLater)
{
    PhaseEntry_c* const entry =
        PhaseManager_c::GetPhaseEntry<PhaseEntryMissiles_c>(std::string("MSL_CrissCrossLeftToRight"));
    ASSERT_NE(entry, nullptr);
    std::size_t const before = MissileMarkers().size();
    entry->Reset();
    entry->Spawn();
    ASSERT_EQ(entry->m_spawnedEntities.size(), 2u);
    auto* first = dynamic_cast<EntityMissile_c*>(entry->m_spawnedEntities[0]->Get());
    auto* second = dynamic_cast<EntityMissile_c*>(entry->m_spawnedEntities[1]->Get());
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_FLOAT_EQ(first->m_heading, 45.0f);
    // The first record carries a delay of 0.4 s on top of the 1 s warning; the second has none, so
    // the missile listed first flies last.
    EXPECT_FLOAT_EQ(first->m_startDelay, 1.4f);
    EXPECT_FLOAT_EQ(second->m_heading, 135.0f);
    EXPECT_FLOAT_EQ(second->m_startDelay, 1.0f);
    auto const markers = MissileMarkers();
    ASSERT_EQ(markers.size(), before + 2);
    // The later missile's marker does not wait for it: both warnings show at once, in the order of
    // the records.
    EXPECT_FLOAT_EQ(markers[before]->GetStartDelay(), 0.0f);
    EXPECT_NEAR(markers[before]->getPosition().y, 0.3f * Window().y, 1e-3f);
    EXPECT_NEAR(markers[before + 1]->getPosition().y, 0.8f * Window().y, 1e-3f);
}

// ---- flak ----

TEST_F(MissilesAndPickupsTest, TheFlakEntryPlacesOneMarkerWithOrWithoutAHero)
{
    PhaseEntry_c* const flak = PhaseManager_c::GetPhaseEntry<PhaseEntryFlak_c>(std::string("FLAK"));
    ASSERT_NE(flak, nullptr);
    // Differs from the entry's own speed of 1.0, so a Spawn that touched the spring would be
    // noticed.
    Phases().m_relativeSpeedSpring.SetTarget(0.3f);
    // With the hero first, since he is removed for the second pass and not brought back.
    for (bool const withHero : {true, false})
    {
        if (!withHero)
        {
            RemoveHero();
        }
        flak->Reset();
        flak->Spawn();
        auto* const marker = Only<Gravlin::Entity::EntityTarget_c>(*flak);
        ASSERT_NE(marker, nullptr) << withHero;
        EXPECT_EQ(marker->m_tracked.Get(),
                  withHero ? static_cast<Engine::Entity::Entity_c*>(m_hero) : nullptr);
        EXPECT_FLOAT_EQ(Phases().m_relativeSpeedSpring.GetTarget(), 0.3f) << "the spring is left alone";
        EXPECT_FALSE(flak->IsFinished()) << "the marker is there";
        for (int i = 0; i < 3; ++i)
        {
            marker->ProcessMovement(kFrame); // it works with nothing to track too
        }
        // Empties the entry's list, which is what lets it finish and leaves it ready for the next
        // pass.
        Kill(flak->m_spawnedEntities);
        EXPECT_TRUE(flak->IsFinished()) << "the marker gone";
    }
}

// ---- bullion and plans ----

TEST_F(MissilesAndPickupsTest, TheBullionEntryHangsOneBarAlongTheBottomAtTheSpringsSpeed)
{
    PhaseEntry_c* const entry =
        PhaseManager_c::GetPhaseEntry<PhaseEntryBullion_c>(std::string("BULL_Random"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetMinimumEntries(), 1u);
    // Snap brings the current value to 0.7 and the new target is then set without a snap, so
    // current and target differ. A bar at 0.7 must have read the current value, not the target of
    // 0.2 or the entry's speed of 0.5.
    Phases().m_relativeSpeedSpring.SetTarget(0.7f);
    Phases().m_relativeSpeedSpring.Snap();
    Phases().m_relativeSpeedSpring.SetTarget(0.2f);
    float const bottom = World(0.0f, 0.0f).y;
    // The place along the bottom is random, so the range is checked over thirty spawns.
    for (int i = 0; i < 30; ++i)
    {
        entry->Reset();
        entry->Spawn();
        auto* const bar = Only<Gravlin::Entity::EntityBullion_c>(*entry);
        ASSERT_NE(bar, nullptr);
        float const fx = Camera().ConvertWorldToScreen(bar->GetPosition()).x / Window().x;
        EXPECT_GE(fx, 0.2f - 1e-4f);
        EXPECT_LE(fx, 0.8f + 1e-4f);
        // The position is the bar's centre; adding its scaled half height gives its top edge. The
        // bar therefore starts wholly below the screen and comes into view from there.
        EXPECT_NEAR(bar->GetPosition().y + bar->GetCullingHalfHeight() * bar->GetBaseScaleY(), bottom, 0.05f)
            << "its top edge on the bottom edge";
        EXPECT_FLOAT_EQ(bar->m_fallSpeedController.GetMultiplier(), 0.7f) << "the spring's current value";
        EXPECT_FLOAT_EQ(bar->m_fallSpeedController.m_delay, 0.0f);
        EXPECT_FALSE(entry->IsFinished()) << "below the screen";
        Kill(entry->m_spawnedEntities);
    }
    EXPECT_FLOAT_EQ(Phases().m_relativeSpeedSpring.GetTarget(), 0.2f) << "the target is left alone";
}

TEST_F(MissilesAndPickupsTest, ThePlansRuleWaitsInTrainingAndAfterTheRunsFirstPlans)
{
    PhaseEntry_c* const entry =
        PhaseManager_c::GetPhaseEntry<PhaseEntrySecretPlans_c>(std::string("SP_Random"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetMinimumEntries(), 1u);
    struct Row
    {
        bool training;
        bool spawnedThisRun;
        float since;
        bool spawns;
    };
    Row const rows[] = {
        {false, false, 0.0f, true},  // the run's first plans need no wait
        {false, true, 34.9f, false}, // later ones wait 35 s
        {false, true, 35.0f, true},  //
        {true, false, 0.0f, false},  // in training every one waits
        {true, false, 34.9f, false}, //
        {true, true, 35.0f, true},   //
    };
    float const bottom = World(0.0f, 0.0f).y;
    for (Row const& row : rows)
    {
        // The three values the rule depends on are set by hand for each row, so no row relies on
        // what an earlier spawn left behind.
        Phases().m_trainingRun = row.training;
        Phases().m_secretPlansSpawned = row.spawnedThisRun;
        Phases().m_timeSinceSecretPlans = row.since;
        entry->Reset();
        entry->Spawn();
        auto* const sheet = Only<Gravlin::Entity::EntitySecretPlans_c>(*entry);
        EXPECT_EQ(sheet != nullptr, row.spawns)
            << row.training << " " << row.spawnedThisRun << " " << row.since;
        if (sheet == nullptr)
        {
            EXPECT_TRUE(entry->m_spawnedEntities.empty());
            EXPECT_TRUE(entry->IsFinished()) << "a refused entry is finished at once";
            // A refusal must not restart the wait, or plans asked for too often would never come.
            EXPECT_FLOAT_EQ(Phases().m_timeSinceSecretPlans, row.since) << "nothing restarted";
            continue;
        }
        EXPECT_TRUE(Phases().m_secretPlansSpawned);
        // A sheet that does spawn starts the 35 s wait again from zero.
        EXPECT_FLOAT_EQ(Phases().m_timeSinceSecretPlans, 0.0f);
        // Unlike the bullion bar, which takes the spring's value, the sheet falls at the speed in
        // its catalogue row.
        EXPECT_FLOAT_EQ(sheet->m_fallSpeedController.GetMultiplier(), 0.5f) << "the entry's speed";
        float const fx = Camera().ConvertWorldToScreen(sheet->GetPosition()).x / Window().x;
        EXPECT_GE(fx, 0.2f - 1e-4f);
        EXPECT_LE(fx, 0.8f + 1e-4f);
        EXPECT_NEAR(sheet->GetPosition().y + sheet->GetCullingHalfHeight() * sheet->GetBaseScaleY(), bottom,
                    0.05f);
        EXPECT_FALSE(entry->IsFinished()) << "the sheet is there";
        Kill(entry->m_spawnedEntities);
    }
    Phases().m_trainingRun = false;
    Phases().m_secretPlansSpawned = false;
}

TEST_F(MissilesAndPickupsTest, ARunsFirstPlansAndItsPhaseEndBullionAreTheCataloguesRealOnes)
{
    PhaseEntry_c* const plans = PhaseEntry_c::Find("SP_Random");
    PhaseEntry_c* const bullion = PhaseEntry_c::Find("BULL_Random");
    ASSERT_TRUE(plans != nullptr && bullion != nullptr);
    Phases().StartGame();
    // Empties the entry's list, since the loop below takes the first entity in it as the sign that
    // the plans have come.
    plans->Reset();
    int frames = 0;
    // Stops after 300 frames, beyond the latest allowed frame of 241, so plans that never come
    // fail the check below instead of hanging the test.
    while (frames < 5 * 60 && plans->m_spawnedEntities.empty())
    {
        Run(1);
        ++frames;
    }
    EXPECT_GE(frames, 2 * 60 - 1) << "two to four seconds in";
    EXPECT_LE(frames, 4 * 60 + 1);
    EXPECT_NE(Only<Gravlin::Entity::EntitySecretPlans_c>(*plans), nullptr) << "a real sheet";
    EXPECT_TRUE(Phases().m_secretPlansSpawned);
    // The draw is random, but with a single entry in the bag its result is certain.
    PhaseEntry_c* const drawn = PhaseManager_c::SpawnRandomPhaseEntryFrom<PhaseEntryBullion_c>("BULLION");
    EXPECT_EQ(drawn, bullion) << "the only bullion entry";
    EXPECT_NE(Only<Gravlin::Entity::EntityBullion_c>(*bullion), nullptr) << "a real bar";
    Phases().EndGame();
    // Clears the collectables the run left in the scene, found by name. What the two entries still
    // list is handled by TearDown, which knows both.
    DeleteAll([](Engine::Entity::Entity_c& e) { return e.GetName().GetName() == "Collectable"; });
}

// ---- coins ----

TEST_F(MissilesAndPickupsTest, RandomCoinStartsUseTheSixteenColumnsWithTheirJitter)
{
    auto const& shapes = Gravlin::Coins::CoinShapeDescription_s::coinShapes;
    // The same index picks an entry and its row in the shape table, so the two tables must keep
    // the same order.
    for (unsigned index : {0u, 6u})
    {
        PhaseEntry_c* const entry = PhaseManager_c::GetPhaseEntry<PhaseEntryCoins_c>(index);
        ASSERT_NE(entry, nullptr);
        int const width = shapes[index].width;
        ASSERT_EQ(shapes[index].startLocation, 1) << "a random start";
        std::set<int> firstColumns;
        for (int i = 0; i < 80; ++i)
        {
            entry->Reset();
            entry->Spawn();
            ASSERT_FALSE(entry->m_spawnedEntities.empty());
            // Larger than any column, so the first coin replaces it.
            int first = 99;
            for (auto const& pointer : entry->m_spawnedEntities)
            {
                auto* coin = dynamic_cast<Gravlin::Entity::EntityCoin_c*>(pointer->Get());
                ASSERT_NE(coin, nullptr);
                float const x = Camera().ConvertWorldToScreen(coin->GetPosition()).x;
                // Sixteen columns, 0 to 15, leave fifteen gaps across the window. In a window 1500
                // wide they are 100 apart, so a coin at 730 reads 7.3: column 7, off by 0.3.
                float const column = x / (Window().x / 15.0f);
                int const nearest = static_cast<int>(std::lround(column));
                // Up to 15 world units of jitter, turned into screen distance and then into
                // fractions of a column, to compare with the offset above.
                float const jitter =
                    Camera().ConvertWorldDistanceToScreenDistance(15.0f) / (Window().x / 15.0f);
                EXPECT_LE(std::fabs(column - static_cast<float>(nearest)), jitter + 1e-3f) << index;
                EXPECT_GE(nearest, 0);
                EXPECT_LE(nearest, 15);
                first = std::min(first, nearest);
            }
            // Collects the leftmost column of every spawn; the set keeps them sorted, so its ends
            // are the smallest and largest offsets drawn.
            firstColumns.insert(first);
            Kill(entry->m_spawnedEntities);
        }
        EXPECT_EQ(*firstColumns.begin(), 0) << index;
        // A shape of width 4 may start no further right than column 11, or its last coin would
        // pass column 15.
        EXPECT_LE(*firstColumns.rbegin(), 15 - width) << "inside the sixteen columns";
        EXPECT_GE(firstColumns.size(), 4u) << "offsets drawn";
    }
}

TEST_F(MissilesAndPickupsTest, ACoinEntryWithoutAHeroSpawnsSilverCoins)
{
    PhaseEntry_c* const entry = PhaseManager_c::GetPhaseEntry<PhaseEntryCoins_c>(0u);
    ASSERT_NE(entry, nullptr);
    // Removed before Spawn, because the coins are checked straight after it with no frame in
    // between.
    RemoveHero();
    entry->Reset();
    entry->Spawn();
    ASSERT_FALSE(entry->m_spawnedEntities.empty());
    for (auto const& pointer : entry->m_spawnedEntities)
    {
        auto* coin = dynamic_cast<Gravlin::Entity::EntityCoin_c*>(pointer->Get());
        ASSERT_NE(coin, nullptr);
        EXPECT_FALSE(coin->m_isGold);
    }
    // The coin entries are not among those TearDown cleans, so the coins are deleted here.
    Kill(entry->m_spawnedEntities);
}

// ---- the catalogue ----

TEST_F(MissilesAndPickupsTest, TheCatalogueHoldsTheSalvosThePickupsAndFlakInTheirBags)
{
    struct Row
    {
        char const* name;
        int type;
        int difficulty;
        float speed;
    };
    Row const rows[] = {
        {"SP_Random", TYPE::SECRET_PLANS, 0, 0.5f},
        {"BULL_Random", TYPE::BULLION, 0, 0.5f},
        {"MSL_RandomUp", TYPE::MISSILES, 1, 1.0f},
        {"MSL_RandomLeftToRight", TYPE::MISSILES, 1, 1.0f},
        {"MSL_RandomRightToLeft", TYPE::MISSILES, 1, 1.0f},
        {"MSL_3Up", TYPE::MISSILES, 1, 1.0f},
        {"MSL_CrissCrossLeftToRight", TYPE::MISSILES, 1, 1.0f},
        {"MSL_2CrissCrossLeftAndRight", TYPE::MISSILES, 1, 1.0f},
        {"FLAK", TYPE::FLAK, 2, 1.0f},
    };
    for (Row const& row : rows)
    {
        PhaseEntry_c const* const entry = PhaseEntry_c::Find(row.name);
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_EQ(entry->GetType(), row.type) << row.name;
        EXPECT_EQ(entry->GetDifficulty(), row.difficulty) << row.name;
        EXPECT_EQ(entry->m_countIndex, 0u) << row.name;
        EXPECT_FLOAT_EQ(entry->m_resetRelativeSpeed, row.speed) << row.name;
        // Entries are filed by type and then by difficulty. A count of exactly one catches both an
        // entry left out and one filed twice.
        auto const& bag = Phases().m_entryBags[row.type][row.difficulty];
        EXPECT_EQ(std::count(bag.begin(), bag.end(), entry), 1) << row.name << " filed once";
    }
    // Exact totals, so adding a salvo or a pickup entry to the catalogue means updating these as
    // well as the rows above.
    EXPECT_EQ(Engine::Templates::Autolist<PhaseEntryMissiles_c>::Size(), 6u);
    EXPECT_EQ(Engine::Templates::Autolist<PhaseEntryFlak_c>::Size(), 1u);
    EXPECT_EQ(Engine::Templates::Autolist<PhaseEntryBullion_c>::Size(), 1u);
    EXPECT_EQ(Engine::Templates::Autolist<PhaseEntrySecretPlans_c>::Size(), 1u);

    struct Salvo
    {
        char const* name;
        std::vector<MissileData> records;
    };
    float const r = PhaseEntryMissiles_c::m_spawnPositionRandom;
    // Each record reads x, y, angle, delay. The random starts hold the code r itself, since the
    // place is drawn only at launch.
    Salvo const salvos[] = {
        {"MSL_RandomUp", {{r, 0.0f, 0.0f, 0.0f}}},
        {"MSL_RandomLeftToRight", {{0.0f, r, 90.0f, 0.0f}}},
        {"MSL_RandomRightToLeft", {{1.0f, r, -90.0f, 0.0f}}},
        {"MSL_3Up", {{0.25f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 1.0f, 0.0f}, {0.75f, 0.0f, 2.0f, 0.0f}}},
        {"MSL_CrissCrossLeftToRight", {{0.0f, 0.3f, 45.0f, 0.4f}, {0.0f, 0.8f, 135.0f, 0.0f}}},
        {"MSL_2CrissCrossLeftAndRight", {{0.0f, 0.3f, 90.0f, 0.0f}, {1.0f, 0.8f, -90.0f, 0.0f}}},
    };
    std::vector<std::string> order;
    Engine::Templates::Autolist<PhaseEntryMissiles_c>::ForEach([&order](PhaseEntryMissiles_c& entry)
                                                               { order.push_back(entry.m_name); });
    // Fatal on purpose: the loop below indexes both lists up to six.
    ASSERT_EQ(order.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
    {
        Salvo const& salvo = salvos[i];
        EXPECT_EQ(order[i], salvo.name) << "made in the table's order";
        auto const* entry = dynamic_cast<PhaseEntryMissiles_c const*>(PhaseEntry_c::Find(salvo.name));
        ASSERT_NE(entry, nullptr) << salvo.name;
        ASSERT_EQ(entry->m_missiles.size(), salvo.records.size()) << salvo.name;
        for (std::size_t k = 0; k < salvo.records.size(); ++k)
        {
            MissileData const& got = entry->m_missiles[k];
            MissileData const& want = salvo.records[k];
            // Compared exactly, which is sound here because both sides come from the same literals
            // with no arithmetic between.
            EXPECT_TRUE(got.x == want.x && got.y == want.y && got.angle == want.angle &&
                        got.delay == want.delay)
                << salvo.name << " record " << k;
        }
    }
    // The steps' order: the plans and bullion rows first, the missiles next, flak after the phases.
    std::vector<std::string> all;
    Engine::Templates::Autolist<PhaseEntry_c>::ForEach(
        [&all](PhaseEntry_c& entry)
        {
            // Searching backwards from position 0 can match only at the very start, so this leaves
            // out names that begin with B, apart from the bullion entry.
            if (entry.m_name.rfind("B", 0) != 0 || entry.m_name == "BULL_Random")
            {
                all.push_back(entry.m_name);
            }
        });
    // Gives a position in the list; a name that is absent gives the list's size, which lies past
    // every real position.
    auto at = [&all](char const* name) { return std::find(all.begin(), all.end(), name) - all.begin(); };
    EXPECT_LT(at("SP_Random"), at("BULL_Random"));
    EXPECT_LT(at("BULL_Random"), at("MSL_RandomUp"));
    EXPECT_LT(at("MSL_2CrissCrossLeftAndRight"), at("W_Normal_One"));
    EXPECT_LT(at("PIRATES_DELAY"), at("FLAK"));
    // The lesson comes after flak, which itself follows the pause, so the checks tie the whole
    // sequence together from the plans to the lesson.
    EXPECT_LT(at("FLAK"), at("TRAINING_PARACHUTE"));
}
} // namespace
