// Zones: penetration tables for every shape kind, the tick list with deletion after the walk, the
// sensor switch through the physics world, resizing and ids.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Singleton.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"

namespace
{

using Engine::Zones::Zone;
using Engine::Zones::ZoneShape;
using Engine::Zones::ZoneShapeCircle;
using Engine::Zones::ZoneShapeSector;
using Engine::Zones::ZoneShapeSquare;

// Checks how deep a hit circle reaches into each shape kind, how zones are ticked, deleted and
// looked up, and how their sensor bodies follow changes of size, position and shape. The shape
// tests feed rows of hit radius, point and expected depth to ExpectTable. The tick tests use zones
// that write each tick and deletion into the fixture's journal, so the order of events is compared
// as one list of strings. Zones are made with new and are either deleted during the test or left
// to TearDown, which releases them while the journal still exists.
struct PenetrationCase_s
{
    char const* m_what;
    float m_hitRadius;
    b2Vec2 m_point;
    float m_expected;
};

// Runs every row even after a failure, since only EXPECT checks are used; m_what names the failing
// row. The range checks are exact because the tolerance of the table check would let a result such
// as 1.00005 through.
void ExpectTable(ZoneShape const& shape, std::vector<PenetrationCase_s> const& cases)
{
    for (PenetrationCase_s const& c : cases)
    {
        float const p = shape.GetPenetration(c.m_hitRadius, c.m_point);
        EXPECT_FALSE(std::isnan(p)) << c.m_what;
        EXPECT_NEAR(p, c.m_expected, 1e-4f) << c.m_what;
        EXPECT_GE(p, 0.0f) << c.m_what;
        EXPECT_LE(p, 1.0f) << c.m_what;
    }
}

TEST(ZoneShapeTest, CirclePenetration)
{
    // The expected values fit (radius + hit radius - distance) / radius, clamped to 0..1. With
    // radius 100 and hit radius 20, distance 60 gives 60 / 100 = 0.6 and distance 119 gives 0.01.
    // A centre that lies within the hit radius counts as full depth.
    ZoneShapeCircle circle(b2Vec2(0.0f, 0.0f), 0.0f, 100.0f, 100.0f);
    ExpectTable(circle, {
                            {"inside the hit radius", 20.0f, b2Vec2(10.0f, 0.0f), 1.0f},
                            {"partly in", 20.0f, b2Vec2(60.0f, 0.0f), 0.6f},
                            {"just touching", 20.0f, b2Vec2(0.0f, 119.0f), 0.01f},
                            {"outside", 20.0f, b2Vec2(120.0f, 0.0f), 0.0f},
                            {"point entity at the centre", 0.0f, b2Vec2(0.0f, 0.0f), 1.0f},
                        });
    ZoneShapeCircle moved(b2Vec2(50.0f, 50.0f), 0.0f, 100.0f, 100.0f);
    ExpectTable(moved, {{"measured from the centre", 0.0f, b2Vec2(50.0f, 100.0f), 0.5f}});
    // With radius 0 the ratio would divide by zero, so the answer has to come from a special case:
    // 0 for a point entity, 1 once the hit circle covers the centre.
    ZoneShapeCircle empty(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0.0f);
    ExpectTable(empty, {{"radius 0 on its centre", 0.0f, b2Vec2(0.0f, 0.0f), 0.0f},
                        {"radius 0 reached by a hit circle", 5.0f, b2Vec2(1.0f, 0.0f), 1.0f}});
}

TEST(ZoneShapeTest, EllipsePenetration)
{
    // Half width 100, half height 50: k = 0.5.
    ZoneShapeCircle ellipse(b2Vec2(0.0f, 0.0f), 0.0f, 100.0f, 50.0f);
    // Depth is relative to the extent in the point's direction: the same hit radius of 20 at the
    // rim is 20 / 100 = 0.2 on the long axis but 20 / 50 = 0.4 on the short one.
    ExpectTable(ellipse, {
                             {"on the long axis, halfway", 0.0f, b2Vec2(50.0f, 0.0f), 0.5f},
                             {"on the short axis, halfway", 0.0f, b2Vec2(0.0f, 25.0f), 0.5f},
                             {"beyond the long end", 0.0f, b2Vec2(101.0f, 0.0f), 0.0f},
                             {"beyond the short end", 0.0f, b2Vec2(0.0f, 51.0f), 0.0f},
                             {"hit radius stretched on the long axis", 20.0f, b2Vec2(100.0f, 0.0f), 0.2f},
                             {"hit radius whole on the short axis", 20.0f, b2Vec2(0.0f, 50.0f), 0.4f},
                             {"inside the hit radius", 20.0f, b2Vec2(10.0f, 0.0f), 1.0f},
                         });
    // Turned by 90 degrees the long axis lies along y.
    ZoneShapeCircle turned(b2Vec2(0.0f, 0.0f), 90.0f, 100.0f, 50.0f);
    // After the turn y is measured against 100 and x against 50, so x = 40 leaves 1 - 40 / 50 =
    // 0.2.
    ExpectTable(turned, {{"long axis along y", 0.0f, b2Vec2(0.0f, 50.0f), 0.5f},
                         {"short axis along x", 0.0f, b2Vec2(40.0f, 0.0f), 0.2f}});
}

TEST(ZoneShapeTest, SquarePenetration)
{
    ZoneShapeSquare box(b2Vec2(0.0f, 0.0f), 0.0f, 50.0f, 30.0f);
    // The hit radius widens both half extents, here to 60 and 40, and each axis gives 1 - distance
    // / extent. At (30, 30) that is 0.5 along x and 0.25 along y, and the smaller value is the
    // result.
    ExpectTable(box, {
                         {"halfway along x", 10.0f, b2Vec2(30.0f, 0.0f), 0.5f},
                         {"past the x extent", 10.0f, b2Vec2(61.0f, 0.0f), 0.0f},
                         {"on the x extent", 10.0f, b2Vec2(60.0f, 0.0f), 0.0f},
                         {"halfway along y", 10.0f, b2Vec2(0.0f, -20.0f), 0.5f},
                         {"past the y extent", 10.0f, b2Vec2(0.0f, 41.0f), 0.0f},
                         {"deeper axis decides", 10.0f, b2Vec2(30.0f, 30.0f), 0.25f},
                         {"centre", 10.0f, b2Vec2(0.0f, 0.0f), 1.0f},
                     });
}

TEST(ZoneShapeTest, RotatedSquareUsesOneSenseForInsideAndDepth)
{
    // 30 degrees clockwise on screen: the box's long axis points to (cos 30, -sin 30), as its sensor.
    float const c = std::cos(30.0f * b2_pi / 180.0f);
    float const s = std::sin(30.0f * b2_pi / 180.0f);
    ZoneShapeSquare box(b2Vec2(0.0f, 0.0f), 30.0f, 50.0f, 10.0f);
    // The mirrored point at 45 units tells the two turning senses apart: measured in the box's own
    // axes it lies 45 * sin 60, about 39, across the short axis, far beyond its half extent of 10.
    // A wrong sign would swap this row with the second one.
    ExpectTable(
        box, {
                 {"halfway along the turned long axis", 0.0f, b2Vec2(25.0f * c, -25.0f * s), 0.5f},
                 {"near the end of the turned long axis", 0.0f, b2Vec2(45.0f * c, -45.0f * s), 0.1f},
                 {"along the axis turned the other way: outside", 0.0f, b2Vec2(45.0f * c, 45.0f * s), 0.0f},
                 {"across the turned short axis", 0.0f, b2Vec2(5.0f * s, 5.0f * c), 0.5f},
             });
    ZoneShapeSquare quarter(b2Vec2(10.0f, 10.0f), 90.0f, 50.0f, 30.0f);
    // The box is centred on (10, 10), so the points are 25 along the long axis and 31 along the
    // short one, just beyond its 30.
    ExpectTable(quarter, {{"quarter turn: long axis along y", 0.0f, b2Vec2(10.0f, 35.0f), 0.5f},
                          {"quarter turn: x beyond the short extent", 0.0f, b2Vec2(41.0f, 10.0f), 0.0f}});
}

TEST(ZoneShapeTest, SectorPenetration)
{
    // The full angle is 90 degrees, so the sector reaches 45 degrees to either side of its axis.
    // Its half sizes are those of the whole circle, whatever the angle.
    ZoneShapeSector sector(b2Vec2(0.0f, 0.0f), 0.0f, 90.0f, 100.0f);
    EXPECT_EQ(sector.GetHalfWidth(), 100.0f);
    EXPECT_EQ(sector.GetHalfHeight(), 100.0f);
    // Depth falls off with distance and with angle, and the two factors multiply: at 50 units and
    // 22.5 degrees it is (1 - 50 / 100) * (1 - 22.5 / 45) = 0.25. The hit radius test outranks the
    // angle, so a point behind the centre but within 20 units still gives 1.
    ExpectTable(sector, {
                            {"along the axis at 50", 0.0f, b2Vec2(50.0f, 0.0f), 0.5f},
                            {"45 degrees off", 0.0f,
                             b2Vec2(50.0f * std::cos(b2_pi / 4), 50.0f * std::sin(b2_pi / 4)), 0.0f},
                            {"22.5 degrees off at 50", 0.0f,
                             b2Vec2(50.0f * std::cos(b2_pi / 8), -50.0f * std::sin(b2_pi / 8)), 0.25f},
                            {"behind the centre", 0.0f, b2Vec2(-50.0f, 0.0f), 0.0f},
                            {"beyond the radius", 0.0f, b2Vec2(101.0f, 0.0f), 0.0f},
                            {"inside the hit radius", 20.0f, b2Vec2(-10.0f, 0.0f), 1.0f},
                            {"point entity on the centre", 0.0f, b2Vec2(0.0f, 0.0f), 1.0f},
                        });
    // Rotation 90 (clockwise on screen) points the sector at -90 degrees: down the y axis.
    ZoneShapeSector down(b2Vec2(0.0f, 0.0f), 90.0f, 90.0f, 100.0f);
    ExpectTable(down, {{"along the turned axis", 0.0f, b2Vec2(0.0f, -50.0f), 0.5f},
                       {"opposite the turned axis", 0.0f, b2Vec2(0.0f, 50.0f), 0.0f}});
    ZoneShapeSector empty(b2Vec2(0.0f, 0.0f), 0.0f, 90.0f, 0.0f);
    // The centre gives 0 here, while the same point in the sector of radius 100 gives 1.
    ExpectTable(empty, {{"radius 0 on its centre", 0.0f, b2Vec2(0.0f, 0.0f), 0.0f}});
}

// A zone whose ticks follow a script and record themselves.
class ScriptedZone : public Zone
{
public:
    // The journal is kept by reference and is written to by the destructor as well, so it must
    // outlive the zone. The shape is handed over by reference and the test keeps no pointer with
    // which to delete it.
    ScriptedZone(std::string const& name, std::vector<std::string>& journal, bool deleteMe)
        : Zone(name, *new ZoneShapeCircle(b2Vec2(0.0f, 0.0f), 0.0f, 10.0f, 10.0f)), m_journal(journal),
          m_deleteMe(deleteMe)
    {
    }
    // GetName still works here because the Zone base is destroyed only after this body has run.
    ~ScriptedZone() override { m_journal.push_back(GetName() + ":deleted"); }
    // Returning true asks TickAll to delete the zone; the zone does not delete itself.
    bool Tick(float dt) override
    {
        (void)dt;
        m_journal.push_back(GetName() + ":tick");
        if (m_removeOther != nullptr)
        {
            delete m_removeOther;
            // Cleared so that a later tick does not delete the same zone again.
            m_removeOther = nullptr;
        }
        return m_deleteMe;
    }

