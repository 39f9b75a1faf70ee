#pragma once
// A booted game with a falling hero at the origin, for the pal tests. Pals and leashes are stepped by
// hand, one movement step a frame in registry order, so no other entity of the scene moves them;
// touches are written into the controller's slots as the touch receivers would, keyed by world
// position, and the per-frame flags are cleared after each frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/GameBase.h"
#include "engine/input/Controller.h"
#include "engine/scene/camera/Camera.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/pals/EntityLeash.h"
#include "tests/game/core/BootedGame.h"

namespace PalTest
{
using Gravlin::Entity::EntityDoggy_c;
using Gravlin::Entity::EntityGravlin_c;
using Gravlin::Entity::EntityLeash_c;
using Type = EntityDoggy_c::Type;

// A pal whose ability fires on every completed tap; it may be told to refuse.
class TapPal : public EntityDoggy_c
{
public:
    TapPal(Type::Enum type, b2Vec2 const& position) : EntityDoggy_c(type, position, 1.0f, std::string()) {}
    bool OnSingleTap() override
    {
        ++m_taps;
        return m_fires;
    }
    int m_taps = 0;
    bool m_fires = true;
};

class PalFixture : public GameTest::BootedGame
{
protected:
    void SetUp() override
    {
        BootedGame::SetUp();
        srand48(7);
        ClearTouches();
        m_hero = new EntityGravlin_c(b2Vec2(0.0f, 0.0f));
        s_game->SetGravlin(m_hero);
        m_hero->SetStateFalling();
    }
    void TearDown() override
    {
        RemoveHero();
        DeleteAll([](Engine::Entity::Entity_c& e) { return e.GetName().GetName() == "Doggy"; });
        DeleteAll([](Engine::Entity::Entity_c& e) { return e.GetName().GetName() == "Leash"; });
        ClearTouches();
    }

    // A pal of the test kind in the hero's slot of that kind, stamped.
    TapPal* AddPal(Type::Enum type, b2Vec2 const& position)
    {
        auto* pal = new TapPal(type, position);
        m_hero->m_petSlots[type] = pal;
        m_hero->m_petStamps[type] = m_hero->m_nextPetStamp++;
        return pal;
    }

    void RemoveHero()
    {
        if (m_hero == nullptr)
        {
            return;
        }
        s_game->SetGravlin(nullptr);
        m_hero->PrepareForDeletion();
        delete m_hero;
        m_hero = nullptr;
    }

public:
    // One frame of pals and leashes: their movement steps, then their post-physics steps, then the
    // removal of those marked, then the end-of-frame clear of the touch flags.
    static void Step(float dt = kFrame)
    {
        auto ours = [](Engine::Entity::Entity_c& e)
        { return e.GetName().GetName() == "Doggy" || e.GetName().GetName() == "Leash"; };
        Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
            [&](Engine::Entity::Entity_c& e)
            {
                if (ours(e) && e.GetLifeState() != Engine::Entity::LifeState::ToRemove)
                {
                    e.ProcessMovement(dt);
                }
            });
        Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
            [&](Engine::Entity::Entity_c& e)
            {
                if (ours(e) && e.GetLifeState() != Engine::Entity::LifeState::ToRemove)
                {
                    e.PostPhysicsStepTick(dt);
                }
            });
        DeleteAll([&](Engine::Entity::Entity_c& e)
                  { return ours(e) && e.GetLifeState() == Engine::Entity::LifeState::ToRemove; });
        Engine::Controller::Controller_c::Instance().Reset();
    }

    template <typename Pred>
    static void DeleteAll(Pred pred)
    {
        std::vector<Engine::Entity::Entity_c*> doomed;
        Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
            [&](Engine::Entity::Entity_c& e)
            {
                if (pred(e))
                {
                    doomed.push_back(&e);
                }
            });
        for (Engine::Entity::Entity_c* e : doomed)
        {
            e->PrepareForDeletion();
            delete e;
        }
    }

    static Engine::Controller::Controller_c& Input() { return Engine::Controller::Controller_c::Instance(); }
    static b2Vec2 ToScreen(b2Vec2 const& world)
    {
        return Engine::GameBase_c::GetCurrentCamera()->ConvertWorldToScreen(world);
    }
    static void Press(int slot, b2Vec2 const& world)
    {
        Input().m_touchStarted[slot] = true;
        Input().m_touchDown[slot] = true;
        Input().m_touchClaimed[slot] = false;
        Input().m_screenPosition[slot] = ToScreen(world);
    }
    static void Move(int slot, b2Vec2 const& world) { Input().m_screenPosition[slot] = ToScreen(world); }
    static void Release(int slot)
    {
        Input().m_touchEnded[slot] = true;
        Input().m_touchDown[slot] = false;
    }
    static void ClearTouches()
    {
        Input().Reset();
        for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
        {
            Input().m_touchDown[slot] = false;
            Input().m_touchClaimed[slot] = false;
        }
    }
    static std::string StateOf(Engine::Entity::Entity_c const& e)
    {
        auto const* state = e.GetStateManager().GetCurrentState();
        return state != nullptr ? state->GetName() : std::string();
    }
    static EntityLeash_c* LeashOf(EntityDoggy_c const* pal)
    {
        EntityLeash_c* found = nullptr;
        Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
            [&](Engine::Entity::Entity_c& e)
            {
                if (e.GetName().GetName() == "Leash" && static_cast<EntityLeash_c&>(e).m_second.Get() == pal)
                {
                    found = static_cast<EntityLeash_c*>(&e);
                }
            });
        return found;
    }

protected:
    EntityGravlin_c* m_hero = nullptr;
};
} // namespace PalTest
