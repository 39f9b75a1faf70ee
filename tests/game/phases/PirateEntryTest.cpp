// The pirate airship entry in the booted game on the null backend: the 13-step sequence from a fresh
// start, the warning at 2 % of the width, the scenery airships that leave the sequence alone, the
// heli-mine steps that finish on the formation's threshold, and a formation missing from the tables.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/core/EffectSprites.h"
#include "game/entities/craft/EntityPirateBarrageBalloon.h"
#include "game/phases/FormationTables.h"
#include "game/phases/PhaseEntryHeliMines.h"
#include "game/phases/PhaseEntryPirate.h"
#include "tests/game/phases/PhaseFixture.h"

namespace
{
using Gravlin::PhaseEntryPirate_c;
using Gravlin::Entity::EntityPirateBarrageBalloon_c;
using Shapes = Gravlin::HeliMines::HeliMineShapeDescription_s;
using Strings = std::vector<std::string>;

// Runs one pirate entry by hand through Reset, Spawn and IsFinished. The step counter is static
// and the spawned entities outlive the calls, so the fixture saves and restores the first and
// deletes the second; a test that skipped either would leak into the next one.
class PirateEntryTest : public PhaseTest::PhaseFixture
{
protected:
    void SetUp() override
    {
        PhaseFixture::SetUp();
        // The counter belongs to the class, not to m_entry, so it keeps its value from test to
        // test. Zeroing it makes each test begin at step 0 unless it sets another.
        m_savedStep = PhaseEntryPirate_c::m_step;
        PhaseEntryPirate_c::m_step = 0;
        Phases().m_relativeSpeedSpring.SetTarget(0.8f);
        // Snap puts the spring on its target at once, so a spawn in the same frame already reads
        // 0.8 and not a value on the way there.
        Phases().m_relativeSpeedSpring.Snap();
    }
    void TearDown() override
    {
        ClearAll();
        PhaseEntryPirate_c::m_step = m_savedStep;
        PhaseFixture::TearDown();
    }
    static void Delete(Engine::Entity::Entity_c* e)
    {
        e->PrepareForDeletion();
        delete e;
    }
    // Deletes the airships and the formations' mines made so far.
    void ClearAll()
    {
        // The entities are gathered first and deleted afterwards, so the registry does not change
        // while ForEach is walking it.
        std::vector<Engine::Entity::Entity_c*> doomed;
        Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
            [&doomed](Engine::Entity::Entity_c& e)
            {
                // Airships are told by their C++ class, mines by their type name; everything else
                // in the scene, the hero included, stays.
                if (dynamic_cast<EntityPirateBarrageBalloon_c*>(&e) != nullptr ||
                    e.GetType() == Engine::General::Variant_c("Mine"))
                {
                    doomed.push_back(&e);
                }
            });
        for (Engine::Entity::Entity_c* e : doomed)
        {
            Delete(e);
        }
    }
    static b2Vec2 Window() { return Gravlin::EffectSprites::WindowSize(); }
    // The argument is the EffectCount taken before a spawn, and only effects from that index on
    // are looked at: with 5 before and 7 after, numbers 5 and 6. This holds while new effects go
    // to the end of the list and none are removed in between.
    static std::vector<Engine::Effects::EffectsParticleSystem*> UiEffectsFrom(std::size_t before)
    {
        std::vector<Engine::Effects::EffectsParticleSystem*> found;
        Engine::LayerDesc const* const ui = Engine::LayerManager::Instance().GetLayer("UI");
        auto const& effects = Engine::Game_c::GetCurrentScene()->m_effectsManager.GetEffects();
        for (std::size_t i = before; i < effects.size(); ++i)
        {
            auto* system = dynamic_cast<Engine::Effects::EffectsParticleSystem*>(effects[i]);
            // The layer is compared by pointer, so only systems on the "UI" layer count as
            // warnings and the effects of the objects themselves are left out.
            if (system != nullptr && system->GetLayer() == ui)
            {
                found.push_back(system);
            }
        }
        return found;
    }
    static std::size_t EffectCount()
    {
        return Engine::Game_c::GetCurrentScene()->m_effectsManager.GetEffects().size();
    }
    // The result is in registry order; the scenery test takes the last one as the newest.
    static std::vector<EntityPirateBarrageBalloon_c*> Airships()
    {
        std::vector<EntityPirateBarrageBalloon_c*> found;
        Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
            [&found](Engine::Entity::Entity_c& e)
            {
                if (auto* a = dynamic_cast<EntityPirateBarrageBalloon_c*>(&e))
                {
                    found.push_back(a);
                }
            });
        return found;
    }

    PhaseEntryPirate_c m_entry{"PIRATE_TEST", PhaseTest::D(3), Gravlin::TYPE::ZEP_PIRATE, 0, 1.0f};
    int m_savedStep = 0;
};

