#pragma once
// One touch through the stage's touch dispatcher, the road the hosts' touches take: kind 'b' began,
// 'm' moved, 'e' ended, anything else cancelled. View pixels, origin top-left, y down.
#include <span>

#include "platform/stage/TouchDispatcher.h"

namespace TestSupport
{
inline void DispatchTouch(char kind, int finger, float x, float y)
{
    Stage::TouchPoint const point{finger, x, y};
    std::span<Stage::TouchPoint const> const points(&point, 1);
    Stage::TouchDispatcher& touches = Stage::TouchDispatcher::Instance();
    switch (kind)
    {
    case 'b':
        touches.TouchesBegan(points);
        break;
    case 'm':
        touches.TouchesMoved(points);
        break;
    case 'e':
        touches.TouchesEnded(points);
        break;
    default:
        touches.TouchesCancelled(points);
        break;
    }
}
} // namespace TestSupport
