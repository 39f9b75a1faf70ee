// The barrage-balloon entries of the catalogue and the spawner they share: where the pattern tables
// put the balloons (the plain table shared by its kinds, the hard table's pairs and mine formations,
// the pair gap by fall speed), the requested pal position, each kind's warning and alert, the culling
// boxes, the background balloons' ranges, the finish lines, and a Reset that keeps only the live
// balloons of the spawned list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "engine/audio/SoundBuffer.h"
#include "engine/core/GameBase.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/core/EffectSprites.h"
#include "platform/stage/PropertyList.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/hazards/EntityMine.h"
#include "game/phases/PhaseEntryBarrageBalloons.h"
#include "game/phases/PhaseEntryBillboardBarrageBalloon.h"
#include "game/phases/FormationTables.h"
#include "game/phases/PhaseEntryMines.h"
#include "tests/game/phases/PhaseFixture.h"

namespace
{
using namespace PhaseTest;
using Gravlin::PhaseEntryBarrageBalloons_c;
using Gravlin::PhaseEntryBarrageBalloonsHARD_c;
using Gravlin::PhaseEntryMines_c;
using Gravlin::Entity::EntityBarrageBalloon_c;
using Kind = EntityBarrageBalloon_c::Type;
using Spawner = PhaseEntryBarrageBalloons_c;

// Stands for "no pal position requested". The tests put it in m_palBalloonX to clear a request and
// pass it to CreateBarrageBalloon to let the pattern table choose the x.
constexpr float kNoX = PhaseEntryBarrageBalloons_c::kNoWorldX;

// Drives the entries by their catalogue name and measures what they leave behind: the entry's
// spawned list, the balloon registry, the warnings on the UI layer and the alert voices. Positions
// are compared as fractions of the window width, so the expectations do not depend on the window
// size. The entries and the phase manager's fields are shared between tests, so anything a test
// changes there has to be put back.
class BalloonEntriesTest : public PhaseFixture
{
protected:
    // Sets the baseline that the expected numbers assume: fall speed at T 0, the speed spring at
    // rest on 1, no sounds playing and no pal position requested.
    void SetUp() override
    {
        PhaseFixture::SetUp();
        Engine::AD::SoundBuffer_c::StopAndFlushAll();
        SetFallT(0.0f);
        Phases().m_relativeSpeedSpring.SetTarget(1.0f);
        // SetTarget alone leaves the current value where it was; Snap brings it to the target.
        // Balloons take their multiplier from the current value, so both calls are needed.
        Phases().m_relativeSpeedSpring.Snap();
        Phases().m_palBalloonX = kNoX;
    }
    // Cleans up here and not only at the end of the tests, because a failed ASSERT leaves the test
    // body early while TearDown still runs. Several tests also leave their balloons alive and
    // count on this sweep.
    void TearDown() override
    {
        DeleteAll([](Engine::Entity::Entity_c& e)
                  { return dynamic_cast<EntityBarrageBalloon_c*>(&e) != nullptr; });
        DeleteAll([](Engine::Entity::Entity_c& e)
                  { return dynamic_cast<Gravlin::Entity::EntityMine_c*>(&e) != nullptr; });
        // Collectables are matched by entity name, unlike the balloons and mines, which are
        // matched by class.
        DeleteAll([](Engine::Entity::Entity_c& e) { return e.GetName().GetName() == "Collectable"; });
        Phases().m_palBalloonX = kNoX;
        Phases().m_trainingRun = false;
        SetFallT(0.0f);
        PhaseFixture::TearDown();
    }
    // Sets the fall speed by its place T between the initial speed (0) and the freefall terminal
    // velocity (1); 0.5 is halfway. The speed factor is written too, so the result does not depend
    // on what an earlier test left in it.
    static void SetFallT(float t)
    {
        Game()->m_tickSpeedFactor = 1.0f;
        Game()->m_tickFallSpeed =
            Gravlin::GravlinGame_c::kInitialSpeed +
            t * (Gravlin::GravlinGame_c::kFreefallTerminalVelocity - Gravlin::GravlinGame_c::kInitialSpeed);
    }
    static Engine::Camera::Camera_c& Camera() { return *Engine::GameBase_c::GetCurrentCamera(); }
    static b2Vec2 Window() { return Gravlin::EffectSprites::WindowSize(); }
    // The balloon's x as a fraction of the window width.
    static float XFraction(Engine::Entity::Entity_c const& e)
    {
        // 0 is the left edge and 1 the right. Values outside that range are valid and mean off
        // screen, which the hard pairs and the requested pal position rely on.
        return Camera().ConvertWorldToScreen(e.GetPosition()).x / Window().x;
    }
    // Returns the catalogue's own entry, not a copy: its list, flag and speed carry over from one
    // call to the next, and from one test to the next.
    static PhaseEntry_c& Entry(char const* name)
    {
        PhaseEntry_c* const entry = PhaseEntry_c::Find(name);
        EXPECT_NE(entry, nullptr) << name;
        return *entry;
    }
    // Runs the entry as a phase does: Reset, then Spawn.
    static PhaseEntry_c& Run(char const* name)
    {
        PhaseEntry_c& entry = Entry(name);
        // Reset drops the pointers whose balloons are gone, so after a Kill the list holds just
        // the new spawn. Balloons that are still alive stay in the list and would be counted
        // again.
        entry.Reset();
        entry.Spawn();
        return entry;
    }
    // Keeps the order of the spawned list, which the hard pair test uses to tell the second
    // balloon from the first. Pointers whose entity is gone, and entities of other classes, fail
    // the cast and are left out.
    static std::vector<EntityBarrageBalloon_c*> Balloons(PhaseEntry_c const& entry)
    {
        std::vector<EntityBarrageBalloon_c*> found;
        for (auto const& pointer : entry.m_spawnedEntities)
        {
            if (auto* b = dynamic_cast<EntityBarrageBalloon_c*>(pointer->Get()))
            {
                found.push_back(b);
            }
        }
        return found;
    }
    // Deletes the entities but leaves their pointers in the entry's list until the next Reset or
    // pruning spawn. Killing the same list twice works because Get gives null for an entity
    // already deleted.
    static void Kill(PhaseEntry_c const& entry)
    {
        for (auto const& pointer : entry.m_spawnedEntities)
        {
            if (Engine::Entity::Entity_c* e = pointer->Get())
            {
                e->PrepareForDeletion();
                delete e;
            }
        }
    }
    // The warnings on the interface layer, by plist name.
    static std::vector<std::string> Warnings()
    {
        std::vector<std::string> names;
        // The layer is compared by address below, so particle systems on other layers are not
        // counted as warnings.
        Engine::LayerDesc const* const ui = Engine::LayerManager::Instance().GetLayer("UI");
        // The names come out in the manager's order. The tests read the newest warning with
        // back(), so they need new effects to be appended at the end.
        for (Engine::Effects::Effect_i* effect :
             Engine::Game_c::GetCurrentScene()->m_effectsManager.GetEffects())
        {
            auto* system = dynamic_cast<Engine::Effects::EffectsParticleSystem*>(effect);
            if (system != nullptr && system->GetLayer() == ui)
            {
                names.push_back(system->GetPlistName());
            }
        }
        return names;
    }
    // The number of voices held by the alert group; a test that expects an exact count must flush
    // the sounds first.
    static std::size_t Alerts() { return Phases().m_alertSounds.GetSources().size(); }
};
} // namespace

