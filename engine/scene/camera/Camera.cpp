// The camera's life, its per-frame passes and its subject stack; the state machine's passes; the
// subjects' centroid. The matrices and conversions are in Camera_matrices.cpp. GL thread only.
#include "engine/scene/camera/Camera.h"

#include "engine/core/Map.h"
#include "engine/scene/drawing/LayerManager.h"

namespace Engine::Camera
{

// ---- state machine ----

CameraState_c* CameraStateManager_c::Current() const
{
    // The downcast is unchecked, so adding any other kind of state to this machine would make
    // every pass below undefined behaviour. A null current state stays null through the cast.
    return static_cast<CameraState_c*>(GetCurrentState());
}

void CameraStateManager_c::PrePhysicsStepTick(Camera_c& camera, float dt)
{
    if (CameraState_c* state = Current())
    {
        state->PrePhysicsStepTick(camera, dt);
    }
}

void CameraStateManager_c::ProcessMovement(Camera_c& camera, float dt)
{
    if (CameraState_c* state = Current())
    {
        state->ProcessMovement(camera, dt);
    }
}

void CameraStateManager_c::PostPhysicsStepTick(Camera_c& camera, float dt)
{
    if (CameraState_c* state = Current())
    {
        state->PostPhysicsStepTick(camera, dt);
    }
}

// ---- camera ----

Camera_c::Camera_c(General::Variant_c const& name, General::Variant_c const& type)
    : m_name(name), m_type(type)
{
    m_stateManager.SetOwner(this);
    m_stateManager.AddState(*new CameraStateNULL_c());
    m_stateManager.ChangeState("NULL");
    // These values equal the member initialisers, so the call returns early and the matrices are
    // dirty through their own initialiser. During construction this runs Camera_c's version, even
    // for a derived camera.
    SetPosition(b2Vec2(0.0f, 0.0f), -100.0f, 0.0f);
}

Camera_c::~Camera_c()
{
    while (!m_subjects.empty())
    {
        PopSubject();
    }
}

void Camera_c::SetPosition(b2Vec2 const& position, float mag, float roll)
{
    // The comparison is exact, so the smallest movement marks the matrices dirty, while a camera
    // that stands still costs no rebuild.
    if (position.x == m_position.x && position.y == m_position.y && mag == m_mag && roll == m_roll)
    {
        return;
    }
    m_position = position;
    m_mag = mag;
    m_roll = roll;
    m_matricesDirty = true;
}

void Camera_c::PrePhysicsStepTick(float dt)
{
    // Taken before the state runs, so it holds the position the last frame ended with.
    m_previousPosition = GetPosition();
    // With the editor on, state changes and the state's Tick are held back, but its pre-physics
    // pass below still runs.
    if (!MapEditor::Instance().IsEditorOn())
    {
        m_stateManager.Tick(dt); // pending changes, then the state's tick, while changes are pending
    }
    m_stateManager.PrePhysicsStepTick(*this, dt);
}

void Camera_c::ProcessMovement(float dt)
{
    // The map editor of this engine never switches on and keeps no view of its own, so the camera
    // always follows its state.
    m_stateManager.ProcessMovement(*this, dt);
}

void Camera_c::PostPhysicsStepTick(float dt)
{
    // The state goes first because it may set this frame's offset, which then becomes the spring's
    // target.
    m_stateManager.PostPhysicsStepTick(*this, dt);
    m_offsetSpring.SetTarget(m_frameOffset);
    m_offsetSpring.Process(dt);
    // The spring moves the eye without touching m_position, so the matrices are also rebuilt while
    // it is still travelling.
    if (m_matricesDirty || !m_offsetSpring.IsNearTarget(0.001f))
    {
        CalculateMatrices();
        LayerManager::Instance().UpdateLayerCameras(m_baseViewCorrectedView);
        m_matricesDirty = false;
    }
    // An offset must be set again each frame to last; one set once gives a push that springs back.
    m_frameOffset = b2Vec2(0.0f, 0.0f);
}

void Camera_c::PushSubject(CameraSubject_c* subject)
{
    m_subjects.push_back(subject);
}

void Camera_c::PopSubject()
{
    if (m_subjects.empty())
    {
        return;
    }
    delete m_subjects.back();
    m_subjects.pop_back();
}

void Camera_c::SetSubject(CameraSubject_c* subject)
{
    if (m_subjects.empty())
    {
        m_subjects.push_back(subject);
        return;
    }
    // Setting the subject that is already on top must not delete it, or the stack would keep a
    // dangling pointer.
    if (m_subjects.back() != subject)
    {
        delete m_subjects.back();
    }
    m_subjects.back() = subject;
}

CameraSubject_c* Camera_c::GetSubject() const
{
    return m_subjects.empty() ? nullptr : m_subjects.back();
}

void Camera_c::PrePhysicsStepTickAll(float dt)
{
    ForEach(
        [dt](Camera_c& camera)
        {
            camera.Edit();
            camera.PrePhysicsStepTick(dt);
        });
}

void Camera_c::ProcessMovementAll(float dt)
{
    ForEach([dt](Camera_c& camera) { camera.ProcessMovement(dt); });
}

void Camera_c::PostPhysicsStepTickAll(float dt)
{
    if (MapEditor::Instance().IsEditorOn())
    {
        return;
    }
    ForEach([dt](Camera_c& camera) { camera.PostPhysicsStepTick(dt); });
}

// ---- subjects ----

b2Vec2 CameraSubject_c::GetCentroid()
{
    b2Vec2 sum(0.0f, 0.0f);
    float total = 0.0f;
    CameraSubject_c const* trumping = nullptr;
    // FindFirst serves as a loop here: false carries on to the next subject, true stops the walk.
    // Weights 1 and 3 at x = 0 and x = 8 give a sum of 24 and a total of 4, so the centroid is x =
    // 6.
    FindFirst(
        [&](CameraSubject_c& subject)
        {
            // Tested before trumping, so a trumping subject can be switched off by giving it
            // weight 0.
            if (subject.GetWeight() == 0.0f)
            {
                return false;
            }
            if (subject.TrumpsAllSubjects())
            {
                trumping = &subject;
                return true;
            }
            sum += subject.GetWeight() * subject.GetSubjectPosition();
            total += subject.GetWeight();
            return false;
        });
    if (trumping != nullptr)
    {
        return trumping->GetSubjectPosition();
    }
    // Besides an empty walk, weights that cancel, such as 1 and -1, end here instead of dividing
    // by zero.
    if (total == 0.0f)
    {
        return sum;
    }
    return b2Vec2(sum.x / total, sum.y / total);
}

} // namespace Engine::Camera
