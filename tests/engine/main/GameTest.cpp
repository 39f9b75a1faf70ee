// The main game layer through the stage's scene runner on the null backend: the frame's order,
// dt clamping, loading progress, the hand-off, interface scale, grey mode and scene replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/audio/Core.h"
#include "engine/main/Game.h"
#include "engine/core/Maths.h"
#include "engine/input/Controller.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/Effect.h"
#include "engine/scene/effects/EffectsManager.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"
#include "platform/stage/Clock.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Layer.h"
#include "platform/stage/Matrix.h"
#include "platform/stage/Ref.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "tests/engine/main/GameTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using Engine::Game_c;
using GameTest::Trace;

namespace
{
// An effect that never ends and records each of its ticks; the test keeps it (not owned).
class RecordingEffect : public Engine::Effects::Effect_i
{
public:
    explicit RecordingEffect(std::string name) : m_name(std::move(name)) { m_notOwned = 1; }
    bool Tick(float) override
    {
        GameTest::Record(m_name);
        return false;
    }

private:
    std::string m_name;
};

class GameLayerTest : public GameTest::LayerFixture
{
};

// A rules state whose OnEnter requests another state at once.
class RequestingState : public Engine::RulesState_i
{
public:
    RequestingState(std::string name, std::string next)
        : RulesState_i(std::move(name)), m_next(std::move(next))
    {
    }
    void OnEnter(Engine::SpecificGame_i&) override
    {
        GameTest::Record("rules.enter " + GetName());
        Game_c::GetCurrentScene()->m_rulesManager.ChangeState(m_next);
    }
    void Tick(Engine::SpecificGame_i&, float) override { GameTest::Record("rules.tick " + GetName()); }
    void OnExit(Engine::SpecificGame_i&) override {}

private:
    std::string m_next;
};

// A dynamic circle entity that records its three passes and its contacts.
class RecordingEntity : public Engine::Entity::Entity_c
{
public:
    explicit RecordingEntity(b2Vec2 position) : Entity_c("recording", "PROBE")
    {
        SetPosition(position);
        SetupSphereHits(16.0f, 1.0f);
    }
    void PrePhysicsStepTick(float dt) override
    {
        GameTest::Record("entity.pre");
        Entity_c::PrePhysicsStepTick(dt);
    }
    void ProcessMovement(float dt) override
    {
        GameTest::Record("entity.move");
        Entity_c::ProcessMovement(dt);
    }
    void PostPhysicsStepTick(float dt) override
    {
        GameTest::Record("entity.post");
        Entity_c::PostPhysicsStepTick(dt);
    }
};

// A circular zone in the tick list that records its ticks and its contacts (kept, never disabled).
class RecordingZone : public Engine::Zones::Zone
{
public:
    RecordingZone() : Zone("recording", *new Engine::Zones::ZoneShapeCircle(b2Vec2(0, 0), 0, 64, 64))
    {
        EnableSensor();
        AddToTickList();
    }
    bool Tick(float) override
    {
        GameTest::Record("zone.tick");
        return false;
    }
    bool ResolveContact(Engine::Entity::Entity_c&, b2WorldManifold&) override
    {
        GameTest::Record("zone.contact");
        return false;
    }
};

TEST_F(GameLayerTest, FrameCallOrderForLoadingInitialisedAndPausedFrames)
{
    GameTest::RecordingPad pad;
    Start(); // the frame that applies the scene is the layer's first (loading) frame
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    // Static: the layer's effects manager keeps them (not owned) until the layer goes.
    static RecordingEffect effect("effect");
    static RecordingEffect pausedEffect("effect.whenPaused");

    struct Case_s
    {
        char const* what;
        std::vector<std::string> expected;
    };
    std::vector<Case_s> const cases = {
        {"loading",
         {"game.TickTune", "game.CreateGameCamera", "game.LoadingScreenInit", "game.lists",
          "game.LoadingScreenRender", "pad", "camera.pre", "audio.tick", "camera.move", "camera.post"}},
        {"initialised",
         {"game.TickTune", "pad", "game.Tick", "rules.tick Frontend", "camera.pre", "audio.tick",
          "camera.move", "camera.post", "effect", "effect.whenPaused"}},
        {"paused",
         {"game.TickTune", "pad", "game.Tick", "rules.tick Frontend", "audio.tick", "effect.whenPaused"}},
    };
    for (Case_s const& c : cases)
    {
        std::string const what = c.what;
        if (what == "initialised")
        {
            ASSERT_TRUE(RunUntilInitialised());
            Live()->m_effectsManager.AddEffect(&effect);
            Live()->m_effectsManager.AddEffectThatTicksWhenPaused(&pausedEffect);
        }
        if (what == "paused")
        {
            Live()->m_paused = true;
        }
        std::uint32_t const resets = controller.GetResetCount();
        std::uint32_t const worldUpdates = controller.GetWorldUpdateCount();
        std::uint32_t const audioTicks = Engine::AD::Core_c::GetTickCount();
        EXPECT_EQ(TraceOfOneFrame(), c.expected) << c.what;
        // Every frame: touches reset, audio ticked; the world touch update only unpaused.
        EXPECT_EQ(controller.GetResetCount(), resets + 1) << c.what;
        EXPECT_EQ(Engine::AD::Core_c::GetTickCount(), audioTicks + 1) << c.what;
        EXPECT_EQ(controller.GetWorldUpdateCount(), worldUpdates + (what == "paused" ? 0u : 1u)) << c.what;
    }
}

TEST_F(GameLayerTest, FrameTimeIsClampedForConsumersButSummedRaw)
{
    Start();
    Frame();
    ASSERT_TRUE(RunUntilInitialised());
    struct Case_s
    {
        float dt;
        float clamped;
    };
    for (Case_s const c : {Case_s{-0.1f, 0.0f}, Case_s{2.0f, 0.5f}, Case_s{0.25f, 0.25f}})
    {
        m_game.m_tickDts.clear();
        m_game.m_tuneDts.clear();
        float const before = Game_c::m_totalGameTime;
        Live()->tick(c.dt);
        ASSERT_EQ(m_game.m_tickDts.size(), 1u);
        EXPECT_FLOAT_EQ(m_game.m_tickDts[0], c.clamped);
        EXPECT_FLOAT_EQ(m_game.m_tuneDts[0], c.dt);
        EXPECT_NEAR(Game_c::m_totalGameTime - before, c.dt, 1e-5f);
    }
}

TEST_F(GameLayerTest, HandOffComesExactlyOneFrameAfterTheLoadedFlag)
{
    m_game.m_finished = false;
    Start();
    Frame();
    Frame(); // loading starts
    ASSERT_TRUE(Live()->m_loading);
    for (int i = 0; i < 20; ++i)
    {
        Frame();
    }
    EXPECT_FALSE(Live()->m_loaded.load()) << "the loading screen has not finished";
    m_game.m_finished = true;
    ASSERT_TRUE(WaitForLoaded());
    Frame(); // the flag is seen: one frame to wait
    EXPECT_FALSE(Live()->m_initialised);
    EXPECT_TRUE(Live()->m_loading);
    GameTest::ClearTrace();
    Frame();
    EXPECT_TRUE(Live()->m_initialised);
    EXPECT_FALSE(Live()->m_loading);
    std::vector<std::string> const& trace = Trace();
    auto at = [&](char const* name) { return std::find(trace.begin(), trace.end(), name) - trace.begin(); };
    EXPECT_LT(at("game.LoadingScreenRender"), at("game.LoadingScreenRelease"));
    EXPECT_LT(at("game.LoadingScreenRelease"), at("game.Initialise"));
    EXPECT_LT(at("game.Initialise"), at("game.Tick")) << "the game ticks in the hand-off frame";
}

TEST_F(GameLayerTest, ProgressAdvancesByTextureWeightsAndFailedTexturesCountAsArrived)
{
    TestSupport::TempDir dir;
    dir.Write("a.png", std::string(100, 'x')); // not an image: arrives as the placeholder
    dir.Write("b.png", std::string(300, 'y'));
    Stage::FileUtils& files = Stage::FileUtils::Instance();
    std::string const oldRoot = files.GetAssetRoot();
    files.SetAssetRoot(dir.Path());
    m_game.m_textures = {"a", "b"};
    TestSupport::LogCapture log;
    Start();
    Frame();
    ASSERT_TRUE(RunUntilInitialised());
    EXPECT_TRUE(log.Contains("Textures Load Progress: 25.00%  100/400"));
    EXPECT_TRUE(log.Contains("Textures Load Progress: 100.00%  400/400"));
    EXPECT_EQ(log.Count("counted as arrived"), 2);
    ASSERT_FALSE(m_game.m_progress.empty());
    EXPECT_TRUE(std::is_sorted(m_game.m_progress.begin(), m_game.m_progress.end()));
    EXPECT_FLOAT_EQ(m_game.m_progress.back(), 1.0f);
    EXPECT_EQ(Live()->m_itemsLoaded.load(), 2);
    files.SetAssetRoot(oldRoot);
}

TEST_F(GameLayerTest, LoadingAndReleaseLogTheirLinesInOrder)
{
    TestSupport::TempDir dir;
    dir.Write("first.png", std::string(100, 'x'));
    dir.Write("second.png", std::string(300, 'y'));
    Stage::FileUtils& files = Stage::FileUtils::Instance();
    std::string const oldRoot = files.GetAssetRoot();
    files.SetAssetRoot(dir.Path());
    m_game.m_textures = {"first", "second"}; // names of their own: sheet look-ups are cached
    TestSupport::LogCapture log;
    Start();
    Frame();
    ASSERT_TRUE(RunUntilInitialised());
    Live()->ReplaceScene("Next");
    Frame();
    files.SetAssetRoot(oldRoot);
    std::vector<std::string> const lines = log.Lines();
    auto at = [&](std::string const& text)
    {
        return std::find_if(lines.begin(), lines.end(),
                            [&](std::string const& line) { return line.find(text) != std::string::npos; }) -
               lines.begin();
    };
    std::string const bar = " ===================================================================";
    std::vector<std::string> const expected = {
        "Game_c::PreLoadingScreenInitialise" + bar + " OUT",
        "Game_c::InitialiseBehindLoadingScreen" + bar + " IN",
        "Load Progress: 0%",
        "Textures Load Progress: 25.00%  100/400",
        "Textures Load Progress: 100.00%  400/400",
        "Game_c::InitialiseBehindLoadingScreen" + bar + " OUT",
        "Game_c::Initialise" + bar + " IN",
        "Game_c::Initialise" + bar + " OUT",
        "Game_c::ReleaseAll" + bar,
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        ASSERT_LT(at(expected[i]), static_cast<std::ptrdiff_t>(lines.size())) << expected[i];
        if (i > 0)
        {
            EXPECT_LT(at(expected[i - 1]), at(expected[i])) << expected[i];
        }
    }
}

TEST_F(GameLayerTest, InterfaceScaleFollowsTheWindow)
{
    struct Case_s
    {
        float w, h, x, y, narrowest;
    };
    for (Case_s const c :
         {Case_s{1280, 720, 0.9375f, 1.25f, 0.9375f}, Case_s{720, 1280, 0.9375f, 1.25f, 0.9375f},
          Case_s{1024, 1024, 1024.0f / 768.0f, 1.0f, 1.0f},
          Case_s{800, 800, 800.0f / 768.0f, 800.0f / 1024.0f, 800.0f / 1024.0f}})
    {
        Stage::View::Instance().SetFrameSize(Stage::Size{c.w, c.h});
        Stage::SceneRunner::Instance().SetView(&Stage::View::Instance());
        Game_c::CalculateInterfaceScale();
        EXPECT_FLOAT_EQ(Game_c::m_deviceScaleX, c.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(Game_c::m_deviceScaleY, c.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(Game_c::m_deviceScaleNarrowest, c.narrowest) << c.w << "x" << c.h;
    }
    Stage::View::Instance().SetFrameSize(Stage::Size{1280.0f, 720.0f});
    Stage::SceneRunner::Instance().SetView(&Stage::View::Instance());
    Game_c::CalculateInterfaceScale();
}

TEST_F(GameLayerTest, GreyModeDesaturatesOnlyWhenEnabledAndOn)
{
    Stage::Color4F const red{1.0f, 0.0f, 0.0f, 0.5f};
    Game_c::m_greyModeEnabled = true;
    Game_c::m_isGreyModeOn = true;
    Stage::Color4F const grey = Game_c::ConvertToGreyIfNeeded(red);
    EXPECT_NEAR(grey.r, 0.4699f, 1e-4f);
    EXPECT_NEAR(grey.g, 0.3754f, 1e-4f);
    EXPECT_NEAR(grey.b, 0.3754f, 1e-4f);
    EXPECT_FLOAT_EQ(grey.a, 0.5f);
    Stage::Color3B const greyBytes = Game_c::ConvertToGreyIfNeeded(Stage::Color3B{255, 0, 0});
    EXPECT_EQ(greyBytes.r, 119); // 0.4699 x 255 truncated
    EXPECT_EQ(greyBytes.g, 95);
    Game_c::m_isGreyModeOn = false;
    EXPECT_FLOAT_EQ(Game_c::ConvertToGreyIfNeeded(red).r, 1.0f);
    Game_c::m_greyModeEnabled = false;
    Game_c::m_isGreyModeOn = true;
}

TEST_F(GameLayerTest, ReplacementExitsTheRulesStateThenReleasesThenBuildsTheNewLayer)
{
    Start();
    Frame();
    ASSERT_TRUE(RunUntilInitialised());
    Live()->ReplaceScene("Next");
    GameTest::ClearTrace();
    Frame();
    std::vector<std::string> const& trace = Trace();
    auto at = [&](std::string const& name)
    { return std::find(trace.begin(), trace.end(), name) - trace.begin(); };
    std::ptrdiff_t const exitAt = at("rules.exit Frontend live=TestLevel");
    std::ptrdiff_t const releaseAt = at("game.ReleaseAll live=TestLevel");
    ASSERT_LT(exitAt, static_cast<std::ptrdiff_t>(trace.size()));
    ASSERT_LT(releaseAt, static_cast<std::ptrdiff_t>(trace.size()));
    EXPECT_LT(exitAt, releaseAt);
    EXPECT_EQ(Live()->m_sceneName, "Next");
    ASSERT_TRUE(RunUntilInitialised()); // the old layer is destroyed on the way: no second exit
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](std::string const& s) { return s.rfind("rules.exit", 0) == 0; }),
              1);
}

