// The waiting state: the body keeps its angle (fixed rotation, whose set-up also resets the mass).
#include "game/entities/player/EntityStateGravlinWaiting.h"

#include <box2d/box2d.h>

#include "engine/scene/entities/Entity.h"

namespace Gravlin::Entity
{
void EntityStateGravlinWaiting_c::OnEnter(Engine::Entity::Entity_c& hero)
{
    if (b2Body* body = hero.GetPhysicsBody())
    {
        body->SetFixedRotation(true);
        body->SetAngularVelocity(0.0f);
    }
}
} // namespace Gravlin::Entity
