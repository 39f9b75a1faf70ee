// The bullion entry and the bullion spawn.
#include "game/phases/PhaseEntryBullion.h"

#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/scene/camera/Camera.h"
#include "game/core/EffectSprites.h"
#include "game/entities/pickups/EntityBullion.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
// The bar is created on the edge and moved afterwards, because its height can only be asked of the
// bar itself. With a scaled half height of 40 its centre ends 40 world units below the edge,
// leaving the top on it.
void PhaseEntryBullion_c::Spawn()
{
    float const x = Engine::Maths::RandomFloatRange(0.2f, 0.8f) * EffectSprites::WindowSize().x;
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    b2Vec2 const p = camera != nullptr ? camera->ConvertScreenToWorld(b2Vec2(x, 0.0f)) : b2Vec2(x, 0.0f);
    // Takes the spring's current value, not its target, and no warning time.
    Entity::EntityBullion_c* const bar =
        SpawnBullion(p, PhaseManager_c::Instance().m_relativeSpeedSpring.GetCurrent(), 0.0f);
    bar->SetPosition(p.x, p.y - bar->GetCullingHalfHeight() * bar->GetBaseScaleY());
    // Tracked in the spawned list like any other entity of an entry.
    AddSpawned(bar);
}

Entity::EntityBullion_c* PhaseEntryBullion_c::SpawnBullion(b2Vec2 const& position, float relativeSpeed,
                                                           float warningTime)
{
    return new Entity::EntityBullion_c(
        Entity::EntityFallSpeedController_c::SetupData(relativeSpeed, warningTime), position);
}
} // namespace Gravlin
