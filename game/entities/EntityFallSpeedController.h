#pragma once
// What makes a drifting object hang in the sky: owned by value by every coin, bar, sheet, balloon and
// mine, it carries its owner up past the falling hero at the phase system's current fall speed (times
// a multiplier), after an optional start delay, through a spring so the scenery speeds up and slows
// down smoothly. Pixels per second, world y up. Knows nothing of its owner. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Spring.h"

namespace Gravlin::Entity
{
class EntityFallSpeedController_c
{
public:
    // What a spawner hands down to the object it makes.
    struct SetupData
    {
        // The delay is scaled once, here, by the fall-speed time modifier: the same nominal delay is
        // four times shorter for a hero at terminal velocity than under an open canopy.
        SetupData(float multiplier, float delay);

        float m_multiplier; // share of the current fall speed (1.0: exactly with the scenery)
        float m_delay;      // seconds before the owner starts to drift, already scaled
    };

    // Starts at full drift speed (the spring snapped to the current fall speed x multiplier), even
    // with a delay to wait out.
    explicit EntityFallSpeedController_c(SetupData const& data);

    // One frame: the delay counts down (clamped at 0; while still above 0 nothing moves), then, unless
    // the game is stopped, the spring follows the fall speed (or 0 while held) and the position's y
    // grows by the drift. While stopped the delay still counts down and the spring keeps its speed.
    void Process(float dt, b2Vec2& position);

    float GetSpeed() const { return m_speed.GetCurrent(); }
    float GetMultiplier() const { return m_multiplier; }

    static constexpr float kStrength = 4.0f;

private:
    float m_multiplier;
    Engine::Maths::Spring_c m_speed;

public:
    float m_delay;       // seconds still to wait; never negative once processed
    bool m_hold = false; // the speed eases to 0 instead of the fall speed
};
} // namespace Gravlin::Entity