TEST_F(BalloonEntriesTest, ThePlainTableAlternatesLeftAndRightForEveryKindThatSharesIt)
{
    // Left of centre is 0.5 - [0.2, 0.4], right 0.5 + [0.2, 0.4]; a pal cage's outer bound is 0.3.
    struct Row
    {
        char const* entry;
        float inner;
        float outer;
    };
    // The kinds are mixed on purpose: if one of them kept its own counter or skipped its turn, two
    // neighbouring rows would land on the same side. ZB_1 comes back three times to show that its
    // turn moves on with the other kinds' spawns. ZB_NUCLEAR has the smallest inner bound, 0.1, so
    // its balloon sits at 0.2 to 0.4 or 0.6 to 0.8 of the width.
    Row const rows[] = {
        {"ZB_1", 0.2f, 0.4f},       {"ZB_2", 0.2f, 0.4f},      {"HEALTH_BARRAGE_BALLOON", 0.2f, 0.4f},
        {"ZB_1", 0.2f, 0.4f},       {"DOGGY_SPY", 0.2f, 0.3f}, {"ZB_NUCLEAR", 0.1f, 0.3f},
        {"DOGGY_GIRL", 0.2f, 0.3f}, {"ZB_2", 0.2f, 0.4f},      {"BILLBOARD_BARRAGE_BALLOON", 0.2f, 0.4f},
        {"ZB_1", 0.2f, 0.4f}};
    // 0 means no side seen yet. The first row's side is not checked, since it depends on how many
    // turns earlier spawns have taken.
    int previous = 0;
    for (Row const& row : rows)
    {
        PhaseEntry_c& entry = Run(row.entry);
        auto const balloons = Balloons(entry);
        ASSERT_EQ(balloons.size(), 1u) << row.entry;
        float const offset = XFraction(*balloons[0]) - 0.5f;
        int const side = offset < 0.0f ? -1 : 1;
        // The 1e-4 allows for rounding in the trip from screen to world and back.
        EXPECT_GE(std::abs(offset), row.inner - 1e-4f) << row.entry;
        EXPECT_LE(std::abs(offset), row.outer + 1e-4f) << row.entry;
        if (previous != 0)
        {
            EXPECT_EQ(side, -previous) << row.entry << " takes the shared table's next turn";
        }
        previous = side;
        // Without this the next ZB_1 row would find the earlier balloon still in its list, and the
        // count of one would fail.
        Kill(entry);
    }
}

TEST_F(BalloonEntriesTest, TheWreckingBallsShareATableOfTheirOwn)
{
    int previous = 0;
    // ZB_1 stands between two wrecking balls to show that it takes no turn of their table. With a
    // start on the left the wrecking balls go left, right, left, and then right after the ZB_1.
    for (char const* name : {"ZB_WRECK_1", "ZB_WRECK_HARD", "ZB_WRECK_1", "ZB_1", "ZB_WRECK_HARD"})
    {
        PhaseEntry_c& entry = Run(name);
        auto const balloons = Balloons(entry);
        ASSERT_EQ(balloons.size(), 1u) << name;
        int const side = XFraction(*balloons[0]) < 0.5f ? -1 : 1;
        // previous is left as it was for ZB_1, so the next wrecking ball is compared with the last
        // wrecking ball and not with the plain balloon.
        if (std::string(name) != "ZB_1")
        {
            if (previous != 0)
            {
                EXPECT_EQ(side, -previous) << name;
            }
            previous = side;
        }
        Kill(entry);
    }
}

