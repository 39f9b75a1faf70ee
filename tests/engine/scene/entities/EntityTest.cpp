// Entities: energy and death, rotation wrap, unique ids, body-driven position, and removal timing
// within the three per-frame passes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/NotadPointer.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "tests/engine/scene/entities/EntityTestSupport.h"

namespace
{

using namespace EntityTest;
using Engine::AdvancedSprite::CompoundSprite;
using namespace Engine::AdvancedSprite::CompoundSpriteMotion;

// Runs probe entities through the pre-physics, movement and post-physics passes and compares their
// journals, energies, positions and functor counts with expected values. The entity registry, the
// id generator and the game clock are static and carry over between tests, so the fixture resets
// the clock before a test and empties the registry after it. Entities made with new are deleted by
// the post-physics pass once marked, unless a test deletes them itself. Probes write to their
// journal even from the destructor, so a journal has to outlive them.
class EntityFixture : public ::testing::Test
{
protected:
    // ModifyEnergy judges repeated calls by this clock, and the energy table leaves it at other
    // values, so tests that do not set it need a fixed start.
    void SetUp() override { Engine::Game_c::m_totalGameTime = 10.0f; }
    void TearDown() override
    {
        DeleteAllEntities();
        // A single pass has to be enough, so an entity that outlives its marking fails the test
        // that made it and not a later one.
        EXPECT_EQ(Entity_c::Size(), 0u);
    }
    Journal_s m_journal;
};

// Receives the compound sprite's messages as "Type:energy".
class MessageRecorder_c : public MotionController_i
{
public:
    // Keeps a reference, so the vector has to live longer than the sprite that owns this
    // controller.
    explicit MessageRecorder_c(std::vector<std::string>& out) : m_out(out) {}
    void OnMessage(CompoundSprite&, Message const& message) override
    {
        std::string line = message.GetMessageType();
        if (auto const* added = dynamic_cast<Message_EnergyAdded const*>(&message))
        {
            // std::to_string prints six decimals, so 2.0 becomes "2.000000" and is cut to "2.00".
            // Four characters give two decimals only for energies from 0 to below 10.
            line += ":" + std::to_string(added->m_energy).substr(0, 4);
        }
        else if (auto const* removed = dynamic_cast<Message_EnergyRemoved const*>(&message))
        {
            line += ":" + std::to_string(removed->m_energy).substr(0, 4);
        }
        m_out.push_back(line);
    }
    void Tick(float, CompoundSprite&) override {}
    std::vector<std::string>& m_out;
};

struct EnergyStep_s
{
    float m_timeAdvance; // seconds after the previous call
    float m_delta;
    // The expected return value of ModifyEnergy for this step.
    bool m_accepted;
};

struct EnergyCase_s
{
    char const* m_label;
    float m_start;
    std::vector<EnergyStep_s> m_steps;
    float m_energy;
    // Stays 0 while the entity lives and becomes 1 when its energy reaches zero; the energy is
    // clamped there, so 1 - 3 ends at 0.
    int m_lifeState;
    std::vector<std::string> m_messages;
    std::vector<float> m_energyChanges; // the old energies handed to OnEnergyChanged
};

TEST_F(EntityFixture, EnergyChangesAndDeath)
{
    // A message is due when the energy rounded up to a whole number changes: 1.5 to 1.25 stays at
    // 2 and is silent, 1.0 to 1.5 goes from 1 to 2 and is sent with the new energy.
    // OnEnergyChanged also reports a loss within one ceiling, but not such a gain. In the
    // refused-call case the calls come at 101, 101.01, 101.02 and 101.04 s; the third would lie
    // 0.02 s after the accepted one, and is refused because the second moved the recorded time.
    std::vector<EnergyCase_s> const cases = {
        {"immune", -1.0f, {{1.0f, -5.0f, false}, {1.0f, 2.0f, false}}, -1.0f, 0, {}, {}},
        {"same frame twice",
         3.0f,
         {{1.0f, -1.0f, true}, {0.0f, -1.0f, false}},
         2.0f,
         0,
         {"EnergyRemoved:2.00"},
         {3.0f}},
        {"refused call still records the time",
         3.0f,
         {{1.0f, -1.0f, true}, {0.01f, -1.0f, false}, {0.01f, -1.0f, false}, {0.02f, -1.0f, true}},
         1.0f,
         0,
         {"EnergyRemoved:2.00", "EnergyRemoved:1.00"},
         {3.0f, 2.0f}},
        {"same ceiling down", 1.5f, {{1.0f, -0.25f, true}}, 1.25f, 0, {}, {1.5f}},
        {"overkill", 1.0f, {{1.0f, -3.0f, true}}, 0.0f, 1, {"Died"}, {1.0f}},
        {"exactly to zero", 1.0f, {{1.0f, -1.0f, true}}, 0.0f, 1, {"Died"}, {1.0f}},
        {"up across a ceiling", 1.0f, {{1.0f, 0.5f, true}}, 1.5f, 0, {"EnergyAdded:1.50"}, {1.0f}},
        {"up within a ceiling", 1.2f, {{1.0f, 0.5f, true}}, 1.7f, 0, {}, {}},
        {"zero change", 2.0f, {{1.0f, 0.0f, true}}, 2.0f, 0, {}, {}},
    };
    for (EnergyCase_s const& c : cases)
    {
        SCOPED_TRACE(c.m_label);
        std::vector<std::string> messages;
        auto* entity = new ProbeEntity_c("Probe", m_journal);
        // The recorder is installed before the first change, or the messages of the first step
        // would be missed.
        entity->GetOrCreateCompoundSprite().SetMotionController(
            std::make_unique<MessageRecorder_c>(messages));
        // Writes the field directly, so the setup itself causes no message, callback or time
        // record.
        entity->SetEnergyForTest(c.m_start);
        float time = 100.0f;
        for (EnergyStep_s const& step : c.m_steps)
        {
            time += step.m_timeAdvance;
            // The clock has to move before the call, because ModifyEnergy takes only the delta and
            // reads the time itself.
            Engine::Game_c::m_totalGameTime = time;
            EXPECT_EQ(entity->ModifyEnergy(step.m_delta), step.m_accepted);
        }
        EXPECT_FLOAT_EQ(entity->GetEnergy(), c.m_energy);
        EXPECT_EQ(entity->GetLifeState(), c.m_lifeState);
        EXPECT_EQ(messages, c.m_messages);
        EXPECT_EQ(entity->m_energyChanges, c.m_energyChanges);
        delete entity; // outside every pass
    }
}

TEST_F(EntityFixture, EnergyMessageCreatesTheSpriteOnDemand)
{
    auto* entity = new ProbeEntity_c("Probe", m_journal);
    // Without this precondition the later non-null check would prove nothing about creation on
    // demand.
    ASSERT_EQ(entity->GetCompoundSprite(), nullptr);
    // A loss of 2 crosses a whole number from whatever energy the entity starts with, so a message
    // is due and needs a sprite to receive it.
    EXPECT_TRUE(entity->ModifyEnergy(-2.0f));
    EXPECT_NE(entity->GetCompoundSprite(), nullptr);
    delete entity;
}

TEST_F(EntityFixture, RotationWrapsIntoHalfTurns)
{
    struct Case_s
    {
        float m_in;
        float m_out;
    };
    // Whole turns are taken off or added: 270 - 360 = -90 and 750 - 720 = 30. Both ends of the
    // range can come out, since 180 gives -180 while -540 gives 180; they are the same direction,
    // but the sign is pinned here.
    Case_s const cases[] = {{270.0f, -90.0f},  {-190.0f, 170.0f},  {0.0f, 0.0f},    {45.0f, 45.0f},
                            {180.0f, -180.0f}, {-180.0f, -180.0f}, {750.0f, 30.0f}, {-540.0f, 180.0f}};
    // Lives on the stack and is gone before TearDown, whose pass deletes what it finds in the
    // registry.
    ProbeEntity_c entity("Probe", m_journal);
    for (Case_s const& c : cases)
    {
        SCOPED_TRACE(c.m_in);
        entity.SetRotationNoPhysics(c.m_in);
        EXPECT_NEAR(entity.GetRotation(), c.m_out, 1e-4f);
        // Degrees to radians. Rotation counts clockwise from straight up, so the up vector is (sin
        // a, cos a): at -90 degrees it points left, to (-1, 0).
        float const a = c.m_out * 0.017453292f;
        EXPECT_NEAR(entity.GetUpVector().x, std::sin(a), 1e-5f);
        EXPECT_NEAR(entity.GetUpVector().y, std::cos(a), 1e-5f);
        EXPECT_NEAR(entity.GetDownVector().x, -std::sin(a), 1e-5f);
    }
    // With a sprite the angle goes to the sprite, which then answers GetRotation.
    entity.GetOrCreateCompoundSprite();
    entity.SetRotationNoPhysics(270.0f);
    EXPECT_FLOAT_EQ(entity.GetCompoundSprite()->GetRotation(), -90.0f);
}

TEST_F(EntityFixture, UniqueIdsStartAtTwoAndResolveWhileAlive)
{
    // The generator is raised before its value is used, so 1 makes the first id 2. Resetting it
    // keeps the ids independent of how many entities earlier tests made.
    Entity_c::m_uniqueIdGenerator = 1;
    auto* first = new ProbeEntity_c("First", m_journal);
    auto* second = new ProbeEntity_c("Second", m_journal);
    EXPECT_EQ(first->GetUniqueId(), 2u);
    EXPECT_EQ(second->GetUniqueId(), 3u);
    EXPECT_EQ(first->GetContactTag(), 2u);
    EXPECT_EQ(Entity_c::FindByUniqueId(3), second);
    delete second;
    // A destroyed entity's id has to resolve to null, not to a stale pointer, while the ids of the
    // living keep working.
    EXPECT_EQ(Entity_c::FindByUniqueId(3), nullptr);
    EXPECT_EQ(Entity_c::FindByUniqueId(2), first);
    EXPECT_EQ(Entity_c::FindByUniqueId(999), nullptr);
}

// When is an entity marked in each pass deleted, and what does it still receive?
TEST_F(EntityFixture, RemovalTimingWithinThePasses)
{
    struct Case_s
    {
        char const* m_markIn;
        std::vector<std::string> m_expected; // the marked entity's journal for one frame
    };
    // A probe writes its line before it runs its action, so the pass that marks the entity still
    // appears; the passes after it are skipped.
    std::vector<Case_s> const cases = {
        {"pre", {"M:pre", "M:deleted"}},
        {"move", {"M:pre", "M:move", "M:deleted"}},
        {"post", {"M:pre", "M:move", "M:post", "M:deleted"}},
    };
    for (Case_s const& c : cases)
    {
        SCOPED_TRACE(c.m_markIn);
        Journal_s journal;
        auto* marked = new ProbeEntity_c("M", journal);
        auto* later = new ProbeEntity_c("L", journal); // visited after M in every pass
        CountingFunctor_c functor;
        marked->AddOnDestroyFunctor(&functor);
        // Turns null when the entity is destroyed, so the test can ask about it without touching a
        // deleted object.
        Engine::Templates::NotadPointer<Entity_c> watch(marked);
        std::string const mark = c.m_markIn;
        auto markSelf = [](ProbeEntity_c& self) { self.MarkForRemoval(); };
        (mark == "pre" ? marked->m_onPre : mark == "move" ? marked->m_onMove : marked->m_onPost) = markSelf;
        // Deletion waits for the end of the post-physics pass: an entity visited after the marked
        // one still finds it alive.
        bool seenAliveInPost = false;
        // M was created first and is visited first, so this runs between M's visit and the end of
        // the pass, when the deletion happens.
        later->m_onPost = [&](ProbeEntity_c&) { seenAliveInPost = !watch.IsNull(); };

        RunFrame(1.0f / 60.0f);

        std::vector<std::string> mine;
        for (std::string const& line : journal.m_lines)
        {
            // rfind from position 0 can match only at the start, which makes this a prefix test
            // that drops the lines of L.
            if (line.rfind("M:", 0) == 0)
            {
                mine.push_back(line);
            }
        }
        EXPECT_EQ(mine, c.m_expected);
        EXPECT_TRUE(seenAliveInPost);
        EXPECT_TRUE(watch.IsNull());
        EXPECT_EQ(functor.m_calls, 1);
        EXPECT_EQ(functor.m_lastName, "M");
        EXPECT_EQ(journal.Count("L:post"), 1);
        RunFrame(1.0f / 60.0f); // nothing runs for it twice
        EXPECT_EQ(functor.m_calls, 1);
        // L holds references to this iteration's journal and locals, so it has to go before they
        // do.
        delete later;
    }
}

TEST_F(EntityFixture, EntityMarkedByAnotherIsRemovedByThePass)
{
    // The order of creation is the order of visits. With the shooter first, the victim would be
    // marked before its own visit and go in the same pass.
    auto* victim = new ProbeEntity_c("Victim", m_journal);
    auto* shooter = new ProbeEntity_c("Shooter", m_journal);
    Engine::Templates::NotadPointer<Entity_c> watch(victim);
    CountingFunctor_c functor;
    victim->AddOnDestroyFunctor(&functor);
    // The victim was already visited by this post pass, so it goes at the end of the next one.
    shooter->m_onPost = [&](ProbeEntity_c&)
    {
        // The action runs again in the second frame, where the victim is still alive until the
        // pass ends.
        if (!watch.IsNull())
        {
            watch->SetLifeState(Engine::Entity::LifeState::ToRemove);
        }
    };
    RunFrame(0.01f);
    EXPECT_FALSE(watch.IsNull());
    EXPECT_EQ(functor.m_calls, 0);
    RunFrame(0.01f);
    EXPECT_TRUE(watch.IsNull());
    EXPECT_EQ(functor.m_calls, 1);
    EXPECT_EQ(m_journal.Count("Victim:pre"), 1); // skipped by the second frame's passes
    EXPECT_EQ(m_journal.Count("Victim:post"), 1);
}

TEST_F(EntityFixture, EntitiesCreatedDuringAPassJoinTheNextPass)
{
    auto* spawner = new ProbeEntity_c("Spawner", m_journal);
    ProbeEntity_c* spawned = nullptr;
    spawner->m_onPre = [&](ProbeEntity_c&)
    {
        // Limits the spawning to one child, so the counts after the second frame belong to a
        // single entity.
        if (spawned == nullptr)
        {
            spawned = new ProbeEntity_c("Child", m_journal);
        }
    };
    RunFrame(0.01f);
    ASSERT_NE(spawned, nullptr);
    // The child was made while the pre pass was running, so that pass leaves it out and the
    // movement pass is the first to visit it.
    EXPECT_EQ(m_journal.Count("Child:pre"), 0);
    EXPECT_EQ(m_journal.Count("Child:move"), 1);
    EXPECT_EQ(m_journal.Count("Child:post"), 1);
    RunFrame(0.01f);
    EXPECT_EQ(m_journal.Count("Child:pre"), 1);
}

TEST_F(EntityFixture, MarkAllThenPostPassDeletesAll)
{
    // Sized once and not grown afterwards, because the entities keep pointers to the elements.
    std::vector<CountingFunctor_c> functors(20);
    for (int i = 0; i < 20; ++i)
    {
        auto* entity = new ProbeEntity_c("E" + std::to_string(i), m_journal);
        entity->AddOnDestroyFunctor(&functors[static_cast<std::size_t>(i)]);
        // The same functor is added twice on purpose: registrations are not merged, so it is
        // called once for each.
        entity->AddOnDestroyFunctor(&functors[static_cast<std::size_t>(i)]);
    }
    RunFrame(0.01f);
    ASSERT_EQ(Entity_c::Size(), 20u);
    DeleteAllEntities();
    EXPECT_EQ(Entity_c::Size(), 0u);
    EXPECT_EQ(m_journal.Count("E7:post"), 1); // marked entities get no post step
    for (CountingFunctor_c const& functor : functors)
    {
        EXPECT_EQ(functor.m_calls, 2); // each added functor once
    }
}

TEST_F(EntityFixture, OnlyABodyWithMassDrivesThePosition)
{
    auto& world = Engine::Physics::World_c::Instance();
    (void)world;
    struct Case_s
    {
        float m_density;
        bool m_follows;
    };
    for (Case_s const c : {Case_s{1.0f, true}, Case_s{0.0f, false}})
    {
        SCOPED_TRACE(c.m_density);
        auto* entity = new ProbeEntity_c("Body", m_journal);
        entity->SetPosition(64.0f, 32.0f);
        entity->SetupSphereHits(16.0f, c.m_density);
        b2Body* body = entity->GetPhysicsBody();
        ASSERT_NE(body, nullptr);
        // 32 pixels make one physics unit, so 64 pixels become 2.0.
        EXPECT_FLOAT_EQ(body->GetPosition().x, 2.0f);
        EXPECT_FLOAT_EQ(entity->GetHitRadius(), 16.0f);
        EXPECT_EQ(Engine::Physics::ContactUserData::FromBody(body).GetEntity(), entity);
        // Moves the body directly, with no world step. The body's angle counts counter-clockwise
        // in radians and the entity's clockwise in degrees, so -pi/2 reads as +90.
        body->SetTransform(b2Vec2(4.0f, 1.0f), -0.5f * 3.14159265f); // 90 degrees clockwise
        RunFrame(0.01f);
        // With mass the entity takes over 4.0 x 32 = 128 pixels; with density 0 the body has moved
        // but the entity stays at 64.
        EXPECT_FLOAT_EQ(entity->GetPosition().x, c.m_follows ? 128.0f : 64.0f);
        EXPECT_NEAR(entity->GetRotation(), c.m_follows ? 90.0f : 0.0f, 1e-3f);
        EXPECT_EQ(entity->HasMoved(), c.m_follows);
        delete entity; // destroys the body through the world
    }
}

TEST_F(EntityFixture, SnapPositionHidesTheMove)
{
    auto* entity = new ProbeEntity_c("Snap", m_journal);
    // Snapping sets the previous position along with the current one, so the jump leaves no
    // difference for HasMoved to see.
    entity->m_onMove = [](ProbeEntity_c& self) { self.SnapPosition(b2Vec2(5.0f, 6.0f)); };
    RunFrame(0.01f);
    EXPECT_FALSE(entity->HasMoved());
    entity->m_onMove = [](ProbeEntity_c& self) { self.SetPosition(7.0f, 6.0f); };
    RunFrame(0.01f);
    EXPECT_TRUE(entity->HasMoved());
    // The previous x is the snapped 5 and the current one 7, so 5 - 7 = -2. The difference is not
    // divided by the 0.01 s of the frame.
    EXPECT_FLOAT_EQ(entity->GetLinearVelocity().x, -2.0f); // previous minus current, no body
}

} // namespace
