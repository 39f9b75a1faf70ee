#pragma once
// The menu tests' fixture: a live menu scene per test (MenuTestGame.h), frame-keyed touch scripts,
// and the small menus the tests build.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/menu/MenuTestGame.h"

namespace MenuTest
{
// One line of a touch script: before frame `frame` runs, finger `finger` does 'b' (begin), 'm' (move)
// or 'e' (end) at screen position (x, y), y up.
struct TouchStep_s
{
    int frame;
    char event;
    int finger;
    float x;
    float y;
};

// A fixture with a live menu scene per test.
class MenuSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scene = std::make_unique<MenuScene>();
        ASSERT_TRUE(m_scene->IsReady());
    }
    void TearDown() override { m_scene.reset(); }

    static MenuManager& Menus() { return MenuScene::Menus(); }
    static void Frame(float dt = kFrame) { MenuScene::Frame(dt); }
    static void Frames(int count) { MenuScene::Frames(count); }
    static void Touch(char kind, int finger, b2Vec2 screen) { MenuScene::Touch(kind, finger, screen); }

    // Runs frames 0..frames-1, sending the script's steps before each and calling check after each.
    template <typename Check>
    static void RunScript(std::vector<TouchStep_s> const& script, int frames, Check&& check)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            for (TouchStep_s const& step : script)
            {
                if (step.frame == frame)
                {
                    Touch(step.event, step.finger, b2Vec2(step.x, step.y));
                }
            }
            Frame();
            check(frame);
        }
    }

    // A group at (0, 768) spanning the window, render type 0, key 0, shown and run until visible.
    static MenuGroup* ShownGroup(std::string const& name)
    {
        MenuGroup* group = Menus().AddMenuGroup(name, b2Vec2(0.0f, kWindowHeight), kWindowWidth,
                                                kWindowHeight, MenuGroup::RenderType::None, 0);
        group->ShowMenu(0.0f);
        return group;
    }

    // A textured two-state button prototype with its top-left at (x, y) relative to the group.
    static MenuItem TexturedButton(b2Vec2 position, float width, float height, MenuItem::Callback callback)
    {
        MenuItem item(position, width, height, MenuItem::RenderType::Textured, "", std::move(callback),
                      nullptr);
        MenuItem::TexturedState state;
        state.m_normalSprite = "MENU_TEST_OFF";
        state.m_pressedLeftSprite = "MENU_TEST_PRESSED_LEFT";
        state.m_pressedRightSprite = "MENU_TEST_PRESSED_RIGHT";
        state.m_pressedScale = 0.9f;
        item.AddTexturedState(state);
        state.m_normalSprite = "MENU_TEST_ON";
        item.AddTexturedState(state);
        return item;
    }

    std::unique_ptr<MenuScene> m_scene;
};
} // namespace MenuTest
