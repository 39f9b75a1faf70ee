// Bodies around the physics step: hit shapes that replace the entity's body, transforms of entities
// and zone sensors asked for inside the step (applied at its end, in order), and sensors made anew
// for a disabled zone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"
#include "tests/engine/scene/physics/PhysicsTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{

using Engine::Entity::Entity_c;
using Engine::Physics::ContactUserData;
using PhysicsTestSupport::World;

// Runs a hook each time the contact filter asks it (inside the library's step).
class Asked_c : public Entity_c
{
public:
    // Both probes are spheres of radius 16, so a pair overlaps when the centres are less than 32
    // apart; the tests place them 20 apart to make the library consult the filter.
    Asked_c(b2Vec2 position) : Entity_c("asked", "PROBE")
    {
        SetPosition(position);
        SetupSphereHits(16.0f, 1.0f);
    }
    int ShouldCollide(Entity_c&) override
    {
        // The second probe of a pair is left without a hook, and calling an empty std::function
        // would throw.
        if (m_onAsked)
        {
            m_onAsked();
        }
        return 0;
    }
    // The hooks capture locals of the test by reference, so the world may only step while those
    // locals are alive.
    std::function<void()> m_onAsked;
};

class PhysicsBodyLifetime : public PhysicsTestSupport::WorldFixture
{
protected:
    void TearDown() override
    {
        // Zones go before the base fixture's teardown, because their sensors are bodies of the
        // world. An ASSERT that fails also leaves a test before its own delete of the zone.
        Engine::Zones::Zone::ReleaseAll();
        WorldFixture::TearDown();
    }
};

// One entity goes through the set-ups in turn, so each starts with the body of the one before. A
// count of 1 after every round shows that the old body was destroyed, and the user data must name
// the entity whichever way the body was made.
TEST_F(PhysicsBodyLifetime, EveryHitSetUpReplacesTheBodyBeforeIt)
{
    Entity_c entity("e", "PROBE");
    std::function<void()> const setUps[] = {
        [&entity]() { entity.SetupSphereHits(8.0f, 1.0f); },
        [&entity]() { entity.SetupBoxHits(8.0f, 4.0f, 0.0f, b2Vec2(0.0f, 0.0f)); },
        [&entity]() { entity.SetupSphereHits(4.0f, 0.0f); },
        [&entity]()
        {
            // Here the body comes straight from the world, so only SetPhysicsBody can tie it to
            // the entity.
            b2BodyDef def;
            entity.SetPhysicsBody(World().CreateBody(def));
        },
    };
    for (auto const& setUp : setUps)
    {
        setUp();
        ASSERT_NE(entity.GetPhysicsBody(), nullptr);
        EXPECT_EQ(Bodies(), 1);
        EXPECT_EQ(ContactUserData::FromBody(entity.GetPhysicsBody()).GetEntity(), &entity);
    }
    entity.SetPhysicsBody(entity.GetPhysicsBody()); // the same body again: kept
    EXPECT_EQ(Bodies(), 1);
    ASSERT_NE(entity.GetPhysicsBody(), nullptr);
}

