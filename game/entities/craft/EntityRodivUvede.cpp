// The least boss zeppelin: identity, placement, contact answers and the propeller queries.
#include "game/entities/craft/EntityRodivUvede.h"

namespace Gravlin::Entity
{
float const EntityRodivUvede_c::m_propellerZoneHalfHeight = 611.0f;

EntityRodivUvede_c::EntityRodivUvede_c(bool, b2Vec2 const& position, float scale, int, bool, bool, float)
    : Entity_c("RodivUvede", "RodivUvede")
{
    SetPosition(position);
    SetScale(scale);
}

int EntityRodivUvede_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    (void)other;
    return Engine::Entity::CollideAnswer::Never;
}

bool EntityRodivUvede_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold)
{
    (void)other;
    (void)manifold;
    return true;
}

b2Vec2 EntityRodivUvede_c::GetPropellorPosition(bool first) const
{
    return m_engines[first ? 0 : 1].m_propellerZoneCentre;
}

float EntityRodivUvede_c::GetPropellorRadius() const
{
    return m_enginesProcessed ? m_propellerZoneHalfHeight : 0.0f;
}
} // namespace Gravlin::Entity
