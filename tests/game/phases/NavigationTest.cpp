// The scripted craft's runner: the order of command calls it makes (the dead-hero branch, markers,
// aborts, instant chains), its waypoints, and the waiting and movement commands.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameBase.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/entities/Entity.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/hazards/EntityTarget.h"
#include "game/phases/NavigationCommands.h"
#include "game/phases/NavigationCraftCommands.h"
#include "game/phases/PhaseEntryBombers.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "game/phases/PhaseManager.h"
#include "platform/stage/SceneRunner.h"
#include "tests/game/phases/PhaseFixture.h"
#include "game/phases/NavigationManager.h"
#include "tests/game/entities/player/FallingHeroFixture.h"

namespace
{
using namespace Gravlin::Navigation;
using Calls = std::vector<std::string>;
// Steps that must add up exactly use 0.25 or 0.5 instead, because 1/60 is rounded in binary and
// its sums drift.
constexpr float kFrame = 1.0f / 60.0f;

// A real command whose calls are written to a shared log as "name:call".
template <typename Base>
class Recorded : public Base
{
public:
    // The arguments are taken by value and passed on to Base as they are. The log is kept by
    // address, so it must outlive the command.
    template <typename... Args>
    Recorded(Calls& log, std::string name, Args... args) : Base(args...), m_log(&log), m_name(std::move(name))
    {
    }
    void OnStart() override
    {
        // The entry is written before Base runs, so anything Base sets off in turn is logged after
        // it and the log keeps the true order of calls. Tick and OnExit do the same.
        m_log->push_back(m_name + ":start");
        Base::OnStart();
    }
    bool Tick(float dt) override
    {
        m_log->push_back(m_name + ":tick");
        return Base::Tick(dt);
    }
    void OnExit() override
    {
        m_log->push_back(m_name + ":exit");
        Base::OnExit();
    }

private:
    // Not owned. In these tests it points at the fixture's log, which outlives the managers local
    // to a test body.
    Calls* m_log;
    std::string m_name;
};

// A fixed waypoint that counts its ticks and the time they carried.
class CountingWayPoint : public WayPoint_Normal
{
public:
    explicit CountingWayPoint(b2Vec2 at) : WayPoint_Normal(at) {}
    // The base Tick is not called: the position is fixed, so counting is all there is to do.
    void Tick(float dt) override
    {
        ++m_ticks;
        m_time += dt;
    }
    int m_ticks = 0;
    float m_time = 0.0f;
};

// Calls a function from OnStart; finished at once.
class Call : public virtual Command_i
{
public:
    // The function may capture the manager that runs the command, as the abort test does, so that
    // manager has to be alive when OnStart is called.
    explicit Call(std::function<void()> call) : m_call(std::move(call)) {}
    void OnStart() override { m_call(); }
    std::function<void()> m_call;
};

// Adds the points in the order given, which matters: the first one added also places the path. The
// waypoints are handed over to the manager, and no test deletes them.
void AddPoints(NavigationManager_c& manager, std::vector<b2Vec2> const& points)
{
    for (b2Vec2 const& point : points)
    {
        manager.AddWayPoint(new WayPoint_Normal(point));
    }
}

// Processes until the script is over or a frame cap; the number of Process calls made.
int RunToEnd(NavigationManager_c& manager, float dt, int cap = 1000)
{
    // The call that ends the script is counted too, since the counter goes up before Process. A
    // script that never ends returns the cap, so a result of 1000 fails an expected frame count
    // instead of hanging the test.
    int frames = 0;
    while (frames < cap)
    {
        ++frames;
        if (manager.Process(dt))
        {
            break;
        }
    }
    return frames;
}

// False if either coordinate is NaN or infinite, which an ordinary comparison with a limit could
// miss.
bool Finite(b2Vec2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// ---- the runner, with a hero to be alive, dead or gone ----
class NavigationManagerTest : public GameTest::FallingHero
{
protected:
    // A one-second wait, a move of 500 px at 1000 px/s, the marker, then a weave to the end.
    void BranchScript(NavigationManager_c& manager)
    {
        // The craft starts on the first waypoint and heads for the second.
        AddPoints(manager, {b2Vec2(0.0f, 0.0f), b2Vec2(500.0f, 0.0f), b2Vec2(500.0f, 800.0f)});
        // Without this the move would target the waypoint the path already stands on. Its distance
        // would be 0 and it would finish on its first tick, not after 0.5 s.
        manager.MoveToNextWayPoint();
        manager.AddCommand(new Recorded<Command_Wait>(m_log, "wait", 1.0f));
        manager.AddCommand(new Recorded<Command_GoToPoint>(m_log, "go", 1000.0f, 0.0f, 0));
        // Not wrapped in Recorded, so the marker leaves no entries and the expected logs list only
        // the wait, the move and the weave.
        manager.AddCommand(new Command_Bexo_Dead());
        manager.AddCommand(
            new Recorded<Command_GoToEndWithWobble>(m_log, "weave", 1000.0f, 1.0f, 1.0f, 0.0f));
    }
    // Compares the whole entry, so "go:start" does not match "go:exit" or another command's start.
    static int Count(Calls const& log, std::string const& call)
    {
        int n = 0;
        for (std::string const& each : log)
        {
            n += each == call ? 1 : 0;
        }
        return n;
    }
    // Googletest builds a new fixture for each test, so the log starts empty. It is cleared by
    // hand only where one test checks several scripts.
    Calls m_log;
};

// The marker is reached after other commands with the hero alive, so it closes the script there.
// The weave behind it is never started, yet the index still ends up equal to the full command
// count.
TEST_F(NavigationManagerTest, WithALivingHeroTheScriptEndsAtItsMarker)
{
    NavigationManager_c manager;
    BranchScript(manager);
    int const frames = RunToEnd(manager, 0.25f);
    // The wait ends on its fourth tick and the move starts in that frame; it takes 0.5 s, so it ends on
    // its second tick, and the script is over in that frame.
    EXPECT_EQ(frames, 5);
    ASSERT_FALSE(m_log.empty());
    EXPECT_EQ(m_log.back(), "go:exit");
    EXPECT_EQ(Count(m_log, "weave:start"), 0) << "the dead-hero part never runs";
    EXPECT_TRUE(manager.Process(0.25f)) << "over is final";
    EXPECT_EQ(manager.GetCurrentCommandIndex(), manager.GetCommandCount());
}

TEST_F(NavigationManagerTest, AHeroDyingDuringAWaitSkipsToTheCommandsAfterTheMarkerInThatFrame)
{
    NavigationManager_c manager;
    BranchScript(manager);
    // Two ticks of 0.25 s leave 0.5 s of the one-second wait, so its exit in the next frame can
    // only come from the hero's death and not from its time running out.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(manager.Process(0.25f));
    }
    m_log.clear();
    m_hero->SetLifeState(Engine::Entity::LifeState::Died);
    manager.Process(0.25f);
    // Stops the test here if the log is too short, because the next line builds a range from
    // begin() + 4.
    ASSERT_GE(m_log.size(), 4u);
    // The running command still gets its tick and its exit before the jump, and the weave starts
    // and ticks without losing a frame. Only the first four entries are compared, which leaves
    // open what the weave does later.
    EXPECT_EQ(Calls(m_log.begin(), m_log.begin() + 4),
              (Calls{"wait:tick", "wait:exit", "weave:start", "weave:tick"}));
    EXPECT_EQ(Count(m_log, "go:start"), 0) << "the rest of the normal part is passed over";
}

TEST_F(NavigationManagerTest, WithNoHeroTheDeadBranchIsTakenFromTheFirstFrame)
{
    // A missing hero counts as a dead one. The frame of 0.1 s is far shorter than the one-second
    // wait, so the wait's exit is the jump.
    s_game->SetGravlin(nullptr);
    NavigationManager_c manager;
    BranchScript(manager);
    manager.Process(0.1f);
    ASSERT_GE(m_log.size(), 5u);
    EXPECT_EQ(Calls(m_log.begin(), m_log.begin() + 5),
              (Calls{"wait:start", "wait:tick", "wait:exit", "weave:start", "weave:tick"}));
    EXPECT_TRUE(Finite(manager.GetPosition()));
}

TEST_F(NavigationManagerTest, AMarkerFirstOrTwiceRunsLikeAnyCommand)
{
    // First: run like any command and finished at once; the script goes on past it.
    NavigationManager_c first;
    // The hero is alive here, and a marker in first place does not end the script, unlike one
    // reached after another command.
    first.AddCommand(new Command_Bexo_Dead());
    first.AddCommand(new Recorded<Command_Wait>(m_log, "after", 0.0f));
    EXPECT_TRUE(first.Process(kFrame));
    EXPECT_EQ(m_log, (Calls{"after:start", "after:tick", "after:exit"}));

    // Twice, hero dead: each command of the part after the first marker ticks once, then the script
    // jumps past the second marker.
    m_log.clear();
    m_hero->SetLifeState(Engine::Entity::LifeState::Died);
    NavigationManager_c twice;
    twice.AddCommand(new Command_Bexo_Dead());
    twice.AddCommand(new Recorded<Command_Wait>(m_log, "a", 5.0f));
    twice.AddCommand(new Command_Bexo_Dead());
    twice.AddCommand(new Recorded<Command_Wait>(m_log, "b", 0.0f));
    EXPECT_TRUE(twice.Process(kFrame));
    // Command "a" asks for 5 s but exits after one tick of 1/60 s: it is cut short because the
    // hero is dead. Command "b" has no time to wait and ends by itself.
    EXPECT_EQ(m_log, (Calls{"a:start", "a:tick", "a:exit", "b:start", "b:tick", "b:exit"}));
}

TEST_F(NavigationManagerTest, InstantChainsRunThroughInOneProcess)
{
    NavigationManager_c three;
    for (char const* name : {"one", "two", "three"})
    {
        three.AddCommand(new Recorded<Command_Wait>(m_log, name, 0.0f));
    }
    EXPECT_TRUE(three.Process(kFrame));
    // Three commands with a start, a tick and an exit each make nine entries.
    EXPECT_EQ(m_log.size(), 9u);

    NavigationManager_c empty;
    EXPECT_TRUE(empty.Process(kFrame)) << "no commands: over at once";

    NavigationManager_c many;
    // A long chain shows that one Process call has no small limit on the commands it runs through.
    // The indices 0 to 4999 finish at once, and the one-second wait at index 5000 is where the
    // script stops.
    for (int i = 0; i < 5000; ++i)
    {
        many.AddCommand(new Command_Wait(0.0f));
    }
    many.AddCommand(new Command_Wait(1.0f));
    EXPECT_FALSE(many.Process(kFrame));
    EXPECT_EQ(many.GetCurrentCommandIndex(), 5000u);
}

TEST_F(NavigationManagerTest, AnAbortIsFinalAndStopsTheWaypointsAndCommands)
{
    NavigationManager_c manager;
    // The manager is given the waypoint, and the test keeps the pointer to read its counters. They
    // are read after the abort too, so the waypoint has to survive it.
    auto* point = new CountingWayPoint(b2Vec2(0.0f, 0.0f));
    manager.AddWayPoint(point);
    EXPECT_EQ(point->m_ticks, 1) << "ticked once as it is added";
    // No Process call has been made yet, so this time comes from adding the waypoint: one tick of
    // a sixtieth of a second.
    EXPECT_FLOAT_EQ(point->m_time, 1.0f / 60.0f);
    manager.AddCommand(new Recorded<Command_Wait>(m_log, "wait", 10.0f));
    EXPECT_FALSE(manager.Process(kFrame));
    manager.AbortCurrentList();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(manager.Process(kFrame));
    }
    // One tick from being added and one from the single Process before the abort. The three calls
    // after the abort add none.
    EXPECT_EQ(point->m_ticks, 2);
    EXPECT_EQ(m_log, (Calls{"wait:start", "wait:tick"})) << "no exit and no tick after the abort";

