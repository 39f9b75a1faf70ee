#pragma once
// The engine layer's only view of the game: the one game object implements this interface and the
// engine drives it through these slots (boot, asset lists, loading screen, per-frame ticks, release,
// camera). Everything is called on the GL thread except LoadingScreenHasFinished (loading thread).

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/drawing/DebugDraw.h"

namespace Engine::Camera
{
class Camera_c;
}

namespace Engine
{

class SpecificGame_i
{
public:
    // Never called in the product: the game object lives until the library is unloaded.
    virtual ~SpecificGame_i() = default;

    // Once at launch, after the engine boot.
    virtual void BootInitialise() {}
    // At the end of every scene's loading.
    virtual void Initialise() {}
    // Once per scene on the GL thread, before the loading thread starts: appends the names of the
    // assets to load to the six lists. The font descriptions must outlive the load.
    virtual void InitialiseBehindLoadingScreenThread(
        std::vector<std::string>& singleSpriteSheets, std::vector<std::string>& animatedSpriteSheets,
        std::vector<std::string>& textures, std::vector<std::string>& particleSystems,
        std::vector<std::string>& physicsShapes,
        std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>& fonts) = 0;
    // Before InitialiseBehindLoadingScreenThread, once per scene.
    virtual void LoadingScreenInit() = 0;
    // Every frame of the loading phase; progress runs 0..1.
    virtual void LoadingScreenRender(float dt, float progress) = 0;
    // At the hand-off from the loading screen to the scene.
    virtual void LoadingScreenRelease() = 0;
    // Polled from the loading thread once everything is loaded; true lets the hand-off happen.
    virtual bool LoadingScreenHasFinished() = 0;
    // The asset root of the game.
    virtual std::string const& GetGameName() const = 0;
    // The full path of a named sound file; the engine layer does not call it.
    virtual std::string GetFullAudioPath(std::string const& name) const = 0;
    // First step of every frame tick, during loading too.
    virtual void TickTune(float dt) = 0;
    // Every frame tick once the layer is initialised.
    virtual void Tick(float dt) = 0;
    // First step of a scene release.
    virtual void ReleaseAll() = 0;
    // Host lifecycle hooks of the game; the engine layer does not call them.
    virtual void OnAppBecomingInactive() = 0;
    virtual void OnAppBecomingActive() = 0;
    // Once per scene, before the loading screen: the scene's world camera (shared with its users).
    virtual std::shared_ptr<Engine::Camera::Camera_c> CreateGameCamera() = 0;
};

} // namespace Engine
