// Compound sprites: layer motion kinds under rotation, propagation of visibility, colour and flips,
// chained animations, creation and deletion around the per-frame pass, and layer physics bodies.
#include "tests/engine/scene/sprites/CompoundSpriteTestSupport.h"

#include <memory>
#include <vector>

#include "engine/scene/physics/PhysicsWorld.h"

namespace
{

using namespace Engine::AdvancedSprite;
using namespace CompoundSpriteTests;

// Drives compound sprites through ticks and compares their layers with hand-worked values.
// SheetFixture caches the sprite sheet before a test and releases leftover sprites after it. A
// test builds a sprite, adds layers from LayerDescription, changes the root or a layer, and ticks
// before it reads positions; colour, opacity and visibility are read straight after the setter.
// Sprites made with new are left to ReleaseAll, and two small motion controllers let the creation
// and deletion tests watch what happens inside a pass over the sprites.
struct MotionCase
{
    int mode;
    bool firstLayer; // the layer under test is the only layer
    b2Vec2 position;
    float rotation;
};

// Root at (100, 50) turned 90 degrees. Layer A (mode 8) stands at (20, 0) turned 30 degrees. The
// layer under test has offset (10, 0) and rotation offset 15.
class LayerMotion : public SheetFixture, public ::testing::WithParamInterface<MotionCase>
{
};

// Offsets turn clockwise with y pointing up. Mode 2 anchors on layer A: (10, 0) turned by 30
// degrees is (8.66, -5), so the layer lands at (28.66, -5) with rotation 30 + 15 = 45. Mode 6 does
// the same on the root: (100, 50 - 10) and 90 + 15 = 105. Modes 7, 9 and 10 take a position from
// their anchor but keep a rotation of just 15.
TEST_P(LayerMotion, PlacesTheLayerAfterOneTick)
{
    MotionCase const& c = GetParam();
    CompoundSprite sprite;
    sprite.SetPosition(b2Vec2(100.0f, 50.0f));
    sprite.SetRotation(90.0f);
    // Layer A must be added first, because the previous-layer kinds anchor on the layer added
    // before them.
    if (!c.firstLayer)
    {
        CompoundSpriteLayerDescription a = LayerDescription("a", "STILL", 8);
        a.m_offset = b2Vec2(20.0f, 0.0f);
        a.m_rotationOffset = 30.0f;
        sprite.AddLayer(a);
    }
    CompoundSpriteLayerDescription d = LayerDescription("b", "STILL", c.mode);
    d.m_offset = b2Vec2(10.0f, 0.0f);
    d.m_rotationOffset = 15.0f;
    CompoundSpriteLayer* layer = sprite.AddLayer(d);
    sprite.Tick(1.0f / 60.0f);
    EXPECT_NEAR(layer->GetPosition().x, c.position.x, 1e-3f) << "mode " << c.mode;
    EXPECT_NEAR(layer->GetPosition().y, c.position.y, 1e-3f) << "mode " << c.mode;
    EXPECT_NEAR(layer->GetRotation(), c.rotation, 1e-3f) << "mode " << c.mode;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LayerMotion,
    ::testing::Values(
        MotionCase{1, false, {20.0f, 0.0f}, 30.0f}, MotionCase{2, false, {28.660254f, -5.0f}, 45.0f},
        MotionCase{3, false, {20.0f, 0.0f}, 30.0f}, MotionCase{4, false, {28.660254f, -5.0f}, 45.0f},
        MotionCase{5, false, {100.0f, 50.0f}, 90.0f}, MotionCase{6, false, {100.0f, 40.0f}, 105.0f},
        MotionCase{7, false, {20.0f, 0.0f}, 15.0f}, MotionCase{8, false, {10.0f, 0.0f}, 15.0f},
        MotionCase{9, false, {100.0f, 40.0f}, 15.0f}, MotionCase{10, false, {28.660254f, -5.0f}, 15.0f},
        // Previous-layer kinds on the first layer take the compound sprite as anchor.
        MotionCase{1, true, {100.0f, 50.0f}, 90.0f}, MotionCase{2, true, {100.0f, 40.0f}, 105.0f},
        MotionCase{7, true, {100.0f, 50.0f}, 15.0f}, MotionCase{10, true, {100.0f, 40.0f}, 15.0f}));

using CompoundSpriteTest = SheetFixture;

// Mode 5 ties the first layer to the root, and the two mode 1 layers follow one behind the other.
// Anchors must be updated before their followers: a follower that read its anchor too early would
// still be at the old position after the second tick.
TEST_F(CompoundSpriteTest, MovingTheRootMovesAChainOfLayersInTheSameFrame)
{
    CompoundSprite sprite;
    std::vector<CompoundSpriteLayer*> layers;
    for (int mode : {5, 1, 1})
    {
        CompoundSpriteLayerDescription d =
            LayerDescription("l" + std::to_string(layers.size()), "STILL", mode);
        layers.push_back(sprite.AddLayer(d));
    }
    sprite.Tick(0.0f);
    sprite.SetPosition(b2Vec2(7.0f, 9.0f));
    sprite.Tick(0.0f);
    for (CompoundSpriteLayer* layer : layers)
    {
        EXPECT_FLOAT_EQ(layer->GetPosition().x, 7.0f);
        EXPECT_FLOAT_EQ(layer->GetPosition().y, 9.0f);
    }
}

// Without the flip this set-up gives (100, 40) and 105 degrees, as in the mode 6 case. The flip
// turns the offset into (-10, 0), which the root's 90 degrees carry to (0, 10), so y is 60. The
// rotation offset is subtracted, 90 - 15 = 75, while the root's own rotation is not mirrored.
TEST_F(CompoundSpriteTest, FlipXMirrorsTheOffsetAndRotationOffset)
{
    CompoundSprite sprite;
    sprite.SetPosition(b2Vec2(100.0f, 50.0f));
    sprite.SetRotation(90.0f);
    CompoundSpriteLayerDescription d = LayerDescription("b", "STILL", 6);
    d.m_offset = b2Vec2(10.0f, 0.0f);
    d.m_rotationOffset = 15.0f;
    CompoundSpriteLayer* layer = sprite.AddLayer(d);
    sprite.SetFlipX(true);
    sprite.Tick(0.0f);
    EXPECT_TRUE(layer->GetSprite()->IsMirrorX());
    EXPECT_NEAR(layer->GetPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(layer->GetPosition().y, 60.0f, 1e-3f);
    EXPECT_NEAR(layer->GetRotation(), 75.0f, 1e-3f);
}

// A factor of 50 is turned down and the old scale of 1 stays, yet the change flag goes up. The
// flag has to be down after the first tick, or the later check would prove nothing.
TEST_F(CompoundSpriteTest, RefusedScaleStillMarksTheTransformChanged)
{
    CompoundSprite sprite;
    sprite.Tick(0.0f);
    ASSERT_FALSE(sprite.IsTransformChanged());
    sprite.SetScale(50.0f, 1.0f);
    EXPECT_FLOAT_EQ(sprite.GetScaleX(), 1.0f);
    EXPECT_TRUE(sprite.IsTransformChanged());
    // Root and layer scales multiply per axis: x is 2 x 0.5 = 1, and y keeps the root's 3 because
    // the description leaves its y scale alone.
    sprite.SetScale(2.0f, 3.0f);
    CompoundSpriteLayerDescription d = LayerDescription("a", "STILL", 5);
    d.m_scaleX = 0.5f;
    CompoundSpriteLayer* layer = sprite.AddLayer(d);
    sprite.Tick(0.0f);
    EXPECT_FLOAT_EQ(layer->GetSprite()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(layer->GetSprite()->getScaleY(), 3.0f);
}

TEST_F(CompoundSpriteTest, VisibilityColourAndOpacityReachEveryLayer)
{
    struct TintCase
    {
        float strength;
        Stage::Color3B expected;
    };
    // The strength blends from white towards the sprite's colour, and the fraction is cut off. At
    // 0.5, red is 255 + (100 - 255) x 0.5 = 177.5, stored as 177; green goes from 127.5 to 127 and
    // blue from 227.5 to 227.
    TintCase const cases[] = {{1.0f, {100, 0, 200}}, {0.5f, {177, 127, 227}}, {0.0f, {255, 255, 255}}};
    CompoundSprite sprite;
    std::vector<CompoundSpriteLayer*> layers;
    for (TintCase const& c : cases)
    {
        CompoundSpriteLayerDescription d = LayerDescription("t" + std::to_string(layers.size()), "STILL", 5);
        d.m_tintStrength = c.strength;
        layers.push_back(sprite.AddLayer(d));
    }
    sprite.SetColour(Stage::Color3B{100, 0, 200});
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        Stage::Color3B const got = layers[i]->GetSprite()->GetColour();
        EXPECT_EQ(got.r, cases[i].expected.r) << i;
        EXPECT_EQ(got.g, cases[i].expected.g) << i;
        EXPECT_EQ(got.b, cases[i].expected.b) << i;
    }
    EXPECT_EQ(sprite.GetColour().b, 200);

    sprite.SetOpacityF(0.5f);
    EXPECT_EQ(layers[2]->GetSprite()->GetOpacity(), 127);
    sprite.SetVisible(false);
    EXPECT_FALSE(sprite.IsVisible());
    // Disabled while the whole sprite is hidden, so showing the sprite again has to respect the
    // layer's own flag.
    layers[1]->SetIsEnabled(false);
    sprite.SetVisible(true);
    EXPECT_TRUE(sprite.IsVisible());
    EXPECT_FALSE(layers[1]->IsVisible()); // a disabled layer stays hidden
    sprite.SetIsCulled(true);
    EXPECT_FALSE(sprite.IsVisible());
}

// The ten ticks make 0.5 seconds, or 15 frames at 30 per second, yet the position stays at 0.
// StartAnimation changes the name, but a layer created with a one-frame animation does not begin
// to play, so a layer meant to animate later needs several frames from the start.
TEST_F(CompoundSpriteTest, OneFrameFirstAnimationNeverAnimates)
{
    CompoundSprite sprite;
    CompoundSpriteLayerDescription d = LayerDescription("a", "STILL", 5);
    CompoundSpriteLayer* layer = sprite.AddLayer(d);
    EXPECT_FALSE(layer->IsAnimating());
    layer->StartAnimation(nullptr, SpriteDescription_c("WALK_00"));
    for (int i = 0; i < 10; ++i)
    {
        sprite.Tick(0.05f);
    }
    EXPECT_EQ(layer->GetSprite()->GetAnimationName(), "WALK_00");
    EXPECT_FLOAT_EQ(layer->GetSprite()->GetFramePosition(), 0.0f);
}

TEST_F(CompoundSpriteTest, FrameRateChangesKeepTheFrameAndTheLoopCount)
{
    CompoundSprite sprite;
    CompoundSpriteLayerDescription d = LayerDescription("body", "WALK_00", 5);
    CompoundSpriteLayer* layer = sprite.AddLayer(d);
    Engine::AdvancedSprite::AdvancedSprite_c const& s = *layer->GetSprite();
    sprite.Tick(0.15f); // 4.5 of 4 frames at 30 per second: one wrap, onto 0.5
    ASSERT_NEAR(s.GetFramePosition(), 0.5f, 1e-3f);
    ASSERT_EQ(s.GetLoopsDone(), 1);
    // The steps build on each other: 0.5 + 60 x 1/60 = 1.5, then a rate of 0 holds 1.5 for half a
    // second, then 1.5 + 10 x 0.1 = 2.5. None of them reaches frame 4, so the loop count must stay
    // at 1.
    struct Step_s
    {
        float m_rate; // through SetAnimationFrameRate; negative: SetFrameRate(0)
        float m_dt;
        float m_position;
    } const steps[] = {{60.0f, 1.0f / 60.0f, 1.5f}, {-1.0f, 0.5f, 1.5f}, {10.0f, 0.1f, 2.5f}};
    for (Step_s const& step : steps)
    {
        if (step.m_rate < 0.0f)
        {
            sprite.SetFrameRate(0);
        }
        else
        {
            sprite.SetAnimationFrameRate(step.m_rate);
        }
        EXPECT_EQ(s.GetAnimationName(), "WALK_00");
        sprite.Tick(step.m_dt);
        EXPECT_NEAR(s.GetFramePosition(), step.m_position, 1e-3f) << step.m_rate;
        EXPECT_EQ(s.GetLoopsDone(), 1) << step.m_rate;
        EXPECT_TRUE(s.IsPlaying());
    }
}

TEST_F(CompoundSpriteTest, ChainedAnimationStartsAtTheEndOfTheLoop)
{
    static CompoundSpriteAnimationDefinition const walk[] = {{"body", SpriteDescription_c("WALK_00")},
                                                             {"", SpriteDescription_c()}};
    static CompoundSpriteAnimationDefinition const run[] = {{"body", SpriteDescription_c("RUN_00")},
                                                            {"", SpriteDescription_c()}};
    CompoundSprite sprite;
    CompoundSpriteLayerDescription d = LayerDescription("body", "WALK_00", 5);
    CompoundSpriteLayer* layer = sprite.AddLayer(d);
    ASSERT_TRUE(layer->IsAnimating());
    // The first table plays at once and the second waits for the loop to end. The two ticks add up
    // to 4.5 frames of a 4-frame animation, so the change happens within the second tick.
    sprite.SetAnimationOld(walk, run, AnimStartPlayMode::StartNow);
    sprite.Tick(0.1f); // 3 of 4 frames at 30 per second
    EXPECT_EQ(layer->GetSprite()->GetAnimationName(), "WALK_00");
    sprite.Tick(0.05f); // past the end: the chained animation starts
    EXPECT_EQ(layer->GetSprite()->GetAnimationName(), "RUN_00");
}

// Counts its ticks; the counter outlives the controller.
class TickCounter_c : public CompoundSpriteMotion::MotionController_i
{
public:
    explicit TickCounter_c(int& ticks) : m_ticks(ticks) {}
    void OnMessage(CompoundSprite&, CompoundSpriteMotion::Message const&) override {}
    void Tick(float, CompoundSprite&) override { ++m_ticks; }
    int& m_ticks;
};

// TickAll(0.2f) covers 6 frames of a 4-frame animation, so the end callback creates a sprite while
// the pass is still running. The new sprite must not be ticked in that pass; its first tick comes
// with the next one.
TEST_F(CompoundSpriteTest, SpriteCreatedByAnAnimationEndWaitsForTheNextPass)
{
    auto* sprite = new CompoundSprite();
    CompoundSpriteLayerDescription d = LayerDescription("body", "WALK_00", 5);
    sprite->AddLayer(d);
    int newTicks = 0;
    CompoundSprite* created = nullptr;
    sprite->AppendAnimEventFunctor(
        [&created, &newTicks]()
        {
            return new AnimEvent_CallbackAtEnd(
                [&created, &newTicks](AdvancedSprite_c&)
                {
                    // A looping animation can reach its end again, and a second sprite would
                    // replace the pointer and add its own ticks to the count.
                    if (created == nullptr)
                    {
                        created = new CompoundSprite();
                        created->SetMotionController(std::make_unique<TickCounter_c>(newTicks));
                    }
                });
        });
    CompoundSprite::TickAll(0.2f);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(newTicks, 0);
    CompoundSprite::TickAll(0.01f);
    EXPECT_EQ(newTicks, 1);
    CompoundSprite::ReleaseAll();
    EXPECT_EQ(CompoundSprite::Size(), 0u);
}

// Deletes another compound sprite when it is deleted.
class Deleter_c : public CompoundSpriteMotion::MotionController_i
{
public:
    explicit Deleter_c(CompoundSprite* other) : m_other(other) {}
    // Runs while the sprite that owns this controller is being destroyed, so one deletion sets off
    // another.
    ~Deleter_c() override { delete m_other; }
    void OnMessage(CompoundSprite&, CompoundSpriteMotion::Message const&) override {}
    void Tick(float, CompoundSprite&) override {}
    CompoundSprite* m_other; // owned
};

// Deleting the first sprite also deletes the second through the controller, so ReleaseAll must
// cope with a sprite vanishing during its work and must not delete it twice.
TEST_F(CompoundSpriteTest, ReleaseAllDeletesEverySpriteAndLayer)
{
    auto* first = new CompoundSprite();
    auto* second = new CompoundSprite();
    first->SetMotionController(std::make_unique<Deleter_c>(second));
    for (CompoundSprite* s : {first, second})
    {
        CompoundSpriteLayerDescription d = LayerDescription("a", "WALK_00", 5);
        s->AddLayer(d);
    }
    // No pointer is kept, so ReleaseAll can reach this sprite only because construction registers
    // it.
    new CompoundSprite();
    CompoundSprite::ReleaseAll();
    EXPECT_EQ(CompoundSprite::Size(), 0u);
    EXPECT_TRUE(CompoundSpriteLayer::m_uniqueIdEntityMap.empty());
}

// Once its anchor is gone, the mode 1 follower falls back to the root, like a first layer in the
// motion cases. The anchor stands at x = 50, far from the root's 3, so a stale link would show.
TEST_F(CompoundSpriteTest, RemovedAnchorLayerLeavesItsFollowerOnTheRoot)
{
    CompoundSprite sprite;
    sprite.SetPosition(b2Vec2(3.0f, 4.0f));
    CompoundSpriteLayerDescription a = LayerDescription("a", "STILL", 8);
    a.m_offset = b2Vec2(50.0f, 50.0f);
    CompoundSpriteLayer* anchor = sprite.AddLayer(a);
    CompoundSpriteLayerDescription b = LayerDescription("b", "STILL", 1);
    CompoundSpriteLayer* follower = sprite.AddLayer(b);
    // RemoveLayer takes the pointer by reference and sets it to null, so the caller is not left
    // with a deleted layer.
    sprite.RemoveLayer(anchor);
    EXPECT_EQ(anchor, nullptr);
    EXPECT_EQ(follower->GetPreviousLayer(), nullptr);
    EXPECT_EQ(sprite.GetLayer("a"), nullptr);
    sprite.Tick(0.0f);
    EXPECT_FLOAT_EQ(follower->GetPosition().x, 3.0f);
}

TEST_F(CompoundSpriteTest, LayerBodiesCarryKindTwoTagsThatResolveToTheLayer)
{
    using namespace Engine::Physics;
    // SetupPolygonHits asks for the shape by the key "box", so the file has to be written and
    // cached before the layer needs it.
    Dir().Write(
        "layer_shapes.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>bodies</key><dict><key>box</key><dict>"
        "<key>fixtures</key><array><dict><key>polygons</key><array><array><string>{-8,-8}</string>"
        "<string>{8,-8}</string><string>{8,8}</string><string>{-8,8}</string></array></array></dict>"
        "</array></dict></dict><key>metadata</key><dict/></dict></plist>");
    World_c::CachePhysics("layer_shapes.plist");
    World_c& world = World_c::Instance();
    {
        CompoundSprite sprite;
        sprite.SetPosition(b2Vec2(64.0f, 32.0f));
        CompoundSpriteLayerDescription d = LayerDescription("hit", "STILL", 5);
        CompoundSpriteLayer* layer = sprite.AddLayer(d);
        sprite.Tick(0.0f);
        layer->SetupPolygonHits("box");
        b2Body* body = layer->GetPhysicsBody();
        ASSERT_NE(body, nullptr);
        EXPECT_NE(layer->GetFixture(), nullptr);
        EXPECT_EQ(body->GetType(), b2_staticBody);
        // One physics unit is 32 scene units: 64 becomes 2 here, and 96 becomes 3 after the move.
        EXPECT_FLOAT_EQ(body->GetPosition().x, 2.0f);
        // The tag is held by value and can be asked after the layer is removed. The lookup then
        // gives null and not a stale pointer.
        ContactUserData const tag = ContactUserData::FromBody(body);
        EXPECT_EQ(tag.GetKind(), static_cast<std::uint32_t>(ContactKind::CompoundSpriteLayer));
        EXPECT_EQ(tag.GetId(), layer->GetUniqueId());
        EXPECT_EQ(tag.GetCompoundSpriteLayer(), layer);
        ContactType type;
        ContactListener::ResolveContactType(tag, type);
        EXPECT_EQ(type.m_layer, layer);
        // The simulation does not move a static body, so the sprite's tick has to carry the new
        // position over to it.
        sprite.SetPosition(b2Vec2(96.0f, 32.0f));
        sprite.Tick(0.0f);
        EXPECT_FLOAT_EQ(body->GetPosition().x, 3.0f);
        sprite.RemoveLayer("hit");
        EXPECT_EQ(tag.GetCompoundSpriteLayer(), nullptr);
    }
    World_c::ReleaseCache();
    (void)world;
}

// The frames are 16 wide, so layers at 10 and 30 cover x from 2 to 38: centre 20, reaching 18 to
// either side. The corners are relative to that centre, not to the root, and in y the first corner
// is the upper one, 8 against -8.
TEST_F(CompoundSpriteTest, CullSizeCoversTheLayersAboutTheirCentre)
{
    CompoundSprite sprite;
    CompoundSpriteLayerDescription a = LayerDescription("a", "STILL", 8);
    a.m_offset = b2Vec2(10.0f, 0.0f);
    sprite.AddLayer(a);
    CompoundSpriteLayerDescription b = LayerDescription("b", "STILL", 8);
    b.m_offset = b2Vec2(30.0f, 0.0f);
    sprite.AddLayer(b);
    sprite.Tick(0.0f);
    b2Vec2 minCorner, maxCorner, centre;
    sprite.GetCullSize(minCorner, maxCorner, centre);
    EXPECT_FLOAT_EQ(centre.x, 20.0f);
    EXPECT_FLOAT_EQ(minCorner.x, -18.0f);
    EXPECT_FLOAT_EQ(minCorner.y, 8.0f);
    EXPECT_FLOAT_EQ(maxCorner.x, 18.0f);
    EXPECT_FLOAT_EQ(maxCorner.y, -8.0f);
}

} // namespace
