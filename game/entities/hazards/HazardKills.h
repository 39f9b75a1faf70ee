#pragma once
// Who is credited when a hazard is destroyed: the hero for a kill by his own bullet ("BexoBullet"),
// the pirate pal for a kill by its spin.
namespace Engine::Entity
{
class Entity_c;
}

namespace Gravlin::HazardKills
{
// Adds the points for a shot enemy when bullet is one of the hero's bullets.
void CreditBulletKill(Engine::Entity::Entity_c const& bullet);
// One more death of the run by that counter (a PerGameWord), the statistics marked changed.
void CountDeath(int perGameWord);
// True when other is the pirate pal in its spin: the pal is then told of its kill of victim.
bool CreditSpinningPirate(Engine::Entity::Entity_c& other, Engine::Entity::Entity_c& victim);
} // namespace Gravlin::HazardKills
