#pragma once
// The gesture detector (a singleton ticked once per frame): follows up to two fingers of the touch
// controller and derives a one-finger drag or press and a two-finger drag with its pinch distance and
// rotation, in screen pixels and world units. It works while switched on or in display mode 12
// (which draws its state); otherwise each tick resets it. It never claims a touch. GL thread only.
#include <cstdint>

#include <box2d/box2d.h>

#include "engine/core/Singleton.h"

namespace Engine::Controller
{
class Gesture_c : public Templates::Singleton_c<Gesture_c>
{
    friend class Templates::Singleton_c<Gesture_c>;

public:
    struct GESTURE
    {
        enum Enum
        {
            NONE = 0,
            SINGLE_FINGER_DRAG = 1,
            DOUBLE_FINGER_DRAG = 2,
            SINGLE_FINGER_PRESS = 3,
        };
    };

    // One followed finger.
    struct TouchInfo
    {
        std::int32_t m_touchIndex = -1;
        b2Vec2 m_startScreenPosition{0.0f, 0.0f};
        b2Vec2 m_startWorldPosition{0.0f, 0.0f};
        b2Vec2 m_currentScreenPosition{0.0f, 0.0f};
        b2Vec2 m_currentWorldPosition{0.0f, 0.0f};

        // Takes the first started, unclaimed touch other than other's (unless it lies over a menu
        // button), drops an ended one, follows a held one; world positions at depth.
        void ProcessTouchIndex(float depth, TouchInfo const& other);
    };

    static float m_minHoldTimeToTriggerDrag; // seconds
    static float m_minDistanceToTriggerDrag; // a fraction of the narrowest window length

    // Both fingers free and every value zero; the switch keeps its value.
    void Reset();
    void Tick(float dt);
    // Display mode 12 only: the gesture's state as text and shapes.
    void DebugDraw() const;

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    // The drag threshold in screen pixels.
    static float GetDragThreshold();
    static char const* GetGestureName(int gesture);

    TouchInfo const& GetFirstFinger() const { return m_first; }
    TouchInfo const& GetSecondFinger() const { return m_second; }
    int GetGesture() const { return m_gesture; }
    int GetDragFrameCount() const { return m_dragFrameCount; }
    float GetHoldTimer() const { return m_holdTimer; }
    b2Vec2 GetWorldDrag() const { return m_worldDrag; }
    b2Vec2 GetWorldDragChange() const { return m_worldDragChange; }
    b2Vec2 GetWorldDragStart() const { return m_worldDragStart; }
    b2Vec2 GetScreenDrag() const { return m_screenDrag; }
    b2Vec2 GetScreenDragChange() const { return m_screenDragChange; }
    b2Vec2 GetScreenDragStart() const { return m_screenDragStart; }
    float GetWorldDistance() const { return m_worldDistance; }
    float GetWorldDistanceChange() const { return m_worldDistanceChange; }
    float GetWorldDistanceChangeSinceStart() const { return m_worldDistanceChangeSinceStart; }
    float GetScreenDistance() const { return m_screenDistance; }
    float GetScreenDistanceChange() const { return m_screenDistanceChange; }
    float GetScreenDistanceChangeSinceStart() const { return m_screenDistanceChangeSinceStart; }
    float GetAngle() const { return m_angle; }
    float GetAngleChange() const { return m_angleChange; }
    float GetAngleChangeSinceStart() const { return m_angleChangeSinceStart; }

private:
    Gesture_c() = default; // as after Reset: fingers free, every value zero, switched off
    void TwoFingers();
    // True when the tick goes on with the threshold check.
    bool OneFinger(TouchInfo& finger, float dt);

    TouchInfo m_first;
    TouchInfo m_second;
    std::int32_t m_dragFrameCount = 0;
    float m_depth = 0.0f;
    bool m_enabled = false;
    std::int32_t m_gesture = GESTURE::NONE;
    float m_holdTimer = 0.0f;
    b2Vec2 m_worldDrag{0.0f, 0.0f};
    b2Vec2 m_worldDragChange{0.0f, 0.0f};
    b2Vec2 m_worldDragStart{0.0f, 0.0f};
    b2Vec2 m_screenDrag{0.0f, 0.0f};
    b2Vec2 m_screenDragChange{0.0f, 0.0f};
    b2Vec2 m_screenDragStart{0.0f, 0.0f};
    float m_worldDistanceStart = 0.0f;
    float m_worldDistance = 0.0f;
    float m_worldDistanceChange = 0.0f;
    float m_worldDistanceChangeSinceStart = 0.0f;
    float m_screenDistanceStart = 0.0f;
    float m_screenDistance = 0.0f;
    float m_screenDistanceChange = 0.0f;
    float m_screenDistanceChangeSinceStart = 0.0f;
    float m_angleStart = 0.0f;
    float m_angle = 0.0f;
    float m_angleChange = 0.0f;
    float m_angleChangeSinceStart = 0.0f;
};
} // namespace Engine::Controller