TEST_F(BalloonEntriesTest, TheHardTableCyclesPairsAndMineFormationsAndFinishesOnTheMines)
{
    auto& hard = static_cast<PhaseEntryBarrageBalloonsHARD_c&>(Entry("ZBH_1"));
    // The two mine entries are looked up by the index of their shape, so that the formation chosen
    // by the hard entry can be recognised by address.
    PhaseEntry_c* const left = PhaseManager_c::GetPhaseEntry<PhaseEntryMines_c>(
        static_cast<unsigned>(Gravlin::Mines::MineShapeDescription_s::Find("MP_ZEP_LEFT")));
    PhaseEntry_c* const right = PhaseManager_c::GetPhaseEntry<PhaseEntryMines_c>(
        static_cast<unsigned>(Gravlin::Mines::MineShapeDescription_s::Find("MP_ZEP_RIGHT")));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // With the spring resting at 0.5, its current value can be told from the target of 1 that the
    // entry sets on a pair's turn. Nothing ticks the spring in this test, so the balloons'
    // multipliers must show 0.5.
    Phases().m_relativeSpeedSpring.SetTarget(0.5f);
    Phases().m_relativeSpeedSpring.Snap();
    // What each spawn gave: 75 and 25 for a pair around that point, -1 and -2 for the left and
    // right formations.
    std::vector<int> seen;
    // Eight spawns are two full rounds of the four-step table, so the step from the last pattern
    // back to the first is covered wherever the counter starts.
    for (int i = 0; i < 8; ++i)
    {
        hard.Reset();
        hard.Spawn();
        auto const balloons = Balloons(hard);
        // A set m_mineEntry marks a formation's turn. The mines belong to that entry's list, not
        // to the hard entry's, so they are checked and removed through it.
        if (hard.m_mineEntry != nullptr)
        {
            EXPECT_TRUE(balloons.empty()) << "a formation and no balloon";
            ASSERT_TRUE(hard.m_mineEntry == left || hard.m_mineEntry == right);
            seen.push_back(hard.m_mineEntry == left ? -1 : -2);
            EXPECT_FLOAT_EQ(hard.m_mineEntry->m_relativeSpeed, 0.5f) << "the spring's current value";
            EXPECT_FALSE(hard.m_mineEntry->m_spawnedEntities.empty());
            // The finish is the formation's, on its own line (0.2 of the height times the skill factor).
            EXPECT_EQ(hard.IsFinished(), hard.m_mineEntry->PassedScreenThreshold(0.2f, 0.2f, true));
            EXPECT_FALSE(hard.IsFinished()) << "the mines are below the screen";
            float const lineY =
                Camera()
                    .ConvertScreenToWorld(
                        b2Vec2(0.0f, 0.2f * Gravlin::PhaseSkill_c::Instance().m_factor * Window().y), FLT_MAX)
                    .y;
            // Kept in a local because the IsFinished call that reports the finish also clears
            // hard.m_mineEntry, and the mines still have to be deleted afterwards.
            PhaseEntry_c* const mines = hard.m_mineEntry;
            for (auto const& pointer : mines->m_spawnedEntities)
            {
                if (Engine::Entity::Entity_c* e = pointer->Get())
                {
                    // World y grows upwards here, so 5 units above the line puts every live mine
                    // past it.
                    e->SetPosition(e->GetPosition().x, lineY + 5.0f);
                }
            }
            EXPECT_TRUE(hard.IsFinished());
            EXPECT_EQ(hard.m_mineEntry, nullptr) << "cleared once passed";
            Kill(*mines);
            // The formation's entry has its own list, which the hard entry's next Reset is not
            // relied on to empty.
            mines->Reset();
            continue;
        }
        ASSERT_EQ(balloons.size(), 2u) << "a pair";
        EXPECT_FLOAT_EQ(Phases().m_relativeSpeedSpring.GetTarget(), 1.0f) << "the entry's own speed";
        // The returned (second) balloon comes first in the list, 1.15 times as fast.
        EntityBarrageBalloon_c const& second = *balloons[0];
        EntityBarrageBalloon_c const& first = *balloons[1];
        EXPECT_FLOAT_EQ(second.m_fallSpeedController.GetMultiplier(), 1.15f * 0.5f);
        EXPECT_FLOAT_EQ(first.m_fallSpeedController.GetMultiplier(), 0.5f);
        // The middle of the pair is its table point, because the two balloons stand at equal
        // distances on either side of it.
        float const centre = 0.5f * (XFraction(first) + XFraction(second));
        seen.push_back(centre > 0.5f ? 75 : 25);
        EXPECT_NEAR(centre, centre > 0.5f ? 0.75f : 0.25f, 1e-3f);
        if (centre > 0.5f)
        {
            // With the smallest half gap, 0.52, a pair around 0.75 stands at 1.27 and 0.23. Around
            // 0.25 it is mirrored, at -0.27 and 0.77. The faster second balloon is the outer one
            // in both cases.
            EXPECT_GT(XFraction(second), 1.0f) << "the second balloon's centre beyond the right edge";
        }
        else
        {
            EXPECT_LT(XFraction(second), 0.0f) << "the second balloon's centre beyond the left edge";
        }
        // 1.04 is twice the smallest half gap of 0.52.
        EXPECT_GE(std::abs(XFraction(second) - XFraction(first)), 1.04f - 1e-3f) << "a passage between them";
        EXPECT_TRUE(hard.IsFinished() == hard.PassedScreenThreshold(0.4f, 0.2f, true));
        Kill(hard);
    }
    // The table's counter lives for the process: find where the cycle stood, then follow it.
    std::vector<int> const cycle = {75, -1, 25, -2};
    // The four codes are all different, so the first one seen fixes the place in the cycle. If it
    // is 25, at is 2 and the following spawns must give -2, 75, -1 and 25 again.
    auto const start = std::find(cycle.begin(), cycle.end(), seen[0]);
    ASSERT_NE(start, cycle.end());
    std::size_t const at = static_cast<std::size_t>(start - cycle.begin());
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ(seen[i], cycle[(at + i) % cycle.size()]) << i;
    }
}

