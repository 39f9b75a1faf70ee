// The physics world: sub-steps, the contact filter, contact records, manifolds, ray casts and
// handlers that change bodies while the world steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"
#include "tests/engine/scene/physics/PhysicsTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{

using Engine::Entity::Entity_c;
using Engine::Physics::ContactFilter;
using Engine::Physics::ContactListener;
using Engine::Physics::ContactUserData;
using Engine::Physics::World_c;

using PhysicsTestSupport::World;

// An entity with a circle body whose contact answers are set by the test.
class Probe_c : public Entity_c
{
public:
    Probe_c(b2Vec2 position, float radius, float density, int answer = 0)
        : Entity_c("probe", "PROBE"), m_answer(answer)
    {
        SetPosition(position);
        SetupSphereHits(radius, density);
    }
    int ShouldCollide(Entity_c&) override
    {
        ++m_asked;
        if (m_onShouldCollide)
        {
            m_onShouldCollide();
        }
        return m_answer;
    }
    bool ResolveContact(Entity_c& other, b2WorldManifold& manifold) override
    {
        ++m_resolved;
        m_lastOther = &other;
        m_lastManifold = manifold;
        if (m_onResolve)
        {
            m_onResolve(other);
        }
        if (m_scribble)
        {
            manifold.points[0].x += 1000.0f;
        }
        return m_disable;
    }
    int m_answer = 0;
    bool m_disable = false;
    bool m_scribble = false; // the handler writes into the manifold it is handed
    int m_asked = 0;
    int m_resolved = 0;
    Entity_c* m_lastOther = nullptr;
    b2WorldManifold m_lastManifold{};
    std::function<void(Entity_c&)> m_onResolve;
    std::function<void()> m_onShouldCollide;
};

class Counting_c : public Engine::Zones::Zone
{
public:
    explicit Counting_c(Engine::Zones::ZoneShape& shape) : Zone("counting", shape) {}
    bool ResolveContact(Engine::Entity::Entity_c&, b2WorldManifold& manifold) override
    {
        ++m_resolved;
        m_lastManifold = manifold;
        return false;
    }
    int m_resolved = 0;
    b2WorldManifold m_lastManifold{};
};

class PhysicsWorld : public PhysicsTestSupport::WorldFixture
{
};

TEST(PhysicsWorldSteps, SubStepTable)
{
    struct Case
    {
        float dt;
        std::vector<float> steps;
    };
    float const s = 1.0f / 90.0f;
    Case const cases[] = {
        {0.0f, {}},
        {-1.0f, {}},
        {1.0f / 60.0f, {s, s, 1.0f / 180.0f}},
        {1.0f / 90.0f, {s}},
        {1.0f / 120.0f, {s, 1.0f / 120.0f}},
        {0.02f, {s, s, 0.02f - s}},
    };
    for (Case const& c : cases)
    {
        std::vector<float> steps;
        World_c::ForEachSubStep(c.dt, [&](float step) { steps.push_back(step); });
        ASSERT_EQ(steps.size(), c.steps.size()) << "dt " << c.dt;
        for (std::size_t i = 0; i < steps.size(); ++i)
        {
            EXPECT_NEAR(steps[i], c.steps[i], 1e-6f) << "dt " << c.dt << " step " << i;
        }
    }
}

TEST_F(PhysicsWorld, TickAdvancesByTheSubSteps)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.linearVelocity.Set(36.0f, 0.0f);
    b2Body* body = World().CreateBody(def);
    ASSERT_NE(body, nullptr);
    World().Tick(1.0f / 60.0f); // 1/36 s in all
    EXPECT_NEAR(body->GetPosition().x, 1.0f, 1e-4f);
    World().Tick(0.0f);
    World().Tick(-1.0f);
    EXPECT_NEAR(body->GetPosition().x, 1.0f, 1e-4f);
    World().DestroyBody(body);
}

// The steps keep no wall-clock profile: a busy world's islands read no clock, and the record the
// physics library would fill reads 0 while bodies still move as before.
TEST_F(PhysicsWorld, StepsReadNoClockForTheLibrarysProfile)
{
    std::vector<b2Body*> bodies;
    for (int i = 0; i < 20; ++i)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(10.0f * static_cast<float>(i), 0.0f);
        def.linearVelocity.Set(36.0f, 0.0f);
        bodies.push_back(World().CreateBody(def));
        ASSERT_NE(bodies.back(), nullptr);
    }
    b2Timer timer;
    EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
    World().Tick(1.0f / 60.0f);
    b2Profile const& profile = World().GetWorld().GetProfile();
    EXPECT_EQ(profile.step, 0.0f);
    EXPECT_EQ(profile.solve, 0.0f);
    EXPECT_EQ(profile.solveVelocity, 0.0f);
    EXPECT_NEAR(bodies.front()->GetPosition().x, 1.0f, 1e-4f);
    for (b2Body* body : bodies)
    {
        World().DestroyBody(body);
    }
}

