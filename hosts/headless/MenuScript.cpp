// The script's finger on the real game's menu buttons.
#include "hosts/headless/MenuScript.h"

#include <span>

#include "game/screens/GameMenus.h"
#include "platform/stage/Log.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/TouchDispatcher.h"

namespace Headless
{
namespace
{
constexpr int kFinger = 8; // a finger of its own, apart from the script's touch lines and the coffin's

// In the order of kMenuButtonNames.
struct Button_s
{
    // Members of the built menus, not item addresses, so each step looks the button up afresh in
    // whatever GetBuilt returns then.
    Engine::Menu::MenuItem* Gravlin::GameMenus::Built::*item;
    Engine::Menu::MenuGroup* Gravlin::GameMenus::Built::*group;
};
using Built = Gravlin::GameMenus::Built;
Button_s const kButtons[] = {
    {&Built::pauseButton, &Built::pauseTab},     {&Built::pauseHome, &Built::pauseMenu},
    {&Built::pauseRetry, &Built::pauseMenu},     {&Built::gameOverRetry, &Built::gameOver},
    {&Built::gameOverHome, &Built::gameOver},    {&Built::skipHintsTick, &Built::skipHints},
    {&Built::skipHintsCross, &Built::skipHints},
};
// Checks only that the counts match; two entries in the wrong order would still compile and press
// the wrong button.
static_assert(std::size(kButtons) == std::size(kMenuButtonNames));

int s_button = -1; // waiting press, -1 none
int s_line = 0;
bool s_fingerDown = false;
// Kept from press to release, so the finger lifts exactly where it went down even if the button
// has moved or gone.
Stage::TouchPoint s_point{kFinger, 0.0f, 0.0f};
} // namespace

// The index is not checked here; the step ignores one outside the table. A finger already down is
// still lifted first.
void SetMenuPressForScript(int button, int scriptLine)
{
    s_button = button;
    s_line = scriptLine;
}

void StepMenuPressForScript()
{
    Stage::TouchDispatcher& touches = Stage::TouchDispatcher::Instance();
    // The lift comes before any menu check, so a press never stays down because its menu closed.
    if (s_fingerDown)
    {
        touches.TouchesEnded(std::span<Stage::TouchPoint const>(&s_point, 1));
        s_fingerDown = false;
        return;
    }
    if (s_button < 0 || s_button >= static_cast<int>(std::size(kButtons)) || !Gravlin::GameMenus::IsBuilt())
    {
        return;
    }
    Built const& menus = Gravlin::GameMenus::GetBuilt();
    Button_s const& wanted = kButtons[s_button];
    Engine::Menu::MenuGroup const* group = menus.*wanted.group;
    Engine::Menu::MenuItem const* item = menus.*wanted.item;
    // Returning with s_button still set is what makes the press wait: the next frame tries again.
    if (group == nullptr || item == nullptr || !group->m_isVisible || !group->IsFullyShown())
    {
        return;
    }
    b2Vec2 const centre = item->GetPosition(); // screen pixels, y up
    float const height = Stage::SceneRunner::Instance().GetWinSize().height;
    // Touches count y downwards: with a height of 1280, a centre at y 200 is touched at 1080.
    s_point = Stage::TouchPoint{kFinger, centre.x, height - centre.y};
    touches.TouchesBegan(std::span<Stage::TouchPoint const>(&s_point, 1));
    s_fingerDown = true;
    Stage::Log("headless: menu button %s pressed (script line %d)\n", kMenuButtonNames[s_button], s_line);
    s_button = -1;
}
} // namespace Headless
