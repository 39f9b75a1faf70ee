#pragma once
// A named menu group: a page of items with a screen rectangle (top-left corner, pixels, y up),
// shown and hidden as a whole with optional delays, handing over to another group with ChangeGroupTo
// (the target waits for this one to finish hiding), and drawing its own background. Hidden groups
// tick no items. GL thread only.
//
// Ownership: the group owns the items it stores (copies of prototypes) and their transforms; the
// manager frees them (MenuManager), each transform once. The background sprites belong to the
// scene's sprite registries and are not freed here.
#include <box2d/box2d.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}

namespace Engine::Menu
{
class MenuItem;
class MenuManager;

class MenuGroup
{
public:
    struct RenderType
    {
        enum Enum
        {
            None = 0,
            Debug = 1,
            Textured = 2,
        };
    };

    // As a target group name: close this group and open nothing.
    static char const* const CLOSE_MENU_GROUP;

    MenuGroup();
    MenuGroup(std::string const& name, b2Vec2 position, float width, float height,
              RenderType::Enum renderType);
    MenuGroup(MenuGroup const&) = delete;
    MenuGroup& operator=(MenuGroup const&) = delete;
    ~MenuGroup();

    // Every member but the name and the items to its default.
    void Initialise();
    // Stores a copy of the prototype under the key and returns the copy.
    MenuItem* AddMenuItem(MenuItem const& prototype, int sortKey);
    void AddTexturedState(std::string const& background, std::string const& overlay);
    void ShowMenu(float delay);
    void HideMenu();
    void HideMenuRecursive();
    void ChangeGroupTo(std::string const& target);
    void SetVisible(bool visible, float delay, bool highlightFirst);
    bool IsFullyShown() const;
    bool IsFullyHidden() const;
    bool IsOverButton(b2Vec2 const& point) const;
    void ForEachMenuItem(std::function<void(MenuItem&)> const& fn);
    void ForEachFullyVisibleMenuItem(std::function<void(MenuItem&)> const& fn);
    // By ascending item sort order; equal sort orders in order of storing.
    void ForEachMenuItemInSortOrder(std::function<void(MenuItem&)> const& fn);
    void Tick(float dt);

    // The manager that holds this group, or null for a group outside one. Borrowed.
    MenuManager* GetManager() const { return m_manager; }
    void SetManager(MenuManager* manager) { m_manager = manager; }
    std::size_t GetItemCount() const;
    // Puts every stored transform into freed once and deletes the items (the manager's release).
    void DeleteItems(std::vector<class Transform_i*>& transforms);

    std::string m_name;
    b2Vec2 m_position{0.0f, 0.0f};
    float m_width = 0.0f;
    float m_height = 0.0f;
    bool m_isVisible = false;
    RenderType::Enum m_renderType = RenderType::Debug;
    AdvancedSprite::AdvancedSprite_c* m_backgroundSprite = nullptr;  // borrowed
    AdvancedSprite::AdvancedSprite_c* m_overlaySprite = nullptr;     // borrowed
    std::vector<std::pair<int, std::vector<MenuItem*>>> m_menuItems; // owned items, keys ascending
    bool m_isShowing = false;
    bool m_isHiding = false;
    bool m_isEnabled = true;
    float m_showDelay = 0.0f;
    float m_setVisibleDelay = 0.0f;
    bool m_pendingVisible = false;
    bool m_pendingHighlightFirst = false;
    bool m_showRequested = false;
    bool m_hideRequested = false;
    bool m_activeWhilePaused = false;
    MenuGroup* m_previousGroup = nullptr; // borrowed

private:
    MenuGroup* FindGroup(std::string const& name) const;
    void HideMenuRecursive(std::vector<MenuGroup*>& visited);
    void ForEachStored(std::function<void(MenuItem&)> const& fn);
    void DrawBackground();
    static void PlaceBackgroundSprite(AdvancedSprite::AdvancedSprite_c* sprite, b2Vec2 const& centre,
                                      float width, float height);

    MenuManager* m_manager = nullptr; // borrowed
};
} // namespace Engine::Menu
