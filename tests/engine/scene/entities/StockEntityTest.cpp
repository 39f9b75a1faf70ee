// Simple-physics pieces and exploding bits: motion in sub-steps, fading, scale limits, collision
// refusal, and the directions, jitter and mirroring of radial and directed breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/main/Game.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/entities/EntityExplodingBits.h"
#include "engine/scene/entities/EntityScreenRelative.h"
#include "engine/scene/entities/EntitySimplePhysics.h"
#include "engine/scene/drawing/LayerManager.h"

namespace
{

using Engine::Entity::Entity_c;
using Engine::Entity::EntityExplodingBit_c;
using Engine::Entity::EntityExplodingBits_c;
using Engine::Entity::EntitySimplePhysics_c;

// Checks ready-made entities by calling the static movement pass directly and reading position,
// opacity, scale and rotation afterwards. The pass visits whatever is registered, so tables that
// make entities with new clear them before the next case, and TearDown removes what is left.
// Sources on the stack must not be marked for removal, since the post-physics pass deletes marked
// entities. The break tests seed the random generator, measure pieces over one second of flight
// through FlyPieces and compare angles through AngleOf and AngleDifference.
class StockEntityFixture : public ::testing::Test
{
protected:
    void TearDown() override { Engine::Game_c::DestroyAllEntities(); }
    Engine::LayerDesc m_layer{"StockEntityLayer"};
};

TEST_F(StockEntityFixture, SimplePhysicsMovesInSubStepsOfItsVelocityBeforeEachUpdate)
{
    struct Case_s
    {
        b2Vec2 velocity;
        b2Vec2 acceleration;
        float dt;
        b2Vec2 expectedPosition;
        b2Vec2 expectedVelocity;
    };
    // 30 sub-steps of 1/300 s from rest under (0, -300): y = -300 x h^2 x (0 + 1 + ... + 29).
    float const fall = -300.0f * (1.0f / 300.0f) * (1.0f / 300.0f) * 435.0f;
    // The first row covers 1/60 s, which is 5 sub-steps and 100/60 = 1.67 pixels. The last row has
    // a zero dt, which must change neither position nor velocity.
    Case_s const cases[] = {
        {{100.0f, 0.0f}, {0.0f, 0.0f}, 1.0f / 60.0f, {100.0f / 60.0f, 0.0f}, {100.0f, 0.0f}},
        {{0.0f, 0.0f}, {0.0f, -300.0f}, 0.1f, {0.0f, fall}, {0.0f, -30.0f}},
        {{50.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, {50.0f, 0.0f}},
    };
    for (Case_s const& c : cases)
    {
        auto* piece = new EntitySimplePhysics_c(m_layer);
        piece->m_velocity = c.velocity;
        piece->m_acceleration = c.acceleration;
        Entity_c::ProcessMovementAll(c.dt);
        EXPECT_NEAR(piece->GetPosition().x, c.expectedPosition.x, 1e-4f);
        EXPECT_NEAR(piece->GetPosition().y, c.expectedPosition.y, 1e-4f);
        EXPECT_NEAR(piece->m_velocity.x, c.expectedVelocity.x, 1e-3f);
        EXPECT_NEAR(piece->m_velocity.y, c.expectedVelocity.y, 1e-3f);
        // Clears the piece so that the next case's pass moves only its own.
        Engine::Game_c::DestroyAllEntities();
    }
    // Pins the order inside a sub-step. Moving before accelerating gives -1.45; accelerating first
    // would sum 1 to 30, or 465, and give -1.55, beyond the exact -1.5.
    EXPECT_GT(fall, -1.5f); // slightly less than 1.5 pixels
}

TEST_F(StockEntityFixture, FadeDelayThenFadeOutThenRemoval)
{
    auto* piece = new EntitySimplePhysics_c(m_layer, "", 0);
    // The first two steps of 0.25 s use up this delay at full opacity; after that, a rate of -2 a
    // second takes away 0.5 in each 0.25 s.
    piece->m_fadeDelay = 0.5f;
    piece->m_fadeRate = -2.0f;
    struct Step_s
    {
        float dt;
        float opacity;
        int lifeState;
    };
    // The last step is a little longer: 150 sub-steps of -2/300 leave a float remainder at 1.0 s.
    Step_s const steps[] = {{0.25f, 1.0f, 0}, {0.25f, 1.0f, 0}, {0.25f, 0.5f, 0}, {0.26f, 0.0f, 2}};
    for (Step_s const& s : steps)
    {
        // Only the movement pass runs here, and deletion belongs to the post-physics pass, so the
        // piece can still be read after its life state has become 2.
        Entity_c::ProcessMovementAll(s.dt);
        // One sub-step fades by 2/300, about 0.0067, so the tolerance allows for three sub-steps
        // of rounding.
        EXPECT_NEAR(piece->m_opacity, s.opacity, 0.02f);
        EXPECT_EQ(piece->GetLifeState(), s.lifeState);
    }
}

TEST_F(StockEntityFixture, ScaleStaysWithinItsLimitsAndFadeInRampsUp)
{
    auto* piece = new EntitySimplePhysics_c(m_layer);
    piece->m_scaleVelocity = -1.0f;
    piece->m_minScale = 0.2f;
    piece->m_fadeInDuration = 0.5f;
    // Equal to the duration, which puts the piece at the start of its ramp; after 0.25 s of 0.5 s
    // the opacity is half.
    piece->m_fadeInLeft = 0.5f;
    piece->m_opacity = 0.0f;
    Entity_c::ProcessMovementAll(0.25f);
    EXPECT_NEAR(piece->GetBaseScaleX(), 0.75f, 1e-4f);
    EXPECT_NEAR(piece->m_opacity, 0.5f, 1e-4f);
    // Ten more steps bring the time to 2.75 s. Without the lower limit the scale would be 1 - 2.75
    // = -1.75, so 0.2 shows that it is held.
    for (int i = 0; i < 10; ++i)
    {
        Entity_c::ProcessMovementAll(0.25f);
    }
    EXPECT_FLOAT_EQ(piece->GetBaseScaleX(), 0.2f);
    EXPECT_FLOAT_EQ(piece->GetBaseScaleY(), 0.2f);
    EXPECT_FLOAT_EQ(piece->m_opacity, 1.0f);
}

TEST_F(StockEntityFixture, ASimplePieceNeverCollides)
{
    // Answers Always, so the Never below can only be the piece's own decision and not an agreement
    // between the two.
    class Eager_c : public Entity_c
    {
    public:
        Eager_c() : Entity_c("Eager", "TEST") {}
        int ShouldCollide(Entity_c&) override { return Engine::Entity::CollideAnswer::Always; }
    };
    auto* piece = new EntitySimplePhysics_c(m_layer);
    auto* other = new Eager_c();
    EXPECT_EQ(piece->ShouldCollide(*other), Engine::Entity::CollideAnswer::Never);
    EXPECT_EQ(piece->GetName().GetName(), "SimplePhysics");
    EXPECT_EQ(piece->GetStateManager().GetCurrentStateName(), "Simple");
}

// ---- exploding bits ----

// The pieces made since the last call, with their velocity measured over one second of flight.
struct Piece_s
{
    EntityExplodingBit_c* entity;
    // Holds the starting position until the flight is over, then the distance covered.
    b2Vec2 velocity;
};
// Gathers each live exploding bit in the registry's order, including a source of that type, which
// the caller has to take out. Entities of other kinds fail the cast and are left out.
std::vector<Piece_s> FlyPieces()
{
    std::vector<Piece_s> pieces;
    Entity_c::ForEach(
        [&pieces](Entity_c& e)
        {
            if (auto* bit = dynamic_cast<EntityExplodingBit_c*>(&e))
            {
                pieces.push_back({bit, bit->GetPosition()});
            }
        });
    // One second of flight makes the distance covered equal to the velocity in units per second.
    Entity_c::ProcessMovementAll(1.0f);
    for (Piece_s& p : pieces)
    {
        p.velocity = p.entity->GetPosition() - p.velocity;
    }
    return pieces;
}

// Degrees counter-clockwise from the positive x axis, between -180 and 180.
float AngleOf(b2Vec2 v)
{
    return std::atan2(v.y, v.x) * 180.0f / 3.14159265f;
}

// The smaller angle between two directions, from 0 to 180. For 170 and -170 the plain difference
// is 340, which becomes -20 and then 20; without the wrap, directions on both sides of 180 would
// look far apart.
float AngleDifference(float a, float b)
{
    float d = std::fmod(a - b, 360.0f);
    d = d > 180.0f ? d - 360.0f : (d < -180.0f ? d + 360.0f : d);
    return std::fabs(d);
}

TEST_F(StockEntityFixture, RadialPiecesSpreadEvenlyWithBoundedJitter)
{
    struct Case_s
    {
        int count;
        bool flipped;
        float maxJitter;
    };
    // The allowed jitter is half the spacing less 10 degrees, and not below zero: 4 pieces stand
    // 90 apart, giving 45 - 10 = 35; 2 give 90 - 10 = 80; 18 give 10 - 10 = 0.
    Case_s const cases[] = {{4, false, 35.0f}, {2, false, 80.0f}, {18, false, 0.0f}, {4, true, 35.0f}};
    for (Case_s const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " names, flipped " << c.flipped);
        // A fixed seed makes the random speeds and jitter the same in every run.
        srand48(7);
        // An exploding bit is the source: the one entity kind whose mirroring can be set from outside.
        EntityExplodingBit_c source(m_layer, "", "", "", b2Vec2(10.0f, 20.0f), 0.0f, b2Vec2(0.0f, 0.0f),
                                    0.0f);
        source.SetCullingSize(3.0f, 7.0f);
        source.SetFlipX(c.flipped);
        std::vector<std::string> names(static_cast<std::size_t>(c.count), "bit");
        EntityExplodingBits_c::ExplodeEntityRadial(m_layer, source, names, "", "", 0.0f, 100.0f, 200.0f,
                                                   10.0f, 20.0f);
        std::vector<Piece_s> pieces = FlyPieces();
        // The source is an exploding bit too, so FlyPieces returns it with the pieces, and it
        // would upset the count and the indices.
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                    [&](Piece_s const& p) { return p.entity == &source; }),
                     pieces.end());
        ASSERT_EQ(pieces.size(), static_cast<std::size_t>(c.count));
        float const step = 360.0f / static_cast<float>(c.count);
        for (std::size_t i = 0; i < pieces.size(); ++i)
        {
            // Pieces go round clockwise, which AngleOf measures as negative: piece 1 of 4 flies at
            // -90. A mirrored source turns the order round, and the same piece flies at +90.
            float const k = c.flipped ? static_cast<float>(i) : -static_cast<float>(i);
            float const speed = pieces[i].velocity.Length();
            EXPECT_GE(speed, 100.0f - 1e-3f);
            EXPECT_LE(speed, 200.0f + 1e-3f);
            EXPECT_LE(AngleDifference(AngleOf(pieces[i].velocity), k * step), c.maxJitter + 1e-2f)
                << "piece " << i;
            EXPECT_EQ(pieces[i].entity->GetFlipPolygonX(), c.flipped);
            // The source's two sizes differ, so the check shows which one ends up as the half
            // width and which as the half height.
            EXPECT_FLOAT_EQ(pieces[i].entity->GetCullingHalfWidth(), 7.0f);
            EXPECT_FLOAT_EQ(pieces[i].entity->GetCullingHalfHeight(), 3.0f);
        }
        for (Piece_s& p : pieces)
        {
            // Marks the pieces alone. The source is on the stack and still registered, so clearing
            // all entities here would try to delete it.
            p.entity->SetLifeState(Engine::Entity::LifeState::ToRemove);
        }
        Entity_c::PostPhysicsStepTickAll(0.0f);
    }
}

