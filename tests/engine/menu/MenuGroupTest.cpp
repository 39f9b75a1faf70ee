// Menu groups and the manager on a live scene: delayed shows and hides, the disabled group, page
// changes that wait for the previous group, SetVisible with and without delay, the textured
// background of a hidden group, the walk orders by sort key, recursive hides over looping targets,
// and what goes with the scene: groups, items, shared transforms, the item statics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/menu/MenuTransform.h"
#include "tests/engine/menu/MenuTestSupport.h"

namespace MenuTest
{
namespace
{
using Engine::Menu::SlideTransform;

// Supplies groups without a background, items that log their ticks, and slides of a chosen length,
// so that the tests can tell in which frame a group shows, hides or ticks.
class MenuGroupTest : public MenuSceneTest
{
protected:
    static MenuGroup* Group(std::string const& name, int key = 0)
    {
        // The group hangs from the window's top left corner, so items inside it have negative y,
        // as in (10, -10).
        return Menus().AddMenuGroup(name, b2Vec2(0.0f, kWindowHeight), kWindowWidth, kWindowHeight,
                                    MenuGroup::RenderType::None, key);
    }

    // A stored text-only item that records the frames it was ticked in.
    static MenuItem* Counted(MenuGroup* group, std::vector<std::string>* log, std::string const& tag)
    {
        MenuItem prototype(b2Vec2(10.0f, -10.0f), 50.0f, 50.0f, MenuItem::RenderType::TextOnly, "", nullptr,
                           nullptr);
        // The log is held by pointer and may be null, for tests that need only the item; a log
        // that is given must live as long as the item can tick.
        prototype.m_tickCallback = [log, tag](MenuItem&, float)
        {
            if (log != nullptr)
            {
                log->push_back(tag);
            }
        };
        // The group stores its own item made from the prototype, and tests must watch the returned
        // one, not the local.
        return group->AddMenuItem(prototype, 0);
    }

    // A slide that hides in hideSeconds.
    static SlideTransform* Slide(float hideSeconds)
    {
        // Handed to SetTransform and not deleted by the tests: a transform may be shared by
        // several items and goes with the scene.
        auto* slide = new SlideTransform();
        slide->m_showDuration = 0.1f;
        slide->m_hideDuration = hideSeconds;
        slide->m_offset = b2Vec2(-300.0f, 0.0f);
        return slide;
    }
};

TEST_F(MenuGroupTest, AShowCancelledByAHideBeforeItsDelayNeverHappens)
{
    MenuGroup* group = Group("A");
    MenuItem* item = Counted(group, nullptr, "");
    group->ShowMenu(0.5f);
    Frames(10);
    group->HideMenu();
    // Runs well past the moment the delayed show would have come. Checking each frame also catches
    // a show that lasts a single frame.
    for (int i = 0; i < 60; ++i)
    {
        Frame();
        ASSERT_FALSE(item->m_isVisible) << "frame " << i;
    }
    EXPECT_TRUE(group->IsFullyHidden());

    group->m_isEnabled = false;
    group->ShowMenu(0.5f);
    // The second request has no delay, so neither a waiting nor an immediate show may get through.
    group->ShowMenu(0.0f);
    EXPECT_EQ(group->m_showDelay, 0.0f) << "a disabled group cancels its delays";
    EXPECT_FALSE(group->m_showRequested);
    Frames(40);
    EXPECT_FALSE(item->m_isVisible);
}

TEST_F(MenuGroupTest, ChangingPagesWaitsForThePreviousGroupToHide)
{
    MenuGroup* a = Group("A");
    MenuGroup* b = Group("B");
    MenuItem prototype(b2Vec2(10.0f, -10.0f), 50.0f, 50.0f, MenuItem::RenderType::TextOnly, "", nullptr,
                       nullptr);
    // A hides more slowly than B, so the wait measured below is long enough to see and belongs to
    // A.
    prototype.SetTransform(Slide(0.25f));
    MenuItem* itemA = a->AddMenuItem(prototype, 0);
    MenuItem prototypeB(b2Vec2(10.0f, -10.0f), 50.0f, 50.0f, MenuItem::RenderType::TextOnly, "", nullptr,
                        nullptr);
    prototypeB.SetTransform(Slide(0.1f));
    MenuItem* itemB = b->AddMenuItem(prototypeB, 0);
    a->ShowMenu(0.0f);
    Frames(20);
    ASSERT_TRUE(a->IsFullyShown());

    a->ChangeGroupTo("B");
    // B remembers the group it replaces, which is how its show can wait for that group to hide.
    EXPECT_EQ(b->m_previousGroup, a);
    int hiddenAt = -1;
    int showingAt = -1;
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame();
        if (hiddenAt < 0 && itemA->IsFullyHidden())
        {
            hiddenAt = frame;
        }
        if (showingAt < 0 && itemB->m_isShowing)
        {
            showingAt = frame;
        }
    }
    // Without this check a run in which A never hid could pass: -1 + 1 equals 0, the value for B
    // showing in the first frame.
    ASSERT_GE(hiddenAt, 0);
    EXPECT_EQ(showingAt, hiddenAt + 1) << "B starts on the first tick after A is fully hidden";
    EXPECT_TRUE(b->IsFullyShown());
    EXPECT_EQ(b->m_previousGroup, nullptr) << "forgotten once fully shown";

