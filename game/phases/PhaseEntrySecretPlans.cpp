// The secret-plans entry and the secret-plans spawn.
#include "game/phases/PhaseEntrySecretPlans.h"

#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/scene/camera/Camera.h"
#include "game/core/EffectSprites.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
// May return without spawning anything. The flag and the timer are set only once a sheet is
// certain, so a refused call does not prolong the wait.
void PhaseEntrySecretPlans_c::Spawn()
{
    PhaseManager_c& phases = PhaseManager_c::Instance();
    // The first plans of a run need no wait outside training; later ones, and all in training, wait.
    if (phases.m_timeSinceSecretPlans < PhaseManager_c::SECRET_PLAN_TIME_BETWEEN_SPAWNS_MIN &&
        (phases.m_trainingRun || phases.m_secretPlansSpawned))
    {
        return;
    }
    phases.m_secretPlansSpawned = true;
    phases.m_timeSinceSecretPlans = 0.0f;
    float const x = Engine::Maths::RandomFloatRange(0.2f, 0.8f) * EffectSprites::WindowSize().x;
    // Without a camera the pixel position is used as the world position unchanged.
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    b2Vec2 const p = camera != nullptr ? camera->ConvertScreenToWorld(b2Vec2(x, 0.0f)) : b2Vec2(x, 0.0f);
    Entity::EntitySecretPlans_c* const sheet = SpawnSecretPlans(p, m_relativeSpeed, 0.0f);
    // The sheet is created at the edge and moved afterwards, because its half height can only be
    // asked of the finished object. With the edge at y = -10 and a scaled half height of 2 its
    // centre goes to -12, so its top just touches the edge.
    sheet->SetPosition(p.x, p.y - sheet->GetCullingHalfHeight() * sheet->GetBaseScaleY());
    AddSpawned(sheet);
}

Entity::EntitySecretPlans_c* PhaseEntrySecretPlans_c::SpawnSecretPlans(b2Vec2 const& position,
                                                                       float relativeSpeed, float warningTime)
{
    return new Entity::EntitySecretPlans_c(
        Entity::EntityFallSpeedController_c::SetupData(relativeSpeed, warningTime), position);
}
} // namespace Gravlin
