// The named state machine: change timing inside and outside the owner's tick loop, the empty name,
// re-entry, lazy changes, duplicate registration, destruction, and the per-tick change cap.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/FSM.h"
#include "engine/main/RulesManager.h"
#include "tests/support/LogCapture.h"

namespace
{
struct Owner_s
{
    std::vector<std::string> m_events;
};

using Machine = Engine::FSM_c<Owner_s>;

// Records its calls as "enter A", "tick A", "exit A"; optional hooks request changes.
class RecordingState : public Engine::FSMState_i<Owner_s>
{
public:
    // The counter, when given, must outlive the state, since the destructor writes to it.
    RecordingState(std::string name, int* deletions = nullptr)
        : FSMState_i(std::move(name)), m_deletions(deletions)
    {
    }
    ~RecordingState() override
    {
        if (m_deletions != nullptr)
        {
            ++*m_deletions;
        }
    }
    void OnEnter(Owner_s& owner) override
    {
        // One event goes in before the hook and one after it, so a change made inside the hook
        // shows up between them, while a postponed one shows up after both.
        owner.m_events.push_back("enter " + GetName());
        if (m_onEnter)
        {
            m_onEnter();
        }
        owner.m_events.push_back("entered " + GetName());
    }
    void Tick(Owner_s& owner, float) override
    {
        owner.m_events.push_back("tick " + GetName());
        if (m_onTick)
        {
            m_onTick();
        }
    }
    void OnExit(Owner_s& owner) override
    {
        owner.m_events.push_back("exit " + GetName());
        if (m_onExit)
        {
            m_onExit();
        }
    }

    std::function<void()> m_onEnter;
    std::function<void()> m_onTick;
    std::function<void()> m_onExit;

private:
    int* m_deletions;
};

struct Fixture_s
{
    // Declared before the machine and so destroyed after it: the machine's destructor still exits
    // the current state, which writes an event here.
    Owner_s owner;
    Machine machine;
    std::map<std::string, RecordingState*> states;