TEST_F(BalloonEntriesTest, ThePairGapGrowsWithTheFallSpeed)
{
    struct Row
    {
        float t;
        float low;
        float high;
    };
    // h is 0.52 at T 0 and 0.572 at T 1 (above 0.56: the range is taken in either order).
    for (Row const row : {Row{0.0f, 0.52f, 0.56f}, Row{1.0f, 0.56f, 0.572f}, Row{0.5f, 0.546f, 0.56f}})
    {
        SetFallT(row.t);
        int pairs = 0;
        // Twelve calls are three rounds of four turns, so the number of pairs is the same wherever
        // the shared counter starts.
        for (int i = 0; i < 12; ++i)
        {
            EntityBarrageBalloon_c* first = nullptr;
            Engine::Entity::Entity_c* const second =
                Spawner::CreateBarrageBalloon(Kind::BouncyHARD, false, 1.0f, &first, nullptr, kNoX);
            if (second == nullptr)
            {
                continue; // a formation's turn (without a place to store its entry)
            }
            // The out pointer is filled for a pair alone, so this is what keeps the other turns
            // out of the count.
            if (first == nullptr)
            {
                continue;
            }
            ++pairs;
            // Half the distance between the two balloons, which is the offset of each from the
            // pair's middle.
            float const g = 0.5f * std::abs(XFraction(*second) - XFraction(*first));
            EXPECT_GE(g, row.low - 1e-4f) << row.t;
            EXPECT_LE(g, row.high + 1e-4f) << row.t;
        }
        EXPECT_EQ(pairs, 6) << "two pairs in every four turns";
    }
}

TEST_F(BalloonEntriesTest, ARequestedPalPositionIsUsedOnceAndTheTableStillTurns)
{
    // None of these lies in a pal cage's table ranges, 0.2 to 0.3 and 0.7 to 0.8, so a match can
    // only come from the request. 7.0 is far off screen and shows that the position is not
    // clamped.
    for (float fraction : {0.6f, 0.05f, 7.0f})
    {
        // A plain balloon first, to learn where the shared table stands. If it is on the left, the
        // cage uses up the right turn although it stands elsewhere, and the next one must be on
        // the left again.
        PhaseEntry_c& before = Run("ZB_1");
        int const side = XFraction(*Balloons(before)[0]) < 0.5f ? -1 : 1;
        Kill(before);
        // The request is a world x, so the wanted screen fraction is converted first.
        Phases().m_palBalloonX = Camera().ConvertScreenToWorld(b2Vec2(fraction * Window().x, 0.0f)).x;
        PhaseEntry_c& cage = Run("DOGGY_BIKER");
        ASSERT_EQ(Balloons(cage).size(), 1u);
        EXPECT_NEAR(XFraction(*Balloons(cage)[0]), fraction, 1e-3f)
            << "at the requested x, whatever the table";
        EXPECT_FLOAT_EQ(Phases().m_palBalloonX, kNoX) << "consumed";
        Kill(cage);
        // The request was used up by the first cage, so this one has to fall back to the table's
        // ranges.
        PhaseEntry_c& again = Run("DOGGY_BIKER");
        float const x = XFraction(*Balloons(again)[0]);
        EXPECT_TRUE((x >= 0.2f - 1e-4f && x <= 0.3f + 1e-4f) || (x >= 0.7f - 1e-4f && x <= 0.8f + 1e-4f))
            << x;
        EXPECT_EQ(x < 0.5f ? -1 : 1, side) << "the pal balloon at the requested x took a turn of the table";
        Kill(again);
    }
    // The plain pal's entry clears the request itself, also when its balloon was not placed by it.
    Phases().m_palBalloonX = 100.0f;
    PhaseEntry_c& normal = Run("DOGGY_NORMAL");
    EXPECT_FLOAT_EQ(Phases().m_palBalloonX, kNoX);
    Kill(normal);
}

TEST_F(BalloonEntriesTest, EachKindShowsItsWarningAndOnlyTheBarrageOneSoundsTheAlert)
{
    struct Row
    {
        Kind::Enum kind;
        char const* warning; // null: none
    };
    Row const rows[] = {
        {Kind::Bouncy, "Gravlin/Particles/WARNING_BARRAGE.plist"},
        {Kind::Health, "Gravlin/Particles/HEALTH_WARNING.plist"},
        {Kind::Billboard, nullptr},
        {Kind::DoggyNormal, "Gravlin/Particles/PET_WARNING.plist"},
        {Kind::DoggyPirate, "Gravlin/Particles/PET_WARNING.plist"},
        {Kind::DoggyGirl, "Gravlin/Particles/PET_WARNING.plist"},
        {Kind::WreckingBall, "Gravlin/Particles/WARNING_BARRAGE.plist"},
        {Kind::WreckingBallHARD, "Gravlin/Particles/WARNING_BARRAGE.plist"},
        {Kind::Nuclear, "Gravlin/Particles/WARNING_BARRAGE.plist"},
    };
    for (Row const& row : rows)
    {
        // The warning and its alert alone (a balloon's own sounds take voices and prune the group).
        Engine::AD::SoundBuffer_c::StopAndFlushAll();
        // Warnings of earlier rows are still on the layer, as nothing ticks the effects here. The
        // checks therefore compare the count before and after, and look at the newest name.
        std::size_t before = Warnings().size();
        // The billboard has no plist to compare with, and its null name must not reach the
        // std::string below. It is checked through the spawn instead.
        if (row.kind != Kind::Billboard)
        {
            Spawner::DisplayWarning(b2Vec2(0.5f * Window().x, 10.0f), row.kind);
            ASSERT_EQ(Warnings().size(), before + 1) << row.kind;
            EXPECT_EQ(Warnings().back(), row.warning) << row.kind;
            bool const barrage = std::string(row.warning).find("BARRAGE") != std::string::npos;
            // The sounds were flushed at the top of the loop, so one voice means that this very
            // warning started the alert.
            EXPECT_EQ(Alerts(), barrage ? 1u : 0u) << row.kind;
        }
        // A spawned balloon shows exactly its kind's warning.
        before = Warnings().size();
        ASSERT_NE(Spawner::CreateBarrageBalloon(row.kind, false, 1.0f, nullptr, nullptr, kNoX), nullptr)
            << row.kind;
        std::vector<std::string> const warnings = Warnings();
        if (row.warning == nullptr)
        {
            EXPECT_EQ(warnings.size(), before) << row.kind;
        }
        else
        {
            ASSERT_EQ(warnings.size(), before + 1) << row.kind;
            EXPECT_EQ(warnings.back(), row.warning) << row.kind;
        }
    }
    // A background balloon shows no warning.
    std::size_t const before = Warnings().size();
    // Nuclear is a kind that does warn in the playfield, so it is the background flag that
    // silences it here.
    ASSERT_NE(Spawner::CreateBarrageBalloon(Kind::Nuclear, true, 1.0f, nullptr, nullptr, kNoX), nullptr);
    EXPECT_EQ(Warnings().size(), before);
    // Many barrages at once: the alert group never holds more than its two voices.
    for (int i = 0; i < 5; ++i)
    {
        // The return value is not needed: five barrages without a flush between them only have to
        // push the alert group against its limit.
        Spawner::CreateBarrageBalloon(Kind::Bouncy, false, 1.0f, nullptr, nullptr, kNoX);
        EXPECT_LE(Alerts(), 2u) << i;
    }
}

