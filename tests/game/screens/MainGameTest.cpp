// The run's screen in the booted game on the null backend: the pause control and its dimmer, the
// options text while paused, the coffin balloon at the first death and "GameOver" after a later one
// or after a coffin gone unanswered, and the restarting state's fade to black.
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/MasterMixer.h"
#include "engine/input/Controller.h"
#include "engine/input/Joystick.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsFade.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "game/core/Clouds.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/pickups/EntityBullion.h"
#include "game/entities/pickups/EntityCoin.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"
#include "game/screens/GameMenus.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/Layer.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Gravlin::GravlinGame_c;
using Gravlin::GravlinRulesStateFrontend_c;
using Gravlin::GravlinRulesStateMainGame_c;
using Balloon = Gravlin::Entity::EntityBarrageBalloon_c;

std::int32_t MuteCount(std::int32_t bus)
{
    return Engine::AD::MasterMixer_c::Instance().GetBus(bus)->GetMuteCount();
}

constexpr std::uint32_t kStartButton = 0x10; // the pad's start button gives "PAUSE"

class MainGameTest : public GameTest::BootedGame
{
protected:
    void SetUp() override
    {
        BootedGame::SetUp();
        ASSERT_TRUE(StartRun());
    }
    void TearDown() override
    {
        if (Live()->m_paused)
        {
            GravlinGame_c::SetGamePaused(false);
        }
        GravlinGame_c::ShowUseCoffinConfirmMenu(false);
        ReturnToTheFrontend();
        GravlinRulesStateFrontend_c::m_optionsText.clear();
    }

    static std::string State() { return Live()->m_rulesManager.GetCurrentStateName(); }
    static GravlinRulesStateMainGame_c* MainGame() { return GravlinRulesStateMainGame_c::m_thisPtr; }

    // Deletes every live entity of the kind.
    template <typename K>
    static void RemoveAll()
    {
        std::vector<K*> all;
        Engine::Templates::Autolist<K>::ForEach([&all](K& entity) { all.push_back(&entity); });
        for (K* entity : all)
        {
            entity->PrepareForDeletion();
            delete entity;
        }
    }
    // The jump from the front end, then the run.
    static bool StartRun() { return JumpIntoARun(); }

    // One frame with the start button pressed, then one with it released.
    static void PressPause()
    {
        Engine::Controller::Joystick_c* pad = Engine::Controller::Joystick_c::m_instance;
        pad->SetButtons(kStartButton, kStartButton);
        Frame();
        pad->SetButtons(0u, kStartButton);
        Frame();
    }

    static Stage::ColourLayer* Dimmer()
    {
        Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer("BehindUIFade");
        return layer != nullptr ? dynamic_cast<Stage::ColourLayer*>(layer->m_node) : nullptr;
    }

    static std::size_t Coffins()
    {
        std::size_t count = 0;
        Balloon::Registry::ForEach(
            [&count](Balloon* balloon)
            {
                count += balloon->m_type == Balloon::Type::Coffin &&
                                 balloon->GetLifeState() != Engine::Entity::LifeState::ToRemove
                             ? 1u
                             : 0u;
            });
        return count;
    }

    // The hero's death played out until he is gone.
    static bool KillTheHero()
    {
        Gravlin::Entity::EntityGravlin_c* hero = Game()->GetGravlin();
        if (hero == nullptr)
        {
            return false;
        }
        hero->ModifyEnergy(-100.0f);
        return TestSupport::StepUntil(
            "the hero gone after his death",
            [] { return Game()->GetGravlin() == nullptr || State() != "MainGame"; }, [] { Frame(); }, 240);
    }
};
} // namespace