// Moves asked for by the filter hook arrive while the library is stepping. The test reads the
// bodies once Tick has returned, when the held requests must have been applied in the order they
// were made.
TEST_F(PhysicsBodyLifetime, TransformsAskedForInsideTheStepApplyAtItsEndInOrder)
{
    Asked_c asker(b2Vec2(0.0f, 0.0f));
    Asked_c other(b2Vec2(20.0f, 0.0f)); // overlapping: the filter asks inside the step
    Entity_c moved("moved", "PROBE");
    moved.SetPosition(b2Vec2(1000.0f, 0.0f));
    moved.SetupSphereHits(8.0f, 0.0f);
    // The shape is handed to the zone: the test deletes only the zone at the end.
    auto* shape = new Engine::Zones::ZoneShapeCircle(b2Vec2(2000.0f, 0.0f), 0.0f, 32.0f, 32.0f);
    auto* zone = new Engine::Zones::Zone("z", *shape);
    zone->EnableSensor();
    bool inStep = false;
    asker.m_onAsked = [&]()
    {
        // The filter can be asked more than once, so the flag lets the requests through a single
        // time; asserting it after the tick proves that they were made inside the step at all.
        if (!World().IsInStep() || inStep)
        {
            return;
        }
        inStep = true;
        // If this first request won, the body would end at x = 500 / 32 = 15.625 instead of 20.
        moved.SetPosition(b2Vec2(500.0f, 0.0f));
        moved.SetPosition(b2Vec2(640.0f, 320.0f)); // the later request wins
        moved.SetRotation(90.0f);
        shape->SetPosition(b2Vec2(3200.0f, 64.0f));
        shape->SetRotation(180.0f);
    };
    TestSupport::LogCapture log;
    World().Tick(1.0f / 60.0f);
    ASSERT_TRUE(inStep);
    // Entities count in pixels and bodies in units of 32 pixels: (640, 320) becomes (20, 10). The
    // angle changes sign, so 90 degrees becomes -pi/2.
    EXPECT_FLOAT_EQ(moved.GetPhysicsBody()->GetPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(moved.GetPhysicsBody()->GetPosition().y, 10.0f);
    EXPECT_NEAR(moved.GetPhysicsBody()->GetAngle(), -b2_pi / 2.0f, 1e-5f);
    b2Body* sensor = shape->GetSensorBody();
    // The sensor follows the same conversion: (3200, 64) / 32 = (100, 2), and 180 degrees becomes
    // -pi, which the check does not treat as equal to +pi.
    EXPECT_FLOAT_EQ(sensor->GetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(sensor->GetPosition().y, 2.0f);
    EXPECT_NEAR(sensor->GetAngle(), -b2_pi, 1e-5f);
    // A request held until the end of the step must not be reported as lost.
    EXPECT_FALSE(log.Contains("not given to its body"));
    EXPECT_FALSE(log.Contains("not moved"));
    delete zone;
}

// A change of size or shape makes a new sensor body, which Box2D would start out enabled. The four
// cases combine both kinds of change with a zone that was switched off and one that was never
// switched on; the new sensor must be off in all of them.
TEST_F(PhysicsBodyLifetime, NewSensorOfADisabledZoneTouchesNothing)
{
    struct Case
    {
        bool enabledFirst; // enabled and disabled again before the change, else never enabled
        bool replace;      // ReplaceShape, else SetSize
    } const cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (Case const& c : cases)
    {
        auto* shape = new Engine::Zones::ZoneShapeSquare(b2Vec2(0.0f, 0.0f), 0.0f, 32.0f, 16.0f);
        auto* zone = new Engine::Zones::Zone("z", *shape);
        if (c.enabledFirst)
        {
            zone->EnableSensor();
            zone->DisableSensor();
        }
        if (c.replace)
        {
            zone->ReplaceShape(*new Engine::Zones::ZoneShapeCircle(b2Vec2(0.0f, 0.0f), 0.0f, 32.0f, 32.0f));
        }
        else
        {
            shape->SetSize(64.0f, 32.0f);
        }
        // Ask the zone for its shape: after ReplaceShape that is the new circle, no longer the one
        // in the local pointer.
        b2Body* sensor = zone->GetShape().GetSensorBody();
        ASSERT_NE(sensor, nullptr);
        EXPECT_TRUE(zone->IsSensorDisabled());
        EXPECT_FALSE(sensor->IsEnabled()) << c.enabledFirst << c.replace;
        // The pointer taken before this call is checked again, so enabling has to switch on the
        // existing body, not make another.
        zone->EnableSensor();
        EXPECT_TRUE(sensor->IsEnabled()) << c.enabledFirst << c.replace;
        delete zone;
    }
}

// The radius (circle) or the half width (box) of a body's one fixture, in pixels; -1 for anything else.
float FixtureSize(b2Body const* body)
{
    // With two or more fixtures the size would be ambiguous, so that gives -1 too and fails the
    // caller's comparison.
    if (body == nullptr || body->GetFixtureList() == nullptr || body->GetFixtureList()->GetNext() != nullptr)
    {
        return -1.0f;
    }
    b2Shape const* shape = body->GetFixtureList()->GetShape();
    if (shape->GetType() == b2Shape::e_circle)
    {
        return shape->m_radius * Engine::Physics::PixelsPerUnit;
    }
    if (shape->GetType() == b2Shape::e_polygon)
    {
        // Vertex 1 of a box is a right-hand corner, so its x is the half width, provided the box
        // is unturned and centred on the body: a box set up with (20, 10) gives 20.
        return static_cast<b2PolygonShape const*>(shape)->m_vertices[1].x * Engine::Physics::PixelsPerUnit;
    }
    return -1.0f;
}

// Runs change once, from the contact filter inside the library's step, with two probes that begin
// to overlap, then steps the world once.
void FromInsideTheStep(std::function<void()> const& change)
{
    // The probes sit at y = 5000, far from the objects under test near y = 0, so they touch only
    // each other. They are locals, and their bodies are gone before the caller counts what is
    // left.
    Asked_c asker(b2Vec2(0.0f, 5000.0f));
    Asked_c other(b2Vec2(20.0f, 5000.0f));
    bool ran = false;
    asker.m_onAsked = [&]()
    {
        if (World().IsInStep() && !ran)
        {
            // Set before the change runs, so that another question from the filter cannot start it
            // twice.
            ran = true;
            change();
        }
    };
    World().Tick(1.0f / 60.0f);
    EXPECT_TRUE(ran) << "the filter was asked inside the step";
}

// Each case starts from an entity with a body and asks for new hits inside the step. Fixture size,
// owner and body count afterwards tell which request took effect and whether the earlier body was
// removed.
TEST_F(PhysicsBodyLifetime, HitShapesAndSensorsAskedForInsideTheStepAreMadeAtItsEndInOrder)
{
    struct Case_s
    {
        char const* name;
        bool boxFirst; // the entity has a box body before the step, else a sphere of 8
        std::function<void(Entity_c&)> change;
        float size; // the fixture's size afterwards; 0: no body
    };
    Case_s const cases[] = {
        {"a sphere set-up", false, [](Entity_c& e) { e.SetupSphereHits(24.0f, 1.0f); }, 24.0f},
        {"a box set-up", false, [](Entity_c& e) { e.SetupBoxHits(20.0f, 10.0f, 1.0f, b2Vec2(0.0f, 0.0f)); },
         20.0f},
        {"a box resized", true, [](Entity_c& e) { e.ResizeBoxHits(30.0f, 5.0f, 1.0f, b2Vec2(0.0f, 0.0f)); },
         30.0f},
        {"a box set up, then resized", false,
         [](Entity_c& e)
         {
             // The resize comes while the box is still only asked for, so it must act on the
             // pending set-up and not on the old sphere: 40 is right, 20 or 8 is not.
             e.SetupBoxHits(20.0f, 10.0f, 1.0f, b2Vec2(0.0f, 0.0f));
             e.ResizeBoxHits(40.0f, 10.0f, 1.0f, b2Vec2(0.0f, 0.0f));
         },
         40.0f},
        {"two set-ups: the later", false,
         [](Entity_c& e)
         {
             e.SetupBoxHits(20.0f, 10.0f, 1.0f, b2Vec2(0.0f, 0.0f));
             e.SetupSphereHits(12.0f, 0.0f);
         },
         12.0f},
        {"a set-up, then the hits removed", false,
         [](Entity_c& e)
         {
             // The removal must cancel the pending set-up as well as the body of 8 that exists,
             // which leaves no bodies.
             e.SetupSphereHits(24.0f, 1.0f);
             e.RemoveHits();
         },
         0.0f},
    };
    for (Case_s const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Entity_c target("target", "PROBE");
        target.SetPosition(b2Vec2(3000.0f, 0.0f));
        if (c.boxFirst)
        {
            target.SetupBoxHits(10.0f, 10.0f, 1.0f, b2Vec2(0.0f, 0.0f));
        }
        else
        {
            target.SetupSphereHits(8.0f, 1.0f);
        }
        // Kept only to compare addresses; after a set-up this body no longer exists and must not
        // be read.
        b2Body* const old = target.GetPhysicsBody();
        TestSupport::LogCapture log;
        FromInsideTheStep([&]() { c.change(target); });
        EXPECT_FALSE(log.Contains("no body")) << (log.Lines().empty() ? "" : log.Lines()[0]);
        if (c.size == 0.0f)
        {
            EXPECT_EQ(target.GetPhysicsBody(), nullptr);
            EXPECT_EQ(Bodies(), 0);
            continue;
        }
        ASSERT_NE(target.GetPhysicsBody(), nullptr);
        EXPECT_NEAR(FixtureSize(target.GetPhysicsBody()), c.size, 1e-3f);
        EXPECT_EQ(ContactUserData::FromBody(target.GetPhysicsBody()).GetEntity(), &target);
        EXPECT_EQ(Bodies(), 1) << "the old body went";
        if (c.boxFirst)
        {
            EXPECT_EQ(target.GetPhysicsBody(), old) << "a resize keeps the body";
        }
    }

    // An entity deleted before the step ends gets no body; one given a body made before the step
    // keeps it, and a set-up asked for before that is dropped.
    {
        // On the heap, so that the hook can delete it while its set-up is still pending.
        auto* doomed = new Entity_c("doomed", "PROBE");
        doomed->SetPosition(b2Vec2(3000.0f, 0.0f));
        Entity_c adopter("adopter", "PROBE");
        adopter.SetPosition(b2Vec2(-3000.0f, 0.0f));
        b2BodyDef def;
        def.position.Set(-100.0f, 0.0f);
        // Made ahead of the step, because Box2D creates no bodies while its world is locked.
        b2Body* const made = World().CreateBody(def);
        FromInsideTheStep(
            [&]()
            {
                doomed->SetupSphereHits(24.0f, 1.0f);
                delete doomed;
                adopter.SetupSphereHits(24.0f, 1.0f);
                adopter.SetPhysicsBody(made);
            });
        EXPECT_EQ(adopter.GetPhysicsBody(), made);
        // The one body is the adopted one: the deleted entity's sphere and the adopter's own were
        // both dropped.
        EXPECT_EQ(Bodies(), 1);
    }

    // A zone's new size or shape: the sensor of the new size for the same zone, still switched off.
    for (bool replace : {false, true})
    {
        SCOPED_TRACE(replace ? "a zone's shape replaced" : "a zone resized");
        // The zone starts at 32 and is never enabled, so finding 48 afterwards proves the change
        // and a disabled sensor proves that the state was carried over.
        auto* shape = new Engine::Zones::ZoneShapeCircle(b2Vec2(-3000.0f, 0.0f), 0.0f, 32.0f, 32.0f);
        auto* zone = new Engine::Zones::Zone("z", *shape);
        FromInsideTheStep(
            [&]()
            {
                if (replace)
                {
                    zone->ReplaceShape(
                        *new Engine::Zones::ZoneShapeCircle(b2Vec2(-3000.0f, 0.0f), 0.0f, 48.0f, 48.0f));
                }
                else
                {
                    shape->SetSize(48.0f, 48.0f);
                }
            });
        b2Body* sensor = zone->GetShape().GetSensorBody();
        ASSERT_NE(sensor, nullptr);
        EXPECT_NEAR(FixtureSize(sensor), 48.0f, 1e-3f);
        EXPECT_EQ(ContactUserData::FromBody(sensor).GetZone(), zone);
        EXPECT_FALSE(sensor->IsEnabled()) << "the zone's sensor is disabled";
        EXPECT_EQ(Bodies(), 1);
        delete zone;
    }
}

// The velocity that a seek to 10 degrees gives is the yardstick for angles that differ from it by
// whole turns.
TEST_F(PhysicsBodyLifetime, SeekRotationWrapsAnyTurnAndRefusesNonFiniteAngles)
{
    Entity_c entity("e", "PROBE");
    entity.SetupSphereHits(8.0f, 1.0f);
    b2Body* body = entity.GetPhysicsBody();
    entity.SeekRotation(10.0f);
    float const ten = body->GetAngularVelocity();
    ASSERT_NE(ten, 0.0f);
    struct Case
    {
        // 370 - 360, -350 + 360 and 36010 - 100 * 360 all leave 10. At 1e30 neighbouring floats
        // lie much further apart than a full turn, so only a finite result is asked for.
        float degrees;
        bool same; // the same turn as 10 degrees
    } const cases[] = {{370.0f, true}, {-350.0f, true}, {36010.0f, true}, {1e30f, false}, {-1e38f, false}};
    for (Case const& c : cases)
    {
        // Cleared so that the velocity of the previous case cannot pass for this one's.
        body->SetAngularVelocity(0.0f);
        entity.SeekRotation(c.degrees);
        if (c.same)
        {
            EXPECT_NEAR(body->GetAngularVelocity(), ten, std::fabs(ten) * 1e-3f) << c.degrees;
        }
        EXPECT_TRUE(std::isfinite(body->GetAngularVelocity())) << c.degrees;
    }
    TestSupport::LogCapture log;
    for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()})
    {
        // A value other than zero, so that a refused seek which still wrote 0 would be noticed.
        body->SetAngularVelocity(0.25f);
        entity.SeekRotation(bad);
        EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 0.25f);
    }
    EXPECT_EQ(log.Count("cannot seek the rotation"), 3);
}

} // namespace
