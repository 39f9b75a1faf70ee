// Entity lifetime: the scene-release pass and entities created while it runs, the current state's
// exit while the whole entity still exists, and hit bodies replaced without leaving the old ones in
// the world.
#include <gtest/gtest.h>

#include <string>

#include "engine/main/Game.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "tests/engine/scene/entities/EntityTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{

using namespace EntityTest;
using Engine::AdvancedSprite::CompoundSprite;

// On its entity's removal, creates a successor with a compound sprite and this functor, while the
// budget lasts (-1: for ever).
class Spawner_c : public Entity_c::OnDestroyFunctor
{
public:
    Spawner_c(Journal_s& journal, int budget) : m_journal(journal), m_budget(budget) {}
    void operator()(Entity_c&) override
    {
        if (m_budget == 0)
        {
            return;
        }
        m_budget = m_budget > 0 ? m_budget - 1 : -1;
        auto* next = new ProbeEntity_c("spawn" + std::to_string(++m_spawned), m_journal);
        next->GetOrCreateCompoundSprite();
        next->AddOnDestroyFunctor(this);
    }
    Journal_s& m_journal;
    int m_budget;
    int m_spawned = 0;
};

TEST(EntityLifetimeTest, SceneReleaseAlsoRemovesEntitiesCreatedWhileItRuns)
{
    for (int budget : {3, -1})
    {
        Journal_s journal;
        Spawner_c spawner(journal, budget);
        auto* first = new ProbeEntity_c("first", journal);
        first->GetOrCreateCompoundSprite();
        first->AddOnDestroyFunctor(&spawner);
        TestSupport::LogCapture log;
        Engine::Game_c::DestroyAllEntities();
        EXPECT_EQ(Entity_c::Size(), 0u) << budget;
        EXPECT_EQ(CompoundSprite::Size(), 0u) << budget;
        EXPECT_EQ(journal.Count("spawn" + std::to_string(spawner.m_spawned) + ":deleted"), 1) << budget;
        EXPECT_EQ(log.Count("ENTITY:"), budget < 0 ? 1 : 0) << budget;
        if (budget > 0)
        {
            EXPECT_EQ(spawner.m_spawned, budget);
        }
        CompoundSprite::ReleaseAll(); // what the scene release does next
    }
}

class Derived_c : public ProbeEntity_c
{
public:
    explicit Derived_c(Journal_s& journal) : ProbeEntity_c("derived", journal) {}
    int m_value = 7;
};

// Reads the derived entity in OnExit.
class ReadingState_c : public EntityState_c
{
public:
    ReadingState_c(Journal_s& journal) : EntityState_c("reading"), m_journal(journal) {}
    void OnExit(Entity_c& entity) override
    {
        auto const* derived = dynamic_cast<Derived_c const*>(&entity);
        m_journal.Add(derived != nullptr && derived->m_value == 7 ? "exit:whole" : "exit:partial");
    }
    Journal_s& m_journal;
};

TEST(EntityLifetimeTest, CurrentStateExitsOnceWhileTheWholeEntityExists)
{
    for (bool release : {false, true}) // the post-physics pass, the scene release
    {
        Journal_s journal;
        auto* entity = new Derived_c(journal);
        entity->AddState(*new ReadingState_c(journal));
        entity->ChangeState("reading");
        if (release)
        {
            Engine::Game_c::DestroyAllEntities();
        }
        else
        {
            entity->SetLifeState(Engine::Entity::LifeState::ToRemove);
            RunFrame(1.0f / 60.0f);
        }
        EXPECT_EQ(journal.Count("exit:whole"), 1) << release;
        EXPECT_EQ(journal.Count("exit:partial"), 0) << release;
        EXPECT_EQ(journal.Count("derived:deleted"), 1) << release;
    }
}

} // namespace
