// The physics shape cache (vertex strings, scaled copies, mirrors, bad polygons) and the physics
// debug view's depth and ratio.
#include <gtest/gtest.h>

#include "platform/stage/Ref.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/Layer.h"
#include "engine/scene/physics/PhysicsDebugDraw.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "platform/stage/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace
{

using Engine::Physics::World_c;

// Shoelace sum: positive for counter-clockwise vertices, negative for clockwise, 0 for an empty
// list. The modulo joins the last vertex to the first. The 1 x 2 square used below gives 2.
float SignedArea(std::vector<b2Vec2> const& v)
{
    float area = 0.0f;
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        b2Vec2 const& a = v[i];
        b2Vec2 const& b = v[(i + 1) % v.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2.0f;
}

// Vertices go in as raw text, so a test can also pass ones that do not parse.
std::string Polygon(std::vector<std::string> const& vertices)
{
    std::string out = "<array>";
    for (std::string const& v : vertices)
    {
        out += "<string>" + v + "</string>";
    }
    return out + "</array>";
}

// The polygons go into the body's first fixture. The second one is a decoy: its corner at (900,
// 900) would push the radius past 1200 if it were read.
std::string BodyXml(std::string const& name, std::vector<std::string> const& polygons)
{
    std::string out =
        "<key>" + name + "</key><dict><key>fixtures</key><array><dict><key>polygons</key><array>";
    for (std::string const& p : polygons)
    {
        out += p;
    }
    // A second fixture is never read.
    out += "</array></dict><dict><key>polygons</key><array>" + Polygon({"{0,0}", "{900,0}", "{900,900}"}) +
           "</array></dict></array></dict>";
    return out;
}

class ShapeCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldRoot = Stage::FileUtils::Instance().GetAssetRoot();
        // The cache looks files up under the asset root, so the root points at the temporary
        // directory while a test runs.
        Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
    }
    void TearDown() override
    {
        // The dictionary is static and outlives the fixture; entries left behind would upset the
        // next test's counts.
        World_c::ReleaseCache();
        Stage::FileUtils::Instance().SetAssetRoot(m_oldRoot);
    }
    void Cache(std::string const& bodies)
    {
        m_dir.Write("shapes.plist",
                    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>bodies</key><dict>" + bodies +
                        "</dict><key>metadata</key><dict/></dict></plist>");
        World_c::CachePhysics("shapes.plist");
    }
    // Every fixture is taken to be a polygon, without a check of its type. The vertices are copied
    // out, so they stay valid after the body is destroyed.
    static std::vector<std::vector<b2Vec2>> FixtureVertices(b2Body* body)
    {
        std::vector<std::vector<b2Vec2>> out;
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
        {
            auto const* shape = static_cast<b2PolygonShape const*>(f->GetShape());
            out.emplace_back(shape->m_vertices, shape->m_vertices + shape->m_count);
        }
        return out;
    }
    TestSupport::TempDir m_dir;
    std::string m_oldRoot;
};

// Braces are optional and white space around the numbers is allowed, but both numbers must be
// there and nothing may trail them, as the x in "1x" does.
TEST(ShapeCacheVertex, ParseTable)
{
    struct Case
    {
        char const* text;
        bool ok;
        float x;
        float y;
    };
    Case const cases[] = {
        {"{10, -20}", true, 10.0f, -20.0f},
        {"{ 1.5 ,\t2.25 }", true, 1.5f, 2.25f},
        {"{-3e1,4}", true, -30.0f, 4.0f},
        {"10,20", true, 10.0f, 20.0f},
        {"{10}", false, 0, 0},
        {"", false, 0, 0},
        {"{abc, 2}", false, 0, 0},
        {"{1x, 2}", false, 0, 0},
        {"{                             1, 2}", false, 0, 0}, // the second number lies past 31 characters
    };
    for (Case const& c : cases)
    {
        // Starts at values that no case expects, so a successful parse that left a coordinate
        // unwritten would fail.
        b2Vec2 v(99.0f, 99.0f);
        EXPECT_EQ(World_c::ParseVertex(c.text, v), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_FLOAT_EQ(v.x, c.x) << c.text;
            EXPECT_FLOAT_EQ(v.y, c.y) << c.text;
        }
    }
}

