#pragma once
// The game's on-screen sticks and buttons for the falling hero's pad. A steering or aiming stick
// takes any touch the input layer offers it; the canopy and fire buttons refuse touches on the
// player's own half of the screen (the left, or the right with SouthPaw), so that half stays the
// stick's. Made by the falling state, owned by the pad they are added to. GL thread only.
#include <box2d/box2d.h>

#include "engine/input/JoystickVirtual.h"

namespace Gravlin
{
class JoystickVirtualStickGravlin_c : public Engine::Controller::JoystickVirtualStick_c
{
public:
    using JoystickVirtualStick_c::JoystickVirtualStick_c;
    bool GetIsValidPositionToActivate(b2Vec2 const& screenPosition) const override;
};
} // namespace Gravlin

// The canopy button and the fire button.
class JoystickVirtualButtonBullets_c : public Engine::Controller::JoystickVirtualButton_c
{
public:
    using JoystickVirtualButton_c::JoystickVirtualButton_c;
    // False without a game object, and on the player's side of the screen.
    bool GetIsValidPositionToActivate(b2Vec2 const& screenPosition) const override;
};
