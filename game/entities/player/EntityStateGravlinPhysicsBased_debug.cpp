// The falling state's developer views, drawn through the engine's debug drawing only while the
// diagnostic display mode asks for them (0, the default, draws nothing): the player readout (3), the
// tilt graphs of the two flick tests (7), the target and speeds (15) and the two play boxes (16).
// None of them changes play.
#include <algorithm>

#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::Debug::DebugDraw_c;

// Full-strength colours are for lines and text. The box shade is black at 0.4 opacity, so play
// still shows through behind a graph.
Stage::Color4F const kWhite{1.0f, 1.0f, 1.0f, 1.0f};
Stage::Color4F const kRed{1.0f, 0.0f, 0.0f, 1.0f};
Stage::Color4F const kGreen{0.0f, 1.0f, 0.0f, 1.0f};
Stage::Color4F const kCyan{0.0f, 1.0f, 1.0f, 1.0f};
Stage::Color4F const kBoxShade{0.0f, 0.0f, 0.0f, 0.4f};

// A box given by its screen edges, as four corners.
void Corners(float left, float right, float bottom, float top, b2Vec2 (&corners)[4])
{
    // The corners run round the edge from the bottom left, so neighbours in the array are
    // neighbours on the outline; any other order would make the drawn polygon cross itself.
    corners[0] = b2Vec2(left, bottom);
    corners[1] = b2Vec2(right, bottom);
    corners[2] = b2Vec2(right, top);
    corners[3] = b2Vec2(left, top);
}
} // namespace

// Plots one tilt history as a line of dots in a shaded box, centred across the window at the given
// fraction of its height. A value of low sits on the bottom edge and high on the top edge, so the
// two must differ. The mode is tested here, so callers need not test it.
void EntityStateGravlinPhysicsBased_c::DrawFlickGraph(Engine::General::CircularBuffer<float> const& history,
                                                      float centreHeightFraction, float low, float high)
{
    if (Engine::Debug::DEBUG_DISPLAY_MODE != kTiltGraphsMode)
    {
        return;
    }
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    b2Vec2 const centre(0.5f * window.width, centreHeightFraction * window.height);
    float const halfWidth = 0.3f * window.width;
    // The height is also taken from the window's width, which keeps the box three times as wide as
    // it is high on a window of any shape.
    float const halfHeight = 0.1f * window.width;
    DebugDraw_c::SetDrawLayer("DebugGraphicsSS");
    DebugDraw_c::DrawSolidRectangle(centre, halfWidth, halfHeight, 0.0f, kBoxShade);
    int const count = history.GetCount();
    int const capacity = static_cast<int>(history.GetCapacity());
    b2Vec2 previousPoint(0.0f, 0.0f);
    float previousValue = 0.0f;
    // An empty history leaves the box bare, and the remainder by count inside the loop is then
    // never reached.
    for (int i = 0; i < count; ++i)
    {
        // Oldest first, left to right across the box.
        int const slot = (history.GetOldestIndex() + i) % count;
        float const value = history.GetItem(slot);
        // Spacing follows the capacity, not the count, so a history still filling grows from the
        // left instead of stretching. With a capacity of 31, sample 15 gives 15 / 30 = 0.5, the
        // middle. A capacity of one would divide by zero, hence the test.
        float const across = capacity > 1 ? static_cast<float>(i) / static_cast<float>(capacity - 1) : 0.0f;
        // With low 0 and high 20, a value of 15 gives 0.75, while 25 is held at 1 and stays on the
        // top edge.
        float const up = std::clamp((value - low) / (high - low), 0.0f, 1.0f);
        b2Vec2 const point(centre.x - halfWidth + across * 2.0f * halfWidth,
                           centre.y - halfHeight + up * 2.0f * halfHeight);
        // A change of more than 1.0 in either direction since the sample before turns the dot and
        // the line leading to it red. The first sample has nothing before it, so it stays white.
        bool const jerk = i > 0 && (value - previousValue > 1.0f || value - previousValue < -1.0f);
        Stage::Color4F const colour = jerk ? kRed : kWhite;
        if (i > 0)
        {
            DebugDraw_c::DrawLine(previousPoint, point, colour);
        }
        DebugDraw_c::DrawSolidCircle(point, 5.0f, colour);
        previousPoint = point;
        previousValue = value;
    }
    // The draw layer is shared by all debug drawing, so it goes back to the default for whoever
    // draws next.
    DebugDraw_c::SetDrawLayer(DebugDraw_c::DefaultLayerName);
}

