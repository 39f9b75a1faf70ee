// The real game booted on the null backend: the layers, the first scene behind the logo screen, the
// front end with the speedometer and the icons, taps driving the loop, touch sparks, a replaced scene
// keeping one sky, one statistics object and one catalogue, ten runs folded into the career with
// their coins paid into the shop, and frames of dt 0 and 0.5 s.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/audio/Listener.h"
#include "engine/main/Game.h"
#include "engine/input/Joystick.h"
#include "engine/input/Controller.h"
#include "engine/menu/StandardDebugMenuPage.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/core/Announce.h"
#include "game/core/CameraGravlin.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/core/Store.h"
#include "game/screens/GameMenus.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "platform/gameservices/SyncClient.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"
#include "tests/game/core/GameTestStage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Patience.h"
#include "tests/support/OwnProcess.h"

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

class GameSceneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GameTest::UseNullStage();
        Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_TEST_PACK_DIR);
        Engine::Game_c::GameBootInitialise();
        Gravlin::GameCircle_c::m_gameCircleReady.store(true);
        s_game = new Gravlin::GravlinGame_c(); // lives for the process, as the program's does
        s_game->BootInitialise();
    }
    static void TearDownTestSuite()
    {
        Stage::SceneRunner::Instance().End();
        delete s_game;
        s_game = nullptr;
    }

    static void Frame(float dt = kFrame) { Stage::SceneRunner::Instance().DrawFrame(dt); }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            Frame();
        }
    }
    static Engine::Game_c* Live() { return Engine::Game_c::GetCurrentScene(); }
    static std::string State()
    {
        return Live() != nullptr ? Live()->m_rulesManager.GetCurrentStateName() : "";
    }

    static bool RunUntilInitialised()
    {
        Frame();
        return TestSupport::StepUntil(
            "the first scene to be initialised", [] { return Live() != nullptr && Live()->m_initialised; },
            [] { Frame(); }, 300);
    }

    // Runs the first scene until it is initialised (once per process: the tests may run alone).
    static bool StartGame()
    {
        if (Live() == nullptr)
        {
            Stage::SceneRunner::Instance().RunWithScene(Engine::Game_c::scene("TrainingLevel"));
        }
        return RunUntilInitialised();
    }

    static void Tap(int slot, float x, float y)
    {
        Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
        controller.m_touchStarted[slot] = true;
        controller.m_touchClaimed[slot] = false;
        controller.m_screenPosition[slot] = b2Vec2(x, y);
    }

    // The tap near the title zeppelin, then the jump's 2.5 s until the run has started.
    static bool Jump()
    {
        Gravlin::GravlinRulesStateFrontend_c const* frontend =
            Gravlin::GravlinRulesStateFrontend_c::m_thisPtr;
        if (frontend == nullptr || State() != "Frontend")
        {
            return false;
        }
        b2Vec2 const at = frontend->GetJumpTarget();
        Tap(0, at.x, at.y);
        Frame();
        return TestSupport::StepUntil(
            "the run after the jump", [] { return State() == "MainGame"; }, [] { Frame(); }, 300);
    }

    // The game-over screen's home button, then its fade until the front end.
    static bool Home()
    {
        Gravlin::GameMenus::RestartGame(*Gravlin::GameMenus::GetBuilt().gameOverHome, 1);
        return TestSupport::StepUntil(
            "the front end after the game over", [] { return State() == "Frontend"; }, [] { Frame(); }, 300);
    }

    // The hero as the run has him, null without one.
    static Gravlin::Entity::EntityGravlin_c* Hero() { return s_game->GetGravlin(); }

    // A blow of a whole life through the hero's energy, then frames until the run is over. The hero
    // plays his death first: the splats, the fall off the screen and the death speech, which plays
    // in real time on the silent device, so late frames wait a little.
    static bool KillTheHero()
    {
        if (Hero() == nullptr)
        {
            return false;
        }
        Hero()->ModifyEnergy(-100.0f);
        // The first death of a run asks whether to spend the coffin: the answer is no.
        return TestSupport::StepUntil(
            "the game over after the hero's death and the coffin declined",
            [] { return State() == "GameOver"; },
            []
            {
                if (Gravlin::GravlinGame_c::IsCoffinConfirmMenuVisible() &&
                    Gravlin::GravlinGame_c::GetUseCoffinConfirmMenuState() == 0)
                {
                    Gravlin::GameMenus::DeclineUseCoffin(*Gravlin::GameMenus::GetBuilt().useCoffinCross, 1);
                }
                Frame();
            },
            240);
    }

    static std::size_t CatalogueSize()
    {
        Engine::InAppPurchases::Store& store =
            Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
        std::size_t items = 0;
        for (std::string const& group : store.GetGroupList())
        {
            items += store.GetGroupItems(group).size();
        }
        return items;
    }

    static Gravlin::GravlinGame_c* s_game;
};
Gravlin::GravlinGame_c* GameSceneTest::s_game = nullptr;
} // namespace

