// The flak marker in the booted game on the null backend: its beeps at 60 frames per second, the
// lock and fire delays, the three rockets from the quadrant opposite the marker, their heading and
// range, its removal in the frame after firing, and a marker with nothing (or nothing left) to track.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/core/EffectSprites.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/hazards/EntitySidewinder.h"
#include "game/entities/hazards/EntityTarget.h"
#include "game/phases/PhaseEntryFlak.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Engine::Entity::LifeState;
using Gravlin::Entity::EntitySidewinder_c;
using Gravlin::Entity::EntityStateTarget_c;
using Gravlin::Entity::EntityTarget_c;

void DeleteAll(char const* name)
{
    std::vector<Engine::Entity::Entity_c*> doomed;
    Engine::Entity::Entity_c::ForEach(
        [&](Engine::Entity::Entity_c& entity)
        {
            if (entity.GetName().GetName() == name)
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

std::vector<EntitySidewinder_c*> Rockets()
{
    std::vector<EntitySidewinder_c*> all;
    EntitySidewinder_c::Registry::ForEach([&](EntitySidewinder_c& rocket) { all.push_back(&rocket); });
    return all;
}

class FlakTargetTest : public GameTest::BootedGame
{
protected:
    void TearDown() override { DeleteAll("Missile"); }
    static EntityStateTarget_c& State(EntityTarget_c& marker)
    {
        return static_cast<EntityStateTarget_c&>(*marker.GetStateManager().GetCurrentState());
    }
};
} // namespace

// Settle, then ten beeps whose gaps shrink by 0.8 (0.8 s, 0.64 s, ...) while each pulse ends in
// time, about 3.6 s in all; 0.5 s of lock and 0.5 s of fire delay; three rockets; gone a frame later.
TEST_F(FlakTargetTest, TheMarkerBeepsTenTimesLocksFiresThreeRocketsAndLeavesTheFrameAfter)
{
    auto marker = std::make_unique<EntityTarget_c>(nullptr);
    EntityStateTarget_c& state = State(*marker);
    std::vector<int> beeps;
    int settledFrame = -1;
    int firedFrame = -1;
    for (int frame = 1; frame <= 60 * 20 && marker->GetLifeState() == LifeState::Alive; ++frame)
    {
        int const before = state.m_beeps;
        marker->ProcessMovement(kFrame);
        if (settledFrame < 0 && !state.m_settling)
        {
            settledFrame = frame;
        }
        if (state.m_beeps != before)
        {
            beeps.push_back(frame);
        }
        if (firedFrame < 0 && state.m_fired)
        {
            firedFrame = frame;
            EXPECT_EQ(Rockets().size(), 3u);
        }
    }
    ASSERT_EQ(beeps.size(), 10u);
    EXPECT_EQ(beeps.front(), settledFrame) << "the first beep comes as the marker settles";
    EXPECT_NEAR(beeps[1] - beeps[0], 48, 1);
    EXPECT_NEAR(beeps[2] - beeps[1], 38, 1);
    EXPECT_NEAR(beeps[3] - beeps[2], 31, 1);
    EXPECT_NEAR(beeps[4] - beeps[3], 24, 1);
    float const span = static_cast<float>(beeps.back() - beeps.front()) * kFrame;
    EXPECT_GT(span, 3.2f);
    EXPECT_LT(span, 4.0f);
    // The lock starts with the last beep: 0.5 s of lock, then 0.5 s of fire delay.
    EXPECT_NEAR(firedFrame - beeps.back(), 60, 2);
    EXPECT_EQ(marker->GetLifeState(), LifeState::ToRemove);
    for (EntitySidewinder_c* rocket : Rockets())
    {
        EXPECT_EQ(rocket->GetKind(), EntitySidewinder_c::Type::Flak);
        EXPECT_TRUE(rocket->IsReleased());
        EXPECT_FLOAT_EQ(rocket->GetLaunchDelay(), 0.1f);
        EXPECT_TRUE(rocket->HasLaunchSound());
    }
}

// A marker in one quadrant calls rockets from 300 pixels beyond the opposite edges: the far corner,
// the far side at mid height and the far top or bottom at mid width.
TEST_F(FlakTargetTest, TheRocketsComeFromTheQuadrantOppositeTheMarker)
{
    b2Vec2 const window = Gravlin::EffectSprites::WindowSize();
    float const w = window.x;
    float const h = window.y;
    struct Row
    {
        b2Vec2 marker;
        float farX;
        float farY;
    };
    Row const rows[] = {{b2Vec2(0.25f * w, 0.25f * h), w + 300.0f, h + 300.0f},
                        {b2Vec2(0.75f * w, 0.25f * h), -300.0f, h + 300.0f},
                        {b2Vec2(0.25f * w, 0.75f * h), w + 300.0f, -300.0f},
                        {b2Vec2(0.75f * w, 0.75f * h), -300.0f, -300.0f}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.marker.x << "," << row.marker.y);
        EntityTarget_c marker(nullptr);
        marker.SetPosition(row.marker);
        b2Vec2 a, b, c;
        marker.GetMissileStartPositions(a, b, c);
        b2Vec2 const sa = Gravlin::EffectSprites::WorldToScreen(a);
        b2Vec2 const sb = Gravlin::EffectSprites::WorldToScreen(b);
        b2Vec2 const sc = Gravlin::EffectSprites::WorldToScreen(c);
        EXPECT_NEAR(sa.x, row.farX, 0.5f);
        EXPECT_NEAR(sa.y, row.farY, 0.5f);
        EXPECT_NEAR(sb.x, row.farX, 0.5f);
        EXPECT_NEAR(sb.y, 0.5f * h, 0.5f);
        EXPECT_NEAR(sc.x, 0.5f * w, 0.5f);
        EXPECT_NEAR(sc.y, row.farY, 0.5f);
    }
}

// heading = ((90 - atan2 in [0, 360)) wrapped into [0, 360)) - 180, and -90 for an aim of no length;
// a rocket fired at that heading flies straight at the aim and bursts there.
TEST_F(FlakTargetTest, ARocketsHeadingCarriesItToTheMarkedPoint)
{
    struct Row
    {
        b2Vec2 d;
        float heading;
    };
    Row const rows[] = {{b2Vec2(1.0f, 0.0f), -90.0f},  {b2Vec2(0.0f, 1.0f), -180.0f},
                        {b2Vec2(-1.0f, 0.0f), 90.0f},  {b2Vec2(0.0f, -1.0f), 0.0f},
                        {b2Vec2(1.0f, 1.0f), -135.0f}, {b2Vec2(0.0f, 0.0f), -90.0f}};
    for (Row const& row : rows)
    {
        EXPECT_NEAR(EntityTarget_c::HeadingTowards(b2Vec2(5.0f, 5.0f), b2Vec2(5.0f, 5.0f) + row.d),
                    row.heading, 1e-3f)
            << row.d.x << "," << row.d.y;
    }
    EntityTarget_c marker(nullptr);
    marker.SetPosition(0.5f * Gravlin::EffectSprites::WindowSize());
    b2Vec2 a, b, c;
    marker.GetMissileStartPositions(a, b, c);
    marker.FireFlakMissile(a);
    std::vector<EntitySidewinder_c*> const fired = Rockets();
    ASSERT_EQ(fired.size(), 1u);
    EntitySidewinder_c& rocket = *fired.front();
    b2Vec2 const start = rocket.GetPosition();
    float const range = rocket.m_rangeLeft;
    EXPECT_GT(range, 0.0f);
    for (int i = 0; i < 20; ++i)
    {
        rocket.Fly(kFrame);
    }
    b2Vec2 const moved = rocket.GetPosition() - start;
    ASSERT_GT(moved.Length(), 0.0f);
    // The marked point, in world pixels, lies straight along the path at the rocket's range.
    b2Vec2 const direction = (1.0f / moved.Length()) * moved;
    b2Vec2 const burst = Gravlin::EffectSprites::WorldToScreen(start + range * direction);
    b2Vec2 const centre = 0.5f * Gravlin::EffectSprites::WindowSize();
    EXPECT_NEAR(burst.x, centre.x, 2.0f);
    EXPECT_NEAR(burst.y, centre.y, 2.0f);
}

// Without a tracked entity the marker stays where it is shown; a tracked hero deleted while the
// marker locks leaves it firing at the point it marked.
TEST_F(FlakTargetTest, AMarkerWithNothingOrNothingLeftToTrackStillLocksAndFires)
{
    auto made = std::unique_ptr<EntityTarget_c>(Gravlin::PhaseEntryFlak_c::CreateFlak());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_tracked.Get(), static_cast<Engine::Entity::Entity_c*>(Game()->GetGravlin()))
        << "the phase entry's marker tracks the game's hero";
    made.reset();

    auto lone = std::make_unique<EntityTarget_c>(nullptr);
    b2Vec2 const shown = lone->GetPosition();
    for (int i = 0; i < 60; ++i)
    {
        lone->ProcessMovement(kFrame);
    }
    EXPECT_NEAR(lone->GetPosition().x, shown.x, 1.0f) << "it neither tracks nor circles";
    EXPECT_NEAR(lone->GetPosition().y, shown.y, 1.0f);

    auto tracked = std::make_unique<Engine::Entity::Entity_c>("Gravlin", "Stand-in");
    tracked->SetPosition(b2Vec2(100.0f, -200.0f));
    auto marker = std::make_unique<EntityTarget_c>(tracked.get());
    b2Vec2 const start = marker->GetPosition();
    EXPECT_NEAR(start.x, Gravlin::EffectSprites::WorldToScreen(tracked->GetPositionWithOffset()).x, 0.5f)
        << "it starts on the tracked entity, not at the origin";
    EntityStateTarget_c& state = State(*marker);
    for (int i = 0; i < 60 * 20 && !state.m_fired; ++i)
    {
        if (state.IsLocking() && tracked)
        {
            tracked.reset();
        }
        marker->ProcessMovement(kFrame);
    }
    EXPECT_TRUE(state.m_fired);
    EXPECT_EQ(marker->m_tracked.Get(), nullptr);
    EXPECT_EQ(Rockets().size(), 3u);
    marker->ProcessMovement(0.0f);
    EXPECT_EQ(marker->GetLifeState(), LifeState::ToRemove);
}
