// The game object's construction, boot, loading hooks, per-scene initialisation and release, and the
// game-services callbacks. The run counters and the frame are in GravlinGame_tick.cpp, the
// speedometer in GravlinGame_speedo.cpp.
#include "game/core/GravlinGame.h"

#include <thread>

#include "engine/audio/Listener.h"
#include "engine/core/DebugPrintf.h"
#include "engine/main/Game.h"
#include "engine/input/ControllerEventDispatcher.h"
#include "engine/input/Joystick.h"
#include "engine/menu/StandardDebugMenuPage.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/audio/AudioControllers.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/Announce.h"
#include "game/core/CameraGravlin.h"
#include "game/core/Clouds.h"
#include "game/core/GameAssets.h"
#include "game/core/GameCircle.h"
#include "game/core/GameControlEvents.h"
#include "game/core/GameLayers.h"
#include "game/core/RodivUvede.h"
#include "game/core/Store.h"
#include "game/phases/PhaseManager.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/TextureCache.h"

// The engine layer's typed accessor of the game object, which only the game can define.
Gravlin::GravlinGame_c* Engine::Game_c::GetGravlinGame()
{
    // Null stays null through the cast, so callers can test the result, as the callbacks below do
    // once the destructor has cleared the pointer. The downcast is unchecked: whatever sits in
    // m_specificGame must really be a GravlinGame_c.
    return static_cast<Gravlin::GravlinGame_c*>(m_specificGame);
}