TEST_F(GameSceneTest, BootDeclaresThirtyLayersAndSetsTheListenerScale)
{
    EXPECT_FLOAT_EQ(Engine::AD::Listener_c::Instance().GetDistanceScale(), 0.75f);
    auto const& layers = Engine::LayerManager::Instance().GetLayers();
    ASSERT_EQ(layers.size(), 30u);
    int camera = 0;
    int fades = 0;
    for (Engine::LayerDesc const& layer : layers)
    {
        camera += layer.m_cameraMode == Engine::LayerDesc::CameraMode::WorldSpace ? 1 : 0;
        fades += layer.m_kind == Engine::LayerDesc::Kind::Colour && !layer.m_visible ? 1 : 0;
    }
    EXPECT_EQ(camera, 11);
    EXPECT_EQ(fades, 2);
    EXPECT_EQ(layers.front().m_name, "BackgroundCloudLayer");
    EXPECT_EQ(layers.back().m_name, "Fade");
    EXPECT_TRUE(Engine::Game_c::m_greyModeEnabled && Engine::Game_c::m_isGreyModeOn);
}

TEST_F(GameSceneTest, BootsIntoTheFrontEndAndTapsDriveTheLoop)
{
    TestSupport::LogCapture log;
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(log.Count("Missing File"), 0);
    EXPECT_EQ(log.Count("Unable to find texture"), 0);
    EXPECT_EQ(State(), "Frontend");
    EXPECT_NE(s_game->m_speedoGauge, nullptr);
    EXPECT_NE(s_game->m_speedoDial, nullptr);
    EXPECT_NE(s_game->m_cloudManager, nullptr);
    EXPECT_NE(Engine::Debug::DebugDraw_c::GetSpriteFromIconToken("{RANK.MRCHIEF}"), nullptr);
    EXPECT_NE(dynamic_cast<Gravlin::Camera::CameraGravlin_c*>(Engine::Game_c::GetCurrentCamera()), nullptr);

    Frame();
    EXPECT_EQ(Hero(), nullptr) << "no hero at the hatch: he comes with the jump";
    Engine::Controller::Controller_c::Instance().m_rawAccel[1] = -0.75f; // held at -67.5 degrees
    for (int i = 0; i < 70; ++i) // a second of samples fills the pitch history
    {
        Frame();
    }
    unsigned long long const sparks = s_game->GetTouchSparkCount();
    b2Vec2 const far =
        Gravlin::GravlinRulesStateFrontend_c::m_thisPtr->GetJumpTarget() + b2Vec2(0.0f, 400.0f);
    Tap(0, far.x, far.y);
    Frame();
    EXPECT_EQ(s_game->GetTouchSparkCount(), sparks + 1);
    EXPECT_EQ(State(), "Frontend") << "a tap away from the zeppelin does not jump";
    for (int i = 0; i < 20; ++i)
    {
        Frame();
    }
    ASSERT_TRUE(Jump());
    EXPECT_EQ(log.Count("GAME: rules state MainGame"), 1);
    EXPECT_FALSE(s_game->m_stopped);
    ASSERT_NE(Hero(), nullptr);
    EXPECT_TRUE(Hero()->IsFalling()) << "the jump";
    EXPECT_FLOAT_EQ(s_game->m_speedoSlideSpring.GetTarget(), 0.0f) << "the speedometer slides in";
    EXPECT_NEAR(s_game->m_tiltRestPitch, -67.5f, 0.01f) << "the tap recalibrated to the held device";
    for (int i = 0; i < 30; ++i)
    {
        Frame();
    }
    EXPECT_EQ(State(), "MainGame") << "nothing hurts him: the run goes on";
    EXPECT_GT(s_game->m_distance, 0.0f);
    ASSERT_TRUE(KillTheHero()) << "the run ends when he is gone";
    EXPECT_EQ(Hero(), nullptr);
    EXPECT_FLOAT_EQ(s_game->m_speedoSlideSpring.GetTarget(), 0.15f) << "and slides out at the game over";

    Tap(0, 100.0f, 200.0f);
    Frame();
    Frames(90);
    EXPECT_EQ(State(), "GameOver") << "only its buttons leave the game over";
    ASSERT_TRUE(Home());
    EXPECT_TRUE(s_game->m_stopped);
    EXPECT_FLOAT_EQ(s_game->m_distance, 0.0f);
    EXPECT_EQ(Hero(), nullptr) << "the world was released; no hero waits";

    for (int i = 0; i < 20; ++i)
    {
        Frame();
    }
    unsigned long long const before = s_game->GetTouchSparkCount();
    Tap(0, far.x, far.y);
    Frame();
    Tap(0, far.x, far.y); // within 0.25 s of the last spark: no new spark
    Frame();
    EXPECT_EQ(s_game->GetTouchSparkCount(), before + 1);
    for (int i = 0; i < 20; ++i)
    {
        Frame();
    }
    Tap(0, far.x, far.y);
    Tap(1, far.x + 50.0f, far.y); // two touches in one frame make one spark
    Frame();
    EXPECT_EQ(s_game->GetTouchSparkCount(), before + 2);

    // Odd frame times, paused and unpaused: the frame clamps dt, nothing breaks.
    Frame(0.0f);
    Frame(0.5f);
    Live()->m_paused = true;
    float const time = s_game->m_time;
    Frame(0.5f);
    EXPECT_FLOAT_EQ(s_game->m_time, time) << "time stands while paused";
    Live()->m_paused = false;
}

