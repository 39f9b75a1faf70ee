#pragma once
// The hero's five death states ("Dying", "Explode", "FaceSplat", "FallOnFire", "Eviscerate"), as
// far as they are built: each locks the body's rotation and marks the hero for removal on entry, so
// the run ends when the falling state's death check sends him here. Their animations, effects,
// sounds and statistics are not built. Owned by the hero's state machine.
#include <string>

#include "engine/scene/entities/EntityState.h"

namespace Gravlin::Entity
{
class EntityStateGravlinDeath_c : public Engine::Entity::EntityState_c
{
public:
    explicit EntityStateGravlinDeath_c(std::string const& name) : EntityState_c(name) {}
    void OnEnter(Engine::Entity::Entity_c& hero) override;
};
} // namespace Gravlin::Entity