TEST_F(StockEntityFixture, RadialWithNoNamesMakesNothing)
{
    Entity_c source("Source", "TEST");
    std::vector<std::string> none;
    // Taken after the source exists, so the source does not count as a new entity.
    std::size_t const before = Entity_c::Size();
    EntityExplodingBits_c::ExplodeEntityRadial(m_layer, source, none, "", "", 0.0f, 1.0f, 2.0f, 0.0f, 0.0f);
    EXPECT_EQ(Entity_c::Size(), before);
}

TEST_F(StockEntityFixture, DirectedPiecesStayWithinTheCone)
{
    srand48(11);
    Entity_c source("Source", "TEST");
    std::vector<std::string> names(20, "bit");
    EntityExplodingBits_c::ExplodeEntityDirected(m_layer, source, names, "", "", 45.0f, 30.0f, 60.0f, 50.0f,
                                                 60.0f, 5.0f, 6.0f);
    std::vector<Piece_s> const pieces = FlyPieces();
    ASSERT_EQ(pieces.size(), 20u);
    for (Piece_s const& p : pieces)
    {
        // The direction of 45 is given clockwise, so it is -45 to AngleOf, and pieces may stray up
        // to 30 degrees to either side.
        EXPECT_LE(AngleDifference(AngleOf(p.velocity), -45.0f), 30.0f + 1e-2f);
        // Pieces start at a rotation of 30 and may spin either way, so the size of the turn is
        // compared with the 5 to 6 degrees a second asked for.
        float const turned = std::fabs(p.entity->GetRotation() - 30.0f); // one second of spin
        EXPECT_GE(turned, 5.0f - 1e-3f);
        EXPECT_LE(turned, 6.0f + 1e-3f);
        EXPECT_EQ(p.entity->GetName().GetName(), "ExplodingBit");
    }
}

