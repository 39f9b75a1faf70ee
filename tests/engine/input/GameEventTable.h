#pragma once
// The game's 21 control events as the game object registers them on the boot's pad, for the input
// tests and the input benchmark: the game's own table, so these tests read what the game registers.
#include <string>
#include <vector>

#include "engine/input/ControllerEventDispatcher.h"
#include "game/core/GameControlEvents.h"

namespace InputTest
{
inline void RegisterGameEvents(Engine::Controller::ControllerEventDispatcher_c& d)
{
    Gravlin::ControlEvents::Register(d);
}

// In registration order.
inline std::vector<std::string> const kGameEvents(Gravlin::ControlEvents::kNames.begin(),
                                                  Gravlin::ControlEvents::kNames.end());
} // namespace InputTest
