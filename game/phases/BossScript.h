#pragma once
// What the boss entries' scripts share: a waypoint row names a screen point in fractions of the
// window (W, H) plus multiples of the craft's half size on the screen (h, pixels), and the boss
// warning both bosses show. GL thread only.
#include <box2d/box2d.h>

#include <cstddef>

namespace Engine::AD
{
class SoundBase_c;
}

namespace Gravlin::Navigation
{
class NavigationManager_c;
}

namespace Gravlin::BossScript
{
// The screen point (xW W + xh h, yH H + yh h); y counts up from the bottom edge.
struct PointRow_s
{
    float xW;
    float xh;
    float yH;
    float yh;
};

// The window size in screen points.
b2Vec2 WindowSize();
// Screen to world through the current camera at its default depth (unchanged without one).
b2Vec2 ScreenToWorld(b2Vec2 const& screen);
float WorldToScreenDistance(float distance);
float ScreenToWorldDistance(float distance);
// One nameless waypoint of radius 20 per row, in order, at the row's point in the world.
void AddWayPoints(Navigation::NavigationManager_c& manager, PointRow_s const* rows, std::size_t count,
                  float h);
// Three "BOSS_WARNING" markers on "UI" (half size at 0.75 x and 1.25 x of the point's x, full size
// at the point) and the sound at its own volume. Without the layer or a scene, no markers (one log
// line); the sound plays in any case.
void DisplayWarning(b2Vec2 const& screenPoint, Engine::AD::SoundBase_c& sound);
} // namespace Gravlin::BossScript