TEST_F(MainGameTest, OnePauseFrameTogglesAndTheDimmerFollowsBothWays)
{
    ASSERT_NE(Dimmer(), nullptr);
    ASSERT_NE(MainGame(), nullptr);
    PressPause();
    EXPECT_TRUE(Live()->m_paused);
    EXPECT_TRUE(Gravlin::GameMenus::GetBuilt().pauseMenu->m_isVisible ||
                Gravlin::GameMenus::GetBuilt().pauseMenu->m_showRequested);
    Frames(10);
    EXPECT_TRUE(Live()->m_paused) << "held or not, only a pressed frame toggles";
    int const rising = Dimmer()->getOpacity();
    EXPECT_GT(rising, 0);
    EXPECT_LT(rising, 102);
    Frames(30);
    EXPECT_EQ(Dimmer()->getOpacity(), 102) << "0.4 of 255 at full strength";
    EXPECT_TRUE(Dimmer()->isVisible());
    PressPause();
    EXPECT_FALSE(Live()->m_paused);
    Frames(5);
    int const falling = Dimmer()->getOpacity();
    EXPECT_LT(falling, 102);
    EXPECT_GT(falling, 0);
    // Paused again before the dimmer cleared: it rises from where it stands.
    PressPause();
    Frame();
    EXPECT_GE(Dimmer()->getOpacity(), falling);
    PressPause();
    Frames(40);
    EXPECT_EQ(Dimmer()->getOpacity(), 0);
}

TEST_F(MainGameTest, TheOptionsTextAgesAndFlickersOnlyWhilePaused)
{
    GravlinRulesStateFrontend_c::m_optionsText = "Options.SouthPaw.On";
    GravlinRulesStateFrontend_c::m_optionsTextTimer = 0.0f;
    Frames(10);
    EXPECT_EQ(GravlinRulesStateFrontend_c::m_optionsTextTimer, 0.0f) << "running: neither drawn nor aged";
    GravlinGame_c::SetGamePaused(true);
    GravlinRulesStateFrontend_c::m_optionsText = "Options.SouthPaw.On";
    Frame();
    EXPECT_GT(GravlinRulesStateFrontend_c::m_optionsTextTimer, 0.0f);
    float const first = MainGame()->m_optionsTextFlickerAlpha;
    EXPECT_TRUE(first == 0.6f || first == 0.85f);
    Frames(2);
    EXPECT_NE(MainGame()->m_optionsTextFlickerAlpha, first) << "toggles every 1/30 s";
    Frames(70);
    EXPECT_TRUE(GravlinRulesStateFrontend_c::m_optionsText.empty()) << "gone after its second";
    EXPECT_EQ(GravlinRulesStateFrontend_c::m_optionsTextTimer, 0.0f);
}

TEST(MainGameOptionsText, AlphaHoldsThenFadesOverTheLastFifth)
{
    struct Case
    {
        float u;
        float flicker;
        float alpha;
    };
    Case const cases[] = {{0.0f, 0.6f, 0.6f},  {0.8f, 0.85f, 0.85f}, {0.9f, 0.6f, 0.3f},
                          {0.95f, 0.8f, 0.2f}, {1.0f, 0.85f, 0.0f},  {1.5f, 0.6f, 0.0f}};
    for (Case const& c : cases)
    {
        EXPECT_NEAR(GravlinRulesStateMainGame_c::OptionsTextAlpha(c.u, c.flicker), c.alpha, 1e-5f)
            << "u " << c.u;
    }
}

TEST_F(MainGameTest, TheFirstDeathSendsTheCoffinAndADeclineEndsTheRun)
{
    ASSERT_EQ(Coffins(), 0u);
    ASSERT_TRUE(KillTheHero());
    Frames(30);
    EXPECT_EQ(State(), "MainGame") << "no game over while the coffin waits";
    EXPECT_EQ(Coffins(), 1u);
    EXPECT_FALSE(MainGame()->m_coffinBalloon.IsNull());
    EXPECT_TRUE(MainGame()->m_coffinOffered);
    EXPECT_EQ(Game()->m_cloudManager->GetWeather(), Gravlin::Clouds::WeatherTypes::PIRATE_FOG);
    EXPECT_FLOAT_EQ(Game()->m_speedoSlideSpring.GetTarget(), 0.15f) << "the speedometer slides out";
    // The coffin rises into view before it asks (ten seconds of frames at most).
    for (int i = 0; i < 600 && !GravlinGame_c::IsCoffinConfirmMenuVisible(); ++i)
    {
        Frame();
        ASSERT_EQ(State(), "MainGame") << "no game over while the coffin waits";
    }
    ASSERT_TRUE(GravlinGame_c::IsCoffinConfirmMenuVisible());
    Gravlin::GameMenus::DeclineUseCoffin(*Gravlin::GameMenus::GetBuilt().useCoffinCross, 1);
    // The declined coffin asks for "GameOver" once its question has slid away (two seconds at most).
    for (int i = 0; i < 120 && State() == "MainGame"; ++i)
    {
        Frame();
    }
    EXPECT_EQ(State(), "GameOver");
    Frames(30);
    EXPECT_FALSE(GravlinGame_c::IsCoffinConfirmMenuVisible());
}

