#pragma once
// The game object: the one Engine::SpecificGame_i, made at launch and kept until the library is
// unloaded; everything reaches it through Engine::Game_c::GetGravlinGame(). It declares the drawing
// layers and the audio singletons at boot, lists every scene's assets, runs the logo loading screen,
// builds each scene's statistics, sky, rules states, icons and speedometer after loading, and counts
// the run each frame (time, distance and its milestones, points, coins, plans). GL thread only, except
// LoadingScreenHasFinished (the loading thread: the screen's clock and the jingle timer are atomic)
// and the services-ready flag (set from the host's thread).
//
// Ownership: the statistics object (one for the process), the cloud manager (one per scene, made by
// Initialise and deleted by ReleaseAll) and the speedometer sprites (per scene) are owned; the hero is
// only observed through m_gravlin.
#include <box2d/box2d.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/CircularBuffer.h"
#include "engine/main/GameInterface.h"
#include "engine/main/LoadingScreen.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/services/GameCenter.h"
#include "game/core/GameOptions.h"
#include "game/core/GameStatistics.h"
#include "game/core/RankManager.h"
#include "game/phases/GameplayManager.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}

namespace Gravlin
{
namespace Clouds
{
class CloudManager_c;
}
struct StoreExtendedDogInfo;
struct StoreExtendedParachuteInfo;
struct StoreExtendedClothesInfo;
struct StoreExtendedConsumableInfo;
namespace Entity
{
class EntityGravlin_c;
struct DoggyType
{
    // The nine pal kinds, 0 "Normal" to 8 "DoggyGirl"; 9 stands for no pal.
    enum Enum
    {
        Normal = 0,
        DoggyCoinMagnet = 1,
        DoggyBiker = 2,
        DoggySpy = 3,
        DoggyWizard = 4,
        DoggyPirate = 5,
        DoggyPilot = 6,
        DoggyScientist = 7,
        DoggyGirl = 8,
        None = 9,
    };
};
} // namespace Entity

class GravlinGame_c : public Engine::SpecificGame_i
{
public:
    struct ParachuteIgnoreRegion
    {
        b2Vec2 centre{0.0f, 0.0f};
        float radius = 0.0f;
    };

    // Points awarded by the Parts that score them; the game object awards none itself.
    static std::int32_t const PointsPerEscapedGunBarrage = 50;
    static std::int32_t const PointsPerTerminalVelocity = 50;
    static std::int32_t const PointsPerMach2 = 20;
    static std::int32_t const PointsPerMach1 = 20;
    static std::int32_t const PointsPerPowerUp = 50;
    static std::int32_t const PointsPerBullion = 100;
    static std::int32_t const PointsPerSecretPlans = 100;
    static std::int32_t const PointsPerChuteDeploy = 10;
    static std::int32_t const PointsPerEscapedRurur = 100;
    static std::int32_t const PointsPerBounce = 10;
    static std::int32_t const PointsPerBaddyShot = 5;
    static std::int32_t const PointsPerDollar = 1;
    static std::int32_t const PointsPer1000Feet = 200;
    static std::int32_t const PointsPerFootAtTerminalVelocity = 5;
    static std::int32_t const PointsPerFoot5000Plus = 3;
    static std::int32_t const PointsPerFoot2000To5000 = 2;
    static std::int32_t const PointsPerFootLessThan2000 = 1;
    // The nine pal pairs that make a combo.
    static std::int32_t const kComboPairs[9][2];

    // The hero's falling speeds that bound the fall-speed fraction (pixels per second).
    static constexpr float kInitialSpeed = 1000.0f;
    static constexpr float kFreefallTerminalVelocity = 3500.0f;
    static constexpr float kFeetPerMetre = 3.3333333f;

    static bool SPEEDO_DISABLE_NOISE;

    // Set on the listener at boot: every sound carries as if it were 0.75 times as far away.
    static constexpr float kListenerDistanceScale = 0.75f;
    // The services-ready wait of Initialise: at most kReadyPolls polls kReadyPollMicros apart.
    static constexpr int kReadyPolls = 200;
    static constexpr int kReadyPollMicros = 15000;
    // The wait's sleep; a test replaces it (null puts the real sleep back).
    static void SetReadySleepForTest(std::function<void(std::chrono::microseconds)> sleep);

    GravlinGame_c();
    ~GravlinGame_c() override;