// The boot pad's start button leaves the front end alone: only the jump leaves it.
TEST_F(GameSceneTest, StartGameOnTheBootPadDoesNotLeaveTheFrontEnd)
{
    ASSERT_TRUE(StartGame());
    for (int i = 0; i < 3 && State() != "Frontend"; ++i) // tests sharing a process may leave a run
    {
        if (State() == "MainGame")
        {
            KillTheHero();
        }
        if (State() == "GameOver")
        {
            Home();
        }
    }
    ASSERT_EQ(State(), "Frontend");
    TestSupport::LogCapture log;
    Engine::Controller::Joystick_c* pad = Engine::Controller::Joystick_c::m_instance;
    pad->SetOneShots(Engine::Controller::PAD_BUTTON::START, Engine::Controller::PAD_BUTTON::START);
    Frame();
    pad->SetButtons(0u, Engine::Controller::PAD_BUTTON::START); // let go
    Frames(200);
    EXPECT_EQ(log.Count("GAME: rules state MainGame"), 0);
    EXPECT_EQ(State(), "Frontend");
    EXPECT_FALSE(Gravlin::GravlinRulesStateFrontend_c::m_thisPtr->m_isJumping);
}

TEST_F(GameSceneTest, AReplacedSceneKeepsOneSkyAndOneStatisticsObject)
{
    ASSERT_TRUE(StartGame());
    Gravlin::GravlinGameStatistics_c* const statistics = s_game->m_statistics;
    Live()->ReplaceScene("TrainingLevel");
    Frame();
    EXPECT_EQ(s_game->m_cloudManager, nullptr) << "released with the scene";
    EXPECT_EQ(s_game->m_speedoGauge, nullptr);
    ASSERT_TRUE(RunUntilInitialised());
    EXPECT_NE(s_game->m_cloudManager, nullptr);
    EXPECT_EQ(s_game->m_statistics, statistics);
    EXPECT_EQ(State(), "Frontend");
    EXPECT_EQ(CatalogueSize(), 43u) << "the second scene's Initialise does not register the catalogue again";
}