TEST_F(MainGameTest, ARevivedHeroClearsTheCoffinAndTheNextDeathEndsTheRun)
{
    ASSERT_TRUE(KillTheHero());
    Frame();
    ASSERT_FALSE(MainGame()->m_coffinBalloon.IsNull());
    Balloon* coffin = MainGame()->m_coffinBalloon.Get();
    // A hero back in the run, as a revive makes one; the coffin's wait is over.
    auto* hero = new Gravlin::Entity::EntityGravlin_c(b2Vec2(0.0f, 0.0f)); // the entity registry owns him
    Game()->SetGravlin(hero);
    hero->SetStateFalling();
    Frame();
    EXPECT_TRUE(MainGame()->m_coffinBalloon.IsNull());
    EXPECT_EQ(State(), "MainGame");
    coffin->SetLifeState(Engine::Entity::LifeState::ToRemove);
    GravlinGame_c::ShowUseCoffinConfirmMenu(false);
    Frame();
    ASSERT_EQ(Coffins(), 0u);
    Game()->SetGravlin(nullptr);
    hero->SetLifeState(Engine::Entity::LifeState::ToRemove);
    Frame();
    EXPECT_EQ(State(), "GameOver") << "the one revive is spent";
    EXPECT_EQ(Coffins(), 0u) << "no second coffin";
}

TEST_F(MainGameTest, ACoffinGoneWithoutAnAnswerEndsTheRun)
{
    ASSERT_TRUE(KillTheHero());
    Frame();
    ASSERT_FALSE(MainGame()->m_coffinBalloon.IsNull());
    MainGame()->m_coffinBalloon.Get()->SetLifeState(Engine::Entity::LifeState::ToRemove);
    Frames(2);
    EXPECT_EQ(State(), "GameOver") << "the run does not wait for a coffin that went";
}

TEST_F(MainGameTest, APausedRunWaitsAndPauseButtonShowsOnlyInTheRun)
{
    Frames(20);
    EXPECT_TRUE(Gravlin::GameMenus::GetBuilt().pauseTab->m_isEnabled);
    GravlinGame_c::SetGamePaused(true);
    float const time = Game()->m_time;
    Frames(30);
    EXPECT_EQ(Game()->m_time, time) << "the gameplay stands still while paused";
    GravlinGame_c::SetGamePaused(false);
    Frames(2);
    EXPECT_GT(Game()->m_time, time);
}

TEST_F(MainGameTest, RestartingFadesFromTheDimmerToBlackAndRestartsOnce)
{
    Gravlin::GravlinRulesStateGameRestarting_c restarting;
    restarting.OnEnter(*Game());
    Stage::ColourLayer* fade = Engine::Effects::EffectsFade::GetFadeNode();
    ASSERT_NE(fade, nullptr);
    Game()->m_distance = 5.0f; // the reset zeroes it: a restart leaves it 0
    restarting.Tick(*Game(), 0.0f);
    EXPECT_EQ(fade->getOpacity(), 102);
    EXPECT_FALSE(Dimmer()->isVisible());
    EXPECT_EQ(Game()->m_distance, 5.0f);
    restarting.Tick(*Game(), 0.25f);
    EXPECT_EQ(fade->getOpacity(), 178);
    EXPECT_EQ(Game()->m_distance, 5.0f);
    restarting.Tick(*Game(), 0.25f);
    EXPECT_EQ(fade->getOpacity(), 255);
    EXPECT_EQ(Game()->m_distance, 0.0f) << "restarted in the tick that reached black";
    EXPECT_EQ(State(), "Frontend");

    // One frame of 0.5 s goes to black and restarts in that one tick.
    Gravlin::GravlinRulesStateGameRestarting_c once;
    once.OnEnter(*Game());
    Game()->m_distance = 5.0f;
    once.Tick(*Game(), 0.5f);
    EXPECT_EQ(fade->getOpacity(), 255);
    EXPECT_EQ(Game()->m_distance, 0.0f);
    Frames(2);
}

