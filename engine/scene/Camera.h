#pragma once
// The scene camera. What it does now: it is a registered object whose three per-frame hooks do
// nothing, walked by the three static passes the frame tick calls; the game derives its camera from
// it. Camera states, subjects, depth and the screen/world conversions are not built yet.
#include "engine/core/Autolist.h"

namespace Engine::Camera
{
class Camera_c : public Templates::Autolist<Camera_c>
{
public:
    Camera_c() = default;
    ~Camera_c() override = default;

    // Per-frame hooks, in frame order; the base ones do nothing yet.
    virtual void PrePhysicsStepTick(float dt) { (void)dt; }
    virtual void ProcessMovement(float dt) { (void)dt; }
    virtual void PostPhysicsStepTick(float dt) { (void)dt; }

    // One registry pass each over every live camera.
    static void PrePhysicsStepTickAll(float dt);
    static void ProcessMovementAll(float dt);
    static void PostPhysicsStepTickAll(float dt);
};
} // namespace Engine::Camera