TEST_F(GameSceneTest, TenRunsFoldIntoTheCareerAndPayTheirCoinsIn)
{
    ASSERT_TRUE(StartGame());
    ASSERT_EQ(State(), "Frontend");
    Engine::InAppPurchases::Store& store =
        Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
    EXPECT_TRUE(store.m_saveEnabled);
    EXPECT_TRUE(store.HaveIEquippedStoreItem("Dog.Normal"));
    Gravlin::GravlinGameStatisticsData const& career = s_game->m_statistics->m_data;
    std::uint32_t const games = career.TotalGamesPlayed;
    std::uint32_t const collected = career.TotalCoinsCollected;
    int const deposited = store.m_storeData.m_money;
    int const sitting = s_game->m_gamesPlayedSinceStart;
    unsigned const saves = s_game->m_statistics->GetSaveCount();
    for (int run = 1; run <= 10; ++run)
    {
        s_game->m_coins = 10 * run; // what the run collected
        s_game->m_points = 100 * run;
        ASSERT_TRUE(Jump()) << run;
        ASSERT_TRUE(KillTheHero()) << run;
        EXPECT_EQ(s_game->m_statistics->m_perGame.Get(Gravlin::PerGameWord::Deaths), 0u)
            << "cleared by the fold";
        ASSERT_TRUE(Home()) << run;
    }
    EXPECT_EQ(career.TotalGamesPlayed, games + 10);
    EXPECT_EQ(career.TotalCoinsCollected - collected, 550u);
    EXPECT_EQ(store.m_storeData.m_money - deposited, 550) << "every fold's coins were deposited";
    EXPECT_EQ(s_game->m_gamesPlayedSinceStart, sitting + 10);
    EXPECT_EQ(career.MostGamesInOneSitting, static_cast<std::uint32_t>(sitting + 9))
        << "the sitting's count excludes the run being folded";
    EXPECT_GE(career.MostPoints, 1000u);
    EXPECT_GE(career.LastFailedRecordedScore, 1000u) << "no report succeeds here, so the score waits";
    EXPECT_EQ(career.NumGamesToNextRateRequest, games + 10 >= 10 ? 0u : 10u - (games + 10));
    EXPECT_GE(s_game->m_statistics->GetSaveCount(), saves + 10);
}

TEST_F(GameSceneTest, SpeedometerSlidesPulsesAndFollowsTheFallSpeed)
{
    ASSERT_TRUE(StartGame());
    ASSERT_NE(s_game->m_speedoGauge, nullptr);
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    float const k = Gravlin::GravlinGame_c::GetSpeedoScale();
    EXPECT_FLOAT_EQ(k, 1.5f) << "every device family but 2";
    s_game->ShowSpeedo(true); // an earlier run's reset may have slid it out
    for (int i = 0; i < 240; ++i)
    {
        Frame();
    }
    EXPECT_NEAR(s_game->m_speedoGauge->getPosition().x, window.width * (1.0f - 0.05f * k), 0.5f);
    EXPECT_NEAR(s_game->m_speedoNeedleSpring.GetTarget(), 500.0f / 3500.0f, 1e-5f) << "t = 0";

    s_game->ShowSpeedo(false);
    for (int i = 0; i < 240; ++i)
    {
        Frame();
    }
    EXPECT_NEAR(s_game->m_speedoGauge->getPosition().x, window.width * (1.0f - 0.05f * k + 0.15f), 1.0f);
    s_game->ShowSpeedo(true);

    float const n = Engine::Game_c::m_deviceScaleNarrowest;
    s_game->PulseSpeedo();
    for (int i = 0; i < 15; ++i) // 0.25 s: the pulse is at its widest
    {
        Frame();
    }
    EXPECT_NEAR(s_game->m_speedoDial->getScale(), 3.0f * n, 0.02f * n);
    for (int i = 0; i < 16; ++i)
    {
        Frame();
    }
    EXPECT_FLOAT_EQ(s_game->m_speedoPulseDuration, 0.0f) << "the pulse has ended";
    EXPECT_NEAR(s_game->m_speedoDial->getScale(), n, 1e-4f);
}

