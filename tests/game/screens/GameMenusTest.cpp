// The in-game menus of the booted game on the null backend: the five groups and their items, the
// option switches (the option, its feedback key, Options.xml rewritten, the switch's state), the
// control dial and the language button wrapping, the music switch after a reload, the pause's effect
// buses and tune, the ways out of the pause menu, the coffin question's answers and the skip-hints
// buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/audio/MasterMixer.h"
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "engine/menu/MenuManager.h"
#include "game/audio/AudioTune.h"
#include "game/screens/GameMenus.h"
#include "game/screens/RulesStates.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Gravlin::GravlinGame_c;
using Gravlin::GravlinGameOptionsData;
using Gravlin::GravlinRulesStateFrontend_c;
namespace Menus = Gravlin::GameMenus;

// The tests compare counts rather than the muted flag, because a bus can be muted more than once
// and a second mute would not show in the flag.
std::int32_t MuteCount(std::int32_t bus)
{
    return Engine::AD::MasterMixer_c::Instance().GetBus(bus)->GetMuteCount();
}

// Read in binary so that line ends come through unchanged. A file that can't be opened gives an
// empty string and no error.
std::string ReadFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Most tests call the menu handlers directly with the built item and a direction, then compare
// four places that must agree: the option in memory, Options.xml on disk, the item's state and the
// feedback key kept by the front end. Options, mixer buses, tune and feedback text belong to the
// running game and outlast a test, so the fixture keeps a copy of the option data and writes it
// back afterwards.
class GameMenusTest : public GameTest::BootedGame
{
protected:
    void SetUp() override
    {
        BootedGame::SetUp();
        ASSERT_TRUE(Menus::IsBuilt());
        // A copy by value, so the tests can change the live options freely through Options().
        m_saved = Game()->m_options.m_data;
        GravlinRulesStateFrontend_c::m_optionsText.clear();
    }
    void TearDown() override
    {
        // The pause goes first, since it holds mutes on the effect buses that only a resume takes
        // off. The state may already be gone, hence the null test.
        if (Live() != nullptr && Live()->m_paused)
        {
            GravlinGame_c::SetGamePaused(false);
        }
        // The order matters: the data is put back, then saved so that the file agrees with it,
        // then refreshed so that the game takes on the restored values.
        Game()->m_options.m_data = m_saved;
        Game()->m_options.Save();
        GravlinGame_c::RefreshOptions();
        GravlinRulesStateFrontend_c::m_optionsText.clear();
    }
    static Menus::Built const& Built() { return Menus::GetBuilt(); }
    // Returns a reference to the live data, so an assignment through it changes the game's options
    // without saving them.
    static GravlinGameOptionsData& Options() { return Game()->m_options.m_data; }
    // Reads the disk again at each call, so a check made right after a press sees what that press
    // wrote.
    static std::string OptionsFile() { return ReadFile(Game()->m_options.GetPath()); }

    GravlinGameOptionsData m_saved;
};
} // namespace

