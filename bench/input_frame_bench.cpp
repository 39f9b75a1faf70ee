// One input frame on a live scene of the null backend: ten fingers down and moving, an on-screen pad
// of two sticks and a button shown (sprites of the generated asset pack), the gesture detector on,
// the world refresh through the scene's camera, the end-of-frame clear, and one read of each of the
// game's 21 control events. The same frame on the boot's null pad runs beside it for the ratio.
// Heap allocations inside the timed loop are counted (the "allocs" counter, per frame).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/main/Game.h"
#include "engine/main/GameInterface.h"
#include "engine/input/Controller.h"
#include "engine/input/ControllerEventDispatcher.h"
#include "engine/input/Gesture.h"
#include "engine/input/JoystickVirtual.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/TouchDispatcher.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"
#include "tests/engine/input/GameEventTable.h"
#include "tests/engine/input/InputTestGame.h"

namespace
{
using namespace Engine::Controller;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHeight = 768.0f;

// Accepts every position, so whether a finger takes the stick does not hang on the position check
// of the base class.
class AnywhereStick : public JoystickVirtualStick_c
{
public:
    using JoystickVirtualStick_c::JoystickVirtualStick_c;
    bool GetIsValidPositionToActivate(b2Vec2 const&) const override { return true; }
};

// Same override as for the stick, so the finger at the button's place is not turned away by a
// position check.
class AnywhereButton : public JoystickVirtualButton_c
{
public:
    using JoystickVirtualButton_c::JoystickVirtualButton_c;
    bool GetIsValidPositionToActivate(b2Vec2 const&) const override { return true; }
};

// The live scene, once per process.
InputTest::InputGame& Scene()
{
    // The benchmark library calls a benchmark function again for each repetition and while it
    // settles the iteration count. The static pointer makes later calls return here at once, so
    // the boot below runs a single time.
    static InputTest::InputGame* s_game = nullptr;
    if (s_game != nullptr)
    {
        return *s_game;
    }
    s_game = new InputTest::InputGame(); // lives until exit, as the game object does
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    // Backend, view size and asset root are set before GameBootInitialise, and m_specificGame
    // before RunWithScene, so the boot and the scene find them in place.
    runner.SetBackend(std::make_unique<Stage::NullBackend>());
    Stage::View::Instance().SetFrameSize(Stage::Size{1024.0f, kHeight});
    runner.SetView(&Stage::View::Instance());
    Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_BENCH_PACK_DIR);
    Engine::Game_c::GameBootInitialise();
    Engine::LayerManager::Instance().AddLayer(Engine::LayerDesc("UI"));
    Engine::Game_c::m_specificGame = s_game;
    runner.RunWithScene(Engine::Game_c::scene("InputBench"));
    // Draws frames until the scene reports itself initialised. The bound is 2000 frames with at
    // least 1 ms of sleep after each, so the wait lasts two seconds or more before the loop gives
    // up.
    for (int i = 0; i < 2000; ++i)
    {
        runner.DrawFrame(kFrame);
        Engine::Game_c* live = Engine::Game_c::GetCurrentScene();
        if (live != nullptr && live->m_initialised)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The matrices are worked out after the move, so they belong to the new position. The world
    // refresh in the timed loop goes through this camera.
    Engine::Game_c::GetCurrentCamera()->SetPosition(b2Vec2(100.0f, 50.0f), -600.0f, 0.0f);
    Engine::Game_c::GetCurrentCamera()->CalculateMatrices();
    return *s_game;
}

// Sends one finger's event: 'b' begins, 'm' moves, and any other character ends the touch.
void Touch(char kind, int finger, float x, float y)
{
    // Callers give y from the opposite edge to the one the touch point uses: y = 256 becomes 768 -
    // 256 = 512.
    Stage::TouchPoint const point{finger, x, kHeight - y};
    // The span refers to the local point, so it is valid only during this call.
    std::span<Stage::TouchPoint const> const points(&point, 1);
    Stage::TouchDispatcher& touches = Stage::TouchDispatcher::Instance();
    if (kind == 'b')
    {
        touches.TouchesBegan(points);
    }
    else if (kind == 'm')
    {
        touches.TouchesMoved(points);
    }
    else
    {
        touches.TouchesEnded(points);
    }
}

JoystickVirtualStickOptions_c Stick(b2Vec2 home, bool left)
{
    JoystickVirtualStickOptions_c o;
    o.m_layerName = "UI";
    o.m_knobSpriteName = "BEXO_PAD_STICK_00000";
    o.m_rimSpriteName = "BEXO_PAD_SURROUND_00000";
    o.m_position = home;
    o.m_isLeftStick = left;
    o.m_knobTravel = 102.4f;
    o.m_activationRadius = 122.9f;
    o.m_knobActiveOpacity = 0.9f;
    o.m_knobIdleOpacity = 0.2f;
    o.m_rimActiveOpacity = 0.7f;
    o.m_rimIdleOpacity = 0.2f;
    o.m_idleDelay = 3.0f;
    o.m_rimOffset = b2Vec2(0.0f, -41.0f);
    return o;
}

// Ten fingers down: 0 and 1 on the sticks, 2 on the button, the rest elsewhere.
b2Vec2 FingerHome(int finger)
{
    // The same places as the two sticks and the button in RunInputFrames; change them together, or
    // the check before the timed loop skips the run.
    static b2Vec2 const kHomes[3] = {b2Vec2(130.0f, 256.0f), b2Vec2(894.0f, 256.0f), b2Vec2(700.0f, 150.0f)};
    // Fingers 3 to 9 stand in a row at y = 600, from x = 380 to x = 740.
    return finger < 3 ? kHomes[finger] : b2Vec2(200.0f + 60.0f * finger, 600.0f);
}

// Sets up a pad, lands the fingers, times the frames, then lifts the fingers and puts a null pad
// back, so the next run on the shared scene starts from the same state.
void RunInputFrames(benchmark::State& state, bool onScreenPad)
{
    Scene();
    Gesture_c& gesture = Gesture_c::Instance();
    gesture.SetEnabled(true);
    if (onScreenPad)
    {
        // No Install call here, unlike the null branch; the cast of m_instance below confirms that
        // this pad is the current one.
        auto* pad = new JoystickVirtual_c();
        pad->AddStick(new AnywhereStick(Stick(b2Vec2(130.0f, 256.0f), true)));
        pad->AddStick(new AnywhereStick(Stick(b2Vec2(894.0f, 256.0f), false)));
        JoystickVirtualButtonOptions_c button;
        button.m_layerName = "UI";
        button.m_spriteName = "BEXO_PAD_BUTTON_00000";
        button.m_position = b2Vec2(700.0f, 150.0f);
        button.m_activationRadius = 80.0f;
        button.m_idleOpacity = 0.5f;
        button.m_pressedScale = 0.9f;
        pad->AddButton(new AnywhereButton(PAD_BUTTON::A, button));
        InputTest::RegisterGameEvents(*pad->GetEventDispatcher());
    }
    else
    {
        Joystick_c::Install(new JoystickNULL_c());
        // The null pad gets the same events, so both variants make the same reads in the timed
        // loop.
        InputTest::RegisterGameEvents(*Joystick_c::m_instance->GetEventDispatcher());
    }
    Controller_c& controller = Controller_c::Instance();
    Joystick_c::TickAll(kFrame); // sprites made before the fingers land
    for (int finger = 0; finger < 10; ++finger)
    {
        b2Vec2 const p = FingerHome(finger);
        // The ids 100 to 109 are not the touch indices: the check below expects the sticks on 0
        // and 1, so the fingers must land in this order.
        Touch('b', 100 + finger, p.x, p.y);
    }
    Joystick_c::TickAll(kFrame); // the sticks and the button take their fingers
    controller.Reset();
    auto const* shown = dynamic_cast<JoystickVirtual_c const*>(Joystick_c::m_instance);
    // The null test comes first because the other conditions use the pointer. The null pad run
    // passes straight through.
    if (onScreenPad && (shown == nullptr || shown->GetStick(0)->GetTouchIndex() != 0 ||
                        shown->GetStick(1)->GetTouchIndex() != 1 || !shown->GetButton(0)->IsPressed()))
    {
        state.SkipWithError("the sticks and the button did not take their fingers");
        return;
    }

    // Fetched once outside the loop, so the lookup is not timed, and held as a shared pointer so
    // the dispatcher outlives the reads.
    std::shared_ptr<ControllerEventDispatcher_c> const events = Joystick_c::m_instance->GetEventDispatcher();
    int frame = 0;
    float sum = 0.0f;
    // Read after all the setup, so the sprites, pads and events made above do not count.
    std::uint64_t const allocationsBefore = BenchSupport::AllocationCount();
    for (auto _ : state)
    {
        // Runs from -10 to 9 and starts again every 20 frames. Frame 0 puts a finger 30 left of
        // its home and 10 below it in y, frame 19 puts it 27 right and 9 above, so every finger
        // moves in each frame and stays well within the knob travel of 102.4.
        float const wobble = static_cast<float>(frame % 20) - 10.0f;
        for (int finger = 0; finger < 10; ++finger)
        {
            b2Vec2 const p = FingerHome(finger);
            Touch('m', 100 + finger, p.x + wobble * 3.0f, p.y + wobble);
        }
        Joystick_c::TickAll(kFrame);
        gesture.Tick(kFrame);
        controller.UpdateWorldTouchPositionAfterCameraChange();
        for (std::string const& name : InputTest::kGameEvents)
        {
            // Each event is read twice, as a float and as a bool. The sum goes to DoNotOptimize
            // after the loop, so the compiler cannot drop the reads.
            sum += events->GetSafe<float>(name) + (events->GetSafe<bool>(name) ? 1.0f : 0.0f);
        }
        // Comes last, after the pad, the gestures and the event reads have used this frame's
        // touches.
        controller.Reset();
        ++frame;
    }
    std::uint64_t const allocations = BenchSupport::AllocationCount() - allocationsBefore;
    benchmark::DoNotOptimize(sum);
    // kAvgIterations divides the total by the number of iterations, which gives allocations per
    // frame.
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    for (int finger = 0; finger < 10; ++finger)
    {
        b2Vec2 const p = FingerHome(finger);
        Touch('e', 100 + finger, p.x, p.y);
    }
    // One more tick with the fingers lifted lets the pad see the releases before it is replaced.
    Joystick_c::TickAll(kFrame);
    controller.Reset();
    gesture.SetEnabled(false);
    Joystick_c::Install(new JoystickNULL_c());
}

void BM_InputFrameOnScreenPad(benchmark::State& state)
{
    RunInputFrames(state, true);
}
void BM_InputFrameNullPad(benchmark::State& state)
{
    RunInputFrames(state, false);
}
} // namespace

// Each of the nine repetitions runs the whole function again, setup included; only the aggregates,
// such as mean and median, are printed.
BENCHMARK(BM_InputFrameOnScreenPad)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InputFrameNullPad)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
