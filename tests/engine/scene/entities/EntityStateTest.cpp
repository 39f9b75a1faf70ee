// Entity state machines: changes inside and outside the pre-physics state loop, lazy and empty
// changes, duplicate states, the per-pass hooks, and the exit at entity destruction.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/physics/PhysicsWorld.h"
#include "tests/engine/scene/entities/EntityTestSupport.h"

namespace
{

using namespace EntityTest;

// Journals every hook as "state:hook"; optional actions run inside Tick and OnEnter.
class ProbeState_c : public EntityState_c
{
public:
    // The journal is held by reference and written to even in the destructor, so it must outlive
    // the state.
    ProbeState_c(std::string const& name, Journal_s& journal) : EntityState_c(name), m_journal(journal) {}
    // Makes the moment of deletion visible, which is how the tests check who owns a state and when
    // it goes.
    ~ProbeState_c() override { m_journal.Add(GetName() + ":destroyed"); }
    // Journals before running the action, so lines caused by a change requested in the action come
    // after this state's own line: "A:enter" and then "A:exit".
    void OnEnter(Entity_c& entity) override
    {
        m_journal.Add(GetName() + ":enter");
        if (m_onEnter)
        {
            m_onEnter(entity);
        }
    }
    void Tick(Entity_c& entity, float) override
    {
        m_journal.Add(GetName() + ":tick");
        if (m_onTick)
        {
            m_onTick(entity);
        }
    }
    void OnExit(Entity_c& entity) override
    {
        m_journal.Add(GetName() + ":exit");
        if (m_onExit)
        {
            m_onExit(entity);
        }
    }
    void PrePhysicsStepTick(Entity_c&, float) override { m_journal.Add(GetName() + ":prestep"); }
    void ProcessMovement(Entity_c&, float) override { m_journal.Add(GetName() + ":movement"); }
    void PostPhysicsStepTick(Entity_c&, float) override { m_journal.Add(GetName() + ":poststep"); }

    std::function<void(Entity_c&)> m_onEnter;
    std::function<void(Entity_c&)> m_onTick;
    std::function<void(Entity_c&)> m_onExit;

private:
    Journal_s& m_journal;
};

// Gives each test an entity with two states, A and B, neither of them current until the test asks
// for one. All hooks write to one journal, so the order of its lines is the order of the calls.
class StateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_entity = new ProbeEntity_c("Hero", m_journal);
        m_a = new ProbeState_c("A", m_journal);
        m_b = new ProbeState_c("B", m_journal);
        m_entity->AddState(*m_a);
        m_entity->AddState(*m_b);
    }
    // Runs before the fixture's members are destroyed, so the states can still journal their own
    // deletion.
    void TearDown() override { DeleteAllEntities(); }
    // The journal lines of states only ("X:..." with a one-letter state name).
    std::vector<std::string> StateLines() const
    {
        std::vector<std::string> out;
        for (std::string const& line : m_journal.m_lines)
        {
            // Keeps lines such as "A:tick" and drops those of the entity, since "Hero:..." has an
            // 'e' in second place. The length test comes first so that index 1 exists.
            if (line.size() > 2 && line[1] == ':')
            {
                out.push_back(line);
            }
        }
        return out;
    }
    Journal_s m_journal;
    ProbeEntity_c* m_entity = nullptr;
    ProbeState_c* m_a = nullptr; // owned by the entity's machine
    ProbeState_c* m_b = nullptr; // owned by the entity's machine
};

TEST_F(StateFixture, ChangeOutsideTheLoopAppliesAtOnce)
{
    // Nothing was current before, so there is an enter and no exit.
    m_entity->ChangeState("A");
    EXPECT_EQ(StateLines(), (std::vector<std::string>{"A:enter"}));
    EXPECT_EQ(m_entity->GetStateManager().GetCurrentStateName(), "A");
}