TEST_F(GameLayerTest, ReplacementDuringLoadingStopsTheLoadingThreadFirst)
{
    m_game.m_finished = false; // the loading thread would wait for ever
    TestSupport::LogCapture log;
    Start();
    Frame();
    Frame();
    ASSERT_TRUE(Live()->m_loading);
    Live()->ReplaceScene("TestLevel");
    Frame();
    EXPECT_TRUE(log.Contains("released while loading"));
    m_game.m_finished = true;
    ASSERT_TRUE(RunUntilInitialised());
}

// The boot seeds the one random generator from the stage clock: a host that fixes the time of day
// repeats every draw, and another time of day draws differently.
TEST_F(GameLayerTest, BootSeedsTheRandomNumbersFromTheStageClock)
{
    auto drawsAfterBootAt = [](std::time_t timeOfDay)
    {
        Stage::Clock::SetFixedTime(timeOfDay);
        Game_c::GameBootInitialise();
        std::vector<int> draws;
        for (int i = 0; i < 8; ++i)
        {
            draws.push_back(Engine::Maths::RandomIntegerRangeExclusive(0, 1 << 30, -1));
        }
        return draws;
    };
    std::vector<int> const first = drawsAfterBootAt(1000000000);
    std::vector<int> const again = drawsAfterBootAt(1000000000);
    std::vector<int> const later = drawsAfterBootAt(1000000001);
    Stage::Clock::ClearFixedTime();
    EXPECT_EQ(first, again);
    EXPECT_NE(first, later);
}

