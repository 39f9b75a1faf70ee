// The scenery craft in the booted game on the null backend: the front-end biplane's flight, bank
// frames and removal rule, the background zeppelin's flight, fall share, sound fade and removal rule,
// and the front end's spawns of both.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/GameBase.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/core/Maths.h"
#include "game/entities/craft/EntitySceneryCraft.h"
#include "game/phases/PhaseEntryRodivUvede.h"
#include "game/screens/RulesStates.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Engine::Entity::LifeState;
using Gravlin::Entity::EntityFrontendFokker_c;
using Gravlin::Entity::EntityZeppelin_c;

class SceneryCraftTest : public GameTest::BootedGame
{
protected:
    static Engine::LayerDesc& Layer()
    {
        return *Engine::LayerManager::Instance().GetLayer("BackgroundLayer");
    }
};
} // namespace

// The bank swings between -1 and 1 at 2 a second and shows frame 9 + 9t; the plane flies along its
// heading plus its share of the fall.
TEST_F(SceneryCraftTest, TheFrontEndBiplaneBanksFlysAndShowsFrameNinePlusNineT)
{
    ASSERT_NE(Engine::LayerManager::Instance().GetLayer("BackgroundLayer"), nullptr);
    EntityFrontendFokker_c plane(Layer(), 300.0f, 0.0f, 3.0f, 200);
    plane.SetPosition(b2Vec2(0.0f, 0.0f));
    plane.m_fallSpeedMultiplier = 0.0f;
    plane.m_swayT = -2.0f; // after this frame's 4 x dt: 0, cos > 0, the bank falls
    plane.Fly(0.5f);
    EXPECT_NEAR(plane.GetPosition().x, 150.0f, 1e-3f);
    EXPECT_FLOAT_EQ(plane.m_animationT, -1.0f);
    EXPECT_EQ(plane.BankFrame(), 0);
    plane.m_animationT = 0.0f;
    EXPECT_EQ(plane.BankFrame(), 9);
    plane.m_animationT = 1.0f;
    EXPECT_EQ(plane.BankFrame(), 18);
    plane.m_animationT = 0.55f;
    EXPECT_EQ(plane.BankFrame(), 13); // 9 + 4.95, truncated
    plane.Fly(0.0f);                  // dt 0: nothing moves, nothing breaks
    EXPECT_NEAR(plane.GetPosition().x, 150.0f, 1e-3f);
}

// Removed once off the screen at a positive x; one placed far to the left stays until it has crossed.
TEST_F(SceneryCraftTest, SceneryCraftOffTheScreenGoOnlyOnThePositiveSide)
{
    EntityFrontendFokker_c left(Layer(), 300.0f, 0.0f, 3.0f, 200);
    left.SetPosition(b2Vec2(-5000.0f, 0.0f));
    EntityFrontendFokker_c right(Layer(), 300.0f, 180.0f, 3.0f, 200);
    right.SetPosition(b2Vec2(5000.0f, 0.0f));
    EntityZeppelin_c farLeft(Layer(), 300.0f, 0.0f, 4.0f, -600, false);
    farLeft.SetPosition(b2Vec2(-8000.0f, 0.0f));
    EntityZeppelin_c farRight(Layer(), 300.0f, 0.0f, 4.0f, -600, false);
    farRight.SetPosition(b2Vec2(8000.0f, 0.0f));
    for (Engine::Entity::Entity_c* craft :
         std::initializer_list<Engine::Entity::Entity_c*>{&left, &right, &farLeft, &farRight})
    {
        ASSERT_TRUE(craft->IsOffScreen());
    }
    left.Fly(0.5f);
    right.Fly(0.5f);
    farLeft.Fly(0.5f);
    farRight.Fly(0.5f);
    EXPECT_EQ(left.GetLifeState(), LifeState::Alive) << "off the left edge: stays";
    EXPECT_EQ(farLeft.GetLifeState(), LifeState::Alive) << "off the left edge: stays";
    EXPECT_EQ(right.GetLifeState(), LifeState::ToRemove);
    EXPECT_EQ(farRight.GetLifeState(), LifeState::ToRemove);
}

