// The rules state machine is the state machine over the game object; it is compiled once here so
// that every layer shares one instantiation.

#include "engine/main/RulesManager.h"

namespace Engine
{

template class FSM_c<SpecificGame_i>;

} // namespace Engine
