// Menu items' pictures on a live scene: the picture per state (idle, pressed halves, transitions),
// the glow of the highlighted item only, the overlay-driven scale, decals, text anchors, the spin,
// and states or frames that are missing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/menu/MenuTransform.h"
#include "tests/engine/menu/MenuTestSupport.h"

namespace MenuTest
{
namespace
{
using Sprite = MenuItem::Sprite;

// Checks pictures by comparing the exact list of visible sprites, so a picture too many fails just
// as a missing one does.
class MenuItemTest : public MenuSceneTest
{
protected:
    void SetUp() override
    {
        MenuSceneTest::SetUp();
        m_group = ShownGroup("Items");
    }

    // The on-screen sprites among the item's pictures, decals included.
    static std::vector<Sprite*> Shown(MenuItem const& item)
    {
        std::vector<Sprite*> shown;
        auto add = [&shown](Sprite* sprite)
        {
            // A state need not have all its pictures; those it lacks may be null and are passed
            // over.
            if (sprite != nullptr && sprite->isVisible())
            {
                shown.push_back(sprite);
            }
        };
        for (MenuItem::ButtonState const& s : item.m_buttonStates)
        {
            // The order of this list fixes the order of the result. Expected lists in the tests
            // have to name the main picture first, then the overlay, then the decals, or they fail
            // with the right sprites on screen.
            for (Sprite* sprite : {s.m_normal, s.m_normalGlow, s.m_pressedLeft, s.m_pressedLeftGlow,
                                   s.m_pressedRight, s.m_pressedRightGlow, s.m_transitionNormal,
                                   s.m_transitionOverlay, s.m_overlay, s.m_pressedOverlay})
            {
                add(sprite);
            }
        }
        for (MenuItem::Decal const& decal : item.m_decals)
        {
            add(decal.m_sprite);
            add(decal.m_transitionSprite);
        }
        return shown;
    }

    // A prototype with a single state, so after a counted press the item is back on the same
    // pictures and the tests can keep using state 0.
    static MenuItem WithOverlay()
    {
        MenuItem item(b2Vec2(100.0f, -100.0f), 200.0f, 100.0f, MenuItem::RenderType::Textured, "", nullptr,
                      nullptr);
        MenuItem::TexturedState state;
        state.m_normalSprite = "MENU_TEST_OFF";
        state.m_pressedLeftSprite = "MENU_TEST_PRESSED_LEFT";
        state.m_pressedRightSprite = "MENU_TEST_PRESSED_RIGHT";
        state.m_overlaySprite = "MENU_TEST_OVERLAY";
        state.m_pressedOverlaySprite = "MENU_TEST_PRESSED_OVERLAY";
        // The shrink and the unequal x and y offsets give results that cannot be mistaken for one
        // another: 100 wide becomes 80, and the picture moves 3 right and 4 down.
        state.m_pressedScale = 0.8f;
        state.m_pressedOffset = b2Vec2(3.0f, -4.0f);
        state.m_zOrder = 2;
        state.m_overlayZOrder = 5;
        item.AddTexturedState(state);
        item.AddDecal("MENU_TEST_DECAL", b2Vec2(40.0f, 10.0f), b2Vec2(16.0f, 16.0f), 7, INT_MAX, 0,
                      Stage::Color3B{255, 255, 255});
        return item;
    }

