#pragma once
// The flak marker entry (FLAK), with its own registry, and the flak marker's creation. GL thread only.
#include "engine/core/Autolist.h"
#include "game/entities/hazards/EntityTarget.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
class PhaseEntryFlak_c : public Engine::Templates::Autolist<PhaseEntryFlak_c>, public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
    // A new flak marker tracking the game's hero, or tracking nothing when there is none. Owned by the
    // entity list.
    static Entity::EntityTarget_c* CreateFlak();
};
} // namespace Gravlin
