#pragma once
// What the input classes read of the live scene: its game camera and its menus. Both answer as for
// no scene while none is live.
#include <box2d/box2d.h>

#include "engine/core/GameBase.h"
#include "engine/menu/MenuManager.h"
#include "engine/scene/camera/Camera.h"

namespace Engine::Controller
{
// The live scene's camera, null without one. Borrowed.
inline Camera::Camera_c* CurrentCamera()
{
    return GameBase_c::GetCurrentCamera();
}

// A touch at this screen point lies over a button of the live scene's menus.
inline bool IsOverMenuButton(b2Vec2 const& screenPosition)
{
    GameBase_c* scene = GameBase_c::m_currentScene.load(std::memory_order_acquire);
    return scene != nullptr && scene->GetMenuManager().IsOverButton(screenPosition);
}
} // namespace Engine::Controller