    std::vector<std::string>& m_journal;
    bool m_deleteMe = false;
    Zone* m_removeOther = nullptr;
};

class ZoneTest : public ::testing::Test
{
protected:
    // googletest calls this even after an ASSERT has ended the test body early, so leftover zones
    // do not reach the next test.
    void TearDown() override { Zone::ReleaseAll(); }

    std::vector<std::string> journal; // outlives the zones TearDown releases
};

TEST_F(ZoneTest, TickAllDeletesAfterEveryZoneWasTicked)
{
    auto* a = new ScriptedZone("a", journal, true);
    auto* b = new ScriptedZone("b", journal, false);
    a->AddToTickList();
    b->AddToTickList();
    Zone::TickAll(1.0f / 60.0f);
    // Zone a asks for deletion in its tick, yet b is ticked before a is destroyed.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:tick", "b:tick", "a:deleted"}));
    EXPECT_EQ(Zone::GetTickList(), (std::vector<Zone*>{b}));
    EXPECT_EQ(Zone::Size(), 1u);
}

TEST_F(ZoneTest, TickAllSurvivesAZoneDeletingAnother)
{
    auto* a = new ScriptedZone("a", journal, false);
    auto* b = new ScriptedZone("b", journal, true);
    auto* c = new ScriptedZone("c", journal, false);
    // Zone b is deleted before its turn, so the walk must pass over its entry without calling it;
    // its own request for deletion is never reached.
    a->m_removeOther = b;
    a->AddToTickList();
    b->AddToTickList();
    c->AddToTickList();
    c->AddToTickList(); // added twice: ticked twice
    Zone::TickAll(1.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:tick", "b:deleted", "c:tick", "c:tick"}));
    // The entry of b is gone, and the double entry of c is kept as it was.
    EXPECT_EQ(Zone::GetTickList(), (std::vector<Zone*>{a, c, c}));
}

TEST_F(ZoneTest, IdsTagsAndLookup)
{
    auto* first = new ScriptedZone("first", journal, false);
    auto* second = new ScriptedZone("second", journal, false);
    // Ids are handed out in sequence, so this holds only while no other zone is made between the
    // two.
    EXPECT_EQ(second->GetUniqueId(), first->GetUniqueId() + 1);
    // The top four bits hold the kind, 1 for a zone, and the lower 28 bits the id: id 5 gives
    // 0x10000005.
    EXPECT_EQ(first->GetContactTag(), 0x10000000u | (first->GetUniqueId() & 0x0FFFFFFFu));
    EXPECT_EQ(Zone::FindByUniqueId(second->GetUniqueId()), second);
    // Read before the delete, because the pointer may not be used afterwards.
    unsigned const goneId = first->GetUniqueId();
    delete first;
    EXPECT_EQ(Zone::FindByUniqueId(goneId), nullptr);
    ASSERT_NE(second->GetShape().GetSensorBody(), nullptr);
    // The way back from a sensor body to its zone: the tag stored in the body is decoded and the
    // id looked up.
    EXPECT_EQ(Engine::Physics::ContactUserData::FromBody(second->GetShape().GetSensorBody()).GetZone(),
              second);
}

TEST_F(ZoneTest, SensorSwitchesOnAndOff)
{
    auto* zone = new ScriptedZone("z", journal, false);
    // This one pointer is used to the end, so switching the sensor must enable and disable the
    // same body, not build another.
    b2Body* body = zone->GetShape().GetSensorBody();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(zone->IsSensorDisabled());
    EXPECT_TRUE(body->IsEnabled()); // created active, counted as disabled until EnableSensor
    zone->DisableSensor();          // already disabled: nothing changes
    EXPECT_TRUE(body->IsEnabled());
    zone->EnableSensor();
    EXPECT_FALSE(zone->IsSensorDisabled());
    EXPECT_TRUE(body->IsEnabled());
    zone->DisableSensor();
    EXPECT_TRUE(zone->IsSensorDisabled());
    EXPECT_FALSE(body->IsEnabled());
    zone->EnableSensor();
    EXPECT_TRUE(body->IsEnabled());
}

TEST_F(ZoneTest, SetSizeReplacesTheSensorAndKeepsIdAndTag)
{
    auto* shape = new ZoneShapeSquare(b2Vec2(64.0f, 32.0f), 0.0f, 32.0f, 16.0f);
    auto* zone = new Zone("box", *shape);
    unsigned const id = zone->GetUniqueId();
    ASSERT_NE(shape->GetSensorBody(), nullptr);
    shape->SetSize(64.0f, 32.0f);
    // Fetched again because the resize gives the shape a new sensor body, which must carry the old
    // tag for contacts to find the zone.
    b2Body* resized = shape->GetSensorBody();
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(zone->GetUniqueId(), id);
    EXPECT_EQ(Engine::Physics::ContactUserData::FromBody(resized).GetTag(), zone->GetContactTag());
    b2PolygonShape const* box = static_cast<b2PolygonShape const*>(resized->GetFixtureList()->GetShape());
    b2AABB aabb;
    // The identity transform gives the box in its own coordinates, so the body's position does not
    // enter the result.
    box->ComputeAABB(&aabb, b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)), 0);
    EXPECT_NEAR(aabb.upperBound.x, 2.0f, 0.02f); // 64 px half width = 2 units (plus the skin)
    EXPECT_NEAR(resized->GetPosition().x, 2.0f, 1e-5f);
    shape->SetPosition(b2Vec2(96.0f, 0.0f));
    EXPECT_NEAR(resized->GetPosition().x, 3.0f, 1e-5f);
    shape->SetRotation(90.0f);
    // Zones turn clockwise in degrees while Box2D turns counter-clockwise in radians, hence the
    // minus sign.
    EXPECT_NEAR(resized->GetAngle(), -b2_pi / 2.0f, 1e-5f);
}

