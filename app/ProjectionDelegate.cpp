// The projection callback: perspective of vertical field (h / w) x 45 degrees, eye on the window's
// centre line at the distance where z = 0 is drawn one point per pixel.
#include "app/ProjectionDelegate.h"

#include <cmath>

#include "platform/stage/View.h"

namespace App
{
namespace
{
// The cached field-of-view angles, in degrees; 0 until the first query.
float s_fovHorizontal = 0.0f;
float s_fovVertical = 0.0f;

constexpr float kPi = 3.14159265358979f;
} // namespace

void ProjectionDelegate::UpdateProjection(Stage::Size windowSize)
{
    float const w = windowSize.width;
    float const h = windowSize.height;
    float const fovY = (h / w) * 45.0f;
    float const aspect = w / h;
    m_projection = Stage::Perspective(fovY, aspect, getNearClip(), m_farClip);

    float const eyeZ = (h / 2.0f) / std::tan(fovY * kPi / 180.0f / 2.0f);
    Stage::Vec3 const eye{w / 2.0f, h / 2.0f, eyeZ};
    Stage::Vec3 const centre{w / 2.0f, h / 2.0f, 0.0f};
    Stage::Vec3 const up{0.0f, 1.0f, 0.0f};
    m_view = Stage::LookAt(eye, centre, up);
    Stage::Inverse(m_view, m_inverseView);
    m_projectionView = Stage::Multiply(m_projection, m_view);

    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    runner.ProjectionStack().LoadIdentity();
    runner.ProjectionStack().MultiplyBy(m_projection);
    runner.ModelViewStack().LoadIdentity();
    runner.ModelViewStack().MultiplyBy(m_view);
}

void ProjectionDelegate::getFOVAngles(float& horizontal, float& vertical) const
{
    if (s_fovHorizontal == 0.0f || s_fovVertical == 0.0f)
    {
        Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
        s_fovHorizontal = 45.0f;
        s_fovVertical = 45.0f * window.height / window.width;
    }
    horizontal = s_fovHorizontal;
    vertical = s_fovVertical;
}
} // namespace App