void EntityStateGravlinPhysicsBased_c::DrawMovementDebug(EntityGravlin_c const& hero,
                                                         MovementDebug_s const& step)
{
    int const mode = Engine::Debug::DEBUG_DISPLAY_MODE;
    if (mode != kPlayerInfoMode && mode != kPlayerDebugMode && mode != kPlaySpaceMode)
    {
        return;
    }
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    float const w = window.width;
    float const h = window.height;
    if (mode == kPlaySpaceMode)
    {
        // Both boxes, in window pixels and in the world.
        struct Box_s
        {
            float top, bottom, side;
            Stage::Color4F colour;
        };
        Box_s const boxes[2] = {
            {m_freefallPlaySpaceTopSS, m_freefallPlaySpaceBottomSS, m_freefallPlaySpaceSideSS, kGreen},
            {m_parachutePlaySpaceTopSS, m_parachutePlaySpaceBottomSS, m_parachutePlaySpaceSideSS, kCyan},
        };
        for (Box_s const& box : boxes)
        {
            b2Vec2 screen[4];
            // The play space values are fractions of the window, each measured inwards from its
            // own edge. In a window of 1000 by 2000, side 0.1, bottom 0.1 and top 0.2 give x from
            // 100 to 900 and y from 200 to 1600.
            Corners(w * box.side, w - w * box.side, w * box.bottom, h - w * box.top, screen);
            DebugDraw_c::SetDrawLayer("DebugGraphicsSS");
            DebugDraw_c::DrawPolygon(screen, 4, box.colour);
            b2Vec2 world[4];
            for (int i = 0; i < 4; ++i)
            {
                world[i] = ToWorld(screen[i]);
            }
            DebugDraw_c::SetDrawLayer("DebugGraphics");
            DebugDraw_c::DrawPolygon(world, 4, box.colour);
        }
    }
    else if (mode == kPlayerDebugMode)
    {
        DebugDraw_c::SetDrawLayer("DebugGraphics");
        // The hero's ring is the larger, so both rings can still be told apart when he has reached
        // the target.
        DebugDraw_c::DrawCircle(step.m_target, 40.0f, kRed);
        DebugDraw_c::DrawCircle(hero.GetPosition(), 60.0f, kGreen);
        DebugDraw_c::SetDrawLayer("DebugGraphicsSS");
        DebugDraw_c::DrawText(50.0f, 0.5f * h + 60.0f, "HS: %.1f", step.m_sideSpeed);
        // TS is where the fall speed spring is heading and VS where it is now; the gap between
        // them is the spring's lag.
        DebugDraw_c::DrawText(50.0f, 0.5f * h + 30.0f, "TS: %.1f", m_fallSpeedSpring.GetTarget());
        DebugDraw_c::DrawText(50.0f, 0.5f * h, "VS: %.1f", m_fallSpeedSpring.GetCurrent());
    }
    else
    {
        // Only the player readout is left here, as the test at the top let just three modes
        // through. The last line shows the raw device angles, to set against the roll and pitch
        // the step worked with.
        Engine::Controller::Controller_c const& controller = Engine::Controller::Controller_c::Instance();
        DebugDraw_c::SetDrawLayer("DebugGraphicsSS");
        DebugDraw_c::DrawText(50.0f, 180.0f, "Speed: %.0f", m_fallSpeedSpring.GetCurrent());
        DebugDraw_c::DrawText(50.0f, 210.0f, "Roll: %.1f %.1f", step.m_roll, step.m_rollFraction);
        DebugDraw_c::DrawText(50.0f, 240.0f, "Pitch: %.1f %.1f %.1f %.1f", step.m_pitch, step.m_pitchLow,
                              step.m_pitchHigh, step.m_pitchFraction);
        DebugDraw_c::DrawText(50.0f, 270.0f, "RPY: %.1f %.1f %.1f", controller.GetRawDeviceRollInDegrees(),
                              controller.GetRawDevicePitchInDegrees(), controller.GetRawDeviceYawInDegrees());
    }
    DebugDraw_c::SetDrawLayer(DebugDraw_c::DefaultLayerName);
}
} // namespace Gravlin::Entity
