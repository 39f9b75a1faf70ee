// The game-services ready flag, false until the host reports the services ready.
#include "game/core/GameCircle.h"

namespace Gravlin
{
std::atomic<bool> GameCircle_c::m_gameCircleReady{false};
} // namespace Gravlin