// Where the persistent contacts, the audio tick, the zones and the physics step fall in the frame: a
// contact begins inside the physics step (after the zones, before the post-physics passes) and is
// resolved again in the next frame after the pre-physics passes, before the audio tick.
TEST_F(GameLayerTest, ContactsAudioZonesAndThePhysicsStepTakeTheirPlaceInTheFrame)
{
    Start();
    ASSERT_TRUE(RunUntilInitialised());
    auto* entity = new RecordingEntity(b2Vec2(10.0f, 0.0f));
    auto* zone = new RecordingZone();
    std::vector<std::string> const begin = {
        "game.TickTune", "game.Tick",   "rules.tick Frontend", "entity.pre",   "camera.pre",  "audio.tick",
        "entity.move",   "camera.move", "zone.tick",           "zone.contact", "entity.post", "camera.post"};
    std::vector<std::string> const persisting = {
        "game.TickTune", "game.Tick",   "rules.tick Frontend", "entity.pre", "camera.pre",  "zone.contact",
        "audio.tick",    "entity.move", "camera.move",         "zone.tick",  "entity.post", "camera.post"};
    auto withoutPad = [](std::vector<std::string> trace)
    {
        trace.erase(std::remove(trace.begin(), trace.end(), "pad"), trace.end());
        return trace;
    };
    EXPECT_EQ(withoutPad(TraceOfOneFrame()), begin) << "the frame in which the contact begins";
    EXPECT_EQ(withoutPad(TraceOfOneFrame()), persisting) << "the next frame";
    delete zone;
    delete entity; // outside every pass
}

