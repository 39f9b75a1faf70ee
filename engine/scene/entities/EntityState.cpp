// Entity state machines: forwarding of the per-frame entity hooks to the current state, the exit
// run at entity destruction, and the two stock states.
#include "engine/scene/entities/EntityState.h"

#include <cmath>

#include "engine/core/Maths.h"
#include "engine/scene/entities/Entity.h"

namespace Engine::Entity
{

int EntityStateRandomImpluseTest_c::m_counter = 0;

EntityState_c* EntityStateManager_c::GetCurrentEntityState() const
{
    // Entity_c::AddState files EntityState_c objects only.
    return static_cast<EntityState_c*>(GetState(GetCurrentStateName()));
}

void EntityStateManager_c::PrePhysicsStepTick(Entity_c& entity, float dt)
{
    if (EntityState_c* state = GetCurrentEntityState())
    {
        state->PrePhysicsStepTick(entity, dt);
    }
}

void EntityStateManager_c::ProcessMovement(Entity_c& entity, float dt)
{
    if (EntityState_c* state = GetCurrentEntityState())
    {
        state->ProcessMovement(entity, dt);
    }
}

void EntityStateManager_c::PostPhysicsStepTick(Entity_c& entity, float dt)
{
    if (EntityState_c* state = GetCurrentEntityState())
    {
        state->PostPhysicsStepTick(entity, dt);
    }
}

void EntityStateManager_c::ExitForDestruction()
{
    ChangeState(std::string()); // the empty name only exits the current state
    SetOwner(nullptr);          // the base destructor exits only with an owner
}

void EntityStateRandomImpluseTest_c::ProcessMovement(Entity_c& entity, float)
{
    if (m_counter != 0)
    {
        --m_counter;
        return;
    }
    m_counter = 60;
    b2Body* body = entity.GetPhysicsBody();
    if (body == nullptr || body->GetType() == b2_staticBody)
    {
        return;
    }
    float const speed = 5.0f * Engine::Maths::RandomFloatNormalised();
    float const angle = entity.GetRotation() * 0.017453292f;
    body->SetLinearVelocity(b2Vec2(speed * std::sin(angle), speed * std::cos(angle)));
}

} // namespace Engine::Entity
