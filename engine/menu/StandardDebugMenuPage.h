#pragma once
// Developer tweak menus built from ordinary groups and items: a path of page names separated by "/"
// creates each page on the way (a group of the live scene's menus, linked from its parent page with
// a change-menu button and back with a "Back" button) and adds a button, switch or rocker at its
// end; the tweak forms bind a rocker to a number or a switch to a bool. Pages lay their items out in
// two columns. GL thread only.
//
// Ownership: the page table owns its pages; a page's group belongs to the scene's manager. Pages go
// with their scene's menus (the manager forgets them when it is destroyed), and a page whose group
// belongs to another manager than the live scene's is rebuilt, so no page outlives its group.
#include <box2d/box2d.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/menu/MenuItem.h"

namespace Engine::Menu
{
class MenuGroup;
class MenuManager;

class StandardDebugMenuPage
{
public:
    struct MenuItemType
    {
        enum Enum
        {
            Button = 0,
            Switch = 1,
            Rocker = 2,
        };
    };

    StandardDebugMenuPage(std::string const& name, std::string const& buttonOff,
                          std::string const& buttonOnPressed, std::string const& buttonOn,
                          std::string const& buttonOffPressed, std::string const& changeMenu,
                          std::string const& changeMenuPressed, std::string const& rocker,
                          std::string const& rockerLeftPressed, std::string const& rockerRightPressed);
    StandardDebugMenuPage(StandardDebugMenuPage const&) = delete;
    StandardDebugMenuPage& operator=(StandardDebugMenuPage const&) = delete;

    // Null when the page has no group (no live scene).
    MenuItem* AddMenuItemFinal(std::string const& label, MenuItemType::Enum type,
                               std::string const& targetGroup, MenuItem::Callback callback, bool autoRepeat,
                               bool sortLast);

    // A path without "/" (or with an empty name in it) adds nothing and returns an item kept for the
    // life of the program.
    static MenuItem* AddMenuItem(std::string const& path, MenuItemType::Enum type,
                                 MenuItem::Callback callback, bool autoRepeat);
    static MenuItem* AddFloatTweakMenu(std::string const& path, float& value, int decimals, float minimum,
                                       float maximum, float step, std::function<void(MenuItem&)> onChange);
    static MenuItem* AddIntTweakMenu(std::string const& path, int& value, int minimum, int maximum, int step,
                                     std::function<void(MenuItem&)> onChange);
    // A step that would take the value below the minimum sets it to 0.
    static MenuItem* AddIntTweakMenu(std::string const& path, unsigned int& value, unsigned int minimum,
                                     unsigned int maximum, int step, std::function<void(MenuItem&)> onChange);
    static MenuItem* AddBoolTweakMenu(std::string const& path, bool& value,
                                      std::function<void(MenuItem&)> onChange);

    // Deletes the pages whose groups belong to manager (its menus are going).
    static void ForgetPagesOf(MenuManager const& manager);
    static StandardDebugMenuPage* FindPage(std::string const& name);
    static std::size_t GetPageCount() { return m_debugMenus.size(); }

    static std::map<std::string, std::unique_ptr<StandardDebugMenuPage>> m_debugMenus;
    static bool m_disableNewUIGFX;

    float m_margin = 0.0f;
    b2Vec2 m_groupPosition{0.0f, 0.0f};
    float m_groupWidth = 0.0f;
    float m_groupHeight = 0.0f;
    float m_columnStart = 0.0f;
    float m_itemHeight = 0.0f;
    float m_itemSpacing = 0.0f;
    b2Vec2 m_nextPosition{0.0f, 0.0f};
    float m_itemWidth = 0.0f;
    int m_itemCount = 0;
    std::string m_buttonOffSprite;
    std::string m_buttonOnPressedSprite;
    std::string m_buttonOnSprite;
    std::string m_buttonOffPressedSprite;
    std::string m_changeMenuSprite;
    std::string m_changeMenuPressedSprite;
    std::string m_rockerSprite;
    std::string m_rockerLeftPressedSprite;
    std::string m_rockerRightPressedSprite;
    MenuGroup* m_group = nullptr;     // borrowed: owned by m_manager
    MenuManager* m_manager = nullptr; // borrowed: the scene's manager the page was built in

private:
    void LayOut();
    // The page of that name in the live scene's menus, made (and linked) when missing.
    static StandardDebugMenuPage* GetOrMakePage(std::string const& name, std::string const& parent);
};
} // namespace Engine::Menu
