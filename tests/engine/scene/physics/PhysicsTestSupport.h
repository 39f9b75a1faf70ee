#pragma once
// Physics tests: the world singleton, and a fixture that installs a contact listener and filter for
// the test and checks that the test left no body behind in the world.
#include <gtest/gtest.h>

#include "engine/scene/physics/PhysicsWorld.h"

namespace PhysicsTestSupport
{

inline Engine::Physics::World_c& World()
{
    return Engine::Physics::World_c::Instance();
}

class WorldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World().SetContactListener(&m_listener);
        World().SetContactFilter(&m_filter);
    }
    void TearDown() override
    {
        World().SetContactListener(nullptr);
        World().SetContactFilter(nullptr);
        EXPECT_EQ(World().GetWorld().GetBodyCount(), m_bodiesAtStart);
    }
    // Bodies the test has added so far.
    int Bodies() const { return World().GetWorld().GetBodyCount() - m_bodiesAtStart; }

    Engine::Physics::ContactListener m_listener;
    Engine::Physics::ContactFilter m_filter;
    int const m_bodiesAtStart = World().GetWorld().GetBodyCount();
};

} // namespace PhysicsTestSupport