TEST_F(BalloonEntriesTest, CullingBoxesByKindAndThePairsSquare)
{
    struct Row
    {
        Kind::Enum kind;
        float halfHeight;
    };
    Row const rows[] = {
        {Kind::Bouncy, 300.0f},           {Kind::Health, 450.0f},    {Kind::Billboard, 450.0f},
        {Kind::DoggyNormal, 450.0f},      {Kind::DoggyGirl, 450.0f}, {Kind::WreckingBall, 510.0f},
        {Kind::WreckingBallHARD, 510.0f}, {Kind::Nuclear, 540.0f},   {Kind::Coffin, 450.0f}};
    for (Row const& row : rows)
    {
        // The box depends on the kind alone: a background balloon is drawn smaller but keeps the
        // full-size box.
        for (bool background : {false, true})
        {
            Engine::Entity::Entity_c* const balloon =
                Spawner::CreateBarrageBalloon(row.kind, background, 1.0f, nullptr, nullptr, kNoX);
            ASSERT_NE(balloon, nullptr) << row.kind;
            EXPECT_FLOAT_EQ(balloon->GetCullingHalfWidth(), 300.0f) << row.kind;
            EXPECT_FLOAT_EQ(balloon->GetCullingHalfHeight(), row.halfHeight) << row.kind << " " << background;
        }
    }
    // Four turns are one full round of the hard table, so the pairs on both sides come up. On the
    // turns without a pair first stays null and the returned entity alone is checked.
    for (int i = 0; i < 4; ++i)
    {
        EntityBarrageBalloon_c* first = nullptr;
        Engine::Entity::Entity_c* const second =
            Spawner::CreateBarrageBalloon(Kind::BouncyHARD, false, 1.0f, &first, nullptr, kNoX);
        ASSERT_NE(second, nullptr);
        EXPECT_FLOAT_EQ(second->GetCullingHalfHeight(), 300.0f);
        if (first != nullptr)
        {
            EXPECT_FLOAT_EQ(first->GetCullingHalfHeight(), 300.0f);
        }
    }
}

TEST_F(BalloonEntriesTest, BackgroundBalloonsAreSmallerSlowerHarmlessAndUntracked)
{
    struct Row
    {
        char const* entry;
        Kind::Enum kind;
    };
    Row const rows[] = {{"ZB_1", Kind::Bouncy},
                        {"ZBH_1", Kind::BouncyHARD},
                        {"ZB_WRECK_1", Kind::WreckingBall},
                        {"ZB_WRECK_HARD", Kind::WreckingBallHARD},
                        {"ZB_NUCLEAR", Kind::Nuclear}};
    for (Row const& row : rows)
    {
        PhaseEntry_c& entry = Entry(row.entry);
        entry.Reset();
        // The background's base speed is 0.9 of the entry's. With an entry speed of 1 and the
        // drawn factor between 0.3 and 0.5, the multiplier lies between 0.27 and 0.45.
        float const speed = 0.9f * entry.m_relativeSpeed;
        float const scale = Spawner::m_scale[row.kind];
        // The size, speed and position are random, so the ranges are tested over many draws.
        for (int i = 0; i < 30; ++i)
        {
            std::size_t const before = EntityBarrageBalloon_c::Registry::Size();
            entry.SpawnBackground();
            ASSERT_EQ(EntityBarrageBalloon_c::Registry::Size(), before + 1) << row.entry;
            // An untracked balloon cannot hold up the entry's finish, which waits for the balloons
            // in this list.
            EXPECT_TRUE(entry.m_spawnedEntities.empty()) << "not tracked";
            EntityBarrageBalloon_c* balloon = nullptr;
            // Keeps the last balloon visited, which is the new one as long as the registry visits
            // them in order of creation. The balloons of earlier rounds are still alive.
            EntityBarrageBalloon_c::Registry::ForEach([&balloon](EntityBarrageBalloon_c& b)
                                                      { balloon = &b; });
            ASSERT_NE(balloon, nullptr);
            EXPECT_EQ(balloon->m_type, row.kind);
            EXPECT_TRUE(balloon->m_isBackground);
            float const f = balloon->m_startingScale / scale;
            float const s = balloon->m_fallSpeedController.GetMultiplier() / speed;
            EXPECT_GE(f, 0.25f - 1e-4f);
            EXPECT_LE(f, 0.65f + 1e-4f);
            EXPECT_GE(s, 0.3f - 1e-4f);
            EXPECT_LE(s, 0.5f + 1e-4f);
            // Both ratios are turned back into the same draw u, with f = 0.25 + 0.4u and s = 0.3 +
            // 0.2u. For u = 0.5 they are 0.45 and 0.4, so a bigger balloon is also a faster one.
            EXPECT_NEAR((f - 0.25f) / 0.4f, (s - 0.3f) / 0.2f, 1e-3f) << "one draw for both";
            float const x = XFraction(*balloon);
            // Scenery may appear anywhere across the window, not just in the pattern table's
            // ranges.
            EXPECT_GE(x, -1e-3f);
            EXPECT_LE(x, 1.0f + 1e-3f);
        }
    }
    // The special balloons have no scenery.
    for (char const* name : {"HEALTH_BARRAGE_BALLOON", "BILLBOARD_BARRAGE_BALLOON", "DOGGY_WIZARD"})
    {
        std::size_t const before = EntityBarrageBalloon_c::Registry::Size();
        Entry(name).SpawnBackground();
        EXPECT_EQ(EntityBarrageBalloon_c::Registry::Size(), before) << name;
    }
}

