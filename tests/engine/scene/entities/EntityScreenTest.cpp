// Entities seen through the scene camera: the three off-screen tests, the culling box drawn in debug
// display mode 14, the depth of the layer sprites, and the depth the physics debug view draws at.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/DebugDrawItems.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/physics/PhysicsDebugDraw.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"
#include "platform/stage/Layer.h"
#include "tests/engine/scene/camera/SceneCameraSupport.h"

namespace
{

using Engine::Entity::Entity_c;

// Bare entity for these tests, made with new and then left alone: DestroyAllEntities finds every
// live entity by itself, so no test needs to keep or delete the pointer.
class PlainEntity_c : public Entity_c
{
public:
    PlainEntity_c() : Entity_c("Plain", "TEST") {}
    using Entity_c::m_baseScaleX;
    using Entity_c::m_baseScaleY;
};

// Cleans up after each test, including one that a failed ASSERT leaves early. A LiveScene local to
// a test body is already gone when TearDown runs, so the entities outlive the scene they were
// tested in.
class EntityScreenFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Engine::Game_c::DestroyAllEntities(); // the entities' layer sprites go first
        Engine::AdvancedSprite::AdvancedSprite_c::ReleaseAll(nullptr);
    }
};

TEST_F(EntityScreenFixture, OffScreenTestsUseTheCullingBoxTimesTheBaseScale)
{
    // The scene supplies the camera that the off-screen tests consult, so it has to live for the
    // whole body.
    SceneCameraSupport::LiveScene scene;
    // The world extent the window shows about the camera at (0, 0), half in each direction.
    float const pixelsPerUnit = scene.Camera().ConvertWorldDistanceToScreenDistance(1.0f);
    // Half of a 768 by 1024 pixel view, turned into world units. Stating the cases as multiples of
    // vx and vy keeps them valid whatever scale the camera has.
    float const vx = 384.0f / pixelsPerUnit;
    float const vy = 512.0f / pixelsPerUnit;
    struct Case_s
    {
        // The box reaches halfWidth * scale to either side of the position. At 2 vx with a half
        // width of 0.1 vx the near edge is at 1.9 vx, beyond the view's edge at 1 vx, so the
        // entity is off. With 1.2 vx, or 0.6 vx at scale 2, the near edge is at 0.8 vx and the
        // entity still counts as visible.
        b2Vec2 position;
        float halfWidth, halfHeight, scale;
        // World y grows upwards, so positive y leaves by the top and negative y by the bottom.
        // Leaving sideways sets only the general flag.
        bool off, offTop, offBottom;
    } const cases[] = {
        {{0.0f, 0.0f}, 0.1f * vx, 0.1f * vy, 1.0f, false, false, false},
        {{2.0f * vx, 0.0f}, 0.1f * vx, 0.1f * vy, 1.0f, true, false, false},
        {{2.0f * vx, 0.0f}, 1.2f * vx, 0.1f * vy, 1.0f, false, false, false}, // the box still reaches in
        {{2.0f * vx, 0.0f}, 0.6f * vx, 0.1f * vy, 2.0f, false, false, false}, // only through the base scale
        {{-2.0f * vx, 0.0f}, 0.1f * vx, 0.1f * vy, 1.0f, true, false, false},
        {{0.0f, 2.0f * vy}, 0.1f * vx, 0.1f * vy, 1.0f, true, true, false},
        {{0.0f, -2.0f * vy}, 0.1f * vx, 0.1f * vy, 1.0f, true, false, true},
        {{0.0f, -2.0f * vy}, 0.1f * vx, 1.2f * vy, 1.0f, false, false, false},
    };
    for (Case_s const& c : cases)
    {
        auto* entity = new PlainEntity_c();
        entity->SetPosition(c.position);
        entity->SetCullingSize(c.halfWidth, c.halfHeight);
        entity->SetBaseScale(c.scale, c.scale);
        EXPECT_EQ(entity->IsOffScreen(), c.off) << c.position.x << "," << c.position.y;
        EXPECT_EQ(entity->IsOffTopOfScreen(), c.offTop) << c.position.x << "," << c.position.y;
        EXPECT_EQ(entity->IsOffBottomOfScreen(), c.offBottom) << c.position.x << "," << c.position.y;
    }
}

