#pragma once
// The flak phase entry, as far as others call it: the flak marker's creation. GL thread only.
#include "game/entities/hazards/EntityTarget.h"

namespace Gravlin
{
class PhaseEntryFlak_c
{
public:
    // A new flak marker tracking the game's hero, or tracking nothing when there is none. Owned by the
    // entity list.
    static Entity::EntityTarget_c* CreateFlak();
};
} // namespace Gravlin
