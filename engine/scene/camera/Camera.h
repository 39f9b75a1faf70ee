#pragma once
// The world camera: a perspective eye above the play plane that follows a position at a distance
// ("mag"), with a roll and a yaw, smoothed by a per-frame offset spring. It builds the matrices the
// world-space layers are drawn with and does every screen/world conversion. Cameras are registered;
// the frame tick walks them with the three static passes. GL thread only.
#include <box2d/box2d.h>

#include <deque>

#include "engine/core/Autolist.h"
#include "engine/core/Noncopyable.h"
#include "engine/core/Spring.h"
#include "engine/core/Variant.h"
#include "engine/scene/camera/CameraState.h"
#include "engine/scene/camera/CameraSubject.h"
#include "platform/stage/Matrix.h"

namespace Engine::Camera
{

class Camera_c : public Templates::Autolist<Camera_c>, public Templates::noncopyable
{
public:
    // A depth argument equal to this (the largest float) means the camera's default depth.
    static constexpr float kUseDefaultDepth = 3.4028235e38f;

    // Starts in the state "NULL" at (0, 0), mag -100, roll 0, matrices dirty.
    explicit Camera_c(General::Variant_c const& name = General::Variant_c(),
                      General::Variant_c const& type = General::Variant_c());
    // Deletes the pushed subjects; the state machine exits its current state and deletes them all.
    ~Camera_c() override;

    virtual void Load() {}
    virtual void Save() {}
    virtual void Edit() {}
    virtual b2Vec2 GetPosition() const { return m_position; }
    virtual Stage::Vec3 GetEye() const { return m_eye; }
    virtual Stage::Vec3 GetLookAt() const { return m_lookAt; }
    virtual Stage::Vec3 GetLookAtVec() const { return m_lookAtVec; }
    // Marks the matrices dirty only when one of the three changes.
    virtual void SetPosition(b2Vec2 const& position, float mag, float roll);
    // Per-frame passes, in frame order (see Camera.cpp).
    virtual void PrePhysicsStepTick(float dt);
    virtual void ProcessMovement(float dt);
    virtual void PostPhysicsStepTick(float dt);

    float GetMag() const { return m_mag; }
    float GetRoll() const { return m_roll; }
    float GetYaw() const { return m_yaw; }
    b2Vec2 GetPreviousPosition() const { return m_previousPosition; }
    // The displacement the offset spring follows this frame; reset after every post-physics pass.
    void SetFrameOffset(b2Vec2 const& offset) { m_frameOffset = offset; }
    b2Vec2 GetFrameOffset() const { return m_frameOffset; }
    Maths::b2Vec2Spring_c& GetOffsetSpring() { return m_offsetSpring; }
    float GetDefaultDepth() const { return m_defaultDepth; }
    float GetFocalDepth() const { return m_focalDepth; }
    bool AreMatricesDirty() const { return m_matricesDirty; }
    CameraStateManager_c& GetStateManager() { return m_stateManager; }
    General::Variant_c const& GetName() const { return m_name; }
    General::Variant_c const& GetType() const { return m_type; }

    Stage::Mat4 const& GetViewMatrix() const { return m_view; }
    Stage::Mat4 const& GetBaseViewCorrectedViewMatrix() const { return m_baseViewCorrectedView; }
    Stage::Mat4 const& GetViewProjectionMatrix() const { return m_viewProjection; }
    Stage::Mat4 const& GetInverseViewProjectionMatrix() const { return m_inverseViewProjection; }

    // m - (0.75 - w / h) x m x 0.5: windows wider or narrower than 3:4 show the same vertical extent.
    static float CalculateFOVYAdjustedMag(float mag);
    void CalculateMatrices();

    // Screen points have their origin at the bottom left (the window size from the scene runner).
    b2Vec2 ConvertWorldToScreen(b2Vec2 const& world, float z = kUseDefaultDepth) const;
    b2Vec2 ConvertScreenToWorld(b2Vec2 const& screen, float z = kUseDefaultDepth) const;
    float ConvertWorldDistanceToScreenDistance(float distance, float z = kUseDefaultDepth) const;
    float ConvertScreenDistanceToWorldDistance(float distance, float z = kUseDefaultDepth) const;
    bool IsWorldPositionOnScreenZ(b2Vec2 const& world, float radius, float z) const;
    bool IsWorldPositionOnScreen(b2Vec2 const& world, float radius) const;
    bool IsWorldPositionOnScreen(b2Vec2 const& world, b2Vec2 const& halfSize, float z) const;

    // The stack owns what is pushed. PopSubject and SetSubject delete the top subject; on an empty
    // stack SetSubject pushes and GetSubject returns null.
    void PushSubject(CameraSubject_c* subject);
    void PopSubject();
    void SetSubject(CameraSubject_c* subject);
    CameraSubject_c* GetSubject() const;
    std::size_t GetSubjectCount() const { return m_subjects.size(); }

    static void PrePhysicsStepTickAll(float dt);
    static void ProcessMovementAll(float dt);
    static void PostPhysicsStepTickAll(float dt); // skipped while the map editor is on

    // The perspective projection P and the default 2-D view B of the window (the projection
    // delegate's construction: vertical field (h / w) x 45 degrees, near 10, far 40000, eye on the
    // window's centre line where z = 0 shows one point per pixel). False for an empty window.
    static bool GetDefaultProjection(Stage::Mat4& projection, Stage::Mat4& baseView);

protected:
    CameraStateManager_c m_stateManager;
    General::Variant_c m_name;
    General::Variant_c m_type;
    std::deque<CameraSubject_c*> m_subjects; // owned
    b2Vec2 m_position{0.0f, 0.0f};
    float m_mag = -100.0f;
    float m_roll = 0.0f;
    b2Vec2 m_previousPosition{0.0f, 0.0f};
    Stage::Vec3 m_eye;
    Stage::Vec3 m_lookAt;
    Stage::Vec3 m_lookAtVec{0.0f, 0.0f, -1.0f};
    Stage::Mat4 m_view;
    Stage::Mat4 m_baseViewCorrectedView;
    Stage::Mat4 m_viewProjection;
    Stage::Mat4 m_inverseViewProjection;
    float m_focalDepth = 0.0f;
    float m_defaultDepth = 1.0f;
    bool m_matricesDirty = true;
    float m_yaw = 0.0f;
    Maths::b2Vec2Spring_c m_offsetSpring{b2Vec2(0.0f, 0.0f), 4.0f};
    b2Vec2 m_frameOffset{0.0f, 0.0f};

private:
    // On screen unless the box of half extents (ex, ey) about s lies wholly off one side.
    static bool IsScreenBoxOnScreen(b2Vec2 const& s, float ex, float ey);
    float ResolveDepth(float z) const { return z == kUseDefaultDepth ? m_defaultDepth : z; }
};

} // namespace Engine::Camera