TEST_F(GameMenusTest, FiveGroupsHoldTwentyFourItemsInInsertionOrderAndStartHidden)
{
    struct Group
    {
        Engine::Menu::MenuGroup* group;
        char const* name;
        std::size_t items;
    };
    Group const groups[] = {
        {Built().pauseTab, "PauseTab", 1},
        {Built().pauseMenu, "PauseMenu", 10},
        {Built().gameOver, "GameOver", 7},
        {Built().skipHints, "skipHintsMenu", 3},
        {Built().useCoffinConfirm, "UseCoffinConfirmMenu", 3},
    };
    // The groups add up to 1 + 10 + 7 + 3 + 3 = 24.
    std::size_t total = 0;
    for (Group const& g : groups)
    {
        ASSERT_NE(g.group, nullptr) << g.name;
        EXPECT_EQ(g.group->m_name, g.name);
        EXPECT_EQ(Live()->GetMenuManager().FindMenuGroup(g.name), g.group);
        // m_menuItems holds pairs of a sort key and its items. With the single key 0 the items
        // keep the order in which they were added, and the index checks further down rest on that.
        ASSERT_EQ(g.group->m_menuItems.size(), 1u) << g.name << ": one sort key";
        EXPECT_EQ(g.group->m_menuItems[0].first, 0) << g.name;
        EXPECT_EQ(g.group->GetItemCount(), g.items) << g.name;
        total += g.group->GetItemCount();
        // Gives a group that is still sliding time to reach its hidden place before it is checked.
        Frames(30);
        EXPECT_TRUE(g.group->IsFullyHidden()) << g.name << " is hidden on the front end";
    }
    EXPECT_EQ(total, 24u);
    // The pause menu is used while the game is paused, so it has to go on working then.
    EXPECT_TRUE(Built().pauseMenu->m_activeWhilePaused);
    // The pause menu's items in the order they were added: un-pause first, south paw last.
    std::vector<Engine::Menu::MenuItem*> const& pause = Built().pauseMenu->m_menuItems[0].second;
    EXPECT_EQ(pause.front(), Built().unpause);
    EXPECT_EQ(pause.back(), Built().southPaw);
    // Items are counted from 0: retry is the sixth of the seven game over items, and the coffin
    // tick is the last of three.
    EXPECT_EQ(Built().gameOver->m_menuItems[0].second[5], Built().gameOverRetry);
    EXPECT_EQ(Built().useCoffinConfirm->m_menuItems[0].second[2], Built().useCoffinTick);
}

TEST_F(GameMenusTest, EachSwitchFlipsItsOptionSavesTheFileShowsItAndSetsItsFeedback)
{
    struct Case
    {
        char const* name;
        void (*toggle)(Engine::Menu::MenuItem&, int);
        Engine::Menu::MenuItem* item;
        // A pointer to member, so one loop can read a different option for each row from the same
        // data.
        bool GravlinGameOptionsData::*option;
        char const* onKey;
        char const* offKey;
        char const* element; // the element of Options.xml, null for the unsaved music switch
    };
    Case const cases[] = {
        {"music", Menus::ToggleMusic, Built().music, &GravlinGameOptionsData::m_musicEnabled,
         "Options.Music.On", "Options.Music.Off", nullptr},
        {"stick", Menus::ToggleUseVirtualJoystick, Built().virtualJoystick,
         &GravlinGameOptionsData::UseVirtualJoystick, "Options.UseVirtualJoystick.On",
         "Options.UseVirtualJoystick.Off", "UseVirtualJoystick"},
        {"auto fire", Menus::ToggleUseAutoFire, Built().autoFire, &GravlinGameOptionsData::UseAutoFire,
         "Options.UseAutoFire.On", "Options.UseAutoFire.Off", "UseAutoFire"},
        {"inverted tilt", Menus::ToggleInvertedTilt, Built().invertedTilt,
         &GravlinGameOptionsData::InvertedTilt, "Options.InvertedTilt.On", "Options.InvertedTilt.Off",
         "InvertedTilt"},
        {"south paw", Menus::ToggleSouthPaw, Built().southPaw, &GravlinGameOptionsData::SouthPaw,
         "Options.SouthPaw.On", "Options.SouthPaw.Off", "SouthPaw"},
    };
    for (Case const& c : cases)
    {
        // Two presses bring the option back to where it began and test both the on and the off
        // side, whatever the starting value was.
        for (int press = 0; press < 2; ++press)
        {
            bool const before = Options().*c.option;
            // Set to something other than 0 so that the reset by the press can be seen.
            GravlinRulesStateFrontend_c::m_optionsTextTimer = 0.7f;
            c.toggle(*c.item, press == 0 ? 1 : -1); // the direction does not matter
            bool const after = Options().*c.option;
            EXPECT_NE(after, before) << c.name;
            EXPECT_EQ(GravlinRulesStateFrontend_c::m_optionsText, after ? c.onKey : c.offKey) << c.name;
            EXPECT_EQ(GravlinRulesStateFrontend_c::m_optionsTextTimer, 0.0f) << c.name;
            EXPECT_EQ(c.item->m_currentState, after ? 1 : 0) << c.name;
            EXPECT_EQ(c.item->m_switchUp, after) << c.name;
            if (c.element != nullptr)
            {
                // The option is written as 1 or 0 between its tags, not as true or false.
                // Searching for the whole element keeps a digit elsewhere in the file from
                // matching.
                std::string const want =
                    std::string("<") + c.element + ">" + (after ? "1" : "0") + "</" + c.element + ">";
                EXPECT_NE(OptionsFile().find(want), std::string::npos) << c.name << ": " << OptionsFile();
            }
        }
    }
    EXPECT_EQ(OptionsFile().find("Music"), std::string::npos) << "the music switch is never saved";
}

