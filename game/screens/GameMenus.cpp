// The in-game menus: the five groups SetupMenus builds, pausing and resuming, the effect buses, the
// option switches, the ways out of a run and the answers to the two questions.
#include "game/screens/GameMenus.h"

#include <climits>

#include "engine/audio/MasterMixer.h"
#include "engine/core/DebugPrintf.h"
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "engine/main/Game.h"
#include "engine/menu/MenuManager.h"
#include "engine/menu/MenuTransform.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/services/Analytics.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"
#include "game/core/GameAssets.h"
#include "game/core/GravlinGame.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
namespace GameMenus
{
namespace
{
using Engine::Menu::MenuGroup;
using Engine::Menu::MenuItem;

// One record serves the whole program and is refilled for each new scene's manager. Nothing clears
// the pointers when a scene goes away, so they are read through Live or LiveGroup and not used
// directly.
Built s_built;
// Answer to the coffin question: 0 is not answered yet, 1 accepted, 2 declined.
// ShowUseCoffinConfirmMenu puts it back to 0 on showing and on hiding.
int s_useCoffinConfirmMenuState = 0;
// The tune that was playing when the pause began. It holds NUM_TUNES outside a pause, which tells
// the resume path that there is nothing to bring back.
int s_savedTune = AD::AudioTune_c::TUNES::NUM_TUNES; // 5: none

// The effect buses a pause silences: effects, mach, ambience, voices. Music (6), explosions (14) and
// the interface (15) stay audible.
constexpr std::int32_t kEffectBuses[] = {10, 16, 2, 17};
// Kept apart from kEffectBuses because the music follows its own option through
// SetOptionsMusicState and not the pause.
constexpr std::int32_t kMusicBus = 6;

GravlinGame_c* Game()
{
    return Engine::Game_c::GetGravlinGame();
}

// Points into the game object itself, so a write takes effect at once but is only stored by a
// following SaveOptions. Null when there is no game object, which callers have to check.
GravlinGameOptionsData* Options()
{
    GravlinGame_c* game = Game();
    return game != nullptr ? &game->m_options.m_data : nullptr;
}

void SaveOptions()
{
    if (GravlinGame_c* game = Game())
    {
        game->m_options.Save();
    }
}

// Keeps the key and not its translation; the lookup here only feeds the log line. Setting the
// timer to zero starts the new message afresh even if another one was still up.
void SetFeedback(char const* key)
{
    // The state line of a switch pressed: the feedback as the player reads it.
    DebugPrintfVerbose(
        "MENUS: feedback \"%s\"\n",
        Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(key).c_str());
    GravlinRulesStateFrontend_c::m_optionsText = key;
    GravlinRulesStateFrontend_c::m_optionsTextTimer = 0.0f;
}

// The item of a live menu, or null before SetupMenus and after its scene went.
MenuItem* Live(MenuItem* item)
{
    // The pointer may belong to a scene that is gone, so the test asks the current scene and never
    // looks into the item. A null item comes back as null.
    return IsBuilt() ? item : nullptr;
}

// The same test for groups: the stored pointer is handed out only while the current scene's
// manager still holds the menus.
MenuGroup* LiveGroup(MenuGroup* group)
{
    return IsBuilt() ? group : nullptr;
}

// Sets the state index and the switch position together so that picture and lever agree. A two-way
// switch uses 0 and 1; the dial and the language button also take 2, which counts as up. Without
// live menus nothing happens, so options can be refreshed before SetupMenus.
void ShowValue(MenuItem* item, int value)
{
    if (MenuItem* live = Live(item))
    {
        live->m_currentState = value;
        live->m_switchUp = value != 0;
    }
}

void SetMuteCount(std::int32_t bus, bool raise)
{
    // A bus the mixer does not know is passed over, so MuteSfx still reaches the other buses in
    // its list.
    Engine::AD::Bus_c* found = Engine::AD::MasterMixer_c::Instance().GetBus(bus);
    if (found == nullptr)
    {
        return;
    }
    if (raise)
    {
        found->RaiseMuteCount();
    }
    else
    {
        found->LowerMuteCount();
    }
}

// ---- building ----

Engine::Menu::SlideTransform* Slide(float showDelay, float showTime, float hideDelay, float hideTime,
                                    b2Vec2 offset, float hold = 0.0f)
{
    // Each item gets a transform of its own, since the delays differ from item to item. An omitted
    // hold leaves the settle time at zero; only the game-over screen passes one.
    auto* slide = new Engine::Menu::SlideTransform();
    slide->m_showDelay = showDelay;
    slide->m_showDuration = showTime;
    slide->m_hideDelay = hideDelay;
    slide->m_hideDuration = hideTime;
    slide->m_offset = offset;
    slide->m_settleTime = hold;
    return slide;
}

Engine::Menu::FadeTransform* Fade(float in, float out, float alpha)
{
    // Sets no delays, unlike Slide, so those stay as FadeTransform has them by default.
    auto* fade = new Engine::Menu::FadeTransform();
    fade->m_showDuration = in;
    fade->m_hideDuration = out;
    fade->m_alpha = alpha;
    return fade;
}

// A null callback is replaced by one that does nothing, so that items without an action, such as
// the speakers and captions, still hold something callable.
MenuItem Item(b2Vec2 position, float width, float height, char const* target, MenuItem::Callback callback)
{
    return MenuItem(position, width, height, MenuItem::RenderType::Textured, target,
                    callback ? std::move(callback) : MenuItem::Callback([](MenuItem&, int) {}), nullptr);
}

// Stores the prototype with its transform in the group (sort key 0) and returns the stored copy.
MenuItem* Add(MenuGroup& group, MenuItem& prototype, Engine::Menu::Transform_i* transform)
{
    // The transform has to be in place before the group takes its copy. The same goes for states,
    // decals, texts and flags: a change to the prototype after this call does not reach the stored
    // item.
    prototype.SetTransform(transform);
    return group.AddMenuItem(prototype, 0);
}

// The order matters: the first state added has index 0 and shows off, the second has index 1 and
// shows on, which is what ShowValue relies on. The second picture of each state is that of the
// opposite state. The five numbers go unchanged to both.
void AddSwitchStates(MenuItem& item, int d1, int d2, int d3, int d4, int d5)
{
    item.AddTexturedState("SWITCH_OFF_00", "SWITCH_ON_00", "SWITCH_PANEL_00", "SWITCH_PANEL_00", 1.0f, d1, d2,
                          d3, d4, d5);
    item.AddTexturedState("SWITCH_ON_00", "SWITCH_OFF_00", "SWITCH_PANEL_00", "SWITCH_PANEL_00", 1.0f, d1, d2,
                          d3, d4, d5);
}

// For the two-way switches only. The control style dial has three states and sets m_isSwitch by
// itself.
void MakeSwitch(MenuItem& item)
{
    item.m_isSwitch = true;
    item.m_swipeDirectional = true;
}

// The text is a translation key, not the words shown; m_localise marks it to be translated. Size
// and spacing are parameters because the two questions use different values, while font, colour
// and opacity are common to both.
MenuItem::Text Caption(char const* key, float size, float spacing, float blank, b2Vec2 offset)
{
    MenuItem::Text text;
    text.m_text = key;
    text.m_localise = true;
    text.m_font = GameFonts::Courier;
    text.m_size = size;
    text.m_opacity = 0.6f;
    text.m_letterSpacingFactor = spacing;
    text.m_spaceWidthFactor = blank;
    text.m_offset = offset;
    text.m_alignment = 4;
    text.m_hasShadow = false;
    text.m_colour = Stage::Color3B(0, 0, 0);
    return text;
}

// Shared by the ticks and crosses of both questions, so the four buttons differ only in picture.
// They have a single state and therefore the same picture twice.
void AddConfirmStates(MenuItem& item, char const* picture)
{
    item.AddTexturedState(picture, picture, "PANEL_RIM_00", "PANEL_RIM_00", 0.97f, -20, -40, -30, -210, -211);
}

void AddCaptionStates(MenuItem& item)
{
    item.AddTexturedState("BUTTON_WHITE_00", "BUTTON_WHITE_00", "BUTTON_PANEL_00", "BUTTON_PANEL_00", 1.0f,
                          -20, -20, -30, -210, -211);
}

// The flag is captured by value, so the returned callback keeps its own copy after this function
// has ended. The pause button takes true, the unpause button false.
MenuItem::Callback Paused(bool paused)
{
    return [paused](MenuItem&, int) { GravlinGame_c::SetGamePausedCallback(paused); };
}
} // namespace

// Returns the record as it stands, with no check that its scene still lives. Ask IsBuilt first;
// before SetupMenus the pointers are null.
Built const& GetBuilt()
{
    return s_built;
}

// The menus stand built in this manager. A manager made anew where an old one was (the next scene at
// the old one's address) holds none of the old groups: the address alone does not tell them apart.
bool IsBuiltIn(Engine::Menu::MenuManager const& manager)
{
    // The tab is the first group made, so this holds from its making on, while the others are built.
    static std::string const kPauseTab = "PauseTab";
    // The null test is needed because a lookup that finds no group could otherwise match an unset
    // tab, null against null. The stored tab is only compared and never dereferenced, so a stale
    // pointer does no harm here.
    return s_built.manager == &manager && s_built.pauseTab != nullptr &&
           manager.FindMenuGroup(kPauseTab) == s_built.pauseTab;
}

bool IsBuilt()
{
    // Asks the scene that is current now, so menus built in an earlier scene count as not built.
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    return scene != nullptr && IsBuiltIn(scene->GetMenuManager());
}

int GetUseCoffinConfirmMenuState()
{
    return s_useCoffinConfirmMenuState;
}

int GetSavedTune()
{
    return s_savedTune;
}

// ---- callbacks ----

void ToggleMusic(MenuItem&, int)
{
    // The switch callbacks share one order: flip the option, save it, set the feedback text, then
    // let the matching SetOptions method bring the item into line. The last step reads the option
    // back, so it has to come after the flip. For music it also moves the mute count of the bus.
    GravlinGameOptionsData* options = Options();
    if (options == nullptr)
    {
        return;
    }
    options->m_musicEnabled = !options->m_musicEnabled;
    SaveOptions();
    SetFeedback(options->m_musicEnabled ? "Options.Music.On" : "Options.Music.Off");
    GravlinGame_c::SetOptionsMusicState();
}

void ToggleUseVirtualJoystick(MenuItem&, int)
{
    GravlinGameOptionsData* options = Options();
    if (options == nullptr)
    {
        return;
    }
    options->UseVirtualJoystick = !options->UseVirtualJoystick;
    SaveOptions();
    SetFeedback(options->UseVirtualJoystick ? "Options.UseVirtualJoystick.On"
                                            : "Options.UseVirtualJoystick.Off");
    // Only redraws the switch from the option just changed; no mixer bus is involved, unlike with
    // music.
    GravlinGame_c::SetOptionsUseVirtualJoystickState();
}

void ToggleUseAutoFire(MenuItem&, int)
{
    GravlinGameOptionsData* options = Options();
    if (options == nullptr)
    {
        return;
    }
    options->UseAutoFire = !options->UseAutoFire;
    SaveOptions();
    SetFeedback(options->UseAutoFire ? "Options.UseAutoFire.On" : "Options.UseAutoFire.Off");
    GravlinGame_c::SetOptionsUseAutoFireState();
}

// A direction of 0 applies the stored language again without changing or saving it. Any other
// value steps one language forward, whatever its sign: English, French, German, then English
// again, since 2 becomes 3 and is set back to 0.
void ToggleLanguage(MenuItem&, int direction)
{
    GravlinGameOptionsData* options = Options();
    if (options == nullptr)
    {
        return;
    }
    if (direction != 0)
    {
        options->CurrentLanguage += 1;
        if (options->CurrentLanguage > 2)
        {
            options->CurrentLanguage = 0;
        }
        SaveOptions();
    }
    static char const* const kNames[3] = {"English", "French", "German"};
    // Guards the table index when the stored number was never stepped into range, as with
    // direction 0: a stored 7 selects English. Only the index is limited; the option itself is not
    // rewritten.
    int const language =
        options->CurrentLanguage >= 0 && options->CurrentLanguage <= 2 ? options->CurrentLanguage : 0;
    Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().SetLanguage(
        kNames[language]);
    // RefreshOptions leaves the language out, so the button is brought into line here.
    ShowValue(s_built.language, options->CurrentLanguage);
}

void ToggleControlStyle(MenuItem&, int)
{
    GravlinGameOptionsData* options = Options();
    if (options == nullptr)
    {
        return;
    }
    // Steps through 0, 1, 2 and back to 0. The test for negative values also catches a bad stored
    // number: -5 becomes -4 and then 0, so the index into kKeys below is in range.
    options->ControlStyle += 1;
    if (options->ControlStyle > 2 || options->ControlStyle < 0)
    {
        options->ControlStyle = 0;
    }
    SaveOptions();
    // The order has to match the dial's states in SetupMenus: Low goes with the stiff picture,
    // Medium with classic, High with loose.
    static char const* const kKeys[3] = {"Options.ControlSensitivity.Low",
                                         "Options.ControlSensitivity.Medium",
                                         "Options.ControlSensitivity.High"};
    SetFeedback(kKeys[options->ControlStyle]);
    GravlinGame_c::SetOptionsControlStyleState();
}

void ToggleInvertedTilt(MenuItem&, int)
{
    GravlinGameOptionsData* options = Options();
    if (options == nullptr)
    {
        return;
    }
    options->InvertedTilt = !options->InvertedTilt;
    SaveOptions();
    SetFeedback(options->InvertedTilt ? "Options.InvertedTilt.On" : "Options.InvertedTilt.Off");
    GravlinGame_c::SetOptionsInvertedTiltState();
}

void ToggleSouthPaw(MenuItem&, int)
{
    GravlinGameOptionsData* options = Options();
    if (options == nullptr)
    {
        return;
    }
    options->SouthPaw = !options->SouthPaw;
    SaveOptions();
    SetFeedback(options->SouthPaw ? "Options.SouthPaw.On" : "Options.SouthPaw.Off");
    GravlinGame_c::SetOptionsSouthPawState();
}

namespace
{
// The common end of retry and home in the pause menu: the run is left through "GameRestarting"; the
// pause flag and the tune are that state's to end.
void LeaveRun()
{
    RequestRulesState("GameRestarting");
    // Pausing raised the effect buses' mute counts, and retry and home do not pass through
    // SetGamePaused(false) here, so the counts are lowered at this point, ahead of the closing
    // sound.
    GravlinGame_c::MuteSfx(false);
    AD::SoundList_c::SFX_UI_OFF.Play();
    // Also sets the answer back to 0, so that an earlier yes or no is not taken for one given in
    // the next run.
    GravlinGame_c::ShowUseCoffinConfirmMenu(false);
}
} // namespace

// Differs from RetryGame only in leaving m_autoJump as it is.
void QuitGame(MenuItem&, int)
{
    LeaveRun();
}

void RetryGame(MenuItem&, int)
{
    if (GravlinGame_c* game = Game())
    {
        // Set before the run is left, so that the flag already stands when the restart is
        // requested.
        game->m_autoJump = true;
    }
    LeaveRun();
}

// Retry on the game-over menu. As in the pause menu, m_autoJump is all that separates it from
// home, which is RestartGame.
void AutoRestartGame(MenuItem&, int)
{
    if (GravlinGame_c* game = Game())
    {
        game->m_autoJump = true;
    }
    GravlinGame_c::CloseAllGameOverMenus();
}

void RestartGame(MenuItem&, int)
{
    GravlinGame_c::CloseAllGameOverMenus();
}

// The tick of the skip-hints question. The cross has no action of its own, so closing the menu
// that way leaves TrainingEnabled untouched.
void TurnHintsOff(MenuItem&, int)
{
    if (GravlinGameOptionsData* options = Options())
    {
        options->TrainingEnabled = false;
        SaveOptions();
    }
}

// Only records the answer. Whoever opened the menu reads it through GetUseCoffinConfirmMenuState
// and then hides the menu.
void DeclineUseCoffin(MenuItem&, int)
{
    s_useCoffinConfirmMenuState = 2;
}

void AcceptUseCoffin(MenuItem&, int)
{
    Engine::Analytics::LogEvent("UseCoffin");
    s_useCoffinConfirmMenuState = 1;
}
} // namespace GameMenus

