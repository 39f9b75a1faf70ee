// The game camera, its shake and its two states.
#include "game/core/CameraGravlin.h"

#include <algorithm>
#include <cmath>

#include "engine/main/Game.h"
#include "engine/core/Maths.h"
#include "engine/input/Controller.h"
#include "engine/scene/camera/CameraSubject.h"

namespace Gravlin::Camera
{
namespace
{
// Keeps the game camera at the height of its subjects' centroid and adds shake to position, zoom
// and roll. Shake starts or renews a decaying shake on the current camera, PrePhysicsStepTick
// advances it, and ProcessMovement moves the springs. The active state calls FollowSubjects after
// the physics step to combine them into one position. The two states differ in how they set the
// springs on entry, jumping or gliding, and in whether roll is passed on.
int s_displacementCounter = 2; // shared by every shake: a new displacement every second call
} // namespace

float const CameraGravlin_c::kShakeLevels[4] = {0.25f, 0.5f, 0.75f, 1.0f};

// ---- shake ----

void Shake_c::Start(float duration, float amplitude, float acceleration)
{
    // The larger of the stored and the new value wins, so a weak shake started over a strong one
    // does not soften it, though it does restart the timer.
    m_duration = std::max(m_duration, duration);
    m_timeLeft = m_duration;
    m_amplitude = std::max(m_amplitude, amplitude);
    m_amplitudeSpring.SetTarget(m_amplitude);
    m_amplitudeSpring.SetAccel(std::max(m_amplitudeSpring.GetAccel(), acceleration));
    // The spring jumps to full amplitude before UpdateDisplacement reads its current value, so the
    // shake does not have to build up.
    m_amplitudeSpring.Snap();
    UpdateDisplacement();
}

void Shake_c::Tick(float dt)
{
    float const left = m_timeLeft - dt;
    if (left <= 0.0f)
    {
        m_timeLeft = 0.0f;
        m_displacement = Displacement_s{};
        return;
    }
    m_timeLeft = left;
    UpdateDisplacement();
    // The amplitude falls in step with the time left: with 0.1 of 0.25 left, f is 0.6, the scale
    // 0.4, and an amplitude of 20 is aimed at 8.
    float const f = m_duration > 0.0f ? 1.0f - left / m_duration : 1.0f;
    float const scale = f <= 0.0f ? 1.0f : (f >= 1.0f ? 0.0f : 1.0f - f);
    m_amplitudeSpring.SetTarget(m_amplitude * scale);
    m_amplitudeSpring.Process(dt);
}

void Shake_c::UpdateDisplacement()
{
    float const c = m_amplitudeSpring.GetCurrent();
    if (--s_displacementCounter == 0)
    {
        s_displacementCounter = 2;
        m_displacement.x = Engine::Maths::RandomFloatRange(-c, c);
        m_displacement.y = Engine::Maths::RandomFloatRange(-c, c);
        m_displacement.z = Engine::Maths::RandomFloatRange(-c, c);
    }
}

// ---- camera ----

CameraGravlin_c::CameraGravlin_c() : Camera_c("Gravlin", "CAMERA")
{
    Reset();
    m_stateManager.AddState(*new CameraStateGravlinWaiting_c());
    m_stateManager.AddState(*new CameraStateGravlinPhysicsBased_c());
    m_stateManager.ChangeState("Waiting");
}

void CameraGravlin_c::PrePhysicsStepTick(float dt)
{
    Camera_c::PrePhysicsStepTick(dt);
    m_shake.Tick(dt);
}

void CameraGravlin_c::ProcessMovement(float dt)
{
    Camera_c::ProcessMovement(dt);
    m_magnitudeSpring.Process(dt);
    m_offsetYSpring.Process(dt);
    m_rollSpring.Process(dt);
}

void CameraGravlin_c::PostPhysicsStepTick(float dt)
{
    Camera_c::PostPhysicsStepTick(dt);
}

void CameraGravlin_c::SetStateFalling()
{
    m_stateManager.ChangeState("Falling");
}

void CameraGravlin_c::SetStateWaiting()
{
    m_stateManager.ChangeState("Waiting");
}

void CameraGravlin_c::Shake(SHAKE::Enum level)
{
    auto* camera = dynamic_cast<CameraGravlin_c*>(Engine::Game_c::GetCurrentCamera());
    if (camera == nullptr)
    {
        return; // no scene, or its camera is not a game camera
    }
    int const index = static_cast<int>(level);
    if (index < 0 || index > 3)
    {
        camera->m_shake.Start(0.0f, 0.0f, 0.0f);
        return;
    }
    float const x = kShakeLevels[index];
    // The level scales all three values: 0.5 gives a duration of 0.125, an amplitude of 10 and an
    // acceleration of 4.
    camera->m_shake.Start(x * 0.25f, x * 20.0f, x * 8.0f);
}

void CameraGravlin_c::FollowSubjects(bool passRoll)
{
    Shake_c::Displacement_s const& s = m_shake.Get();
    m_magnitudeSpring.SetTarget(kDefaultMagnitude + s.z * 0.5f);
    m_rollSpring.SetCurrent(s.x * 0.025f);
    if (s.z != 0.0f)
    {
        m_magnitudeSpring.SetAccel(8.0f);
    }
    b2Vec2 const centroid = Engine::Camera::CameraSubject_c::GetCentroid();
    float roll = 0.0f;
    if (passRoll)
    {
        float const value = m_rollSpring.GetCurrent();
        // Wraps a negative roll into the range from 0 to 360: -0.25 becomes 359.75.
        roll = value - 360.0f * std::floor(value / 360.0f);
    }
    // Sideways only the shake moves the camera; the centroid's x is not used. In y, a centroid of
    // 50, no offset and a shake of 10 give 61.
    SetPosition(b2Vec2(s.x * 1.5f, m_offsetYSpring.GetCurrent() + centroid.y + s.y * 1.1f),
                m_magnitudeSpring.GetCurrent(), roll);
}

// ---- states ----

void CameraStateGravlinWaiting_c::OnEnter(Engine::Camera::Camera_c& camera)
{
    // The cast is unchecked, so this state may only be used with a CameraGravlin_c. Snapping the
    // springs makes entry a cut.
    auto& game = static_cast<CameraGravlin_c&>(camera);
    game.m_magnitudeSpring.Snap(game.GetDefaultMagnitude());
    game.m_offsetYSpring.Snap(0.0f);
    game.m_rollSpring.Snap(0.0f);
}

void CameraStateGravlinWaiting_c::PostPhysicsStepTick(Engine::Camera::Camera_c& camera, float dt)
{
    (void)dt;
    static_cast<CameraGravlin_c&>(camera).FollowSubjects(false);
}

void CameraStateGravlinPhysicsBased_c::OnEnter(Engine::Camera::Camera_c& camera)
{
    auto& game = static_cast<CameraGravlin_c&>(camera);
    game.m_magnitudeSpring.SetTarget(game.GetDefaultMagnitude());
    // Only targets change here, so the camera glides on from its present values, slowly at
    // acceleration 0.5.
    game.m_magnitudeSpring.SetAccel(0.5f);
    game.m_offsetYSpring.SetTarget(0.0f);
    game.m_offsetYSpring.SetAccel(0.5f);
}

void CameraStateGravlinPhysicsBased_c::PostPhysicsStepTick(Engine::Camera::Camera_c& camera, float dt)
{
    (void)dt;
    auto& game = static_cast<CameraGravlin_c&>(camera);
    RotateCamera(game);
    game.FollowSubjects(true);
}

void CameraStateGravlinPhysicsBased_c::RotateCamera(CameraGravlin_c& camera)
{
    float rotation = 0.0f;
    DetectRotation(rotation);
    camera.m_rollSpring.SetTarget(std::clamp(rotation, -30.0f, 30.0f));
}

bool CameraStateGravlinPhysicsBased_c::DetectRotation(float& rotation) const
{
    rotation = 0.0f;
    return false;
}

void CameraStateGravlinPhysicsBased_c::TiltCamera(float& x, float& y) const
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    Engine::Controller::Controller_c::Instance().GetAccelWithoutGravity(a, b, c);
    x = 200.0f * a;
    // The neutral b is -0.75, where y is 0; the clamp keeps y within -50..50, reached at b of -0.5
    // and -1.0.
    y = -100.0f * std::clamp(2.0f * b + 1.5f, -0.5f, 0.5f);
}
} // namespace Gravlin::Camera
