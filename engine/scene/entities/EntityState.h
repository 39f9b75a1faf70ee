#pragma once
// Entity state machines: the named state machine every entity carries, and the base of entity
// states, which beside enter, tick and exit get one hook per per-frame entity pass. States are heap
// objects owned by their machine. GL thread only.
#include <string>

#include "engine/core/FSM.h"

namespace Engine::Entity
{

class Entity_c;

// Base of every entity state; every hook does nothing.
class EntityState_c : public Engine::FSMState_i<Entity_c>
{
public:
    explicit EntityState_c(std::string const& name) : Engine::FSMState_i<Entity_c>(name) {}
    ~EntityState_c() override = default;

    void OnEnter(Entity_c&) override {}
    // Once per frame in the pre-physics pass, before the entity's own pre-physics step.
    void Tick(Entity_c&, float) override {}
    // When the state stops being current, or the entity is deleted while it is current.
    void OnExit(Entity_c&) override {}
    // At the end of the entity's pre-physics step.
    virtual void PrePhysicsStepTick(Entity_c&, float) {}
    // In the movement pass.
    virtual void ProcessMovement(Entity_c&, float) {}
    // In the entity's post-physics step.
    virtual void PostPhysicsStepTick(Entity_c&, float) {}
};

// The entity's machine. Only EntityState_c objects are filed in it (Entity_c::AddState).
class EntityStateManager_c : public Engine::FSM_c<Entity_c>
{
public:
    // Forward to the current state's hook; nothing when no state is current.
    void PrePhysicsStepTick(Entity_c& entity, float dt);
    void ProcessMovement(Entity_c& entity, float dt);
    void PostPhysicsStepTick(Entity_c& entity, float dt);

    // Runs the current state's OnExit now and detaches the owner, so the machine's own
    // destruction exits nothing a second time. The entity calls it first in its destructor,
    // while its body and sprite still exist.
    void ExitForDestruction();

private:
    EntityState_c* GetCurrentEntityState() const;
};

// A state that does nothing in any pass.
class EntityStateNULL_c : public EntityState_c
{
public:
    explicit EntityStateNULL_c(std::string const& name) : EntityState_c(name) {}
    void PrePhysicsStepTick(Entity_c&, float) override {}
    void ProcessMovement(Entity_c&, float) override {}
    void PostPhysicsStepTick(Entity_c&, float) override {}
};

// Test state: kicks the body with a random speed along the entity's rotation on the first movement
// call and then on every 61st; one counter is shared by all instances.
class EntityStateRandomImpluseTest_c : public EntityState_c
{
public:
    explicit EntityStateRandomImpluseTest_c(std::string const& name) : EntityState_c(name) {}
    void ProcessMovement(Entity_c& entity, float dt) override;

    static int m_counter; // movement calls left until the next kick
};

} // namespace Engine::Entity
