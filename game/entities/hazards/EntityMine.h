#pragma once
// Mines: floating hazards that drift up past the falling hero, the spiked explosive mine and the
// helicopter mine under its rotor. Every live mine is in the mine registry, in creation order.
//
// Built so far: identity ("Mine", "Mine"), the kind, the can-hurt flag (a foreground mine that
// interacts; background scenery never does), position, scale and the culling size of 90 that the
// hero's auto-avoid reads. Not built yet: the fall-speed drift, rocking and sway, the rotor's kill
// zone, the physics hits, the sounds and the explosion; a mine made here stands where it is put.
//
// Owned by the entity registry (deleted by whoever clears the world). GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/scene/entities/Entity.h"

namespace Gravlin::Entity
{
class EntityMine_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityMine_c>
{
public:
    // This class's registry (the entity base has one of its own, over every entity).
    using Registry = Engine::Templates::Autolist<EntityMine_c>;

    struct Type
    {
        enum Enum
        {
            Explosive = 0,
            Helicopter = 1,
        };
    };
    static char const* const m_typeNames[2];
    static float const m_startEnergy;

    // interactive: a foreground mine that can hurt the hero (the inverse marks background scenery).
    EntityMine_c(bool interactive, Type::Enum type, b2Vec2 const& position, float scale);

    Type::Enum GetMineType() const { return m_mineType; }
    bool CanHurt() const { return m_interactive; }

    // ---- set off by a blast (EntityHazards_blasts.cpp) ----
    // Removes the mine with an explosion; force also takes one that is no longer alive.
    void ExplodeMine(bool force);

private:
    Type::Enum m_mineType;
    bool m_interactive;
};
} // namespace Gravlin::Entity
