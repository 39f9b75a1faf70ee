// The menus' share of a frame on a live scene of the null backend: the scene's menu manager ticking
// 5 groups of 30 textured items (two states and one decal each), all shown, with one item held and
// one rocker repeating, texts left out; the same menus with every group hidden; and the shown menus
// with the game's three text records added. Each benchmark times MenuManager::Tick.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/input/Controller.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "tests/engine/menu/MenuTestGame.h"

namespace
{
using namespace MenuTest;
using Engine::Controller::Controller_c;

constexpr int kGroups = 5;
constexpr int kItemsPerGroup = 30;

// Builds the menus; returns the held item and the rocker.
std::pair<MenuItem*, MenuItem*> BuildMenus(bool withTexts)
{
    std::pair<MenuItem*, MenuItem*> held{nullptr, nullptr};
    for (int g = 0; g < kGroups; ++g)
    {
        MenuGroup* group =
            MenuScene::Menus().AddMenuGroup("Group" + std::to_string(g), b2Vec2(0.0f, kWindowHeight),
                                            kWindowWidth, kWindowHeight, MenuGroup::RenderType::None, 0);
        for (int i = 0; i < kItemsPerGroup; ++i)
        {
            b2Vec2 const position(10.0f + (i % 6) * 160.0f + g * 3.0f, -10.0f - (i / 6) * 140.0f - g * 3.0f);
            MenuItem prototype(
                position, 150.0f, 60.0f, MenuItem::RenderType::Textured, "", [](MenuItem&, int) {}, nullptr);
            prototype.AddTexturedState("MENU_TEST_OFF", "MENU_TEST_PRESSED_LEFT", "", "", 0.9f, 0, INT_MAX, 0,
                                       INT_MAX, INT_MAX);
            prototype.AddTexturedState("MENU_TEST_ON", "MENU_TEST_PRESSED_RIGHT", "", "", 0.9f, 0, INT_MAX, 0,
                                       INT_MAX, INT_MAX);
            prototype.AddDecal("MENU_TEST_DECAL", b2Vec2(50.0f, 0.0f), b2Vec2(24.0f, 24.0f), 1, INT_MAX, 0,
                               Stage::Color3B{255, 255, 255});
            if (withTexts && g == 0 && i < 3)
            {
                MenuItem::Text text;
                text.m_text = "Option " + std::to_string(i);
                prototype.m_texts.push_back(text);
            }
            MenuItem* stored = group->AddMenuItem(prototype, 0);
            if (g == kGroups - 1 && i == 0)
            {
                held.first = stored;
            }
            if (g == kGroups - 1 && i == 1)
            {
                stored->m_isRocker = true;
                held.second = stored;
            }
        }
        group->ShowMenu(0.0f);
    }
    MenuScene::Frame();
    return held;
}

// Holds slot `slot` on the item and lets it take the touch.
void HoldOn(MenuItem* item, int slot)
{
    Controller_c& controller = Controller_c::Instance();
    controller.m_touchStarted[slot] = true;
    controller.m_touchDown[slot] = true;
    controller.m_touchClaimed[slot] = false;
    controller.m_screenPosition[slot] = item->GetPosition() - b2Vec2(30.0f, 0.0f);
    MenuScene::Menus().Tick(kFrame);
    controller.m_touchStarted[slot] = false;
    MenuItem::m_mutualButtonLock = nullptr; // both presses held at once (the radio reset frees it likewise)
}

void RunMenus(benchmark::State& state, bool hidden, bool withTexts)
{
    MenuScene scene;
    if (!scene.IsReady())
    {
        state.SkipWithError("the scene did not load");
        return;
    }
    auto const [pressed, rocker] = BuildMenus(withTexts);
    HoldOn(pressed, 0);
    HoldOn(rocker, 1);
    if (pressed->m_isPressed != 1 || rocker->m_isPressed != 1)
    {
        state.SkipWithError("the presses did not land");
        return;
    }
    if (hidden)
    {
        MenuScene::Menus().ForEachMenuItem([](MenuItem& item) { item.m_group->HideMenu(); });
        MenuScene::Frames(2);
    }
    for (auto _ : state)
    {
        MenuScene::Menus().Tick(kFrame);
        if (withTexts)
        {
            Engine::Debug::DebugDraw_c::ProcessStrings(kFrame); // the texts' end-of-frame sweep
        }
    }
    state.counters["items"] = static_cast<double>(kGroups * kItemsPerGroup);
    // Evidence that the two presses stayed held and the rocker repeated (its step grows while held).
    state.counters["held"] = static_cast<double>(pressed->m_isPressed + rocker->m_isPressed);
    state.counters["step"] = static_cast<double>(rocker->m_repeatMultiplier);
}

void BM_MenusShown(benchmark::State& state)
{
    RunMenus(state, false, false);
}
void BM_MenusHidden(benchmark::State& state)
{
    RunMenus(state, true, false);
}
void BM_MenusShownWithTexts(benchmark::State& state)
{
    RunMenus(state, false, true);
}
} // namespace

BENCHMARK(BM_MenusShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenusHidden)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenusShownWithTexts)->Unit(benchmark::kMicrosecond);