TEST_F(PirateEntryTest, ThirteenSpawnsFromAFreshStartFollowTheSequenceAndTheFourteenthIsLeftAgain)
{
    // Fourteen names for thirteen steps: the last "left" is step 0 again. The formation steps are
    // 3, 5, 8 and 12, and the other tests rely on step 3 being "HMP_SLOPE_RIGHT".
    Strings const expected = {
        "left",           "right", "left",          "HMP_SLOPE_RIGHT", "left", "HMP_DEAD_RIGHT",
        "left",           "right", "HMP_DEAD_LEFT", "right",           "left", "right",
        "HMP_SLOPE_LEFT", "left"};
    Strings got;
    float const w = Window().x;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        std::size_t const effects = EffectCount();
        // An airship step lowers the spring's target to 0.5, so 0.8 has to be set again before
        // each spawn or the speeds expected below would not hold.
        Phases().m_relativeSpeedSpring.SetTarget(0.8f);
        Phases().m_relativeSpeedSpring.Snap();
        m_entry.Reset();
        m_entry.Spawn();
        // A formation step leaves its helper entry in this pointer; an airship step leaves it null
        // and puts one object on the entry's own list.
        if (m_entry.m_heliMineEntry != nullptr)
        {
            auto* formation = dynamic_cast<Gravlin::PhaseEntryHeliMines_c*>(m_entry.m_heliMineEntry);
            ASSERT_NE(formation, nullptr) << i;
            got.push_back(Shapes::mineShapes[formation->m_countIndex].name);
            EXPECT_TRUE(m_entry.m_spawnedEntities.empty())
                << "a formation step adds nothing of its own, " << i;
            EXPECT_FALSE(formation->m_spawnedEntities.empty()) << "the formation spawned, " << i;
            EXPECT_FLOAT_EQ(formation->m_relativeSpeed, 0.8f) << i;
            EXPECT_TRUE(UiEffectsFrom(effects).size() >= 1u) << "the formation's own warnings, " << i;
            // The formation entry comes from the tables and outlives this spawn, while ClearAll is
            // about to delete its mines, so its list is emptied here.
            formation->m_spawnedEntities.clear();
        }
        else
        {
            ASSERT_EQ(m_entry.m_spawnedEntities.size(), 1u) << i;
            auto* airship = dynamic_cast<EntityPirateBarrageBalloon_c*>(m_entry.m_spawnedEntities[0]->Get());
            ASSERT_NE(airship, nullptr) << i;
            EXPECT_FALSE(airship->m_scenery);
            EXPECT_FLOAT_EQ(airship->m_scale, 4.0f);
            EXPECT_FLOAT_EQ(airship->GetCullingHalfWidth(), 500.0f);
            EXPECT_FLOAT_EQ(airship->GetCullingHalfHeight(), 300.0f);
            // The airship falls at the 0.8 the spring held when it spawned, not at the 0.5 that
            // the spawn sets as the new target for the run.
            EXPECT_FLOAT_EQ(airship->m_fallSpeedController.GetMultiplier(), 0.8f) << i;
            EXPECT_FLOAT_EQ(Phases().m_relativeSpeedSpring.GetTarget(), 0.5f) << i;
            auto const warnings = UiEffectsFrom(effects);
            ASSERT_EQ(warnings.size(), 1u) << i;
            // As a fraction of the width the side does not depend on the window: on a width of
            // 720, a marker at 144 gives 0.2 and counts as "left".
            float const x = warnings[0]->getPosition().x / w;
            // The marker stands 2 % of the width above the bottom edge, whatever the height.
            EXPECT_NEAR(warnings[0]->getPosition().y, 0.02f * w, 1e-3f) << i;
            if (x >= 0.1f && x <= 0.3f)
            {
                got.push_back("left");
            }
            else if (x >= 0.7f && x <= 0.9f)
            {
                got.push_back("right");
            }
            else
            {
                // A marker outside both bands is written down as a number, so the comparison at
                // the end fails and shows where it stood.
                got.push_back("x=" + std::to_string(x));
            }
            // It starts below the bottom edge: 300 x its scale below the marker's world point.
            b2Vec2 const marker = Engine::Game_c::GetCurrentCamera()->ConvertScreenToWorld(
                b2Vec2(warnings[0]->getPosition().x, warnings[0]->getPosition().y));
            EXPECT_LT(airship->GetPosition().y, marker.y) << i;
        }
        ClearAll();
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(PhaseEntryPirate_c::m_step, 1) << "the counter moved on 14 times, modulo 13";
}