TEST_F(PhysicsWorld, FilterMatrix)
{
    struct Case
    {
        int a;
        int b;
        bool collide;
    };
    Case const cases[] = {
        {0, 0, true}, {0, 1, true},  {0, 2, false}, {1, 0, true},  {1, 1, true},
        {1, 2, true}, {2, 0, false}, {2, 1, false}, {2, 2, false},
    };
    Probe_c a(b2Vec2(0, 0), 10, 1);
    Probe_c b(b2Vec2(100, 0), 10, 1);
    for (Case const& c : cases)
    {
        a.m_answer = c.a;
        b.m_answer = c.b;
        a.m_asked = b.m_asked = 0;
        EXPECT_EQ(ContactFilter::ShouldCollideTest(a.GetPhysicsBody()->GetFixtureList(),
                                                   b.GetPhysicsBody()->GetFixtureList()),
                  c.collide)
            << c.a << " vs " << c.b;
        EXPECT_EQ(a.m_asked, 1);
        EXPECT_EQ(b.m_asked, 1); // both are always asked
    }
    // A zone on either side always collides, whatever the entity answers.
    a.m_answer = 2;
    auto* zone = new Counting_c(*new Engine::Zones::ZoneShapeCircle(b2Vec2(0, 0), 0, 20, 20));
    b2Fixture* sensor = zone->GetShape().GetSensorBody()->GetFixtureList();
    EXPECT_TRUE(ContactFilter::ShouldCollideTest(a.GetPhysicsBody()->GetFixtureList(), sensor));
    EXPECT_TRUE(ContactFilter::ShouldCollideTest(sensor, a.GetPhysicsBody()->GetFixtureList()));
    // Tags that name nothing: one entity collides, none does not.
    b2BodyDef def;
    for (std::uint32_t kind = 3; kind < 16; ++kind)
    {
        ContactUserData(kind << 28 | b.GetUniqueId()).WriteTo(def);
        b2Body* body = World().CreateBody(def);
        b2CircleShape circle;
        circle.m_radius = 1;
        b2Fixture* f = body->CreateFixture(&circle, 0);
        Engine::Physics::ContactType type;
        ContactListener::ResolveContactType(ContactUserData::FromBody(body), type);
        EXPECT_EQ(type.m_entity, nullptr);
        EXPECT_EQ(type.m_zone, nullptr);
        EXPECT_TRUE(ContactFilter::ShouldCollideTest(b.GetPhysicsBody()->GetFixtureList(), f)) << kind;
        EXPECT_FALSE(ContactFilter::ShouldCollideTest(f, f)) << kind;
        World().DestroyBody(body);
    }
    delete zone;
}

