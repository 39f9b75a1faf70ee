#pragma once
// The game's named control events: the 21 names the game reads (or may read) through the current pad,
// and the functor behind each on a pad that has no on-screen controls. The game object registers the
// whole table on the pad that is current when it is built (the boot's null pad, which has no input, so
// every event there reads false or 0 until something sets the pad's bits). GL thread only.
#include <array>
#include <string_view>

namespace Engine::Controller
{
class ControllerEventDispatcher_c;
}

namespace Gravlin::ControlEvents
{
// In registration order.
inline constexpr std::array<std::string_view, 21> kNames = {
    "START_GAME",
    "PAUSE",
    "MOVE_BEXO_X",
    "MOVE_BEXO_Y",
    "MOVE_GUN_X",
    "MOVE_GUN_Y",
    "MOVE_GUN_ROTATE_X",
    "MOVE_GUN_ROTATE_Y",
    "CHUTE",
    "CHUTE_RELEASED",
    "FIRE",
    "DOG_1_ABILITY",
    "DOG_2_ABILITY",
    "DOG_WHISTLE",
    "MENU_SELECT",
    "MENU_SELECT_RELEASED",
    "MENU_UP",
    "MENU_DOWN",
    "MENU_LEFT",
    "MENU_RIGHT",
    "TV_MENU_SCROLL",
};

// Files the 21 events on the dispatcher in the order of kNames, each with a new functor that the
// dispatcher owns from then on. A name the dispatcher already holds keeps its first functor.
void Register(Engine::Controller::ControllerEventDispatcher_c& events);

// The bool value of an event on the current pad: false when no pad is current or the name is not
// registered there. Allocates nothing.
bool ReadBool(std::string_view name);
// The float value of an event on the current pad, 0 in the same cases. Allocates nothing.
float ReadFloat(std::string_view name);
} // namespace Gravlin::ControlEvents
