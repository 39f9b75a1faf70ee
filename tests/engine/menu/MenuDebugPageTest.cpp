// Debug menu pages on a live scene: pages made along a path with their change-menu and "Back"
// buttons, the two-column layout, the float, int, unsigned and bool tweaks, bad paths, and pages that
// go with their scene's menus and are built again in the next scene.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/menu/StandardDebugMenuPage.h"
#include "tests/engine/menu/MenuTestSupport.h"

namespace MenuTest
{
namespace
{
using Engine::Menu::StandardDebugMenuPage;
using Type = StandardDebugMenuPage::MenuItemType;

// Adds two readers to the live menu scene: Items turns a page into a list of strings that can be
// compared whole, and Shown gives the text an item would draw.
class MenuDebugPageTest : public MenuSceneTest
{
protected:
    // The labels and targets of a page's items in sort order.
    static std::vector<std::string> Items(std::string const& page)
    {
        std::vector<std::string> out;
        StandardDebugMenuPage* found = StandardDebugMenuPage::FindPage(page);
        // An unknown page, or one without a group, gives an empty list, so a wrong page name fails
        // the comparison instead of crashing.
        if (found == nullptr || found->m_group == nullptr)
        {
            return out;
        }
        found->m_group->ForEachMenuItemInSortOrder(
            [&out](MenuItem& item) {
                // An item that changes menus reads "label>target", such as "Back>A"; one without a
                // target is its label alone.
                out.push_back(item.m_texts.at(0).m_text +
                              (item.m_targetGroup.empty() ? "" : ">" + item.m_targetGroup));
            });
        return out;
    }