TEST_F(ZoneTest, ReplaceShapeMakesTheNewSensor)
{
    auto* zone = new Zone("z", *new ZoneShapeCircle(b2Vec2(0.0f, 0.0f), 0.0f, 32.0f, 32.0f));
    auto* sector = new ZoneShapeSector(b2Vec2(0.0f, 0.0f), 0.0f, 90.0f, 64.0f);
    zone->ReplaceShape(*sector);
    // Compares addresses: the zone must hold the very object it was given, not a copy.
    EXPECT_EQ(&zone->GetShape(), sector);
    ASSERT_NE(sector->GetSensorBody(), nullptr);
    EXPECT_EQ(Engine::Physics::ContactUserData::FromBody(sector->GetSensorBody()).GetZone(), zone);
}

TEST_F(ZoneTest, ColourLightTint)
{
    Stage::Color3B const light{55, 155, 255};
    struct Case_s
    {
        float m_penetration;
        Stage::Color3B m_expected;
    };
    Case_s const cases[] = {
        {0.0f, {255, 255, 255}}, {-1.0f, {255, 255, 255}}, {0.25f, {155, 205, 255}},
        {0.5f, {55, 155, 255}},  {1.0f, {55, 155, 255}},
    };
    // The tint runs from white at depth 0 to the light's colour at 0.5 and stays there; values
    // below 0 count as 0. Depth 0.25 is halfway, so red is 255 - (255 - 55) / 2 = 155.
    for (Case_s const& c : cases)
    {
        Stage::Color3B const tint = Engine::Zones::ZoneLight::TintForPenetration(light, c.m_penetration);
        EXPECT_EQ(tint.r, c.m_expected.r) << c.m_penetration;
        EXPECT_EQ(tint.g, c.m_expected.g) << c.m_penetration;
        EXPECT_EQ(tint.b, c.m_expected.b) << c.m_penetration;
    }
    Stage::Color3B colour{100, 200, 0};
    // Each channel moves halfway to the other colour. Blue would be 127.5 and is cut to 127, not
    // rounded.
    Engine::Zones::ZoneLight::BlendInColourContribution(colour, Stage::Color3B{200, 100, 255}, 0.5f);
    EXPECT_EQ(colour.r, 150);
    EXPECT_EQ(colour.g, 150);
    EXPECT_EQ(colour.b, 127);
}

} // namespace
