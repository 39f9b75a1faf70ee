// The missile entries: launching a salvo of missiles with their warnings and alerts.
#include "game/phases/PhaseEntryMissiles.h"

#include "engine/audio/SoundBuffer.h"
#include "engine/audio/Source.h"
#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/audio/SoundList.h"
#include "game/core/EffectSprites.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
namespace
{
constexpr float kEntryVolume = -96.0f; // the sound's own volume
constexpr float kStartBehind = 1.1f;   // of the missile's scaled half width, against its heading
constexpr float kRandomLow = 0.1f;     // random starts keep out of the outer tenth of the window
constexpr float kRandomHigh = 0.9f;
constexpr float kHeroMissing = 0.5f; // the at-player code without a hero: the middle

// The screen fraction a record's coordinate stands for.
float Resolve(float value, bool horizontal, b2Vec2 const& window)
{
    if (value == PhaseEntryMissiles_c::m_spawnPositionAtPlayer)
    {
        GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
        Entity::EntityGravlin_c const* const hero = game != nullptr ? game->GetGravlin() : nullptr;
        Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
        float const extent = horizontal ? window.x : window.y;
        if (hero == nullptr || extent <= 0.0f)
        {
            return kHeroMissing;
        }
        b2Vec2 const screen =
            camera != nullptr ? camera->ConvertWorldToScreen(hero->GetPosition()) : hero->GetPosition();
        return (horizontal ? screen.x : screen.y) / extent;
    }
    if (value == PhaseEntryMissiles_c::m_spawnPositionRandom)
    {
        return Engine::Maths::RandomFloatRange(kRandomLow, kRandomHigh);
    }
    return value;
}
} // namespace

PhaseEntryMissiles_c::PhaseEntryMissiles_c(std::string name, DIFFICULTY::Enum difficulty,
                                           MissileData const& first)
    : PhaseEntry_c(std::move(name), difficulty, TYPE::MISSILES, 0, 1.0f), m_missiles{first}
{
}

PhaseEntryMissiles_c::PhaseEntryMissiles_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type,
                                           unsigned countIndex, float relativeSpeed)
    : PhaseEntry_c(std::move(name), difficulty, type, countIndex, relativeSpeed)
{
}

void PhaseEntryMissiles_c::Spawn()
{
    PhaseManager_c::Instance().m_relativeSpeedSpring.SetTarget(1.0f);
    for (MissileData const& record : m_missiles)
    {
        SpawnMissile(record, &m_spawnedEntities);
    }
}

Entity::EntityMissile_c* PhaseEntryMissiles_c::SpawnMissile(MissileData const& record, SpawnedList* spawned)
{
    b2Vec2 const window = EffectSprites::WindowSize();
    // x is drawn before y.
    float const x = Resolve(record.x, true, window);
    float const y = Resolve(record.y, false, window);
    auto* const missile = new Entity::EntityMissile_c(record.angle, record.delay + m_warningTime);
    if (spawned != nullptr)
    {
        spawned->push_back(std::make_unique<SpawnedPointer>(missile));
    }
    b2Vec2 const screen(window.x * x, window.y * y);
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    b2Vec2 const world = camera != nullptr ? camera->ConvertScreenToWorld(screen) : screen;
    float const behind = kStartBehind * missile->GetCullingHalfWidth() * missile->GetBaseScaleX();
    b2Vec2 const offset = Engine::Maths::RotateInDegrees(b2Vec2(0.0f, -behind), -record.angle);
    missile->SnapPosition(world + offset);
    DisplayWarning(record.delay, screen);
    return missile;
}

void PhaseEntryMissiles_c::DisplayWarning(float delay, b2Vec2 const& screenPoint)
{
    (void)delay; // the marker shows at once, whatever the missile's own wait
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("UI");
    if (scene != nullptr && layer != nullptr)
    {
        auto* system =
            new Engine::Effects::EffectsParticleSystem(layer, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
        if (!system->LoadFromPlist("Gravlin/Particles/WARNING_MISSILE.plist"))
        {
            DebugPrintf("MISSILES: the missile warning does not load; none shown\n");
            system->stopSystem();
        }
        system->SetPosition(screenPoint);
        scene->m_effectsManager.AddEffect(system);
    }
    // The alert through the shared group: it makes room by the group's rule, or stays silent when the
    // group is full and steals nothing.
    Engine::AD::SoundBuffer_c& group = PhaseManager_c::m_alertSounds;
    if (!group.MakeRoom())
    {
        return;
    }
    Engine::AD::SourceHandle source;
    AD::SoundList_c::SFX_MISSILE_ALERT.Play(kEntryVolume, 0.0f, 1.0f, source);
    group.File(source);
}
} // namespace Gravlin
