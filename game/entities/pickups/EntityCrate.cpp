// The supply crate: its look, sway and drift, and the power-up it hands the hero.
#include "game/entities/pickups/EntityCrate.h"

#include <cmath>

#include "engine/core/Maths.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/entities/pickups/PickupRules.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
constexpr float kScale = 3.0f;
} // namespace

EntityCrate_c::EntityCrate_c(b2Vec2 velocity) : Entity_c("Collectable", "Crate"), m_velocity(velocity)
{
    if (Engine::AdvancedSprite::CompoundSpriteLayer* layer =
            Pickups::AddLayer(*this, "CrateParachute", "PlayLayer", 0, Pickups::Motion::AttachToRoot))
    {
        layer->SetOffset(b2Vec2(0.0f, -60.0f));
        layer->SetUpdateFunction(Pickups::Motion::AttachToRootWithRelativeOffset);
    }
    SetScale(kScale);
    SetupBoxHits(40.0f, 80.0f, 0.0f, b2Vec2(0.0f, -160.0f));
}

void EntityCrate_c::PostPhysicsSetup()
{
    AddState(*new EntityStateCrate_c());
    ChangeState("Crate");
}

bool EntityCrate_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& /*manifold*/)
{
    // Two contacts of one step hand out one power-up.
    if (!Pickups::IsHero(other) || m_lifeState == Engine::Entity::LifeState::ToRemove)
    {
        return true;
    }
    SetLifeState(Engine::Entity::LifeState::ToRemove);
    static_cast<EntityGravlin_c&>(other).m_pendingPowerUp = static_cast<EntityGravlin_c::PowerUpTypes::Enum>(
        Engine::Maths::RandomIntegerRangeInclusive(0, 1, -1));
    AD::SoundList_c::SFX_COLLECTABLES_CRATE.Play(-96.0f, 1.0f);
    return true;
}

void EntityStateCrate_c::PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt)
{
    auto& crate = static_cast<EntityCrate_c&>(entity);
    crate.m_swayAngle += 4.0f * dt;
    crate.SetRotation(std::sin(crate.m_swayAngle) * 10.0f);
    crate.SetPosition(crate.GetPosition() + dt * crate.m_velocity);
    // A static body moved into a sleeping one is never looked at: the hero, who sleeps while he hangs
    // still, is kept awake while a crate drifts towards him.
    if (EntityGravlin_c* const hero = Pickups::Hero())
    {
        if (b2Body* const body = hero->GetPhysicsBody(); body != nullptr && body->GetType() != b2_staticBody)
        {
            body->SetAwake(true);
        }
    }
}
} // namespace Gravlin::Entity
