#pragma once
// The game's 21 control events as the game object registers them on the boot's pad, for the input
// tests and the input benchmark (the game itself comes later).
#include <string>
#include <vector>

#include "engine/input/ControllerEventDispatcher.h"

namespace InputTest
{
using namespace Engine::Controller;

// The game's table: 21 events in registration order.
inline void RegisterGameEvents(ControllerEventDispatcher_c& d)
{
    d.RegisterEvent("START_GAME", *new buttonOneShot_c<PAD_BUTTON::START>());
    d.RegisterEvent("PAUSE", *new buttonOneShot_c<PAD_BUTTON::START>());
    d.RegisterEvent("MOVE_BEXO_X", *new StickNorm_c<STICK_SIDE::LEFT, STICK_AXIS::X, EXTENTS::WHOLE>(0.0f));
    d.RegisterEvent("MOVE_BEXO_Y", *new StickNorm_c<STICK_SIDE::LEFT, STICK_AXIS::Y, EXTENTS::WHOLE>(0.0f));
    d.RegisterEvent("MOVE_GUN_X", *new StickNorm_c<STICK_SIDE::LEFT, STICK_AXIS::X, EXTENTS::WHOLE>(0.0f));
    d.RegisterEvent("MOVE_GUN_Y", *new StickNorm_c<STICK_SIDE::LEFT, STICK_AXIS::Y, EXTENTS::WHOLE>(0.0f));
    d.RegisterEvent("MOVE_GUN_ROTATE_X",
                    *new StickNorm_c<STICK_SIDE::RIGHT, STICK_AXIS::X, EXTENTS::WHOLE>(0.0f));
    d.RegisterEvent("MOVE_GUN_ROTATE_Y",
                    *new StickNorm_c<STICK_SIDE::RIGHT, STICK_AXIS::Y, EXTENTS::WHOLE>(0.0f));
    d.RegisterEvent("CHUTE", *new buttonPress_c<Engine::Controller::PAD_BUTTON::A>());
    d.RegisterEvent("CHUTE_RELEASED", *new buttonReleased_c<Engine::Controller::PAD_BUTTON::A>());
    d.RegisterEvent("FIRE", *new buttonPress_c<PAD_BUTTON::RIGHT_TRIGGER>());
    d.RegisterEvent("DOG_1_ABILITY", *new buttonPress_c<PAD_BUTTON::B>());
    d.RegisterEvent("DOG_2_ABILITY", *new buttonPress_c<PAD_BUTTON::X>());
    d.RegisterEvent("DOG_WHISTLE", *new buttonOneShot_c<PAD_BUTTON::LEFT_SHOULDER>());
    d.RegisterEvent("MENU_SELECT", *new buttonPress_c<Engine::Controller::PAD_BUTTON::A>());
    d.RegisterEvent("MENU_SELECT_RELEASED", *new buttonReleased_c<Engine::Controller::PAD_BUTTON::A>());
    d.RegisterEvent("MENU_UP",
                    *new StickOneShot_c<STICK_SIDE::LEFT, STICK_AXIS::Y, EXTENTS::POSITIVE>(0.5f, 0.5f));
    d.RegisterEvent("MENU_DOWN",
                    *new StickOneShot_c<STICK_SIDE::LEFT, STICK_AXIS::Y, EXTENTS::NEGATIVE>(-0.5f, -0.5f));
    d.RegisterEvent("MENU_LEFT",
                    *new StickOneShot_c<STICK_SIDE::LEFT, STICK_AXIS::X, EXTENTS::NEGATIVE>(-0.5f, -0.5f));
    d.RegisterEvent("MENU_RIGHT",
                    *new StickOneShot_c<STICK_SIDE::LEFT, STICK_AXIS::X, EXTENTS::POSITIVE>(0.5f, 0.5f));
    d.RegisterEvent("TV_MENU_SCROLL",
                    *new StickNorm_c<STICK_SIDE::RIGHT, STICK_AXIS::Y, EXTENTS::WHOLE>(0.0f));
}

inline std::vector<std::string> const kGameEvents = {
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
} // namespace InputTest
