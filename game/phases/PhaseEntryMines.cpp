// The mine spawn.
#include "game/phases/PhaseEntryMines.h"

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/scene/drawing/LayerManager.h"

namespace Gravlin
{
namespace
{
// The background objects' ranges of scale and speed factors.
constexpr float kBackgroundScaleMin = 0.25f;
constexpr float kBackgroundScaleMax = 0.65f;
constexpr float kBackgroundSpeedMin = 0.3f;
constexpr float kBackgroundSpeedMax = 0.5f;
} // namespace

float const PhaseEntryMines_c::m_scale = 3.5f;
float const PhaseEntryMines_c::m_warningTime = 1.0f;

Entity::EntityMine_c* PhaseEntryMines_c::CreateMine(Entity::EntityMine_c::Type::Enum type,
                                                    b2Vec2 const& position, bool background, bool first,
                                                    float phase, float direction, float sidewaysSpeed,
                                                    float relativeSpeed)
{
    return SpawnMine(type, background, m_scale, position, first, phase, direction, sidewaysSpeed,
                     relativeSpeed);
}

Entity::EntityMine_c* PhaseEntryMines_c::SpawnMine(Entity::EntityMine_c::Type::Enum type, bool background,
                                                   float scale, b2Vec2 const& position, bool first,
                                                   float phase, float direction, float sidewaysSpeed,
                                                   float relativeSpeed)
{
    using Setup = Entity::EntityFallSpeedController_c::SetupData;
    char const* const layerName = background ? "BackgroundLayer" : "PlayLayer";
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer(layerName);
    if (layer == nullptr)
    {
        DebugPrintf("MINES: no layer %s, no mine made\n", layerName);
        return nullptr;
    }
    if (!background)
    {
        return new Entity::EntityMine_c(Setup(relativeSpeed, m_warningTime), *layer, true, type, position,
                                        scale, 0, first, phase, direction, sidewaysSpeed, 1.0f);
    }
    float n = Engine::Maths::RandomFloatNormalised();
    n = n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
    float const f = kBackgroundScaleMin + n * (kBackgroundScaleMax - kBackgroundScaleMin);
    float const g = kBackgroundSpeedMin + n * (kBackgroundSpeedMax - kBackgroundSpeedMin);
    return new Entity::EntityMine_c(Setup(relativeSpeed * g, m_warningTime), *layer, false, type, position,
                                    scale * f, static_cast<int>(10.0f * f), first, phase, direction,
                                    sidewaysSpeed, f);
}
} // namespace Gravlin