TEST_F(BalloonEntriesTest, PlayfieldBalloonsTakeTheirKindsScaleSpeedAndText)
{
    struct Row
    {
        char const* entry;
        Kind::Enum kind;
        float multiplier;   // of the balloon's fall speed, with the spring at 1
        float springTarget; // -1: left alone
    };
    // The spring's target is not always the entry's catalogue speed: ZB_WRECK_HARD is filed with
    // 0.7 but aims at 0.35, and ZB_NUCLEAR with 1 but aims at 0.5. The billboard leaves the spring
    // alone and halves its own balloon's speed.
    Row const rows[] = {
        {"ZB_1", Kind::Bouncy, 1.0f, 1.0f},
        {"ZB_WRECK_1", Kind::WreckingBall, 1.0f, 0.75f},
        {"ZB_WRECK_HARD", Kind::WreckingBallHARD, 1.0f, 0.7f * 0.5f},
        {"ZB_NUCLEAR", Kind::Nuclear, 1.0f, 0.5f},
        {"HEALTH_BARRAGE_BALLOON", Kind::Health, 1.0f, -1.0f},
        {"DOGGY_SCIENTIST", Kind::DoggyScientist, 1.0f, -1.0f},
        {"BILLBOARD_BARRAGE_BALLOON", Kind::Billboard, 0.5f, -1.0f},
    };
    for (Row const& row : rows)
    {
        Phases().m_relativeSpeedSpring.SetTarget(1.0f);
        Phases().m_relativeSpeedSpring.Snap();
        // An odd target that no entry sets, so a spring left alone can be recognised. The current
        // value stays at 1 without a tick, which keeps the expected multipliers free of it.
        Phases().m_relativeSpeedSpring.SetTarget(0.123f);
        PhaseEntry_c& entry = Run(row.entry);
        auto const balloons = Balloons(entry);
        ASSERT_EQ(balloons.size(), 1u) << row.entry;
        EXPECT_EQ(balloons[0]->m_type, row.kind);
        EXPECT_FALSE(balloons[0]->m_isBackground);
        EXPECT_FLOAT_EQ(balloons[0]->m_startingScale, Spawner::m_scale[row.kind]) << row.entry;
        EXPECT_FLOAT_EQ(balloons[0]->m_fallSpeedController.GetMultiplier(), row.multiplier) << row.entry;
        EXPECT_FLOAT_EQ(Phases().m_relativeSpeedSpring.GetTarget(),
                        row.springTarget < 0.0f ? 0.123f : row.springTarget)
            << row.entry;
        Kill(entry);
    }
    EXPECT_EQ(Balloons(Run("BILLBOARD_BARRAGE_BALLOON"))[0]->m_billboardText, "Fill me in!");
}

TEST_F(BalloonEntriesTest, EachEntryFinishesOnItsOwnLine)
{
    float const factor = Gravlin::PhaseSkill_c::Instance().m_factor;
    // A factor other than 1 separates the lines that scale with skill from the fixed ones.
    // TearDown does not restore it, so it is put back at the end of the test, and a fatal
    // assertion in between would skip that.
    Gravlin::PhaseSkill_c::Instance().m_factor = 1.2f;
    struct Row
    {
        char const* entry;
        bool training;
        float fraction;
        bool skill;
    };
    Row const rows[] = {
        {"ZB_1", false, 0.3f, true},         {"ZB_2", true, 0.65f, true},
        {"ZB_WRECK_1", false, 0.7f, true},   {"ZB_WRECK_HARD", false, 0.42f, false},
        {"ZB_NUCLEAR", false, 0.85f, true},  {"HEALTH_BARRAGE_BALLOON", false, 0.9f, false},
        {"DOGGY_PILOT", false, 0.5f, false}, {"DOGGY_COIN_MAGNET", true, 0.5f, false},
    };
    for (Row const& row : rows)
    {
        Phases().m_trainingRun = row.training;
        // ZB_1 finishes at 0.3 * 1.2 = 0.36 of the height, while ZB_WRECK_HARD stays at 0.42.
        // ZB_NUCLEAR reaches 0.85 * 1.2 = 1.02, just beyond the window's height.
        float const d = row.fraction * (row.skill ? 1.2f : 1.0f);
        float const lineY = Camera().ConvertScreenToWorld(b2Vec2(0.0f, d * Window().y), FLT_MAX).y;
        // 3 world units below the line must not finish the entry and 3 above must, which pins the
        // line from both sides.
        for (float dy : {-3.0f, 3.0f})
        {
            PhaseEntry_c& entry = Run(row.entry);
            for (EntityBarrageBalloon_c* b : Balloons(entry))
            {
                b->SetPosition(b->GetPosition().x, lineY + dy);
            }
            EXPECT_EQ(entry.IsFinished(), dy > 0.0f) << row.entry << " " << dy;
            Kill(entry);
        }
    }
    // The billboard's finish is the base's: only when its balloon is gone.
    PhaseEntry_c& billboard = Run("BILLBOARD_BARRAGE_BALLOON");
    // Far above any finish line, so an entry with a threshold would report that it has finished.
    Balloons(billboard)[0]->SetPosition(0.0f, 1.0e6f);
    EXPECT_FALSE(billboard.IsFinished());
    Kill(billboard);
    EXPECT_TRUE(billboard.IsFinished());
    Phases().m_trainingRun = false;
    Gravlin::PhaseSkill_c::Instance().m_factor = factor;
}

