#pragma once
// The headless host's game object: the smallest honest Engine::SpecificGame_i. Its boot declares the
// drawing layers a game declares; it loads no assets; its loading screen is the engine's logo loading
// screen, whose fixed running time decides when loading may end. GL thread only, except
// LoadingScreenHasFinished (the loading thread; the screen's clock and the jingle gate are atomic).
#include <memory>
#include <string>
#include <vector>

#include "engine/main/LoadingScreen.h"
#include "engine/main/GameInterface.h"

namespace Headless
{
class TestGame_c : public Engine::SpecificGame_i
{
public:
    // Declares the drawing layers once, back to front.
    void BootInitialise() override;
    // Empty lists: the scene has nothing to load but the loading screen's own images.
    void InitialiseBehindLoadingScreenThread(
        std::vector<std::string>& singleSpriteSheets, std::vector<std::string>& animatedSpriteSheets,
        std::vector<std::string>& textures, std::vector<std::string>& particleSystems,
        std::vector<std::string>& physicsShapes,
        std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>& fonts) override;
    void LoadingScreenInit() override;
    void LoadingScreenRender(float dt, float progress) override;
    void LoadingScreenRelease() override;
    bool LoadingScreenHasFinished() override;
    std::string const& GetGameName() const override { return m_name; }
    std::string GetFullAudioPath(std::string const& name) const override;
    void TickTune(float dt) override;
    void Tick(float dt) override;
    void ReleaseAll() override;
    void OnAppBecomingInactive() override {}
    void OnAppBecomingActive() override {}
    std::shared_ptr<Engine::Camera::Camera_c> CreateGameCamera() override;

    Engine::LoadingScreen_c const& GetLoadingScreen() const { return m_loadingScreen; }
    // Frames the game has ticked since its scene was initialised.
    unsigned long long GetTickCount() const { return m_ticks; }

private:
    std::string m_name = "TestGame";
    Engine::LoadingScreen_c m_loadingScreen;
    unsigned long long m_ticks = 0;
};
} // namespace Headless