// ---- the game object's menu operations ----

void GravlinGame_c::SetupMenus()
{
    using namespace GameMenus;
    using Engine::Menu::MenuGroup;
    using Engine::Menu::MenuItem;
    // The menu manager belongs to the scene, so without a scene there is nowhere to put the
    // groups.
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    if (scene == nullptr)
    {
        DebugPrintf("MENUS: no live scene; the in-game menus are not built\n");
        return;
    }
    Engine::Menu::MenuManager& manager = scene->GetMenuManager();
    if (IsBuiltIn(manager))
    {
        return; // built once per scene
    }
    // Drops every pointer into an earlier scene before new ones are filled in. The manager is
    // recorded straight away because IsBuiltIn compares against it, and SetPauseButtonVisible
    // below already depends on that check.
    s_built = Built{};
    s_built.manager = &manager;
    // Set on the class and not on one item, so these three sounds serve all menu items.
    MenuItem::SetSounds(AD::SoundList_c::SFX_UI_BUTTON, AD::SoundList_c::SFX_UI_SWITCH_UP,
                        AD::SoundList_c::SFX_UI_SWITCH_DOWN);

    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    float const w = window.width;
    float const h = window.height;
    // Scales the pause button: 1.5 on every device but number 2. For a window 1000 wide the tab is
    // 150 across instead of 100 and its x moves from 890 to 855, since 0.89 drops by 0.5 times
    // 0.07.
    float const p = Engine::Game_c::m_device == 2 ? 1.0f : 1.5f;
    float const g = 0.2f * w;
    float const H = 0.266f * 0.9f * w;
    float const a = 0.06f * H + 0.03f * H;
    float const c = 0.85f * 0.965f * H;
    float const I = 0.965f * H;
    float const t = 0.78f * 0.965f * H;
    float const b = 0.77f * 0.965f * H;
    float const e = 1.05f * 0.96f * H;
    float const L = 2.0f * 1.05f * 0.96f * H;
    float const R = 2.0f * 1.05f * 0.89f * 0.96f * H;
    // The only length here that also uses the height. With a 1000 by 1500 window it is 450 - 750 =
    // -300, measured from the game-over group's own position near the top.
    float const y0 = 0.45f * w - 0.5f * h;
    auto const none = MenuGroup::RenderType::None;

    // "PauseTab"
    MenuGroup* tab = manager.AddMenuGroup("PauseTab", b2Vec2(w * (0.89f - (p - 1.0f) * 0.07f), 0.99f * h),
                                          p * 0.1f * w, p * 0.1f * w, none, 0);
    // Recorded before the item is made: from here on IsBuiltIn holds and the Live helpers hand out
    // pointers.
    s_built.pauseTab = tab;
    tab->ShowMenu(0.0f);
    {
        MenuItem item = Item(b2Vec2(0.0f, 0.0f), p * 0.1f * w, p * 0.1f * w, "PauseMenu", Paused(true));
        item.AddTexturedState("PAUSE_BUTTON_00", "PAUSE_BUTTON_00", "PAUSE_FRAME_00", "PAUSE_FRAME_00", 0.9f,
                              1, -1, 0, INT_MAX, INT_MAX);
        // Equal to the alpha given to the fade below, so change the two together.
        item.m_alpha = 0.6f;
        item.m_isNavigable = false;
        s_built.pauseButton = Add(*tab, item, Fade(0.25f, 0.25f, 0.6f));
    }
    // The button starts disabled and hidden until SetPauseButtonVisible(true) is called. This
    // works only because the tab has been recorded above.
    SetPauseButtonVisible(false);

    // "PauseMenu": two columns, five rows, every item g square.
    MenuGroup* pause = manager.AddMenuGroup("PauseMenu", b2Vec2(0.62f * w, 0.995f * h), w, h, none, 0);
    s_built.pauseMenu = pause;
    // This menu is up while the scene's m_paused flag is set, so it has to go on working then.
    pause->m_activeWhilePaused = true;
    {
        // The columns are 0.85 g apart, the same as the row step. With w = 1000, g is 200, the
        // columns lie at 12 and 182 and the rows at 0, -170, -340, -510 and -680, so neighbouring
        // squares overlap by 30.
        float const left = 0.06f * g;
        float const right = 0.91f * g;
        auto row = [g](int r) { return -0.85f * g * static_cast<float>(r); };
        // The group stands at 0.62 w, so 0.38 w is exactly its distance to the right edge of the
        // window.
        b2Vec2 const fromRight(0.38f * w, 0.0f);
        b2Vec2 const fromBelow(0.0f, 0.85f * g);
        Stage::Color3B const white(255, 255, 255);
        b2Vec2 const iconOffset(0.26f * g, 0.0f);
        b2Vec2 const iconSize(0.35f * g, 0.35f * g);
        GravlinGameOptionsData const& options = m_options.m_data;

        MenuItem unpause = Item(b2Vec2(right, row(0)), g, g, "PauseTab", Paused(false));
        unpause.AddTexturedState("PAUSE_BUTTON_00", "PAUSE_BUTTON_00", "PAUSE_FRAME_00", "PAUSE_FRAME_00",
                                 0.9f, -1, -3, -2, -210, -211);
        // The show delays stagger the entry from the fourth row up: the tilt switch starts at 0
        // and this button last of the four rows at 0.2. The bottom row follows at 0.25. On hiding,
        // the bottom row leaves first, without the 0.12 delay of the others.
        s_built.unpause = Add(*pause, unpause, Slide(0.2f, 0.2f, 0.12f, 0.12f, fromRight));

        MenuItem music = Item(b2Vec2(left, row(0)), g, g, "", ToggleMusic);
        AddSwitchStates(music, 1, 1, 0, INT_MAX, INT_MAX);
        music.AddDecal("AUDIO_00", iconOffset, iconSize, 10, 2, 30, white);
        MakeSwitch(music);
        s_built.music = Add(*pause, music, Slide(0.15f, 0.2f, 0.12f, 0.12f, fromRight));

        MenuItem stick = Item(b2Vec2(right, row(1)), g, g, "", ToggleUseVirtualJoystick);
        AddSwitchStates(stick, 1, -1, 0, -210, -211);
        stick.AddDecal("JOYPAD_ICON_00000", iconOffset, iconSize, 10, 2, 30, white);
        MakeSwitch(stick);
        s_built.virtualJoystick = Add(*pause, stick, Slide(0.15f, 0.2f, 0.12f, 0.12f, fromRight));

        MenuItem autoFire = Item(b2Vec2(left, row(1)), g, g, "", ToggleUseAutoFire);
        AddSwitchStates(autoFire, 1, 1, 0, INT_MAX, INT_MAX);
        autoFire.AddDecal("AUTO_FIRE_00", iconOffset, iconSize, 10, 2, 30, white);
        MakeSwitch(autoFire);
        s_built.autoFire = Add(*pause, autoFire, Slide(0.1f, 0.2f, 0.12f, 0.12f, fromRight));

        MenuItem language = Item(b2Vec2(right, row(2)), g, g, "", ToggleLanguage);
        // The order of the flags has to match kNames in ToggleLanguage, because CurrentLanguage
        // indexes both.
        for (char const* flag : {"UNION_BUTTON_00", "FRANCE_BUTTON_00", "GERMAN_BUTTON_00"})
        {
            language.AddTexturedState(flag, flag, "PANEL_RIM_00", "PANEL_RIM_00", 0.9f, 1, -1, 0, -210, -211);
        }
        // Set on the prototype, so the stored copy already has the right flag. That is why the
        // language is not among the ShowValue calls at the end.
        language.m_currentState = options.CurrentLanguage;
        s_built.language = Add(*pause, language, Slide(0.1f, 0.2f, 0.12f, 0.12f, fromRight));
        s_built.language->RefreshData();

        MenuItem dial = Item(b2Vec2(left, row(2)), g, g, "", ToggleControlStyle);
        // Each state names its own picture and then that of the next state, with the last leading
        // back to the first, in the order ToggleControlStyle steps through.
        dial.AddTexturedState("DIAL_STIFF_00", "DIAL_CLASSIC_00", "DIAL_PANEL_00", "DIAL_PANEL_00", 1.0f, 1,
                              1, 0, INT_MAX, INT_MAX);
        dial.AddTexturedState("DIAL_CLASSIC_00", "DIAL_LOOSE_00", "DIAL_PANEL_00", "DIAL_PANEL_00", 1.0f, 1,
                              1, 0, INT_MAX, INT_MAX);
        dial.AddTexturedState("DIAL_LOOSE_00", "DIAL_STIFF_00", "DIAL_PANEL_00", "DIAL_PANEL_00", 1.0f, 1, 1,
                              0, INT_MAX, INT_MAX);
        // MakeSwitch is not used, so m_swipeDirectional keeps its default: the dial has three
        // positions and not an up and a down.
        dial.m_isSwitch = true;
        s_built.controlStyle = Add(*pause, dial, Slide(0.05f, 0.2f, 0.12f, 0.12f, fromRight));

        MenuItem home = Item(b2Vec2(right, row(3)), g, g, "PauseTab", QuitGame);
        home.AddTexturedState("HOME_BUTTON_00", "HOME_BUTTON_00", "PAUSE_FRAME_00", "PAUSE_FRAME_00", 0.9f, 1,
                              -1, 0, -1, -2);
        s_built.pauseHome = Add(*pause, home, Slide(0.05f, 0.2f, 0.12f, 0.12f, fromRight));

        MenuItem tilt = Item(b2Vec2(left, row(3)), g, g, "", ToggleInvertedTilt);
        AddSwitchStates(tilt, 1, 1, 0, INT_MAX, INT_MAX);
        tilt.AddDecal("INVERT_TILT_00", iconOffset, iconSize, 10, 2, 30, white);
        MakeSwitch(tilt);
        s_built.invertedTilt = Add(*pause, tilt, Slide(0.0f, 0.2f, 0.12f, 0.12f, fromRight));

        MenuItem retry = Item(b2Vec2(right, row(4)), g, g, "PauseTab", RetryGame);
        retry.AddTexturedState("RETRY_BUTTON_00", "RETRY_BUTTON_00", "PAUSE_FRAME_00", "PAUSE_FRAME_00", 0.9f,
                               1, -1, 0, -5, -6);
        s_built.pauseRetry = Add(*pause, retry, Slide(0.25f, 0.2f, 0.0f, 0.1f, fromBelow));

        MenuItem southPaw = Item(b2Vec2(left, row(4)), g, g, "", ToggleSouthPaw);
        AddSwitchStates(southPaw, 2, 1, 0, -20, -21);
        southPaw.AddDecal("S_PAW_COL_00", iconOffset, iconSize, 10, -19, 30, white);
        MakeSwitch(southPaw);
        s_built.southPaw = Add(*pause, southPaw, Slide(0.25f, 0.2f, 0.0f, 0.1f, fromBelow));
    }

    // "GameOver": four speakers, the screen, retry and home.
    MenuGroup* over = manager.AddMenuGroup("GameOver", b2Vec2(0.05f * w, h + 0.1f * H), w, w, none, 0);
    s_built.gameOver = over;
    {
        // Heights of the speaker row and the button row, above and below the screen. With the 1000
        // by 1500 window, y1 is about -120 and y2 about -1102.
        float const y1 = y0 + t;
        float const y2 = y0 - 0.855f * w + 0.22f * H;
        // Added from right to left, at x = a + k * c: about 611, 414, 218 and 21.5 for w = 1000.
        for (int k = 3; k >= 0; --k)
        {
            MenuItem speaker = Item(b2Vec2(a + static_cast<float>(k) * c, y1), I, I, "", nullptr);
            speaker.AddTexturedState("SPEAKER_BUTTON_00", "SPEAKER_BUTTON_00", "PAUSE_FRAME_00",
                                     "PAUSE_FRAME_00", 1.0f, -1, -1, 0, INT_MAX, INT_MAX);
            speaker.m_isSelectable = false; // silent
            Add(*over, speaker, Slide(0.25f, 0.25f, 0.0f, 0.25f, b2Vec2(0.0f, -e)));
        }
        float const side = 0.855f * w;
        MenuItem screen = Item(b2Vec2(0.0f, y0), side, side, "", nullptr);
        screen.AddTexturedState("SCREEN_00", "SCREEN_00", "TV_00", "TV_00", 1.0f, -150, -150, 6, 5, INT_MAX);
        // The screen is a backdrop: it takes no presses and is skipped in navigation.
        screen.m_acceptsPresses = false;
        screen.m_isNavigable = false;
        // Three pipes along one side of the screen, at 256.5, 0 and -256.5 from its middle height
        // when the side is 855.
        for (float const dy : {0.3f * side, 0.0f, -0.3f * side})
        {
            screen.AddDecal("PIPE_00", b2Vec2(0.564f * side, dy), b2Vec2(0.2f * side, 0.2f * side), -10, -10,
                            30, Stage::Color3B(255, 255, 255));
        }
        // The screen slides in first and takes 0.25, which is the delay of the speakers and
        // buttons. Hiding runs the other way round: those leave at once and the screen waits 0.25
        // for them. Change these times together.
        Add(*over, screen, Slide(0.0f, 0.25f, 0.25f, 0.25f, b2Vec2(w, 0.0f), 0.25f));

        // Uses the column of the rightmost speaker (k = 3), while home uses that of the leftmost
        // (k = 0). The target closes this group, which CloseAllGameOverMenus does not do itself.
        MenuItem retry = Item(b2Vec2(a + 3.0f * c, y2), I, I, MenuGroup::CLOSE_MENU_GROUP, AutoRestartGame);
        retry.AddTexturedState("RETRY_BUTTON_00", "RETRY_BUTTON_00", "PANEL_RIM_00", "PANEL_RIM_00", 0.97f, 1,
                               -1, 0, INT_MAX, INT_MAX);
        s_built.gameOverRetry = Add(*over, retry, Slide(0.25f, 0.25f, 0.0f, 0.25f, b2Vec2(0.0f, e)));

        MenuItem home = Item(b2Vec2(a, y2), I, I, MenuGroup::CLOSE_MENU_GROUP, RestartGame);
        home.AddTexturedState("HOME_BUTTON_00", "HOME_BUTTON_00", "PANEL_RIM_00", "PANEL_RIM_00", 0.97f, 1,
                              -1, 0, INT_MAX, INT_MAX);
        s_built.gameOverHome = Add(*over, home, Slide(0.25f, 0.25f, 0.0f, 0.25f, b2Vec2(0.0f, e)));
    }

    // "skipHintsMenu": the confirm layout at 0.64, coming down from above.
    MenuGroup* skip = manager.AddMenuGroup(
        "skipHintsMenu", b2Vec2(0.5f * w - 0.64f * (b + 0.5f * R + 0.05f * w), 0.5f * h - 0.53f * w), w, w,
        none, 0);
    s_built.skipHints = skip;
    {
        // Scales positions and sizes alike. For w = 1000 the buttons are about 148 across and the
        // cross lies about 389 from the tick.
        float const k = 0.64f;
        b2Vec2 const fromAbove(0.0f, 2.0f * t * k);
        // No callback: a no merely closes the question and the hints stay on.
        MenuItem cross = Item(b2Vec2((b + R) * k, 0.0f), k * I, k * I, MenuGroup::CLOSE_MENU_GROUP, nullptr);
        AddConfirmStates(cross, "CROSS_BUTTON_00");
        s_built.skipHintsCross = Add(*skip, cross, Slide(0.75f, 0.25f, 0.0f, 0.125f, fromAbove));

        MenuItem caption = Item(b2Vec2(k * b, 0.005f * k * w), k * L, k * e, "", nullptr);
        AddCaptionStates(caption);
        // The caption is a picture with text and not a button, so it cannot be selected.
        caption.m_isSelectable = false;
        caption.m_texts.push_back(Caption("Menu.HintsOff", 49.5f, 0.73f, 0.25f, b2Vec2(0.004f * w, 0.0f)));
        Add(*skip, caption, Slide(0.75f, 0.25f, 0.0f, 0.125f, fromAbove));

        MenuItem tick = Item(b2Vec2(0.0f, 0.0f), k * I, k * I, MenuGroup::CLOSE_MENU_GROUP, TurnHintsOff);
        AddConfirmStates(tick, "TICK_BUTTON_00");
        s_built.skipHintsTick = Add(*skip, tick, Slide(0.75f, 0.25f, 0.0f, 0.125f, fromAbove));
    }

    // "UseCoffinConfirmMenu": coming up from below; the answers leave the menu up for its owner.
    MenuGroup* coffin = manager.AddMenuGroup(
        "UseCoffinConfirmMenu", b2Vec2(0.5f * w - (b + 0.5f * R) - 0.03f * w, 1.05f * 0.88f * 0.96f * H), w,
        w, none, 0);
    s_built.useCoffinConfirm = coffin;
    {
        // With y growing upwards, the negative offset puts the start below the resting place; the
        // skip-hints menu uses a positive one to come from above.
        b2Vec2 const fromBelow(0.0f, -t);
        MenuItem cross = Item(b2Vec2(b + R, 0.0f), I, I, "", DeclineUseCoffin);
        AddConfirmStates(cross, "CROSS_BUTTON_00");
        s_built.useCoffinCross = Add(*coffin, cross, Slide(0.0f, 0.25f, 0.0f, 0.25f, fromBelow));

        MenuItem caption = Item(b2Vec2(b, 0.005f * w), L, e, "", nullptr);
        AddCaptionStates(caption);
        caption.m_isSelectable = false;
        caption.m_texts.push_back(Caption("Menu.Resurrect", 55.0f, 0.9f, 1.0f, b2Vec2(0.005f * w, 0.0f)));
        Add(*coffin, caption, Slide(0.0f, 0.25f, 0.0f, 0.25f, fromBelow));

        MenuItem tick = Item(b2Vec2(0.0f, 0.0f), I, I, "", AcceptUseCoffin);
        AddConfirmStates(tick, "TICK_BUTTON_00");
        s_built.useCoffinTick = Add(*coffin, tick, Slide(0.0f, 0.25f, 0.0f, 0.25f, fromBelow));
    }
    // The switches show the options as they stand; the music bus was set by the last refresh.
    GravlinGameOptionsData const& options = m_options.m_data;
    // RefreshOptions would draw the same switches, but through SetOptionsMusicState it would also
    // step the mute count of the music bus.
    ShowValue(s_built.music, options.m_musicEnabled ? 1 : 0);
    ShowValue(s_built.virtualJoystick, options.UseVirtualJoystick ? 1 : 0);
    ShowValue(s_built.autoFire, options.UseAutoFire ? 1 : 0);
    ShowValue(s_built.controlStyle, options.ControlStyle);
    ShowValue(s_built.invertedTilt, options.InvertedTilt ? 1 : 0);
    ShowValue(s_built.southPaw, options.SouthPaw ? 1 : 0);
}

