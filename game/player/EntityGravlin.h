#pragma once
// The hero entity. What exists now: the entity with its name and type ("Gravlin", "PLAYER"), so the
// game object can hold and test the hero of a run, and his fast-fall flag and trail as the dive sound
// calls them (the flag is only what a caller sets; the trail is counted, nothing is drawn); his
// states, steering and deaths are not built, and nothing creates a hero yet.
#include "engine/scene/entities/Entity.h"

namespace Gravlin::Entity
{
class EntityGravlin_c : public Engine::Entity::Entity_c
{
public:
    EntityGravlin_c() : Entity_c("Gravlin", "PLAYER") {}
    ~EntityGravlin_c() override = default;

    bool IsInFastfall() const { return m_inFastfall; }
    // Would start the fast-fall trail; counts the calls.
    void TriggerFastfallTrail() { ++m_fastfallTrails; }

    bool m_inFastfall = false;
    unsigned m_fastfallTrails = 0;
};
} // namespace Gravlin::Entity