TEST_F(PirateEntryTest, SceneryAirshipsLeaveTheSequenceAloneShowNoWarningAndAreSmallerAndSlower)
{
    // Step 5 would be a formation if the sequence were used, so a null m_heliMineEntry below also
    // shows that SpawnBackground does not look at the step.
    PhaseEntryPirate_c::m_step = 5;
    m_entry.m_relativeSpeed = 0.5f;
    for (long seed = 1; seed <= 12; ++seed)
    {
        srand48(seed);
        std::size_t const effects = EffectCount();
        std::size_t const before = Airships().size();
        m_entry.SpawnBackground();
        EXPECT_EQ(PhaseEntryPirate_c::m_step, 5) << seed;
        EXPECT_EQ(m_entry.m_heliMineEntry, nullptr);
        EXPECT_TRUE(m_entry.m_spawnedEntities.empty());
        EXPECT_TRUE(UiEffectsFrom(effects).empty()) << "no warning for scenery, " << seed;
        auto const airships = Airships();
        ASSERT_EQ(airships.size(), before + 1) << seed;
        EntityPirateBarrageBalloon_c* a = airships.back();
        EXPECT_TRUE(a->m_scenery);
        // Size and speed from the same draw: s = 0.25 + 0.4 n, v = 0.3 + 0.2 n.
        float const s = a->m_scale / 4.0f;
        // Takes out the factor 0.9 and the relative speed of 0.5 set above. For n = 0.5, s is 0.45
        // and v is 0.4, which means a scale of 1.8 and a multiplier of 0.18.
        float const v = a->m_fallSpeedController.GetMultiplier() / (0.9f * 0.5f);
        EXPECT_GE(s, 0.25f - 1e-5f) << seed;
        EXPECT_LE(s, 0.65f + 1e-5f) << seed;
        // Both sides solve for n. Two separate draws would each stay in range but would not give
        // the same n.
        EXPECT_NEAR((v - 0.3f) / 0.2f, (s - 0.25f) / 0.4f, 1e-4f) << seed;
        ClearAll();
    }
}

