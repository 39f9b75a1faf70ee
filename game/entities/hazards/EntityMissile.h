#pragma once
// The missile, a large rocket launched across the screen ("Missile", "Missile"). Every live missile
// is in the missile registry, in creation order.
//
// Built so far: identity, heading, start delay, the scale of 3.5, energy, the culling size of 120
// that the hero's auto-avoid reads, and SnapPosition, which also sets the straight-line base
// position. Not built yet: the flight and its weave, the layer, physics hits, sounds and the
// explosion; a missile made here stands where it is put.
//
// Owned by the entity registry. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/scene/entities/Entity.h"

namespace Gravlin::Entity
{
class EntityMissile_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityMissile_c>
{
public:
    // This class's registry (the entity base has one of its own, over every entity).
    using Registry = Engine::Templates::Autolist<EntityMissile_c>;

    static float const m_startEnergy;
    static float const m_velocity;
    static float const m_scale;

    // heading in degrees; startDelay in seconds before the missile flies.
    EntityMissile_c(float heading, float startDelay);

    void SnapPosition(b2Vec2 const& position) override;

    float m_startDelay;
    b2Vec2 m_basePosition{0.0f, 0.0f};
    float m_heading;

    // ---- set off by a blast (EntityHazards_blasts.cpp) ----
    // Removes the missile with an explosion; force also takes one that is no longer alive.
    void ExplodeMissile(bool force);
};
} // namespace Gravlin::Entity
