#pragma once
// The menus over the running game: the pause tab, the pause menu with its option switches, the
// game-over buttons, the offer to switch the hints off and the question whether to spend a coffin.
// GravlinGame_c::SetupMenus builds the five groups once per scene in its menu manager; the pointers
// here point at the copies the groups keep and belong to that manager (IsBuilt tells whether they
// are the live scene's). The callbacks change the options, pause and resume, restart, and record
// the player's answers. GL thread only.
#include "engine/menu/MenuGroup.h"
#include "engine/menu/MenuItem.h"

namespace Gravlin::GameMenus
{
// The groups and items SetupMenus made; all null until it has run.
struct Built
{
    Engine::Menu::MenuManager* manager = nullptr; // borrowed: the scene's, whose groups these are
    Engine::Menu::MenuGroup* pauseTab = nullptr;
    Engine::Menu::MenuGroup* pauseMenu = nullptr;
    Engine::Menu::MenuGroup* gameOver = nullptr;
    Engine::Menu::MenuGroup* skipHints = nullptr;
    Engine::Menu::MenuGroup* useCoffinConfirm = nullptr;
    Engine::Menu::MenuItem* pauseButton = nullptr;
    Engine::Menu::MenuItem* unpause = nullptr;
    Engine::Menu::MenuItem* music = nullptr;
    Engine::Menu::MenuItem* virtualJoystick = nullptr;
    Engine::Menu::MenuItem* autoFire = nullptr;
    Engine::Menu::MenuItem* language = nullptr;
    Engine::Menu::MenuItem* controlStyle = nullptr;
    Engine::Menu::MenuItem* invertedTilt = nullptr;
    Engine::Menu::MenuItem* southPaw = nullptr;
    Engine::Menu::MenuItem* pauseHome = nullptr;
    Engine::Menu::MenuItem* pauseRetry = nullptr;
    Engine::Menu::MenuItem* gameOverRetry = nullptr;
    Engine::Menu::MenuItem* gameOverHome = nullptr;
    Engine::Menu::MenuItem* skipHintsCross = nullptr;
    Engine::Menu::MenuItem* skipHintsTick = nullptr;
    Engine::Menu::MenuItem* useCoffinCross = nullptr;
    Engine::Menu::MenuItem* useCoffinTick = nullptr;
};

Built const& GetBuilt();
// The menus were built in the live scene's menu manager (a scene replaced since has freed them).
bool IsBuilt();
// The same for one manager: its own groups are the ones built.
bool IsBuiltIn(Engine::Menu::MenuManager const& manager);
// 0 no answer yet, 1 use a coffin, 2 declined.
int GetUseCoffinConfirmMenuState();
// The tune to resume after a pause; 5 (none) outside a pause.
int GetSavedTune();

// The item callbacks (direction +1 or -1 for a press, 0 for a refresh).
void ToggleMusic(Engine::Menu::MenuItem& item, int direction);
void ToggleUseVirtualJoystick(Engine::Menu::MenuItem& item, int direction);
void ToggleUseAutoFire(Engine::Menu::MenuItem& item, int direction);
void ToggleLanguage(Engine::Menu::MenuItem& item, int direction);
void ToggleControlStyle(Engine::Menu::MenuItem& item, int direction);
void ToggleInvertedTilt(Engine::Menu::MenuItem& item, int direction);
void ToggleSouthPaw(Engine::Menu::MenuItem& item, int direction);
void QuitGame(Engine::Menu::MenuItem& item, int direction);
void RetryGame(Engine::Menu::MenuItem& item, int direction);
void AutoRestartGame(Engine::Menu::MenuItem& item, int direction);
void RestartGame(Engine::Menu::MenuItem& item, int direction);
void TurnHintsOff(Engine::Menu::MenuItem& item, int direction);
void DeclineUseCoffin(Engine::Menu::MenuItem& item, int direction);
void AcceptUseCoffin(Engine::Menu::MenuItem& item, int direction);
} // namespace Gravlin::GameMenus
