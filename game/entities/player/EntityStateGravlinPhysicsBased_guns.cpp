// The falling state's share of the guns: their tuning and the aim. The stick's angle, less the bank,
// is the aim; the body follows slowly and the guns quickly, never more than 35 degrees apart.
#include <cmath>

#include "engine/core/Maths.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/core/GameControlEvents.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"

namespace Gravlin::Entity
{
using State = EntityStateGravlinPhysicsBased_c;

float const State::m_gunsTranslationXSpringAccelerationDifference = -0.2f;
float const State::m_gunsTranslationYSpringAccelerationDifference = -0.2f;
float const State::m_gunsBankAnglePercentage = 0.0f;

void EntityStateGravlinPhysicsBased_c::ProcessAim(EntityGravlin_c& hero, bool guns, float bank, float dt)
{
    if (guns)
    {
        b2Vec2 const stick(ControlEvents::ReadFloat("MOVE_GUN_ROTATE_X"),
                           ControlEvents::ReadFloat("MOVE_GUN_ROTATE_Y"));
        if (stick.Length() > 0.0f)
        {
            float const a = Engine::Maths::AngleInDegreesFromVector(stick) - 90.0f;
            m_aimSpringSlow.SetTarget(a - bank);
            m_aimSpringFast.SetTarget(a - bank);
        }
    }
    else
    {
        m_aimSpringSlow.SetTarget(0.0f);
        m_aimSpringFast.SetTarget(0.0f);
    }
    m_aimSpringSlow.Process(dt);
    m_aimSpringFast.Process(dt);
    float const d =
        Engine::Maths::AngleBetweenSigned(m_aimSpringSlow.GetCurrent(), m_aimSpringFast.GetCurrent());
    if (std::fabs(d) > 35.0f)
    {
        m_aimSpringSlow.SetCurrent(m_aimSpringFast.GetCurrent() - (d > 0.0f ? 35.0f : -35.0f));
    }
    if (hero.m_bodyLayer != nullptr)
    {
        hero.m_bodyLayer->SetRotationOffset(m_aimSpringSlow.GetCurrentSigned());
    }
    if (hero.m_gunsLayer != nullptr)
    {
        hero.m_gunsLayer->SetRotationOffset(m_aimSpringFast.GetCurrentSigned());
    }
}
} // namespace Gravlin::Entity