TEST_F(PhysicsWorld, ZoneContactIsResolvedBeforeEveryStepUntilItEnds)
{
    auto* zone = new Counting_c(*new Engine::Zones::ZoneShapeCircle(b2Vec2(0, 0), 0, 64, 64));
    zone->EnableSensor();
    Probe_c probe(b2Vec2(10, 0), 16, 1);
    World().Tick(1.0f / 60.0f);
    ASSERT_EQ(zone->m_resolved, 1);
    ASSERT_EQ(ContactListener::m_contacts.size(), 1u);
    // A sensor contact has no points: the manifold is zeros.
    EXPECT_EQ(zone->m_lastManifold.normal.x, 0.0f);
    EXPECT_EQ(zone->m_lastManifold.points[0].x, 0.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        ContactListener::TickContacts();
        World().Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(zone->m_resolved, 4);
    probe.SetPosition(b2Vec2(1000, 0));
    World().Tick(1.0f / 60.0f);
    EXPECT_TRUE(ContactListener::m_contacts.empty());
    ContactListener::TickContacts();
    EXPECT_EQ(zone->m_resolved, 4);
    delete zone;
}

TEST_F(PhysicsWorld, EntityContactManifoldInPixelsWithUnitNormal)
{
    Probe_c a(b2Vec2(0, 0), 32, 0);
    Probe_c b(b2Vec2(48, 0), 32, 0); // circles of radius 1 unit, 1.5 units apart
    a.GetPhysicsBody()->SetType(b2_dynamicBody);
    World().Tick(1.0f / 60.0f);
    ASSERT_EQ(a.m_resolved, 1);
    ASSERT_EQ(b.m_resolved, 1);
    EXPECT_EQ(a.m_lastOther, &b);
    b2WorldManifold const& m = a.m_lastManifold;
    EXPECT_NEAR(std::hypot(m.normal.x, m.normal.y), 1.0f, 1e-5f);
    // The circles' contact point lies between them, near x = 24 pixels (0.75 units).
    EXPECT_GT(m.points[0].x, 10.0f);
    EXPECT_LT(m.points[0].x, 40.0f);
    ASSERT_EQ(ContactListener::m_contacts.size(), 1u);
    // Re-resolved with the manifold stored at the beginning.
    ContactListener::TickContacts();
    EXPECT_EQ(a.m_resolved, 2);
    EXPECT_EQ(a.m_lastManifold.points[0].x, m.points[0].x);
}

TEST_F(PhysicsWorld, RecordKeepsTheManifoldAsBuiltNotAsAHandlerLeftIt)
{
    Probe_c a(b2Vec2(0, 0), 32, 0);
    Probe_c b(b2Vec2(48, 0), 32, 0);
    a.GetPhysicsBody()->SetType(b2_dynamicBody);
    a.m_scribble = true; // both handlers add 1000 to the first point's x
    b.m_scribble = true;
    World().Tick(1.0f / 60.0f);
    ASSERT_EQ(a.m_resolved, 1);
    ASSERT_EQ(b.m_resolved, 1);
    // Whichever side the library makes A is asked first; the second side sees what the first wrote.
    float const built = std::min(a.m_lastManifold.points[0].x, b.m_lastManifold.points[0].x);
    EXPECT_FLOAT_EQ(std::max(a.m_lastManifold.points[0].x, b.m_lastManifold.points[0].x), built + 1000.0f);
    ASSERT_EQ(ContactListener::m_contacts.size(), 1u);
    EXPECT_FLOAT_EQ(ContactListener::m_contacts[0].m_manifold.points[0].x, built);
    ContactListener::TickContacts();
    ContactListener::TickContacts();
    EXPECT_EQ(a.m_resolved, 3);
    EXPECT_FLOAT_EQ(std::min(a.m_lastManifold.points[0].x, b.m_lastManifold.points[0].x), built);
    EXPECT_FLOAT_EQ(std::max(a.m_lastManifold.points[0].x, b.m_lastManifold.points[0].x), built + 1000.0f);
}

TEST_F(PhysicsWorld, DisabledContactStaysDisabledUntilItEnds)
{
    Probe_c a(b2Vec2(0, 0), 32, 1);
    Probe_c b(b2Vec2(40, 0), 32, 1); // deeply overlapping dynamic circles
    a.m_disable = true;
    for (int frame = 0; frame < 10; ++frame)
    {
        ContactListener::TickContacts();
        World().Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(a.m_resolved, 1);
    EXPECT_EQ(b.m_resolved, 1);
    EXPECT_TRUE(ContactListener::m_contacts.empty());
    // No collision response pushed them apart in any sub-step.
    EXPECT_NEAR(a.GetPhysicsBody()->GetPosition().x, 0.0f, 1e-6f);
    EXPECT_NEAR(b.GetPhysicsBody()->GetPosition().x, 40.0f / 32.0f, 1e-6f);
}

TEST_F(PhysicsWorld, ContactWithNothingIsRecordedButCallsNoHandler)
{
    Probe_c a(b2Vec2(0, 0), 32, 1);
    b2BodyDef def;
    ContactUserData(ContactUserData::IdMask).WriteTo(def); // an entity id nobody has
    b2Body* body = World().CreateBody(def);
    b2CircleShape circle;
    circle.m_radius = 1;
    body->CreateFixture(&circle, 0);
    World().Tick(1.0f / 60.0f);
    EXPECT_EQ(a.m_resolved, 0);
    EXPECT_EQ(ContactListener::m_contacts.size(), 1u);
    World().DestroyBody(body);
    EXPECT_TRUE(ContactListener::m_contacts.empty());
}

TEST_F(PhysicsWorld, RayCastSkipsSensorsAndReturnsNearestAccepted)
{
    auto* zone = new Counting_c(*new Engine::Zones::ZoneShapeCircle(b2Vec2(100, 0), 0, 32, 32));
    Probe_c near(b2Vec2(300, 0), 32, 0);
    Probe_c far(b2Vec2(600, 0), 32, 0);
    World_c::RayCastCallback ray;
    World_c::RayCastCallback::Hit_s hit = ray.RayCast(b2Vec2(0, 0), b2Vec2(1000, 0));
    ASSERT_EQ(hit.m_fixture, near.GetPhysicsBody()->GetFixtureList());
    EXPECT_NEAR(hit.m_point.x, 268.0f, 0.01f);
    EXPECT_NEAR(hit.m_normal.x, -1.0f, 1e-5f);

    struct FarOnly : World_c::RayCastCallback
    {
        b2Fixture* m_wanted = nullptr;
        bool AcceptHit(b2Fixture* f, b2Vec2 const&, b2Vec2 const&, float) override { return f == m_wanted; }
    } farOnly;
    farOnly.m_wanted = far.GetPhysicsBody()->GetFixtureList();
    EXPECT_EQ(farOnly.RayCast(b2Vec2(0, 0), b2Vec2(1000, 0)).m_fixture, farOnly.m_wanted);
    World_c::RayCastCallback::Hit_s const none = ray.RayCast(b2Vec2(0, 500), b2Vec2(1000, 500));
    EXPECT_EQ(none.m_fixture, nullptr);
    EXPECT_EQ(none.m_fraction, 1.0f);
    delete zone;
}

// Handlers that create entities with bodies, remove hits and switch sensors while the world steps:
// nothing aborts, nothing leaks, and what they made exists afterwards.
TEST_F(PhysicsWorld, HandlersChangeBodiesWhileTheWorldSteps)
{
    std::vector<std::unique_ptr<Probe_c>> spawned;
    auto* zone = new Counting_c(*new Engine::Zones::ZoneShapeCircle(b2Vec2(0, 0), 0, 64, 64));
    zone->EnableSensor();
    auto coin = std::make_unique<Probe_c>(b2Vec2(0, 0), 16, 1);
    auto hero = std::make_unique<Probe_c>(b2Vec2(20, 0), 16, 1);
    coin->m_disable = true;
    coin->m_onResolve = [&](Entity_c& other)
    {
        spawned.push_back(std::make_unique<Probe_c>(b2Vec2(0, 500), 8, 1)); // a collect effect
        coin->RemoveHits();
        static_cast<Probe_c&>(other).m_answer = 1;
        zone->DisableSensor();
    };
    // Called inside the library's step: the world defers what it asks for.
    hero->m_onShouldCollide = [&]()
    {
        b2Body* body = hero->GetPhysicsBody();
        World().SetBodyEnabled(body, true);
    };
    TestSupport::LogCapture log;
    for (int frame = 0; frame < 5; ++frame)
    {
        ContactListener::TickContacts();
        World().Tick(1.0f / 60.0f);
    }
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_NE(spawned[0]->GetPhysicsBody(), nullptr);
    EXPECT_EQ(coin->GetPhysicsBody(), nullptr);
    EXPECT_TRUE(ContactListener::m_contacts.empty()); // the zone's contact ended with its sensor off

    // A body destroyed from inside the step goes at its end and touches nothing meanwhile.
    Probe_c victim(b2Vec2(20, 2000), 16, 1);
    Probe_c killer(b2Vec2(0, 2000), 16, 1);
    killer.m_onShouldCollide = [&]()
    {
        if (victim.GetPhysicsBody() != nullptr && World().IsInStep())
        {
            victim.RemoveHits();
        }
    };
    World().Tick(1.0f / 60.0f);
    EXPECT_EQ(victim.GetPhysicsBody(), nullptr);
    EXPECT_EQ(killer.m_resolved, 0);
    delete zone;
}

// A handler run by the per-frame walk that destroys a body ends contacts of the walked list.
TEST_F(PhysicsWorld, WalkSurvivesRemovalOfRecords)
{
    Probe_c a(b2Vec2(0, 0), 16, 1);
    Probe_c b(b2Vec2(20, 0), 16, 1);
    Probe_c c(b2Vec2(300, 0), 16, 1);
    Probe_c d(b2Vec2(320, 0), 16, 1);
    World().Tick(1.0f / 60.0f);
    ASSERT_EQ(ContactListener::m_contacts.size(), 2u);
    a.m_onResolve = [&](Entity_c&)
    {
        a.RemoveHits();
        c.RemoveHits();
    };
    ContactUserData const tagA = Engine::Physics::ContactUserDataEntity(a);
    bool const aFirst =
        ContactListener::m_contacts[0].m_tagA == tagA || ContactListener::m_contacts[0].m_tagB == tagA;
    ContactListener::TickContacts();
    EXPECT_TRUE(ContactListener::m_contacts.empty());
    // Walked after a's record, c's record had ended before the walk reached it.
    EXPECT_EQ(c.m_resolved, aFirst ? 1 : 2);
}

} // namespace