// Polygons are kept per pair of scales. The test asks for (2, 3) twice and compares addresses to
// show that the second call reuses the copy made by the first.
TEST_F(ShapeCache, ScaledCopiesAreMadeOnceAndRadiusScales)
{
    Cache(BodyXml("balloon",
                  {Polygon({"{10,-20}", "{10,10}", "{-10,10}"}), Polygon({"{0,0}", "{5,0}", "{0,5}"})}));
    ASSERT_TRUE(World_c::IsObjectInPhysicsCache("balloon"));
    World_c::CacheEntry const& entry = *World_c::m_dictionaryCache.at("balloon");
    std::vector<b2Vec2> const& first = entry.m_polygons.at({1.0f, 1.0f})[0]->m_vertices;
    // Vertices are stored in physics units: 10 / 32 = 0.3125 and -20 / 32 = -0.625.
    EXPECT_FLOAT_EQ(first[0].x, 0.3125f);
    EXPECT_FLOAT_EQ(first[0].y, -0.625f);
    // The radius stays in pixels: the furthest vertex is (10, -20), at sqrt(100 + 400) = 22.36.
    EXPECT_NEAR(entry.m_radius, 22.36f, 0.01f);

    b2BodyDef def;
    b2Body* body = World_c::Instance().CreateBody(def);
    // The returned radius grows with the larger of the two scales, here 3, giving about 67.08.
    EXPECT_NEAR(World_c::AddFixtureFromPropertyList(body, "balloon", 2, 3, false, false), 3 * 22.3607f,
                0.01f);
    EXPECT_EQ(FixtureVertices(body).size(), 2u);
    auto const* scaled = &entry.m_polygons.at({2.0f, 3.0f});
    ASSERT_EQ(scaled->size(), 2u);
    // Each axis takes its own scale: 0.3125 * 2 = 0.625 and -0.625 * 3 = -1.875.
    EXPECT_FLOAT_EQ((*scaled)[0]->m_vertices[0].x, 0.625f);
    EXPECT_FLOAT_EQ((*scaled)[0]->m_vertices[0].y, -1.875f);
    World_c::AddFixtureFromPropertyList(body, "balloon", 2, 3, false, false);
    EXPECT_EQ(&entry.m_polygons.at({2.0f, 3.0f}), scaled);
    EXPECT_EQ((*scaled)[0], entry.m_polygons.at({2.0f, 3.0f})[0]); // the same list, not a new one
    // One entry for the unscaled (1, 1) and one for (2, 3).
    EXPECT_EQ(entry.m_polygons.size(), 2u);
    // An unknown name gives a radius of 0.
    EXPECT_EQ(World_c::AddFixtureFromPropertyList(body, "missing", 1, 1, false, false), 0.0f);
    World_c::Instance().DestroyBody(body);
}

