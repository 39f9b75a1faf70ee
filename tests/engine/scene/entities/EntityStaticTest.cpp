// Static decorations and rotating emitters: waiting until death, then removal and a red smoke sprite
// owned by the scene's effects manager (freed with the scene or the effect); the emitters' timetable.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/effects/EffectsManager.h"
#include "engine/scene/effects/EffectsSprite.h"
#include "engine/scene/entities/EntityRotatingEmitter.h"
#include "engine/scene/entities/EntityStatic.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/physics/Zone.h"
#include "tests/engine/scene/camera/SceneCameraSupport.h"

namespace
{

using Engine::Effects::EffectsSprite_c;
using Engine::Entity::Entity_c;
using Engine::Entity::EntityStatic_c;
using Engine::Entity::LifeState;
using Snoodle::Entity::EmitterTiming_s;
using Snoodle::Entity::EntityRotatingEmitter_c;

// Tests of entities that die and leave a smoke behind. The smoke belongs to the scene's effects
// manager, so it goes with the LiveScene at the end of the test body, and TearDown has only the
// remaining entities and sprites to release.
class StockKindsFixture : public ::testing::Test
{
protected:
    void SetUp() override { Engine::Game_c::m_totalGameTime = 10.0f; } // energy changes are accepted
    void TearDown() override
    {
        // Entities go before the sprites they use, and compound sprites before the single sprites
        // that form their layers.
        Engine::Game_c::DestroyAllEntities();
        Engine::AdvancedSprite::CompoundSprite::ReleaseAll();
        Engine::AdvancedSprite::AdvancedSprite_c::ReleaseAll(nullptr);
    }
    // The smoke effects the scene's manager holds.
    static std::vector<EffectsSprite_c*> Smokes(Engine::Game_c& layer)
    {
        std::vector<EffectsSprite_c*> out;
        for (Engine::Effects::Effect_i* effect : layer.m_effectsManager.GetEffects())
        {
            // The manager holds effects of any kind, so the cast picks out the sprite effects. The
            // pointers stay owned by the manager.
            if (auto* smoke = dynamic_cast<EffectsSprite_c*>(effect))
            {
                out.push_back(smoke);
            }
        }
        return out;
    }
};

TEST_F(StockKindsFixture, StaticWaitsForDeathThenLeavesARedSmokeOwnedByTheEffects)
{
    SceneCameraSupport::LiveScene scene;
    auto* decoration = new EntityStatic_c(3, "NO_SUCH_SPRITE", "Rock");
    EXPECT_EQ(decoration->GetName().GetName(), "Static");
    EXPECT_EQ(decoration->GetType().GetName(), "Rock");
    ASSERT_NE(decoration->GetCompoundSprite(), nullptr);
    // The layer is there even though the sheet name is made up, so the test needs no artwork.
    EXPECT_EQ(decoration->GetCompoundSprite()->GetLayers().size(), 1u);
    decoration->SetupSphereHits(10.0f, 0.0f); // ends in PostPhysicsSetup: "Waiting"
    EXPECT_EQ(decoration->GetStateManager().GetCurrentStateName(), "Waiting");
    decoration->SetPosition(b2Vec2(40.0f, 50.0f));

    // A pass over a living decoration must leave no smoke, which shows that the smoke below comes
    // from its death.
    Entity_c::PostPhysicsStepTickAll(1.0f / 60.0f);
    EXPECT_TRUE(Smokes(scene.Layer()).empty()); // alive: nothing happens
    // Losing one unit of energy is enough, and the life state changes at once, before any pass
    // runs.
    decoration->ModifyEnergy(-1.0f);
    ASSERT_EQ(decoration->GetLifeState(), LifeState::Died);
    Entity_c::PostPhysicsStepTickAll(1.0f / 60.0f); // removed at the end of this very pass
    // The predicate accepts every entity, so null means that none is left. The decoration pointer
    // is dangling from here on.
    EXPECT_EQ(Entity_c::FindFirst([](Entity_c&) { return true; }), nullptr);

    std::vector<EffectsSprite_c*> const smokes = Smokes(scene.Layer());
    ASSERT_EQ(smokes.size(), 1u);
    Engine::AdvancedSprite::AdvancedSprite_c const* sprite = smokes[0]->GetSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetSpriteSheetName(), EntityStatic_c::kDeathSmokeSheet);
    EXPECT_EQ(sprite->GetColour().r, 255);
    EXPECT_EQ(sprite->GetColour().g, 0);
    EXPECT_EQ(sprite->GetOpacity(), 255);
    // The smoke appears where the decoration stood, although the decoration itself no longer
    // exists.
    EXPECT_FLOAT_EQ(sprite->getPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(sprite->getPosition().y, 50.0f);
    // The scene's release frees it (the leak checker of the sanitised build watches this).
}

TEST_F(StockKindsFixture, SmokeWithoutASceneIsNotLeftBehind)
{
    // Without a scene there is no effects manager to own a smoke, so null is returned instead of
    // an effect that nobody would free.
    EXPECT_EQ(EffectsSprite_c::PlaceDeathSmoke("SMOKE_00", b2Vec2(0.0f, 0.0f)), nullptr);
}

TEST_F(StockKindsFixture, EmitterSensorsFollowTheRepeatingTimetable)
{
    SceneCameraSupport::LiveScene scene;
    // Each row gives a duration in seconds and, for each of the three emitters, whether it is on.
    // After the last row the timetable starts again.
    std::vector<EmitterTiming_s> const timings = {
        {0.5f, {true, false, false}},
        {0.25f, {false, true, true}},
        {0.0f, {true, true, true}}, // a row of no length is passed over at once
    };
    auto* emitter = new EntityRotatingEmitter_c("NO_SUCH_SPRITE", b2Vec2(0.0f, 0.0f), timings);
    EXPECT_EQ(emitter->GetName().GetName(), "RotatingEmitter");
    EXPECT_EQ(emitter->GetStateManager().GetCurrentStateName(), "Waiting");
    ASSERT_NE(emitter->GetPhysicsBody(), nullptr);
    // Reads the sensors as disabled flags, so each expected array is the negation of a timetable
    // row: {true, false, false} reads as {false, true, true}.
    auto sensorsOff = [emitter]()
    {
        std::array<bool, 3> off{};
        for (int i = 0; i < 3; ++i)
        {
            off[static_cast<std::size_t>(i)] = emitter->GetEmitter(i)->IsSensorDisabled();
        }
        return off;
    };
    for (int i = 0; i < 3; ++i)
    {
        Engine::Zones::ZonePhysicsRepulsor const* zone = emitter->GetEmitter(i);
        ASSERT_NE(zone, nullptr);
        // The emitter is excluded from its own repulsors, which would otherwise push the body they
        // are attached to.
        ASSERT_EQ(zone->m_excludedEntities.size(), 1u);
        EXPECT_EQ(zone->m_excludedEntities.front(), emitter);
        // Each sector points along the entity's rotation plus a fixed angle of its own; for the
        // first that angle is 30 degrees.
        EXPECT_FLOAT_EQ(zone->GetShape().GetRotation(),
                        emitter->GetRotation() +
                            EntityRotatingEmitter_c::kEmitterAngles[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(EntityRotatingEmitter_c::kEmitterAngles[0], 30.0f);
    // Valid indices are 0 to 2; the next one gives null.
    EXPECT_EQ(emitter->GetEmitter(3), nullptr);
    struct Step_s
    {
        // The steps add up to 0.25, 0.5 and 0.75 s. A row ends as soon as its time is reached, so
        // 0.5 s already belongs to the second row. These values are exact in binary, so no
        // rounding blurs the boundaries.
        float dt;
        std::array<bool, 3> off;
    } const steps[] = {
        {0.25f, {false, true, true}},  // 0.25 s into the first row
        {0.25f, {true, false, false}}, // the second row starts
        {0.25f, {false, true, true}},  // the empty row is skipped: back to the first
    };
    for (Step_s const& step : steps)
    {
        Entity_c::PostPhysicsStepTickAll(step.dt);
        EXPECT_EQ(sensorsOff(), step.off);
    }
    // Death: removed, its sectors deleted with it, a smoke left behind.
    std::size_t const zonesBefore = Engine::Zones::Zone::Size();
    emitter->ModifyEnergy(-1.0f);
    // A step of zero is enough, since removal depends on the life state and not on elapsed time.
    Entity_c::PostPhysicsStepTickAll(0.0f);
    // The difference is compared because the count covers all zones; exactly the three sectors
    // must be gone.
    EXPECT_EQ(Engine::Zones::Zone::Size(), zonesBefore - 3);
    ASSERT_EQ(Smokes(scene.Layer()).size(), 1u);
    EXPECT_EQ(Smokes(scene.Layer())[0]->GetSprite()->GetSpriteSheetName(),
              EntityRotatingEmitter_c::kDeathSmoke);
}

TEST_F(StockKindsFixture, EmitterDriftsAndTurns)
{
    SceneCameraSupport::LiveScene scene;
    Snoodle::Entity::RotatingEmitterSettings_s settings;
    // Both settings are rates per second.
    settings.m_driftSpeed = 64.0f;
    settings.m_turnRate = 90.0f;
    // An empty timetable is allowed: the emitter still moves and turns.
    auto* emitter = new EntityRotatingEmitter_c("NO_SUCH_SPRITE", b2Vec2(0.0f, 0.0f), {}, settings);
    Entity_c::ProcessMovementAll(0.5f);
    // 90 degrees per second over half a second gives 45.
    EXPECT_NEAR(emitter->GetRotation(), 45.0f, 1e-3f);
    b2Vec2 const v = emitter->GetPhysicsBody()->GetLinearVelocity();
    // The body's velocity is in physics units, 32 world units each, so a drift of 64 appears as a
    // length of 2. Only the speed is checked, not the direction.
    EXPECT_NEAR(v.Length() * 32.0f, 64.0f, 1e-3f);
}

} // namespace