TEST_F(MainGameTest, ACoinShowsTheCounterSpinsThriceStaysFourSecondsAndFades)
{
    using State = GravlinRulesStateMainGame_c;
    ASSERT_NE(MainGame()->m_coinSprite, nullptr);
    ASSERT_NE(MainGame()->m_plansSprite, nullptr);
    // No phase content, and no coin or bar left in the sky before any frame: every one the hero or a
    // pal takes shows the counter again, and what the run holds when the test starts (a trail, a bar
    // from a craft gone down) depends on how many frames the loading took.
    Gravlin::PhaseManager_c::Instance().Pause(true);
    auto const frames = [](int n)
    {
        for (int i = 0; i < n; ++i)
        {
            RemoveAll<Gravlin::Entity::EntityCoin_c>();
            RemoveAll<Gravlin::Entity::EntityBullion_c>();
            Frame();
        }
    };
    State::ShowCoinCountUI();
    State::m_coinSpinCount = 3; // the coin reached the counter
    EXPECT_FLOAT_EQ(State::m_showCoinCountSpring.GetTarget(), 1.0f);
    frames(30);
    EXPECT_GT(MainGame()->m_coinSprite->GetOpacity(), 0);
    // Paused, the spins and the stay stand still.
    GravlinGame_c::SetGamePaused(true);
    int const spins = State::m_coinSpinCount;
    float const phase = MainGame()->m_coinSpinPhase;
    frames(60);
    EXPECT_EQ(State::m_coinSpinCount, spins);
    EXPECT_EQ(MainGame()->m_coinSpinPhase, phase);
    GravlinGame_c::SetGamePaused(false);
    frames(32); // the rest of the three spins of a third of a second
    EXPECT_EQ(State::m_coinSpinCount, 0);
    EXPECT_NEAR(State::m_countCountDownToGone, 4.0f, 0.1f);
    frames(200);
    EXPECT_FLOAT_EQ(State::m_showCoinCountSpring.GetTarget(), 1.0f) << "still within its four seconds";
    frames(50);
    EXPECT_FLOAT_EQ(State::m_showCoinCountSpring.GetTarget(), 0.0f) << "then it fades out";
    EXPECT_EQ(State::m_countCountDownToGone, 0.0f);
    Gravlin::PhaseManager_c::Instance().Pause(false);
}

TEST_F(MainGameTest, RetryAndHomeLeaveThroughRestartingUnmutingOnceWithoutTheTune)
{
    struct Case
    {
        char const* name;
        void (*leave)(Engine::Menu::MenuItem&, int);
        Engine::Menu::MenuItem* item;
        bool autoJump;
    };
    Case const cases[] = {
        {"retry", Gravlin::GameMenus::RetryGame, Gravlin::GameMenus::GetBuilt().pauseRetry, true},
        {"home", Gravlin::GameMenus::QuitGame, Gravlin::GameMenus::GetBuilt().pauseHome, false}};
    for (Case const& c : cases)
    {
        if (State() != "MainGame")
        {
            ASSERT_TRUE(StartRun()) << c.name;
        }
        Game()->m_autoJump = false;
        std::int32_t const before = MuteCount(10);
        GravlinGame_c::SetGamePaused(true);
        GravlinGame_c::ShowUseCoffinConfirmMenu(true);
        Gravlin::GameMenus::AcceptUseCoffin(*Gravlin::GameMenus::GetBuilt().useCoffinTick, 1);
        c.leave(*c.item, 1);
        EXPECT_EQ(MuteCount(10), before) << c.name;
        EXPECT_EQ(Game()->m_autoJump, c.autoJump) << c.name;
        EXPECT_TRUE(Live()->m_paused) << c.name << ": the pause flag is the restarting state's";
        EXPECT_NE(Gravlin::GameMenus::GetSavedTune(), 5)
            << c.name << ": the tune before the pause is not restored";
        EXPECT_EQ(GravlinGame_c::GetUseCoffinConfirmMenuState(), 0) << c.name;
        // A menu callback's request switches at once: the restarting state fades, then the front end
        // comes back.
        EXPECT_EQ(State(), "GameRestarting") << c.name;
        ASSERT_TRUE(TestSupport::StepUntil(
            "the front end after the restart", [] { return State() == "Frontend"; }, [] { Frame(); }, 60));
        EXPECT_FALSE(Live()->m_paused) << c.name << ": the reset clears it";
    }
    Game()->m_autoJump = false;
}