TEST_F(ShapeCache, FlipsMirrorAndKeepCounterClockwise)
{
    std::vector<b2Vec2> const square = {{0, 0}, {1, 0}, {1, 2}, {0, 2}};
    ASSERT_GT(SignedArea(square), 0.0f);
    struct Case
    {
        bool x;
        bool y;
        b2Vec2 first;
    };
    // One mirror turns the winding round, so the list is reversed and starts with the mirrored
    // last vertex: (0, 2) for x, (0, -2) for y. Two mirrors cancel out, the order stays, and (0,
    // 0) remains first.
    Case const cases[] = {{true, false, {0, 2}}, {false, true, {0, -2}}, {true, true, {0, 0}}};
    for (Case const& c : cases)
    {
        std::vector<b2Vec2> const out = World_c::FlipVertices(square, c.x, c.y);
        EXPECT_GT(SignedArea(out), 0.0f) << c.x << c.y;
        // Each expected x is 0, and the comparison counts 0 and -0 as equal, so the sign a
        // mirrored zero carries does not matter.
        EXPECT_FLOAT_EQ(out[0].x, c.first.x == 0 ? -0.0f : c.first.x);
        EXPECT_FLOAT_EQ(out[0].y, c.first.y);
    }
    // In units this is (0, 0), (1, 0), (1, 2), wholly at x >= 0, so any positive x after the flip
    // means that the mirror was not applied.
    Cache(BodyXml("craft", {Polygon({"{0,0}", "{32,0}", "{32,64}"})}));
    b2BodyDef def;
    b2Body* body = World_c::Instance().CreateBody(def);
    World_c::AddFixtureFromPropertyList(body, "craft", 1, 1, true, false);
    std::vector<std::vector<b2Vec2>> const fixtures = FixtureVertices(body);
    ASSERT_EQ(fixtures.size(), 1u);
    for (b2Vec2 const& v : fixtures[0])
    {
        EXPECT_LE(v.x, 0.0f); // mirrored into negative x
    }
    EXPECT_GT(SignedArea(fixtures[0]), 0.0f);
    World_c::Instance().DestroyBody(body);
}

TEST_F(ShapeCache, BadPolygonsAreSkippedWithALogLine)
{
    // Capturing has to begin before the file is loaded, since bad polygons are logged while it is
    // read.
    TestSupport::LogCapture log;
    std::vector<std::string> nine;
    // Nine corners, 40 degrees apart, form a good convex shape; only the count is wrong, as Box2D
    // allows 8 vertices by default.
    for (int i = 0; i < 9; ++i)
    {
        float const a = static_cast<float>(i) * 6.2831853f / 9.0f;
        nine.push_back("{" + std::to_string(100 * std::cos(a)) + "," + std::to_string(100 * std::sin(a)) +
                       "}");
    }
    Cache(BodyXml("bad", {
                             Polygon({"{0,0}", "{10,0}"}),             // too few
                             Polygon(nine),                            // too many
                             Polygon({"{0,0}", "{10,10}", "{20,20}"}), // on a line
                             Polygon({"{0,0}", "{0,0}", "{0.001,0}"}), // one point
                             Polygon({"{0,0}", "{nope}", "{0,10}"}),   // unreadable
                             Polygon({"{0,0}", "{10,0}", "{0,10}"}),   // the only good one
                         }));
    // One line for each of the five bad polygons; the sixth is good and adds none.
    EXPECT_EQ(log.Count("PHYSICS CACHE"), 5);
    World_c::CacheEntry const& entry = *World_c::m_dictionaryCache.at("bad");
    EXPECT_EQ(entry.m_polygons.at({1.0f, 1.0f}).size(), 1u);
    // Every vertex read raises the radius, the skipped polygons' too (the nine on a circle of 100).
    EXPECT_NEAR(entry.m_radius, 100.0f, 1e-3f);
    // A scale that squashes the polygon flat is refused the same way.
    b2BodyDef def;
    b2Body* body = World_c::Instance().CreateBody(def);
    // An x scale of 0 moves (0, 0), (10, 0) and (0, 10) onto the line x = 0, so the body gets no
    // fixture.
    World_c::AddFixtureFromPropertyList(body, "bad", 0, 1, false, false);
    EXPECT_EQ(body->GetFixtureList(), nullptr);
    World_c::Instance().DestroyBody(body);
    // A file that cannot be read caches nothing.
    World_c::CachePhysics("no-such-file.plist");
    // Only "bad" from the first file is there.
    EXPECT_EQ(World_c::m_dictionaryCache.size(), 1u);
}

