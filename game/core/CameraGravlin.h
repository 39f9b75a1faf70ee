#pragma once
// The game camera: keeps the world's x = 0 at the middle of the screen, follows the camera subjects
// only vertically, holds the eye distance 3385 that springs back after a shake, and shakes on request
// (Shake, four strengths). States "Waiting" (front end: snapped springs, no roll) and "Falling" (the
// run: soft springs and a roll jitter from the shake). A shake is never weaker or shorter than the
// strongest and longest one before it in the camera's life. GL thread only.
#include "engine/core/Spring.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/camera/CameraState.h"

namespace Gravlin::Camera
{
struct SHAKE
{
    enum Enum
    {
        SMALL = 0,
        MEDIUM = 1,
        LARGE = 2,
        HUGE = 3,
    };
};

class Shake_c
{
public:
    struct Displacement_s
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    Shake_c() : m_amplitudeSpring(0.0f, 0.0f, 1.0f) {}
    virtual ~Shake_c() = default;

    void Start(float duration, float amplitude, float acceleration);
    void Tick(float dt);
    // Draws a new displacement on every second call (a counter shared by every shake).
    void UpdateDisplacement();
    Displacement_s const& Get() const { return m_displacement; }

    Engine::Maths::Spring_c m_amplitudeSpring;
    float m_amplitude = 0.0f;
    float m_timeLeft = 0.0f;
    float m_duration = 0.0f;
    Displacement_s m_displacement;
};

class CameraGravlin_c : public Engine::Camera::Camera_c
{
public:
    static constexpr float kDefaultMagnitude = 3385.0f;
    static float const kShakeLevels[4];

    // Starts in "Waiting".
    CameraGravlin_c();
    ~CameraGravlin_c() override = default;

    void Edit() override {}
    void PrePhysicsStepTick(float dt) override;
    void ProcessMovement(float dt) override;
    void PostPhysicsStepTick(float dt) override;

    void Reset() {}
    float GetDefaultMagnitude() const { return kDefaultMagnitude; }
    void SetStateFalling();
    void SetStateWaiting();
    // Shakes the current scene's camera when it is a game camera; any other level shakes by nothing.
    static void Shake(SHAKE::Enum level);

    // The steps both states share; roll is passed to SetPosition.
    void FollowSubjects(bool passRoll);

    Engine::Maths::Spring_c m_magnitudeSpring{0.0f, 0.0f, 2.0f};
    Engine::Maths::Spring_c m_offsetYSpring{0.0f, 0.0f, 2.0f};
    Engine::Maths::Spring_c m_rollSpring{0.0f, 0.0f, 2.0f};
    Shake_c m_shake;
};

class CameraStateGravlinWaiting_c : public Engine::Camera::CameraState_c
{
public:
    CameraStateGravlinWaiting_c() : CameraState_c("Waiting") {}
    void OnEnter(Engine::Camera::Camera_c& camera) override;
    void PrePhysicsStepTick(Engine::Camera::Camera_c&, float) override {}
    void ProcessMovement(Engine::Camera::Camera_c&, float) override {}
    void PostPhysicsStepTick(Engine::Camera::Camera_c& camera, float dt) override;
};

class CameraStateGravlinPhysicsBased_c : public Engine::Camera::CameraState_c
{
public:
    CameraStateGravlinPhysicsBased_c() : CameraState_c("Falling") {}
    void OnEnter(Engine::Camera::Camera_c& camera) override;
    void PrePhysicsStepTick(Engine::Camera::Camera_c&, float) override {}
    void ProcessMovement(Engine::Camera::Camera_c&, float) override {}
    void PostPhysicsStepTick(Engine::Camera::Camera_c& camera, float dt) override;

    // Roll target from DetectRotation, clamped to -30..30 degrees.
    void RotateCamera(CameraGravlin_c& camera);
    // Reports no rotation (0) and returns false.
    bool DetectRotation(float& rotation) const;
    // The tilt offsets from the controller's acceleration without gravity (no caller yet).
    void TiltCamera(float& x, float& y) const;
};
} // namespace Gravlin::Camera