    static std::string Shown(MenuItem const& item) { return item.m_texts.at(0).GetTextToDisplay(); }
};

TEST_F(MenuDebugPageTest, APathMakesItsPagesWithLinksAndBackButtons)
{
    // The last part of the path names the item and the parts before it name pages, so this makes A
    // and B and puts "Go" on B.
    MenuItem* go = StandardDebugMenuPage::AddMenuItem("A/B/Go", Type::Button, nullptr, false);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(StandardDebugMenuPage::GetPageCount(), 2u);
    // A top page's "Back" leads to "DebugTab", a nested page's to its parent. "Back" sorts last
    // even though the page had it before later items were added.
    EXPECT_EQ(Items("A"), (std::vector<std::string>{"B>B", "Back>DebugTab"}));
    EXPECT_EQ(Items("B"), (std::vector<std::string>{"Go", "Back>A"}));
    EXPECT_FALSE(go->m_autoRepeat);
    EXPECT_EQ(go->m_sortOrder, 0);
    StandardDebugMenuPage* a = StandardDebugMenuPage::FindPage("A");
    EXPECT_EQ(a->m_group, Menus().FindMenuGroup("A"));
    EXPECT_TRUE(a->m_group->m_activeWhilePaused);
    EXPECT_EQ(go->m_buttonStates.size(), 1u);
    EXPECT_FLOAT_EQ(go->m_alpha, 0.7f);
    EXPECT_EQ(go->m_renderType, MenuItem::RenderType::Textured);

    // The page's buttons are live: "Back" on B changes to A.
    MenuGroup* b = Menus().FindMenuGroup("B");
    b->ShowMenu(0.0f);
    Frames(2);
    ASSERT_TRUE(b->IsFullyShown());
    MenuItem* back = nullptr;
    b->ForEachMenuItem(
        [&back](MenuItem& item)
        {
            if (item.m_targetGroup == "A")
            {
                back = &item;
            }
        });
    ASSERT_NE(back, nullptr);
    b2Vec2 const at = back->GetPosition();
    // Press and release need a frame between them so that the button sees both. The three frames
    // after the release let B hide first and A show after it.
    Touch('b', 1, at);
    Frame();
    Touch('e', 1, at);
    Frames(3);
    EXPECT_TRUE(b->IsFullyHidden());
    EXPECT_TRUE(a->m_group->IsFullyShown());

    // A switch gets two states, a rocker one state and a call with 0.
    int refreshed = 0;
    // The callback counts only calls with 0, so the count of 1 comes from adding the item, before
    // anyone has pressed it.
    MenuItem* rocker = StandardDebugMenuPage::AddMenuItem(
        "A/B/Rock", Type::Rocker, [&refreshed](MenuItem&, int d) { refreshed += d == 0 ? 1 : 0; }, true);
    EXPECT_TRUE(rocker->m_isRocker);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(
        StandardDebugMenuPage::AddMenuItem("A/Flip", Type::Switch, nullptr, false)->m_buttonStates.size(),
        2u);
}

TEST_F(MenuDebugPageTest, AFullColumnStartsTheNextOne)
{
    std::vector<MenuItem*> items;
    for (int i = 0; i < 14; ++i)
    {
        // The labels run from "ItemA" to "ItemN", so the 14 items have distinct names.
        items.push_back(StandardDebugMenuPage::AddMenuItem("Page/Item" + std::string(1, char('A' + i)),
                                                           Type::Button, nullptr, false));
    }
    StandardDebugMenuPage const* page = StandardDebugMenuPage::FindPage("Page");
    ASSERT_NE(page, nullptr);
    float const step = page->m_itemHeight + page->m_itemSpacing;
    EXPECT_FLOAT_EQ(items[0]->m_position.x, page->m_columnStart);
    // Positions run downwards from the group's top edge, so y is negative and falls by one step,
    // 60 px, per item.
    EXPECT_FLOAT_EQ(items[0]->m_position.y, -page->m_columnStart);
    EXPECT_FLOAT_EQ(items[1]->m_position.y, -page->m_columnStart - step);
    int firstOfSecond = -1;
    for (int i = 0; i < 14 && firstOfSecond < 0; ++i)
    {
        // Stays -1 while items are still in the first column; the first one further right ends the
        // loop.
        firstOfSecond = items[i]->m_position.x > page->m_columnStart ? i : -1;
    }
    // 50 px items 10 px apart from y = -40 down to the limit 50 - 768 + 10: twelve to a column.
    EXPECT_EQ(firstOfSecond, 12);
    EXPECT_FLOAT_EQ(items[12]->m_position.x, page->m_columnStart + page->m_itemWidth + page->m_margin);
    EXPECT_FLOAT_EQ(items[12]->m_position.y, -page->m_columnStart);
    EXPECT_FLOAT_EQ(items[13]->m_position.y, -page->m_columnStart - step);
}

TEST_F(MenuDebugPageTest, TweaksStepClampAndShowTheirValues)
{
    float f = 0.95f;
    MenuItem* fi = StandardDebugMenuPage::AddFloatTweakMenu("T/Float", f, 2, 0.0f, 1.0f, 0.1f, nullptr);
    // 0.95 + 0.1 would be 1.05, so the maximum takes over. That makes the exact comparison below
    // valid, and the 2 passed above gives the two decimals in "1.00".
    fi->ExecuteMenuItem(1);
    EXPECT_EQ(f, 1.0f) << "clamped";
    EXPECT_EQ(Shown(*fi), "Float1.00");

    unsigned int u = 5;
    int changes = 0;
    // The tweak changes the caller's variable itself, so the variable has to outlive the item's
    // calls.
    MenuItem* ui = StandardDebugMenuPage::AddIntTweakMenu("T/Unsigned", u, 5u, 10u, 1,
                                                          [&changes](MenuItem&) { ++changes; });
    ui->ExecuteMenuItem(-1);
    EXPECT_EQ(u, 0u) << "below its minimum an unsigned tweak drops to 0";
    EXPECT_EQ(Shown(*ui), "Unsigned0");
    EXPECT_EQ(changes, 1) << "no change call for the refresh";

    int i = 0;
    MenuItem* ii = StandardDebugMenuPage::AddIntTweakMenu("T/Int", i, INT_MIN, INT_MAX, 1 << 30, nullptr);
    // A held rocker's largest steps: worked out in 64 bits, then clamped.
    ii->ExecuteMenuItem(MenuItem::kMaxRepeatMultiplier);
    EXPECT_EQ(i, INT_MAX);
    // From INT_MAX to INT_MIN is just under four steps of 1 << 30. Two calls are made so that the
    // result does not hang on one held step covering the whole way.
    ii->ExecuteMenuItem(-MenuItem::kMaxRepeatMultiplier);
    ii->ExecuteMenuItem(-MenuItem::kMaxRepeatMultiplier);
    EXPECT_EQ(i, INT_MIN);
    unsigned int big = 4000000000u;
    MenuItem* bi = StandardDebugMenuPage::AddIntTweakMenu("T/Big", big, 0u, UINT_MAX, INT_MAX, nullptr);
    // Even a single step of INT_MAX from 4000000000 passes UINT_MAX, so 32-bit arithmetic would
    // wrap to a small number instead of stopping at the maximum.
    bi->ExecuteMenuItem(MenuItem::kMaxRepeatMultiplier);
    EXPECT_EQ(big, UINT_MAX);

    bool flag = true;
    MenuItem* bo = StandardDebugMenuPage::AddBoolTweakMenu("T/Bool", flag, nullptr);
    // The switch takes its starting state from the variable: true gives state 1, the up position.
    EXPECT_EQ(bo->m_currentState, 1);
    EXPECT_TRUE(bo->m_switchUp);
    EXPECT_FALSE(bo->m_autoRepeat);
    bo->ExecuteMenuItem(1);
    EXPECT_FALSE(flag);
    bo->RefreshData();
    EXPECT_FALSE(flag) << "the refresh changes nothing";
}

TEST_F(MenuDebugPageTest, BadPathsAddNothingAndDoNotCrash)
{
    std::string deep;
    for (int i = 0; i < 50; ++i)
    {
        deep += "L" + std::to_string(i) + "/";
    }
    // Each path has an empty part or names no page at all.
    for (std::string const& path : {std::string(""), std::string("/"), std::string("A//B"), std::string("A/"),
                                    std::string("Single"), std::string("/A")})
    {
        MenuItem* item = StandardDebugMenuPage::AddMenuItem(path, Type::Button, nullptr, false);
        EXPECT_NE(item, nullptr) << path;
        // The caller still gets an item it can write to, but one that belongs to no group.
        EXPECT_EQ(item->m_group, nullptr) << "nothing added for \"" << path << "\"";
    }
    // A bad path is refused as a whole: "A//B" does not leave a page "A" behind.
    EXPECT_EQ(StandardDebugMenuPage::GetPageCount(), 0u);
    MenuItem* leaf = StandardDebugMenuPage::AddMenuItem(deep + "Leaf", Type::Button, nullptr, false);
    EXPECT_NE(leaf->m_group, nullptr);
    EXPECT_EQ(StandardDebugMenuPage::GetPageCount(), 50u);
    EXPECT_EQ(Items("L49"), (std::vector<std::string>{"Leaf", "Back>L48"}));
    // Runs the scene with the 50 nested pages in place.
    Frames(2);
}

// Pages go with the menus of their scene, and the next scene builds them again in its own menus.
TEST(MenuDebugPageSceneTest, PagesGoWithTheirSceneAndAreBuiltAgainInTheNext)
{
    {
        MenuScene scene;
        ASSERT_TRUE(scene.IsReady());
        StandardDebugMenuPage::AddMenuItem("Dbg/Go", Type::Button, nullptr, false);
        EXPECT_EQ(StandardDebugMenuPage::GetPageCount(), 1u);
    }
    EXPECT_EQ(StandardDebugMenuPage::GetPageCount(), 0u) << "the page table empties with the scene's menus";
    MenuScene next;
    ASSERT_TRUE(next.IsReady());
    MenuItem* again = StandardDebugMenuPage::AddMenuItem("Dbg/Go", Type::Button, nullptr, false);
    ASSERT_NE(again->m_group, nullptr);
    // Looked up in the new scene's menus, so the item cannot have landed in a group of the scene
    // that went.
    EXPECT_EQ(again->m_group, MenuScene::Menus().FindMenuGroup("Dbg"));
    // "Go" and its page's "Back", each there once.
    EXPECT_EQ(again->m_group->GetItemCount(), 2u);
}
} // namespace
} // namespace MenuTest
