// A shown menu group drawn end to end on the GL backend (surfaceless EGL): a textured button of the
// menu sheet lands at its item's place in its state's colour, and is gone once its group is hidden.
#include <gtest/gtest.h>

#include "engine/menu/MenuGroup.h"
#include "engine/menu/MenuItem.h"
#include "engine/menu/MenuManager.h"
#include "tests/engine/scene/gles2/EngineGlFixture.h"

namespace EngineGlTest
{
namespace
{
constexpr Rgb_s kButtonOff{0x80, 0x80, 0xA0}; // the fill of MENU_TEST_OFF
constexpr Rgb_s kButtonOn{0x80, 0xA0, 0x80};  // the fill of MENU_TEST_ON

class MenuDrawingTest : public EngineGlFixture
{
protected:
    void SetUp() override
    {
        Engine::LayerManager& layers = Engine::LayerManager::Instance();
        if (layers.GetLayer("Menu") == nullptr)
        {
            layers.AddLayer(Engine::LayerDesc("Menu")); // declared before the fixture makes the nodes
        }
        EngineGlFixture::SetUp();
        if (m_running)
        {
            Engine::AdvancedSprite::AdvancedSprite_c::CacheSpriteSheet("Gravlin/Sprites/MenuButtons", false);
        }
    }

    // How many of a few fill points of the button (away from its label) show the colour.
    int Matches(Rgb_s colour)
    {
        int matches = 0;
        for (auto const& [x, y] :
             {std::pair{80, 110}, std::pair{80, 146}, std::pair{176, 110}, std::pair{176, 146}})
        {
            matches += Near(Pixel(x, y), colour, 12) ? 1 : 0;
        }
        return matches;
    }
};

TEST_F(MenuDrawingTest, AShownGroupDrawsItsButtonWhereTheItemIs)
{
    Engine::Menu::MenuManager menus;
    Engine::Menu::MenuGroup* group =
        menus.AddMenuGroup("Gl", b2Vec2(0.0f, float(kSide)), float(kSide), float(kSide),
                           Engine::Menu::MenuGroup::RenderType::None, 0);
    // 128 x 64 at (64, -96) from the group's top-left: centred on the window.
    Engine::Menu::MenuItem prototype(b2Vec2(64.0f, -96.0f), 128.0f, 64.0f,
                                     Engine::Menu::MenuItem::RenderType::Textured, "", nullptr, nullptr);
    prototype.AddTexturedState("MENU_TEST_OFF", "", "", "", 1.0f, 0, INT_MAX, 0, INT_MAX, INT_MAX);
    prototype.AddTexturedState("MENU_TEST_ON", "", "", "", 1.0f, 0, INT_MAX, 0, INT_MAX, INT_MAX);
    Engine::Menu::MenuItem* item = group->AddMenuItem(prototype, 0);
    group->ShowMenu(0.0f);
    for (int i = 0; i < 3; ++i)
    {
        Frame([&menus] { menus.Tick(1.0f / 60.0f); });
    }
    ASSERT_TRUE(group->IsFullyShown());
    Capture();
    EXPECT_EQ(Matches(kButtonOff), 4) << Describe(Pixel(80, 110));
    EXPECT_TRUE(Near(Pixel(20, 20), Rgb_s{0, 0, 0}, 8)) << "nothing outside the item";

    item->HideAllButtonTexturesForState();
    item->m_currentState = 1;
    Frame([&menus] { menus.Tick(1.0f / 60.0f); });
    Capture();
    EXPECT_EQ(Matches(kButtonOn), 4) << "the next state";

    group->HideMenu();
    Frame([&menus] { menus.Tick(1.0f / 60.0f); });
    Capture();
    EXPECT_EQ(Matches(kButtonOn) + Matches(kButtonOff), 0) << "a hidden group draws nothing";
}
} // namespace
} // namespace EngineGlTest
