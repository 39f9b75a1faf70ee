// The least missile: identity, heading, delay, scale, energy, culling size and placement.
#include "game/entities/hazards/EntityMissile.h"

namespace Gravlin::Entity
{
float const EntityMissile_c::m_startEnergy = 4.0f;
float const EntityMissile_c::m_velocity = 2000.0f;
float const EntityMissile_c::m_scale = 3.5f;

EntityMissile_c::EntityMissile_c(float heading, float startDelay)
    : Entity_c("Missile", "Missile"), m_startDelay(startDelay), m_heading(heading)
{
    SetScale(m_scale);
    SetCullingSize(120.0f);
    m_energy = m_startEnergy;
    SetRotation(heading);
}

void EntityMissile_c::SnapPosition(b2Vec2 const& position)
{
    Entity_c::SetPosition(position);
    m_basePosition = position;
}
} // namespace Gravlin::Entity
