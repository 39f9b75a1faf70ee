// The baron's boss entry: its background zeppelins.
#include "game/phases/PhaseEntryRodivUvede.h"

#include <box2d/box2d.h>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/entities/craft/EntitySceneryCraft.h"

namespace Gravlin
{
void PhaseEntryRodivUvede_c::SpawnBackground()
{
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("BackgroundLayer");
    if (layer == nullptr)
    {
        DebugPrintf("PHASES: no BackgroundLayer, no background zeppelin\n");
        return;
    }
    float const scale = Engine::Maths::RandomFloatRange(3.0f, 5.0f);
    float const speed = Engine::Maths::RandomFloatRange(500.0f, 750.0f);
    int const depth = static_cast<int>(-100.0f * (10.0f - scale));
    auto* const zeppelin = new Entity::EntityZeppelin_c(*layer, speed, 5.0f, scale, depth, true);
    zeppelin->SetPosition(b2Vec2(-4000.0f, Engine::Maths::RandomFloatRange(-1500.0f, 1500.0f)));
    zeppelin->m_fallFactor = 0.0f;
}
} // namespace Gravlin