    b->ShowMenu(0.0f);
    Frame();
    // Set by hand, as B has already finished showing; it is reset below so that the real page
    // changes that follow start from a true state.
    b->m_isShowing = true; // B showing and changing to itself: nothing happens
    b->ChangeGroupTo("B");
    EXPECT_FALSE(b->m_hideRequested);
    b->m_isShowing = false;

    b->ChangeGroupTo(MenuGroup::CLOSE_MENU_GROUP);
    Frames(20);
    EXPECT_TRUE(b->IsFullyHidden());
    EXPECT_TRUE(a->IsFullyHidden()) << "closing opens nothing";
    b->ShowMenu(0.0f);
    Frames(20);
    // The current group is hidden whether or not the target exists, so a wrong name leaves no menu
    // open.
    b->ChangeGroupTo("NoSuchGroup");
    Frames(20);
    EXPECT_TRUE(b->IsFullyHidden()) << "an unknown target only hides";
}

TEST_F(MenuGroupTest, SetVisibleSwitchesItemsAtOnceOrAfterItsDelay)
{
    MenuGroup* group = Group("A");
    MenuItem* item = Counted(group, nullptr, "");
    group->SetVisible(true, 0.0f, false);
    EXPECT_TRUE(item->m_isVisible) << "in the same call";
    EXPECT_TRUE(group->m_isVisible);
    group->SetVisible(false, 0.25f, false);
    int goneAt = -1;
    for (int frame = 0; frame < 30 && goneAt < 0; ++frame)
    {
        Frame();
        // Holds the first frame after which the item is gone and ends the loop; it stays -1 if
        // that never happens.
        goneAt = item->m_isVisible ? -1 : frame;
    }
    // Frames count from 0, so goneAt + 1 frames have passed. The delay can end inside a frame,
    // hence one and a half frames of slack.
    EXPECT_NEAR((goneAt + 1) * kFrame, 0.25f, 1.5f * kFrame);
}

TEST_F(MenuGroupTest, AHiddenTexturedGroupHidesItsBackgroundAndTicksNoItems)
{
    MenuGroup* group = Group("A");
    group->AddTexturedState("MENU_TEST_BACKGROUND", "MENU_TEST_OVERLAY");
    // The group was made without a background; adding a textured state is what turns it into a
    // textured one.
    ASSERT_EQ(group->m_renderType, MenuGroup::RenderType::Textured);
    std::vector<std::string> log;
    Counted(group, &log, "item");
    group->ShowMenu(0.0f);
    Frames(3);
    ASSERT_TRUE(group->m_backgroundSprite->isVisible());
    ASSERT_TRUE(group->m_overlaySprite->isVisible());
    Engine::AdvancedSprite::AdvancedSprite_c* background = group->m_backgroundSprite;
    // The sprite is placed by its centre, while the group is placed by its top left corner.
    EXPECT_FLOAT_EQ(background->getPosition().x, kWindowWidth / 2.0f);
    EXPECT_FLOAT_EQ(background->getPosition().y, kWindowHeight / 2.0f);
    EXPECT_NEAR(background->getScaleX() * background->getContentSize().width, kWindowWidth, 0.5f)
        << "scaled to fill the group";
    group->HideMenu();
    Frame();
    // The hide needs one frame to take effect, so whatever was logged up to then is dropped.
    log.clear();
    Frames(5);
    EXPECT_FALSE(background->isVisible());
    EXPECT_FALSE(group->m_overlaySprite->isVisible());
    EXPECT_TRUE(log.empty()) << "a hidden group ticks no items";
}

TEST_F(MenuGroupTest, GroupsTickByAscendingKeyAndLastAddedFirstAndANameTakenTwiceKeepsTicking)
{
    std::vector<std::string> log;
    for (auto const& [name, key] : std::vector<std::pair<std::string, int>>{
             {"k5a", 5}, {"k0a", 0}, {"km1", -1}, {"k0b", 0}, {"k5b", 5}, {"dup", 0}, {"dup", 0}})
    {
        MenuGroup* group = Group(name, key);
        // The count after adding is part of the tag, so the two groups named "dup" can be told
        // apart as dup6 and dup7.
        Counted(group, &log, name + std::to_string(Menus().GetGroupCount()));
        // Only a visible group ticks its items, so each one is shown before the frame is logged.
        group->SetVisible(true, 0.0f, false);
    }
    log.clear();
    Frame();
    // Keys ascend: -1, then 0, then 5. Within key 0 the later group comes first: dup7, dup6, k0b4,
    // k0a2.
    EXPECT_EQ(log, (std::vector<std::string>{"km13", "dup7", "dup6", "k0b4", "k0a2", "k5b5", "k5a1"}));
    MenuGroup* named = Menus().FindMenuGroup("dup");
    ASSERT_NE(named, nullptr);
    // Each "dup" holds its own single item: the second call made a new group and did not add to
    // the first.
    EXPECT_EQ(named->GetItemCount(), 1u);
    EXPECT_EQ(Menus().FindMenuGroup("none"), nullptr);

    // Items of one group: keys from the highest, last stored first.
    MenuGroup* group = Group("items");
    std::vector<std::string> order;
    for (auto const& [tag, key] :
         std::vector<std::pair<std::string, int>>{{"a0", 0}, {"b2", 2}, {"c0", 0}, {"d1", 1}})
    {
        MenuItem prototype;
        // The capture is written as tag = tag because a structured binding cannot be captured by
        // its plain name before C++20.
        prototype.m_tickCallback = [&order, tag = tag](MenuItem&, float) { order.push_back(tag); };
        group->AddMenuItem(prototype, key);
    }
    group->SetVisible(true, 0.0f, false);
    order.clear();
    Frame();
    // Items tick in the opposite key direction to groups: 2, 1, then 0, and of the two with key 0
    // the later one first.
    EXPECT_EQ(order, (std::vector<std::string>{"b2", "d1", "c0", "a0"}));
    std::vector<std::string> visits;
    group->ForEachMenuItem(
        [&visits, &order](MenuItem& item)
        {
            // An item does not carry its tag, so its callback is run to log it and the one entry
            // is read back.
            order.clear();
            item.m_tickCallback(item, 0.0f);
            visits.push_back(order.front());
        });
    // ForEachMenuItem walks in exactly the reverse of the tick order.
    EXPECT_EQ(visits, (std::vector<std::string>{"a0", "c0", "d1", "b2"}));
}

TEST_F(MenuGroupTest, HideMenuRecursiveVisitsEachGroupOnceOverLoopingTargets)
{
    MenuGroup* a = Group("A");
    MenuGroup* b = Group("B");
    MenuGroup* c = Group("C");
    auto link = [](MenuGroup* from, std::string const& to)
    {
        MenuItem prototype(b2Vec2(0.0f, 0.0f), 10.0f, 10.0f, MenuItem::RenderType::TextOnly, to, nullptr,
                           nullptr);
        from->AddMenuItem(prototype, 0);
    };
    // The targets form a loop from A to B and back, and C points to itself, so a walk that did not
    // notice groups already visited would never end. The last two targets lead to no group and
    // must be passed over.
    link(a, "B");
    link(b, "A");
    link(b, "C");
    link(c, "C");
    link(c, "Nowhere");
    link(c, MenuGroup::CLOSE_MENU_GROUP);
    for (MenuGroup* group : {a, b, c})
    {
        group->SetVisible(true, 0.0f, false);
    }
    a->HideMenuRecursive();
    // The requests are set within the call itself, before any frame runs.
    EXPECT_TRUE(a->m_hideRequested);
    EXPECT_TRUE(b->m_hideRequested);
    EXPECT_TRUE(c->m_hideRequested);
    Frames(3);
    EXPECT_TRUE(a->IsFullyHidden() && b->IsFullyHidden() && c->IsFullyHidden());
}

TEST_F(MenuGroupTest, EnablingAnItemInAHiddenGroupWaitsForTheGroupsShow)
{
    MenuGroup* group = Group("A");
    MenuItem* item = group->AddMenuItem(TexturedButton(b2Vec2(10.0f, -10.0f), 100.0f, 50.0f, nullptr), 0);
    // Disabling and enabling again must not act as a show: the item's state still follows its
    // hidden group.
    item->SetIsDisabled(true);
    item->SetIsDisabled(false);
    EXPECT_FALSE(item->m_isVisible) << "the hidden group does not tick it, so it must not show";
    EXPECT_FALSE(item->m_buttonStates[0].m_normal->isVisible());
    group->ShowMenu(0.0f);
    Frame();
    EXPECT_TRUE(item->IsFullyShown()) << "it shows with its group";
    item->SetIsDisabled(true);
    EXPECT_FALSE(item->m_buttonStates[0].m_normal->isVisible());
    group->ShowMenu(0.0f);
    Frame();
    EXPECT_FALSE(item->m_isVisible) << "a disabled item never shows";
    // If a disabled item counted as not shown, a group holding one would never finish showing.
    EXPECT_TRUE(group->IsFullyShown()) << "disabled items count as shown";
    item->SetIsDisabled(false);
    EXPECT_TRUE(item->m_isVisible) << "in a visible group it shows at once";
}

// Items, shared transforms and the statics go with the layer, after the scene release has freed the
// sprites; the sanitized tree checks that nothing is freed twice or read after it went.
TEST(MenuOwnershipTest, EverythingGoesWithTheSceneAndTheStaticsAreCleared)
{
    // The second run builds on whatever the first scene left behind, and also removes one item's
    // decals before the scene goes.
    for (int run = 0; run < 2; ++run)
    {
        MenuScene scene;
        ASSERT_TRUE(scene.IsReady());
        MenuGroup* a = MenuScene::Menus().AddMenuGroup("A", b2Vec2(0.0f, kWindowHeight), 1024.0f, 768.0f,
                                                       MenuGroup::RenderType::Debug, 0);
        // Never shown, so the scene also has to release a group whose items stayed hidden.
        MenuGroup* b = MenuScene::Menus().AddMenuGroup("B", b2Vec2(0.0f, kWindowHeight), 1024.0f, 768.0f,
                                                       MenuGroup::RenderType::None, 3);
        MenuItem prototype(b2Vec2(10.0f, -10.0f), 100.0f, 50.0f, MenuItem::RenderType::Textured, "", nullptr,
                           nullptr);
        prototype.AddTexturedState("MENU_TEST_OFF", "MENU_TEST_PRESSED_LEFT", "MENU_TEST_OVERLAY", "", 1.0f,
                                   0, INT_MAX, 1, INT_MAX, INT_MAX);
        prototype.AddDecal("MENU_TEST_DECAL", b2Vec2(5.0f, 5.0f), b2Vec2(16.0f, 16.0f), 2, INT_MAX, 0,
                           Stage::Color3B{255, 0, 0});
        prototype.SetTransform(new SlideTransform()); // one transform, three stored items in two groups
        MenuItem* first = a->AddMenuItem(prototype, 0);
        a->AddMenuItem(prototype, 1);
        b->AddMenuItem(prototype, 0);
        a->AddTexturedState("MENU_TEST_BACKGROUND", "");
        a->ShowMenu(0.0f);
        MenuScene::Frames(3);
        // Leaves both statics pointing at an item of the scene that is about to go; unless they
        // were cleared, they would dangle into the next scene.
        first->ForceIsHighlighted(true);
        MenuItem::m_mutualButtonLock = first;
        if (run == 1)
        {
            // Only this item loses its decals; the others made from the same prototype keep theirs
            // until the scene is released.
            first->RemoveAllDecals();
        }
    }
    EXPECT_EQ(MenuItem::m_currentlyHighlightedMenuItem, nullptr);
    EXPECT_EQ(MenuItem::m_mutualButtonLock, nullptr);
}
} // namespace
} // namespace MenuTest