void GravlinGame_c::SetGamePaused(bool paused)
{
    using namespace GameMenus;
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    if (scene != nullptr)
    {
        scene->m_paused = paused;
    }
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    AD::AudioTune_c& tune = AD::AudioTune_c::Instance();
    if (paused)
    {
        // Has to be read before the menu tune is set, or the resume would bring back the menu tune
        // instead of the game's.
        s_savedTune = tune.GetCurrentTune();
        tune.SetTune(AD::AudioTune_c::TUNES::MENU, 1.0f);
        if (game != nullptr)
        {
            game->ShowSpeedo(false);
        }
        MuteSfx(true);
        AD::SoundList_c::SFX_UI_PAUSE_ON.Play();
        // Without live menus the game is still paused and muted; only the change of group is left
        // out.
        if (MenuGroup* tab = LiveGroup(s_built.pauseTab))
        {
            tab->ChangeGroupTo("PauseMenu");
        }
        return;
    }
    if (game != nullptr)
    {
        game->Recalibrate();
    }
    // Removes feedback left by a switch pressed during the pause, so that it does not linger in
    // the running game.
    GravlinRulesStateFrontend_c::m_optionsText.clear();
    GravlinRulesStateFrontend_c::m_optionsTextTimer = 0.0f;
    // With NUM_TUNES saved, as when no pause came before, the tune now playing is left alone.
    if (s_savedTune >= 0 && s_savedTune < AD::AudioTune_c::TUNES::NUM_TUNES)
    {
        tune.SetTune(static_cast<AD::AudioTune_c::TUNES::Enum>(s_savedTune), 1.0f);
    }
    // Marks the saved tune as used, so that a second resume does not set it again.
    s_savedTune = AD::AudioTune_c::TUNES::NUM_TUNES;
    if (game != nullptr)
    {
        game->ShowSpeedo(true);
    }
    MuteSfx(false);
    AD::SoundList_c::SFX_UI_PAUSE_OFF.Play();
    Engine::LayerDesc* ui = Engine::LayerManager::Instance().GetLayer("UI");
    // The burst is decoration: without a scene or a "UI" layer it is skipped and the rest of the
    // resume goes on.
    if (scene != nullptr && ui != nullptr)
    {
        auto* burst =
            new Engine::Effects::EffectsParticleSystem(ui, 100, Engine::AdvancedSprite::kUseLayerVertexZ);
        if (burst->LoadFromPlist("Gravlin/Particles/CALIBRATE.plist"))
        {
            Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
            burst->SetPosition(b2Vec2(0.5f * window.width, 0.5f * window.height));
        }
        else
        {
            // When the file cannot be loaded, the system is stopped but still goes to the effects
            // manager below, since this function keeps no pointer to it and does not delete it.
            burst->stopSystem();
        }
        scene->m_effectsManager.AddEffect(burst);
    }
    if (MenuGroup* menu = LiveGroup(s_built.pauseMenu))
    {
        menu->ChangeGroupTo("PauseTab");
    }
}