TEST_F(GameMenusTest, TheDialGoesFromOneToTwoZeroOneWithItsFeedbackKeys)
{
    Options().ControlStyle = 1;
    char const* const keys[] = {"Options.ControlSensitivity.High", "Options.ControlSensitivity.Low",
                                "Options.ControlSensitivity.Medium"};
    // Runs alongside the keys: from 1 the dial goes to 2 (High), to 0 (Low) and back to 1
    // (Medium). The style is also the item's state, so the dial's picture follows it.
    int const styles[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i)
    {
        Menus::ToggleControlStyle(*Built().controlStyle, 1);
        EXPECT_EQ(Options().ControlStyle, styles[i]);
        EXPECT_EQ(GravlinRulesStateFrontend_c::m_optionsText, keys[i]);
        EXPECT_EQ(Built().controlStyle->m_currentState, styles[i]);
        EXPECT_NE(OptionsFile().find("<ControlStyle>" + std::to_string(styles[i]) + "</ControlStyle>"),
                  std::string::npos);
    }
    Options().ControlStyle = 7; // out of range in memory: a press wraps it to 0
    Menus::ToggleControlStyle(*Built().controlStyle, 1);
    // Plain arithmetic modulo 3 would give (7 + 1) % 3 = 2. The 0 shows that anything past the
    // last style goes back to the first.
    EXPECT_EQ(Options().ControlStyle, 0);
}

TEST_F(GameMenusTest, TheLanguageButtonWrapsFromTwoToEnglishWithoutFeedback)
{
    auto& translator = Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance();
    Options().CurrentLanguage = 2;
    // The option was set to 2 in memory only; direction 0 hands it to the translator and the
    // button without stepping on.
    Menus::ToggleLanguage(*Built().language, 0); // a refresh applies without a change
    EXPECT_EQ(translator.GetCurrentLanguage(), "German");
    EXPECT_EQ(Built().language->m_currentState, 2);
    Menus::ToggleLanguage(*Built().language, 1);
    EXPECT_EQ(Options().CurrentLanguage, 0);
    EXPECT_EQ(translator.GetCurrentLanguage(), "English");
    EXPECT_EQ(Built().language->m_currentState, 0);
    EXPECT_FALSE(Built().language->m_switchUp);
    EXPECT_TRUE(GravlinRulesStateFrontend_c::m_optionsText.empty());
    EXPECT_NE(OptionsFile().find("<CurrentLanguage>0</CurrentLanguage>"), std::string::npos);
    // A direction of -1 steps forward as well: from 0 it gives 1, French, where a step back would
    // have wrapped to 2, German.
    Menus::ToggleLanguage(*Built().language, -1);
    EXPECT_EQ(translator.GetCurrentLanguage(), "French");
    EXPECT_TRUE(Built().language->m_switchUp);
    // Puts the translator back to English through the same refresh, since later tests share it.
    Options().CurrentLanguage = 0;
    Menus::ToggleLanguage(*Built().language, 0);
}

