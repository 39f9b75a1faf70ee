// Secret plans and the secured bundle.
#include "game/entities/pickups/EntitySecretPlans.h"

#include "engine/main/Game.h"
#include "game/core/GravlinGame.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::General::Variant_c;
constexpr float kSheetScale = 2.4f;
constexpr float kBundleRise = 700.0f; // pixels per second

bool IsCollector(Engine::Entity::Entity_c const& other)
{
    return other.GetName() == Variant_c("Gravlin") ||
           (other.GetName() == Variant_c("Doggy") && other.GetType() == Variant_c("DoggySpy"));
}
} // namespace

EntitySecretPlans_c::EntitySecretPlans_c(b2Vec2 const& position) : Entity_c("Collectable", "SecretPlans")
{
    Entity_c::SetPosition(position);
    SetScale(kSheetScale);
    SetupSphereHits(190.0f, 1.0f);
    PostPhysicsSetup();
    SetCullingSize(150.0f);
}

void EntitySecretPlans_c::PostPhysicsSetup()
{
    if (GetStateManager().GetCurrentState() != nullptr)
    {
        return;
    }
    AddState(*new EntityStateSecretPlans_c());
    ChangeState("Plans");
}

void EntitySecretPlans_c::SnapPosition(b2Vec2 const& position)
{
    Entity_c::SetPosition(position);
    Entity_c::SnapPosition(position);
    m_isGrowingIn = true;
}

int EntitySecretPlans_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    return IsCollector(other) ? Engine::Entity::CollideAnswer::NoOpinion
                              : Engine::Entity::CollideAnswer::Never;
}

bool EntitySecretPlans_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& /*manifold*/)
{
    if (m_isCollected || !IsCollector(other))
    {
        return true;
    }
    m_isCollected = true;
    if (GravlinGame_c* game = Engine::Game_c::GetGravlinGame())
    {
        game->CollectSecretPlans();
    }
    SetLifeState(Engine::Entity::LifeState::ToRemove);
    return true;
}

EntitySecretPlansBundle_c::EntitySecretPlansBundle_c(b2Vec2 position, float delay)
    : Entity_c("Collectable", "SecretPlansBundle"), m_delay(delay), m_start(position)
{
    Entity_c::SetPosition(position);
    SetCullingSize(150.0f);
    AddState(*new EntityStateSecretPlansBundle_c());
    ChangeState("Bundle");
}

int EntitySecretPlansBundle_c::ShouldCollide(Engine::Entity::Entity_c& /*other*/)
{
    return Engine::Entity::CollideAnswer::Never;
}

void EntitySecretPlansBundle_c::Rise(float dt)
{
    if (m_delay > 0.0f)
    {
        m_delay -= dt;
        return;
    }
    SetPosition(GetPosition() + b2Vec2(0.0f, kBundleRise * dt));
    if (IsOffTopOfScreen())
    {
        SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
}

void EntityStateSecretPlansBundle_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    static_cast<EntitySecretPlansBundle_c&>(entity).Rise(dt);
}
} // namespace Gravlin::Entity
