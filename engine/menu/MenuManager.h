#pragma once
// The scene's menu manager: the named menu groups of one main game layer, ticked once per frame
// after the game object's tick and before the rules, and the hit test that tells the gesture
// detector and the on-screen pad to leave touches on shown buttons alone. Groups are walked by sort
// key ascending and, within a key, in the order they were added (ticks: last added first), never
// in a hash table's order. GL thread only.
//
// Ownership: the manager owns every group it creates, the groups own their items and transforms; all
// go with the manager (that is, with the layer), after the scene release has freed the sprites, so
// nothing here touches a sprite on the way. The debug pages of these groups are forgotten with them.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/menu/MenuGroup.h"

namespace Engine::Menu
{
class MenuItem;

class MenuManager
{
public:
    struct MenuGroupParams
    {
        std::string m_name;
        b2Vec2 m_position{0.0f, 0.0f};
        float m_width = 0.0f;
        float m_height = 0.0f;
        MenuGroup::RenderType::Enum m_renderType = MenuGroup::RenderType::None;
        int m_sortKey = 0;
    };

    MenuManager() = default;
    MenuManager(MenuManager const&) = delete;
    MenuManager& operator=(MenuManager const&) = delete;
    ~MenuManager();

    // A second group under a taken name takes the name; the earlier one keeps being ticked.
    MenuGroup* AddMenuGroup(MenuGroupParams const& params);
    MenuGroup* AddMenuGroup(std::string const& name, b2Vec2 position, float width, float height,
                            MenuGroup::RenderType::Enum renderType, int sortKey);
    MenuGroup* FindMenuGroup(std::string const& name) const;
    // A screen point (pixels, y up) over a pressable item of a fully shown group.
    bool IsOverButton(b2Vec2 const& screenPosition) const;
    void ForEachMenuItem(std::function<void(MenuItem&)> const& fn);
    void ForEachFullyVisibleMenuItem(std::function<void(MenuItem&)> const& fn);
    void Tick(float dt);

    std::uint32_t GetTickCount() const { return m_ticks; }
    std::size_t GetGroupCount() const { return m_owned.size(); }

private:
    std::unordered_map<std::string, MenuGroup*> m_menuGroups;     // by name; lookups only
    std::map<int, std::vector<MenuGroup*>> m_menuGroupsBySortKey; // keys ascending, groups in adding order
    std::vector<std::unique_ptr<MenuGroup>> m_owned;
    std::uint32_t m_ticks = 0;
};
} // namespace Engine::Menu
