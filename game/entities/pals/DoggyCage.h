#pragma once
// Freeing a pal, the way a pal cage frees one when the hero reaches it: the pal of the kind is made at
// the cage (three quarters of the cage's scale), the oldest of two pals already following is sent
// away, and the new pal takes the hero's slot of its kind with a fresh stamp. Used by the tests and
// the headless runs until the cage balloons exist, and by those balloons then.
#include <box2d/box2d.h>

#include "game/entities/pals/EntityDoggy.h"

namespace Gravlin::Entity
{
// At most this many pals follow the hero.
constexpr int kMaxFollowingPals = 2;

// A new pal of the kind at the position, owned by the entity list; null (logged) for a kind whose
// class is not built, or outside 0..8.
EntityDoggy_c* CreateDoggy(EntityDoggy_c::Type::Enum type, b2Vec2 const& position, float scale);

// Frees a pal of the kind beside the current hero; null (logged, nothing changed) without a living
// hero or for a kind CreateDoggy cannot make. A pal already in the kind's slot is sent away first.
EntityDoggy_c* FreeDoggyFromCage(EntityDoggy_c::Type::Enum type, b2Vec2 const& cagePosition, float cageScale);
} // namespace Gravlin::Entity
