#pragma once
// The coin phase entries: one per coin shape of the formation tables, each stamping its grid of coins
// along the bottom edge (16 columns W/15 apart); and the spawn of one coin, which the mine formations
// and the love blast's charmed biplanes call too. GL thread only.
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
    // Joins this kind's registry, then files itself as an entry.
    using PhaseEntry_c::PhaseEntry_c;

    static constexpr float m_defaultRelativeSpeed = 1.5f; // every coin entry's speed

    // Stamps the shape of its count index: gold coins while the hero carries the pirate pal. No
    // sound, no warning; the relative-speed spring is left alone.
    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }
    bool IsFinished() override { return PassedScreenThreshold(0.5f, 4.0f, false); }

    // A new coin (owned by the entity list) drifting at relativeSpeed x speedScale (x 1 when
    // speedScale is 0) times the fall speed after delay seconds (scaled by the time modifier).
    static Entity::EntityCoin_c* SpawnCoin(b2Vec2 const& position, float direction, float swaySpeed,
                                           float swayAmplitude, bool gold, float relativeSpeed, float delay,
                                           float speedScale);
};
} // namespace Gravlin
