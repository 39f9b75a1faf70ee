#pragma once
// Test entities whose hooks record what happens to them in a log that outlives them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/main/Game.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/entities/Entity.h"

namespace EntityTest
{

using Engine::Entity::Entity_c;
using Engine::Entity::EntityState_c;

// Every hook call of the entities and states that share it, as "who:what" lines.
struct Journal_s
{
    std::vector<std::string> m_lines;
    void Add(std::string const& line) { m_lines.push_back(line); }
    int Count(std::string const& line) const
    {
        int n = 0;
        for (std::string const& l : m_lines)
        {
            n += l == line ? 1 : 0;
        }
        return n;
    }
};

// Records the entity's steps; optional actions run inside them.
class ProbeEntity_c : public Entity_c
{
public:
    ProbeEntity_c(std::string const& name, Journal_s& journal) : Entity_c(name, "PROBE"), m_journal(journal)
    {
    }
    ~ProbeEntity_c() override { m_journal.Add(GetName().GetName() + ":deleted"); }

    void PrePhysicsStepTick(float dt) override
    {
        m_journal.Add(GetName().GetName() + ":pre");
        Entity_c::PrePhysicsStepTick(dt);
        Run(m_onPre);
    }
    void ProcessMovement(float dt) override
    {
        m_journal.Add(GetName().GetName() + ":move");
        Entity_c::ProcessMovement(dt);
        Run(m_onMove);
    }
    void PostPhysicsStepTick(float dt) override
    {
        m_journal.Add(GetName().GetName() + ":post");
        Entity_c::PostPhysicsStepTick(dt);
        Run(m_onPost);
    }
    void OnEnergyChanged(float oldEnergy) override { m_energyChanges.push_back(oldEnergy); }

    void MarkForRemoval() { m_lifeState = Engine::Entity::LifeState::ToRemove; }
    void SetEnergyForTest(float energy) { m_energy = energy; }

    std::function<void(ProbeEntity_c&)> m_onPre;
    std::function<void(ProbeEntity_c&)> m_onMove;
    std::function<void(ProbeEntity_c&)> m_onPost;
    std::vector<float> m_energyChanges;

private:
    void Run(std::function<void(ProbeEntity_c&)>& action)
    {
        if (action)
        {
            action(*this);
        }
    }
    Journal_s& m_journal;
};

// Counts the calls of an on-destroy functor.
class CountingFunctor_c : public Entity_c::OnDestroyFunctor
{
public:
    void operator()(Entity_c& entity) override
    {
        ++m_calls;
        m_lastName = entity.GetName().GetName();
    }
    int m_calls = 0;
    std::string m_lastName;
};

// One frame's three entity passes.
inline void RunFrame(float dt)
{
    Entity_c::PrePhysicsStepTickAll(dt);
    Entity_c::ProcessMovementAll(dt);
    Entity_c::PostPhysicsStepTickAll(dt);
}

// Marks every live entity and lets the post-physics pass delete them, as the scene release does.
inline void DeleteAllEntities()
{
    Entity_c::ForEach([](Entity_c& entity) { entity.SetLifeState(Engine::Entity::LifeState::ToRemove); });
    Entity_c::PostPhysicsStepTickAll(0.0f);
}

} // namespace EntityTest