TEST_F(StateFixture, ChangeInsideTickEntersAndTicksTheNewStateThisFrame)
{
    m_entity->ChangeState("A");
    m_a->m_onTick = [](Entity_c& e) { e.ChangeState("B"); };
    // Drops the "A:enter" of the preparation, leaving only what the frame itself does.
    m_journal.m_lines.clear();
    RunFrame(0.01f);
    // B gets its tick in the same pass that enters it, and the later hooks go to B alone. A
    // receives no prestep, because it has left by then.
    EXPECT_EQ(StateLines(), (std::vector<std::string>{"A:tick", "A:exit", "B:enter", "B:tick", "B:prestep",
                                                      "B:movement", "B:poststep"}));
    EXPECT_EQ(m_entity->GetStateManager().GetPreviousStateName(), "A");
}

TEST_F(StateFixture, ChangeRequestedInOnEnterInsideTheLoopFollowsAtOnce)
{
    m_entity->ChangeState("B");
    m_b->m_onTick = [](Entity_c& e) { e.ChangeState("A"); };
    m_a->m_onEnter = [](Entity_c& e) { e.ChangeState("B"); };
    // Ends the chain: once B is entered again, its second tick requests nothing. With the action
    // left in place, B would ask for A again and A for B, without end.
    m_b->m_onEnter = [this](Entity_c&) { m_b->m_onTick = nullptr; };
    m_journal.m_lines.clear();
    // Runs the pre-physics pass alone, so no movement or poststep lines are expected. A is entered
    // and left without ever being ticked.
    Entity_c::PrePhysicsStepTickAll(0.01f);
    EXPECT_EQ(StateLines(), (std::vector<std::string>{"B:tick", "B:exit", "A:enter", "A:exit", "B:enter",
                                                      "B:tick", "B:prestep"}));
}

TEST_F(StateFixture, ChangeInAnotherPassAppliesAtOnce)
{
    m_entity->ChangeState("A");
    // Here the change comes from the entity's movement, after the state loop has finished. B
    // therefore gets no tick or prestep in this frame and starts with the post-physics hook.
    m_entity->m_onMove = [](ProbeEntity_c& e) { e.ChangeState("B"); };
    m_journal.m_lines.clear();
    RunFrame(0.01f);
    EXPECT_EQ(StateLines(), (std::vector<std::string>{"A:tick", "A:prestep", "A:movement", "A:exit",
                                                      "B:enter", "B:poststep"}));
}

TEST_F(StateFixture, LazyEmptyAndSameNameChanges)
{
    struct Case_s
    {
        char const* m_label;
        bool m_lazy;
        char const* m_name;
        std::vector<std::string> m_expected;
    };
    // The cases share one entity and run in order, each relying on A still being current. An empty
    // name makes A exit but leaves it current, which is why the lazy empty case can make it exit
    // again. Lazy differs only for the current name, where it does nothing instead of leaving and
    // entering again.
    std::vector<Case_s> const cases = {
        {"lazy to current", true, "A", {}}, {"change to current", false, "A", {"A:exit", "A:enter"}},
        {"empty", false, "", {"A:exit"}},   {"lazy empty", true, "", {"A:exit"}},
        {"unknown name", false, "Z", {}},
    };
    m_entity->ChangeState("A");
    for (Case_s const& c : cases)
    {
        SCOPED_TRACE(c.m_label);
        m_journal.m_lines.clear();
        if (c.m_lazy)
        {
            m_entity->LazyChangeState(c.m_name);
        }
        else
        {
            m_entity->ChangeState(c.m_name);
        }
        EXPECT_EQ(StateLines(), c.m_expected);
        EXPECT_EQ(m_entity->GetStateManager().GetCurrentStateName(), "A");
    }
    // After the empty change the state still receives its tick.
    m_journal.m_lines.clear();
    Entity_c::PrePhysicsStepTickAll(0.01f);
    EXPECT_EQ(m_journal.Count("A:tick"), 1);
}

