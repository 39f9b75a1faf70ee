#pragma once
// The pirate pal (kind 5). Only what the hero and the spin state read is here so far: the class, its
// registry and the flag the spin attack raises; the spin ability, its aim and its kills come with the
// rest of the pirate. Owned by the entity list like every pal. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "game/entities/player/EntityDoggy.h"

namespace Gravlin::Entity
{
class EntityPirateDoggy_c : public EntityDoggy_c, public Engine::Templates::Autolist<EntityPirateDoggy_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityPirateDoggy_c>;

    EntityPirateDoggy_c(b2Vec2 const& position, float scale);

    // Set by the spin state while the spin runs: the hero never collides with a spinning pirate.
    bool m_isSpinning = false;
};
} // namespace Gravlin::Entity
