#pragma once
// The perspective camera of every scene: a 45-degree-wide frustum whose z = 0 plane shows one point
// per pixel at the window's size. The world camera reads the inverse view and projection x view to
// convert between screen and world. GL thread only.
#include "engine/core/Singleton.h"
#include "platform/stage/Matrix.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Types.h"

namespace App
{
class ProjectionDelegate : public Stage::SceneRunnerDelegate,
                           public Engine::Templates::Singleton_c<ProjectionDelegate>
{
    friend class Engine::Templates::Singleton_c<ProjectionDelegate>;

public:
    // Builds the four matrices for the window size and loads the runner's projection (identity x
    // projection) and model-view (identity x view) stacks.
    void UpdateProjection(Stage::Size windowSize) override;

    float getNearClip() const { return 10.0f; }
    float getFarClip() const { return m_farClip; }
    // Cached once both are non-zero; first call: 45 and 45 x height / width of the window.
    void getFOVAngles(float& horizontal, float& vertical) const;

    Stage::Mat4 m_projection;
    Stage::Mat4 m_view;
    Stage::Mat4 m_inverseView;
    Stage::Mat4 m_projectionView;
    float m_farClip = 40000.0f;

private:
    ProjectionDelegate() = default;
};
} // namespace App