TEST_F(PirateEntryTest, AFormationStepFinishesOnTheFormationsThresholdAndThenClearsIt)
{
    PhaseEntryPirate_c::m_step = 3; // "HMP_SLOPE_RIGHT"
    m_entry.Reset();
    m_entry.Spawn();
    // Kept in a local because IsFinished nulls the entry's pointer once the formation is done, and
    // the list still has to be emptied after that.
    Gravlin::PhaseEntry_c* formation = m_entry.m_heliMineEntry;
    ASSERT_NE(formation, nullptr);
    ASSERT_FALSE(formation->m_spawnedEntities.empty());
    // Asking too early must also leave the formation in place, as the next line checks.
    EXPECT_FALSE(m_entry.IsFinished()) << "the mines start below the screen";
    EXPECT_EQ(m_entry.m_heliMineEntry, formation);
    // Every mine just above the line at 0.1 of the height: finished, the formation forgotten.
    float const lineY =
        Engine::Game_c::GetCurrentCamera()->ConvertScreenToWorld(b2Vec2(0.0f, 0.1f * Window().y), FLT_MAX).y;
    for (auto const& pointer : formation->m_spawnedEntities)
    {
        // Get may return null for a mine that is already gone; such a mine is passed over.
        if (Engine::Entity::Entity_c* mine = pointer->Get())
        {
            mine->SetPosition(b2Vec2(mine->GetPosition().x, lineY + 1.0f));
        }
    }
    EXPECT_TRUE(m_entry.IsFinished());
    EXPECT_EQ(m_entry.m_heliMineEntry, nullptr);
    // The mines themselves live on until TearDown, but the formation entry is shared and must not
    // carry them into a later spawn.
    formation->m_spawnedEntities.clear();
    // A following airship step: the entry's own threshold at 0.15.
    PhaseEntryPirate_c::m_step = 0;
    m_entry.Reset();
    m_entry.Spawn();
    ASSERT_EQ(m_entry.m_spawnedEntities.size(), 1u);
    EXPECT_FALSE(m_entry.IsFinished());
    Engine::Entity::Entity_c* airship = m_entry.m_spawnedEntities[0]->Get();
    float const line15 =
        Engine::Game_c::GetCurrentCamera()->ConvertScreenToWorld(b2Vec2(0.0f, 0.15f * Window().y), FLT_MAX).y;
    // One unit below the line and then one unit above it: together the two checks pin the
    // threshold to 0.15 of the height.
    airship->SetPosition(b2Vec2(airship->GetPosition().x, line15 - 1.0f));
    EXPECT_FALSE(m_entry.IsFinished());
    airship->SetPosition(b2Vec2(airship->GetPosition().x, line15 + 1.0f));
    EXPECT_TRUE(m_entry.IsFinished());
}

TEST_F(PirateEntryTest, AFormationMissingFromTheTablesSpawnsNothingAndTheSequenceMovesOn)
{
    std::size_t const index = Shapes::Find("HMP_SLOPE_RIGHT");
    // Find gives an index outside the table when the name is unknown, so this must hold before the
    // table is written to.
    ASSERT_LT(index, Shapes::mineShapes.size());
    Shapes::mineShapes[index].name = "HMP_RENAMED_FOR_TEST";
    PhaseEntryPirate_c::m_step = 3;
    std::size_t const before = Airships().size();
    m_entry.Reset();
    m_entry.Spawn();
    // The table is shared by the whole program, so the name is put back before the first check,
    // and nothing between the two writes can leave the test early.
    Shapes::mineShapes[index].name = "HMP_SLOPE_RIGHT";
    // The counter moves on even though nothing was made, so a missing name costs one step and does
    // not hold up the sequence.
    EXPECT_EQ(PhaseEntryPirate_c::m_step, 4);
    EXPECT_EQ(m_entry.m_heliMineEntry, nullptr);
    EXPECT_TRUE(m_entry.m_spawnedEntities.empty());
    EXPECT_EQ(Airships().size(), before);
    // With no formation and an empty list the entry counts as finished at once; otherwise whoever
    // waits for it would wait for good.
    EXPECT_TRUE(m_entry.IsFinished()) << "nothing to wait for";
}
} // namespace
