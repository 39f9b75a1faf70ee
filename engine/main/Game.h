#pragma once
// The main game layer. Statics: the engine boot (device values, interface scale, random seed, the
// process-wide services), the game object, the live layer, the total game time and grey mode.
// Instance: one stage layer per scene that loads the scene on a second thread behind the loading
// screen and runs the frame tick. GL thread only, except the atomics the loading thread shares.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include <box2d/box2d.h>

#include "engine/core/GameBase.h"
#include "engine/main/RulesManager.h"
#include "engine/menu/MenuManager.h"
#include "engine/scene/effects/EffectsManager.h"
#include "platform/stage/Keypad.h"
#include "platform/stage/Layer.h"
#include "platform/stage/Ref.h"
#include "platform/stage/TouchDispatcher.h"
#include "platform/stage/Types.h"

namespace Gravlin
{
class GravlinGame_c;
}

namespace Stage
{
class Texture;
}

namespace Engine
{
class SpecificGame_i;
namespace Camera
{
class Camera_c;
}
namespace Physics
{
class DebugDraw_c;
class ContactFilter;
class ContactListener;
} // namespace Physics

// The callback target of one asynchronous texture load of the loading phase: the name of the sheet
// (or font texture) it stands for. Reference counted, so the stage may hold it while it loads.
class TextureCacheEntry : public Stage::Ref
{
public:
    explicit TextureCacheEntry(std::string name) : m_name(std::move(name)) {}
    // GL thread: counts one arrived item on the live layer. A failed load arrives as the stage's
    // placeholder and counts the same, so the loading thread never waits for a texture for ever.
    void OnTextureLoad(Stage::Texture* texture);
    std::string const& GetName() const { return m_name; }
    // GL thread: a load that reports after its loading phase was given up counts for nobody.
    void Cancel() { m_cancelled = true; }

protected:
    ~TextureCacheEntry() override = default;

private:
    std::string m_name;
    bool m_cancelled = false;
};

class Game_c : public GameBase_c, public Stage::TextInputDelegate
{
public:
    struct DEVICE_FAMILY
    {
        enum Enum
        {
            PHONE = 0,
            PHONE_HIGH_RES = 1,
            TABLET = 2,
            ANDROID = 3,
        };
    };

    // One touch receiver per controller slot 0..9 (its index is also its dispatch priority).
    class Finger : public Stage::Ref, public Stage::TargetedTouchDelegate
    {
    public:
        explicit Finger(std::int32_t index) : m_index(index) {}
        bool TouchBegan(Stage::Touch const& touch) override;
        void TouchMoved(Stage::Touch const& touch) override;
        void TouchEnded(Stage::Touch const& touch) override;
        void TouchCancelled(Stage::Touch const& touch) override;

        std::int32_t m_index = 0;
        bool m_busy = false;
        b2Vec2 m_startPosition{0.0f, 0.0f}; // view coordinates: pixels from the top left, y down
        b2Vec2 m_previousPosition{0.0f, 0.0f};
        b2Vec2 m_currentPosition{0.0f, 0.0f};

    protected:
        ~Finger() override = default;
    };

    static constexpr int kFingerCount = 10;

    // ---- statics ----
    static SpecificGame_i* m_specificGame; // borrowed: the one game object, lives until unload
    static DEVICE_FAMILY::Enum m_device;

    // The engine boot, once per process before the game object exists.
    static void GameBootInitialise();
    static void SetUpAndroid();
    static void SetDevice(DEVICE_FAMILY::Enum family, unsigned int baseMemory, bool useHiDefTextures,
                          float aspectRatio);
    // Scales from the scene runner's window size: x = narrow / 768, y = long / 1024, narrowest = min.
    static void CalculateInterfaceScale();
    static void SpecificGameBootInitialise();
    static Gravlin::GravlinGame_c* GetGravlinGame();
    // The live layer as the main layer; null without a scene.
    static Game_c* GetCurrentScene()
    {
        return static_cast<Game_c*>(m_currentScene.load(std::memory_order_acquire));
    }

    // A new autoreleased stage scene holding a new layer for name (the scene owns the layer).
    static Stage::Scene* scene(std::string name);

    // Marks every entity for removal and deletes them at once.
    static void DestroyAllEntities();

    // ---- instance ----
    explicit Game_c(std::string& name);

    // Loading phase (GL thread, driven by tick).
    void PreLoadingScreenInitialise();
    void LoadingScreenInit();
    // The loading thread's body; the argument is ignored; returns 0.
    int InitialiseBehindLoadingScreen(void* unused);
    void LoadingScreenRender(float dt);
    // The game's LoadingScreenRelease, once per shown loading screen: at the hand-off, or when the
    // scene is released or destroyed while it loads. Later calls do nothing.
    void LoadingScreenRelease();
    void Initialise();

    // The frame: scheduled every frame by the constructor.
    void tick(float dt);
    // At the end of this frame: release this scene and build a new layer for name.
    void ReplaceScene(std::string name);
    // Releases everything the scene holds (the current rules state is exited first, see the .cpp).
    void ReleaseAll();

    // Input hookup: touch receivers, accelerometer and the debug keys.
    void onTouchesEnabled() override;
    void onTouchesDisabled() override;
    void OnTilt(Stage::Acceleration const& acceleration) override;
    void ProcessKeyboard(float dt);

    // Joins the loading thread if one is running (a scene replaced while loading, or destruction).
    void JoinLoadingThread();

    Finger* m_fingers[kFingerCount] = {};               // owned: one reference each, made by onTouchesEnabled
    Physics::DebugDraw_c* m_physicsDebugDraw = nullptr; // owned, made in Initialise
    Physics::ContactFilter* m_contactFilter = nullptr;  // owned, made in Initialise
    Physics::ContactListener* m_contactListener = nullptr; // owned, made in Initialise
    Effects::EffectsManager m_effectsManager;
    Effects::EffectsManager& GetEffectsManager() override { return m_effectsManager; }
    Menu::MenuManager m_menuManager;
    Menu::MenuManager& GetMenuManager() override { return m_menuManager; }
    std::string m_sceneName;
    std::string m_nextSceneName;
    bool m_replaceScenePending = false;
    bool m_loading = false;
    std::atomic<bool> m_loaded{false};
    bool m_initialised = false;
    std::int32_t m_framesBeforeRelease = 0;
    std::int32_t m_texturesQueued = 0;
    std::atomic<std::int32_t> m_itemsLoaded{0};
    std::atomic<float> m_loadProgress{0.0f};
    RulesManager_c m_rulesManager;

protected:
    // The rules manager goes first (it exits its current state and deletes every state).
    ~Game_c() override;

private:
    // Runs the current rules state's OnExit once and detaches the machine from its owner.
    void ExitRulesState();
    static void ReleaseTextureCacheEntries();
    // Empties the six asset lists (a loading phase that was stopped leaves them part-filled).
    static void ClearAssetLists();

    std::atomic<bool> m_abortLoading{false}; // asks the loading thread to stop waiting (replacement)
    bool m_loadingScreenShown = false;       // the game's loading screen is up and not yet released
    std::thread m_loadingThread;             // joined at the hand-off, at a replacement and at destruction
};

namespace Debug
{
// The diagnostic view selector, 0 to 19: 1 draws the frame rate, 13 the physics shapes.
extern int DEBUG_DISPLAY_MODE;
} // namespace Debug
} // namespace Engine
