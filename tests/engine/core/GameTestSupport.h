#pragma once
// A recording game object, camera, pad and rules state for the main game layer's tests, and a
// fixture that runs scenes through the stage's scene runner on the null backend.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/RulesManager.h"
#include "engine/core/GameInterface.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Camera.h"

namespace GameTest
{
// Every recorded call, in order.
std::vector<std::string>& Trace();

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
    std::vector<std::string> m_textures; // handed over as textures to load
    std::vector<float> m_progress;       // every progress the loading screen was shown
    std::vector<float> m_tuneDts;
    std::vector<float> m_tickDts;
    bool m_recordTicks = true;
    std::string m_name = "TestGame";
};
} // namespace GameTest
