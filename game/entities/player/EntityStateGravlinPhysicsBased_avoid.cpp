// Auto-avoid: the falling hero's shell pushes him sideways away from every obstacle that could hurt
// him (mines and balloons that can, biplanes, bombers, missiles, the boss zeppelin's propellers),
// walked in their registries' creation order; a push that would bring him closer is dropped.
// Pixels; the shell grows with the fall speed.
#include <algorithm>

#include "engine/main/Game.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/craft/EntityBomber.h"
#include "game/entities/hazards/EntityMine.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"

namespace Gravlin::Entity
{
using State = EntityStateGravlinPhysicsBased_c;

bool State::m_autoAvoidEnabled = true;
// At rest the shell reaches 600 pixels beyond an obstacle's own radius; both the reach and the
// hardness below grow by up to a tenth with the fall speed.
float const State::m_autoAvoidRadius = 600.0f;
float const State::m_autoAvoidShellHardness = 0.05f;
float const State::m_autoAvoidMaximumDeflectionPerFrame = 10.0f;

// The push is the shell overlap times the hardness, scaled by how far sideways the obstacle lies.
// At no fall speed, an obstacle of radius 100 lying 300 to the right overlaps by 400, which asks
// for -20 and is clamped to -10.
void EntityStateGravlinPhysicsBased_c::ProcessAutoAvoidPushSphere(b2Vec2& p, bool& pushed,
                                                                  b2Vec2 const& centre, float radius)
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    float const t = game != nullptr ? std::clamp(game->GetFallSpeedT(), 0.0f, 1.0f) : 0.0f;
    float const shell = m_autoAvoidRadius * (1.0f + 0.1f * t);
    float const hardness = m_autoAvoidShellHardness * (1.0f + 0.1f * t);
    float const largest = m_autoAvoidMaximumDeflectionPerFrame + 1.1f * t;
    b2Vec2 const d = centre - p;
    float const dist = d.Length();
    float const overlap = shell + radius - dist;
    if (!(overlap > 0.0f))
    {
        return;
    }
    // The division is skipped when the two centres all but coincide; the tiny difference then
    // gives practically no push.
    b2Vec2 const u = dist < 1.1920929e-7f ? d : (1.0f / dist) * d;
    float const push = std::clamp(hardness * (-overlap * u.x), -largest, largest);
    // Only a push that takes him farther away counts: auto-avoid never pulls toward an obstacle.
    b2Vec2 const moved(p.x + push, p.y);
    // A zero push, as from an obstacle straight above or below, leaves the distance equal and so
    // does not set the flag.
    if ((centre - moved).Length() > dist)
    {
        p = moved;
        pushed = true;
    }
}

// All obstacles work on the same running point, so each sees the shifts of those before it, and
// the clamp limits each push, not their sum.
void EntityStateGravlinPhysicsBased_c::ProcessAutoAvoid(float dt, EntityGravlin_c& hero, float& xTarget)
{
    (void)dt;
    // Nothing is pushed while a hit could not land or while the stun or super jump is moving him.
    if (!m_autoAvoidEnabled || IsStunned() || m_superJumping || hero.m_invulnerableTime > 0.0f ||
        hero.m_extraInvulnerableTime > 0.0f)
    {
        return;
    }
    b2Vec2 const start = hero.GetPositionWithOffset();
    b2Vec2 p = start;
    bool pushed = false;
    auto avoid = [&](Engine::Entity::Entity_c const& obstacle)
    {
        float const radius = obstacle.GetCullingHalfWidth() * obstacle.GetBaseScaleX();
        ProcessAutoAvoidPushSphere(p, pushed, obstacle.GetPosition(), radius);
    };
    EntityMine_c::Registry::ForEach(
        [&](EntityMine_c& mine)
        {
            if (mine.CanHurt())
            {
                avoid(mine);
            }
        });
    EntityBarrageBalloon_c::Registry::ForEach(
        [&](EntityBarrageBalloon_c& balloon)
        {
            using Type = EntityBarrageBalloon_c::Type;
            if (!balloon.m_isBackground && !EntityBarrageBalloon_c::IsAPalsBalloon(balloon.m_type) &&
                balloon.m_type != Type::Health && balloon.m_type != Type::Billboard)
            {
                avoid(balloon);
            }
        });
    EntityAircraft_c::Registry::ForEach([&](EntityAircraft_c& plane) { avoid(plane); });
    EntityBomber_c::Registry::ForEach([&](EntityBomber_c& bomber) { avoid(bomber); });
    EntityMissile_c::Registry::ForEach([&](EntityMissile_c& missile) { avoid(missile); });
    EntityRodivUvede_c::Registry::ForEach(
        [&](EntityRodivUvede_c& boss)
        {
            float const radius = boss.GetPropellorRadius();
            // Each propeller is its own sphere, so the two can push in opposite directions and
            // partly cancel.
            ProcessAutoAvoidPushSphere(p, pushed, boss.GetPropellorPosition(true), radius);
            ProcessAutoAvoidPushSphere(p, pushed, boss.GetPropellorPosition(false), radius);
        });
    if (!pushed)
    {
        return;
    }
    // Spring and target shift by the same amount, which keeps the gap between them; moving the
    // spring alone would let it pull him back toward the obstacle.
    float const change = p.x - start.x;
    m_positionXSpring.SetCurrent(m_positionXSpring.GetCurrent() + change);
    xTarget += change;
}
} // namespace Gravlin::Entity