    // ---- Engine::SpecificGame_i ----
    void BootInitialise() override;
    void Initialise() override;
    void InitialiseBehindLoadingScreenThread(
        std::vector<std::string>& singleSpriteSheets, std::vector<std::string>& animatedSpriteSheets,
        std::vector<std::string>& textures, std::vector<std::string>& particleSystems,
        std::vector<std::string>& physicsShapes,
        std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>& fonts) override;
    void LoadingScreenInit() override;
    void LoadingScreenRender(float dt, float progress) override;
    void LoadingScreenRelease() override;
    bool LoadingScreenHasFinished() override;
    std::string const& GetGameName() const override;
    std::string GetFullAudioPath(std::string const& name) const override;
    void TickTune(float dt) override;
    void Tick(float dt) override;
    void ReleaseAll() override;
    void OnAppBecomingInactive() override;
    void OnAppBecomingActive() override;
    std::shared_ptr<Engine::Camera::Camera_c> CreateGameCamera() override;

    // ---- game-services callbacks ----
    static void OnPlayerAuthenticatedCallback();
    static bool AchievementCompletedCallback(Engine::Network::Achievement const& achievement);
    static void OnReportScoreSuccessfulCallback(std::int64_t score, std::string const& leaderboard);

    // ---- run counters and queries ----
    void ResetGame();
    Entity::EntityGravlin_c* GetGravlin() const;
    void SetGravlin(Entity::EntityGravlin_c* hero);
    float GetFallSpeedT() const;
    float GetFallSpeedPercent() const;
    void Recalibrate();
    bool IsOnLeftSideOfScreen(b2Vec2 const& position) const;
    void CollectSecretPlans();
    // Removes n carried plans, never below 0, and pulses the counter; nothing when n > 0 and none are
    // carried.
    void LoseSecretPlans(unsigned n);
    void SecureSecretPlans(int n);
    bool IsTrainingEnabled() const;
    bool UseAutoFire() const;
    void RequestFriendBestDistances();
    static void OnRequestFriendBestDistanceSuccess();
    void AddParachuteIgnoreRegion(std::string const& name, b2Vec2 const& centre, float radius);
    void RemoveParachuteIgnoreRegion(std::string const& name);
    bool IsPositionOverParachuteIgnoreRegion(b2Vec2 const& position) const;
    // The milestones of a frame that fell from previousFeet to currentFeet (dt unused).
    void ProcessDistanceBasedGameplay(float dt, float previousFeet, float currentFeet);
    // The milestone of a frame: 500, a whole 1000 (the higher wins), or 0 for none.
    static int MilestoneFeet(float previousFeet, float currentFeet);
    static bool IsACombo(std::vector<Entity::DoggyType::Enum> types);
    static std::vector<bool> GetCombos(std::vector<Entity::DoggyType::Enum> types);
    void SetAutoOpenFrontendMenuTarget(int group, int item);

    // ---- shop catalogue (StoreCatalogue.h) ----
    // Registers the catalogue in the game's store once per process and sets the pet-deck defaults.
    static void InitialiseStore();
    // The row of that id, or null.
    static StoreExtendedDogInfo const* GetStoreExtendedDogInfo(std::string const& id);
    static StoreExtendedParachuteInfo const* GetStoreExtendedBexoParachuteInfo(std::string const& id);
    static StoreExtendedClothesInfo const* GetStoreExtendedBexoClothesInfo(std::string const& id);
    static StoreExtendedConsumableInfo const* GetStoreExtendedConsumableInfo(std::string const& id);

    // ---- speedometer ----
    void CreateSpeedo();
    void DeleteSpeedo();
    void ShowSpeedo(bool show);
    void PulseSpeedo();
    void UpdateSpeedo(float dt);
    void DrawSpeedo(float dt);
    static float GetSpeedoScale();

    // ---- screens ----
    void InitialiseLocalisation();
    // The in-game menus (game/screens/GameMenus.cpp): five groups built once by SetupMenus; the show,
    // hide and query operations need SetupMenus to have run (before it they do nothing, false).
    static void RefreshOptions();
    void SetupMenus();
    static void SetGamePaused(bool paused);
    static void SetGamePausedCallback(bool paused);
    static void MuteSfx(bool mute);
    static void SetPauseButtonVisible(bool visible);
    static void SetGameOverMenuVisible(bool visible);
    static void ShowSkipHintsMenu(bool show);
    static bool IsSkipHintsMenuVisible();
    static void ShowUseCoffinConfirmMenu(bool show);
    // 0 no answer yet, 1 use a coffin, 2 declined.
    static int GetUseCoffinConfirmMenuState();
    static bool IsCoffinConfirmMenuVisible();
    static bool IsOptionsMenuVisible() { return false; }
    static bool IsFrontendMenuHandleFullyVisible() { return false; }
    static void SetOptionsMenuHandleVisible(bool visible) { (void)visible; }
    static void CloseAllGameOverMenus();
    static void SetOptionsMusicState();
    static void SetOptionsSouthPawState();
    static void SetOptionsInvertedTiltState();
    static void SetOptionsControlStyleState();
    static void SetOptionsUseAutoFireState();
    static void SetOptionsUseVirtualJoystickState();

