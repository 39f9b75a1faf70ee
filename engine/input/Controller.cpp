// The touch and motion controller: slot writers, the accelerometer filter, the device angles and the
// end-of-frame clear. World positions and drags wait for the camera's conversion (not built yet).
#include "engine/input/Controller.h"

#include <algorithm>

#include "platform/stage/SceneRunner.h"

namespace Engine::Controller
{
Controller_c::Controller_c() = default;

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
    m_screenPosition[slot] = b2Vec2(viewPosition.x, height - viewPosition.y);
}

void Controller_c::SetDragInScreenSpace(int slot, b2Vec2& delta)
{
    if (!IsSlot(slot))
    {
        return;
    }
    delta.y = -delta.y;
    m_screenDrag[slot] += delta;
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

float Controller_c::GetRawDevicePitchInDegrees() const
{
    float const y = m_rawAccel[1];
    return (m_rawAccel[2] > 0.0f ? -2.0f - y : y) * 90.0f;
}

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
    ++m_worldUpdates;
}

void Controller_c::Reset()
{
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
