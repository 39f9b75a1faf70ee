// The recording doubles and the scene fixture of the main game layer's tests.
#include "tests/engine/main/GameTestSupport.h"

#include "engine/audio/Core.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"
#include "tests/support/Patience.h"

namespace GameTest
{
namespace
{
// Audio tick count at the last Record or ClearTrace. No double here is called by the audio tick,
// so the trace learns of it by comparing this with the core's counter.
std::uint32_t s_audioTicksSeen = 0;
}

// One trace shared by all the doubles. A reference a test keeps goes on showing entries recorded
// later.
std::vector<std::string>& Trace()
{
    static std::vector<std::string> s_trace;
    return s_trace;
}

// An audio tick shows up only at the next recorded event, just ahead of it: with 4 seen and the
// counter at 5, recording "camera.move" appends "audio.tick" and then "camera.move". Several ticks
// between two events give one entry, and a tick after the last event gives none.
void Record(std::string const& what)
{
    std::uint32_t const ticks = Engine::AD::Core_c::GetTickCount();
    if (ticks != s_audioTicksSeen)
    {
        s_audioTicksSeen = ticks;
        Trace().push_back("audio.tick");
    }
    Trace().push_back(what);
}

void ClearTrace()
{
    Trace().clear();
    // Without this, ticks from before the clear would appear as a first "audio.tick" entry.
    s_audioTicksSeen = Engine::AD::Core_c::GetTickCount();
}

void RecordingCamera::PrePhysicsStepTick(float)
{
    Record("camera.pre");
}
void RecordingCamera::ProcessMovement(float)
{
    Record("camera.move");
}
void RecordingCamera::PostPhysicsStepTick(float)
{
    Record("camera.post");
}
void RecordingPad::ReadHardware(float)
{
    Record("pad");
}

void RecordingState::OnEnter(Engine::SpecificGame_i&)
{
    Record("rules.enter " + GetName());
}
void RecordingState::Tick(Engine::SpecificGame_i&, float)
{
    Record("rules.tick " + GetName());
}
void RecordingState::OnExit(Engine::SpecificGame_i&)
{
    Engine::Game_c* live = Engine::Game_c::GetCurrentScene();
    // The live scene's name shows whether the old layer was still current when its state was left.
    Record("rules.exit " + GetName() + (live != nullptr ? " live=" + live->m_sceneName : " live=none"));
}

void RecordingGame::Initialise()
{
    Record("game.Initialise");
    Engine::Game_c* live = Engine::Game_c::GetCurrentScene();
    live->m_rulesManager.AddState(*new RecordingState("Frontend"));
    // Applies at once outside the rules loop, so Frontend is already entered when m_onInitialise
    // runs.
    live->m_rulesManager.ChangeState("Frontend");
    if (m_onInitialise)
    {
        m_onInitialise();
    }
}

void RecordingGame::InitialiseBehindLoadingScreenThread(
    std::vector<std::string>& single, std::vector<std::string>& animated, std::vector<std::string>& textures,
    std::vector<std::string>& particles, std::vector<std::string>& physics,
    std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>& fonts)
{
    Record("game.lists");
    auto append = [](auto& to, auto const& from) { to.insert(to.end(), from.begin(), from.end()); };
    append(single, m_single);
    append(animated, m_animated);
    append(textures, m_textures);
    append(particles, m_particles);
    append(physics, m_physics);
    append(fonts, m_fonts);
}

void RecordingGame::LoadingScreenInit()
{
    Record("game.LoadingScreenInit");
}

void RecordingGame::LoadingScreenRender(float, float progress)
{
    Record("game.LoadingScreenRender");
    m_progress.push_back(progress);
}

void RecordingGame::LoadingScreenRelease()
{
    Record("game.LoadingScreenRelease");
}

void RecordingGame::TickTune(float dt)
{
    // Kept even when m_recordTicks is off; the switch only silences the trace entry.
    m_tuneDts.push_back(dt);
    if (m_recordTicks)
    {
        Record("game.TickTune");
    }
}

void RecordingGame::Tick(float dt)
{
    m_tickDts.push_back(dt);
    Record("game.Tick");
    if (m_onTick)
    {
        m_onTick();
    }
}

void RecordingGame::ReleaseAll()
{
    Engine::Game_c* live = Engine::Game_c::GetCurrentScene();
    Record("game.ReleaseAll live=" + (live != nullptr ? live->m_sceneName : std::string("none")));
}

std::shared_ptr<Engine::Camera::Camera_c> RecordingGame::CreateGameCamera()
{
    Record("game.CreateGameCamera");
    return std::make_shared<RecordingCamera>();
}
// Runs once for the suite, so a test that changes the frame size has to put 1280 x 720 back.
void LayerFixture::SetUpTestSuite()
{
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    runner.SetBackend(std::make_unique<Stage::NullBackend>());
    Stage::View::Instance().SetFrameSize(Stage::Size{1280.0f, 720.0f});
    runner.SetView(&Stage::View::Instance());
    Engine::Game_c::GameBootInitialise();
}

void LayerFixture::SetUp()
{
    ClearTrace();
    Engine::Game_c::m_specificGame = &m_game;
}

void LayerFixture::TearDown()
{
    // The scene ends while m_specificGame still points at m_game, so release calls still reach the
    // game; the pointer must be cleared before the fixture goes.
    Stage::SceneRunner::Instance().End();
    Engine::Game_c::m_specificGame = nullptr;
    ClearTrace();
}

void LayerFixture::Frame(float dt)
{
    Stage::SceneRunner::Instance().DrawFrame(dt);
}

// Only hands the scene over; the layer goes live in the next Frame.
void LayerFixture::Start(std::string const& name)
{
    Stage::SceneRunner::Instance().RunWithScene(Engine::Game_c::scene(name));
}

bool LayerFixture::RunUntilInitialised()
{
    // One frame runs before the first check, so that a scene just started is applied.
    Frame();
    return TestSupport::StepUntil(
        "the scene to be initialised", [] { return Live() != nullptr && Live()->m_initialised; },
        [] { Frame(); });
}

// Runs no frames, so a test can count the frames from the flag to the hand-off. Needs a live
// layer.
bool LayerFixture::WaitForLoaded()
{
    return TestSupport::WaitUntil("the loading thread to report", [] { return Live()->m_loaded.load(); });
}

std::vector<std::string> LayerFixture::TraceOfOneFrame(float dt)
{
    ClearTrace();
    Frame(dt);
    return Trace();
}
} // namespace GameTest
