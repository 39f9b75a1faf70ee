// Kill credits shared by the hazards.
#include "game/entities/hazards/HazardKills.h"

#include "engine/main/Game.h"
#include "engine/scene/entities/Entity.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/pals/EntityPirateDoggy.h"

namespace Gravlin::HazardKills
{
// Passes on the credit for a destroyed hazard or a death: points on the game object for a bullet,
// a counter in the statistics for a death, a call on the pal for a spin. The functions do not
// depend on each other.
void CreditBulletKill(Engine::Entity::Entity_c const& bullet)
{
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    if (game != nullptr && bullet.GetType() == Engine::General::Variant_c("BexoBullet"))
    {
        game->m_points += GravlinGame_c::PointsPerBaddyShot;
    }
}

void CountDeath(int perGameWord)
{
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    // A word of zero or less, or from Count upward, is ignored, so the cast below stays inside the
    // enum.
    if (game != nullptr && game->m_statistics != nullptr && perGameWord > 0 &&
        perGameWord < PerGameWord::Count)
    {
        game->m_statistics->m_perGame.Add(static_cast<PerGameWord::Enum>(perGameWord));
        game->m_statistics->m_perGame.MarkChanged();
    }
}

bool CreditSpinningPirate(Engine::Entity::Entity_c& other, Engine::Entity::Entity_c& victim)
{
    if (!Entity::EntityGravlin_c::IsSpinningPiratePal(other))
    {
        return false;
    }
    static_cast<Entity::EntityPirateDoggy_c&>(other).OnDoggyKill(victim);
    return true;
}
} // namespace Gravlin::HazardKills
