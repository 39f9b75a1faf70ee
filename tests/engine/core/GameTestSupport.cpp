// The recording doubles of the main game layer's tests.
#include "tests/engine/core/GameTestSupport.h"

namespace GameTest
{
// The doubles below all append to this one list, so calls on different objects end up in a single
// order that a test can compare. The function-local static is built on first use and then lives
// until the program ends; nothing here empties it.
std::vector<std::string>& Trace()
{
    static std::vector<std::string> s_trace;
    return s_trace;
}

void RecordingCamera::PrePhysicsStepTick(float)
{
    Trace().push_back("camera.pre");
}
void RecordingCamera::ProcessMovement(float)
{
    Trace().push_back("camera.move");
}
void RecordingCamera::PostPhysicsStepTick(float)
{
    Trace().push_back("camera.post");
}
void RecordingPad::ReadHardware(float)
{
    Trace().push_back("pad");
}

void RecordingState::OnEnter(Engine::SpecificGame_i&)
{
    Trace().push_back("rules.enter " + GetName());
}
void RecordingState::Tick(Engine::SpecificGame_i&, float)
{
    Trace().push_back("rules.tick " + GetName());
}
void RecordingState::OnExit(Engine::SpecificGame_i&)
{
    // Looks up the live scene at the moment of exit, so the entry shows whether the scene was
    // still published when the state left. A scene named "A" gives "rules.exit Frontend live=A",
    // and a null pointer gives "live=none".
    Engine::Game_c* live = Engine::Game_c::m_currentScene.load();
    Trace().push_back("rules.exit " + GetName() +
                      (live != nullptr ? " live=" + live->m_sceneName : " live=none"));
}

void RecordingGame::Initialise()
{
    Trace().push_back("game.Initialise");
    // Dereferenced unchecked below, so a scene must already be published in m_currentScene when
    // Initialise runs.
    Engine::Game_c* live = Engine::Game_c::m_currentScene.load();
    // Added first because ChangeState finds the state by its name.
    live->m_rulesManager.AddState(*new RecordingState("Frontend"));
    live->m_rulesManager.ChangeState("Frontend");
}

void RecordingGame::InitialiseBehindLoadingScreenThread(
    std::vector<std::string>&, std::vector<std::string>&, std::vector<std::string>& textures,
    std::vector<std::string>&, std::vector<std::string>&,
    std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>&)
{
    Trace().push_back("game.lists");
    // Appends, so textures already listed are kept; the other lists are left alone.
    textures.insert(textures.end(), m_textures.begin(), m_textures.end());
}

void RecordingGame::LoadingScreenInit()
{
    Trace().push_back("game.LoadingScreenInit");
}

void RecordingGame::LoadingScreenRender(float, float progress)
{
    Trace().push_back("game.LoadingScreenRender");
    m_progress.push_back(progress);
}

void RecordingGame::LoadingScreenRelease()
{
    Trace().push_back("game.LoadingScreenRelease");
}

void RecordingGame::TickTune(float dt)
{
    // Stored on every call; m_recordTicks mutes only the trace entry, which keeps long runs from
    // flooding the trace.
    m_tuneDts.push_back(dt);
    if (m_recordTicks)
    {
        Trace().push_back("game.TickTune");
    }
}

void RecordingGame::Tick(float dt)
{
    m_tickDts.push_back(dt);
    Trace().push_back("game.Tick");
}

void RecordingGame::ReleaseAll()
{
    Engine::Game_c* live = Engine::Game_c::m_currentScene.load();
    Trace().push_back("game.ReleaseAll live=" + (live != nullptr ? live->m_sceneName : std::string("none")));
}

std::shared_ptr<Engine::Camera::Camera_c> RecordingGame::CreateGameCamera()
{
    Trace().push_back("game.CreateGameCamera");
    return std::make_shared<RecordingCamera>();
}
} // namespace GameTest
