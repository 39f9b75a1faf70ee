// The gesture detector: finger following, the two-finger pinch and rotation, the one-finger hold
// and drag classification, the threshold and the per-frame changes, and the display of mode 12.
#include "engine/input/Gesture.h"

#include <cmath>

#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/input/Controller.h"
#include "engine/input/InputScene.h"
#include "engine/scene/drawing/DebugDraw.h"

namespace Engine::Controller
{
// Each tick follows up to two touches, derives drag, pinch distance and rotation from their start
// and current positions, and classifies the result as a press, a drag or nothing. Tick drives
// this: it updates both fingers, hands over to TwoFingers or OneFinger by how many are down,
// applies the distance threshold, then subtracts the previous values to get the per-frame changes.
// Gesture, hold timer and drag values persist between ticks, so a classification depends on the
// one before it.
float Gesture_c::m_minHoldTimeToTriggerDrag = 0.05f;
float Gesture_c::m_minDistanceToTriggerDrag = 0.005f;

namespace
{
constexpr float kTinyLength = 1.1920929e-7f;
constexpr int kDisplayMode = 12;

// Without a camera there is nothing to convert with, so the caller passes in the value to keep; a
// finger then holds its last world position instead of jumping to the origin.
b2Vec2 ToWorld(b2Vec2 const& screen, float depth, b2Vec2 const& unchanged)
{
    Camera::Camera_c const* camera = CurrentCamera();
    return camera != nullptr ? camera->ConvertScreenToWorld(screen, depth) : unchanged;
}

b2Vec2 Midpoint(b2Vec2 const& a, b2Vec2 const& b)
{
    return b2Vec2(0.5f * (a.x + b.x), 0.5f * (a.y + b.y));
}

// Direction from b to a in degrees, 0..360; 0 for two points in one place.
float ScreenAngle(b2Vec2 const& a, b2Vec2 const& b)
{
    b2Vec2 const d = a - b;
    // Two points this close give no usable direction, so the angle is fixed at 0.
    if (d.Length() < kTinyLength)
    {
        return 0.0f;
    }
    // atan2 yields -180..180, and negatives are shifted up by a full turn: a at (0, 0) and b at
    // (0, 10) give d = (0, -10), so -90 becomes 270.
    float degrees = std::atan2(d.y, d.x) * (180.0f / 3.14159265f);
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}
} // namespace

// A free finger looks for a touch, and a finger that has one goes straight to the ended test. A
// newly taken touch runs through the same lower half, so its start and current positions agree on
// the first tick and its drag begins at zero.
void Gesture_c::TouchInfo::ProcessTouchIndex(float depth, TouchInfo const& other)
{
    Controller_c const& controller = Controller_c::Instance();
    if (m_touchIndex < 0)
    {
        int slot = 0;
        while (slot < Controller_c::kSlotCount &&
               (!controller.m_touchStarted[slot] || controller.m_touchClaimed[slot] ||
                slot == other.m_touchIndex))
        {
            ++slot;
        }
        // The slot count is tested first because it is one past the last slot. Only the first
        // candidate is checked against the menu: if it lies over a button, the search ends for
        // this tick without trying later slots.
        if (slot == Controller_c::kSlotCount || IsOverMenuButton(controller.m_screenPosition[slot]))
        {
            return;
        }
        m_touchIndex = slot;
        m_startScreenPosition = controller.m_screenPosition[slot];
        m_startWorldPosition = ToWorld(m_startScreenPosition, depth, m_startWorldPosition);
    }
    // A touch that started and ended before this tick is dropped here right after being taken. The
    // positions keep their last values, so m_touchIndex alone tells whether the finger is down.
    if (controller.m_touchEnded[m_touchIndex])
    {
        m_touchIndex = -1;
        return;
    }
    m_currentScreenPosition = controller.m_screenPosition[m_touchIndex];
    m_currentWorldPosition = ToWorld(m_currentScreenPosition, depth, m_currentWorldPosition);
}

void Gesture_c::Reset()
{
    // The assignment below overwrites the whole object with defaults, including the switch, which
    // would otherwise turn itself off on Reset.
    bool const enabled = m_enabled;
    *this = Gesture_c();
    m_enabled = enabled;
}

float Gesture_c::GetDragThreshold()
{
    // With a narrowest length of 1080 pixels this is 0.005 x 1080 = 5.4 pixels, so the finger
    // travel needed scales with the window.
    return m_minDistanceToTriggerDrag * GameBase_c::GetNarrowestWinLength();
}

char const* Gesture_c::GetGestureName(int gesture)
{
    switch (gesture)
    {
    case GESTURE::SINGLE_FINGER_DRAG:
        return "SingleFingerDrag";
    case GESTURE::DOUBLE_FINGER_DRAG:
        return "DoubleFingerDrag";
    case GESTURE::SINGLE_FINGER_PRESS:
        return "SingleFingerPress";
    default:
        return "None";
    }
}

// Drag is the mean of both fingers' movement, while pinch and rotation come from the line between
// them. With fingers at x = 200 and 100 moving to 210 and 90, the drag is 0 and the distance grows
// from 100 to 120, a change of +20. The gesture set at the end is provisional: Tick turns it back
// to NONE while the mean drag is below the threshold.
void Gesture_c::TwoFingers()
{
    m_screenDragStart = Midpoint(m_first.m_startScreenPosition, m_second.m_startScreenPosition);
    m_worldDragStart = Midpoint(m_first.m_startWorldPosition, m_second.m_startWorldPosition);
    m_screenDrag = Midpoint(m_first.m_currentScreenPosition - m_first.m_startScreenPosition,
                            m_second.m_currentScreenPosition - m_second.m_startScreenPosition);
    m_worldDrag = Midpoint(m_first.m_currentWorldPosition - m_first.m_startWorldPosition,
                           m_second.m_currentWorldPosition - m_second.m_startWorldPosition);
    m_screenDistanceStart = (m_first.m_startScreenPosition - m_second.m_startScreenPosition).Length();
    m_screenDistance = (m_first.m_currentScreenPosition - m_second.m_currentScreenPosition).Length();
    m_screenDistanceChangeSinceStart = m_screenDistance - m_screenDistanceStart;
    m_worldDistanceStart = (m_first.m_startWorldPosition - m_second.m_startWorldPosition).Length();
    m_worldDistance = (m_first.m_currentWorldPosition - m_second.m_currentWorldPosition).Length();
    m_worldDistanceChangeSinceStart = m_worldDistance - m_worldDistanceStart;
    m_angleStart = ScreenAngle(m_first.m_startScreenPosition, m_second.m_startScreenPosition);
    m_angle = ScreenAngle(m_first.m_currentScreenPosition, m_second.m_currentScreenPosition);
    // Angles wrap at 360, so a plain subtraction would misread a turn across the seam: from 350 to
    // 10 it gives -340 instead of 20.
    m_angleChangeSinceStart = Maths::AngleBetweenSigned(m_angle, m_angleStart);
    m_gesture = GESTURE::DOUBLE_FINGER_DRAG;
}

bool Gesture_c::OneFinger(TouchInfo& finger, float dt)
{
    // The values stay frozen until both fingers are up or a second one lands again. Otherwise the
    // remaining finger's own offset would replace the mean and make the drag jump.
    if (m_gesture == GESTURE::DOUBLE_FINGER_DRAG)
    {
        return true; // the other finger has just lifted: the two-finger drag stays as it was
    }
    m_screenDrag = finger.m_currentScreenPosition - finger.m_startScreenPosition;
    m_worldDrag = finger.m_currentWorldPosition - finger.m_startWorldPosition;
    m_screenDragStart = finger.m_startScreenPosition;
    m_worldDragStart = finger.m_startWorldPosition;
    // A timer of 0 means not running, so it is armed for a new touch and again after each press
    // verdict. With 0.05 s and ticks of 0.02 s it runs 0.03, 0.01, -0.01, and the third tick
    // decides. A drag in progress skips the arming and is judged on every tick.
    if (m_holdTimer == 0.0f && m_gesture != GESTURE::SINGLE_FINGER_DRAG)
    {
        m_holdTimer = m_minHoldTimeToTriggerDrag;
    }
    m_holdTimer -= dt;
    if (m_holdTimer > 0.0f)
    {
        return m_gesture == GESTURE::SINGLE_FINGER_DRAG;
    }
    m_holdTimer = 0.0f;
    if (m_screenDrag.Length() > GetDragThreshold())
    {
        m_gesture = GESTURE::SINGLE_FINGER_DRAG;
        return true;
    }
    m_gesture = GESTURE::SINGLE_FINGER_PRESS;
    // A resting finger pulls its world start along, so a later drag begins in the world where the
    // finger last rested. The screen start stays put, which lets slow movement still add up to the
    // threshold.
    finger.m_startWorldPosition = finger.m_currentWorldPosition;
    m_worldDrag.SetZero();
    m_worldDragStart = finger.m_currentWorldPosition;
    return false;
}

void Gesture_c::Tick(float dt)
{
    if (!m_enabled && Debug::DEBUG_DISPLAY_MODE != kDisplayMode)
    {
        Reset();
        return;
    }
    // Must be read before the fingers are updated, since only the comparison of before and after
    // shows which finger is new.
    bool const firstWasFollowed = m_first.m_touchIndex >= 0;
    bool const secondWasFollowed = m_second.m_touchIndex >= 0;
    // The first finger chooses first; the second then sees its updated index and cannot take the
    // same touch.
    m_first.ProcessTouchIndex(m_depth, m_second);
    m_second.ProcessTouchIndex(m_depth, m_first);
    // The values this frame's changes are measured from (replaced by the new ones on a fresh start).
    b2Vec2 keptScreenDrag = m_screenDrag;
    b2Vec2 keptWorldDrag = m_worldDrag;
    float keptScreenDistance = m_screenDistanceChangeSinceStart;
    float keptWorldDistance = m_worldDistanceChangeSinceStart;
    float keptAngle = m_angleChangeSinceStart;

    bool const hasFirst = m_first.m_touchIndex >= 0;
    bool const hasSecond = m_second.m_touchIndex >= 0;
    bool checkThreshold = false;
    if (hasFirst && hasSecond)
    {
        bool const firstIsNew = !firstWasFollowed;
        bool const secondIsNew = !secondWasFollowed;
        bool const fresh = firstIsNew || secondIsNew;
        // The finger already down restarts from where it is now, so its earlier travel does not
        // leak into the two-finger drag. Had it moved 40 pixels alone, the mean drag would
        // otherwise open at 20. If both are new, their starts were set in this tick.
        if (firstIsNew && !secondIsNew)
        {
            m_second.m_startScreenPosition = m_second.m_currentScreenPosition;
            m_second.m_startWorldPosition = m_second.m_currentWorldPosition;
        }
        else if (secondIsNew && !firstIsNew)
        {
            m_first.m_startScreenPosition = m_first.m_currentScreenPosition;
            m_first.m_startWorldPosition = m_first.m_currentWorldPosition;
        }
        TwoFingers();
        // Measuring from the values just computed makes every change 0 on the first two-finger
        // tick, rather than the difference to an unrelated earlier gesture.
        if (fresh)
        {
            keptScreenDrag = m_screenDrag;
            keptWorldDrag = m_worldDrag;
            keptScreenDistance = m_screenDistanceChangeSinceStart;
            keptWorldDistance = m_worldDistanceChangeSinceStart;
            keptAngle = m_angleChangeSinceStart;
        }
        checkThreshold = true;
    }
    else if (hasFirst || hasSecond)
    {
        // The second finger is not moved into the first one's place when that lifts; either can
        // carry the one-finger gesture.
        checkThreshold = OneFinger(hasFirst ? m_first : m_second, dt);
    }
    else
    {
        // Only a two-finger drag has its world drag cleared on release; after a one-finger drag
        // the last value remains readable.
        if (m_gesture == GESTURE::DOUBLE_FINGER_DRAG)
        {
            m_worldDrag.SetZero();
        }
        m_gesture = GESTURE::NONE;
        m_holdTimer = 0.0f;
        m_dragFrameCount = 0;
    }

    if (checkThreshold)
    {
        if (m_screenDrag.Length() < GetDragThreshold())
        {
            m_gesture = GESTURE::NONE;
            m_dragFrameCount = 0;
        }
        else if (m_dragFrameCount < 2)
        {
            // The count stops at 2, so 1 marks the first tick past the threshold and 2 any later
            // one.
            ++m_dragFrameCount;
        }
    }

    m_screenDragChange = m_screenDrag - keptScreenDrag;
    m_worldDragChange = m_worldDrag - keptWorldDrag;
    m_screenDistanceChange = m_screenDistanceChangeSinceStart - keptScreenDistance;
    m_worldDistanceChange = m_worldDistanceChangeSinceStart - keptWorldDistance;
    // Both operands are signed turns that can themselves wrap, so this change also needs the angle
    // helper.
    m_angleChange = Maths::AngleBetweenSigned(m_angleChangeSinceStart, keptAngle);
    DebugDraw();
}

void Gesture_c::DebugDraw() const
{
    if (Debug::DEBUG_DISPLAY_MODE != kDisplayMode)
    {
        return;
    }
    using Debug::DebugDraw_c;
    auto const d = [](float v) { return static_cast<double>(v); };
    b2Vec2 const dragEnd = m_worldDragStart + m_worldDrag;
    DebugDraw_c::DrawText(50.0f, 200.0f, "gesture: %s", GetGestureName(m_gesture));
    DebugDraw_c::DrawText(50.0f, 170.0f, "drag: (%.2f) %.2f, %.2f start: %.2f, %.2f -> %.2f, %.2f",
                          d(m_worldDrag.Length()), d(m_worldDrag.x), d(m_worldDrag.y), d(m_worldDragStart.x),
                          d(m_worldDragStart.y), d(dragEnd.x), d(dragEnd.y));
    DebugDraw_c::DrawText(50.0f, 140.0f, "distance: (%.2f) %.2f", d(m_worldDistance),
                          d(m_worldDistanceChangeSinceStart));
    DebugDraw_c::DrawText(50.0f, 110.0f, "angle: (%.2f) %.2f", d(m_angle), d(m_angleChangeSinceStart));

    static Stage::Color4F const kFingerColours[2] = {{0.2f, 0.6f, 1.0f, 0.5f}, {1.0f, 0.6f, 0.2f, 0.5f}};
    TouchInfo const* fingers[2] = {&m_first, &m_second};
    DebugDraw_c::SetDrawLayer("DebugGraphicsSS");
    for (int i = 0; i < 2; ++i)
    {
        if (fingers[i]->m_touchIndex >= 0)
        {
            DebugDraw_c::DrawSolidCircle(fingers[i]->m_currentScreenPosition,
                                         30.0f * GameBase_c::m_deviceScaleNarrowest, kFingerColours[i]);
        }
    }
    Stage::Color4F const lineColour{1.0f, 1.0f, 1.0f, 0.8f};
    // This is the current end of the drag in screen pixels, the counterpart of dragEnd in world
    // units.
    b2Vec2 const labelAt = m_screenDragStart + m_screenDrag;
    if (m_gesture == GESTURE::SINGLE_FINGER_DRAG || m_gesture == GESTURE::DOUBLE_FINGER_DRAG)
    {
        DebugDraw_c::SetDrawLayer(DebugDraw_c::DefaultLayerName, m_depth);
        DebugDraw_c::DrawLine(m_worldDragStart, dragEnd, lineColour);
        if (m_gesture == GESTURE::SINGLE_FINGER_DRAG)
        {
            DebugDraw_c::DrawText(labelAt, "%.2f", d(m_worldDrag.Length()));
        }
        else
        {
            DebugDraw_c::DrawText(labelAt, "drag: %.2f", d(m_worldDrag.Length()));
            // The finger positions are in pixels, so drawing leaves the world layer used for the
            // drag line.
            DebugDraw_c::SetDrawLayer("DebugGraphicsSS");
            DebugDraw_c::DrawLine(m_first.m_currentScreenPosition, m_second.m_currentScreenPosition,
                                  lineColour);
            b2Vec2 const middle = Midpoint(m_first.m_currentScreenPosition, m_second.m_currentScreenPosition);
            DebugDraw_c::DrawText(middle, "ang: %.2f", d(m_angle));
            DebugDraw_c::DrawText(middle - b2Vec2(0.0f, 30.0f), "apart: %.2f", d(m_worldDistance));
        }
    }
    // The draw layer outlives this call, so it is put back for whatever draws next.
    DebugDraw_c::SetDrawLayer(DebugDraw_c::DefaultLayerName);
}
} // namespace Engine::Controller