// A rules change requested by the game's Tick is entered and ticked in the same frame; one requested
// outside the rules loop (there, as from a menu callback, the in-tick flag is clear) applies at once,
// before the request returns.
TEST_F(GameLayerTest, RulesChangeFromTheGameTickAppliesInTheSameFrameAndAtOnce)
{
    Start();
    ASSERT_TRUE(RunUntilInitialised());
    Engine::RulesManager_c& rules = Live()->m_rulesManager;
    rules.AddState(*new GameTest::RecordingState("MainGame"));
    bool appliedAtOnce = false;
    bool inTickDuringRequest = true;
    m_game.m_onTick = [&]
    {
        inTickDuringRequest = rules.IsInTick();
        rules.ChangeState("MainGame");
        appliedAtOnce = rules.GetCurrentStateName() == "MainGame";
        m_game.m_onTick = nullptr;
    };
    std::vector<std::string> trace = TraceOfOneFrame();
    trace.erase(std::remove(trace.begin(), trace.end(), "pad"), trace.end());
    std::vector<std::string> const expected = {"game.TickTune", "game.Tick",
                                               "rules.exit Frontend live=TestLevel", "rules.enter MainGame",
                                               "rules.tick MainGame"};
    trace.resize(std::min(trace.size(), expected.size()));
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(inTickDuringRequest);
    EXPECT_TRUE(appliedAtOnce);
}