// Plain forwarding, so that the lambdas from Paused have a static function to call.
void GravlinGame_c::SetGamePausedCallback(bool paused)
{
    SetGamePaused(paused);
}

void GravlinGame_c::MuteSfx(bool mute)
{
    // Pause and resume walk the same list, so each bus raised by the one is lowered by the other.
    for (std::int32_t const bus : GameMenus::kEffectBuses)
    {
        GameMenus::SetMuteCount(bus, mute);
    }
}

void GravlinGame_c::SetOptionsMusicState()
{
    using namespace GameMenus;
    GravlinGameOptionsData const* options = Options();
    // Without a game object there are no options to ask, and music then counts as on.
    bool const on = options == nullptr || options->m_musicEnabled;
    SetMuteCount(kMusicBus, !on);
    ShowValue(s_built.music, on ? 1 : 0);
}

void GravlinGame_c::SetOptionsSouthPawState()
{
    if (GravlinGameOptionsData const* options = GameMenus::Options())
    {
        GameMenus::ShowValue(GameMenus::s_built.southPaw, options->SouthPaw ? 1 : 0);
    }
}

void GravlinGame_c::SetOptionsInvertedTiltState()
{
    if (GravlinGameOptionsData const* options = GameMenus::Options())
    {
        GameMenus::ShowValue(GameMenus::s_built.invertedTilt, options->InvertedTilt ? 1 : 0);
    }
}

