// Debug menu pages: building pages along a path, laying out their items, and the tweak rockers and
// switches bound to variables.
#include "engine/menu/StandardDebugMenuPage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/menu/MenuGroup.h"
#include "engine/menu/MenuManager.h"
#include "platform/stage/SceneRunner.h"

namespace Engine::Menu
{
// Owns the pages, by name. A page only borrows its manager and group, so it must be dropped
// through ForgetPagesOf when that manager goes.
std::map<std::string, std::unique_ptr<StandardDebugMenuPage>> StandardDebugMenuPage::m_debugMenus;
// Read only while a page is constructed; changing it leaves the sprites of existing pages as they
// are.
bool StandardDebugMenuPage::m_disableNewUIGFX = false;

namespace
{
constexpr char const* kTopPageParent = "DebugTab";

MenuManager* LiveManager()
{
    GameBase_c* scene = GameBase_c::m_currentScene.load();
    return scene == nullptr ? nullptr : &scene->GetMenuManager();
}

// The path's names; false for a path with no "/" or with an empty name.
bool SplitPath(std::string const& path, std::vector<std::string>& names)
{
    // "A/B/C" gives A, B and C; "A//B" and "A/" give an empty name and fail, as does a lone "A".
    // The names are filled in even when the result is false.
    std::size_t start = 0;
    while (true)
    {
        std::size_t const slash = path.find('/', start);
        names.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
        {
            break;
        }
        start = slash + 1;
    }
    bool const hasEmpty =
        std::any_of(names.begin(), names.end(), [](std::string const& n) { return n.empty(); });
    return names.size() > 1 && !hasEmpty;
}

MenuItem* NothingAdded()
{
    // One shared stand-by item, so callers of the Add methods get a non-null pointer they may
    // write to. Its address also tells them that nothing was added.
    static MenuItem s_unused; // kept for the life of the program
    return &s_unused;
}
} // namespace

StandardDebugMenuPage::StandardDebugMenuPage(std::string const& name, std::string const& buttonOff,
                                             std::string const& buttonOnPressed, std::string const& buttonOn,
                                             std::string const& buttonOffPressed,
                                             std::string const& changeMenu,
                                             std::string const& changeMenuPressed, std::string const& rocker,
                                             std::string const& rockerLeftPressed,
                                             std::string const& rockerRightPressed)
    : m_buttonOffSprite(buttonOff), m_buttonOnPressedSprite(buttonOnPressed), m_buttonOnSprite(buttonOn),
      m_buttonOffPressedSprite(buttonOffPressed), m_changeMenuSprite(changeMenu),
      m_changeMenuPressedSprite(changeMenuPressed), m_rockerSprite(rocker),
      m_rockerLeftPressedSprite(rockerLeftPressed), m_rockerRightPressedSprite(rockerRightPressed)
{
    // Sizes scale with the window. For 768 by 1024 they come to: margin 60, group 648 by 964,
    // column start 40, item height 50, spacing 10 and item width (648 - 3 x 40) / 2 = 264.
    float const n = GameBase_c::GetNarrowestWinLength();
    float const h = Stage::SceneRunner::Instance().GetWinSize().height;
    m_margin = n * 0.078125f;
    // The group hangs from the top edge of the window with y pointing up, so the items below take
    // negative y values.
    m_groupPosition = b2Vec2(m_margin, h);
    m_groupWidth = n - 2.0f * m_margin;
    m_groupHeight = h - m_margin;
    m_columnStart = n * 0.052083332f;
    m_itemHeight = n * 4.0f / 3.0f * 0.048828125f;
    m_itemSpacing = n * 4.0f / 3.0f * 0.009765625f;
    m_nextPosition = b2Vec2(m_columnStart, -m_columnStart);
    m_itemWidth = (m_groupWidth - 3.0f * m_columnStart) * 0.5f;
    if (m_disableNewUIGFX)
    {
        // The plain button pictures stand in for the menu-change and rocker ones. The names are
        // replaced here, before AddMenuItemFinal copies them into any item.
        m_changeMenuSprite = m_buttonOffSprite;
        m_changeMenuPressedSprite = m_buttonOnPressedSprite;
        m_rockerSprite = m_buttonOffSprite;
        m_rockerLeftPressedSprite = m_buttonOffPressedSprite;
        m_rockerRightPressedSprite = m_buttonOffPressedSprite;
    }
    m_manager = LiveManager();
    if (m_manager == nullptr)
    {
        DebugPrintf("StandardDebugMenuPage: no live scene for the page \"%s\"\n", name.c_str());
        // Leaves m_group null, which AddMenuItemFinal tests before it touches the group.
        return;
    }
    // Groups are walked by ascending sort key, so 9999 puts the page after groups with smaller
    // keys.
    m_group = m_manager->AddMenuGroup(name, m_groupPosition, m_groupWidth, m_groupHeight,
                                      MenuGroup::RenderType::None, 9999);
    m_group->m_activeWhilePaused = true;
}

// Builds a prototype item, stores a copy in the page's group and lays the whole page out again.
// The returned pointer is the stored item, the one to change afterwards; null means the page has
// no group.
MenuItem* StandardDebugMenuPage::AddMenuItemFinal(std::string const& label, MenuItemType::Enum type,
                                                  std::string const& targetGroup, MenuItem::Callback callback,
                                                  bool autoRepeat, bool sortLast)
{
    if (m_group == nullptr)
    {
        return nullptr;
    }
    MenuItem prototype(m_nextPosition, m_itemWidth, m_itemHeight, MenuItem::RenderType::Textured, targetGroup,
                       std::move(callback), nullptr);
    auto const addState =
        [&prototype](std::string const& normal, std::string const& left, std::string const& right)
    {
        MenuItem::TexturedState state;
        state.m_normalSprite = normal;
        state.m_pressedLeftSprite = left;
        state.m_pressedRightSprite = right;
        prototype.AddTexturedState(state);
    };
    // A target group decides the pictures before the type does, so a button that leads to another
    // page gets the menu-change look.
    if (!targetGroup.empty())
    {
        addState(m_changeMenuSprite, m_changeMenuPressedSprite, m_changeMenuPressedSprite);
    }
    else if (type == MenuItemType::Switch)
    {
        // The order matters: state 0 is off and state 1 is on, the indices AddBoolTweakMenu sets.
        // Each state's pressed picture belongs to the state the press leads to.
        addState(m_buttonOffSprite, m_buttonOnPressedSprite, m_buttonOnPressedSprite);
        addState(m_buttonOnSprite, m_buttonOffPressedSprite, m_buttonOffPressedSprite);
    }
    else if (type == MenuItemType::Rocker)
    {
        addState(m_rockerSprite, m_rockerLeftPressedSprite, m_rockerRightPressedSprite);
    }
    else
    {
        addState(m_buttonOffSprite, m_buttonOnPressedSprite, m_buttonOnPressedSprite);
    }
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    MenuItem::Text text;
    text.m_text = label;
    text.m_altText = label;
    text.m_size = 24.0f;
    text.m_colour = Stage::Color3B{20, 100, 20};
    text.m_opacity = 1.0f;
    text.m_hasShadow = true;
    text.m_shadowAlpha = 0.3f;
    text.m_shadowOffset[0] = text.m_shadowOffset[1] = -1.0f / 384.0f;
    // The smaller window side sets the indent, so it is the same in portrait and landscape: 768
    // gives 50 pixels.
    text.m_offset = b2Vec2(std::min(window.width, window.height) * 0.065104164f, 0.0f);
    text.m_alignment = 3;
    prototype.m_texts.push_back(text);
    prototype.m_alpha = 0.7f;
    prototype.m_isRocker = type == MenuItemType::Rocker;
    prototype.m_autoRepeat = autoRepeat;
    // INT_MAX keeps an item such as "Back" behind everything added later. Such an item takes no
    // number from m_itemCount.
    prototype.m_sortOrder = sortLast ? INT_MAX : m_itemCount++;
    MenuItem* stored = m_group->AddMenuItem(prototype, 0);
    if (type == MenuItemType::Rocker)
    {
        stored->RefreshData();
    }
    // A new item usually sorts before "Back", which then has to move, so all positions are worked
    // out again rather than just the new one.
    LayOut();
    return stored;
}

void StandardDebugMenuPage::LayOut()
{
    float const h = Stage::SceneRunner::Instance().GetWinSize().height;
    // Restarts the running position at the top left. Afterwards it holds the next free place,
    // which the next prototype starts with.
    m_nextPosition = b2Vec2(m_columnStart, -m_columnStart);
    m_group->ForEachMenuItemInSortOrder(
        [this, h](MenuItem& item)
        {
            item.m_position = m_nextPosition;
            m_nextPosition.y -= m_itemHeight + m_itemSpacing;
            // With the sizes for 768 by 1024 the limit is 50 - 1024 + 10 = -964. Items go to -40,
            // -100 and so on down to -940, 16 in a column; the next would be at -1000, so it
            // starts a new column at x = 40 + 264 + 60 = 364.
            if (m_nextPosition.y < m_itemHeight - h + m_itemSpacing)
            {
                m_nextPosition.x += m_itemWidth + m_margin;
                m_nextPosition.y = -m_columnStart;
            }
        });
}

StandardDebugMenuPage* StandardDebugMenuPage::FindPage(std::string const& name)
{
    auto const found = m_debugMenus.find(name);
    return found == m_debugMenus.end() ? nullptr : found->second.get();
}

// Pages are matched by the manager's address. A page left behind would keep a dangling group
// pointer, and a later manager at the same address would make GetOrMakePage take it for a current
// one.
void StandardDebugMenuPage::ForgetPagesOf(MenuManager const& manager)
{
    for (auto page = m_debugMenus.begin(); page != m_debugMenus.end();)
    {
        // erase returns the following page, so the loop steps on by itself only when nothing was
        // removed.
        page = page->second->m_manager == &manager ? m_debugMenus.erase(page) : std::next(page);
    }
}

StandardDebugMenuPage* StandardDebugMenuPage::GetOrMakePage(std::string const& name,
                                                            std::string const& parent)
{
    StandardDebugMenuPage* page = FindPage(name);
    // A page without a group fails this test too, so one made while no scene was live is built
    // again on the next request.
    if (page != nullptr && page->m_manager == LiveManager() && page->m_group != nullptr)
    {
        return page;
    }
    // Missing, or left from another scene's menus: built again in the live scene's.
    auto made = std::make_unique<StandardDebugMenuPage>(
        name, "ButtonOff", "ButtonOn_Pressed", "ButtonOn", "ButtonOff_Pressed", "ButtonChangeMenu",
        "ButtonChangeMenu_Pressed", "ButtonRocker", "ButtonRockerLeft_Pressed", "ButtonRockerRight_Pressed");
    page = made.get();
    // Replacing an entry destroys the earlier page of that name, so page pointers must not be kept
    // across calls. The entry is in place before any items are added, and deeper pages find their
    // parent through it.
    m_debugMenus[name] = std::move(made);
    if (page->m_group == nullptr)
    {
        return page;
    }
    if (parent.empty())
    {
        // A top page has no parent page, so its "Back" leads to the menu group named by
        // kTopPageParent.
        page->AddMenuItemFinal("Back", MenuItemType::Button, kTopPageParent, nullptr, true, true);
    }
    else
    {
        StandardDebugMenuPage* up = FindPage(parent);
        if (up != nullptr)
        {
            // Runs only when the page is built, so using an existing page again adds no second
            // button to its parent.
            up->AddMenuItemFinal(name, MenuItemType::Button, name, nullptr, true, false);
        }
        page->AddMenuItemFinal("Back", MenuItemType::Button, parent, nullptr, true, true);
    }
    return page;
}

// For "A/B/Speed" this makes or finds page A, then page B with a button on A and a "Back" to A,
// and puts the item Speed on B. Without a live scene, or with a path that does not split, the
// caller gets the shared unused item.
MenuItem* StandardDebugMenuPage::AddMenuItem(std::string const& path, MenuItemType::Enum type,
                                             MenuItem::Callback callback, bool autoRepeat)
{
    std::vector<std::string> names;
    if (!SplitPath(path, names))
    {
        // A path with no "/" is turned down without a message; only an empty name between slashes
        // is reported.
        if (path.find('/') != std::string::npos)
        {
            DebugPrintf("StandardDebugMenuPage: the path \"%s\" has an empty name; nothing added\n",
                        path.c_str());
        }
        return NothingAdded();
    }
    StandardDebugMenuPage* page = nullptr;
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
    {
        // Parents come first, so each page finds the one above it. SplitPath guarantees two names
        // or more, so the loop runs at least once and page is set.
        page = GetOrMakePage(names[i], i == 0 ? std::string() : names[i - 1]);
    }
    MenuItem* item =
        page->AddMenuItemFinal(names.back(), type, std::string(), std::move(callback), autoRepeat, false);
    return item != nullptr ? item : NothingAdded();
}

namespace
{
std::function<std::string(std::string const&)> Appending(std::function<std::string()> value)
{
    // The value is read each time the text is formatted, so the label follows the variable even
    // when other code changes it.
    return [value = std::move(value)](std::string const& label) { return label + value(); };
}

void SetFormatter(MenuItem* item, std::function<std::string()> value)
{
    if (!item->m_texts.empty())
    {
        item->m_texts.front().m_formatter = Appending(std::move(value));
    }
}

// value + direction x step in 64 bits, then clamped.
std::int64_t Stepped(std::int64_t value, int direction, int step)
{
    return value + static_cast<std::int64_t>(direction) * static_cast<std::int64_t>(step);
}
} // namespace

MenuItem* StandardDebugMenuPage::AddFloatTweakMenu(std::string const& path, float& value, int decimals,
                                                   float minimum, float maximum, float step,
                                                   std::function<void(MenuItem&)> onChange)
{
    // The callback and the formatter both keep this address, so the variable must live as long as
    // the item does. The other tweak methods work the same way.
    float* target = &value;
    MenuItem* item = AddMenuItem(
        path, MenuItemType::Rocker,
        [target, minimum, maximum, step, onChange](MenuItem& self, int direction)
        {
            *target = std::max(minimum, std::min(maximum, *target + static_cast<float>(direction) * step));
            // A call with direction 0 only brings the value into range and reports no change.
            if (direction != 0 && onChange)
            {
                onChange(self);
            }
        },
        true);
    // Twenty decimals is what the buffer can take: the largest float has 39 digits before the
    // point, and with sign, point, 20 decimals and the final zero that makes 62 of 64 characters.
    int const digits = std::clamp(decimals, 0, 20);
    SetFormatter(item,
                 [target, digits]()
                 {
                     char buffer[64];
                     std::snprintf(buffer, sizeof buffer, "%.*f", digits, static_cast<double>(*target));
                     return std::string(buffer);
                 });
    return item;
}

MenuItem* StandardDebugMenuPage::AddIntTweakMenu(std::string const& path, int& value, int minimum,
                                                 int maximum, int step,
                                                 std::function<void(MenuItem&)> onChange)
{
    int* target = &value;
    MenuItem* item = AddMenuItem(
        path, MenuItemType::Rocker,
        [target, minimum, maximum, step, onChange](MenuItem& self, int direction)
        {
            // In 64 bits, 2147483647 plus a step of 1 is 2147483648 and is then cut to the
            // maximum; in int the sum would overflow.
            std::int64_t next = std::min<std::int64_t>(Stepped(*target, direction, step), maximum);
            // Applied last, so the minimum wins if the two bounds are ever crossed.
            next = std::max<std::int64_t>(next, minimum);
            *target = static_cast<int>(next);
            if (direction != 0 && onChange)
            {
                onChange(self);
            }
        },
        true);
    SetFormatter(item, [target]() { return std::to_string(*target); });
    return item;
}

MenuItem* StandardDebugMenuPage::AddIntTweakMenu(std::string const& path, unsigned int& value,
                                                 unsigned int minimum, unsigned int maximum, int step,
                                                 std::function<void(MenuItem&)> onChange)
{
    unsigned int* target = &value;
    MenuItem* item = AddMenuItem(
        path, MenuItemType::Rocker,
        [target, minimum, maximum, step, onChange](MenuItem& self, int direction)
        {
            // Signed 64 bits hold every unsigned value and let the result go below 0: 3 with step
            // 5 and direction -1 gives -2, where unsigned arithmetic would wrap to a huge number.
            std::int64_t const next = Stepped(*target, direction, step);
            if (next < static_cast<std::int64_t>(minimum))
            {
                *target = 0; // below the minimum an unsigned tweak drops to 0
            }
            else
            {
                *target = static_cast<unsigned int>(std::min<std::int64_t>(next, maximum));
            }
            if (direction != 0 && onChange)
            {
                onChange(self);
            }
        },
        true);
    SetFormatter(item, [target]() { return std::to_string(*target); });
    return item;
}

MenuItem* StandardDebugMenuPage::AddBoolTweakMenu(std::string const& path, bool& value,
                                                  std::function<void(MenuItem&)> onChange)
{
    bool* target = &value;
    MenuItem* item = AddMenuItem(
        path, MenuItemType::Switch,
        [target, onChange](MenuItem& self, int direction)
        {
            // Either direction flips the value and 0 leaves it alone. Auto-repeat is off for this
            // item, since repeated calls would switch it back and forth.
            if (direction != 0)
            {
                *target = !*target;
                if (onChange)
                {
                    onChange(self);
                }
            }
        },
        false);
    // The shared unused item must not take on one variable's state, so it is left out. A real item
    // starts on the picture that matches the variable: 1 for true, 0 for false.
    if (item != NothingAdded())
    {
        item->m_currentState = value ? 1 : 0;
        item->m_switchUp = value;
    }
    return item;
}
} // namespace Engine::Menu
