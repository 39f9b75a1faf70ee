#pragma once
// The hero's state before the jump, "Waiting": he stands at the hatch and does nothing by himself;
// the front end moves and animates him from outside. Entering it locks his body's rotation, so
// nothing that pushes him turns him. Owned by the hero's state machine.
#include "engine/scene/entities/EntityState.h"

namespace Gravlin::Entity
{
class EntityStateGravlinWaiting_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateGravlinWaiting_c() : EntityState_c("Waiting") {}
    void OnEnter(Engine::Entity::Entity_c& hero) override;
};
} // namespace Gravlin::Entity