void GravlinGame_c::SetOptionsControlStyleState()
{
    if (GravlinGameOptionsData const* options = GameMenus::Options())
    {
        // Passed on as a number and not turned into 0 or 1, because the dial has one state for
        // each of the three styles.
        GameMenus::ShowValue(GameMenus::s_built.controlStyle, options->ControlStyle);
    }
}

void GravlinGame_c::SetOptionsUseAutoFireState()
{
    if (GravlinGameOptionsData const* options = GameMenus::Options())
    {
        GameMenus::ShowValue(GameMenus::s_built.autoFire, options->UseAutoFire ? 1 : 0);
    }
}

void GravlinGame_c::SetOptionsUseVirtualJoystickState()
{
    if (GravlinGameOptionsData const* options = GameMenus::Options())
    {
        GameMenus::ShowValue(GameMenus::s_built.virtualJoystick, options->UseVirtualJoystick ? 1 : 0);
    }
}

// Brings the switches and the music bus into line with the stored options. The language is not
// included; ToggleLanguage with direction 0 applies that one.
void GravlinGame_c::RefreshOptions()
{
    SetOptionsMusicState();
    SetOptionsSouthPawState();
    SetOptionsInvertedTiltState();
    SetOptionsControlStyleState();
    SetOptionsUseAutoFireState();
    SetOptionsUseVirtualJoystickState();
}

