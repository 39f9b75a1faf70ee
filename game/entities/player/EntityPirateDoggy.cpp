// The pirate pal, as far as the hero and the spin state need it (see the header).
#include "game/entities/player/EntityPirateDoggy.h"

namespace Gravlin::Entity
{
EntityPirateDoggy_c::EntityPirateDoggy_c(b2Vec2 const& position, float scale)
    : EntityDoggy_c(Type::DoggyPirate, position, scale, std::string())
{
}
} // namespace Gravlin::Entity
