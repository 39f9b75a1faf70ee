// The least destruction of the hazards that the blasts set off (the biplane dives by its own code): each is
// removed at the end of the frame with the sidewinder's explosion effect. Their own explosions, debris and
// sounds come with the hazards' full behaviour.
#include "game/entities/craft/EntityBomber.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/hazards/EntitySidewinder.h"

namespace Gravlin::Entity
{
namespace
{
bool Remove(Engine::Entity::Entity_c& entity, bool force)
{
    if (!force && entity.GetLifeState() != Engine::Entity::LifeState::Alive)
    {
        return false;
    }
    entity.SetLifeState(Engine::Entity::LifeState::ToRemove);
    EntitySidewinder_c::SidewinderExplosionEffect(entity.GetPosition());
    return true;
}
} // namespace

void EntityMissile_c::ExplodeMissile(bool force)
{
    Remove(*this, force);
}

void EntityBomber_c::ExplodeBomber(bool force)
{
    Remove(*this, force);
}

} // namespace Gravlin::Entity
