#pragma once
// The flak marker entry, with its own registry. What exists now: the kind under its name; its spawn
// is not built, so none is made yet.
#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
// The flak marker (FLAK).
class PhaseEntryFlak_c : public Engine::Templates::Autolist<PhaseEntryFlak_c>, public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
};
} // namespace Gravlin
