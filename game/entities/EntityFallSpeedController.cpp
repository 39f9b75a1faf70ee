// The drift of everything that hangs in the sky.
#include "game/entities/EntityFallSpeedController.h"

#include "engine/main/Game.h"
#include "game/core/GravlinGame.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin::Entity
{
EntityFallSpeedController_c::SetupData::SetupData(float multiplier, float delay)
    : m_multiplier(multiplier), m_delay(delay * PhaseEntry_c::GetCurrentFallSpeedTimeModifier())
{
}

EntityFallSpeedController_c::EntityFallSpeedController_c(SetupData const& data)
    : m_multiplier(data.m_multiplier), m_speed(0.0f, 0.0f, kStrength), m_delay(data.m_delay)
{
    m_speed.Snap(PhaseEntry_c::GetCurrentFallSpeed() * m_multiplier);
}

void EntityFallSpeedController_c::Process(float dt, b2Vec2& position)
{
    m_delay -= dt;
    if (m_delay < 0.0f)
    {
        m_delay = 0.0f;
    }
    if (m_delay > 0.0f)
    {
        return;
    }
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    if (game != nullptr && game->m_stopped)
    {
        return;
    }
    m_speed.SetTarget(m_hold ? 0.0f : PhaseEntry_c::GetCurrentFallSpeed() * m_multiplier);
    // A spring at rest on its target stays there: the steady drift skips the sub-steps.
    if (m_speed.GetCurrent() != m_speed.GetTarget() || m_speed.GetVelocity() != 0.0f)
    {
        m_speed.Process(dt);
    }
    position.y += m_speed.GetCurrent() * dt;
}
} // namespace Gravlin::Entity