// The zeppelin flies along its heading plus its share of the fall; the propellers fade in from -20
// dB towards -6 dB.
TEST_F(SceneryCraftTest, TheZeppelinFollowsItsFallShareAndFadesItsPropellersIn)
{
    Game()->m_frameFallOffset = b2Vec2(0.0f, 10.0f);
    EntityZeppelin_c zeppelin(Layer(), 600.0f, 0.0f, 4.0f, -600, true);
    zeppelin.SetPosition(b2Vec2(-500.0f, 0.0f));
    EXPECT_FLOAT_EQ(zeppelin.m_volume.GetCurrent(), -20.0f);
    zeppelin.m_fallFactor = 0.0f;
    zeppelin.Fly(0.1f);
    EXPECT_NEAR(zeppelin.GetPosition().x, -440.0f, 1e-3f);
    EXPECT_NEAR(zeppelin.GetPosition().y, 0.0f, 1e-3f);
    zeppelin.m_fallFactor = 3.0f;
    zeppelin.Fly(0.0f);
    EXPECT_NEAR(zeppelin.GetPosition().y, 30.0f, 1e-3f);
    for (int i = 0; i < 600; ++i)
    {
        zeppelin.Fly(kFrame);
        zeppelin.SetPosition(b2Vec2(-500.0f, 0.0f));
    }
    EXPECT_NEAR(zeppelin.m_volume.GetCurrent(), -6.0f, 0.5f);
    Game()->m_frameFallOffset = b2Vec2(0.0f, 0.0f);
}

// The front end's entry makes five zeppelins and five biplanes; later ticks add one of each from the
// left edge when the timers run out; a small device has no zeppelins.
TEST_F(SceneryCraftTest, TheFrontEndSpawnsFiveOfEachThenOneFromTheLeftEdge)
{
    unsigned const memory = Engine::GameBase_c::m_deviceBaseMemory;
    Engine::GameBase_c::m_deviceBaseMemory = 1024;
    Gravlin::GravlinRulesStateFrontend_c frontend;
    auto count = []
    {
        std::pair<std::size_t, std::size_t> n{0, 0};
        EntityZeppelin_c::Registry::ForEach([&](EntityZeppelin_c&) { ++n.first; });
        EntityFrontendFokker_c::Registry::ForEach([&](EntityFrontendFokker_c&) { ++n.second; });
        return n;
    };
    auto const before = count();
    frontend.SpawnZeppelins(true, 0.0f);
    frontend.SpawnFokkers(true, 0.0f);
    auto const initial = count();
    EXPECT_EQ(initial.first - before.first, 5u);
    EXPECT_EQ(initial.second - before.second, 5u);
    frontend.SpawnZeppelins(false, kFrame);
    frontend.SpawnFokkers(false, kFrame);
    auto const next = count();
    EXPECT_EQ(next.first - initial.first, 1u);
    EXPECT_EQ(next.second - initial.second, 1u);
    EXPECT_GE(frontend.m_zeppelinSpawnTimer, 10.0f);
    EXPECT_LE(frontend.m_fokkerSpawnTimer, 8.0f);
    frontend.SpawnZeppelins(false, kFrame);
    frontend.SpawnFokkers(false, kFrame);
    EXPECT_EQ(count(), next) << "the timers run";

    Engine::GameBase_c::m_deviceBaseMemory = 256;
    frontend.SpawnZeppelins(true, 0.0f);
    EXPECT_EQ(count().first, next.first);
    Engine::GameBase_c::m_deviceBaseMemory = memory;

    std::vector<Engine::Entity::Entity_c*> made;
    EntityZeppelin_c::Registry::ForEach([&](EntityZeppelin_c& z) { made.push_back(&z); });
    EntityFrontendFokker_c::Registry::ForEach([&](EntityFrontendFokker_c& f) { made.push_back(&f); });
    for (Engine::Entity::Entity_c* craft : made)
    {
        craft->SetLifeState(LifeState::ToRemove);
    }
    Frame(); // the engine deletes them at the end of the frame
}