TEST_F(GameSceneTest, ShakeActsOnTheSceneCameraByLevel)
{
    ASSERT_TRUE(StartGame());
    auto* camera = dynamic_cast<Gravlin::Camera::CameraGravlin_c*>(Engine::Game_c::GetCurrentCamera());
    ASSERT_NE(camera, nullptr);
    Gravlin::Camera::CameraGravlin_c::Shake(Gravlin::Camera::SHAKE::SMALL);
    EXPECT_FLOAT_EQ(camera->m_shake.m_duration, 0.0625f);
    EXPECT_FLOAT_EQ(camera->m_shake.m_amplitude, 5.0f);
    EXPECT_FLOAT_EQ(camera->m_shake.m_amplitudeSpring.GetAccel(), 2.0f);
    Gravlin::Camera::CameraGravlin_c::Shake(
        static_cast<Gravlin::Camera::SHAKE::Enum>(7)); // shakes by nothing
    EXPECT_FLOAT_EQ(camera->m_shake.m_amplitude, 5.0f);
    Gravlin::Camera::CameraGravlin_c::Shake(Gravlin::Camera::SHAKE::HUGE);
    EXPECT_FLOAT_EQ(camera->m_shake.m_duration, 0.25f);
    EXPECT_FLOAT_EQ(camera->m_shake.m_amplitude, 20.0f);
    for (int i = 0; i < 30; ++i)
    {
        Frame();
    }
    EXPECT_FLOAT_EQ(camera->m_shake.Get().x, 0.0f);
}

TEST_F(GameSceneTest, AchievementBurstsStarsAndAnnouncesItsName)
{
    ASSERT_TRUE(StartGame());
    std::size_t const effects = Live()->m_effectsManager.GetEffects().size();
    std::size_t const queued = Gravlin::Effects::Announce::GetWaitingCount();
    EXPECT_TRUE(Gravlin::GravlinGame_c::AchievementCompletedCallback(Engine::Network::Achievement("Ace")));
    EXPECT_EQ(Live()->m_effectsManager.GetEffects().size(), effects + 1) << "the star burst";
    EXPECT_EQ(Gravlin::Effects::Announce::GetWaitingCount(), queued + 1);
    EXPECT_TRUE(Gravlin::Effects::Announce::AnyOutstandingAnnouncements());
    Frame();
    ASSERT_NE(Gravlin::Effects::Announce::GetShown(), nullptr) << "shown by the next tick";
    EXPECT_EQ(Gravlin::Effects::Announce::GetShown()->m_text, "Ace");
    // The announcement runs its course; three frames more hand back the text cache's last labels.
    for (int i = 0; i < 600 && Live()->m_effectsManager.EffectExists(Gravlin::Effects::Announce::GetShown());
         ++i)
    {
        Frame();
    }
    for (int i = 0; i < 300; ++i)
    {
        Frame();
    }
    EXPECT_FALSE(Gravlin::Effects::Announce::AnyOutstandingAnnouncements());
}

TEST_F(GameSceneTest, DebugGridModeDrawsWithoutDisturbingTheFrame)
{
    ASSERT_TRUE(StartGame());
    TestSupport::LogCapture log;
    Engine::Debug::DEBUG_DISPLAY_MODE = 17;
    Frame();
    Engine::Debug::DEBUG_DISPLAY_MODE = 0;
    Frame(); // hands the grid's text back, as every frame does with the last frame's text
    EXPECT_EQ(log.Count("no drawing layer"), 0);
    EXPECT_EQ(log.Count("no layer to draw"), 0);
}