namespace Gravlin
{
namespace
{
// Empty unless SetReadySleepForTest has stored a replacement; an empty std::function tests false,
// which selects the real sleep.
std::function<void(std::chrono::microseconds)> s_readySleep;

void ReadySleep(std::chrono::microseconds duration)
{
    if (s_readySleep)
    {
        s_readySleep(duration);
        return;
    }
    std::this_thread::sleep_for(duration);
}

// One statistics object for the process: a scene made again (the debug keyboard's replacement)
// reuses it instead of leaking the previous one.
GravlinGameStatistics_c& ProcessStatistics()
{
    // Made at the first call and never deleted, so the raw pointers to it, in m_statistics and in
    // the reload callback, outlive both the scene and the game object.
    static GravlinGameStatistics_c* s_statistics = new GravlinGameStatistics_c(); // lives until unload
    return *s_statistics;
}
} // namespace

// Read at each UpdateSpeedo; true leaves the tremble's amplitude at 0, so the needle follows the
// fall speed alone.
bool GravlinGame_c::SPEEDO_DISABLE_NOISE = false;

void GravlinGame_c::SetReadySleepForTest(std::function<void(std::chrono::microseconds)> sleep)
{
    s_readySleep = std::move(sleep);
}

GravlinGame_c::GravlinGame_c()
{
    // Room for ten regions without rehashing, not a limit on how many may be added.
    m_parachuteIgnoreRegions.reserve(10);
    m_devicePitchHistory.SetCapacity(30);
    // From here GetGravlinGame() returns this object although its constructor is still running, so
    // the steps below already find it reachable.
    Engine::Game_c::m_specificGame = this;
    m_options.Initialise();
    // The game's debug pages draw their links and rockers with the plain button pictures.
    Engine::Menu::StandardDebugMenuPage::m_disableNewUIGFX = true;
    RegisterControlEvents();
}

void GravlinGame_c::RegisterControlEvents()
{
    // On the pad current now (the boot's null pad); the events stay with that pad, and whoever
    // installs another pad registers what it wants there.
    Engine::Controller::Joystick_c* pad = Engine::Controller::Joystick_c::m_instance;
    // Holding the shared pointer keeps the dispatcher alive through the registration. The test
    // below covers both a missing pad and a pad that has no dispatcher.
    std::shared_ptr<Engine::Controller::ControllerEventDispatcher_c> const events =
        pad != nullptr ? pad->GetEventDispatcher() : nullptr;
    if (events == nullptr)
    {
        DebugPrintf("GAME: no current pad; the control events are not registered\n");
        return;
    }
    ControlEvents::Register(*events);
}

GravlinGame_c::~GravlinGame_c()
{
    // Does nothing after ReleaseAll, which leaves the pointer null; it matters when the game
    // object goes without its last scene having been released.
    delete m_cloudManager;
    m_cloudManager = nullptr;
    // Cleared only if it still points here: a game object constructed later has put itself in the
    // pointer and must stay reachable.
    if (Engine::Game_c::m_specificGame == this)
    {
        Engine::Game_c::m_specificGame = nullptr;
    }
}

void GravlinGame_c::BootInitialise()
{
    Engine::Game_c::m_greyModeEnabled = true;
    Engine::Game_c::m_isGreyModeOn = true;

    Engine::LayerManager& layers = Engine::LayerManager::Instance();
    if (layers.GetLayers().empty()) // declared once per process
    {
        AddGameLayers(layers);
    }

    RefreshOptions();
    // The path is the game name followed by the constant. A missing picture is only logged, and
    // the boot carries on.
    if (Stage::TextureCache::Instance().AddImage(GetGameName() + GameAssets::kLoadingDripTexture) == nullptr)
    {
        DebugPrintf("GAME: loading texture %s%s missing\n", GetGameName().c_str(),
                    GameAssets::kLoadingDripTexture);
    }

    // The callbacks are set at boot because sign-in is first asked for in LoadingScreenRelease, so
    // an answer finds them in place.
    Engine::Network::GameCenter& services = Engine::Network::GameCenter::Instance();
    services.SetAuthenticatedCallback(&OnPlayerAuthenticatedCallback);
    services.SetAchievementCompletedCallback(&AchievementCompletedCallback);
    services.SetScoreReportedCallback(&OnReportScoreSuccessfulCallback);

    AD::SoundList_c::Instance();
    Engine::AD::Listener_c::Instance().SetDistanceScale(kListenerDistanceScale);
    // The tune starts here, is advanced by LoadingScreenRender and TickTune, and holds the loading
    // screen open until LoadingScreenHasFinished sees it done.
    AD::AudioTune_c::Instance().StartQuogMaroskTune();
    AD::SoundList_c::Instance(); // seals the wave cache; every static entry exists by now
    AD::Speak_c::Instance();
    AD::AudioDucking_c::Instance();
    AD::AudioNuclearBomb_c::Instance();

    PhaseManager_c::Instance().CreatePhases();
}

void GravlinGame_c::InitialiseBehindLoadingScreenThread(
    std::vector<std::string>& singleSpriteSheets, std::vector<std::string>& animatedSpriteSheets,
    std::vector<std::string>& textures, std::vector<std::string>& particleSystems,
    std::vector<std::string>& physicsShapes,
    std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>& fonts)
{
    // Five of the six lists share one type, so swapping two arguments would still compile and load
    // assets as the wrong kind. Keep the order.
    GameAssets::AppendLoadingLists(singleSpriteSheets, animatedSpriteSheets, textures, particleSystems,
                                   physicsShapes, fonts);
}

void GravlinGame_c::LoadingScreenInit()
{
    m_loadingScreen.Init();
}

void GravlinGame_c::LoadingScreenRender(float dt, float progress)
{
    m_loadingScreen.Tick(dt, progress);
    // The tune needs its time step during loading too; without it LoadingScreenHasFinished could
    // wait for a tune that does not advance.
    AD::AudioTune_c::Instance().Tick(dt);
}

void GravlinGame_c::LoadingScreenRelease()
{
    m_loadingScreen.Release();
    // Sign-in is asked for only once the loading screen is released; success comes back through
    // OnPlayerAuthenticatedCallback.
    Engine::Network::GameCenter::Instance().AuthenticateLocalPlayer();
}

bool GravlinGame_c::LoadingScreenHasFinished()
{
    // Both conditions must hold, so a quick load still waits for the tune to end.
    return m_loadingScreen.HasFinished() && AD::AudioTune_c::Instance().IsQuogMaroskTuneFinished();
}

std::string const& GravlinGame_c::GetGameName() const
{
    // Static because the method returns a reference, which has to stay valid after the call.
    static std::string const s_name = "Gravlin";
    return s_name;
}

std::string GravlinGame_c::GetFullAudioPath(std::string const& name) const
{
    // The name is given without folder or extension: "Click" gives
    // "../../Originals/Gravlin/AudioWavs/Click.wav". The path is relative, so it depends on the
    // working directory.
    return "../../Originals/" + GetGameName() + "/AudioWavs/" + name + ".wav";
}

void GravlinGame_c::TickTune(float dt)
{
    // The same step LoadingScreenRender makes; a frame that ran both would advance the tune by
    // twice dt.
    AD::AudioTune_c::Instance().Tick(dt);
}

void GravlinGame_c::ReleaseAll()
{
    // Undoes the per-scene part of Initialise. m_statistics stays set, since its object belongs to
    // the process, and the nulled sky pointer lets the destructor or a second call run harmlessly.
    RodivUvede_c::Instance().DeleteRururGauge();
    DeleteSpeedo();
    delete m_cloudManager;
    m_cloudManager = nullptr;
}

void GravlinGame_c::OnAppBecomingInactive()
{
    m_options.Save();
}

void GravlinGame_c::OnAppBecomingActive()
{
    // Load comes before RefreshOptions so that the refresh works from the reloaded options, not
    // those held before the pause.
    m_options.Load();
    RefreshOptions();
}

std::shared_ptr<Engine::Camera::Camera_c> GravlinGame_c::CreateGameCamera()
{
    // Built from the derived pointer, the shared pointer remembers to delete a CameraGravlin_c
    // even though it is held as the base type.
    return std::shared_ptr<Engine::Camera::Camera_c>(new Camera::CameraGravlin_c());
}

// Blocks the caller for about 3 seconds at most: 200 polls of 15000 microseconds. The flag is
// tested before each sleep, so services that are already ready cost no wait, and after the last
// poll the scene is initialised regardless.
void GravlinGame_c::WaitForGameServices()
{
    // Used only for the log: 3000000 at the start, 2985000 after the first sleep, down to 0.
    int remaining = kReadyPolls * kReadyPollMicros;
    for (int poll = 0; poll < kReadyPolls && !GameCircle_c::m_gameCircleReady.load(std::memory_order_acquire);
         ++poll)
    {
        ReadySleep(std::chrono::microseconds(kReadyPollMicros));
        remaining = remaining > kReadyPollMicros ? remaining - kReadyPollMicros : 0;
        DebugPrintfVerbose("Waiting : %d\n", remaining);
    }
    DebugPrintfVerbose("READY\n");
}

void GravlinGame_c::Initialise()
{
    WaitForGameServices();
    m_statistics = &ProcessStatistics();
    delete m_cloudManager; // a scene initialised twice keeps one sky
    m_cloudManager = new Clouds::CloudManager_c();
    InitialiseStore();
    InitialiseLocalisation();

    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    if (scene != nullptr)
    {
        // The four states are registered before the ChangeState at the end, which picks one of
        // them by name.
        scene->m_rulesManager.AddState(*new GravlinRulesStateFrontend_c());
        scene->m_rulesManager.AddState(*new GravlinRulesStateMainGame_c());
        scene->m_rulesManager.AddState(*new GravlinRulesStateGameOver_c());
        scene->m_rulesManager.AddState(*new GravlinRulesStateGameRestarting_c());
    }
    else
    {
        DebugPrintf("GAME: no live scene; the rules states are not registered\n");
    }
    SetupMenus();
    Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance().m_saveEnabled = true;
    // Both now exist: new data from another writer reloads the career and the shop between frames,
    // what this run counted merged into the map first.
    GravlinGameStatistics_c* statistics = m_statistics;
    // The callback captures the statistics pointer by value rather than this, so it does not
    // depend on the game object still existing when new data arrives.
    Engine::Templates::Singleton_c<GameCircle_c>::Instance().SetReload(
        [statistics]
        {
            auto& store = Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
            // A local copy: the merge works on it, and the store receives the result in one
            // replacement afterwards.
            Engine::InAppPurchases::StoreData data = store.GetStoreData();
            Engine::Templates::Singleton_c<GameCircle_c>::Instance().MergeAndReload(statistics->m_data, data);
            store.ReplaceStoreData(std::move(data));
        });
    RegisterIcons();
    CreateSpeedo();
    RodivUvede_c::Instance().CreateRururGauge();
    // The lesson's start marks are cleared for the new scene, but m_trainingCompleted is left as
    // it was, so a finished lesson is not reopened here.
    m_trainingThisFrame = false;
    m_trainingStartTimeAlive = 0.0f;
    m_trainingStartDistance = 0.0f;
    if (scene != nullptr)
    {
        // Last on purpose: by now the statistics, sky, store, menus, icons and speedometer have
        // been set up for the state being entered.
        scene->m_rulesManager.ChangeState("Frontend");
    }
}

void GravlinGame_c::RegisterIcons()
{
    for (GameAssets::Icon_s const& icon : GameAssets::kIcons)
    {
        Engine::Debug::DebugDraw_c::RegisterIcon(icon.token, icon.frame, static_cast<float>(icon.value));
    }
}

void GravlinGame_c::OnPlayerAuthenticatedCallback()
{
    Engine::Network::GameCenter& services = Engine::Network::GameCenter::Instance();
    // The same board name that OnReportScoreSuccessfulCallback matches for the distance.
    services.RetrieveAllFriendScores("DistanceFallen");
    services.CacheAllAchievements();
}

bool GravlinGame_c::AchievementCompletedCallback(Engine::Network::Achievement const& achievement)
{
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    // Without a hero the stars are placed from the world origin.
    b2Vec2 world(0.0f, 0.0f);
    if (game != nullptr && game->GetGravlin() != nullptr)
    {
        world = game->GetGravlin()->GetPositionWithOffset();
    }
    Engine::Camera::Camera_c* camera = Engine::Game_c::GetCurrentCamera();
    // Without a camera the world position is used unchanged as the screen position.
    b2Vec2 const screen = camera != nullptr ? camera->ConvertWorldToScreen(world) : world;
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer("UI");
    if (scene != nullptr && layer != nullptr)
    {
        auto* stars =
            new Engine::Effects::EffectsParticleSystem(layer, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
        if (stars->LoadFromPlist("Gravlin/Particles/ACHIEVE_EXPLOSION_STARS.plist"))
        {
            stars->SetPosition(screen);
            scene->m_effectsManager.AddEffect(stars);
        }
    }
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    // Centred, three quarters of the window height along y: a 1000 by 2000 window gives (500,
    // 1500). The announcement is made even when there is no scene or layer for the stars.
    Effects::Announce::CreateAnnounce(achievement.GetName(),
                                      b2Vec2(0.5f * window.width, 0.75f * window.height), 1.0f);
    return true;
}

void GravlinGame_c::OnReportScoreSuccessfulCallback(std::int64_t score, std::string const& leaderboard)
{
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr || game->m_statistics == nullptr)
    {
        return;
    }
    GravlinGameStatisticsData& data = game->m_statistics->m_data;
    // Points at the pending slot of the reported board, so one comparison serves all five; a board
    // not named below leaves it null and changes nothing.
    std::uint32_t* stored = nullptr;
    bool fastestTime = false; // a board of times: the lower score is the better one
    if (leaderboard == "DistanceFallen")
    {
        stored = &data.LastFailedRecordedDistance;
    }
    else if (leaderboard == "Points")
    {
        stored = &data.LastFailedRecordedScore;
    }
    else if (leaderboard == "FastestTo1000feet")
    {
        stored = &data.LastFailedRecordedFastestTimeTo1000Feet;
        fastestTime = true;
    }
    else if (leaderboard == "FastestTo5000feet")
    {
        stored = &data.LastFailedRecordedFastestTimeTo5000Feet;
        fastestTime = true;
    }
    else if (leaderboard == "FastestTo10000feet")
    {
        stored = &data.LastFailedRecordedFastestTimeTo10000Feet;
        fastestTime = true;
    }
    if (stored == nullptr)
    {
        return;
    }
    // A pending score better than the one reported is still to be sent: kept.
    std::int64_t const pending = static_cast<std::int64_t>(*stored);
    // For distance or points, pending 5000 survives a report of 3000 and is cleared by 5000. For
    // times, pending 40 survives a report of 55 and is cleared by 40. A pending time of 0 means
    // none, so it must not count as the faster one.
    if (fastestTime ? (pending != 0 && pending < score) : score < pending)
    {
        return;
    }
    *stored = 0;
    // Writes the cleared slot out, so that a later load does not bring the already reported score
    // back as pending.
    game->m_statistics->Save();
}
} // namespace Gravlin
