#pragma once
// The biplane, the commonest enemy craft ("Aircraft", "Fokker"). Every live biplane is in the
// biplane registry, in creation order.
//
// Built so far: identity, speed, scale, energy and the culling size of 150 that the hero's
// auto-avoid reads. Not built yet: the navigation script and its springs, the layers, physics hits,
// guns, sounds and the nose dive; a biplane made here stands where it is put.
//
// Owned by the entity registry. GL thread only.
#include "engine/core/Autolist.h"
#include "engine/scene/entities/Entity.h"

namespace Gravlin::Entity
{
class EntityAircraft_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityAircraft_c>
{
public:
    // This class's registry (the entity base has one of its own, over every entity).
    using Registry = Engine::Templates::Autolist<EntityAircraft_c>;

    static float const m_startEnergy;

    EntityAircraft_c(float scale, float speed);

    float m_speed; // pixels per second
};
} // namespace Gravlin::Entity