TEST_F(GameMenusTest, MusicSwitchedOffPlaysAgainAfterTheBackgroundAndBack)
{
    // The test needs music on at the start, so that the one press switches it off and adds one
    // mute.
    ASSERT_TRUE(Options().m_musicEnabled);
    std::int32_t const before = MuteCount(6);
    Menus::ToggleMusic(*Built().music, 1);
    EXPECT_EQ(MuteCount(6), before + 1);
    EXPECT_TRUE(Engine::AD::MasterMixer_c::Instance().GetBus(6)->GetMuted());
    Game()->OnAppBecomingInactive();
    Game()->OnAppBecomingActive(); // load, then refresh
    // The switch is not in the file, so loading the options again brings the music back on. The
    // refresh must then take off exactly the one mute, or the count would not return to its old
    // value.
    EXPECT_TRUE(Options().m_musicEnabled);
    EXPECT_EQ(MuteCount(6), before);
    EXPECT_EQ(Built().music->m_currentState, 1);
}

TEST_F(GameMenusTest, APauseMutesTheFourEffectBusesOnceAndResumeRestoresTheTune)
{
    Gravlin::AD::AudioTune_c& tune = Gravlin::AD::AudioTune_c::Instance();
    tune.SetTune(Gravlin::AD::AudioTune_c::TUNES::FREEFALL, 0.0f);
    // One frame lets the requested tune take effect before the current one is noted as the tune to
    // come back to.
    Frame();
    // The first list is what a pause mutes, the second what it must leave alone. Counts are taken
    // beforehand and compared as differences, because other parts of the game may already hold
    // mutes.
    std::int32_t const buses[] = {10, 16, 2, 17};
    std::int32_t const untouched[] = {6, 14, 15};
    std::int32_t before[4];
    std::int32_t beforeUntouched[3];
    for (int i = 0; i < 4; ++i)
    {
        before[i] = MuteCount(buses[i]);
    }
    for (int i = 0; i < 3; ++i)
    {
        beforeUntouched[i] = MuteCount(untouched[i]);
    }
    Gravlin::AD::AudioTune_c::TUNES::Enum const saved = tune.GetCurrentTune();
    GravlinGame_c::SetGamePaused(true);
    EXPECT_TRUE(Live()->m_paused);
    EXPECT_EQ(Menus::GetSavedTune(), saved);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(MuteCount(buses[i]), before[i] + 1) << "bus " << buses[i];
    }
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(MuteCount(untouched[i]), beforeUntouched[i]) << "bus " << untouched[i];
    }
    // A feedback key is put in by hand, so that the resume has something to clear.
    GravlinRulesStateFrontend_c::m_optionsText = "Options.SouthPaw.On";
    GravlinGame_c::SetGamePaused(false);
    EXPECT_FALSE(Live()->m_paused);
    EXPECT_TRUE(GravlinRulesStateFrontend_c::m_optionsText.empty()) << "resuming clears the feedback at once";
    // The target is checked and not the current tune, as the resume only asks for the change and
    // no frame has run since.
    EXPECT_EQ(tune.GetTargetTune(), saved);
    EXPECT_EQ(Menus::GetSavedTune(), 5);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(MuteCount(buses[i]), before[i]) << "bus " << buses[i];
    }
    // An unmute without a mute leaves the counters at 0.
    GravlinGame_c::MuteSfx(false);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_GE(MuteCount(buses[i]), 0);
    }
}

