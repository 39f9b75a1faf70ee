// The flak entry and the flak marker's creation.
#include "game/phases/PhaseEntryFlak.h"

#include "engine/main/Game.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin
{
// The marker must join the spawned list, since the entry counts as finished once it is gone.
void PhaseEntryFlak_c::Spawn()
{
    AddSpawned(CreateFlak());
}

Entity::EntityTarget_c* PhaseEntryFlak_c::CreateFlak()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c* const hero = game != nullptr ? game->GetGravlin() : nullptr;
    // The hero may be null here; the marker is created all the same.
    return new Entity::EntityTarget_c(hero);
}
} // namespace Gravlin