void GravlinGame_c::SetPauseButtonVisible(bool visible)
{
    Engine::Menu::MenuGroup* tab = GameMenus::LiveGroup(GameMenus::s_built.pauseTab);
    if (tab == nullptr)
    {
        return;
    }
    // The enabled flag follows the visibility, so a hidden pause button is disabled too.
    // SetGameOverMenuVisible does the same, whereas the two question menus are only shown and
    // hidden.
    tab->m_isEnabled = visible;
    if (visible)
    {
        tab->ShowMenu(0.0f);
    }
    else
    {
        tab->HideMenu();
    }
}

void GravlinGame_c::SetGameOverMenuVisible(bool visible)
{
    Engine::Menu::MenuGroup* over = GameMenus::LiveGroup(GameMenus::s_built.gameOver);
    if (over == nullptr)
    {
        return;
    }
    over->m_isEnabled = visible;
    if (visible)
    {
        over->ShowMenu(0.0f);
        // Only the showing has a sound here; the closing sound comes from CloseAllGameOverMenus.
        AD::SoundList_c::SFX_UI_ON.Play();
    }
    else
    {
        over->HideMenu();
    }
}

void GravlinGame_c::ShowSkipHintsMenu(bool show)
{
    if (Engine::Menu::MenuGroup* skip = GameMenus::LiveGroup(GameMenus::s_built.skipHints))
    {
        show ? skip->ShowMenu(0.0f) : skip->HideMenu();
    }
}

