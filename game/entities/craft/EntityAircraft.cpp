// The least biplane: identity, speed, scale, energy and culling size.
#include "game/entities/craft/EntityAircraft.h"

namespace Gravlin::Entity
{
float const EntityAircraft_c::m_startEnergy = 1.0f;

EntityAircraft_c::EntityAircraft_c(float scale, float speed) : Entity_c("Aircraft", "Fokker"), m_speed(speed)
{
    SetScale(scale);
    m_energy = m_startEnergy;
    SetCullingSize(150.0f);
}
} // namespace Gravlin::Entity
