// The script's finger on the coffin question of the real game.
#include "hosts/headless/CoffinScript.h"

#include <span>

#include "engine/main/Game.h"
#include "game/core/GravlinGame.h"
#include "game/screens/GameMenus.h"
#include "platform/stage/Log.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/TouchDispatcher.h"

namespace Headless
{
namespace
{
constexpr int kFinger = 7; // a finger of its own, apart from the script's touch lines

int s_answer = 0; // 0 none waiting, 1 accept, 2 decline
int s_line = 0;   // its script line
bool s_fingerDown = false;
Stage::TouchPoint s_point{kFinger, 0.0f, 0.0f};
} // namespace

void SetCoffinAnswerForScript(int answer, int scriptLine)
{
    s_answer = answer;
    s_line = scriptLine;
}

void StepCoffinAnswerForScript()
{
    Stage::TouchDispatcher& touches = Stage::TouchDispatcher::Instance();
    if (s_fingerDown)
    {
        touches.TouchesEnded(std::span<Stage::TouchPoint const>(&s_point, 1));
        s_fingerDown = false;
        return;
    }
    if (s_answer == 0 || !Gravlin::GameMenus::IsBuilt())
    {
        return;
    }
    Gravlin::GameMenus::Built const& menus = Gravlin::GameMenus::GetBuilt();
    if (menus.useCoffinConfirm == nullptr || !menus.useCoffinConfirm->m_isVisible ||
        !menus.useCoffinConfirm->IsFullyShown())
    {
        return;
    }
    Engine::Menu::MenuItem const* button = s_answer == 1 ? menus.useCoffinTick : menus.useCoffinCross;
    if (button == nullptr)
    {
        return;
    }
    b2Vec2 const centre = button->GetPosition(); // screen pixels, y up
    float const height = Stage::SceneRunner::Instance().GetWinSize().height;
    s_point = Stage::TouchPoint{kFinger, centre.x, height - centre.y};
    touches.TouchesBegan(std::span<Stage::TouchPoint const>(&s_point, 1));
    s_fingerDown = true;
    Stage::Log("headless: coffin question answered (%s, script line %d)\n",
               s_answer == 1 ? "accept" : "decline", s_line);
    s_answer = 0;
}
} // namespace Headless
