// The fall speed that the phase entries and every drifting object follow.
#include "engine/main/Game.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
float PhaseEntry_c::GetCurrentFallSpeed()
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr)
    {
        return m_fallSpeedUpToMach1;
    }
    if (Entity::EntityGravlin_c const* hero = game->GetGravlin(); hero != nullptr && hero->IsParachuteOpen())
    {
        return m_fallSpeedWithChute;
    }
    float const t = game->GetFallSpeedT();
    if (t < m_mach1T)
    {
        return m_fallSpeedUpToMach1;
    }
    if (t < m_mach2T)
    {
        return m_fallSpeedMach1ToMach2;
    }
    if (t < m_machTVT)
    {
        return m_fallSpeedMach2TerminalVelocity;
    }
    return m_fallSpeedTerminalVelocity;
}

float PhaseEntry_c::GetCurrentFallSpeedTimeModifier()
{
    float const f =
        (GetCurrentFallSpeed() - m_fallSpeedWithChute) / (m_fallSpeedTerminalVelocity - m_fallSpeedWithChute);
    if (f >= 1.0f)
    {
        return 0.25f;
    }
    if (f <= 0.0f)
    {
        return 1.0f;
    }
    return 1.0f - 0.75f * f;
}
} // namespace Gravlin
