#pragma once
// The bomber, a heavy craft that carries bombs or sidewinders under its wings ("Aircraft",
// "Bomber"). Every live bomber is in the bomber registry, in creation order.
//
// Built so far: identity, the payload kind and its name table, scale and the culling size of 150
// that the hero's auto-avoid reads. Not built yet: the navigation script, the layers, the payload
// itself, physics hits, sounds and the explosion; a bomber made here stands where it is put.
//
// Owned by the entity registry. GL thread only.
#include "engine/core/Autolist.h"
#include "engine/scene/entities/Entity.h"

namespace Gravlin::Entity
{
class EntityBomber_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityBomber_c>
{
public:
    // This class's registry (the entity base has one of its own, over every entity).
    using Registry = Engine::Templates::Autolist<EntityBomber_c>;

    struct Types
    {
        enum Enum
        {
            Bombs = 0,
            Sidewinders = 1,
        };
    };
    static char const* const m_typeNames[2];

    EntityBomber_c(Types::Enum type, float scale);

    Types::Enum m_bomberType;

    // ---- set off by a blast (EntityHazards_blasts.cpp) ----
    // Removes the bomber with an explosion; force also takes one that is no longer alive.
    void ExplodeBomber(bool force);
};
} // namespace Gravlin::Entity