// Two rules states whose OnEnter request each other, entered from the game's Initialise (outside the
// rules loop, where each request applies at once): the changes stop at the cap with one log line
// and the scene goes on.
TEST_F(GameLayerTest, StatesRequestingEachOtherFromInitialiseStopAtTheCap)
{
    m_game.m_onInitialise = []
    {
        Engine::RulesManager_c& rules = Game_c::GetCurrentScene()->m_rulesManager;
        rules.AddState(*new RequestingState("Ping", "Pong"));
        rules.AddState(*new RequestingState("Pong", "Ping"));
        rules.ChangeState("Ping");
    };
    TestSupport::LogCapture log;
    Start();
    ASSERT_TRUE(RunUntilInitialised());
    EXPECT_EQ(log.Count("FSM: more than 16 state changes in one tick or request"), 1);
    std::vector<std::string> const& trace = Trace();
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](std::string const& e) { return e.rfind("rules.enter P", 0) == 0; }),
              Engine::RulesManager_c::MAX_CHANGES_PER_TICK);
    EXPECT_EQ(Live()->m_rulesManager.GetCurrentStateName(), "Pong") << "the last change applied";
    std::vector<std::string> const next = TraceOfOneFrame();
    EXPECT_NE(std::find(next.begin(), next.end(), "rules.tick Pong"), next.end()) << "and it is ticked";
    EXPECT_EQ(log.Count("FSM: more than 16 state changes"), 1);
}
} // namespace

// The live layer going without its scene release (the program ends) takes the drawing layers' nodes
// with it: the layer descriptions forget them, so a camera that outlives the scene and updates the
// layer cameras reaches no freed node.
TEST_F(GameLayerTest, TheLiveLayerGoingLeavesNoDrawingLayerNode)
{
    Engine::LayerManager& layers = Engine::LayerManager::Instance();
    bool declared = false;
    for (Engine::LayerDesc const& desc : layers.GetLayers())
    {
        declared = declared || desc.m_name == "ProbeWorld";
    }
    if (!declared)
    {
        Engine::LayerDesc probe("ProbeWorld");
        probe.m_cameraMode = Engine::LayerDesc::CameraMode::WorldSpace;
        layers.AddLayer(probe);
    }
    Start();
    ASSERT_TRUE(RunUntilInitialised());
    ASSERT_NE(layers.GetLayer("ProbeWorld"), nullptr);
    ASSERT_NE(layers.GetLayer("ProbeWorld")->m_node, nullptr);

    Stage::SceneRunner::Instance().End();
    Stage::AutoreleasePool::Instance().Drain();
    for (Engine::LayerDesc const& desc : layers.GetLayers())
    {
        EXPECT_EQ(desc.m_node, nullptr) << desc.m_name;
    }
    layers.UpdateLayerCameras(Stage::Mat4{}); // read a freed node before (the sanitized tree stops)
}
