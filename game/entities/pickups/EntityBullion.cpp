// Gold bars: identity, contacts and their pay.
#include "game/entities/pickups/EntityBullion.h"

#include "engine/main/Game.h"
#include "engine/scene/entities/EntityState.h"
#include "game/core/GravlinGame.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::General::Variant_c;
constexpr float kBarScale = 3.75f;

bool IsCollector(Engine::Entity::Entity_c const& other)
{
    return other.GetName() == Variant_c("Gravlin") ||
           (other.GetName() == Variant_c("Doggy") && other.GetType() == Variant_c("DoggyCoinMagnet"));
}
} // namespace

EntityBullion_c::EntityBullion_c(b2Vec2 const& position) : Entity_c("Collectable", "Bullion")
{
    Entity_c::SetPosition(position);
    SetScale(kBarScale);
    SetupSphereHits(40.0f, 1.0f);
    SetCullingSize(100.0f);
    AddState(*new Engine::Entity::EntityState_c("Bullion"));
    ChangeState("Bullion");
}

int EntityBullion_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    return IsCollector(other) ? Engine::Entity::CollideAnswer::NoOpinion
                              : Engine::Entity::CollideAnswer::Never;
}

bool EntityBullion_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& /*manifold*/)
{
    if (m_isCollected || !IsCollector(other))
    {
        return true;
    }
    m_isCollected = true;
    if (GravlinGame_c* game = Engine::Game_c::GetGravlinGame())
    {
        game->m_points += GravlinGame_c::PointsPerBullion;
        game->m_coins += kCoinsPerBar;
        ++game->m_bullion;
    }
    SetLifeState(Engine::Entity::LifeState::ToRemove);
    return true;
}
} // namespace Gravlin::Entity