    // ---- the front end's pet slots and purchase menus (game/screens/GravlinGame_tv.cpp) ----
    // Three pet-slot buttons in a group nothing shows yet, the purchase-confirm group (one caption
    // item) and the equip group; made on first use, released with the game object.
    struct TVMenus_s;
    // Redraws the three pet-slot pictures from the deck (trimmed to three entries first).
    void SetupPetSlotDecals();
    // Throws the figure of pal id out of pet-slot button slot (0 to 2); nothing for other slots or ids.
    void EjectDogFromSlot(int slot, std::string id);
    // The centre of pet-slot button slot on the screen; (0, 0) for a slot outside 0 to 2.
    b2Vec2 GetPetSlotPosition(int slot);
    void ShowConfirmMenu(bool show, bool unused);
    void ShowEquipMenu(bool show);
    bool IsConfirmMenuFullyHidden();
    bool IsConfirmMenuFullyShown();
    bool IsEquipMenuFullyHidden();
    bool IsEquipMenuFullyShown();
    TVMenus_s& TVMenus();
    std::shared_ptr<TVMenus_s> m_tvMenus;

    // ---- members, in declaration order ----
    Clouds::CloudManager_c* m_cloudManager = nullptr;
    std::int32_t m_points = 0;
    std::int32_t m_coins = 0;
    std::int32_t m_bullion = 0;
    std::int32_t m_plansCarried = 0;
    std::int32_t m_plansCollected = 0;
    std::int32_t m_plansSecured = 0;
    float m_distance = 0.0f;
    float m_shownDistance = 0.0f;
    float m_previousShownDistance = 0.0f;
    float m_time = 0.0f;
    float m_timeAlive = 0.0f;
    bool m_stopped = false;
    GravlinGameStatistics_c* m_statistics = nullptr;
    GravlinGameOptions_c m_options;
    RankManager m_rankManager;
    b2Vec2 m_frameFallOffset{0.0f, 0.0f};
    float m_fallSpeed = 0.0f;
    float m_speedFactor = 1.0f;
    float m_tickFallSpeed = 0.0f;
    float m_tickSpeedFactor = 1.0f;
    // GetFallSpeedT's last answer and the fall speed x factor it was worked out for: every drifting
    // object asks each frame, and the answer only changes when the speed does.
    mutable float m_fallSpeedTKey = -1.0f;
    mutable float m_fallSpeedTValue = 0.0f;
    float m_tiltRestPitch = 0.0f;
    Engine::Templates::NotadPointer<Entity::EntityGravlin_c> m_gravlin;
    Engine::LoadingScreen_c m_loadingScreen;
    Engine::AdvancedSprite::AdvancedSprite_c* m_speedoGauge = nullptr;
    Engine::AdvancedSprite::AdvancedSprite_c* m_speedoDial = nullptr;
    Engine::Maths::Spring_c m_speedoNeedleSpring{0.1f, 0.1f, 4.0f};
    Engine::Maths::Spring_c m_speedoNoiseSpring{0.0f, 0.0f, 1.0f};
    Engine::Maths::Spring_c m_speedoSlideSpring;
    float m_speedoPulseDuration = 0.0f;
    float m_speedoPulseTime = 0.0f;
    float m_touchSparkTimer = 0.0f;
    // The training run's canopy lesson: running this frame (its phase entry sets it each frame, Tick
    // clears it) and completed. The hero's pad reads both.
    bool m_trainingThisFrame = false;
    float m_trainingStartTimeAlive = 0.0f;
    float m_trainingStartDistance = 0.0f;
    bool m_trainingCompleted = false;
    std::unordered_map<std::string, ParachuteIgnoreRegion> m_parachuteIgnoreRegions;
    std::vector<Engine::Network::LeaderboardEntry> m_friendBestDistances;
    Engine::General::CircularBuffer<float> m_devicePitchHistory;
    // Read and written by the phase system and the screens.
    std::int32_t m_gamesPlayedSinceStart = 0;
    bool m_autoJump = false;
    bool m_autoOpenFrontendMenu = false;
    std::int32_t m_autoOpenFrontendMenuTarget[2] = {0, 0};
    GameplayManager m_gameplayManager;

    // Touch sparks made so far (each one a particle effect on "Menu").
    unsigned long long GetTouchSparkCount() const { return m_touchSparks; }
    // Billboards sent at milestones, and milestones that found no billboard entry to send.
    unsigned long long GetBillboardCount() const { return m_billboards; }

private:
    // The game's 21 control events on the current pad; one log line when there is none.
    void RegisterControlEvents();
    void RegisterIcons();
    void WaitForGameServices();
    void SpawnTouchSparks(float dt);
    void DrawDebugGrid();
    void SendBillboard(int feet);

    unsigned long long m_touchSparks = 0;
    unsigned long long m_billboards = 0;
};
} // namespace Gravlin