// AddState deletes a state whose name is taken during the call itself, so the caller's pointer
// must not be used afterwards.
TEST_F(StateFixture, SecondStateUnderATakenNameIsDeleted)
{
    auto* duplicate = new ProbeState_c("A", m_journal);
    m_entity->AddState(*duplicate);
    EXPECT_EQ(m_journal.m_lines, (std::vector<std::string>{"A:destroyed"}));
    m_entity->ChangeState("A");
    // Only the first A gets this action, so the life state shows which of the two the machine
    // kept.
    m_a->m_onTick = [](Entity_c& e) { e.SetLifeState(Engine::Entity::LifeState::Died); };
    Entity_c::PrePhysicsStepTickAll(0.01f);
    EXPECT_EQ(m_entity->GetLifeState(), Engine::Entity::LifeState::Died); // the first state ticked
}

// The current state leaves once, while the entity still has its body, sprite and id.
TEST_F(StateFixture, DeletionExitsTheCurrentStateOnceWhileTheEntityIsWhole)
{
    Engine::Physics::World_c::Instance();
    m_entity->SetupBoxHits(10.0f, 5.0f, 1.0f, b2Vec2(0.0f, 0.0f));
    m_entity->GetOrCreateCompoundSprite();
    m_entity->ChangeState("A");
    // Kept in a local because the entity can no longer be asked once the pass has deleted it.
    std::uint32_t const id = m_entity->GetUniqueId();
    bool whole = false;
    // Captures locals by reference, which holds because the exit happens in the pass below, before
    // this body ends.
    m_a->m_onExit = [&](Entity_c& e)
    {
        whole = e.GetPhysicsBody() != nullptr && e.GetCompoundSprite() != nullptr &&
                Entity_c::FindByUniqueId(id) == &e;
    };
    m_entity->SetLifeState(Engine::Entity::LifeState::ToRemove);
    // Cleared after the mark, so the single exit counted below must come from the pass and not
    // from SetLifeState.
    m_journal.m_lines.clear();
    Entity_c::PostPhysicsStepTickAll(0.01f);
    EXPECT_TRUE(whole);
    EXPECT_EQ(m_journal.Count("A:exit"), 1);
    EXPECT_EQ(m_journal.Count("A:destroyed"), 1);
    EXPECT_EQ(m_journal.Count("B:destroyed"), 1);
    // B was never entered, so it is destroyed without an exit.
    EXPECT_EQ(m_journal.Count("B:exit"), 0);
    EXPECT_EQ(Entity_c::FindByUniqueId(id), nullptr);
}

TEST(EntityStockStates, RandomImpulseKicksOnFirstCallThenEvery61st)
{
    Engine::Physics::World_c::Instance();
    Journal_s journal;
    auto* entity = new ProbeEntity_c("Kicked", journal);
    entity->SetupSphereHits(16.0f, 1.0f);
    entity->AddState(*new Engine::Entity::EntityStateRandomImpluseTest_c("Kick"));
    entity->ChangeState("Kick");
    // The counter is static and thus shared by all states of this class; zero makes the very first
    // call kick.
    Engine::Entity::EntityStateRandomImpluseTest_c::m_counter = 0;
    int kicks = 0;
    for (int frame = 0; frame < 123; ++frame)
    {
        // Stops the body before each call, so that the impulses do not add up over the frames.
        entity->GetPhysicsBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        entity->ProcessMovement(0.01f);
        // A kick sets the counter to 60 and each later call lowers it by one, so 60 is seen only
        // right after a kick. Call 61 brings it to 0 and call 62 kicks again.
        kicks += Engine::Entity::EntityStateRandomImpluseTest_c::m_counter == 60 ? 1 : 0;
    }
    EXPECT_EQ(kicks, 3); // calls 1, 62 and 123
    // There is no fixture to clean up here, and the entity must go before the journal it refers
    // to.
    delete entity;
}

} // namespace
