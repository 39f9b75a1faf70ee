#pragma once
// The hero entity. What exists now: the entity with its name and type ("Gravlin", "PLAYER"), so the
// game object can hold and test the hero of a run; his states, steering and deaths are not built, and
// nothing creates a hero yet.
#include "engine/scene/entities/Entity.h"

namespace Gravlin::Entity
{
class EntityGravlin_c : public Engine::Entity::Entity_c
{
public:
    EntityGravlin_c() : Entity_c("Gravlin", "PLAYER") {}
    ~EntityGravlin_c() override = default;
};
} // namespace Gravlin::Entity
