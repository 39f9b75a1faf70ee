#pragma once
// The one store of raw touch and motion input: ten touch slots written by the layer's touch receivers,
// the accelerometer samples and the device angles. Polled by every consumer; per-frame flags live
// until Reset at the end of the frame. Screen positions are pixels with the origin at the bottom
// left; world positions go through the live scene's camera at its own depth (unchanged while there
// is no camera). GL thread only.
#include <cstdint>

#include <box2d/box2d.h>

#include "engine/core/Singleton.h"

namespace Engine::Controller
{
class Controller_c : public Templates::Singleton_c<Controller_c>
{
    friend class Templates::Singleton_c<Controller_c>;

public:
    static constexpr int kSlotCount = 10;

    // Writers. A slot outside 0..9 is ignored.
    void SetTouchStarted(int slot);
    // viewPosition: pixels from the top left, y down; stored with y flipped against the window height.
    void SetTouchScreenPosition(int slot, b2Vec2 viewPosition);
    // delta: movement in view coordinates; its y is negated in the caller's vector and added to the drag.
    void SetDragInScreenSpace(int slot, b2Vec2& delta);
    void SetTouchEnded(int slot);
    void SetSingleTap(b2Vec2 const& position);
    void SetDoubleTap(b2Vec2 const& position);
    void SetLongPress(b2Vec2 const& position);
    void SetTwoFingerSingleTap(b2Vec2 const& position);
    void SetTwoFingerDoubleTap(b2Vec2 const& position);
    // filter: low-pass the smoothed vector by 12/13 old + 1/13 sample.
    void SetRawAccelValues(float x, float y, float z, bool filter);

    // Readers. A slot outside 0..9 gives the zero vector.
    // The slot's screen position through the live camera at depth (the largest float: the camera's
    // own depth); the stored world position while there is no camera.
    b2Vec2 GetTouchWorldPosition(int slot, float depth) const;
    void GetRawAccelValues(float& x, float& y, float& z) const;
    void GetAccelWithoutGravity(float& x, float& y, float& z) const;
    float GetRawDeviceRollInDegrees() const;
    float GetRawDevicePitchInDegrees() const;
    float GetRawDeviceYawInDegrees() const;

    // Per frame: after the camera moved (not while paused), the world positions of held touches.
    void UpdateWorldTouchPositionAfterCameraChange();
    // The end-of-frame clear of the per-frame flags and drags; in display modes 11 and 12 it first
    // draws every held touch.
    void Reset();

    bool m_singleTap[kSlotCount] = {};
    bool m_doubleTap[kSlotCount] = {};
    bool m_longPress[kSlotCount] = {};
    bool m_twoFingerSingleTap[kSlotCount] = {};
    bool m_twoFingerDoubleTap[kSlotCount] = {};
    std::int32_t m_lastTouchIndex = 0;
    bool m_touchStarted[kSlotCount] = {};
    bool m_touchEnded[kSlotCount] = {};
    bool m_touchDown[kSlotCount] = {};
    bool m_touchClaimed[kSlotCount] = {};
    b2Vec2 m_screenDrag[kSlotCount] = {};
    b2Vec2 m_worldDrag[kSlotCount] = {};
    b2Vec2 m_screenPosition[kSlotCount] = {};
    b2Vec2 m_worldPosition[kSlotCount] = {};
    float m_rawAccel[3] = {};
    float m_smoothedAccel[3] = {};

    // Frames cleared and world refreshes run, for the frame-order checks.
    std::uint32_t GetResetCount() const { return m_resets; }
    std::uint32_t GetWorldUpdateCount() const { return m_worldUpdates; }

private:
    Controller_c();
    static bool IsSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
    void DrawTouches() const;

    std::uint32_t m_resets = 0;
    std::uint32_t m_worldUpdates = 0;
};
} // namespace Engine::Controller
