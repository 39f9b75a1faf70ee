// The least death state: the hero leaves at the end of this frame's post-physics pass.
#include "game/entities/player/EntityStateGravlinDeath.h"

#include <box2d/box2d.h>

#include "engine/scene/entities/Entity.h"

namespace Gravlin::Entity
{
void EntityStateGravlinDeath_c::OnEnter(Engine::Entity::Entity_c& hero)
{
    if (b2Body* body = hero.GetPhysicsBody())
    {
        body->SetFixedRotation(true);
    }
    hero.SetLifeState(Engine::Entity::LifeState::ToRemove);
}
} // namespace Gravlin::Entity