bool GravlinGame_c::IsSkipHintsMenuVisible()
{
    Engine::Menu::MenuGroup const* skip = GameMenus::LiveGroup(GameMenus::s_built.skipHints);
    // Counts as visible until the slide out has finished, not just until HideMenu is called. Menus
    // that are not built count as hidden.
    return skip != nullptr && !skip->IsFullyHidden();
}

void GravlinGame_c::ShowUseCoffinConfirmMenu(bool show)
{
    // Cleared on hiding as well as on showing, and even without live menus. The answer must
    // therefore be read before this is called to take the menu down.
    GameMenus::s_useCoffinConfirmMenuState = 0;
    if (Engine::Menu::MenuGroup* coffin = GameMenus::LiveGroup(GameMenus::s_built.useCoffinConfirm))
    {
        show ? coffin->ShowMenu(0.0f) : coffin->HideMenu();
    }
}

int GravlinGame_c::GetUseCoffinConfirmMenuState()
{
    return GameMenus::s_useCoffinConfirmMenuState;
}

bool GravlinGame_c::IsCoffinConfirmMenuVisible()
{
    Engine::Menu::MenuGroup const* coffin = GameMenus::LiveGroup(GameMenus::s_built.useCoffinConfirm);
    // Stays true while the menu is still sliding out, by which time
    // ShowUseCoffinConfirmMenu(false) has already cleared the answer.
    return coffin != nullptr && !coffin->IsFullyHidden();
}

void GravlinGame_c::CloseAllGameOverMenus()
{
    // Tells the game-over state that it may restart. The two questions are then taken down in case
    // they are still up, which also clears the coffin answer; the game-over group itself is not
    // hidden here.
    GravlinRulesStateGameOver_c::m_isReadyToRestart = true;
    AD::SoundList_c::SFX_UI_OFF.Play();
    ShowUseCoffinConfirmMenu(false);
    ShowSkipHintsMenu(false);
}
} // namespace Gravlin
