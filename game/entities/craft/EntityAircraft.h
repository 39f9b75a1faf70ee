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

    // ---- sent down by a blast or charmed by a love blast (EntityHazards_blasts.cpp) ----
    // Starts the biplane's last dive, towards attractor when given; false (nothing changes) when it
    // is already going down and force is not set. explode removes it at once with an explosion.
    bool StartNoseDive(Engine::Entity::Entity_c* attractor, bool force, bool explode, bool inLove);
    bool m_isNoseDiving = false;
    bool m_inLove = false;
    Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_diveAttractor;
};
} // namespace Gravlin::Entity
