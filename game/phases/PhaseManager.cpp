// The phase manager's plans countdown.
#include "game/phases/PhaseManager.h"

#include "engine/core/Maths.h"
#include "game/core/RodivUvede.h"

namespace Gravlin
{
void PhaseManager_c::ResetSecretPlansSpawn()
{
    m_secretPlansTimer =
        Engine::Maths::RandomFloatRange(SECRET_PLAN_TIME_UNTIL_SPAWN_MIN, SECRET_PLAN_TIME_UNTIL_SPAWN_MAX);
    m_snapPlansToDrop = false;
}

void PhaseManager_c::EndBossFight()
{
    if (!DoingBossFight())
    {
        return;
    }
    RodivUvede_c::Instance().Enable();
    ++m_bossFightsEnded;
}
} // namespace Gravlin
