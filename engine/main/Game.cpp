// Main game layer: the statics, the engine boot, the interface scale, grey mode, and the layer's
// construction and destruction. The loading phase is in Game_loading.cpp, the frame in Game_tick.cpp.
// GL thread only.
#include "engine/main/Game.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/Core.h"
#include "engine/core/DebugPrintf.h"
#include "engine/core/Map.h"
#include "engine/main/GameInterface.h"
#include "engine/input/Controller.h"
#include "engine/input/Joystick.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/effects/ParticleSystemAdvancedSprite.h"
#include "engine/scene/physics/PhysicsDebugDraw.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "engine/scene/sprites/SpriteFactory.h"
#include "platform/stage/Clock.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Texture.h"

namespace Engine
{
SpecificGame_i* Game_c::m_specificGame = nullptr;
Game_c::DEVICE_FAMILY::Enum Game_c::m_device = Game_c::DEVICE_FAMILY::TABLET;

void Game_c::GameBootInitialise()
{
    SetUpAndroid();
    CalculateInterfaceScale();
    // The stage clock, not the system's: a host that fixes the time of day repeats the run.
    srand48(static_cast<long>(Stage::Clock::Now()));
    AD::Core_c::Init();
    Controller::Controller_c::Instance();
    Controller::Joystick_c::Install(new Controller::JoystickNULL_c());
    Physics::World_c& world = Physics::World_c::Instance();
    AdvancedSprite::SpriteFactory_c::Instance();
    Map::Instance();
    world.SetGravity(b2Vec2(0.0f, 0.0f));
}

void Game_c::SetUpAndroid()
{
    float const narrow = GetNarrowestWinLength();
    float const wide = GetWidestWinLength();
    // The largest texture side the GL backend reported (the stage's default before any context).
    int const maxTexture = Stage::Texture::MaxSide();
    SetDevice(DEVICE_FAMILY::ANDROID, 1024, false, wide > 0.0f ? narrow / wide : 0.0f);
    Stage::Size const size = Stage::SceneRunner::Instance().GetWinSize();
    DebugPrintf("ANDROID : MaxTexture : %d Width : %f Height : %f HiRes : %s\n", maxTexture,
                static_cast<double>(size.width), static_cast<double>(size.height), "no");
}

void Game_c::SetDevice(DEVICE_FAMILY::Enum family, unsigned int baseMemory, bool useHiDefTextures,
                       float aspectRatio)
{
    m_device = family;
    m_deviceBaseMemory = baseMemory;
    m_useHiDefTextures = useHiDefTextures;
    m_deviceAspectRatio = aspectRatio;
    CalculateInterfaceScale();
}

void Game_c::CalculateInterfaceScale()
{
    m_deviceScaleX = GetNarrowestWinLength() / 768.0f;
    m_deviceScaleY = GetWidestWinLength() / 1024.0f;
    m_deviceScaleNarrowest = std::min(m_deviceScaleX, m_deviceScaleY);
}

void Game_c::SpecificGameBootInitialise()
{
    if (m_specificGame == nullptr)
    {
        DebugPrintf("GAME: no game object to boot\n");
        return;
    }
    m_specificGame->BootInitialise();
}

Stage::Scene* Game_c::scene(std::string name)
{
    Stage::Scene* stageScene = Stage::Scene::create();
    if (stageScene == nullptr)
    {
        DebugPrintf("GAME: scene '%s' could not be created\n", name.c_str());
        return nullptr;
    }
    Game_c* layer = new Game_c(name);
    layer->init();
    stageScene->addChild(layer);
    layer->Release(); // the scene holds the layer from here on
    return stageScene;
}

Game_c::Game_c(std::string& name) : m_sceneName(name), m_nextSceneName(name)
{
    m_currentScene.store(this, std::memory_order_release);
    schedule(&Game_c::tick, 0.0f);
}

Game_c::~Game_c()
{
    JoinLoadingThread();
    LoadingScreenRelease(); // a layer destroyed while it loads still takes its loading screen down
    // The rules machine goes first: its current state exits while this layer is still whole. The
    // owner is then cleared so the machine's own destructor does not exit the state a second time.
    ExitRulesState();
    // A layer that ends without its release (the program's end, not a change of scene) still lets the
    // particle sprites' records go, which hold their textures.
    Effects::ParticleSystemAdvancedSprite::ReleaseSpriteLooks();
    for (Finger*& finger : m_fingers)
    {
        if (finger != nullptr)
        {
            Stage::TouchDispatcher::Instance().RemoveDelegate(finger);
            finger->Release();
            finger = nullptr;
        }
    }
    Stage::TextInputDispatcher::Instance().Detach(this);
    // A layer destroyed without its scene release still takes its physics objects out of the world.
    Physics::World_c& world = Physics::World_c::Instance();
    if (m_physicsDebugDraw != nullptr)
    {
        world.SetDebugDraw(nullptr);
        delete m_physicsDebugDraw;
        m_physicsDebugDraw = nullptr;
    }
    if (m_contactListener != nullptr)
    {
        world.SetContactListener(nullptr);
        delete m_contactListener;
        m_contactListener = nullptr;
    }
    if (m_contactFilter != nullptr)
    {
        world.SetContactFilter(nullptr);
        delete m_contactFilter;
        m_contactFilter = nullptr;
    }
    // The live layer going without its scene release (the program ends): the text renderer's pooled
    // sprites hold the font page textures, and their batches go with this layer's nodes, so its
    // tables let go of them now, and the drawing layers' descriptions forget their nodes. A layer replaced by
    // a newer one leaves the newer one's tables alone.
    if (m_currentScene.load(std::memory_order_acquire) == this)
    {
        Debug::DebugDraw_c::CleanUpLayerNodes();
        LayerManager::Instance().ForgetNodes(); // the drawing layers' nodes are this layer's children
    }
    GameBase_c* self = this;
    m_currentScene.compare_exchange_strong(self, nullptr);
}
} // namespace Engine
