// The scene runner: the frame loop, scene changes at frame start, the projection set-up (the 2D
// orthographic one or the delegate's), frame statistics and the GL-state hooks forwarded to the
// backend. Scenes are held by reference counting; the old scene leaves before the new one enters.
#include "platform/stage/SceneRunner.h"

#include <cmath>

#include "platform/stage/Layer.h"
#include "platform/stage/Log.h"
#include "platform/stage/NotificationCentre.h"
#include "platform/stage/TextureCache.h"
#include "platform/stage/View.h"

namespace Stage
{
// Keeps the one runner of the process and drives scenes, stacks and backend from DrawFrame. A
// scene request only parks a retained pointer in m_nextScene; DrawFrame moves it to m_runningScene
// before the scheduler ticks or anything is drawn. View, scale and projection changes end in
// SetUpProjection, which loads the matrix stacks DrawFrame reads later. Backend and view may
// arrive in either order, because the depth flag is remembered here and replayed by
// RestoreGLDefaults.
SceneRunner& SceneRunner::Instance()
{
    static SceneRunner runner;
    return runner;
}

// Process exit: the scenes stay referenced (other singletons may already be gone); hosts call End().
SceneRunner::~SceneRunner() = default;

void SceneRunner::SetBackend(std::unique_ptr<RenderBackend> backend)
{
    m_backend = std::move(backend);
    // Arms the warning again, so running without a backend is logged once per SetBackend call, not
    // once per frame.
    m_warnedNoBackend = false;
    if (m_backend && m_view != nullptr)
    {
        RestoreGLDefaults();
    }
}

void SceneRunner::SetView(View* view)
{
    m_view = view;
    if (m_view != nullptr)
    {
        RestoreGLDefaults();
    }
}

void SceneRunner::SetProjection(Projection::Enum projection)
{
    m_projection = projection;
    SetUpProjection();
}

void SceneRunner::SetDepthTest(bool on)
{
    m_depthTest = on;
    if (m_backend)
    {
        m_backend->SetDepthTest(on);
    }
}

void SceneRunner::SetAnimationInterval(double seconds)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with zero and negatives.
    if (!(seconds > 0.0) || !std::isfinite(seconds))
    {
        Log("SceneRunner: animation interval %f refused\n", seconds);
        return;
    }
    m_animationInterval = seconds;
}

void SceneRunner::SetContentScaleFactor(float factor)
{
    if (!(factor > 0.0f) || !std::isfinite(factor))
    {
        Log("SceneRunner: content scale factor %f refused\n", static_cast<double>(factor));
        return;
    }
    m_contentScaleFactor = factor;
    SetUpProjection();
}

// In points. Without a design resolution a 960x640 frame at factor 2 gives 480x320, and
// GetWinSizeInPixels returns to 960x640. A design resolution is returned undivided, so its pixel
// size is design times factor, whatever the frame measures. The divisor is never zero: it starts
// at 1 and the setter takes only positive finite values.
Size SceneRunner::GetWinSize() const
{
    if (m_view == nullptr)
    {
        return Size{};
    }
    if (m_view->HasDesignResolution())
    {
        return m_view->GetDesignResolutionSize();
    }
    Size const frame = m_view->GetFrameSize();
    return Size{frame.width / m_contentScaleFactor, frame.height / m_contentScaleFactor};
}

Size SceneRunner::GetWinSizeInPixels() const
{
    Size const size = GetWinSize();
    return Size{size.width * m_contentScaleFactor, size.height * m_contentScaleFactor};
}

void SceneRunner::SetUpProjection()
{
    if (m_view == nullptr)
    {
        return; // set up when the view arrives
    }
    Size const size = GetWinSize();
    if (m_projection == Projection::Custom)
    {
        if (m_delegate != nullptr)
        {
            m_delegate->UpdateProjection(size);
            // The delegate has loaded the stacks itself; going on would overwrite its matrices.
            return;
        }
        Log("SceneRunner: custom projection without a delegate; using the 2D projection\n");
    }
    // Starts from identity because set-up runs repeatedly, and the new matrix must not be
    // multiplied onto the previous projection.
    m_projectionStack.LoadIdentity();
    m_projectionStack.MultiplyBy(Orthographic(0.0f, size.width, 0.0f, size.height, -1024.0f, 1024.0f));
    m_modelViewStack.LoadIdentity();
}

void SceneRunner::RestoreGLDefaults()
{
    if (m_backend)
    {
        m_backend->RestoreDefaults();
        m_backend->SetDepthTest(m_depthTest);
    }
    SetUpProjection();
}

void SceneRunner::ReinitialisePrimitives()
{
    if (m_backend)
    {
        m_backend->ReinitialisePrimitives();
    }
}

void SceneRunner::InvalidateStateCache()
{
    if (m_backend)
    {
        m_backend->InvalidateStateCache();
    }
}

void SceneRunner::ReloadDefaultShaders()
{
    if (m_backend)
    {
        m_backend->ReloadDefaultShaders();
    }
}