    MenuGroup* m_group = nullptr;
};

// Goes through idle, left half, right half and idle again with one finger. Each step swaps the
// main picture and, where needed, the overlay, while the decal's sprite stays the same throughout.
TEST_F(MenuItemTest, EachStateShowsOnePictureItsOverlayAndItsDecals)
{
    MenuItem* item = m_group->AddMenuItem(WithOverlay(), 0);
    Frame();
    MenuItem::ButtonState const& s = item->m_buttonStates[0];
    EXPECT_EQ(Shown(*item), (std::vector<Sprite*>{s.m_normal, s.m_overlay, item->m_decals[0].m_sprite}));
    b2Vec2 const centre = item->GetPosition();
    EXPECT_FLOAT_EQ(s.m_normal->getPosition().x, centre.x);
    EXPECT_FLOAT_EQ(item->m_decals[0].m_sprite->getPosition().x, centre.x + 40.0f);
    EXPECT_NEAR(item->m_decals[0].m_sprite->getScaleX() * item->m_decals[0].m_sprite->getContentSize().width,
                16.0f, 0.01f);
    // The overlay's content size (256 x 128) scales the main picture (128 x 64), so both keep their
    // relative sizes: the main picture comes out half the item's width.
    EXPECT_NEAR(s.m_normal->getScaleX() * s.m_normal->getContentSize().width, 100.0f, 0.01f);
    // The overlay fills the item: a content width of 256 at scale 200 / 256 gives 200. The same
    // scale applied to the main picture's 128 gives the 100 checked above.
    EXPECT_NEAR(s.m_overlay->getScaleX() * s.m_overlay->getContentSize().width, 200.0f, 0.01f);

    // Pressed on the left half: the left picture and the pressed overlay, shrunk and moved.
    Touch('b', 1, centre - b2Vec2(50.0f, 0.0f));
    Frame();
    ASSERT_EQ(item->m_isPressed, 1);
    EXPECT_EQ(Shown(*item),
              (std::vector<Sprite*>{s.m_pressedLeft, s.m_pressedOverlay, item->m_decals[0].m_sprite}));
    EXPECT_FLOAT_EQ(s.m_pressedLeft->getPosition().x, centre.x + 3.0f);
    EXPECT_FLOAT_EQ(s.m_pressedLeft->getPosition().y, centre.y - 4.0f);
    // The idle width of 100 times the pressed scale of 0.8.
    EXPECT_NEAR(s.m_pressedLeft->getScaleX() * s.m_pressedLeft->getContentSize().width, 80.0f, 0.01f);
    // The decal takes the pressed offset of 3 but keeps its own offset of 40 unshrunk; scaled by
    // 0.8 it would be 32.
    EXPECT_FLOAT_EQ(item->m_decals[0].m_sprite->getPosition().x, centre.x + 3.0f + 40.0f) << "decals follow";
    // The finger crosses to the other half without lifting, so the press goes on and only the
    // picture changes sides.
    Touch('m', 1, centre + b2Vec2(50.0f, 0.0f));
    Frame();
    EXPECT_EQ(Shown(*item),
              (std::vector<Sprite*>{s.m_pressedRight, s.m_pressedOverlay, item->m_decals[0].m_sprite}));
    Touch('e', 1, centre + b2Vec2(50.0f, 0.0f));
    Frame();
    EXPECT_EQ(Shown(*item), (std::vector<Sprite*>{s.m_normal, s.m_overlay, item->m_decals[0].m_sprite}));
}

// While an item moves in, it uses a separate set of sprites for picture, overlay and decal and
// takes no input. The usual sprites come back when the movement is over.
TEST_F(MenuItemTest, ShowingAndHidingDrawTheTransitionPictures)
{
    MenuItem prototype = WithOverlay();
    auto* slide = new Engine::Menu::SlideTransform();
    slide->m_showDuration = slide->m_hideDuration = 0.5f;
    slide->m_offset = b2Vec2(-300.0f, 0.0f);
    prototype.SetTransform(slide);
    MenuItem* item = m_group->AddMenuItem(prototype, 0);
    Frame();
    ASSERT_TRUE(item->m_isShowing);
    MenuItem::ButtonState const& s = item->m_buttonStates[0];
    EXPECT_EQ(Shown(*item), (std::vector<Sprite*>{s.m_transitionNormal, s.m_transitionOverlay,
                                                  item->m_decals[0].m_transitionSprite}));
    EXPECT_FALSE(item->IsOverButton(item->GetPosition(), true)) << "no input while showing";
    // 40 frames are about 0.67 s, which is longer than the 0.5 s slide.
    Frames(40);
    EXPECT_TRUE(item->IsFullyShown());
    EXPECT_EQ(Shown(*item), (std::vector<Sprite*>{s.m_normal, s.m_overlay, item->m_decals[0].m_sprite}));
}

// The highlight is one class-wide pointer, so at most one item can glow. ForceIsHighlighted moves
// it, while SetIsHighlighted leaves it as it was.
TEST_F(MenuItemTest, OnlyTheHighlightedItemGlows)
{
    MenuItem* a = m_group->AddMenuItem(TexturedButton(b2Vec2(100.0f, -100.0f), 200.0f, 100.0f, nullptr), 0);
    MenuItem* b = m_group->AddMenuItem(TexturedButton(b2Vec2(400.0f, -100.0f), 200.0f, 100.0f, nullptr), 0);
    Frame();
    EXPECT_FALSE(a->m_buttonStates[0].m_normalGlow->isVisible());
    EXPECT_FALSE(b->m_buttonStates[0].m_normalGlow->isVisible());
    b->ForceIsHighlighted(true);
    Frames(10);
    Sprite* glow = b->m_buttonStates[0].m_normalGlow;
    EXPECT_TRUE(glow->isVisible());
    EXPECT_FALSE(a->m_buttonStates[0].m_normalGlow->isVisible());
    EXPECT_EQ(glow->GetBatchKey().m_blend.dst, Sprite::blendFunc_Additive.dst) << "the glow adds light";
    EXPECT_GE(glow->getScaleX(), b->m_buttonStates[0].m_normal->getScaleX());
    // Ten frames of 1/60 s at six radians a second bring the phase to 1 radian. It is counted from
    // the moment of the highlight, since nothing had advanced it before.
    EXPECT_NEAR(b->m_highlightPhase, 10.0f * 6.0f * kFrame, 1e-4f) << "six radians a second";
    b->SetIsHighlighted(); // kept as it is: no effect
    a->SetIsHighlighted();
    EXPECT_EQ(MenuItem::m_currentlyHighlightedMenuItem, b);
    b->ForceIsHighlighted(false);
    Frame();
    EXPECT_FALSE(glow->isVisible());
}

// Alignment 4 measures the text's offset from the item's centre; the other values tried here
// measure it from the left edge, 100 units to the left.
TEST_F(MenuItemTest, TextsAnchorAtTheCentreForAlignmentFourElseAtTheLeftEdge)
{
    MenuItem* item = m_group->AddMenuItem(MenuItem(b2Vec2(100.0f, -100.0f), 200.0f, 100.0f,
                                                   MenuItem::RenderType::TextOnly, "", nullptr, nullptr),
                                          0);
    MenuItem::Text text;
    text.m_text = "Label";
    text.m_offset = b2Vec2(10.0f, 5.0f);
    b2Vec2 const centre = item->GetPosition();
    text.m_alignment = 4;
    b2Vec2 const centred = item->GetTextPosition(text, centre, 0.0f);
    EXPECT_FLOAT_EQ(centred.x, centre.x + 10.0f);
    EXPECT_FLOAT_EQ(centred.y, centre.y + 5.0f);
    for (int alignment : {0, 3, 5, 8})
    {
        text.m_alignment = alignment;
        EXPECT_FLOAT_EQ(item->GetTextPosition(text, centre, 0.0f).x, centre.x - 100.0f + 10.0f) << alignment;
    }
    item->m_scale = 2.0f;
    text.m_alignment = 4;
    b2Vec2 const turned = item->GetTextPosition(text, centre, 90.0f);
    // The offset (10, 5) is about 11.18 long, so at scale 2 the text sits about 22.36 from the
    // centre. Only the distance is checked, which leaves the sense of the turn open.
    EXPECT_NEAR((turned - centre).Length(), 2.0f * text.m_offset.Length(), 1e-3f) << "scaled and turned";

    text.m_formatter = [](std::string const& s) { return s + "!"; };
    EXPECT_EQ(text.GetTextToDisplay(), "Label!");
    item->m_texts.push_back(text);
    // Placed after the label on purpose: if the empty text were drawn too, it would be the last
    // one formatted and the check below would not find the label.
    item->m_texts.push_back(MenuItem::Text()); // empty: draws nothing
    Frames(2);
    EXPECT_EQ(Engine::Debug::DebugDraw_c::GetLastFormattedText(), "Label!");
}

TEST_F(MenuItemTest, SpinTurnsOncePerTwoSecondsAtHalfATurnPerSecond)
{
    MenuItem* item =
        m_group->AddMenuItem(TexturedButton(b2Vec2(100.0f, -100.0f), 200.0f, 100.0f, nullptr), 0);
    item->m_spinRate = 0.5f;
    Frame();
    // Whole turns are dropped before the change to degrees. At 3 s the product is 1.5 turns, the
    // remainder 0.5, and the angle 180.
    float const expected = std::fmod(0.5f * Engine::Game_c::m_totalGameTime, 1.0f) * 360.0f;
    EXPECT_NEAR(item->m_buttonStates[0].m_normal->getRotation(), expected, 1e-3f);
}

// Three kinds of bad data side by side: frame names that do not exist, a state index past the end,
// and an item with no size and no states. All have to get through the frames without drawing or
// producing an invalid scale.
TEST_F(MenuItemTest, MissingFramesAndStatesDrawNothingAndDivideByNothing)
{
    MenuItem prototype(b2Vec2(100.0f, -100.0f), 200.0f, 100.0f, MenuItem::RenderType::Textured, "", nullptr,
                       nullptr);
    prototype.AddTexturedState("NO_SUCH_FRAME", "", "", "", 1.0f, 0, INT_MAX, 0, INT_MAX, INT_MAX);
    prototype.AddDecal("NO_SUCH_DECAL", b2Vec2(0.0f, 0.0f), b2Vec2(10.0f, 10.0f), 0, INT_MAX, 0,
                       Stage::Color3B{255, 255, 255});
    MenuItem* missing = m_group->AddMenuItem(prototype, 0);
    MenuItem* outside =
        m_group->AddMenuItem(TexturedButton(b2Vec2(400.0f, -100.0f), 200.0f, 100.0f, nullptr), 0);
    outside->m_currentState = 7;
    MenuItem* empty =
        m_group->AddMenuItem(MenuItem(b2Vec2(700.0f, -100.0f), 0.0f, 0.0f,
                                      MenuItem::RenderType::TexturedStatic, "", nullptr, nullptr),
                             0);
    Frames(3);
    EXPECT_FALSE(missing->m_buttonStates[0].m_normal->isVisible());
    EXPECT_FALSE(missing->m_decals[0].m_sprite->isVisible());
    // The sprites exist even though their frames were not found. With no content size to divide
    // by, a careless scale would come out as infinity or not-a-number.
    for (Sprite* sprite : {missing->m_buttonStates[0].m_normal, missing->m_decals[0].m_sprite})
    {
        EXPECT_FALSE(std::isnan(sprite->getScaleX()));
        EXPECT_FALSE(std::isinf(sprite->getScaleX()));
    }
    for (MenuItem::ButtonState const& s : outside->m_buttonStates)
    {
        EXPECT_FALSE(s.m_normal->isVisible()) << "a state index outside the list is no state";
    }
    // Called with the index still at 7, so it has to check the range before it reaches into the
    // list of states.
    outside->HideAllButtonTexturesForState();
    EXPECT_TRUE(empty->IsFullyShown());
}

// A hook that replaces or clears itself while it runs: it owns a token, and notes whether the token
// (its own captured state) died before it returned.
struct SelfReplacing_s
{
    // Makes a fresh token and resets the counters, so each case starts clean. The weak pointer
    // does not keep the token alive: once the hook and its copies are destroyed, it expires.
    static std::shared_ptr<int> Token()
    {
        auto token = std::make_shared<int>(7);
        s_token = token;
        s_calls = 0;
        s_diedWhileRunning = false;
        return token;
    }
    // Hooks call this after they have replaced themselves. It uses static data only, because the
    // captures of a hook destroyed too early could no longer be read.
    static void Returning()
    {
        ++s_calls;
        // The flag stays set once raised, so a later call with a living token cannot cover up an
        // earlier failure.
        s_diedWhileRunning = s_diedWhileRunning || s_token.expired();
    }
    static inline std::weak_ptr<int> s_token;
    static inline int s_calls = 0;
    static inline bool s_diedWhileRunning = false;
};

// Assigning to a std::function from inside its own call destroys the running closure unless the
// caller holds on to it. Each case makes one kind of hook do this and checks that its state lasted
// until it returned.
TEST_F(MenuItemTest, HooksThatReplaceOrClearThemselvesWhileRunningFinishOnTheirOwnState)
{
    struct Case_s
    {
        char const* name;
        bool hiddenGroup;                       // the item lives in a group not yet visible
        std::function<void(MenuItem&)> install; // puts the self-replacing hook on the stored item
        std::function<void(MenuItem&)> run;     // makes the item run it once
        // May run the item again to show that the replacement is what gets called now, and not the
        // old hook.
        std::function<bool(MenuItem&)> after;   // what the hook left behind
    };
    // Used by two cases, because a tick callback can be started by the frame tick and also by
    // showing the group.
    auto replaceTick = [](MenuItem& item)
    {
        item.m_tickCallback = [token = SelfReplacing_s::Token()](MenuItem& self, float)
        {
            // The old closure would die at this assignment if the item were calling its member
            // directly. The replacement marks the item with sort order 2 so that the next tick can
            // be recognised.
            self.m_tickCallback = [](MenuItem& other, float) { other.m_sortOrder = 2; };
            SelfReplacing_s::Returning();
        };
    };
    std::vector<Case_s> const cases = {
        {"a tick callback that replaces itself", false, replaceTick, [](MenuItem&) { Frame(); },
         [](MenuItem& item)
         {
             Frame();
             return item.m_sortOrder == 2;
         }},
        {"a tick callback that clears itself", false,
         [](MenuItem& item)
         {
             item.m_tickCallback = [token = SelfReplacing_s::Token()](MenuItem& self, float)
             {
                 self.m_tickCallback = nullptr;
                 SelfReplacing_s::Returning();
             };
         },
         [](MenuItem&) { Frame(); }, [](MenuItem& item) { return !item.m_tickCallback; }},
        {"a tick callback run by its group's show", true, replaceTick,
         [](MenuItem& item) { item.m_group->SetVisible(true, 0.0f, false); },
         [](MenuItem& item) { return static_cast<bool>(item.m_tickCallback); }},
        {"the callback RefreshData runs, replacing itself", false,
         [](MenuItem& item)
         {
             item.m_callback = [token = SelfReplacing_s::Token()](MenuItem& self, int)
             {
                 self.m_callback = [](MenuItem& other, int) { other.m_sortOrder = 3; };
                 SelfReplacing_s::Returning();
             };
         },
         [](MenuItem& item) { item.RefreshData(); },
         [](MenuItem& item)
         {
             item.RefreshData();
             return item.m_sortOrder == 3;
         }},
        {"a text formatter that replaces itself", false,
         [](MenuItem& item)
         {
             MenuItem::Text text;
             text.m_text = "Label";
             item.m_texts.push_back(text);
             // A formatter receives only the string, so it needs its own pointer to the stored
             // item to be able to replace itself.
             MenuItem* stored = &item;
             item.m_texts.front().m_formatter =
                 [stored, token = SelfReplacing_s::Token()](std::string const& s)
             {
                 stored->m_texts.front().m_formatter = [](std::string const& t) { return t + "?"; };
                 SelfReplacing_s::Returning();
                 // The argument is read after the replacement, so the string passed in has to
                 // outlive that step as well.
                 return s + "!";
             };
         },
         [](MenuItem& item) { EXPECT_EQ(item.m_texts.front().GetTextToDisplay(), "Label!"); },
         [](MenuItem& item) { return item.m_texts.front().GetTextToDisplay() == "Label?"; }},
    };
    for (Case_s const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The hidden group is only added, so its item's first tick callback comes from SetVisible
        // in the run step and not from a frame.
        MenuGroup* group = c.hiddenGroup
                               ? Menus().AddMenuGroup(c.name, b2Vec2(0.0f, kWindowHeight), kWindowWidth,
                                                      kWindowHeight, MenuGroup::RenderType::None, 1)
                               : ShownGroup(c.name);
        MenuItem* item = group->AddMenuItem(MenuItem(b2Vec2(100.0f, -100.0f), 200.0f, 100.0f,
                                                     MenuItem::RenderType::TextOnly, "", nullptr, nullptr),
                                            0);
        c.install(*item);
        c.run(*item);
        EXPECT_EQ(SelfReplacing_s::s_calls, 1);
        EXPECT_FALSE(SelfReplacing_s::s_diedWhileRunning) << "its state was freed under it";
        // The other half of the rule: the old hook must not die early, but it must not be kept for
        // good either. A copy left behind somewhere would hold the token and fail here.
        EXPECT_TRUE(SelfReplacing_s::s_token.expired()) << "the replaced hook is gone once it returned";
        EXPECT_TRUE(c.after(*item));
    }
}
} // namespace
} // namespace MenuTest
