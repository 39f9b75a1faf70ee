#pragma once
// Camera states and the camera's state machine: named heap states owned by the machine, ticked in
// the camera's pre-physics pass like entity states. Every base operation does nothing, so a game
// state overrides only what it uses. "NULL" is the state every camera starts in. GL thread only.
#include <string>

#include "engine/core/Autolist.h"
#include "engine/core/FSM.h"

namespace Engine::Camera
{

class Camera_c;

class CameraState_c : public FSMState_i<Camera_c>, public Templates::Autolist<CameraState_c>
{
public:
    explicit CameraState_c(std::string const& name) : FSMState_i<Camera_c>(name) {}
    ~CameraState_c() override = default;

    void OnEnter(Camera_c& camera) override { (void)camera; }
    void Tick(Camera_c& camera, float dt) override { (void)camera, (void)dt; }
    void OnExit(Camera_c& camera) override { (void)camera; }
    virtual void Reset() {}
    virtual void PrePhysicsStepTick(Camera_c& camera, float dt) { (void)camera, (void)dt; }
    virtual void ProcessMovement(Camera_c& camera, float dt) { (void)camera, (void)dt; }
    virtual void PostPhysicsStepTick(Camera_c& camera, float dt) { (void)camera, (void)dt; }
    virtual void CalculateOffsets(Camera_c& camera) { (void)camera; }
    virtual void CalculateMag(Camera_c& camera) { (void)camera; }
    virtual void CalculateRoll(Camera_c& camera) { (void)camera; }
    virtual void CalculatePointOfInterest(Camera_c& camera) { (void)camera; }
};

// The state of a camera nothing drives: its three passes do nothing.
class CameraStateNULL_c : public CameraState_c
{
public:
    CameraStateNULL_c() : CameraState_c("NULL") {}
    void PrePhysicsStepTick(Camera_c&, float) override {}
    void ProcessMovement(Camera_c&, float) override {}
    void PostPhysicsStepTick(Camera_c&, float) override {}
};

class CameraStateManager_c : public FSM_c<Camera_c>
{
public:
    // The same pass of the current state; nothing when no state is current. States added to a
    // camera's machine are CameraState_c objects.
    void PrePhysicsStepTick(Camera_c& camera, float dt);
    void ProcessMovement(Camera_c& camera, float dt);
    void PostPhysicsStepTick(Camera_c& camera, float dt);

private:
    CameraState_c* Current() const;
};

} // namespace Engine::Camera
