// The scene's menu manager: group registration, the per-frame tick, the hit test and the walks.
// Walks go by index, so a menu callback that adds groups or items during a tick or a walk is safe.
#include "engine/menu/MenuManager.h"

#include <algorithm>

#include "engine/menu/MenuItem.h"
#include "engine/menu/MenuTransform.h"
#include "engine/menu/StandardDebugMenuPage.h"

namespace Engine::Menu
{
MenuManager::~MenuManager()
{
    StandardDebugMenuPage::ForgetPagesOf(*this);
    std::vector<Transform_i*> transforms;
    for (std::unique_ptr<MenuGroup> const& group : m_owned)
    {
        group->DeleteItems(transforms);
    }
    // Items of different groups may share one transform: each is freed once.
    std::sort(transforms.begin(), transforms.end());
    transforms.erase(std::unique(transforms.begin(), transforms.end()), transforms.end());
    for (Transform_i* transform : transforms)
    {
        delete transform;
    }
    m_menuGroups.clear();
    m_menuGroupsBySortKey.clear();
    m_owned.clear();
}

MenuGroup* MenuManager::AddMenuGroup(MenuGroupParams const& params)
{
    m_owned.push_back(std::make_unique<MenuGroup>(params.m_name, params.m_position, params.m_width,
                                                  params.m_height, params.m_renderType));
    MenuGroup* group = m_owned.back().get();
    group->SetManager(this);
    m_menuGroups[params.m_name] = group;
    m_menuGroupsBySortKey[params.m_sortKey].push_back(group);
    return group;
}

MenuGroup* MenuManager::AddMenuGroup(std::string const& name, b2Vec2 position, float width, float height,
                                     MenuGroup::RenderType::Enum renderType, int sortKey)
{
    MenuGroupParams params;
    params.m_name = name;
    params.m_position = position;
    params.m_width = width;
    params.m_height = height;
    params.m_renderType = renderType;
    params.m_sortKey = sortKey;
    return AddMenuGroup(params);
}

MenuGroup* MenuManager::FindMenuGroup(std::string const& name) const
{
    auto const found = m_menuGroups.find(name);
    return found == m_menuGroups.end() ? nullptr : found->second;
}

bool MenuManager::IsOverButton(b2Vec2 const& screenPosition) const
{
    for (auto const& [key, groups] : m_menuGroupsBySortKey)
    {
        for (MenuGroup const* group : groups)
        {
            if (group->IsOverButton(screenPosition))
            {
                return true;
            }
        }
    }
    return false;
}

void MenuManager::ForEachMenuItem(std::function<void(MenuItem&)> const& fn)
{
    for (auto& entry : m_menuGroupsBySortKey)
    {
        for (std::size_t i = 0; i < entry.second.size(); ++i)
        {
            entry.second[i]->ForEachMenuItem(fn);
        }
    }
}

void MenuManager::ForEachFullyVisibleMenuItem(std::function<void(MenuItem&)> const& fn)
{
    for (auto& entry : m_menuGroupsBySortKey)
    {
        for (std::size_t i = 0; i < entry.second.size(); ++i)
        {
            entry.second[i]->ForEachFullyVisibleMenuItem(fn);
        }
    }
}

void MenuManager::Tick(float dt)
{
    ++m_ticks;
    for (auto& entry : m_menuGroupsBySortKey)
    {
        // Last added first; a group added by a callback during this walk waits for the next frame.
        for (std::size_t i = entry.second.size(); i > 0; --i)
        {
            if (i <= entry.second.size())
            {
                entry.second[i - 1]->Tick(dt);
            }
        }
    }
}
} // namespace Engine::Menu
