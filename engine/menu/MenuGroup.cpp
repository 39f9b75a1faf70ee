// Menu groups: storing items, show and hide requests with their delays, the hand-over between
// groups, the background, and the per-frame tick that runs the requests and then the items.
#include "engine/menu/MenuGroup.h"

#include <algorithm>

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/menu/MenuItem.h"
#include "engine/menu/MenuManager.h"
#include "engine/menu/MenuTransform.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/SceneRunner.h"

namespace Engine::Menu
{
// Keeps items in buckets ordered by key and takes the group through hidden, showing, shown and
// hiding. ShowMenu and HideMenu just record a request or a delay; Tick carries it out, passes it
// to the items and settles the state once they all report being done. ChangeGroupTo links the new
// group to the old one through m_previousGroup, which holds back the new group's show until the
// old one is fully hidden. The background is drawn and items are ticked only while the group is
// visible or on its way in or out.
char const* const MenuGroup::CLOSE_MENU_GROUP = "XXXXXXXX";

MenuGroup::MenuGroup()
{
    Initialise();
}

MenuGroup::MenuGroup(std::string const& name, b2Vec2 position, float width, float height,
                     RenderType::Enum renderType)
    : m_name(name)
{
    // Must run before the assignments below, since it resets the position, size and render type.
    Initialise();
    m_position = position;
    m_width = width;
    m_height = height;
    m_renderType = renderType;
}

MenuGroup::~MenuGroup()
{
    std::vector<Transform_i*> transforms;
    DeleteItems(transforms);
    std::sort(transforms.begin(), transforms.end());
    // Items can share a transform, so each pointer is deleted once: A, B, A sorts to A, A, B and
    // shrinks to A, B. The sort is needed because unique only drops neighbours.
    transforms.erase(std::unique(transforms.begin(), transforms.end()), transforms.end());
    for (Transform_i* transform : transforms)
    {
        delete transform;
    }
}

void MenuGroup::Initialise()
{
    m_position.SetZero();
    m_width = 0.0f;
    m_height = 0.0f;
    m_isVisible = false;
    m_renderType = RenderType::Debug;
    m_backgroundSprite = nullptr;
    m_overlaySprite = nullptr;
    m_isShowing = false;
    m_isHiding = false;
    m_isEnabled = true;
    m_showDelay = 0.0f;
    m_setVisibleDelay = 0.0f;
    m_pendingVisible = false;
    m_pendingHighlightFirst = false;
    m_showRequested = false;
    m_hideRequested = false;
    m_activeWhilePaused = false;
    m_previousGroup = nullptr;
}

// Hands the transforms to the caller instead of deleting them, as another item may hold the same
// one. Each pointer is read before its item is deleted.
void MenuGroup::DeleteItems(std::vector<Transform_i*>& transforms)
{
    for (auto& entry : m_menuItems)
    {
        for (MenuItem* item : entry.second)
        {
            if (item->m_transform != nullptr)
            {
                transforms.push_back(item->m_transform);
            }
            delete item;
        }
    }
    m_menuItems.clear();
}

std::size_t MenuGroup::GetItemCount() const
{
    std::size_t count = 0;
    for (auto const& entry : m_menuItems)
    {
        count += entry.second.size();
    }
    return count;
}

MenuItem* MenuGroup::AddMenuItem(MenuItem const& prototype, int sortKey)
{
    auto slot = std::find_if(m_menuItems.begin(), m_menuItems.end(),
                             [sortKey](auto const& entry) { return entry.first == sortKey; });
    if (slot == m_menuItems.end())
    {
        m_menuItems.emplace_back(sortKey, std::vector<MenuItem*>());
        // Buckets stay in ascending key order: adding 5 to 0 and 10 gives 0, 5, 10. Growing and
        // sorting the list invalidate the iterator, so the slot is looked up again.
        std::stable_sort(m_menuItems.begin(), m_menuItems.end(),
                         [](auto const& a, auto const& b) { return a.first < b.first; });
        slot = std::find_if(m_menuItems.begin(), m_menuItems.end(),
                            [sortKey](auto const& entry) { return entry.first == sortKey; });
    }
    // The group owns this copy and the caller keeps the prototype. Changes after this call must go
    // through the returned pointer.
    auto* item = new MenuItem(prototype);
    slot->second.push_back(item);
    item->m_group = this;
    item->SetTransformParent();
    return item;
}

void MenuGroup::AddTexturedState(std::string const& background, std::string const& overlay)
{
    using AdvancedSprite::AdvancedSprite_c;
    LayerDesc* layer = LayerManager::Instance().GetLayer("Menu");
    m_backgroundSprite = new AdvancedSprite_c(layer, background, 0, 0, AdvancedSprite_c::blendFunc_Normal);
    // Stays hidden until DrawBackground has placed and sized it.
    m_backgroundSprite->setVisible(false);
    if (!overlay.empty())
    {
        m_overlaySprite = new AdvancedSprite_c(layer, overlay, 10, 0, AdvancedSprite_c::blendFunc_Normal);
        m_overlaySprite->setVisible(false);
    }
    m_renderType = RenderType::Textured;
}

void MenuGroup::ShowMenu(float delay)
{
    // Any new call drops a waiting delayed show and a waiting SetVisible, even when the group is
    // disabled and the call goes no further.
    m_showDelay = 0.0f;
    m_setVisibleDelay = 0.0f;
    if (!m_isEnabled)
    {
        return;
    }
    if (delay == 0.0f)
    {
        // Each request clears the opposite one, so the last call before a Tick wins.
        m_showRequested = true;
        m_hideRequested = false;
    }
    else
    {
        // A hide already requested stays in force: the group hides now and shows when the delay
        // has run out.
        m_showDelay = delay;
    }
}

// Unlike ShowMenu this does not look at m_isEnabled, so a disabled group can still be hidden.
void MenuGroup::HideMenu()
{
    m_showDelay = 0.0f;
    m_setVisibleDelay = 0.0f;
    m_showRequested = false;
    m_hideRequested = true;
}

MenuGroup* MenuGroup::FindGroup(std::string const& name) const
{
    if (m_manager != nullptr)
    {
        return m_manager->FindMenuGroup(name);
    }
    // Without a manager of its own the group searches the current scene's menus. The pointer is
    // loaded once, so the null test and the use see the same scene.
    GameBase_c* scene = GameBase_c::m_currentScene.load();
    return scene == nullptr ? nullptr : scene->GetMenuManager().FindMenuGroup(name);
}

void MenuGroup::ChangeGroupTo(std::string const& target)
{
    bool const closeOnly = target == CLOSE_MENU_GROUP;
    MenuGroup* next = closeOnly ? nullptr : FindGroup(target);
    if (next == this && (m_isShowing || m_previousGroup != nullptr))
    {
        return;
    }
    HideMenu();
    // A name that matches no group ends up here as null, and the change then acts like a plain
    // close.
    if (next != nullptr)
    {
        next->ShowMenu(0.0f);
        // Makes the next group's Tick hold its show request until this group reports fully hidden.
        next->m_previousGroup = this;
    }
}

void MenuGroup::HideMenuRecursive()
{
    std::vector<MenuGroup*> visited;
    HideMenuRecursive(visited);
}

void MenuGroup::HideMenuRecursive(std::vector<MenuGroup*>& visited)
{
    // Recorded before the targets are followed, so menus that lead back to each other, A to B to
    // A, are each hidden once and the recursion ends.
    visited.push_back(this);
    HideMenu();
    std::vector<std::string> targets;
    // Names are copied out first so that the recursion does not run inside the walk over the
    // items.
    ForEachMenuItem([&targets](MenuItem& item) { targets.push_back(item.m_targetGroup); });
    for (std::string const& target : targets)
    {
        if (target.empty() || target == CLOSE_MENU_GROUP || target == m_name)
        {
            continue;
        }
        MenuGroup* group = FindGroup(target);
        if (group != nullptr && std::find(visited.begin(), visited.end(), group) == visited.end())
        {
            group->HideMenuRecursive(visited);
        }
    }
}

void MenuGroup::SetVisible(bool visible, float delay, bool highlightFirst)
{
    if (delay != 0.0f)
    {
        // There is one slot for a delayed change, so a second delayed call replaces the first.
        // Tick applies it, and the highlight, when the time is up.
        m_setVisibleDelay = delay;
        m_pendingVisible = visible;
        m_pendingHighlightFirst = highlightFirst;
        return;
    }
    ForEachStored([visible](MenuItem& item) { item.SetVisible(visible); });
    m_isVisible = visible;
}

bool MenuGroup::IsFullyShown() const
{
    for (auto const& entry : m_menuItems)
    {
        for (MenuItem const* item : entry.second)
        {
            // Disabled items are not waited for, otherwise one of them could keep the group from
            // ever counting as shown. An empty group counts as shown.
            if (!item->IsFullyShown() && !item->m_isDisabled)
            {
                return false;
            }
        }
    }
    return true;
}

bool MenuGroup::IsFullyHidden() const
{
    // A group about to show does not count as hidden, so a group waiting on it keeps waiting.
    if (m_showRequested)
    {
        return false;
    }
    for (auto const& entry : m_menuItems)
    {
        for (MenuItem const* item : entry.second)
        {
            if (!item->IsFullyHidden())
            {
                return false;
            }
        }
    }
    return true;
}

bool MenuGroup::IsOverButton(b2Vec2 const& point) const
{
    // No button reacts until the whole group has arrived.
    if (!IsFullyShown())
    {
        return false;
    }
    for (auto const& entry : m_menuItems)
    {
        for (MenuItem const* item : entry.second)
        {
            if (item->CanAcceptButtonPress() && item->IsOverButton(point, true))
            {
                return true;
            }
        }
    }
    return false;
}

void MenuGroup::ForEachStored(std::function<void(MenuItem&)> const& fn)
{
    // By index: fn may store further items in this group.
    for (std::size_t k = 0; k < m_menuItems.size(); ++k)
    {
        for (std::size_t i = 0; i < m_menuItems[k].second.size(); ++i)
        {
            fn(*m_menuItems[k].second[i]);
        }
    }
}

void MenuGroup::ForEachMenuItem(std::function<void(MenuItem&)> const& fn)
{
    ForEachStored(fn);
}

void MenuGroup::ForEachFullyVisibleMenuItem(std::function<void(MenuItem&)> const& fn)
{
    ForEachStored(
        [&fn](MenuItem& item)
        {
            if (item.IsFullyShown())
            {
                fn(item);
            }
        });
}

void MenuGroup::ForEachMenuItemInSortOrder(std::function<void(MenuItem&)> const& fn)
{
    // Works on a copied list of pointers, so items that fn adds are not visited in this pass.
    // Items with equal m_sortOrder keep their bucket and storage order.
    std::vector<MenuItem*> items;
    ForEachStored([&items](MenuItem& item) { items.push_back(&item); });
    std::stable_sort(items.begin(), items.end(),
                     [](MenuItem const* a, MenuItem const* b) { return a->m_sortOrder < b->m_sortOrder; });
    for (MenuItem* item : items)
    {
        fn(*item);
    }
}

void MenuGroup::PlaceBackgroundSprite(AdvancedSprite::AdvancedSprite_c* sprite, b2Vec2 const& centre,
                                      float width, float height)
{
    if (sprite == nullptr)
    {
        return;
    }
    Stage::Size const content = sprite->getContentSize();
    // Writing the tests as not greater than zero also catches NaN, and keeps the divisions below
    // away from zero.
    if (sprite->GetCurrentDisplayFrame() == nullptr || !(content.width > 0.0f) || !(content.height > 0.0f))
    {
        sprite->setVisible(false); // a missing frame draws nothing
        return;
    }
    float const contentScale = Stage::SceneRunner::Instance().GetContentScaleFactor();
    sprite->setPosition(Stage::Vec2{centre.x, centre.y});
    // Each axis is scaled on its own, so the image stretches to the group's rectangle: width 200
    // over content 100 at content scale 2 gives 4.
    sprite->setScaleX(width / content.width * contentScale);
    sprite->setScaleY(height / content.height * contentScale);
    sprite->setVisible(true);
}

void MenuGroup::DrawBackground()
{
    // m_position is the corner with the smallest x and the largest y: (100, 300) with size 200 x
    // 80 has its centre at (200, 260).
    b2Vec2 const centre(m_position.x + m_width * 0.5f, m_position.y - m_height * 0.5f);
    if (m_renderType == RenderType::Debug)
    {
        Debug::DebugDraw_c::SetDrawLayer("DebugGraphicsSS");
        Debug::DebugDraw_c::DrawRectangle(centre, m_width * 0.5f, m_height * 0.5f, 0.0f,
                                          Stage::Color4F{1.0f, 1.0f, 1.0f, 1.0f});
        // The draw layer is shared by all debug drawing, so it is switched away from the one used
        // for this rectangle.
        Debug::DebugDraw_c::SetDrawLayer("DebugGraphics");
    }
    else if (m_renderType == RenderType::Textured)
    {
        PlaceBackgroundSprite(m_backgroundSprite, centre, m_width, m_height);
        PlaceBackgroundSprite(m_overlaySprite, centre, m_width, m_height);
    }
}

void MenuGroup::Tick(float dt)
{
    // Delays run before the requests, so one that ends now takes effect in this same tick. A delay
    // of 0.05 with dt 0.02 ends on the third tick.
    if (m_showDelay > 0.0f)
    {
        m_showDelay -= dt;
        if (m_showDelay <= 0.0f)
        {
            m_showDelay = 0.0f;
            // Goes through ShowMenu so that m_isEnabled is checked at this moment. It also cancels
            // a delayed SetVisible that is still waiting.
            ShowMenu(0.0f);
        }
    }
    if (m_setVisibleDelay > 0.0f)
    {
        m_setVisibleDelay -= dt;
        if (m_setVisibleDelay <= 0.0f)
        {
            m_setVisibleDelay = 0.0f;
            // The zero delay applies the change now instead of storing it again.
            SetVisible(m_pendingVisible, 0.0f, false);
            // The front bucket has the lowest key; its first stored item gets the highlight.
            if (m_pendingHighlightFirst && !m_menuItems.empty() && !m_menuItems.front().second.empty())
            {
                m_menuItems.front().second.front()->SetIsHighlighted();
            }
        }
    }
    // A request that finds the group in its end state already (an empty group, say) completes at
    // once, so the group is visible or hidden as asked.
    if (m_hideRequested)
    {
        m_hideRequested = false;
        // A hide cuts off a show in progress, so the completion test below cannot mark the group
        // visible.
        m_isShowing = false;
        if (!IsFullyHidden())
        {
            m_isHiding = true;
            ForEachStored([](MenuItem& item) { item.HideMenuItem(); });
        }
        else
        {
            m_isVisible = false;
            m_previousGroup = nullptr;
        }
    }
    else if (m_showRequested && (m_previousGroup == nullptr || m_previousGroup->IsFullyHidden()))
    {
        // Cleared only once the previous group is gone; until then the request stays set and is
        // tried again on each tick.
        m_showRequested = false;
        m_isHiding = false;
        if (!IsFullyShown())
        {
            // Keeps the background drawn and the items ticking while they move in, before
            // m_isVisible is set.
            m_isShowing = true;
            ForEachStored([](MenuItem& item) { item.ShowMenuItem(); });
        }
        else
        {
            m_isVisible = true;
            m_previousGroup = nullptr;
        }
    }
    if (m_isShowing && IsFullyShown())
    {
        m_isShowing = false;
        // The hand-over is finished; an old link left here could hold back a later show.
        m_previousGroup = nullptr;
        m_isVisible = true;
    }
    else if (m_isHiding && IsFullyHidden())
    {
        m_isHiding = false;
        m_isVisible = false;
        m_previousGroup = nullptr;
    }
    if (!m_isVisible && !m_isShowing && !m_isHiding)
    {
        if (m_backgroundSprite != nullptr)
        {
            // The sprites keep their own visible flag, so skipping DrawBackground would leave them
            // on screen.
            m_backgroundSprite->setVisible(false);
        }
        if (m_overlaySprite != nullptr)
        {
            m_overlaySprite->setVisible(false);
        }
        return;
    }
    DrawBackground();
    // Highest key first, last stored first: the item stored last gets the first chance at a touch.
    // Items stored by a callback during the walk wait for the next frame; a new key moves the keys,
    // so the walk ends there.
    std::size_t const keys = m_menuItems.size();
    // Counts down with k - 1 as the index because an unsigned counter cannot go below zero.
    // Buckets 0 {A, B} and 5 {C} tick in the order C, B, A.
    for (std::size_t k = keys; k > 0; --k)
    {
        for (std::size_t i = m_menuItems[k - 1].second.size(); i > 0; --i)
        {
            m_menuItems[k - 1].second[i - 1]->Tick(dt);
            if (m_menuItems.size() != keys)
            {
                return;
            }
        }
    }
}
} // namespace Engine::Menu
