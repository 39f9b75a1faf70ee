// The pirate airship entry: the 13-step sequence of airships and heli-mine formations, and the
// scenery airships.
#include "game/phases/PhaseEntryPirate.h"

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/core/EffectSprites.h"
#include "game/entities/craft/EntityPirateBarrageBalloon.h"
#include "game/phases/FormationTables.h"
#include "game/phases/PhaseEntryHeliMines.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
namespace
{
// The heli-mine formation of a step code 5..8, by its shape name.
char const* FormationName(int code)
{
    // These names are the link to the heli-mine shape table, where they are looked up as text;
    // renaming a shape there means renaming it here.
    switch (code)
    {
    case 5:
        return "HMP_SLOPE_LEFT";
    case 6:
        return "HMP_SLOPE_RIGHT";
    case 7:
        return "HMP_DEAD_LEFT";
    case 8:
        return "HMP_DEAD_RIGHT";
    default:
        return nullptr;
    }
}
} // namespace

// Codes 0 and 1 send an airship up on the left or the right, and 5 to 8 start a heli-mine
// formation. The order makes nine airships and four formations per round. Its length must stay
// equal to kSteps, which the step counter wraps on.
int const PhaseEntryPirate_c::sideArray[kSteps] = {0, 1, 0, 6, 0, 8, 0, 1, 7, 1, 0, 1, 5};
// Static, so the sequence continues from one spawn to the next and is shared by all entries of
// this kind.
int PhaseEntryPirate_c::m_step = 0;

// Each call plays one step of the sequence: either an airship, which joins this entry's own list,
// or a formation, which is reported through m_heliMineEntry.
void PhaseEntryPirate_c::Spawn()
{
    Engine::Maths::Spring_c& spring = PhaseManager_c::Instance().m_relativeSpeedSpring;
    spring.SetTarget(m_defaultRelativeSpeed);
    AddSpawned(CreatePirateBarrageBalloon(false, spring.GetCurrent(), &m_heliMineEntry));
}

void PhaseEntryPirate_c::SpawnBackground()
{
    // A scenery airship neither advances the sequence nor touches m_heliMineEntry, and it is not
    // added to the spawned list, so it cannot delay the end of the entry.
    CreatePirateBarrageBalloon(true, 0.9f * m_relativeSpeed, &m_heliMineEntry);
}

// After a formation step the objects to wait for belong to the heli-mine entry, so that entry is
// asked. After an airship step this entry's own objects are tested, with a slightly higher
// threshold.
bool PhaseEntryPirate_c::IsFinished()
{
    if (m_heliMineEntry != nullptr)
    {
        if (!m_heliMineEntry->PassedScreenThreshold(0.1f, 0.2f, false))
        {
            return false;
        }
        // The pointer is borrowed, so it is just dropped. The true result comes once by this path;
        // a further call before the next spawn tests this entry's own list.
        m_heliMineEntry = nullptr;
        return true;
    }
    return PassedScreenThreshold(0.15f, 0.2f, false);
}

Engine::Entity::Entity_c* PhaseEntryPirate_c::CreatePirateBarrageBalloon(bool scenery, float relativeSpeed,
                                                                         PhaseEntry_c** heliMineEntry)
{
    using Engine::Maths::RandomFloatRange;
    float offset = 0.0f;
    if (scenery)
    {
        // A distance of up to half the window with a random sign, so scenery can appear anywhere
        // across the full width.
        offset = RandomFloatRange(0.0f, 0.5f);
        if (!Engine::Maths::RandomBool())
        {
            offset = -offset;
        }
    }
    else
    {
        *heliMineEntry = nullptr;
        int const code = sideArray[m_step];
        // Advanced before the step is carried out, so a step that fails is used up too and the
        // sequence cannot get stuck on it. After step 12 it returns to 0.
        m_step = (m_step + 1) % kSteps;
        switch (code)
        {
        case 0:
            // Added to the middle at 0.5, this gives 0.1 to 0.3 of the width; code 1 mirrors it at
            // 0.7 to 0.9.
            offset = RandomFloatRange(-0.4f, -0.2f);
            break;
        case 1:
            offset = RandomFloatRange(0.2f, 0.4f);
            break;
        case 2:
            offset = RandomFloatRange(-0.1f, 0.1f);
            break;
        case 5:
        case 6:
        case 7:
        case 8:
        {
            char const* const name = FormationName(code);
            // The shape's position in the heli-mine table serves as the key for fetching the
            // registered entry of that shape.
            std::size_t const index = HeliMines::HeliMineShapeDescription_s::Find(name);
            PhaseEntry_c* const formation =
                PhaseManager_c::GetPhaseEntry<PhaseEntryHeliMines_c>(static_cast<unsigned>(index));
            // The caller's pointer was cleared above and stays null here, so IsFinished falls back
            // to this entry's own list.
            if (formation == nullptr)
            {
                DebugPrintf("PHASES: no heli-mine formation %s; this pirate step spawns nothing\n", name);
                return nullptr;
            }
            *heliMineEntry = formation;
            // Must be set before Spawn, which reads it as the target for the shared speed spring.
            formation->m_relativeSpeed = relativeSpeed;
            formation->Spawn();
            return nullptr;
        }
        default:
            break;
        }
    }
    // The drop of 300 is multiplied by the final scale, so a playfield airship starts 300 * 4 =
    // 1200 world units below the marker line.
    Entity::EntityPirateBarrageBalloon_c* const airship =
        SpawnPirateBarrageBalloon(scenery, 4.0f, 0.5f + offset, 300.0f, !scenery, relativeSpeed);
    if (airship != nullptr)
    {
        airship->SetCullingSize(500.0f, 300.0f);
    }
    return airship;
}

