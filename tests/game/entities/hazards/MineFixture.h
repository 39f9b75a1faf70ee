#pragma once
// Mines for tests that need one standing where it is put: no drift (a fall-speed share of 0, no
// delay), no sway, on a drawing layer of the test's own.
#include <box2d/box2d.h>

#include "engine/scene/drawing/LayerManager.h"
#include "game/entities/hazards/EntityMine.h"

namespace Gravlin::Tests
{
inline Engine::LayerDesc& MineTestLayer()
{
    static Engine::LayerDesc layer("PlayLayer");
    return layer;
}

inline Entity::EntityFallSpeedController_c::SetupData StandingMine()
{
    return Entity::EntityFallSpeedController_c::SetupData(0.0f, 0.0f);
}
} // namespace Gravlin::Tests
