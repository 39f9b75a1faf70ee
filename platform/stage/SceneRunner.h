#pragma once
// The scene runner: owns the scheduler, the projection and model-view matrix stacks and the render
// backend, runs one scene at a time and steps the main loop frame by frame. Main (GL) thread only.
//
// A frame (DrawFrame): a pending scene change is applied first; completed asynchronous texture loads
// report; unless paused, one scheduler pass; then the target is cleared to the clear colour and the
// running scene is visited and drawn through the backend; last the autorelease pool is drained.
// Scene changes (RunWithScene, ReplaceScene) are applied at the start of the next frame: the old scene
// leaves (onExit, then cleanup, which unschedules all of it) before the new one enters, so once the
// replacement is processed nothing of the old scene ticks again. Of two requests before one frame the
// later wins.
#include <cstdint>
#include <memory>

#include "platform/stage/Matrix.h"
#include "platform/stage/RenderBackend.h"
#include "platform/stage/Scheduler.h"
#include "platform/stage/Types.h"

namespace Stage
{
class Scene;
class View;

// Sets up the projection when the runner uses the custom projection.
class SceneRunnerDelegate
{
public:
    virtual ~SceneRunnerDelegate() = default;
    // Called whenever the runner sets up the projection; windowSize is in points. The delegate loads
    // the runner's projection and model-view stacks.
    virtual void UpdateProjection(Size windowSize) = 0;
};

struct Projection
{
    enum Enum
    {
        TwoD,   // orthographic, one point per unit, origin bottom-left
        Custom, // the delegate's
    };
};

class SceneRunner
{
public:
    // The notification posted after the GL context was re-created.
    static constexpr char const* kEventComeToForeground = "event_come_to_foreground";

    static SceneRunner& Instance();

    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend* GetBackend() const { return m_backend.get(); }

    bool HasView() const { return m_view != nullptr; }
    void SetView(View* view); // borrowed; sets up the GL defaults and the projection
    View* GetView() const { return m_view; }

    void SetDelegate(SceneRunnerDelegate* delegate) { m_delegate = delegate; } // borrowed
    SceneRunnerDelegate* GetDelegate() const { return m_delegate; }
    void SetProjection(Projection::Enum projection);
    Projection::Enum GetProjection() const { return m_projection; }
    void SetDepthTest(bool on);
    bool IsDepthTestOn() const { return m_depthTest; }
    // The colour every frame starts from (opaque black unless set), so a scene with another background
    // needs no full-window colour layer.
    void SetClearColour(Color4F colour) { m_clearColour = colour; }
    Color4F GetClearColour() const { return m_clearColour; }
    void SetDisplayStats(bool on) { m_displayStats = on; }
    bool IsDisplayingStats() const { return m_displayStats; }
    // Seconds between frames the host aims for; must be positive.
    void SetAnimationInterval(double seconds);
    double GetAnimationInterval() const { return m_animationInterval; }

    // 1.0 on this platform; pixels per point.
    float GetContentScaleFactor() const { return m_contentScaleFactor; }
    void SetContentScaleFactor(float factor);
    // The design resolution of the view in points (the frame size / content scale before one is set).
    Size GetWinSize() const;
    Size GetWinSizeInPixels() const;

    // Scenes are retained from the call on. A null scene is refused with a log line.
    void RunWithScene(Scene* scene);
    void ReplaceScene(Scene* scene);
    Scene* GetRunningScene() const { return m_runningScene; }
    bool HasPendingScene() const { return m_nextScene != nullptr; }

    // While paused frames are drawn but the scheduler does not run; the first pass after Resume gets
    // dt = 0, so the time spent paused is not simulated.
    void Pause() { m_paused = true; }
    void Resume();
    bool IsPaused() const { return m_paused; }

    // Frames per second measured over the frame times given to DrawFrame (0 before the first frame).
    float GetFrameRate() const { return m_frameRate; }
    std::uint32_t GetDrawCallCount() const { return m_drawCalls; }
    std::uint64_t GetFrameCount() const { return m_frames; }

    // GL defaults (blending, depth test) and the projection set up again.
    void RestoreGLDefaults();
    // Context-loss recovery: the first three are forwarded to the backend; ReloadAllTextures reloads
    // every cached texture; PostComeToForeground posts kEventComeToForeground with no object.
    void ReinitialisePrimitives();
    void InvalidateStateCache();
    void ReloadDefaultShaders();
    void ReloadAllTextures();
    void PostComeToForeground();

    void DrawFrame(float dt);
    // Ends the running and the pending scene and drains the autorelease pool (host shut-down, tests).
    void End();

    Scheduler& GetScheduler() { return m_scheduler; }
    MatrixStack& ProjectionStack() { return m_projectionStack; }
    MatrixStack& ModelViewStack() { return m_modelViewStack; }

private:
    SceneRunner() = default;
    ~SceneRunner();
    void SetUpProjection();
    void ApplySceneChange();
    void MeasureFrameRate(float dt);

    Scheduler m_scheduler;
    MatrixStack m_projectionStack;
    MatrixStack m_modelViewStack;
    std::unique_ptr<RenderBackend> m_backend;  // owned
    View* m_view = nullptr;                    // borrowed (a process-wide singleton)
    SceneRunnerDelegate* m_delegate = nullptr; // borrowed
    Scene* m_runningScene = nullptr;           // one reference owned
    Scene* m_nextScene = nullptr;              // one reference owned
    Projection::Enum m_projection = Projection::TwoD;
    Color4F m_clearColour{0.0f, 0.0f, 0.0f, 1.0f};
    double m_animationInterval = 1.0 / 60.0;
    float m_contentScaleFactor = 1.0f;
    float m_frameRate = 0.0f;
    float m_rateTime = 0.0f;
    std::uint32_t m_rateFrames = 0;
    std::uint32_t m_drawCalls = 0;
    std::uint64_t m_frames = 0;
    bool m_depthTest = false;
    bool m_displayStats = false;
    bool m_paused = false;
    bool m_nextDeltaZero = false;
    bool m_warnedNoBackend = false;
};
} // namespace Stage
