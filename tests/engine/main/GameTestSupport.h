#pragma once
// A recording game object, camera, pad and rules state for the main game layer's tests, and a
// fixture that runs scenes through the stage's scene runner on the null backend.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/main/Game.h"
#include "engine/main/RulesManager.h"
#include "engine/main/GameInterface.h"
#include "engine/input/Joystick.h"
#include "engine/scene/camera/Camera.h"

namespace GameTest
{
// Every recorded call, in order.
std::vector<std::string>& Trace();
// Appends what to the trace, after an "audio.tick" entry when the audio core has ticked since the
// last entry: the trace shows where in the frame the audio tick ran.
void Record(std::string const& what);
// Empties the trace; the audio ticks so far count as seen.
void ClearTrace();

class RecordingCamera : public Engine::Camera::Camera_c
{
public:
    void PrePhysicsStepTick(float dt) override;
    void ProcessMovement(float dt) override;
    void PostPhysicsStepTick(float dt) override;
};

class RecordingPad : public Engine::Controller::Joystick_c
{
public:
    void ReadHardware(float dt) override;
};

class RecordingState : public Engine::RulesState_i
{
public:
    explicit RecordingState(std::string name) : Engine::RulesState_i(std::move(name)) {}
    void OnEnter(Engine::SpecificGame_i& owner) override;
    void Tick(Engine::SpecificGame_i& owner, float dt) override;
    void OnExit(Engine::SpecificGame_i& owner) override;
};

class RecordingGame : public Engine::SpecificGame_i
{
public:
    void Initialise() override;
    void InitialiseBehindLoadingScreenThread(
        std::vector<std::string>& single, std::vector<std::string>& animated,
        std::vector<std::string>& textures, std::vector<std::string>& particles,
        std::vector<std::string>& physics,
        std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>& fonts) override;
    void LoadingScreenInit() override;
    void LoadingScreenRender(float dt, float progress) override;
    void LoadingScreenRelease() override;
    bool LoadingScreenHasFinished() override { return m_finished.load(); }
    std::string const& GetGameName() const override { return m_name; }
    std::string GetFullAudioPath(std::string const& name) const override { return name; }
    void TickTune(float dt) override;
    void Tick(float dt) override;
    void ReleaseAll() override;
    void OnAppBecomingInactive() override {}
    void OnAppBecomingActive() override {}
    std::shared_ptr<Engine::Camera::Camera_c> CreateGameCamera() override;

    std::atomic<bool> m_finished{true};
    // Handed over as the six lists to load, every scene.
    std::vector<std::string> m_single;
    std::vector<std::string> m_animated;
    std::vector<std::string> m_textures;
    std::vector<std::string> m_particles;
    std::vector<std::string> m_physics;
    std::vector<Engine::Debug::DebugDraw_c::FontDescription const*> m_fonts;
    std::function<void()> m_onTick;       // runs inside Tick, after it is recorded
    std::function<void()> m_onInitialise; // runs at the end of Initialise
    std::vector<float> m_progress;        // every progress the loading screen was shown
    std::vector<float> m_tuneDts;
    std::vector<float> m_tickDts;
    bool m_recordTicks = true;
    std::string m_name = "TestGame";
};

// Runs scenes of a recording game through the stage's scene runner on the null backend, in a
// 1280 x 720 window, after one engine boot per suite.
class LayerFixture : public ::testing::Test
{
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static void Frame(float dt = kFrame);
    static Engine::Game_c* Live() { return Engine::Game_c::GetCurrentScene(); }
    static void Start(std::string const& name = "TestLevel");
    // Frames until the layer is initialised (the loading thread sleeps between its steps).
    static bool RunUntilInitialised();
    // Waits, without drawing frames, until the loading thread has set the loaded flag.
    static bool WaitForLoaded();
    static std::vector<std::string> TraceOfOneFrame(float dt = kFrame);

    RecordingGame m_game;
};
} // namespace GameTest
