#pragma once
// What the input classes read of the live scene: its game camera and its menus. Both answer as for
// no scene while none is live.
#include <box2d/box2d.h>

#include "engine/core/Game.h"
#include "engine/scene/Camera.h"

namespace Engine::Controller
{
// The live scene's camera, null without one. Borrowed.
inline Camera::Camera_c* CurrentCamera()
{
    return Game_c::GetCurrentCamera();
}

// A touch at this screen point lies over a button of the live scene's menus.
inline bool IsOverMenuButton(b2Vec2 const& screenPosition)
{
    Game_c const* scene = Game_c::m_currentScene.load(std::memory_order_acquire);
    return scene != nullptr && scene->m_menuManager.IsOverButton(screenPosition);
}
} // namespace Engine::Controller