    Fixture_s()
    {
        machine.SetOwner(&owner);
        for (char const* name : {"A", "B", "C"})
        {
            // The machine deletes its states, so the map keeps borrowed pointers through which a
            // test sets the hooks.
            auto* state = new RecordingState(name);
            states[name] = state;
            machine.AddState(*state);
        }
    }
};

struct Case_s
{
    char const* title;
    std::function<void(Fixture_s&)> run;
    // Events expected since the case last cleared the log, in order.
    std::vector<std::string> events;
    char const* current;
};

std::vector<Case_s> const kCases = {
    {"change outside the loop applies at once",
     [](Fixture_s& f) { f.machine.ChangeState("A"); },
     {"enter A", "entered A"},
     "A"},
    {"tick requests B: A exits, B enters and ticks in the same frame",
     [](Fixture_s& f)
     {
         f.machine.ChangeState("A");
         // The request is held until A's Tick returns; then the same call of the machine's Tick
         // exits A, enters B and ticks B.
         f.states["A"]->m_onTick = [&f] { f.machine.ChangeState("B"); };
         f.owner.m_events.clear();
         f.machine.Tick(0.016f);
     },
     {"tick A", "exit A", "enter B", "entered B", "tick B"},
     "B"},
    {"OnEnter requests B outside the loop: B is entered before A's OnEnter returns",
     [](Fixture_s& f)
     {
         // With no tick running the inner change is carried out on the spot, so A is exited while
         // its own OnEnter is still on the stack and "entered A" comes last.
         f.states["A"]->m_onEnter = [&f] { f.machine.ChangeState("B"); };
         f.machine.ChangeState("A");
     },
     {"enter A", "exit A", "enter B", "entered B", "entered A"},
     "B"},
    {"empty name only exits; the state keeps its name and its ticks",
     [](Fixture_s& f)
     {
         f.machine.ChangeState("A");
         f.owner.m_events.clear();
         // OnExit runs but A stays the current state, which is why the following Tick still
         // reaches it.
         f.machine.ChangeState("");
         f.machine.Tick(0.0f);
     },
     {"exit A", "tick A"},
     "A"},
    {"change to the current name exits and re-enters",
     [](Fixture_s& f)
     {
         f.machine.ChangeState("A");
         f.owner.m_events.clear();
         f.machine.ChangeState("A");
     },
     {"exit A", "enter A", "entered A"},
     "A"},
    {"lazy change to the current name does nothing",
     [](Fixture_s& f)
     {
         f.machine.ChangeState("A");
         f.owner.m_events.clear();
         // A name equal to the current one makes no change, so neither OnExit nor OnEnter runs,
         // unlike ChangeState in the case before.
         f.machine.LazyChangeState("A");
     },
     {},
     "A"},
    {"lazy change to another name changes",
     [](Fixture_s& f)
     {
         f.machine.ChangeState("A");
         f.owner.m_events.clear();
         f.machine.LazyChangeState("C");
     },
     {"exit A", "enter C", "entered C"},
     "C"},
    {"an unknown name is ignored",
     [](Fixture_s& f)
     {
         f.machine.ChangeState("A");
         f.owner.m_events.clear();
         // The empty event list also shows that A is not exited for a name that leads nowhere.
         f.machine.ChangeState("Nowhere");
     },
     {},
     "A"},
};

TEST(FSM, ChangeTimingTable)
{
    for (Case_s const& c : kCases)
    {
        SCOPED_TRACE(c.title);
        // A new fixture for each case keeps hooks and events apart; it is destroyed after the
        // checks, so its final exit event is not compared.
        Fixture_s f;
        c.run(f);
        EXPECT_EQ(f.owner.m_events, c.events);
        EXPECT_EQ(f.machine.GetCurrentStateName(), c.current);
        EXPECT_TRUE(f.machine.GetNextStateName().empty());
        EXPECT_FALSE(f.machine.IsInTick());
    }
}

TEST(FSM, InsideTheLoopAnOnEnterRequestWaitsForTheRunningCall)
{
    Fixture_s f;
    // The same hook as in the table, now reached from a tick: "entered A" comes before "exit A"
    // because the request for B waits for OnEnter to return.
    f.states["A"]->m_onEnter = [&f] { f.machine.ChangeState("B"); };
    f.machine.ChangeState("C");
    f.owner.m_events.clear();
    f.states["C"]->m_onTick = [&f] { f.machine.ChangeState("A"); };
    f.machine.Tick(0.0f);
    std::vector<std::string> const expected = {"tick C", "exit C",  "enter A",   "entered A",
                                               "exit A", "enter B", "entered B", "tick B"};
    EXPECT_EQ(f.owner.m_events, expected);
    // C gave way to A and A to B, so the one before B is A, though A never ticked.
    EXPECT_EQ(f.machine.GetPreviousStateName(), "A");
}

TEST(FSM, SecondStateUnderATakenNameIsDeleted)
{
    // The counter and the owner outlive the machine in the block below, whose destruction writes
    // to both.
    int deletions = 0;
    Owner_s owner;
    {
        Machine machine;
        machine.SetOwner(&owner);
        auto* first = new RecordingState("A", &deletions);
        machine.AddState(*first);
        // AddState takes ownership even when it refuses the name, so the caller must not touch the
        // second state afterwards; the count is 1 at once and 2 after the machine is gone.
        machine.AddState(*new RecordingState("A", &deletions));
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(machine.GetState("A"), first);
        machine.ChangeState("A");
        owner.m_events.clear();
    }
    // Destruction exits the current state, then deletes every state.
    EXPECT_EQ(owner.m_events, std::vector<std::string>{"exit A"});
    EXPECT_EQ(deletions, 2);
}

TEST(FSM, StatesRequestingEachOtherStopAtTheCapWithOneLogLine)
{
    struct Ping_s
    {
        char const* title;
        bool fromTick; // the ping-pong runs from Tick, else from OnEnter
    };
    for (Ping_s const ping : {Ping_s{"from Tick", true}, Ping_s{"from OnEnter", false}})
    {
        SCOPED_TRACE(ping.title);
        TestSupport::LogCapture log;
        Fixture_s f;
        f.machine.ChangeState("C");
        std::function<void()> toB = [&f] { f.machine.ChangeState("B"); };
        std::function<void()> toA = [&f] { f.machine.ChangeState("A"); };
        (ping.fromTick ? f.states["A"]->m_onTick : f.states["A"]->m_onEnter) = toB;
        (ping.fromTick ? f.states["B"]->m_onTick : f.states["B"]->m_onEnter) = toA;
        // C is entered before the count starts, and its tick makes the first request for A; from
        // then on A and B ask for each other.
        f.states["C"]->m_onTick = toA;
        f.owner.m_events.clear();
        f.machine.Tick(0.0f);
        int enters = 0;
        for (std::string const& e : f.owner.m_events)
        {
            // A prefix test; the space in "enter " keeps "entered A" from being counted as a
            // second entry.
            enters += e.rfind("enter ", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(enters, Machine::MAX_CHANGES_PER_TICK);
        EXPECT_EQ(log.Count("FSM: more than 16 state changes in one tick"), 1);
        // The request that went over the cap is dropped, so it does not carry into the next frame.
        EXPECT_TRUE(f.machine.GetNextStateName().empty());
        EXPECT_FALSE(f.machine.IsInTick());
        // The next frame starts a fresh count.
        f.owner.m_events.clear();
        f.machine.Tick(0.0f);
        EXPECT_FALSE(f.owner.m_events.empty());
    }
}

// Outside the tick loop (a menu callback, the game's Initialise) a change applies at once, inside the
// OnEnter or OnExit that requested it: the cap holds there too, instead of recursing without end.
TEST(FSM, OutsideTheLoopRequestsThatSetEachOtherOffStopAtTheCap)
{
    struct Ping_s
    {
        char const* title;
        std::function<void(Fixture_s&)> arm;     // makes the states request each other
        std::function<void(Fixture_s&)> trigger; // the one request from outside the loop
        char const* counted;                     // the event the cap bounds
    };
    Ping_s const pings[] = {
        {"OnEnter of A requests B, OnEnter of B requests A",
         [](Fixture_s& f)
         {
             // Each request is carried out inside the OnEnter that made it, so the calls nest
             // deeper with every change until the cap refuses one.
             f.states["A"]->m_onEnter = [&f] { f.machine.ChangeState("B"); };
             f.states["B"]->m_onEnter = [&f] { f.machine.ChangeState("A"); };
         },
         [](Fixture_s& f) { f.machine.ChangeState("A"); }, "enter "},
        {"OnExit of A requests the empty name, which only exits A again",
         [](Fixture_s& f)
         {
             // A has to be current before the hook is set, as OnExit runs for the current state;
             // the events this makes are cleared before the trigger.
             f.machine.ChangeState("A");
             // The empty name leaves A current, so each OnExit would ask for another exit of A
             // without end if the cap did not step in.
             f.states["A"]->m_onExit = [&f] { f.machine.ChangeState(""); };
         },
         [](Fixture_s& f) { f.machine.ChangeState(""); }, "exit "},
    };
    for (Ping_s const& ping : pings)
    {
        SCOPED_TRACE(ping.title);
        TestSupport::LogCapture log;
        Fixture_s f;
        f.machine.ChangeState("C");
        ping.arm(f);
        f.owner.m_events.clear();
        ping.trigger(f);
        int counted = 0;
        for (std::string const& e : f.owner.m_events)
        {
            counted += e.rfind(ping.counted, 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(counted, Machine::MAX_CHANGES_PER_TICK);
        EXPECT_EQ(log.Count("FSM: more than 16 state changes in one tick or request"), 1);
        EXPECT_TRUE(f.machine.GetNextStateName().empty());
        // Each request from outside is a run of its own: a later one is not refused.
        for (auto& [name, state] : f.states)
        {
            // Without this the change to C would run A's OnExit hook in the second case and set
            // the run off again.
            state->m_onEnter = nullptr;
            state->m_onExit = nullptr;
        }
        f.machine.ChangeState("C");
        EXPECT_EQ(f.machine.GetCurrentStateName(), "C");
        EXPECT_EQ(f.owner.m_events.back(), "entered C");
    }
}

// The rules machine is the same machine over the game object.
TEST(FSM, RulesStateIsAStateOverTheGameObject)
{
    static_assert(std::is_base_of_v<Engine::FSM_c<Engine::SpecificGame_i>, Engine::RulesManager_c>);
    static_assert(std::is_base_of_v<Engine::FSMState_i<Engine::SpecificGame_i>, Engine::RulesState_i>);
    // A machine fresh from its constructor has no owner and no current state, and asking for the
    // name gives an empty string.
    Engine::RulesManager_c rules;
    EXPECT_EQ(rules.GetOwner(), nullptr);
    EXPECT_TRUE(rules.GetCurrentStateName().empty());
}
} // namespace
