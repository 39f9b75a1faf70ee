#pragma once
// The fighter formation entries, with their own registry. What exists now: the kind under its name;
// its spawn is not built, so none is made yet.
#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
// Fighter formations (FOKKER).
class PhaseEntryFokkers_c : public Engine::Templates::Autolist<PhaseEntryFokkers_c>, public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};
} // namespace Gravlin