TEST_F(BalloonEntriesTest, TheMinimumRunsOfEachEntry)
{
    struct Row
    {
        char const* entry;
        unsigned normal;
        unsigned training;
    };
    Row const rows[] = {{"ZB_1", 6, 8},
                        {"ZBH_1", 8, 8},
                        {"ZB_WRECK_1", 0, 0},
                        {"ZB_WRECK_HARD", 8, 8},
                        {"ZB_NUCLEAR", 8, 8},
                        {"HEALTH_BARRAGE_BALLOON", 0, 0},
                        {"BILLBOARD_BARRAGE_BALLOON", 0, 0},
                        {"DOGGY_NORMAL", 0, 0}};
    for (Row const& row : rows)
    {
        // The flag is read when the minimum is asked for, so the same entry answers differently
        // without a Reset. Of these entries only ZB_1 changes, from 6 to 8.
        Phases().m_trainingRun = false;
        EXPECT_EQ(Entry(row.entry).GetMinimumEntries(), row.normal) << row.entry;
        Phases().m_trainingRun = true;
        EXPECT_EQ(Entry(row.entry).GetMinimumEntries(), row.training) << row.entry;
    }
    Phases().m_trainingRun = false;
}

TEST_F(BalloonEntriesTest, ResetKeepsOnlyTheLiveBalloonsOfTheList)
{
    // Before, every spawn appended its pointers for good: the list and its threshold scans grew for
    // the life of the process.
    for (char const* name : {"ZB_1", "ZBH_1", "ZB_NUCLEAR", "HEALTH_BARRAGE_BALLOON",
                             "BILLBOARD_BARRAGE_BALLOON", "DOGGY_WIZARD"})
    {
        PhaseEntry_c& entry = Entry(name);
        for (int i = 0; i < 50; ++i)
        {
            // The kill comes before the Reset so that the last round's pointers are already dead
            // when the list is pruned. Without the pruning a single-balloon entry would hold 50
            // pointers at the end.
            Kill(entry);
            entry.Reset();
            entry.Spawn();
        }
        // Two is the hard table's pair; the other entries give one balloon, and a formation's turn
        // gives none in this list.
        EXPECT_LE(entry.m_spawnedEntities.size(), 2u) << name << ": only the last spawn's balloons";
        Kill(entry);
        entry.Reset();
        EXPECT_TRUE(entry.m_spawnedEntities.empty()) << name;
    }
    // The milestones send billboards without a Reset: their spawns drop the gone pointers themselves.
    PhaseEntry_c& billboard = Entry("BILLBOARD_BARRAGE_BALLOON");
    for (int i = 0; i < 20; ++i)
    {
        Kill(billboard);
        billboard.Spawn();
    }
    EXPECT_EQ(billboard.m_spawnedEntities.size(), 1u);
    Kill(billboard);
    // Live balloons stay (the finish still waits for them), and so do the flag and the speed.
    PhaseEntry_c& entry = Entry("ZB_2");
    Kill(entry);
    entry.Reset();
    entry.Spawn();
    // Both values differ from the resting ones, false and the catalogue speed of 1, so a Reset
    // that restored them while a balloon is alive would show.
    entry.m_isSpawned = true;
    entry.m_relativeSpeed = 0.8f;
    entry.Reset();
    ASSERT_EQ(entry.m_spawnedEntities.size(), 1u);
    EXPECT_NE(entry.m_spawnedEntities[0]->Get(), nullptr);
    EXPECT_TRUE(entry.m_isSpawned);
    EXPECT_FLOAT_EQ(entry.m_relativeSpeed, 0.8f);
    // The new balloon joins the live one in the list, and the entry then has to wait for both.
    entry.Spawn();
    EXPECT_EQ(entry.m_spawnedEntities.size(), 2u);
    EXPECT_FALSE(entry.IsFinished()) << "both below the screen";
    // The entry belongs to the catalogue and outlives the test, so its flag and speed are put back
    // by hand.
    entry.m_relativeSpeed = 1.0f;
    entry.m_isSpawned = false;
    Kill(entry);
}

