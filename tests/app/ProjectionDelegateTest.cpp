// The projection delegate: for a window size, the z = 0 plane maps one pixel to one point, the eye
// sits on the window's centre line, and the runner's stacks hold the projection and the view.
#include <gtest/gtest.h>

#include <cmath>

#include "app/ProjectionDelegate.h"
#include "platform/stage/SceneRunner.h"

namespace
{
// Window point (x, y, 0) through projection x view to normalised device coordinates, then to pixels.
Stage::Vec4 ToWindow(Stage::Mat4 const& projectionView, float x, float y, float z, Stage::Size window)
{
    Stage::Vec4 clip = Stage::Transform(projectionView, Stage::Vec4{x, y, z, 1.0f});
    return Stage::Vec4{(clip.x / clip.w + 1.0f) * 0.5f * window.width,
                       (clip.y / clip.w + 1.0f) * 0.5f * window.height, clip.z / clip.w, clip.w};
}

TEST(ProjectionDelegate, PlaneZeroIsOnePixelPerPointForEachWindowSize)
{
    App::ProjectionDelegate& delegate = App::ProjectionDelegate::Instance();
    EXPECT_FLOAT_EQ(delegate.getFarClip(), 40000.0f);
    EXPECT_FLOAT_EQ(delegate.getNearClip(), 10.0f);

    Stage::Size const windows[] = {{720.0f, 1280.0f}, {1280.0f, 720.0f}, {480.0f, 320.0f}};
    for (Stage::Size const window : windows)
    {
        SCOPED_TRACE(window.width);
        delegate.UpdateProjection(window);
        struct Point_s
        {
            float x, y;
        };
        for (Point_s const p : {Point_s{0, 0}, Point_s{window.width, window.height}, Point_s{100, 50},
                                Point_s{window.width / 2, window.height / 2}})
        {
            Stage::Vec4 const w = ToWindow(delegate.m_projectionView, p.x, p.y, 0.0f, window);
            EXPECT_NEAR(w.x, p.x, 0.01f * window.width / 100.0f);
            EXPECT_NEAR(w.y, p.y, 0.01f * window.height / 100.0f);
        }
        // The eye: the inverse view takes the view-space origin to (w/2, h/2, (h/2)/tan(fovY/2)).
        float const fovY = window.height / window.width * 45.0f;
        float const eyeZ = window.height / 2.0f / std::tan(fovY * 3.14159265f / 360.0f);
        Stage::Vec4 const eye = Stage::Transform(delegate.m_inverseView, Stage::Vec4{0, 0, 0, 1});
        EXPECT_NEAR(eye.x, window.width / 2.0f, 0.01f);
        EXPECT_NEAR(eye.y, window.height / 2.0f, 0.01f);
        EXPECT_NEAR(eye.z, eyeZ, eyeZ * 1e-5f);
        // The runner's stacks: identity x projection and identity x view.
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_FLOAT_EQ(runner.ProjectionStack().Top().m[i], delegate.m_projection.m[i]);
            EXPECT_FLOAT_EQ(runner.ModelViewStack().Top().m[i], delegate.m_view.m[i]);
        }
    }
}
} // namespace
