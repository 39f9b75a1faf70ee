// The touch and motion controller: slot writers with their world conversion, the accelerometer
// filter, the device angles, the world refresh and the end-of-frame clear with its touch display.
#include "engine/input/Controller.h"

#include <algorithm>

#include "engine/core/GameBase.h"
#include "engine/input/InputScene.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "platform/stage/SceneRunner.h"

namespace Engine::Controller
{
// Turns touch events and accelerometer samples into state that other code polls. The touch writers
// fill per-slot arrays, converting view positions to screen positions and, through the current
// camera, to world positions. SetTouchStarted also records the slot that the gesture writers use,
// because gestures arrive without one. Once the camera has moved, the held slots are converted
// again from their stored screen positions. Reset closes the frame, so readers must poll before it
// or miss that frame's flags and drags.
Controller_c::Controller_c() = default;

// Drops the slot's old claim, which Reset leaves alone, so a claim can outlast the frame in which
// it was made.
void Controller_c::SetTouchStarted(int slot)
{
    if (!IsSlot(slot))
    {
        return;
    }
    m_touchStarted[slot] = true;
    m_touchDown[slot] = true;
    m_touchClaimed[slot] = false;
    m_lastTouchIndex = slot;
}

void Controller_c::SetTouchScreenPosition(int slot, b2Vec2 viewPosition)
{
    if (!IsSlot(slot))
    {
        return;
    }
    float const height = Stage::SceneRunner::Instance().GetWinSize().height;
    // With a window 640 high, a view y of 100 is stored as 540.
    m_screenPosition[slot] = b2Vec2(viewPosition.x, height - viewPosition.y);
    Camera::Camera_c const* camera = CurrentCamera();
    if (camera != nullptr)
    {
        m_worldPosition[slot] = camera->ConvertScreenToWorld(m_screenPosition[slot]);
    }
}

// A drag is a movement, so its y is negated without adding the window height. Moves within a frame
// add up: (3, -4) then (1, -2) give (4, 6). The caller's vector stays changed, so passing it again
// unrefilled would reverse y.
void Controller_c::SetDragInScreenSpace(int slot, b2Vec2& delta)
{
    if (!IsSlot(slot))
    {
        return;
    }
    delta.y = -delta.y;
    m_screenDrag[slot] += delta;
    Camera::Camera_c const* camera = CurrentCamera();
    if (camera != nullptr)
    {
        // The drag is converted as if it were a screen point: the difference is its world length.
        m_worldDrag[slot] +=
            camera->ConvertScreenToWorld(delta) - camera->ConvertScreenToWorld(b2Vec2(0.0f, 0.0f));
    }
}

void Controller_c::SetTouchEnded(int slot)
{
    if (!IsSlot(slot))
    {
        return;
    }
    m_touchEnded[slot] = true;
    m_touchDown[slot] = false;
}

namespace
{
void SetFlagAt(bool (&flags)[Controller_c::kSlotCount], int slot)
{
    if (slot >= 0 && slot < Controller_c::kSlotCount)
    {
        flags[slot] = true;
    }
}
} // namespace

// The gesture goes to the slot that started last, or slot 0 before any touch, and overwrites that
// slot's position even if its touch has ended. The other gesture writers work the same way.
void Controller_c::SetSingleTap(b2Vec2 const& position)
{
    SetTouchScreenPosition(m_lastTouchIndex, position);
    SetFlagAt(m_singleTap, m_lastTouchIndex);
}

void Controller_c::SetDoubleTap(b2Vec2 const& position)
{
    SetTouchScreenPosition(m_lastTouchIndex, position);
    SetFlagAt(m_doubleTap, m_lastTouchIndex);
}

void Controller_c::SetLongPress(b2Vec2 const& position)
{
    SetTouchScreenPosition(m_lastTouchIndex, position);
    SetFlagAt(m_longPress, m_lastTouchIndex);
}

void Controller_c::SetTwoFingerSingleTap(b2Vec2 const& position)
{
    SetTouchScreenPosition(m_lastTouchIndex, position);
    SetFlagAt(m_twoFingerSingleTap, m_lastTouchIndex);
}

void Controller_c::SetTwoFingerDoubleTap(b2Vec2 const& position)
{
    SetTouchScreenPosition(m_lastTouchIndex, position);
    SetFlagAt(m_twoFingerDoubleTap, m_lastTouchIndex);
}

// The weights add up to 1, so a steady input keeps its scale. From a smoothed 0, two samples of
// 1.3 give 0.1 and then about 0.192. An unfiltered sample replaces the history.
void Controller_c::SetRawAccelValues(float x, float y, float z, bool filter)
{
    float const sample[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis)
    {
        m_rawAccel[axis] = sample[axis];
        m_smoothedAccel[axis] =
            filter ? m_smoothedAccel[axis] * 0.9230769f + sample[axis] * 0.07692308f : sample[axis];
    }
}

b2Vec2 Controller_c::GetTouchWorldPosition(int slot, float depth) const
{
    if (!IsSlot(slot))
    {
        return b2Vec2(0.0f, 0.0f);
    }
    Camera::Camera_c const* camera = CurrentCamera();
    return camera != nullptr ? camera->ConvertScreenToWorld(m_screenPosition[slot], depth)
                             : m_worldPosition[slot];
}

void Controller_c::GetRawAccelValues(float& x, float& y, float& z) const
{
    x = m_rawAccel[0];
    y = m_rawAccel[1];
    z = m_rawAccel[2];
}

void Controller_c::GetAccelWithoutGravity(float& x, float& y, float& z) const
{
    x = m_smoothedAccel[0];
    y = m_smoothedAccel[1];
    z = m_smoothedAccel[2];
}

float Controller_c::GetRawDeviceRollInDegrees() const
{
    return m_rawAccel[0] * 90.0f;
}

// A positive z mirrors the angle about -90 degrees: y = -0.5 gives -45 for z at or below 0, but
// -135 above it. Both branches meet at -90 when y = -1.
float Controller_c::GetRawDevicePitchInDegrees() const
{
    float const y = m_rawAccel[1];
    return (m_rawAccel[2] > 0.0f ? -2.0f - y : y) * 90.0f;
}

// z sets the size, from 0 at -1 to 180 at 1, and x the sign: z = 0 with x = -0.3 gives -90. An x
// of 0 counts as positive.
float Controller_c::GetRawDeviceYawInDegrees() const
{
    float v = std::clamp(m_rawAccel[2], -1.0f, 1.0f) + 1.0f;
    if (m_rawAccel[0] < 0.0f)
    {
        v = -v;
    }
    return v * 90.0f;
}

void Controller_c::UpdateWorldTouchPositionAfterCameraChange()
{
    // Counted before the camera check, so the total is of calls, not conversions. Released slots
    // keep their last world position.
    ++m_worldUpdates;
    Camera::Camera_c const* camera = CurrentCamera();
    if (camera == nullptr)
    {
        return;
    }
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (m_touchDown[slot])
        {
            m_worldPosition[slot] = camera->ConvertScreenToWorld(m_screenPosition[slot]);
        }
    }
}