// The boss entry's background spawn: one zeppelin from far left, its scale and speed the entry's first
// two draws, its height within 1500 of the middle (drawn once it is made), flying with no share of the
// fall and with its propellers.
TEST_F(SceneryCraftTest, TheBossBackgroundZeppelinComesFromTheLeftWithNoFallShare)
{
    srand48(4242);
    float const scale = Engine::Maths::RandomFloatRange(3.0f, 5.0f);
    float const speed = Engine::Maths::RandomFloatRange(500.0f, 750.0f);
    std::size_t const before = EntityZeppelin_c::Registry::Size();
    srand48(4242);
    Gravlin::PhaseEntryRodivUvede_c entry("SCENERY_TEST", static_cast<Gravlin::DIFFICULTY::Enum>(6),
                                          Gravlin::PhaseEntryRodivUvede_c::RodivUvedePattern::Pattern0);
    entry.SpawnBackground();
    ASSERT_EQ(EntityZeppelin_c::Registry::Size(), before + 1);
    EntityZeppelin_c* made = nullptr;
    EntityZeppelin_c::Registry::ForEach([&](EntityZeppelin_c& z) { made = &z; });
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->GetPosition().x, -4000.0f);
    float const height = made->GetPosition().y;
    EXPECT_GE(height, -1500.0f);
    EXPECT_LE(height, 1500.0f);
    EXPECT_FLOAT_EQ(made->m_speed, speed);
    EXPECT_FLOAT_EQ(made->GetBaseScaleX(), scale);
    EXPECT_FLOAT_EQ(made->GetRotation(), 5.0f);
    EXPECT_FLOAT_EQ(made->m_fallFactor, 0.0f);
    EXPECT_TRUE(static_cast<bool>(made->m_propellerSource));
    // A frame of fall movement does not carry it: it moves only along its heading, by speed x dt.
    Game()->m_frameFallOffset = b2Vec2(0.0f, 500.0f);
    made->Fly(0.5f);
    b2Vec2 const moved = made->GetPosition() - b2Vec2(-4000.0f, height);
    EXPECT_NEAR(moved.Length(), 0.5f * speed, 0.05f);
    EXPECT_NEAR(std::fabs(moved.y), 0.5f * speed * std::sin(5.0f * 3.14159265f / 180.0f), 0.05f);
    Game()->m_frameFallOffset = b2Vec2(0.0f, 0.0f);
    made->SetLifeState(LifeState::ToRemove);
    Frame();
}

// The jump's rush: every live front-end craft follows the fall at 1 + 2 x clamp(f, 0, 1); a craft on
// its way out keeps its share.
TEST_F(SceneryCraftTest, TheJumpRaisesEveryLiveCraftsFallShareUpToThreeTimes)
{
    EntityFrontendFokker_c plane(Layer(), 300.0f, 0.0f, 3.0f, 200);
    EntityZeppelin_c zeppelin(Layer(), 300.0f, 5.0f, 4.0f, -600, false);
    EntityFrontendFokker_c leaving(Layer(), 300.0f, 0.0f, 3.0f, 200);
    leaving.SetLifeState(LifeState::ToRemove);
    struct Case
    {
        float f;
        float share;
    };
    for (Case const c :
         std::vector<Case>{{-0.5f, 1.0f}, {0.0f, 1.0f}, {0.25f, 1.5f}, {1.0f, 3.0f}, {7.0f, 3.0f}})
    {
        Gravlin::GravlinRulesStateFrontend_c::SetCraftFallShare(c.f);
        EXPECT_FLOAT_EQ(plane.m_fallSpeedMultiplier, c.share) << c.f;
        EXPECT_FLOAT_EQ(zeppelin.m_fallFactor, c.share) << c.f;
        EXPECT_FLOAT_EQ(leaving.m_fallSpeedMultiplier, 1.0f) << c.f;
    }
    // The share scales the frame's fall movement: three times the offset at the end of the jump.
    plane.SetPosition(b2Vec2(0.0f, 0.0f));
    plane.m_speed = 0.0f;
    Game()->m_frameFallOffset = b2Vec2(0.0f, 10.0f);
    plane.Fly(kFrame);
    EXPECT_NEAR(plane.GetPosition().y, 30.0f, 1e-3f);
    Game()->m_frameFallOffset = b2Vec2(0.0f, 0.0f);
    leaving.SetLifeState(LifeState::Alive);
}