TEST_F(GameMenusTest, TheCoffinQuestionKeepsItsAnswerUntilItIsShownOrHiddenAgain)
{
    GravlinGame_c::ShowUseCoffinConfirmMenu(true);
    // The answer is 0 while open, 1 after the tick and 2 after the cross. Showing and hiding the
    // question both set it back to 0, so a caller must read the answer before closing it.
    EXPECT_EQ(GravlinGame_c::GetUseCoffinConfirmMenuState(), 0);
    EXPECT_TRUE(GravlinGame_c::IsCoffinConfirmMenuVisible());
    Frames(30);
    EXPECT_TRUE(Built().useCoffinConfirm->IsFullyShown());
    Menus::AcceptUseCoffin(*Built().useCoffinTick, 1);
    EXPECT_EQ(GravlinGame_c::GetUseCoffinConfirmMenuState(), 1);
    Frames(5);
    EXPECT_TRUE(GravlinGame_c::IsCoffinConfirmMenuVisible()) << "the answer leaves the question up";
    EXPECT_EQ(GravlinGame_c::GetUseCoffinConfirmMenuState(), 1);
    GravlinGame_c::ShowUseCoffinConfirmMenu(false);
    EXPECT_EQ(GravlinGame_c::GetUseCoffinConfirmMenuState(), 0);
    EXPECT_TRUE(GravlinGame_c::IsCoffinConfirmMenuVisible()) << "still sliding out";
    Frames(30);
    EXPECT_FALSE(GravlinGame_c::IsCoffinConfirmMenuVisible());
    // The question is already hidden here: the handler records the answer without looking at
    // whether the menu is up, and the hide that follows clears it again.
    Menus::DeclineUseCoffin(*Built().useCoffinCross, 1);
    EXPECT_EQ(GravlinGame_c::GetUseCoffinConfirmMenuState(), 2);
    GravlinGame_c::ShowUseCoffinConfirmMenu(false);
    EXPECT_EQ(GravlinGame_c::GetUseCoffinConfirmMenuState(), 0);
}

TEST_F(GameMenusTest, TheSkipHintsTickTurnsTheHintsOffAndTheCrossOnlyCloses)
{
    Options().TrainingEnabled = true;
    GravlinGame_c::ShowSkipHintsMenu(true);
    // This menu gets 90 frames to come fully in, where the coffin question gets 30; its way out is
    // given 30 here.
    Frames(90);
    ASSERT_TRUE(Built().skipHints->IsFullyShown());
    // The cross goes first, while the hints are still on, because the tick turns them off. Going
    // through the item and not its handler also tests that the right action is tied to the button.
    Built().skipHintsCross->ExecuteMenuItem(1);
    EXPECT_TRUE(Options().TrainingEnabled);
    Frames(30);
    EXPECT_FALSE(GravlinGame_c::IsSkipHintsMenuVisible());

    GravlinGame_c::ShowSkipHintsMenu(true);
    Frames(90);
    Built().skipHintsTick->ExecuteMenuItem(1);
    EXPECT_FALSE(Options().TrainingEnabled);
    EXPECT_NE(OptionsFile().find("<TrainingEnabled>0</TrainingEnabled>"), std::string::npos);
    Frames(30);
    EXPECT_FALSE(GravlinGame_c::IsSkipHintsMenuVisible());
}

TEST_F(GameMenusTest, TheGameOverButtonsCloseEverythingAndOnlyRetryJumpsNextTime)
{
    Game()->m_autoJump = false;
    // A static flag shared by the whole process: it is cleared first so that the press is what
    // sets it, and cleared at the end so that a later game over does not restart by itself.
    Gravlin::GravlinRulesStateGameOver_c::m_isReadyToRestart = false;
    // Both questions are opened so that one press of home has two menus to close. The 40 frames
    // afterwards let them slide out before they are checked.
    GravlinGame_c::ShowUseCoffinConfirmMenu(true);
    GravlinGame_c::ShowSkipHintsMenu(true);
    Menus::RestartGame(*Built().gameOverHome, 1);
    EXPECT_TRUE(Gravlin::GravlinRulesStateGameOver_c::m_isReadyToRestart);
    EXPECT_FALSE(Game()->m_autoJump);
    Frames(40);
    EXPECT_FALSE(GravlinGame_c::IsCoffinConfirmMenuVisible());
    EXPECT_FALSE(GravlinGame_c::IsSkipHintsMenuVisible());
    // Retry differs from home in setting the auto-jump, which makes the next entry of the front
    // end jump without a touch.
    Menus::AutoRestartGame(*Built().gameOverRetry, 1);
    EXPECT_TRUE(Game()->m_autoJump);
    Game()->m_autoJump = false;
    Gravlin::GravlinRulesStateGameOver_c::m_isReadyToRestart = false;
}
