#pragma once
// The flak marker entry (FLAK), with its own registry, and the flak marker's creation. Running the
// entry places one marker that follows the hero and calls the flak rockets on him; the entry is
// finished once the marker is gone. GL thread only.
#include "engine/core/Autolist.h"
#include "game/entities/hazards/EntityTarget.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
class PhaseEntryFlak_c : public Engine::Templates::Autolist<PhaseEntryFlak_c>, public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;

    // One marker, tracked in the spawned list; the relative-speed spring is left alone.
    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }

    // A new flak marker tracking the game's hero, or tracking nothing when there is none. Owned by the
    // entity list.
    static Entity::EntityTarget_c* CreateFlak();
};
} // namespace Gravlin