// One text line per held touch from 0.9 x the narrowest window length down, a world-space circle at
// its world position and a screen-space one in the slot's colour.
void Controller_c::DrawTouches() const
{
    static Stage::Color4F const kSlotColours[kSlotCount] = {
        {0.0f, 1.0f, 0.0f, 0.4f}, {1.0f, 1.0f, 0.0f, 0.4f}, {0.0f, 1.0f, 1.0f, 0.4f},
        {1.0f, 1.0f, 1.0f, 0.4f}, {1.0f, 0.0f, 0.0f, 0.4f}, {0.0f, 0.0f, 1.0f, 0.4f},
        {1.0f, 0.0f, 1.0f, 0.4f}, {0.5f, 1.0f, 0.5f, 0.4f}, {0.5f, 0.5f, 1.0f, 0.4f},
        {1.0f, 0.5f, 0.5f, 0.4f},
    };
    using Debug::DebugDraw_c;
    Camera::Camera_c const* camera = CurrentCamera();
    float y = 0.9f * GameBase_c::GetNarrowestWinLength();
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (!m_touchDown[slot])
        {
            continue;
        }
        b2Vec2 const& screen = m_screenPosition[slot];
        b2Vec2 const& world = m_worldPosition[slot];
        DebugDraw_c::DrawText(50.0f, y, "%d: screen: %.1f %.1f   world: %.1f %.1f\n", slot,
                              static_cast<double>(screen.x), static_cast<double>(screen.y),
                              static_cast<double>(world.x), static_cast<double>(world.y));
        y -= 30.0f;
        if (camera != nullptr)
        {
            DebugDraw_c::SetDrawLayer(DebugDraw_c::DefaultLayerName, camera->GetDefaultDepth());
        }
        else
        {
            DebugDraw_c::SetDrawLayer(DebugDraw_c::DefaultLayerName);
        }
        DebugDraw_c::DrawSolidCircle(world, 100.0f, Stage::Color4F{1.0f, 0.0f, 0.0f, 0.4f});
        DebugDraw_c::SetDrawLayer("DebugGraphicsSS");
        DebugDraw_c::DrawSolidCircle(screen, 30.0f * GameBase_c::m_deviceScaleNarrowest, kSlotColours[slot]);
        // Puts the default layer back so that later drawing doesn't land on the screen-space
        // layer.
        DebugDraw_c::SetDrawLayer(DebugDraw_c::DefaultLayerName);
    }
}

// m_touchDown, m_touchClaimed, m_lastTouchIndex and the positions survive, since a touch can last
// many frames. DrawTouches reads only fields that the loop leaves alone.
void Controller_c::Reset()
{
    if (Debug::DEBUG_DISPLAY_MODE == 11 || Debug::DEBUG_DISPLAY_MODE == 12)
    {
        DrawTouches();
    }
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        m_singleTap[slot] = false;
        m_doubleTap[slot] = false;
        m_longPress[slot] = false;
        m_twoFingerSingleTap[slot] = false;
        m_twoFingerDoubleTap[slot] = false;
        m_touchStarted[slot] = false;
        m_touchEnded[slot] = false;
        m_screenDrag[slot].SetZero();
        m_worldDrag[slot].SetZero();
    }
    ++m_resets;
}
} // namespace Engine::Controller
