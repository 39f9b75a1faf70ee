#pragma once
// The coin phase entry, as far as others call it: the spawn of one coin (formations, the coin cells
// of mine formations and the love blast's charmed biplanes call it). GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
namespace Entity
{
class EntityCoin_c;
}

class PhaseEntryCoins_c : public Engine::Templates::Autolist<PhaseEntryCoins_c>, public PhaseEntry_c
{
public:
    // Joins this kind's registry, then files itself as an entry (its spawn is not built yet).
    using PhaseEntry_c::PhaseEntry_c;

    // A new coin (owned by the entity list) drifting at relativeSpeed x speedScale (x 1 when
    // speedScale is 0) times the fall speed after delay seconds (scaled by the time modifier).
    static Entity::EntityCoin_c* SpawnCoin(b2Vec2 const& position, float direction, float swaySpeed,
                                           float swayAmplitude, bool gold, float relativeSpeed, float delay,
                                           float speedScale);
};
} // namespace Gravlin
