#pragma once
// What the engine's services read of the main game layer: the device values and the interface scale
// that the boot sets, the total game time, grey mode, and the live layer with its game camera, its
// effects and menu managers and its pause flag. `Engine::Game_c` (engine/main) derives from this and fills it
// in, so the scene, input, menus and audio never include the main layer. GL thread only.
#include <atomic>
#include <memory>

#include "platform/stage/Layer.h"
#include "platform/stage/Types.h"

namespace Engine
{
namespace Camera
{
class Camera_c;
}
namespace Effects
{
class EffectsManager;
}
namespace Menu
{
class MenuManager;
}

class GameBase_c : public Stage::Layer
{
public:
    static std::atomic<GameBase_c*> m_currentScene; // borrowed: the live layer (the scene holds it)
    static float m_totalGameTime;                   // seconds, sum of the raw (unclamped) frame times
    static unsigned int m_deviceBaseMemory;
    static bool m_useHiDefTextures;
    static float m_deviceAspectRatio;
    static float m_deviceScaleX;
    static float m_deviceScaleY;
    static float m_deviceScaleNarrowest; // the interface scale
    static bool m_greyModeEnabled;
    static bool m_isGreyModeOn;

    static float GetNarrowestWinLength();
    static float GetWidestWinLength();

    static Stage::Color4F ConvertToGrey(Stage::Color4F colour);
    static Stage::Color3B ConvertToGrey(Stage::Color3B colour);
    // Grey conversion while m_greyModeEnabled and m_isGreyModeOn are both true, else unchanged.
    static Stage::Color4F ConvertToGreyIfNeeded(Stage::Color4F colour);
    static Stage::Color3B ConvertToGreyIfNeeded(Stage::Color3B colour);

    // The live scene's game camera; null without a scene or before the game gave one. Borrowed.
    static Camera::Camera_c* GetCurrentCamera();

    // The live layer's effects manager and menu manager (both owned by the layer).
    virtual Effects::EffectsManager& GetEffectsManager() = 0;
    virtual Menu::MenuManager& GetMenuManager() = 0;

    std::shared_ptr<Camera::Camera_c> m_gameCamera; // shared with the game
    bool m_paused = false;

protected:
    GameBase_c() = default;
    ~GameBase_c() override = default;
};
} // namespace Engine
