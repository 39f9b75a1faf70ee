#pragma once
// What the scripted boss craft and the pirate balloon share: the shorter-way turn, the measured
// velocity, the rocking phase's wrap, the breathing scale, the bounce shake, the run's points, and
// the explosion and bounce effects. Angles in degrees, lengths in world pixels, times in seconds.
// GL thread only.
#include <box2d/box2d.h>

#include <cstdint>

#include "engine/core/Spring.h"

namespace Engine::Entity
{
class Entity_c;
}

namespace Gravlin::Entity::CraftParts
{
// The signed turn from one angle to another the shorter way: both wrapped into [0, 360), the
// difference brought into [-180, 180). 350 to 10 is +20.
float ShortestTurn(float from, float to);
// The rocking phase advanced and wrapped into [0, 360) (floor-based; a non-finite phase becomes 0).
float WrapPhase(float phase);
// (now - then) / dt; with dt at or below 0, or a result that is not finite, the last velocity stays.
b2Vec2 MeasuredVelocity(b2Vec2 const& then, b2Vec2 const& now, float dt, b2Vec2 const& last);
// The breathing scale: x = s + sin(1.5 phase) x 0.01 s, y = s + cos(1.3 phase) x 0.01 s.
void Breathe(Engine::Entity::Entity_c& craft, float scale, float phase);
// Run points for the current game (none without a game).
void AddRunPoints(std::int32_t points);
// The six-part engine explosion at the point: shock wave, the two fire layers, the two flashes and
// the sparks at six times the size, each handed to the scene's effects manager.
void ExplodeEffect(b2Vec2 const& position, float size);

// The shake of a balloon the hero bounced off: an amplitude spring of 20 degrees that decays 5 a
// second, and a shake angle that runs while it does.
class BounceShake_c
{
public:
    // A bounce at the contact point: the target goes back to 20; when the shake was at rest the
    // spring snaps to 20 and the direction is set by the side and height of the point.
    void Bounce(b2Vec2 const& contact, b2Vec2 const& centre);
    void Process(float dt);
    // The shake's share of the rotation: amplitude x sin(shake angle).
    float Rotation() const;

    Engine::Maths::Spring_c m_spring{0.0f, 4.0f};
    float m_angle = 0.0f;
    float m_direction = 1.0f;
};
} // namespace Gravlin::Entity::CraftParts
