// The camera's matrices and its screen/world conversions. The eye sits at the FOV-adjusted mag above
// the play plane (the default depth), looking down -z; the view is corrected by the default 2-D view,
// so world-space layers, drawn under that default view, end up seen through the camera. GL thread only.
#include <cmath>

#include "engine/scene/camera/Camera.h"
#include "engine/core/DebugPrintf.h"
#include "platform/stage/SceneRunner.h"

namespace Engine::Camera
{

namespace
{
constexpr float kPi = 3.14159265358979f;

Stage::Size WindowSize()
{
    return Stage::SceneRunner::Instance().GetWinSize();
}

// The w of 1 makes this a point, so translation applies. The result is not yet divided by w;
// callers do that after checking it for zero.
Stage::Vec4 Apply(Stage::Mat4 const& m, float x, float y, float z)
{
    return Stage::Transform(m, Stage::Vec4{x, y, z, 1.0f});
}
} // namespace

bool Camera_c::GetDefaultProjection(Stage::Mat4& projection, Stage::Mat4& baseView)
{
    Stage::Size const window = WindowSize();
    float const w = window.width;
    float const h = window.height;
    // Written as negated comparisons so that a NaN size is refused too.
    if (!(w > 0.0f) || !(h > 0.0f))
    {
        return false;
    }
    // A 768 x 1024 window gives 1024 / 768 x 45 = 60 degrees, with an aspect of 0.75.
    float const fovY = (h / w) * 45.0f;
    projection = Stage::Perspective(fovY, w / h, 10.0f, 40000.0f);
    // The distance at which the field of view spans exactly h units, hence one unit per pixel at z
    // = 0. For the 60 degree case: 512 / tan(30 degrees), about 887. The tangent needs radians,
    // while the projection above takes the angle in degrees.
    float const eyeZ = (h / 2.0f) / std::tan(fovY * kPi / 180.0f / 2.0f);
    baseView = Stage::LookAt(Stage::Vec3{w / 2.0f, h / 2.0f, eyeZ}, Stage::Vec3{w / 2.0f, h / 2.0f, 0.0f},
                             Stage::Vec3{0.0f, 1.0f, 0.0f});
    return true;
}

float Camera_c::CalculateFOVYAdjustedMag(float mag)
{
    Stage::Size const window = WindowSize();
    if (!(window.height > 0.0f))
    {
        return mag; // no window yet: nothing to correct for
    }
    // A 3:4 window leaves mag unchanged. At 9:16 the ratio is 0.5625, so a mag of 400 becomes 400
    // - 0.1875 x 400 x 0.5 = 362.5.
    return mag - (0.75f - window.width / window.height) * mag * 0.5f;
}

void Camera_c::CalculateMatrices()
{
    b2Vec2 const offset = m_offsetSpring.GetCurrent();
    float const cx = m_position.x + offset.x;
    float const cy = m_position.y + offset.y;
    // Eye and target share x and y, so without yaw the view runs straight along z. With mag 400, a
    // 3:4 window and the default depth of 1, the eye is at z = 401 and the target at z = 1.
    Stage::Vec3 eye{cx, cy, CalculateFOVYAdjustedMag(m_mag) + m_defaultDepth};
    Stage::Vec3 const target{cx, cy, m_defaultDepth};
    Stage::Quaternion const rollTurn = Stage::QuaternionFromYawPitchRoll(0.0f, 0.0f, m_roll);
    // Roll tilts the up vector rather than moving the eye, so the picture turns about the line of
    // sight.
    Stage::Vec3 const up = Stage::Rotate(rollTurn, Stage::Vec3{0.0f, 1.0f, 0.0f});
    if (m_yaw != 0.0f)
    {
        Stage::Quaternion const yawTurn = Stage::QuaternionFromYawPitchRoll(m_yaw, 0.0f, 0.0f);
        // Yaw swings the eye around the target: the arm from target to eye is rotated and added
        // back, which keeps the distance.
        Stage::Vec3 const arm =
            Stage::Rotate(yawTurn, Stage::Vec3{eye.x - target.x, eye.y - target.y, eye.z - target.z});
        eye = Stage::Vec3{target.x + arm.x, target.y + arm.y, target.z + arm.z};
    }
    m_view = Stage::LookAt(eye, target, up);

    Stage::Mat4 projection;
    Stage::Mat4 baseView;
    if (!GetDefaultProjection(projection, baseView))
    {
        DebugPrintf("Camera: no window, matrices left as they were\n");
        return;
    }
    Stage::Mat4 inverseBase;
    Stage::Inverse(baseView, inverseBase);
    // The world-space layers draw under B x C (the default view on the stack, then the layer's camera
    // view), so C = B^-1 x view makes them show exactly this camera's view, and VP = P x B x C.
    m_baseViewCorrectedView = Stage::Multiply(inverseBase, m_view);
    m_viewProjection = Stage::Multiply(Stage::Multiply(projection, baseView), m_baseViewCorrectedView);
    if (!Stage::Inverse(m_viewProjection, m_inverseViewProjection))
    {
        DebugPrintf("Camera: view-projection is singular\n");
    }
    m_eye = eye;
    m_lookAt = target;
    m_lookAtVec = Stage::Vec3{target.x - eye.x, target.y - eye.y, target.z - eye.z};
    // The normalised depth of the plane z = 0, kept so that ConvertScreenToWorld need not project
    // it again for depth 0.
    Stage::Vec4 const origin = Apply(m_viewProjection, 0.0f, 0.0f, 0.0f);
    m_focalDepth = origin.w != 0.0f ? origin.z / origin.w : 0.0f;
}

b2Vec2 Camera_c::ConvertWorldToScreen(b2Vec2 const& world, float z) const
{
    Stage::Size const window = WindowSize();
    Stage::Vec4 const v = Apply(m_viewProjection, world.x, world.y, ResolveDepth(z));
    // A point level with the eye has no projection; the (0, 0) returned is also a real screen
    // corner, so callers cannot tell the two apart.
    if (v.w == 0.0f)
    {
        return b2Vec2(0.0f, 0.0f);
    }
    // The divide gives -1 to 1 across the window, which is shifted and scaled to pixels: 0 lands
    // on 384 in a window 768 wide.
    return b2Vec2((v.x / v.w + 1.0f) * window.width / 2.0f, (v.y / v.w + 1.0f) * window.height / 2.0f);
}

b2Vec2 Camera_c::ConvertScreenToWorld(b2Vec2 const& screen, float z) const
{
    Stage::Size const window = WindowSize();
    if (!(window.width > 0.0f) || !(window.height > 0.0f))
    {
        return b2Vec2(0.0f, 0.0f);
    }
    float const depth = ResolveDepth(z);
    float normalisedDepth = m_focalDepth;
    if (depth != 0.0f)
    {
        // Unprojecting needs a normalised depth, not a world one. Without yaw, all points at one
        // world depth share it, so the point on the z axis can stand for the whole plane.
        Stage::Vec4 const d = Apply(m_viewProjection, 0.0f, 0.0f, depth);
        normalisedDepth = d.w != 0.0f ? d.z / d.w : 0.0f;
    }
    float const halfW = window.width / 2.0f;
    float const halfH = window.height / 2.0f;
    // The inverse of the mapping in ConvertWorldToScreen: x = 576 in a window 768 wide becomes
    // (576 - 384) / 384 = 0.5.
    Stage::Vec4 const v = Apply(m_inverseViewProjection, (screen.x - halfW) / halfW,
                                (screen.y - halfH) / halfH, normalisedDepth);
    if (v.w == 0.0f)
    {
        return b2Vec2(0.0f, 0.0f);
    }
    return b2Vec2(v.x / v.w, v.y / v.w);
}

float Camera_c::ConvertWorldDistanceToScreenDistance(float distance, float z) const
{
    // The length is laid along y from the origin, and subtracting the two heights cancels the
    // camera's own position.
    return ConvertWorldToScreen(b2Vec2(0.0f, distance), z).y - ConvertWorldToScreen(b2Vec2(0.0f, 0.0f), z).y;
}

float Camera_c::ConvertScreenDistanceToWorldDistance(float distance, float z) const
{
    return ConvertScreenToWorld(b2Vec2(0.0f, distance), z).y - ConvertScreenToWorld(b2Vec2(0.0f, 0.0f), z).y;
}

bool Camera_c::IsWorldPositionOnScreenZ(b2Vec2 const& world, float radius, float z) const
{
    float const extent = radius > 0.0f ? ConvertWorldDistanceToScreenDistance(radius, z) : 0.0f;
    return IsScreenBoxOnScreen(ConvertWorldToScreen(world, z), extent, extent);
}

bool Camera_c::IsWorldPositionOnScreen(b2Vec2 const& world, float radius) const
{
    return IsWorldPositionOnScreenZ(world, radius, kUseDefaultDepth);
}

bool Camera_c::IsWorldPositionOnScreen(b2Vec2 const& world, b2Vec2 const& halfSize, float z) const
{
    // The width also goes through the vertical conversion; this works because the projection's
    // aspect is the window's, so a unit covers as many pixels across as up.
    float const ex = halfSize.x > 0.0f ? ConvertWorldDistanceToScreenDistance(halfSize.x, z) : 0.0f;
    float const ey = halfSize.y > 0.0f ? ConvertWorldDistanceToScreenDistance(halfSize.y, z) : 0.0f;
    return IsScreenBoxOnScreen(ConvertWorldToScreen(world, z), ex, ey);
}

bool Camera_c::IsScreenBoxOnScreen(b2Vec2 const& s, float ex, float ey)
{
    Stage::Size const window = WindowSize();
    // Touching an edge counts as on screen. With s.x = -10, an ex of 12 reaches x = 2 and is
    // visible, while an ex of 8 ends at -2 and is not.
    return !(s.x + ex < 0.0f || s.x - ex > window.width || s.y + ey < 0.0f || s.y - ey > window.height);
}

} // namespace Engine::Camera