// The skipped polygon reaches (60, 80), at distance 100, while the good one reaches only 10, so
// the radius shows which vertices were counted.
TEST_F(ShapeCache, VerticesOfASkippedPolygonStillRaiseTheRadius)
{
    TestSupport::LogCapture log;
    Cache(BodyXml("kite", {
                              Polygon({"{0,0}", "{30,40}", "{60,80}"}), // on a line, radius 100
                              Polygon({"{0,0}", "{10,0}", "{0,10}"}),
                          }));
    World_c::CacheEntry const& entry = *World_c::m_dictionaryCache.at("kite");
    EXPECT_EQ(entry.m_polygons.at({1.0f, 1.0f}).size(), 1u);
    EXPECT_NEAR(entry.m_radius, 100.0f, 1e-4f);
    b2BodyDef def;
    b2Body* body = World_c::Instance().CreateBody(def);
    // The larger scale decides: 100 * 0.5 = 50, where 0.25 would give 25.
    EXPECT_NEAR(World_c::AddFixtureFromPropertyList(body, "kite", 0.5f, 0.25f, false, false), 50.0f, 1e-4f);
    World_c::Instance().DestroyBody(body);
}

// One circle is drawn through the world's debug view and then read back from the layer's queue, so
// nothing has to be rendered.
TEST(PhysicsDebugDraw, BodiesDrawAtTheirDepthAndTheRatioIsPutBack)
{
    using Engine::Debug::DebugDraw_c;
    DebugDraw_c::CleanUpLayerNodes();
    Engine::LayerManager& layers = Engine::LayerManager::Instance();
    // The layer manager is shared by the whole process, and another test may have added the layer
    // already.
    if (layers.GetLayer("DebugGraphics") == nullptr)
    {
        layers.AddLayer(Engine::LayerDesc("DebugGraphics"));
    }
    Stage::Layer* parent = Stage::Layer::create();
    // A reference of our own keeps the parent alive whatever the autorelease pool does; it is
    // given back at the end.
    parent->Retain();
    layers.CreateLayers(*parent);
    Engine::Physics::DebugDraw_c draw(32.0f);
    // 31 sets the five lowest bits, which covers all of Box2D's draw flags.
    draw.SetFlags(31);
    World_c& world = World_c::Instance();
    world.SetDebugDraw(&draw);
    b2BodyDef def;
    b2Body* body = world.CreateBody(def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    body->CreateFixture(&circle, 0);
    world.DrawDebugData();
    Engine::Debug::DebugGraphicsDrawNode const* node =
        DebugDraw_c::GetDrawNode("DebugGraphics", 0.0f); // untagged body
    ASSERT_NE(node, nullptr);
    ASSERT_FALSE(node->GetQueue().empty());
    // The cast gives null if something other than a solid circle was queued first, hence the
    // assertion before its fields are read.
    auto const* shape = dynamic_cast<Engine::Debug::DebugDrawSolidCircle const*>(node->GetQueue()[0]);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->m_vertexZ, 0.0f);
    // The queued shape carries the ratio of 32 it was drawn with, while the shared ratio is back
    // at 1 for later drawing.
    EXPECT_EQ(shape->m_ratio, 32.0f);
    EXPECT_FLOAT_EQ(shape->m_colour.a, 0.5f);
    EXPECT_EQ(DebugDraw_c::GetDebugDrawRatio(), 1.0f);
    EXPECT_EQ(DebugDraw_c::GetDrawLayerName(), "DebugGraphics");
    // The world holds a pointer to the local draw object, so it has to be cleared before that goes
    // out of scope.
    world.SetDebugDraw(nullptr);
    world.DestroyBody(body);
    DebugDraw_c::CleanUpLayerNodes();
    for (Engine::LayerDesc& layer : layers.GetLayers())
    {
        layer.m_node = nullptr; // the nodes go with the parent
    }
    parent->Release();
    Stage::AutoreleasePool::Instance().Drain(); // the creation reference
}

} // namespace