Entity::EntityPirateBarrageBalloon_c* PhaseEntryPirate_c::SpawnPirateBarrageBalloon(bool scenery, float scale,
                                                                                    float x, float dropBelow,
                                                                                    bool solidAndLoud,
                                                                                    float relativeSpeed)
{
    int depth = 0;
    float speed = 1.0f;
    if (scenery)
    {
        // Draws at or beyond the ends take the range limits, so size and speed stay within their
        // ranges. One draw drives both, which makes smaller airships slower.
        float const n = Engine::Maths::RandomFloatNormalised();
        float size = m_backgroundObjectsScaleRangeMax;
        speed = m_backgroundObjectsMoveSpeedMax;
        if (n <= 0.0f)
        {
            size = m_backgroundObjectsScaleRangeMin;
            speed = m_backgroundObjectsMoveSpeedMin;
        }
        else if (n < 1.0f)
        {
            size = m_backgroundObjectsScaleRangeMin +
                   n * (m_backgroundObjectsScaleRangeMax - m_backgroundObjectsScaleRangeMin);
            speed = m_backgroundObjectsMoveSpeedMin +
                    n * (m_backgroundObjectsMoveSpeedMax - m_backgroundObjectsMoveSpeedMin);
        }
        // Done before the drop is computed, so a smaller airship also starts less far below the
        // edge.
        scale *= size;
        depth = static_cast<int>(10.0f * size);
    }
    b2Vec2 const window = EffectSprites::WindowSize();
    // Both coordinates from the width: the marker stands as high above the bottom edge on any screen.
    b2Vec2 const screen(window.x * x, window.x * 0.02f);
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    b2Vec2 world = camera != nullptr ? camera->ConvertScreenToWorld(screen) : screen;
    world.y -= dropBelow * scale;
    if (!scenery)
    {
        // Given the screen point on the marker line, not the lowered start, which would put the
        // marker out of view.
        DisplayWarning(screen);
    }
    bool const flip = Engine::Maths::RandomBool();
    // The start delay is the barrage balloons' warning time.
    Entity::EntityFallSpeedController_c::SetupData const setup(speed * relativeSpeed, defaultWarningTime);
    // Playfield airships keep a speed factor of 1, so the relative speed passes through unchanged;
    // for scenery it is multiplied by the drawn factor.
    return new Entity::EntityPirateBarrageBalloon_c(setup, scenery, !scenery, world, scale, depth,
                                                    solidAndLoud, flip, 1.0f);
}

void PhaseEntryPirate_c::DisplayWarning(b2Vec2 const& screenPoint)
{
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("UI");
    if (scene == nullptr || layer == nullptr)
    {
        DebugPrintf("PHASES: no scene or UI layer; no pirate warning\n");
        return;
    }
    auto* system =
        new Engine::Effects::EffectsParticleSystem(layer, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
    // A system that fails to load is stopped but still positioned and handed over below, so both
    // outcomes end with the effects manager holding it.
    if (!system->LoadFromPlist("Gravlin/Particles/WARNING_BARRAGE.plist"))
    {
        DebugPrintf("PHASES: the barrage warning does not load; none shown\n");
        system->stopSystem();
    }
    system->setPosVar(Stage::Vec2(0.0f, 0.0f));
    system->SetPosition(screenPoint);
    scene->m_effectsManager.AddEffect(system);
}
} // namespace Gravlin
