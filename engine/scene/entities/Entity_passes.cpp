// Entities: the pre-physics, movement and post-physics steps and the three static passes over the
// registry. Entities in life state 2 are skipped and deleted at the end of the post-physics pass:
// the one place where entities are deleted during a frame.
#include <vector>

#include "engine/core/DebugPrintf.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/entities/Entity.h"

namespace Engine::Entity
{

namespace
{
constexpr float kPixelsPerUnit = 32.0f;
constexpr float kRadToDeg = 57.29578f;
} // namespace

bool Entity_c::HasBodyWithMass() const
{
    return m_physicsBody != nullptr && m_physicsBody->GetMass() != 0.0f;
}

void Entity_c::TakeTransformFromBody()
{
    b2Vec2 const p = m_physicsBody->GetPosition();
    SetPositionNoPhysics(b2Vec2(p.x * kPixelsPerUnit, p.y * kPixelsPerUnit));
    if (m_rotateWithBody)
    {
        SetRotationNoPhysics(-(m_physicsBody->GetAngle() * kRadToDeg));
    }
}

void Entity_c::PrePhysicsStepTick(float dt)
{
    if (m_pendingScaleDelta.x != 0.0f || m_pendingScaleDelta.y != 0.0f)
    {
        SetScale(m_baseScaleX + m_pendingScaleDelta.x, m_baseScaleY + m_pendingScaleDelta.y);
        m_pendingScaleDelta = b2Vec2(0.0f, 0.0f);
        m_scaleDirty = true;
    }
    else if (m_scaleDirty)
    {
        SetScale(m_baseScaleX, m_baseScaleY);
    }
    m_age += dt;
    m_previousPosition = GetPosition();
    if (HasBodyWithMass())
    {
        TakeTransformFromBody();
    }
    if (m_hitReactPeriod > 0.0f)
    {
        m_hitReactPeriod = m_hitReactPeriod - dt > 0.0f ? m_hitReactPeriod - dt : 0.0f;
    }
    m_stateManager.PrePhysicsStepTick(*this, dt);
}

void Entity_c::ProcessMovement(float dt)
{
    m_stateManager.ProcessMovement(*this, dt);
}

void Entity_c::PostPhysicsStepTick(float dt)
{
    if (HasBodyWithMass())
    {
        TakeTransformFromBody();
    }
    else if (m_positionOffset.x != 0.0f || m_positionOffset.y != 0.0f)
    {
        SetPositionNoPhysics(m_position); // the sprite shows the offset
    }
    m_stateManager.PostPhysicsStepTick(*this, dt);
    b2Vec2 const position = GetPosition();
    m_hasMoved = position.x != m_previousPosition.x || position.y != m_previousPosition.y;
    m_positionOffset = b2Vec2(0.0f, 0.0f);
}

void Entity_c::RunStateLoop(float dt)
{
    // Applies pending changes and ticks the current state, again while that tick requested a
    // change, so a state requested inside a tick is entered and ticked this frame.
    m_stateManager.Tick(dt);
}

void Entity_c::PrePhysicsStepTickAll(float dt)
{
    ForEach(
        [dt](Entity_c& entity)
        {
            if (entity.m_lifeState == LifeState::ToRemove)
            {
                return;
            }
            entity.Edit();
            entity.RunStateLoop(dt);
            entity.PrePhysicsStepTick(dt);
        });
}

void Entity_c::ProcessMovementAll(float dt)
{
    ForEach(
        [dt](Entity_c& entity)
        {
            if (entity.m_lifeState != LifeState::ToRemove)
            {
                entity.ProcessMovement(dt);
            }
        });
}

void Entity_c::PostPhysicsStepTickAll(float dt)
{
    // The list of entities to delete borrows the storage of the last pass, so a frame that removes
    // nothing (or no more than before) allocates nothing. A pass started from inside this one (a
    // destructor releasing the scene) finds the spare storage taken and uses its own.
    static auto* const s_spare = new std::vector<Entity_c*>(); // lives until the process ends
    std::vector<Entity_c*> doomed;                             // borrowed until deleted below
    doomed.swap(*s_spare);
    ForEach(
        [dt, &doomed](Entity_c& entity)
        {
            if (entity.m_lifeState != LifeState::ToRemove)
            {
                entity.PostPhysicsStepTick(dt);
            }
            if (Debug::DEBUG_DISPLAY_MODE == 14)
            {
                entity.DrawCullingShape();
            }
            // Also when the step just above marked the entity.
            if (entity.m_lifeState == LifeState::ToRemove)
            {
                // By index: a functor may add functors to the entity it is told about.
                for (std::size_t i = 0; i < entity.m_onDestroyFunctors.size(); ++i)
                {
                    (*entity.m_onDestroyFunctors[i])(entity);
                }
                doomed.push_back(&entity);
            }
        });
    // Every doomed state exits while every doomed entity is still whole; then they go.
    for (Entity_c* entity : doomed)
    {
        entity->PrepareForDeletion();
    }
    for (Entity_c* entity : doomed)
    {
        delete entity;
    }
    doomed.clear();
    if (doomed.capacity() > s_spare->capacity())
    {
        doomed.swap(*s_spare);
    }
}

void Entity_c::DestroyAll()
{
    // A functor that creates an entity on every removal would keep the registry filled for ever:
    // after this many rounds the rest go without their functors.
    constexpr int kMaxRounds = 32;
    for (int round = 0; round < kMaxRounds && Size() != 0; ++round)
    {
        ForEach([](Entity_c& entity) { entity.SetLifeState(LifeState::ToRemove); });
        PostPhysicsStepTickAll(0.0f);
    }
    if (Size() == 0)
    {
        return;
    }
    DebugPrintf("ENTITY: on-destroy functors still create entities after %d release rounds; %u deleted "
                "without their functors\n",
                kMaxRounds, static_cast<unsigned>(Size()));
    std::vector<Entity_c*> rest;
    ForEach([&rest](Entity_c& entity) { rest.push_back(&entity); });
    for (Entity_c* entity : rest)
    {
        entity->PrepareForDeletion();
    }
    for (Entity_c* entity : rest)
    {
        delete entity;
    }
}

} // namespace Engine::Entity
