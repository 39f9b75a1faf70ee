// The least mine: identity, kind, can-hurt flag, placement and culling size.
#include "game/entities/hazards/EntityMine.h"

namespace Gravlin::Entity
{
char const* const EntityMine_c::m_typeNames[2] = {"Explosive", "Helicopter"};
float const EntityMine_c::m_startEnergy = 4.0f;

EntityMine_c::EntityMine_c(bool interactive, Type::Enum type, b2Vec2 const& position, float scale)
    : Entity_c("Mine", "Mine"), m_mineType(type), m_interactive(interactive)
{
    SetPosition(position);
    SetScale(scale);
    m_energy = m_startEnergy;
    SetCullingSize(90.0f);
}
} // namespace Gravlin::Entity
