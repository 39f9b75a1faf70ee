// The scene camera's registry passes: one walk each, in registry order, safe against cameras
// created or destroyed by a hook. GL thread only.
#include "engine/scene/Camera.h"

namespace Engine::Camera
{
void Camera_c::PrePhysicsStepTickAll(float dt)
{
    ForEach([dt](Camera_c& camera) { camera.PrePhysicsStepTick(dt); });
}

void Camera_c::ProcessMovementAll(float dt)
{
    ForEach([dt](Camera_c& camera) { camera.ProcessMovement(dt); });
}

void Camera_c::PostPhysicsStepTickAll(float dt)
{
    ForEach([dt](Camera_c& camera) { camera.PostPhysicsStepTick(dt); });
}
} // namespace Engine::Camera
