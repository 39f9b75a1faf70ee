#pragma once
// The rules state machine of one scene layer: the game's screens ("Frontend", "MainGame", ...) as
// states over the game object. The layer sets the owner before any state is registered and runs
// Tick(dt) once per frame; states are created with new by the game and owned from AddState on.

#include "engine/core/FSM.h"
#include "engine/main/GameInterface.h"

namespace Engine
{

// Base of every rules state.
class RulesState_i : public FSMState_i<SpecificGame_i>
{
public:
    using FSMState_i<SpecificGame_i>::FSMState_i;
};

class RulesManager_c : public FSM_c<SpecificGame_i>
{
};

extern template class FSM_c<SpecificGame_i>;

} // namespace Engine