TEST_F(BalloonEntriesTest, TheCatalogueFilesTheBalloonsByTypeAndDifficulty)
{
    struct Row
    {
        char const* name;
        int type;
        int difficulty;
        float speed;
    };
    Row const rows[] = {
        {"HEALTH_BARRAGE_BALLOON", TYPE::ZEP_BOUNCE, 0, 1.0f},
        {"BILLBOARD_BARRAGE_BALLOON", TYPE::ZEP_BOUNCE, 0, 0.5f},
        {"ZB_1", TYPE::ZEP_BOUNCE, 1, 1.0f},
        {"ZB_2", TYPE::ZEP_BOUNCE, 1, 1.0f},
        {"ZBH_1", TYPE::ZEP_BOUNCE_HARD, 1, 1.0f},
        {"ZB_WRECK_1", TYPE::ZEP_WRECKING_BALL, 3, 0.75f},
        {"ZB_WRECK_HARD", TYPE::ZEP_WRECKING_BALL_HARD, 3, 0.7f},
        {"ZB_NUCLEAR", TYPE::ZEP_NUCLEAR, 3, 1.0f},
        {"DOGGY_NORMAL", TYPE::ZEP_DOGGY_NORMAL, 0, 1.0f},
        {"DOGGY_COIN_MAGNET", TYPE::ZEP_DOGGY_COIN_MAGNET, 0, 1.0f},
        {"DOGGY_SPY", TYPE::ZEP_DOGGY_SPY, 0, 1.0f},
        {"DOGGY_BIKER", TYPE::ZEP_DOGGY_BIKER, 0, 1.0f},
        {"DOGGY_WIZARD", TYPE::ZEP_DOGGY_WIZARD, 0, 1.0f},
        {"DOGGY_PIRATE", TYPE::ZEP_DOGGY_PIRATE, 0, 1.0f},
        {"DOGGY_PILOT", TYPE::ZEP_DOGGY_PILOT, 0, 1.0f},
        {"DOGGY_SCIENTIST", TYPE::ZEP_DOGGY_SCIENTIST, 0, 1.0f},
        {"DOGGY_GIRL", TYPE::ZEP_DOGGY_GIRL, 0, 1.0f},
    };
    for (Row const& row : rows)
    {
        PhaseEntry_c const& entry = Entry(row.name);
        EXPECT_EQ(entry.m_type, row.type) << row.name;
        EXPECT_EQ(entry.m_difficulty, row.difficulty) << row.name;
        EXPECT_FLOAT_EQ(entry.m_resetRelativeSpeed, row.speed) << row.name;
        // The bags are indexed by type, then difficulty, and hold pointers to the entries
        // themselves, so the search is by address.
        auto const& bag = Phases().m_entryBags[row.type][row.difficulty];
        EXPECT_NE(std::find(bag.begin(), bag.end(), &entry), bag.end()) << row.name;
    }
    // Exactly ZB_1 and ZB_2. The health and billboard balloons have the same type but are filed
    // under difficulty 0, which keeps them out of this bag.
    EXPECT_EQ(Phases().m_entryBags[TYPE::ZEP_BOUNCE][1].size(), 2u);
    EXPECT_EQ(static_cast<Gravlin::PhaseEntryBillboardBarrageBalloon_c&>(Entry("BILLBOARD_BARRAGE_BALLOON"))
                  .m_billboardText,
              "Fill me in!");
    // The picker's ZEP_BOUNCE draws the plain balloons only.
    for (int i = 0; i < 20; ++i)
    {
        PhaseEntry_c* const drawn = Phases().GetRandomSpawnByType(TYPE::ZEP_BOUNCE);
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(drawn->m_name == "ZB_1" || drawn->m_name == "ZB_2") << drawn->m_name;
    }
}

TEST_F(BalloonEntriesTest, TheWarningsAreShortMarkersInTheirOwnColours)
{
    struct Row
    {
        Kind::Enum kind;
        char const* plist;
        int channel; // the colour that leads: 0 red, 1 green, 2 blue
    };
    Row const rows[] = {{Kind::Bouncy, "Gravlin/Particles/WARNING_BARRAGE.plist", 0},
                        {Kind::Health, "Gravlin/Particles/HEALTH_WARNING.plist", 1},
                        {Kind::DoggyWizard, "Gravlin/Particles/PET_WARNING.plist", 2}};
    Engine::Effects::EffectsManager& effects = Engine::Game_c::GetCurrentScene()->m_effectsManager;
    for (Row const& row : rows)
    {
        Stage::PlistValue const* const list =
            Engine::Effects::EffectsParticleSystem::GetParticleSystem(row.plist);
        ASSERT_NE(list, nullptr) << row.plist;
        Stage::PlistValue const& colour = list->Get("startColour");
        float const rgb[3] = {colour.Get("red").AsFloat(), colour.Get("green").AsFloat(),
                              colour.Get("blue").AsFloat()};
        for (int c = 0; c < 3; ++c)
        {
            if (c != row.channel)
            {
                // The leading channel has to beat each of the other two by more than 0.3, so the
                // three warnings cannot be mistaken for one another.
                EXPECT_GT(rgb[row.channel], rgb[c] + 0.3f) << row.plist << " channel " << c;
            }
        }
        // A copy of the list, not a reference, so that it still shows the state before the warning
        // when the two are compared.
        std::vector<Engine::Effects::Effect_i*> const before = effects.GetEffects();
        Spawner::DisplayWarning(b2Vec2(0.5f * Window().x, 10.0f), row.kind);
        std::vector<Engine::Effects::Effect_i*> const after = effects.GetEffects();
        Engine::Effects::Effect_i* warning = nullptr;
        for (Engine::Effects::Effect_i* effect : after)
        {
            if (effect != nullptr && std::find(before.begin(), before.end(), effect) == before.end())
            {
                warning = effect;
            }
        }
        ASSERT_NE(warning, nullptr) << row.plist;
        // Looks for the warning by address without touching it, since the manager may have removed
        // it by then.
        auto present = [&effects, warning]
        {
            auto const now = effects.GetEffects();
            return std::find(now.begin(), now.end(), warning) != now.end();
        };
        int frames = 0;
        auto* const system = dynamic_cast<Engine::Effects::EffectsParticleSystem*>(warning);
        ASSERT_NE(system, nullptr);
        // Presence is tested before each step, so the particle system is not updated after it has
        // left the manager. The cap of 600 ends the loop for a warning that never goes away, which
        // then fails the limit of 90.
        for (; frames < 600 && present(); ++frames)
        {
            system->update(kFrame); // the stage's own step of the particles, then the manager's
            effects.Tick(kFrame, false);
        }
        EXPECT_LE(frames, 90) << row.plist << " ends within 1.5 s";
        // At the 60 frames a second implied by 90 frames in 1.5 s, 30 frames are half a second.
        EXPECT_GE(frames, 30) << row.plist << " flashes for a while";
    }
}