// A debug page made in the game's scene draws its links and rockers with the plain button pictures.
TEST_F(GameSceneTest, DebugPagesInTheGameUseThePlainButtonPictures)
{
    using Engine::Menu::StandardDebugMenuPage;
    ASSERT_TRUE(StartGame());
    ASSERT_NE(StandardDebugMenuPage::AddMenuItem("GameDebugTest/Nudge",
                                                 StandardDebugMenuPage::MenuItemType::Rocker, nullptr, false),
              nullptr);
    StandardDebugMenuPage const* page = StandardDebugMenuPage::FindPage("GameDebugTest");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_changeMenuSprite, "ButtonOff");
    EXPECT_EQ(page->m_changeMenuPressedSprite, "ButtonOn_Pressed");
    EXPECT_EQ(page->m_rockerSprite, "ButtonOff");
    EXPECT_EQ(page->m_rockerLeftPressedSprite, "ButtonOff_Pressed");
    EXPECT_EQ(page->m_rockerRightPressedSprite, "ButtonOff_Pressed");
    EXPECT_EQ(page->m_buttonOnSprite, "ButtonOn") << "switches keep their own on picture";
    Frame();
}

// Data another writer committed (another window on the same folder) reaches the career between
// frames once the game is up: the higher count wins, and this run's coins are kept.
TEST_F(GameSceneTest, OutsideDataReloadsTheCareerAndTheShopBetweenFrames)
{
    if (!TestSupport::InAProcessOfItsOwn())
    {
        return; // it reads the process-wide game-data map as a first start finds it
    }
    ASSERT_TRUE(StartGame());
    auto& store = Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
    store.DepositMoney(5);
    int const money = store.GetStoreData().m_money;
    std::uint32_t const played = s_game->m_statistics->m_data.TotalGamesPlayed;

    GameServices::Value_s outside;
    outside.m_accessor = GameServices::Accessor::Highest;
    outside.m_number = static_cast<std::int32_t>(played + 1000);
    GameServices::SyncClient::GetGameData()->InjectOutsideSnapshot({{"m_totalGamesPlayed", outside}});
    GameServices::SyncClient::DrainServiceThread();
    Frame();
    Gravlin::GameCircle_c::ApplyQueuedReload(); // what the program does after each frame

    EXPECT_EQ(s_game->m_statistics->m_data.TotalGamesPlayed, played + 1000);
    EXPECT_EQ(store.GetStoreData().m_money, money) << "what this run counted is merged, not lost";
}

// A run with the hero: he falls, his distance and points grow, a blow kills him, and the game over
// folds what he reached into the career.
TEST_F(GameSceneTest, TheGameOverFoldsTheHerosDistanceAndPoints)
{
    ASSERT_TRUE(StartGame());
    ASSERT_EQ(State(), "Frontend");
    Gravlin::GravlinGameStatisticsData const& career = s_game->m_statistics->m_data;
    std::uint32_t const distance = career.TotalDistanceFallen;
    std::uint32_t const points = career.TotalPoints;
    std::uint32_t const games = career.TotalGamesPlayed;
    ASSERT_TRUE(Jump());
    for (int i = 0; i < 120; ++i)
    {
        Frame();
    }
    float const shown = s_game->m_shownDistance;
    int const runPoints = s_game->m_points;
    EXPECT_GT(shown * Gravlin::GravlinGame_c::kFeetPerMetre, 10.0f) << "two seconds of falling";
    EXPECT_GT(runPoints, 0) << "points for the feet fallen";
    ASSERT_TRUE(KillTheHero());
    EXPECT_FLOAT_EQ(s_game->m_shownDistance, shown) << "the shown distance stops with his death";
    EXPECT_EQ(career.TotalGamesPlayed, games + 1);
    EXPECT_EQ(career.TotalDistanceFallen - distance,
              static_cast<std::uint32_t>(shown * Gravlin::GravlinGame_c::kFeetPerMetre));
    EXPECT_EQ(career.TotalPoints - points, static_cast<std::uint32_t>(runPoints));
    EXPECT_GE(career.LastFailedRecordedDistance,
              static_cast<std::uint32_t>(shown * Gravlin::GravlinGame_c::kFeetPerMetre));
}