// With no camera there is no view to compare with, so even a position a million units away must
// give false in all three tests.
TEST_F(EntityScreenFixture, WithoutASceneCameraNothingIsOffScreen)
{
    auto* entity = new PlainEntity_c();
    entity->SetPosition(b2Vec2(1.0e6f, -1.0e6f));
    EXPECT_FALSE(entity->IsOffScreen());
    EXPECT_FALSE(entity->IsOffTopOfScreen());
    EXPECT_FALSE(entity->IsOffBottomOfScreen());
}

// The "DebugGraphics" layer on a parent layer for the duration of a test.
class DebugLayer
{
public:
    // The layer manager is a singleton that outlives the test, so the description is added only if
    // it is absent. Old draw nodes are dropped first, and CreateLayers then builds the layer nodes
    // under the fresh parent.
    DebugLayer()
    {
        Engine::Debug::DebugDraw_c::CleanUpLayerNodes();
        Engine::LayerManager& layers = Engine::LayerManager::Instance();
        if (layers.GetLayer("DebugGraphics") == nullptr)
        {
            layers.AddLayer(Engine::LayerDesc("DebugGraphics"));
        }
        m_parent = Stage::Layer::create();
        // This reference is the one the destructor releases; it keeps the parent alive
        // independently of the autorelease pool.
        m_parent->Retain();
        layers.CreateLayers(*m_parent);
    }
    // Undoes the setup in an order that matters: draw nodes go while their parent still exists,
    // then the descriptions forget their nodes, and only then is the parent released. The
    // descriptions stay in the singleton, so a pointer left in them would dangle in the next test.
    ~DebugLayer()
    {
        Engine::Debug::DebugDraw_c::CleanUpLayerNodes();
        for (Engine::LayerDesc& layer : Engine::LayerManager::Instance().GetLayers())
        {
            layer.m_node = nullptr; // the nodes go with the parent
        }
        m_parent->Release();
        // Lets go of whatever the pool still holds now, instead of during a later test.
        Stage::AutoreleasePool::Instance().Drain();
    }
    // A copy would release the same parent a second time.
    DebugLayer(DebugLayer const&) = delete;
    DebugLayer& operator=(DebugLayer const&) = delete;

    // Returns a copy of the list, though its pointers still refer to the node's own items. A depth
    // for which no node exists gives an empty list, so a test can count drawn items without caring
    // whether a node was made.
    static std::vector<Engine::Debug::DebugDrawItem*> Queue(float z)
    {
        Engine::Debug::DebugGraphicsDrawNode const* node =
            Engine::Debug::DebugDraw_c::GetDrawNode("DebugGraphics", z);
        return node != nullptr ? node->GetQueue() : std::vector<Engine::Debug::DebugDrawItem*>();
    }

private:
    Stage::Layer* m_parent = nullptr; // owned: one reference
};

