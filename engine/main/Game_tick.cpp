// Main game layer: the frame tick (one call per line in its fixed order), the scene replacement and
// the scene release. dt is the raw frame time in seconds; every consumer after the total game time
// gets it clamped to 0..0.5 s. GL thread only; the loading thread is started and joined here.
#include <algorithm>

#include "engine/audio/Core.h"
#include "engine/core/DebugPrintf.h"
#include "engine/main/Game.h"
#include "engine/services/GameCenter.h"
#include "engine/core/Map.h"
#include "engine/main/GameInterface.h"
#include "engine/input/Controller.h"
#include "engine/input/Gesture.h"
#include "engine/input/Joystick.h"
#include "engine/input/Keyboard.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/drawing/Lighting.h"
#include "engine/scene/effects/ParticleSystemAdvancedSprite.h"
#include "engine/scene/physics/PhysicsDebugDraw.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "engine/scene/physics/Zone.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"

namespace Engine
{
namespace Debug
{
int DEBUG_DISPLAY_MODE = 0;
}

namespace
{
constexpr float kMaxFrameTime = 0.5f;
}

void Game_c::tick(float dt)
{
    if (m_specificGame != nullptr)
    {
        m_specificGame->TickTune(dt); // the music runs during loading too
    }

    if (!m_loading && !m_loaded.load(std::memory_order_acquire))
    {
        m_loading = true;
        PreLoadingScreenInitialise();
        m_abortLoading.store(false);
        m_loadingThread = std::thread([this]() { InitialiseBehindLoadingScreen(nullptr); });
    }
    if (m_loading)
    {
        LoadingScreenRender(dt);
        if (m_loaded.load(std::memory_order_acquire))
        {
            if (m_framesBeforeRelease > 0)
            {
                --m_framesBeforeRelease;
            }
            else
            {
                JoinLoadingThread();
                LoadingScreenRelease();
                Initialise();
                m_loading = false;
            }
        }
    }

    m_totalGameTime += dt; // unclamped
    float const cdt = std::clamp(dt, 0.0f, kMaxFrameTime);

    LayerManager::Instance().TickLayers(cdt);
    Network::GameCenter::Instance().Tick();
    Lighting::LightManager_c::Instance().Tick(cdt);
    Controller::Joystick_c::TickAll(cdt);
    Controller::Gesture_c::Instance().Tick(cdt);
    ProcessKeyboard(cdt);
    if (m_initialised && m_specificGame != nullptr)
    {
        m_specificGame->Tick(cdt);
    }
    m_menuManager.Tick(cdt); // menu callbacks here apply rules changes at once
    MapEditor::Instance().Tick(cdt);
    if (m_initialised)
    {
        m_rulesManager.Tick(cdt); // applies the changes the game's Tick requested, then ticks
    }

    Controller::Controller_c& controller = Controller::Controller_c::Instance();
    Physics::World_c& world = Physics::World_c::Instance();
    if (!m_paused)
    {
        Entity::Entity_c::PrePhysicsStepTickAll(cdt);
        Camera::Camera_c::PrePhysicsStepTickAll(cdt);
        Physics::ContactListener::TickContacts();
    }
    AD::Core_c::Tick(cdt);
    if (m_paused)
    {
        m_effectsManager.Tick(cdt, true);
    }
    else
    {
        Entity::Entity_c::ProcessMovementAll(cdt);
        Camera::Camera_c::ProcessMovementAll(cdt);
        Zones::Zone::TickAll(cdt);
        world.Tick(cdt);
        Entity::Entity_c::PostPhysicsStepTickAll(cdt); // deletes the entities marked for removal
        Camera::Camera_c::PostPhysicsStepTickAll(cdt);
        controller.UpdateWorldTouchPositionAfterCameraChange();
        m_effectsManager.Tick(cdt, false);
        AdvancedSprite::CompoundSprite::TickAll(cdt);
    }
    AdvancedSprite::AdvancedSprite_c::Tick(cdt, m_paused);
    Effects::ParticleSystemAdvancedSprite::TickCache(cdt);
    controller.Reset(); // the per-frame touch flags end here, after every reader
    world.ClearForces();
    if (Debug::DEBUG_DISPLAY_MODE == 13)
    {
        world.DrawDebugData();
    }
    MapEditor::Instance().Draw();
    if (Debug::DEBUG_DISPLAY_MODE == 1)
    {
        Debug::DebugDraw_c::DrawText(5.0f, 30.0f, "FPS: %.1f",
                                     static_cast<double>(Stage::SceneRunner::Instance().GetFrameRate()));
    }
    Debug::DebugDraw_c::ProcessStrings(cdt);
    Keyboard::Instance().Tick();

    if (m_replaceScenePending)
    {
        m_replaceScenePending = false;
        ReleaseAll();
        Stage::Scene* next = scene(m_nextSceneName);
        Stage::SceneRunner::Instance().ReplaceScene(next);
    }
}

void Game_c::ReplaceScene(std::string name)
{
    m_nextSceneName = std::move(name);
    m_replaceScenePending = true;
}

void Game_c::ExitRulesState()
{
    SpecificGame_i* owner = m_rulesManager.GetOwner();
    if (owner != nullptr)
    {
        FSMState_i<SpecificGame_i>* current = m_rulesManager.GetState(m_rulesManager.GetCurrentStateName());
        if (current != nullptr)
        {
            current->OnExit(*owner);
        }
    }
    m_rulesManager.SetOwner(nullptr);
}

void Game_c::ReleaseAll()
{
    DebugPrintf("Game_c::ReleaseAll ===================================================================\n");
    // A loading thread still filling the caches must end before they are released; a loading screen
    // still up goes with the scene (the next scene builds its own).
    JoinLoadingThread();
    LoadingScreenRelease();
    // The current rules state exits now, while this layer is still the live one; the machine's own
    // destruction, which comes only after the next layer exists, then exits nothing.
    ExitRulesState();
    if (m_specificGame != nullptr)
    {
        m_specificGame->ReleaseAll();
    }
    Map::Instance().ReleaseAll();
    m_effectsManager.ReleaseAll();
    DestroyAllEntities();
    AdvancedSprite::CompoundSprite::ReleaseAll();
    // The particle sprite cache goes first, persistent entries too: the sprite release below frees
    // every sprite and batch, and the cache must not keep pointers to them.
    Effects::ParticleSystemAdvancedSprite::FlushAllCache();
    AdvancedSprite::AdvancedSprite_c::ReleaseAll(this);
    Zones::Zone::ReleaseAll();
    Physics::World_c::ReleaseCache();
    Physics::World_c& world = Physics::World_c::Instance();
    world.SetDebugDraw(nullptr);
    delete m_physicsDebugDraw;
    m_physicsDebugDraw = nullptr;
    world.SetContactListener(nullptr);
    delete m_contactListener;
    m_contactListener = nullptr;
    world.SetContactFilter(nullptr);
    delete m_contactFilter;
    m_contactFilter = nullptr;
    Debug::DebugDraw_c::CleanUpLayerNodes();
}

void Game_c::DestroyAllEntities()
{
    Entity::Entity_c::DestroyAll();
}

} // namespace Engine