void SceneRunner::ReloadAllTextures()
{
    TextureCache::Instance().ReloadAll();
}

void SceneRunner::PostComeToForeground()
{
    NotificationCentre::Instance().Post(kEventComeToForeground);
}

void SceneRunner::RunWithScene(Scene* scene)
{
    if (scene == nullptr)
    {
        Log("SceneRunner: RunWithScene of a null scene refused\n");
        return;
    }
    if (m_runningScene != nullptr || m_nextScene != nullptr)
    {
        Log("SceneRunner: RunWithScene while a scene runs; replacing it\n");
    }
    ReplaceScene(scene);
}

void SceneRunner::ReplaceScene(Scene* scene)
{
    if (scene == nullptr)
    {
        Log("SceneRunner: ReplaceScene with a null scene refused\n");
        return;
    }
    // Retained before the pending scene is released, since both may be the same object: a count of
    // 1 goes to 2 and back to 1, where the other order would delete it.
    scene->Retain();
    if (m_nextScene != nullptr)
    {
        m_nextScene->Release();
    }
    m_nextScene = scene;
}

void SceneRunner::ApplySceneChange()
{
    Scene* next = m_nextScene;
    // Cleared before the scene callbacks run, so a ReplaceScene made from onExit or onEnter is
    // parked for the next frame. The caller guarantees that a scene is pending.
    m_nextScene = nullptr;
    if (next == m_runningScene)
    {
        next->Release(); // the running scene asked again: nothing changes
        return;
    }
    if (Scene* old = m_runningScene)
    {
        // GetRunningScene returns null while the old scene is leaving.
        m_runningScene = nullptr;
        old->onExit();
        old->cleanup();
        old->Release();
    }
    // The reference taken by ReplaceScene moves over with the pointer, hence no further Retain.
    m_runningScene = next;
    m_runningScene->onEnter();
}

void SceneRunner::Resume()
{
    if (m_paused)
    {
        m_paused = false;
        m_nextDeltaZero = true;
    }
}

// Counts every frame, but only positive finite times enter the rate. The first one gives an
// immediate estimate; after that the rate is renewed once at least half a second has gathered.
// Times of 0.125 and 0.375 s give 8 at first, then 2 / 0.5 = 4.
void SceneRunner::MeasureFrameRate(float dt)
{
    ++m_frames;
    if (!(dt > 0.0f) || !std::isfinite(dt))
    {
        return;
    }
    if (m_frameRate == 0.0f)
    {
        m_frameRate = 1.0f / dt;
    }
    m_rateTime += dt;
    ++m_rateFrames;
    if (m_rateTime >= 0.5f)
    {
        m_frameRate = static_cast<float>(m_rateFrames) / m_rateTime;
        m_rateTime = 0.0f;
        m_rateFrames = 0;
    }
}

void SceneRunner::DrawFrame(float dt)
{
    if (!std::isfinite(dt) || dt < 0.0f)
    {
        Log("SceneRunner: frame time %f taken as 0\n", static_cast<double>(dt));
        dt = 0.0f;
    }
    if (m_nextScene != nullptr)
    {
        ApplySceneChange();
    }
    TextureCache::Instance().DispatchCompleted();
    if (!m_paused)
    {
        // The zero step is used up only by a pass that really runs, so it survives frames drawn
        // while paused.
        float const step = m_nextDeltaZero ? 0.0f : dt;
        m_nextDeltaZero = false;
        m_scheduler.Update(step);
    }
    if (m_backend)
    {
        m_backend->BeginFrame(GetWinSizeInPixels(), m_projectionStack.Top());
        m_backend->Clear(m_clearColour);
        if (m_runningScene != nullptr)
        {
            // Holds the scene through its own visit, even if code called from there ends it and
            // drops the runner's reference.
            RefPtr<Scene> keep(m_runningScene);
            m_modelViewStack.Push();
            m_runningScene->visit();
            m_modelViewStack.Pop();
        }
        m_backend->EndFrame();
        m_drawCalls = m_backend->DrawCallCount();
    }
    else if (!m_warnedNoBackend)
    {
        m_warnedNoBackend = true;
        Log("SceneRunner: no render backend; frames are not drawn\n");
    }
    // Drained after drawing, so objects autoreleased during the update or the visit stay valid
    // until the frame is finished.
    AutoreleasePool::Instance().Drain();
    MeasureFrameRate(dt);
}

void SceneRunner::End()
{
    if (m_nextScene != nullptr)
    {
        Scene* next = m_nextScene;
        m_nextScene = nullptr;
        // A pending scene never entered, so it is released without onExit or cleanup.
        next->Release();
    }
    if (Scene* old = m_runningScene)
    {
        m_runningScene = nullptr;
        old->onExit();
        old->cleanup();
        old->Release();
    }
    AutoreleasePool::Instance().Drain();
}
} // namespace Stage
