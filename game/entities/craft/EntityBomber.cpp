// The least bomber: identity, payload kind, scale and culling size.
#include "game/entities/craft/EntityBomber.h"

namespace Gravlin::Entity
{
char const* const EntityBomber_c::m_typeNames[2] = {"Bomb", "Sidewinder"};

EntityBomber_c::EntityBomber_c(Types::Enum type, float scale)
    : Entity_c("Aircraft", "Bomber"), m_bomberType(type)
{
    SetScale(scale);
    SetCullingSize(150.0f);
}
} // namespace Gravlin::Entity