    // An abort from a command's own start ends the frame there.
    m_log.clear();
    NavigationManager_c self;
    // The abort arrives while the manager is in the middle of Process, called by the command it is
    // running. The runner has to check for it after OnStart, or it would go on to the next command
    // in the same frame.
    self.AddCommand(new Call([&self] { self.AbortCurrentList(); }));
    self.AddCommand(new Recorded<Command_Wait>(m_log, "never", 0.0f));
    EXPECT_TRUE(self.Process(kFrame));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(NavigationManagerTest, TheFirstWaypointPlacesThePathAndTheOffsetKindsFollowTheirBase)
{
    NavigationManager_c manager;
    EXPECT_EQ(manager.GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(manager.GetCurrentWayPoint(), nullptr);
    EXPECT_EQ(manager.GetFinalWayPoint(), nullptr);
    manager.AddWayPoint(new WayPoint_Normal(b2Vec2(30.0f, 40.0f)));
    manager.AddWayPoint(new WayPoint_Normal(b2Vec2(-500.0f, 900.0f)));
    EXPECT_EQ(manager.GetPosition(), b2Vec2(30.0f, 40.0f)) << "the second one leaves it";
    // With two waypoints the first call moves from index 0 to 1 and returns true. The second moves
    // past the last one and returns false, after which there is no current waypoint, while the
    // final one can still be read.
    EXPECT_TRUE(manager.MoveToNextWayPoint());
    EXPECT_FALSE(manager.MoveToNextWayPoint());
    EXPECT_EQ(manager.GetCurrentWayPoint(), nullptr) << "past the end";
    EXPECT_EQ(manager.GetFinalWayPoint()->GetPosition(), b2Vec2(-500.0f, 900.0f));

    // The offset (10, 0) turned by 90 degrees becomes (0, 10), and added to the base (100, 0) it
    // gives (100, 10). The position is ready without a tick. The small tolerance covers rounding
    // in the rotation.
    WayPoint_OffsetFromPoint turned(b2Vec2(100.0f, 0.0f), b2Vec2(10.0f, 0.0f), 90.0f, 20.0f, "");
    EXPECT_NEAR(turned.GetPosition().x, 100.0f, 1e-4f);
    EXPECT_NEAR(turned.GetPosition().y, 10.0f, 1e-4f);

    m_hero->SnapPosition(b2Vec2(1000.0f, 2000.0f));
    WayPoint_OffsetFromPlayer fromHero(b2Vec2(0.0f, 50.0f), 20.0f, "hero");
    fromHero.Tick(kFrame);
    EXPECT_EQ(fromHero.GetPosition(), m_hero->GetPositionWithOffset() + b2Vec2(0.0f, 50.0f));

    // Held by a pointer so that it can be destroyed half way through the test.
    auto other = std::make_unique<Gravlin::Entity::EntityAircraft_c>(3.0f, 2250.0f);
    other->SnapPosition(b2Vec2(-300.0f, 0.0f));
    WayPoint_OffsetFromEntity fromEntity(other.get(), b2Vec2(5.0f, 0.0f), 20.0f, "other");
    // Moved after the waypoint was built, so the expected position can only come from the tick:
    // -700 + 5 = -695 in x and 10 in y.
    other->SnapPosition(b2Vec2(-700.0f, 10.0f));
    fromEntity.Tick(kFrame);
    EXPECT_EQ(fromEntity.GetPosition(), b2Vec2(-695.0f, 10.0f));
    other.reset();
    // The entity no longer exists at this tick. The waypoint must notice that and keep its last
    // position instead of reading through the old pointer.
    fromEntity.Tick(kFrame);
    EXPECT_EQ(fromEntity.GetPosition(), b2Vec2(-695.0f, 10.0f)) << "the last base stays once it is gone";
}

TEST_F(NavigationManagerTest, EntriesAreFoundByKindAndName)
{
    using Fighters = PhaseTest::Counted<Gravlin::PhaseEntryFokkers_c>;
    // Building an entry is enough for the lookup to find it. Two entries share the name
    // NAV_TEST_A, and the one built first is returned.
    Fighters first("NAV_TEST_A", 2, Gravlin::TYPE::FOKKER, 0);
    Fighters second("NAV_TEST_B", 2, Gravlin::TYPE::FOKKER, 0);
    Fighters twin("NAV_TEST_A", 3, Gravlin::TYPE::FOKKER, 0);
    PhaseTest::Counted<Gravlin::PhaseEntryBombers_c> bomber("NAV_TEST_C", 2, Gravlin::TYPE::BOMBER, 0);
    using Gravlin::PhaseManager_c;
    EXPECT_EQ(PhaseManager_c::GetPhaseEntry<Gravlin::PhaseEntryFokkers_c>("NAV_TEST_A"), &first)
        << "the first";
    EXPECT_EQ(PhaseManager_c::GetPhaseEntry<Gravlin::PhaseEntryFokkers_c>("NAV_TEST_B"), &second);
    EXPECT_EQ(PhaseManager_c::GetPhaseEntry<Gravlin::PhaseEntryFokkers_c>("NAV_TEST_C"), nullptr)
        << "another kind";
    EXPECT_EQ(PhaseManager_c::GetPhaseEntry<Gravlin::PhaseEntryFokkers_c>("NAV_UNKNOWN"), nullptr);
}

// The escort fighters the zeppelin calls, by mode and by where the hero is.
TEST_F(NavigationManagerTest, EscortsLaunchByMode)
{
    using Fighters = PhaseTest::Counted<Gravlin::PhaseEntryFokkers_c>;
    // The catalogue's escorts come first in the registry: renamed for the test, so the counted ones
    // below are the ones found by name.
    std::vector<std::pair<Gravlin::PhaseEntry_c*, std::string>> catalogue;
    for (char const* name : {"RURUR_FOKKER_TOP_LEFT", "RURUR_FOKKER_BOTTOM_RIGHT", "RURUR_FOKKER_MIDDLE"})
    {
        // Each pass renames the entry it found, so the next lookup finds a different one or
        // nothing, and the loop ends. This has to run before the counted entries below are built,
        // or they would be renamed as well.
        while (Gravlin::PhaseEntry_c* const entry =
                   Gravlin::PhaseManager_c::GetPhaseEntry<Gravlin::PhaseEntryFokkers_c>(name))
        {
            // The old name is stored before it is changed, for putting it back at the end.
            catalogue.emplace_back(entry, entry->m_name);
            entry->m_name += "_SET_ASIDE";
        }
    }
    Fighters topLeft("RURUR_FOKKER_TOP_LEFT", 2, Gravlin::TYPE::FOKKER, 0);
    Fighters bottomRight("RURUR_FOKKER_BOTTOM_RIGHT", 2, Gravlin::TYPE::FOKKER, 0);
    Fighters middle("RURUR_FOKKER_MIDDLE", 2, Gravlin::TYPE::FOKKER, 0);
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSizeInPixels();
    b2Vec2 const edge(0.0f, 0.5f * window.height);
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    // Without a camera the screen point is used as the world point.
    b2Vec2 const middleOfEdge = camera != nullptr ? camera->ConvertScreenToWorld(edge) : edge;
    struct Row
    {
        char const* what;
        int mode;
        int hero;      // 0 none, 1 high, 2 low
        int spawns[3]; // top left, bottom right, middle
    };
    // In mode 0 the top left group comes only for a high hero, and the bottom right one comes for
    // a low or missing hero. Mode 1 sends bottom right and middle together, and mode 2 sends
    // nobody.
    Row const rows[] = {
        {"mode 0, no hero", 0, 0, {0, 1, 0}},  {"mode 0, hero high", 0, 1, {1, 0, 0}},
        {"mode 0, hero low", 0, 2, {0, 1, 0}}, {"mode 1", 1, 1, {0, 1, 1}},
        {"mode 2", 2, 1, {0, 0, 0}},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The entries live through all the rows, so their counts must be cleared or one row's
        // spawns would show up in the next.
        topLeft.m_spawns = bottomRight.m_spawns = middle.m_spawns = 0;
        s_game->SetGravlin(row.hero == 0 ? nullptr : m_hero.Get());
        // A low hero is still 10 px above the middle of the edge and a high one is 500 px above
        // it, so the height that divides them lies somewhere in between.
        m_hero->SnapPosition(middleOfEdge + b2Vec2(0.0f, row.hero == 1 ? 500.0f : 10.0f));
        NavigationManager_c script;
        script.AddCommand(new Command_RodivUvedeSpawnHugeFokker(row.mode));
        script.AddCommand(new Command_Rurur_BumpPatternIndex());
        EXPECT_TRUE(script.Process(kFrame));
        EXPECT_EQ(topLeft.m_spawns, row.spawns[0]);
        EXPECT_EQ(bottomRight.m_spawns, row.spawns[1]);
        EXPECT_EQ(middle.m_spawns, row.spawns[2]);
    }
    s_game->SetGravlin(m_hero.Get());
    // The entries outlive this test, so later lookups by these names depend on this step. The
    // checks in the loop above are EXPECTs, which let the test carry on to here after a failure.
    for (auto const& [entry, name] : catalogue)
    {
        entry->m_name = name;
    }
}

TEST_F(NavigationManagerTest, FlakIsCalledInAndWaitedForUnlessTheScriptGoesOn)
{
    NavigationManager_c goOn;
    auto* quick = new Command_CreateFlak(true);
    goOn.AddCommand(quick);
    EXPECT_TRUE(goOn.Process(kFrame)) << "finished in the frame it made the marker";
    // The command can still be read after its script is over, because the manager has not deleted
    // it.
    ASSERT_NE(quick->m_target.Get(), nullptr);

    NavigationManager_c wait;
    auto* patient = new Command_CreateFlak(false);
    wait.AddCommand(patient);
    EXPECT_FALSE(wait.Process(kFrame));
    EXPECT_FALSE(wait.Process(kFrame)) << "the marker is still there";
    for (auto* flak : {quick->m_target.Get(), patient->m_target.Get()})
    {
        ASSERT_NE(flak, nullptr);
        // The marker is taken out by hand in place of its normal end: first prepared for deletion,
        // then deleted. After that the waiting command sees no target and finishes on the next
        // Process.
        flak->PrepareForDeletion();
        delete flak;
    }
    EXPECT_TRUE(wait.Process(kFrame)) << "the marker is gone";

    // With no hero the marker tracks nothing; the command behaves the same.
    s_game->SetGravlin(nullptr);
    NavigationManager_c alone;
    auto* lonely = new Command_CreateFlak(true);
    alone.AddCommand(lonely);
    EXPECT_TRUE(alone.Process(kFrame));
    if (auto* flak = lonely->m_target.Get())
    {
        flak->PrepareForDeletion();
        delete flak;
    }
}

TEST_F(NavigationManagerTest, ALineWaitsForTheQueueUnlessTheHeroIsDeadAndAQueueCallReachesNoLostCommand)
{
    using Gravlin::AD::SoundList_c;
    using Gravlin::AD::Speak_c;
    // The queue belongs to one shared instance and may hold lines from elsewhere, so the checks
    // look at its last item or compare sizes before and after.
    Speak_c& speak = Speak_c::Instance();
    Engine::AD::SoundBase_c* const line = &SoundList_c::SPEECH_BEXO_DODGE;
    Engine::AD::SoundBase_c* const deadLine = &SoundList_c::SPEECH_BEXO_CHILLY;

    // Alive: the line is queued and the script waits for the queue's call.
    auto waiting = std::make_unique<NavigationManager_c>();
    auto* say = new Command_PushConversationPRIVATE(Speak_c::WHO::BEXO, line, deadLine, 0.0f);
    waiting->AddCommand(say);
    EXPECT_FALSE(waiting->Process(kFrame));
    ASSERT_FALSE(speak.GetQueue().empty());
    EXPECT_EQ(speak.GetQueue().back().line, line);
    EXPECT_FALSE(waiting->Process(kFrame));
    // Does the queue's part by hand: calling back is what releases the command, as the second
    // Process above shows that passing frames do not.
    speak.GetQueue().back().callback.Get()->operator()();
    EXPECT_TRUE(waiting->Process(kFrame));

    // Gone before the queue calls: its pointer in the queue reaches nothing.
    auto gone = std::make_unique<NavigationManager_c>();
    gone->AddCommand(new Command_PushConversationNoWait(Speak_c::WHO::BEXO, line, nullptr, 1.0f));
    EXPECT_TRUE(gone->Process(kFrame)) << "no wait";
    ASSERT_FALSE(speak.GetQueue().empty());
    EXPECT_NE(speak.GetQueue().back().callback.Get(), nullptr);
    // Destroying the manager destroys its commands, and the queue's reference then reads as null.
    // A reference that still gave out the old pointer would make the queue call a deleted object.
    gone.reset();
    EXPECT_EQ(speak.GetQueue().back().callback.Get(), nullptr);

    // Nothing to say: finished at once, nothing queued.
    std::size_t const queued = speak.GetQueue().size();
    NavigationManager_c silent;
    // With no line there is nobody to call back, so a command that waited here would hold up the
    // script forever.
    silent.AddCommand(new Command_PushConversationPRIVATE(Speak_c::WHO::BEXO, nullptr, nullptr, 0.0f));
    EXPECT_TRUE(silent.Process(kFrame));
    EXPECT_EQ(speak.GetQueue().size(), queued);

    // Dead: the dead-hero line is said and the command is finished on its first tick.
    m_hero->SetLifeState(Engine::Entity::LifeState::Died);
    NavigationManager_c dead;
    dead.AddCommand(new Command_PushConversationPRIVATE(Speak_c::WHO::BEXO, line, deadLine, 0.0f));
    EXPECT_TRUE(dead.Process(kFrame));
    ASSERT_FALSE(speak.GetQueue().empty());
    EXPECT_EQ(speak.GetQueue().back().line, deadLine);
}

// ---- the commands ----
TEST(NavigationCommandsTest, AWaitFinishesWhenItsTimeRunsOut)
{
    NavigationManager_c manager;
    auto* wait = new Command_Wait(0.5f);
    manager.AddCommand(wait);
    EXPECT_FALSE(manager.Process(0.25f));
    EXPECT_TRUE(manager.Process(0.25f));
    // An exact comparison works because 0.5 and 0.25 have no rounding error in binary: 0.5 - 0.25
    // - 0.25 is 0.
    EXPECT_EQ(wait->m_timeLeft, 0.0f);
}

// Each row: a script of waypoints and one command, ticked at dt; the frame it finishes in and where the
// path is then, or after a set number of frames.
TEST(NavigationCommandsTest, MovementTable)
{
    struct Row
    {
        char const* what;
        std::vector<b2Vec2> points;
        bool second; // the path starts on the first waypoint and heads for the second
        // A function and not a finished command, so each command is built only when its row runs
        // and is handed straight to that row's manager.
        std::function<Command_i*()> make;
        float dt;
        int frames;   // Process calls to make; 0: until over
        int finishIn; // the Process call that ends it (with frames 0)
        b2Vec2 at;
        // Wider where the expected value is approximate: 1 px for the S-curve at a third and two
        // thirds, and 0.5 px for the loop.
        float tolerance;
    };
    // A third of the time the 450 px move takes at 2250 px/s, which is 0.2 s.
    float const third = 0.2f / 3.0f;
    // Two rows by number: going to the end at 1000 px/s in steps of 0.1 s covers 100 px a frame,
    // so 40 px reach the corner, 60 px go up, and the whole 540 px take six frames. The loop is
    // about 6283 px at 2000 px/s, or 3.14 s, which is 188.5 frames and so ends in the 189th.
    Row const rows[] = {
        {"450 px at 2250 px/s in 0.2 s",
         {{0, 0}, {450, 0}},
         true,
         [] { return new Command_GoToPoint(2250.0f); },
         0.05f,
         0,
         4,
         {450, 0},
         1e-3f},
        {"S-curve at a third",
         {{0, 0}, {450, 0}},
         true,
         [] { return new Command_GoToPoint(2250.0f, 0.0f, 1); },
         third,
         1,
         0,
         {0.05f * 450.0f, 0},
         1.0f},
        {"S-curve at two thirds",
         {{0, 0}, {450, 0}},
         true,
         [] { return new Command_GoToPoint(2250.0f, 0.0f, 1); },
         third,
         2,
         0,
         {0.95f * 450.0f, 0},
         1.0f},
        {"S-curve ends on its waypoint",
         {{0, 0}, {450, 0}},
         true,
         [] { return new Command_GoToPoint(2250.0f, 0.0f, 1); },
         0.1f,
         0,
         2,
         {450, 0},
         1e-3f},
        {"+100 arc half way is above the line",
         {{0, 0}, {1000, 0}},
         true,
         [] { return new Command_GoToPoint(1000.0f, 100.0f, 0); },
         0.5f,
         1,
         0,
         {500, 100},
         1e-2f},
        {"-100 arc half way is below",
         {{0, 0}, {1000, 0}},
         true,
         [] { return new Command_GoToPoint(1000.0f, -100.0f, 0); },
         0.5f,
         1,
         0,
         {500, -100},
         1e-2f},
        {"in a set time",
         {{0, 0}, {0, 3000}},
         true,
         [] { return new Command_GoToPointInTime(0.5f); },
         0.125f,
         0,
         4,
         {0, 3000},
         1e-2f},
        {"go to end carries 60 px past a waypoint 40 px away",
         {{0, 0}, {40, 0}, {40, 500}},
         false,
         [] { return new Command_GoToEnd(1000.0f); },
         0.1f,
         1,
         0,
         {40, 60},
         1e-3f},
        {"go to end finishes past the last",
         {{0, 0}, {40, 0}, {40, 500}},
         false,
         [] { return new Command_GoToEnd(1000.0f); },
         0.1f,
         0,
         6,
         {40, 500},
         1e-3f},
        {"a full loop ends on its waypoint",
         {{0, 0}},
         false,
         [] { return new Command_LoopTheLoop(2000.0f, 1000.0f, 0, 0, 360.0f, 2.0f * 3.14159265f * 1000.0f); },
         kFrame,
         0,
         189,
         {0, 0},
         0.5f},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        NavigationManager_c manager;
        AddPoints(manager, row.points);
        if (row.second)
        {
            manager.MoveToNextWayPoint();
        }
        manager.AddCommand(row.make());
        if (row.frames == 0)
        {
            EXPECT_EQ(RunToEnd(manager, row.dt), row.finishIn);
        }
        else
        {
            for (int i = 0; i < row.frames; ++i)
            {
                // Also checks that the command is still running at the sampled moment, so the
                // position is one along the way and not the end.
                EXPECT_FALSE(manager.Process(row.dt));
            }
        }
        EXPECT_NEAR(manager.GetPosition().x, row.at.x, row.tolerance);
        EXPECT_NEAR(manager.GetPosition().y, row.at.y, row.tolerance);
    }
}

TEST(NavigationCommandsTest, TheLoopPullsTowardsMinusXAndRaisesStageOneOnExactlyOneFrame)
{
    NavigationManager_c manager;
    // The second waypoint gives the index somewhere to go when the loop ends.
    AddPoints(manager, {{0, 0}, {-5000, 0}});
    manager.AddCommand(new Command_LoopTheLoop(2000.0f, 1000.0f, 0, 0, 360.0f, 2.0f * 3.14159265f * 1000.0f));
    // Keeps the script running after the loop, so the stage can be read once another command is in
    // charge.
    manager.AddCommand(new Command_Wait(10.0f));
    manager.Process(kFrame);
    EXPECT_LT(manager.GetPosition().x, 0.0f) << "a clockwise loop of orientation 0 starts towards -x";
    EXPECT_GT(manager.GetPosition().y, 0.0f);
    std::vector<int> stages{manager.m_loopStage};
    // The stage is sampled after each frame, including the one in which the index leaves 0. The
    // wait has taken over by then, so the last sample shows the reset. The cap is far above the
    // 189 frames the loop needs.
    while (manager.GetCurrentCommandIndex() == 0 && stages.size() < 1000)
    {
        manager.Process(kFrame);
        stages.push_back(manager.m_loopStage);
    }
    int ones = 0;
    std::size_t firstOne = 0;
    for (std::size_t i = 0; i < stages.size(); ++i)
    {
        // The count goes up only when the stage is 1, because the right side is skipped otherwise.
        // The first such frame is remembered so that the one after it can be checked.
        if (stages[i] == 1 && ones++ == 0)
        {
            firstOne = i;
        }
    }
    EXPECT_EQ(ones, 1);
    // Makes sure that there is a sample after the first stage 1 before it is read.
    ASSERT_LT(firstOne + 1, stages.size());
    EXPECT_EQ(stages[firstOne + 1], 2);
    EXPECT_EQ(stages.back(), 0) << "back to 0 once the next command runs";
    EXPECT_EQ(manager.GetCurrentWayPointIndex(), 1) << "the loop moves the index on as it ends";
}

TEST(NavigationCommandsTest, TheWeaveCrossesTheLineOfFlightAndEndsAtTheLastWaypoint)
{
    NavigationManager_c manager;
    // The line of flight runs straight down, so any movement in x is the weave itself.
    AddPoints(manager, {{0, 0}, {0, -3000}});
    manager.AddCommand(new Command_GoToEndWithWobble(1000.0f, 20.0f, 0.0f, 0.0f));
    float minX = 0.0f;
    float maxX = 0.0f;
    int frames = 0;
    while (!manager.Process(kFrame) && frames < 1000)
    {
        ++frames;
        // fmin and fmax ignore a NaN argument, so a broken position would not show in the range.
        // That is why the final position is checked separately.
        minX = std::fmin(minX, manager.GetPosition().x);
        maxX = std::fmax(maxX, manager.GetPosition().x);
    }
    // A straight flight of 3000 px at 1000 px/s takes about 180 frames. The limit leaves room for
    // the weave and also fails if the loop stopped at its cap.
    EXPECT_LT(frames, 250);
    EXPECT_GT(maxX - minX, 100.0f) << "a weave across the line";
    EXPECT_TRUE(Finite(manager.GetPosition()));
    EXPECT_EQ(manager.GetCurrentWayPoint(), nullptr);
}

// A movement command with nothing to do finishes on its first tick where it stands, and the ones that
// target the current waypoint still move the index on.
TEST(NavigationCommandsTest, AMoveWithNothingToDoFinishesAtOnceWithoutMoving)
{
    struct Row
    {
        char const* what;
        std::vector<b2Vec2> points;
        int startIndex; // waypoints passed before the command
        std::function<Command_i*()> make;
        // Moves to a point, timed moves and loops add one to the index even with no waypoint to
        // reach. The weave and the go-to-end command leave it as it was.
        int indexAfter;
    };
    auto loop = [] { return new Command_LoopTheLoop(2000.0f, 1000.0f, 0, 0, 360.0f, 6283.0f); };
    // The first waypoint is (7, 9) and not the origin, so a command that wrongly reset the
    // position to zero would be noticed. Speeds and times of zero or less, and a circumference of
    // 0, all count as nothing to do.
    Row const rows[] = {
        {"go to point, no waypoint", {}, 0, [] { return new Command_GoToPoint(1000.0f); }, 1},
        {"go to point, past the end", {{7, 9}}, 1, [] { return new Command_GoToPoint(1000.0f); }, 2},
        {"go to point, distance 0", {{7, 9}}, 0, [] { return new Command_GoToPoint(1000.0f, 100.0f, 1); }, 1},
        {"go to point, speed 0", {{7, 9}, {500, 0}}, 1, [] { return new Command_GoToPoint(0.0f); }, 2},
        {"go to point, speed -5", {{7, 9}, {500, 0}}, 1, [] { return new Command_GoToPoint(-5.0f); }, 2},
        {"in time, distance 0", {{7, 9}}, 0, [] { return new Command_GoToPointInTime(1.0f); }, 1},
        {"in time, time 0", {{7, 9}, {500, 0}}, 1, [] { return new Command_GoToPointInTime(0.0f); }, 2},
        {"in time, time -1", {{7, 9}, {500, 0}}, 1, [] { return new Command_GoToPointInTime(-1.0f); }, 2},
        {"in time, no waypoint", {}, 0, [] { return new Command_GoToPointInTime(1.0f); }, 1},
        {"weave, no waypoint", {}, 0, [] { return new Command_GoToEndWithWobble(1000.0f, 5, 5, 0); }, 0},
        {"weave, speed 0",
         {{7, 9}, {500, 0}},
         1,
         [] { return new Command_GoToEndWithWobble(0.0f, 5, 5, 0); },
         1},
        {"go to end, no waypoint", {}, 0, [] { return new Command_GoToEnd(1000.0f); }, 0},
        {"go to end, speed 0", {{7, 9}, {500, 0}}, 1, [] { return new Command_GoToEnd(0.0f); }, 1},
        {"loop, no waypoint", {}, 0, loop, 1},
        {"loop, speed 0",
         {{7, 9}},
         0,
         [] { return new Command_LoopTheLoop(0.0f, 1000.0f, 0, 0, 360.0f, 6283.0f); },
         1},
        {"loop, circumference 0",
         {{7, 9}},
         0,
         [] { return new Command_LoopTheLoop(2000.0f, 1000.0f, 0, 0, 360.0f, 0.0f); },
         1},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        NavigationManager_c manager;
        AddPoints(manager, row.points);
        for (int i = 0; i < row.startIndex; ++i)
        {
            manager.MoveToNextWayPoint();
        }
        b2Vec2 const before = manager.GetPosition();
        manager.AddCommand(row.make());
        // The long wait stops the script right behind the tested command, so Process returns false
        // and the index reads 1.
        manager.AddCommand(new Command_Wait(10.0f));
        EXPECT_FALSE(manager.Process(kFrame));
        EXPECT_EQ(manager.GetCurrentCommandIndex(), 1u) << "finished on its first tick";
        EXPECT_EQ(manager.GetPosition(), before);
        EXPECT_EQ(manager.GetCurrentWayPointIndex(), row.indexAfter);
    }
}

TEST(NavigationCommandsTest, NoTimeAndLongFramesAreSafe)
{
    // Zero tests divisions by the frame time and moves that make no progress. Half a second is
    // longer than the whole loop, which takes 628.3 / 2000 = 0.31 s.
    for (float dt : {0.0f, 0.5f})
    {
        SCOPED_TRACE(dt);
        NavigationManager_c manager;
        AddPoints(manager, {{0, 0}, {300, 0}, {300, 300}, {0, 300}});
        manager.AddCommand(new Command_GoToPoint(1000.0f, 50.0f, 1));
        manager.AddCommand(new Command_LoopTheLoop(2000.0f, 100.0f, 3, 1, 360.0f, 628.3f));
        manager.AddCommand(new Command_GoToEndWithWobble(800.0f, 3.0f, 3.0f, 45.0f));
        // At 0.5 s a frame this is 100 s, far more than the script needs.
        for (int i = 0; i < 200; ++i)
        {
            manager.Process(dt);
            ASSERT_TRUE(Finite(manager.GetPosition()));
        }
        // With time passing the script is over by now. With zero time it is not, since no command
        // that needs time can finish.
        EXPECT_EQ(manager.Process(dt), dt > 0.0f);
    }
}
} // namespace
