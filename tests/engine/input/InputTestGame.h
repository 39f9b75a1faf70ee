#pragma once
// A minimal game object for the input tests and the input benchmark: nothing to show while loading,
// the on-screen pad's sheet of the generated asset pack to load, and a plain camera.
#include <memory>
#include <string>
#include <vector>

#include "engine/main/GameInterface.h"
#include "engine/scene/camera/Camera.h"

namespace InputTest
{
constexpr char const* kPadSheet = "Gravlin/Sprites/BexoPad";

class InputGame : public Engine::SpecificGame_i
{
public:
    void InitialiseBehindLoadingScreenThread(
        std::vector<std::string>&, std::vector<std::string>& animated, std::vector<std::string>&,
        std::vector<std::string>&, std::vector<std::string>&,
        std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>&) override
    {
        animated.push_back(kPadSheet);
    }
    void LoadingScreenInit() override {}
    void LoadingScreenRender(float, float) override {}
    void LoadingScreenRelease() override {}
    bool LoadingScreenHasFinished() override { return true; }
    std::string const& GetGameName() const override { return m_name; }
    std::string GetFullAudioPath(std::string const& name) const override { return name; }
    void TickTune(float) override {}
    void Tick(float) override {}
    void ReleaseAll() override {}
    void OnAppBecomingInactive() override {}
    void OnAppBecomingActive() override {}
    std::shared_ptr<Engine::Camera::Camera_c> CreateGameCamera() override
    {
        return std::make_shared<Engine::Camera::Camera_c>();
    }

private:
    std::string m_name = "InputTest";
};
} // namespace InputTest
