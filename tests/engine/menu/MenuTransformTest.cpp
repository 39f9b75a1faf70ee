// Show/hide transforms stepped by hand on items: the slide's delay, linear path and interrupted hide,
// the fade, the rotate-and-scale spring, leaders (and leader chains that loop), the drag-on track
// under a finger, and durations or tracks of 0.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/menu/MenuTransform.h"
#include "tests/engine/menu/MenuTestSupport.h"

namespace MenuTest
{
namespace
{
using Engine::Menu::DragOnTransform;
using Engine::Menu::FadeTransform;
using Engine::Menu::RotateAndScaleTransform;
using Engine::Menu::SlideTransform;

constexpr float kStep = 0.0625f; // exact in binary, so the delays and durations land on whole steps

// Steps the transforms directly through ShowInitalise/ShowTick and HideInitalise/HideTick, so
// progress depends only on the time each test passes in. The drag test is the exception: it needs
// real touches and runs whole scene frames.
class MenuTransformTest : public MenuSceneTest
{
protected:
    // A text-only item in a visible group at the window's top-left, with the transform attached.
    MenuItem* Item(Engine::Menu::Transform_i* transform, b2Vec2 position = b2Vec2(100.0f, -100.0f))
    {
        // The group is made on the first call and shared by later ones, so a leader and its
        // follower sit in the same group. The single frame lets the shown group become visible
        // before an item is added.
        if (m_group == nullptr)
        {
            m_group = ShownGroup("T");
            Frame();
        }
        MenuItem prototype(position, 100.0f, 50.0f, MenuItem::RenderType::TextOnly, "", nullptr, nullptr);
        // The tests keep using the raw transform pointer after this prototype has gone, and expect
        // it to move the item returned by AddMenuItem, not the prototype.
        prototype.SetTransform(transform);
        return m_group->AddMenuItem(prototype, 0);
    }
    MenuGroup* m_group = nullptr;
};

TEST_F(MenuTransformTest, ASlideWaitsItsDelayThenMovesLinearlyHome)
{
    auto* slide = new SlideTransform();
    slide->m_showDelay = 0.25f;
    slide->m_showDuration = 0.25f;
    slide->m_offset = b2Vec2(-300.0f, 0.0f);
    MenuItem* item = Item(slide);
    slide->ShowInitalise();
    // Three steps add up to 0.1875 s, still short of the 0.25 s delay.
    for (int step = 1; step <= 3; ++step)
    {
        EXPECT_FALSE(slide->ShowTick(kStep));
        EXPECT_FALSE(item->m_isVisible) << "invisible while the delay runs, step " << step;
    }
    // The step that meets the delay exactly goes on: progress 1, 2, 3, 4 steps of 0.25 s.
    for (int step = 1; step <= 4; ++step)
    {
        bool const done = slide->ShowTick(kStep);
        EXPECT_TRUE(item->m_isVisible);
        // The offset shrinks in proportion to the time left: x is -125, -50, 25 and then 100, the
        // item's own position.
        EXPECT_FLOAT_EQ(item->m_position.x, 100.0f - 300.0f * (1.0f - step * kStep / 0.25f))
            << "step " << step;
        EXPECT_EQ(done, step == 4) << "finished on the step that reaches the duration";
    }
    EXPECT_EQ(item->m_position.y, -100.0f);
}

TEST_F(MenuTransformTest, AHideThatInterruptsAShowGoesBackFromWhereTheItemIs)
{
    auto* slide = new SlideTransform();
    slide->m_showDuration = 0.25f;
    slide->m_hideDuration = 0.125f;
    slide->m_offset = b2Vec2(0.0f, 200.0f);
    MenuItem* item = Item(slide);
    slide->ShowInitalise();
    // Half of the 200 px offset is left, which puts y at 0.
    slide->ShowTick(0.125f); // half-way: ratio 0.5
    ASSERT_FLOAT_EQ(item->m_position.y, -100.0f + 100.0f);
    slide->HideInitalise();
    // Hide progress counts up from fully shown, so a half-shown item starts half-way through the
    // 0.125 s hide. Starting from 0 would make it jump home first.
    EXPECT_FLOAT_EQ(slide->m_progress, 0.0625f) << "hide duration x (1 - 0.5)";
    // A tick of no time places the item without advancing it, which exposes any jump at the switch
    // from show to hide.
    EXPECT_FALSE(slide->HideTick(0.0f));
    EXPECT_FLOAT_EQ(item->m_position.y, -100.0f + 100.0f) << "it continues from the same place";
    // 0.0625 + 0.0625 reaches the hide duration, leaving the item at the full offset: -100 + 200 =
    // 100.
    EXPECT_TRUE(slide->HideTick(0.0625f));
    EXPECT_FLOAT_EQ(item->m_position.y, 100.0f);
    EXPECT_FALSE(item->m_isVisible);
}

TEST_F(MenuTransformTest, AFadeRisesToItsOpacityAndFallsToZero)
{
    auto* fade = new FadeTransform();
    fade->m_showDuration = fade->m_hideDuration = 0.25f;
    fade->m_alpha = 0.6f;
    MenuItem* item = Item(fade);
    fade->ShowInitalise();
    for (int step = 1; step <= 4; ++step)
    {
        EXPECT_EQ(fade->ShowTick(kStep), step == 4);
        // Opacity climbs to the transform's own m_alpha, not to 1: 0.15, 0.3, 0.45, 0.6.
        EXPECT_FLOAT_EQ(item->m_alpha, 0.6f * step / 4.0f);
    }
    fade->HideInitalise();
    for (int step = 1; step <= 4; ++step)
    {
        EXPECT_EQ(fade->HideTick(kStep), step == 4);
        // An absolute tolerance, because the last expected value is 0, where a relative float
        // comparison allows almost no rounding.
        EXPECT_NEAR(item->m_alpha, 0.6f * (1.0f - step / 4.0f), 1e-6f);
    }
    EXPECT_FALSE(item->m_isVisible);
}

TEST_F(MenuTransformTest, RotateAndScaleFinishesOnlyOnceTheSpringHasSettled)
{
    auto* pop = new RotateAndScaleTransform();
    pop->m_showDuration = 0.125f;
    pop->m_hideDuration = 0.125f;
    pop->m_rotation = 15.0f;
    MenuItem* item = Item(pop);
    pop->ShowInitalise();
    // The spring first aims past full size; its target drops to 1 once the timed part is complete.
    EXPECT_EQ(pop->m_scaleSpring.GetTarget(), 1.2f);
    int steps = 0;
    // The cap of 600 frames, 10 s, turns a spring that never settles into a failed check instead
    // of a hang.
    while (!pop->ShowTick(kFrame) && steps < 600)
    {
        ++steps;
        if (pop->GetShowTImpl() == 1.0f)
        {
            EXPECT_EQ(pop->m_scaleSpring.GetTarget(), 1.0f);
        }
    }
    // 0.125 s is 7.5 frames, so at least 8 unfinished ticks are needed to pass.
    EXPECT_GT(steps * kFrame, 0.125f) << "the timed part alone does not finish it";
    EXPECT_LT(steps, 600);
    EXPECT_LT(std::fabs(pop->m_scaleSpring.GetCurrent() - 1.0f), 0.1f);
    EXPECT_EQ(item->m_rotation, 15.0f);
    pop->HideInitalise();
    while (!pop->HideTick(kFrame))
    {
    }
    EXPECT_EQ(item->m_scale, 0.0f);
}

TEST_F(MenuTransformTest, ALeaderGivesItsTimingAndLoopingChainsCountAsNoLeader)
{
    auto* leadSlide = new SlideTransform();
    leadSlide->m_showDuration = 0.25f;
    auto* followSlide = new SlideTransform();
    followSlide->m_showDuration = 1.0f;
    MenuItem* leader = Item(leadSlide);
    MenuItem* follower = Item(followSlide);
    followSlide->m_leader = leader;
    leadSlide->ShowInitalise();
    followSlide->ShowInitalise();
    // The leader is ticked first in each step. Four steps complete its 0.25 s, whereas the
    // follower's own 1 s would be only a quarter done.
    for (int step = 1; step <= 4; ++step)
    {
        bool const a = leadSlide->ShowTick(kStep);
        bool const b = followSlide->ShowTick(kStep);
        EXPECT_EQ(a, b) << "both report finished in the same step, step " << step;
    }
    EXPECT_TRUE(followSlide->GetShowHasFinished());

    // An item leading itself, two leading each other, and a loop further down the chain.
    followSlide->m_leader = follower;
    EXPECT_EQ(followSlide->TimingSource(), followSlide);
    followSlide->m_leader = leader;
    leadSlide->m_leader = follower;
    EXPECT_EQ(followSlide->TimingSource(), followSlide);
    EXPECT_EQ(leadSlide->TimingSource(), leadSlide);
    auto* third = new SlideTransform();
    MenuItem* thirdItem = Item(third);
    // The third item is outside the loop, but following its leaders would go round for ever. The
    // fallback is its own timing, not that of an item in the loop.
    third->m_leader = leader;
    EXPECT_EQ(third->TimingSource(), third) << "a loop past the first leader";
    EXPECT_FLOAT_EQ(third->GetShowT(), third->GetShowTImpl());
    // Cutting this one link ends the chain at the leader, which then times the third item.
    leadSlide->m_leader = nullptr;
    EXPECT_EQ(third->TimingSource(), leadSlide);
    MenuItem plain;
    third->m_leader = &plain; // a leader without a transform is no leader
    EXPECT_EQ(third->TimingSource(), third);
    (void)thirdItem;
}

TEST_F(MenuTransformTest, DurationsAndTracksOfZeroFinishAtOnce)
{
    // No duration or travel is set on these transforms, so the test relies on their defaults being
    // 0.
    auto* slide = new SlideTransform();
    auto* fade = new FadeTransform();
    fade->m_alpha = 1.0f;
    auto* pop = new RotateAndScaleTransform();
    auto* drag = new DragOnTransform();
    MenuItem* slid = Item(slide);
    MenuItem* faded = Item(fade);
    Item(pop);
    MenuItem* dragged = Item(drag);
    slide->ShowInitalise();
    EXPECT_TRUE(slide->ShowTick(kFrame));
    // Dividing zero progress by a zero duration would give NaN, which would then spread into the
    // position.
    EXPECT_FALSE(std::isnan(slid->m_position.x));
    slide->HideInitalise();
    EXPECT_TRUE(slide->HideTick(kFrame));
    fade->ShowInitalise();
    EXPECT_TRUE(fade->ShowTick(0.0f));
    EXPECT_EQ(faded->m_alpha, 1.0f);
    pop->ShowInitalise();
    EXPECT_EQ(pop->GetShowTImpl(), 1.0f);
    drag->ShowInitalise();
    EXPECT_TRUE(drag->ShowTick(kFrame)) << "a track of length 0";
    EXPECT_FALSE(std::isnan(dragged->m_position.x));
    drag->HideInitalise();
    EXPECT_TRUE(drag->HideTick(kFrame));
}

TEST_F(MenuTransformTest, ADragOnItemFollowsTheFingerAlongItsTrackThenRunsOnToTheEnd)
{
    auto* drag = new DragOnTransform();
    // Direction 3 runs the track to the right, from x = 100 to 300 with this travel.
    drag->m_direction = 3;
    drag->m_travel = 200.0f;
    MenuItem* item = Item(drag, b2Vec2(100.0f, -100.0f)); // centre (150, 643)
    Touch('b', 1, b2Vec2(150.0f, 643.0f));
    // Marks the item as showing so that the scene's frames advance the transform; no ShowTick is
    // called by hand here.
    item->m_isShowing = true;
    drag->ShowInitalise(); // its first step takes the finger before the item moves
    Frame();
    ASSERT_EQ(drag->m_touchIndex, 0) << "the finger landing on the item is taken ";
    // The finger also rises 17 px, which must not lift the item off its horizontal track.
    Touch('m', 1, b2Vec2(200.0f, 660.0f));
    Frame();
    EXPECT_FLOAT_EQ(item->m_position.x, 150.0f) << "50 px right";
    EXPECT_FLOAT_EQ(item->m_position.y, -100.0f) << "held on the track";
    // This is 100 px left of where the finger landed, which would put the item at x = 0 without
    // the clamp.
    Touch('m', 1, b2Vec2(50.0f, 643.0f));
    Frame();
    EXPECT_FLOAT_EQ(item->m_position.x, 100.0f) << "not left of the start";
    Touch('e', 1, b2Vec2(50.0f, 643.0f));
    Frame();
    float last = item->m_position.x;
    int frames = 0;
    // Once released, the item runs on by itself. The cap of 300 frames, 5 s, stops the loop if it
    // never arrives.
    while (item->m_isShowing && frames < 300)
    {
        Frame();
        EXPECT_GE(item->m_position.x, last);
        last = item->m_position.x;
        ++frames;
    }
    EXPECT_FALSE(item->m_isShowing);
    EXPECT_FLOAT_EQ(item->m_position.x, 300.0f) << "the end of the track";
    float const speed = 200.0f / (frames * kFrame);
    // 384 px per second covers 200 px in about 31 frames. The margin of 40 accepts 29 to 34, which
    // absorbs whole-frame rounding and the release frame left out of the count.
    EXPECT_NEAR(speed, 768.0f * 0.5f, 40.0f) << "about half the narrowest side per second";
}
} // namespace
} // namespace MenuTest