TEST_F(StockEntityFixture, EmptyTrailNamesMakeNoParticleSystems)
{
    EntityExplodingBit_c piece(m_layer, "bit", "", "", b2Vec2(0.0f, 0.0f), 0.0f, b2Vec2(1.0f, 0.0f), 0.0f);
    // The trails are members of the concrete state, so the state found by name has to be cast; a
    // missing state or another type gives null and stops the test at the assertion.
    auto const* state = dynamic_cast<Engine::Entity::EntityStateExplodingBit_c const*>(
        piece.GetStateManager().GetState("Explode"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->m_trail.Get(), nullptr);
    EXPECT_EQ(state->m_trail2.Get(), nullptr);
    EXPECT_EQ(piece.GetStateManager().GetCurrentStateName(), "Explode");
}

// ---- screen-relative entities ----

TEST_F(StockEntityFixture, ScreenRelativeFollowsTheTrackedMovementAlongItsAxes)
{
    using Engine::Entity::EntityScreenRelative_c;
    using Engine::Entity::TrackingModes;
    struct Case_s
    {
        int mode;
        b2Vec2 expected;
    };
    // The tracked entity moves by (5, 7) and the follower starts at (10, 10), so vertical tracking
    // alone gives (10, 17). Mode 7 is none of the named modes and behaves like Both.
    Case_s const cases[] = {{TrackingModes::VerticalOnly, {10.0f, 17.0f}},
                            {TrackingModes::HorizontalOnly, {15.0f, 10.0f}},
                            {TrackingModes::Both, {15.0f, 17.0f}},
                            {7, {15.0f, 17.0f}}};
    for (Case_s const& c : cases)
    {
        SCOPED_TRACE(c.mode);
        auto* tracked = new Entity_c("Tracked", "TEST");
        auto* follower = new EntityScreenRelative_c(*tracked, "HUD");
        follower->SetTrackingMode(c.mode);
        // Set before the tracked entity moves, so the movement of the next pass is added to this
        // position.
        follower->SetScreenRelativePosition(b2Vec2(10.0f, 10.0f));
        tracked->SetPosition(b2Vec2(5.0f, 7.0f));
        Entity_c::ProcessMovementAll(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(follower->GetPosition().x, c.expected.x);
        EXPECT_FLOAT_EQ(follower->GetPosition().y, c.expected.y);
        Engine::Game_c::DestroyAllEntities();
    }
}

TEST_F(StockEntityFixture, ASnapSkipsTwoPassesAndAGoneTrackedEntityLeavesItStill)
{
    using Engine::Entity::EntityScreenRelative_c;
    auto* tracked = new Entity_c("Tracked", "TEST");
    auto* follower = new EntityScreenRelative_c(*tracked, "HUD");
    follower->SetTrackingMode(Engine::Entity::TrackingModes::Both);
    // The snap makes the follower ignore the tracked movement for two passes, so of three moves of
    // 2 just the last is added: 1 + 2 = 3.
    follower->SnapPosition(b2Vec2(1.0f, 1.0f));
    for (int pass = 0; pass < 3; ++pass)
    {
        tracked->SetPosition(tracked->GetPosition() + b2Vec2(2.0f, 0.0f));
        Entity_c::ProcessMovementAll(1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(follower->GetPosition().x, 3.0f); // only the third pass carried the movement
    // The screen-relative position is the follower's own less the tracked entity's, which has
    // reached 6 by now, so it is -3.
    EXPECT_FLOAT_EQ(follower->GetScreenRelativePosition().x, 3.0f - 6.0f);
    delete tracked;
    Entity_c::ProcessMovementAll(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(follower->GetPosition().x, 3.0f);
    // With nothing left to measure against, the relative position reads 0, while the follower
    // keeps its place in the world.
    EXPECT_EQ(follower->GetScreenRelativePosition().x, 0.0f);
}

} // namespace