TEST_F(EntityScreenFixture, CullingBoxesAreDrawnOnlyInDisplayMode14AndOnlyWithAWidth)
{
    DebugLayer debug;
    int const savedMode = Engine::Debug::DEBUG_DISPLAY_MODE;
    struct Case_s
    {
        int mode;
        float halfWidth;
        // The third case has a height of 4 but no width, which is enough to suppress the box.
        std::size_t drawn;
    } const cases[] = {{14, 8.0f, 1}, {13, 8.0f, 0}, {14, 0.0f, 0}};
    for (Case_s const& c : cases)
    {
        // Empties the queues of the previous case, so that the count below belongs to this case
        // alone.
        Engine::Debug::DebugDraw_c::CleanUpLayerNodes();
        auto* entity = new PlainEntity_c();
        entity->SetPosition(b2Vec2(5.0f, 6.0f));
        entity->SetCullingSize(c.halfWidth, 4.0f);
        entity->SetBaseScale(2.0f, 3.0f);
        Engine::Debug::DEBUG_DISPLAY_MODE = c.mode;
        // The boxes are queued by the post-physics pass; a step of zero is enough for that.
        Entity_c::PostPhysicsStepTickAll(0.0f);
        std::vector<Engine::Debug::DebugDrawItem*> const queue = DebugLayer::Queue(0.0f);
        ASSERT_EQ(queue.size(), c.drawn) << "mode " << c.mode;
        if (c.drawn == 1)
        {
            auto const* box = dynamic_cast<Engine::Debug::DebugDrawSolidPolygon const*>(queue[0]);
            ASSERT_NE(box, nullptr);
            EXPECT_FLOAT_EQ(box->m_colour.g, 1.0f);
            EXPECT_FLOAT_EQ(box->m_colour.r, 0.0f);
            EXPECT_FLOAT_EQ(box->m_colour.a, 0.3f);
            // The bounds start inside out, so the first corner replaces all four. Comparing bounds
            // keeps the test independent of the order in which the corners are stored.
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            ASSERT_EQ(box->m_count, 4);
            for (int i = 0; i < box->m_count; ++i)
            {
                b2Vec2 const p = box->m_points[i];
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            // The culling sizes are half extents and the base scale applies per axis: 8 * 2 = 16
            // gives x from -11 to 21, and 4 * 3 = 12 gives y from -6 to 18.
            EXPECT_FLOAT_EQ(minX, 5.0f - 16.0f);
            EXPECT_FLOAT_EQ(maxX, 5.0f + 16.0f);
            EXPECT_FLOAT_EQ(minY, 6.0f - 12.0f);
            EXPECT_FLOAT_EQ(maxY, 6.0f + 12.0f);
        }
        // Removes the entity now, since the pass in the next case would otherwise draw its box as
        // well.
        Engine::Game_c::DestroyAllEntities();
    }
    Engine::Debug::DEBUG_DISPLAY_MODE = savedMode;
}

TEST_F(EntityScreenFixture, VertexZIsTheFirstLayerSpritesAndTheOwnValueWithoutLayers)
{
    auto* entity = new PlainEntity_c();
    // The entity's own value answers only while there is no layer sprite. Once layers exist the
    // first one's depth takes over, so -40 gives way to 12.
    entity->SetVertexZ(-40.0f);
    EXPECT_FLOAT_EQ(entity->GetVertexZ(), -40.0f); // no compound sprite
    entity->GetOrCreateCompoundSprite();
    EXPECT_FLOAT_EQ(entity->GetVertexZ(), -40.0f); // no layer
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.m_vertexZ = 12.0f;
    entity->GetOrCreateCompoundSprite().AddLayer(description);
    entity->GetOrCreateCompoundSprite().AddLayer(description);
    EXPECT_FLOAT_EQ(entity->GetVertexZ(), 12.0f);
    // Setting the depth writes it to every layer sprite, not just to the first, which is the one
    // that is read back.
    entity->SetVertexZ(7.0f);
    for (Engine::AdvancedSprite::CompoundSpriteLayer* layer : entity->GetCompoundSprite()->GetLayers())
    {
        EXPECT_FLOAT_EQ(layer->GetSprite()->getVertexZ(), 7.0f);
    }
    EXPECT_FLOAT_EQ(entity->GetVertexZ(), 7.0f);
}

TEST_F(EntityScreenFixture, PhysicsDebugDepthOfEntitiesAndZones)
{
    using Engine::Physics::DebugDraw_c;
    auto* bare = new PlainEntity_c();
    bare->SetVertexZ(-40.0f);
    // Creates the physics body that the depth lookup starts from.
    bare->SetupSphereHits(8.0f, 1.0f);
    EXPECT_FLOAT_EQ(DebugDraw_c::GetVertexZ(bare->GetPhysicsBody()), 0.0f); // own value unused

    auto* drawn = new PlainEntity_c();
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.m_vertexZ = 25.0f;
    drawn->GetOrCreateCompoundSprite().AddLayer(description);
    drawn->SetupSphereHits(8.0f, 1.0f);
    EXPECT_FLOAT_EQ(DebugDraw_c::GetVertexZ(drawn->GetPhysicsBody()), 25.0f);

    // The sensor body has to exist straight after construction, because the test calls no setup
    // for it. Its depth comes from the value set on the zone.
    auto* zone =
        new Engine::Zones::Zone("deep", *new Engine::Zones::ZoneShapeCircle(b2Vec2(0, 0), 0, 20, 20));
    zone->SetDebugVertexZ(-300.0f);
    ASSERT_NE(zone->GetShape().GetSensorBody(), nullptr);
    EXPECT_FLOAT_EQ(DebugDraw_c::GetVertexZ(zone->GetShape().GetSensorBody()), -300.0f);
    // A null body is accepted and gives depth 0.
    EXPECT_FLOAT_EQ(DebugDraw_c::GetVertexZ(nullptr), 0.0f);
    delete zone;
}

} // namespace
