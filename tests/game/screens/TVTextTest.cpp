// The TV's text screen in the booted game on the null backend, driven frame by frame with the touch
// store set by hand: the content height of a layout pass, the band's clipping, the phone
// enlargement, drag resistance at the ends, the fling and its stop, a frame without time during a
// drag, auto-scroll's bounce, snapping, the ticker cross-fade, the static's timing, the flicker, the
// fades, and bad input (unknown text types, long lines with "%", ten touches at once, static times
// at or below zero).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Controller.h"
#include "engine/input/Joystick.h"
#include "engine/main/Game.h"
#include "game/core/GameControlEvents.h"
#include "game/screens/TVText.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Gravlin::TVText_c;
using Type = TVText_c::TextType;
using Controller = Engine::Controller::Controller_c;

// Puts the shared device family, touch slots and stick into a known state around each test, since
// they live in globals that outlast a TVText_c. Tests then call Tick for a whole frame, or
// ProcessDrag, DetectDrag and DrawUIText to drive one step by itself.
class TVTextTest : public GameTest::BootedGame
{
protected:
    void SetUp() override
    {
        BootedGame::SetUp();
        m_savedDevice = Engine::Game_c::m_device;
        // The device decides whether lines are enlarged, so it is fixed here and the booted value
        // put back in TearDown.
        Engine::Game_c::m_device = Engine::Game_c::DEVICE_FAMILY::PHONE;
        ClearTouches();
        // The window width is the unit of the layout: margins, line heights and the band are
        // checked as fractions of it.
        w = Stage::SceneRunner::Instance().GetWinSize().width;
        centre = b2Vec2(0.5f * w, 0.5f * Stage::SceneRunner::Instance().GetWinSize().height);
    }
    void TearDown() override
    {
        Engine::Game_c::m_device = m_savedDevice;
        ClearTouches();
        if (Engine::Controller::Joystick_c::m_instance != nullptr)
        {
            // A stick left pushed would scroll the text and stop auto-scroll in the next test.
            Engine::Controller::Joystick_c::m_instance->SetRightStickXY(0, 0);
        }
    }
    // Frees every slot but leaves m_screenPosition alone, so a test that uses a slot has to set
    // its position itself.
    static void ClearTouches()
    {
        Controller& c = Controller::Instance();
        for (int i = 0; i < Controller::kSlotCount; ++i)
        {
            c.m_touchStarted[i] = c.m_touchEnded[i] = c.m_touchDown[i] = c.m_touchClaimed[i] = false;
            c.m_screenDrag[i] = b2Vec2(0.0f, 0.0f);
        }
    }
    // A TV laying out `lines` SMALL lines of plain text, switched on.
    void Make(TVText_c& tv, int lines)
    {
        // The layout callback is stored in tv and refers back to it, so tv must stay at the same
        // address for as long as it ticks. The line count is copied, as the argument is gone by
        // then.
        tv.Initialise(centre, 1.0f,
                      [&tv, lines](float)
                      {
                          for (int i = 0; i < lines; ++i)
                          {
                              tv.DrawLine("line " + std::to_string(i)).Draw();
                          }
                      });
        tv.StartFadeUp();
    }

    float w = 0.0f;
    b2Vec2 centre{0.0f, 0.0f};
    Engine::Game_c::DEVICE_FAMILY::Enum m_savedDevice = Engine::Game_c::DEVICE_FAMILY::PHONE;
};
} // namespace

TEST_F(TVTextTest, TheContentHeightIsBothMarginsPlusEveryAdvance)
{
    // A phone enlarges the lines it draws, and with them their advance; a line below the band is
    // not drawn and advances by the nominal height.
    std::vector<TVText_c::DrawnLine_s> log;
    struct Row
    {
        Engine::Game_c::DEVICE_FAMILY::Enum device;
        int lines;
    };
    Row const rows[] = {
        {Engine::Game_c::DEVICE_FAMILY::PHONE, 0},
        {Engine::Game_c::DEVICE_FAMILY::PHONE, 5},
        {Engine::Game_c::DEVICE_FAMILY::PHONE, 30},
        {Engine::Game_c::DEVICE_FAMILY::TABLET, 30},
    };
    for (Row const& row : rows)
    {
        Engine::Game_c::m_device = row.device;
        TVText_c tv;
        log.clear();
        // The TV writes to the log through this pointer, so the log is declared before the TV and
        // outlives it. Lines are appended, which is why it is cleared for each row.
        tv.m_drawLog = &log;
        Make(tv, row.lines);
        tv.Tick(kFrame);
        float const drawn = static_cast<float>(log.size());
        float const enlarged = row.device == Engine::Game_c::DEVICE_FAMILY::TABLET ? 1.0f : 1.1f;
        if (row.lines == 5)
        {
            EXPECT_EQ(log.size(), 5u);
        }
        if (row.lines == 30)
        {
            // Some lines must fall outside the band here, or the sum below would not mix enlarged
            // and nominal advances.
            EXPECT_LT(log.size(), 30u);
        }
        // Five lines on a phone are all drawn: 0.32 w + 5 * 1.1 * 0.05 w = 0.595 w. Thirty on a
        // tablet give 0.32 w + 30 * 0.05 w = 1.82 w, however many are drawn. No lines leave the
        // margins, 0.32 w.
        EXPECT_NEAR(tv.m_contentHeight.GetCurrent(),
                    0.32f * w + (drawn * enlarged + (row.lines - drawn)) * 0.05f * w, 0.001f * w)
            << row.lines << " lines on device " << row.device;
        EXPECT_FALSE(tv.m_recalculating);
    }
}

TEST_F(TVTextTest, LinesOutsideTheBandAreNotDrawnAndOnlyPhonesEnlargeThem)
{
    std::vector<TVText_c::DrawnLine_s> log;
    struct Row
    {
        float y; // offset from the TV centre in w
        bool drawn;
    };
    // The offsets sit just inside and just outside 0.48 w on both sides of the centre, so a shift
    // of the limit by more than 0.001 w shows.
    Row const rows[] = {{0.0f, true}, {0.479f, true}, {0.481f, false}, {-0.479f, true}, {-0.481f, false}};
    for (auto device : {Engine::Game_c::DEVICE_FAMILY::PHONE, Engine::Game_c::DEVICE_FAMILY::TABLET})
    {
        Engine::Game_c::m_device = device;
        for (Row const& row : rows)
        {
            for (Type::Enum type : {Type::LARGE, Type::MEDIUM, Type::SMALL})
            {
                TVText_c tv;
                tv.m_drawLog = &log;
                log.clear();
                tv.Initialise(centre, 1.0f,
                              [&tv, &row, type, this](float)
                              {
                                  TVText_c::DrawLine_c& line = tv.DrawLine("x");
                                  // Anchored to the centre, the line is placed by the row's offset
                                  // instead of by the layout cursor.
                                  line.m_anchorToCentre = true;
                                  line.m_type = type;
                                  line.m_offset = b2Vec2(0.0f, row.y * w);
                                  line.Draw();
                              });
                tv.StartFadeUp();
                tv.Tick(kFrame);
                // Stops the test here on a mismatch, because log[0] is read next.
                ASSERT_EQ(log.size(), row.drawn ? 1u : 0u) << row.y;
                if (row.drawn)
                {
                    // LARGE text keeps its size on a phone as well; MEDIUM and SMALL grow by a
                    // tenth.
                    bool const enlarged =
                        device != Engine::Game_c::DEVICE_FAMILY::TABLET && type != Type::LARGE;
                    EXPECT_FLOAT_EQ(log[0].m_scaleX, enlarged ? 1.1f : 1.0f);
                    EXPECT_FLOAT_EQ(log[0].m_scaleY, enlarged ? 1.1f : 1.0f);
                }
            }
        }
    }
}

TEST_F(TVTextTest, UnknownTypesAndLongLinesWithPercentDrawLiterally)
{
    std::vector<TVText_c::DrawnLine_s> log;
    // Used as a printf format, "%s" and "%n" would read or write through arguments that do not
    // exist. The text must come out unchanged at its full length, with the unknown icon token
    // still in its braces.
    std::string const longLine = std::string(2000, 'a') + "%s%n%d {NO.SUCH.ICON}";
    TVText_c tv;
    tv.m_drawLog = &log;
    float cursorAfter = 0.0f;
    tv.Initialise(centre, 1.0f,
                  [&](float)
                  {
                      TVText_c::DrawLine_c& odd = tv.DrawLine("odd");
                      odd.m_type = static_cast<Type::Enum>(7);
                      // Taken inside the callback, right around Draw(), so the difference is this
                      // line's own advance and nothing from the margins.
                      float const before = tv.m_cursor.y;
                      odd.Draw();
                      cursorAfter = tv.m_cursor.y - before;
                      tv.DrawLine(longLine).Draw();
                  });
    tv.StartFadeUp();
    tv.Tick(kFrame);
    ASSERT_EQ(log.size(), 2u);
    // An unknown type is still drawn, at a fallback size of 50.
    EXPECT_FLOAT_EQ(log[0].m_size, 50.0f);
    EXPECT_FLOAT_EQ(cursorAfter, 0.0f); // no advance for an unknown type
    EXPECT_EQ(log[1].m_text, longLine);
}

TEST_F(TVTextTest, DraggingPastAnEndResistsAndSpringsBack)
{
    TVText_c tv;
    Make(tv, 60);
    tv.Tick(kFrame);
    // The text must be taller than the band, otherwise there is nothing to scroll and the rows
    // below would prove nothing.
    ASSERT_GT(tv.m_contentHeight.GetCurrent(), tv.m_bandHeight);
    float const quarter = 0.25f * tv.m_bandHeight;
    float const half = 0.5f * tv.m_bandHeight;
    struct Row
    {
        float offset, fingerDown, moved;
    };
    // Pulling the text down (the finger moves down) past its top.
    Row const rows[] = {{0.0f, 10.0f, -10.0f}, {-quarter, 10.0f, -5.0f}, {-half, 10.0f, 0.0f}};
    for (Row const& row : rows)
    {
        tv.m_dragTouch = 3;
        tv.m_scrollOffset = row.offset;
        tv.m_dragLastY = centre.y;
        // Screen y grows upwards, so a finger moving down lowers it. The position against
        // m_dragLastY and the stored drag describe the same 10 px, so the two sources agree.
        Controller::Instance().m_screenPosition[3] = b2Vec2(centre.x, centre.y - row.fingerDown);
        Controller::Instance().m_screenDrag[3] = b2Vec2(0.0f, -row.fingerDown);
        tv.ProcessDrag(kFrame);
        EXPECT_NEAR(tv.m_scrollOffset - row.offset, row.moved, 0.01f) << row.offset;
    }
    // Let go above the top: 20% of the distance back per frame.
    tv.m_dragTouch = -1;
    // Auto-scroll and any fling are switched off so that the spring alone moves the text: a fifth
    // of 100 px takes it from -100 to -80.
    tv.m_autoScroll = false;
    tv.m_hasReleaseVelocity = false;
    tv.m_scrollVelocity = 0.0f;
    tv.m_scrollOffset = -100.0f;
    tv.ProcessDrag(kFrame);
    EXPECT_NEAR(tv.m_scrollOffset, -80.0f, 0.01f);
}

TEST_F(TVTextTest, ReleaseFlingsAtTheFastestRecentSpeedAndStopsAfterHalfASecond)
{
    TVText_c tv;
    Make(tv, 200);
    tv.Tick(kFrame);
    tv.m_autoScroll = false;
    // Starting halfway through a long text leaves room for the fling: 500 px/s losing 1000 px/s
    // each second covers about 125 px, and reaching an end would change how it stops.
    tv.m_scrollOffset = 0.5f * tv.GetMaxScrollOffset();
    tv.m_dragTouch = 0;
    Controller& c = Controller::Instance();
    for (float v : {300.0f, 500.0f, 400.0f})
    {
        c.m_screenPosition[0] = b2Vec2(centre.x, centre.y);
        // The drag of one frame divided by its time gives back v, so the three calls fill the
        // history with 300, 500 and 400 px/s.
        c.m_screenDrag[0] = b2Vec2(0.0f, v * kFrame);
        tv.ProcessDrag(kFrame);
    }
    // While the finger is down the velocity is that of the latest frame; the history matters at
    // release.
    EXPECT_NEAR(tv.m_scrollVelocity, 400.0f, 0.5f);
    tv.m_dragTouch = -1;
    tv.ProcessDrag(kFrame);
    // The fling took 500 and lost one frame of deceleration.
    EXPECT_NEAR(tv.m_scrollVelocity, 500.0f - 1000.0f * kFrame, 0.5f);
    // Starts at 1 because the call that released the finger already slowed the fling once.
    int frames = 1;
    // The exact comparison needs the deceleration to end on zero rather than swing past it; the
    // limit of 600 keeps a fling that never stops from hanging the test.
    while (tv.m_scrollVelocity != 0.0f && frames < 600)
    {
        tv.ProcessDrag(kFrame);
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1); // 0.5 s at 60 frames a second
}

TEST_F(TVTextTest, AFrameWithoutTimeLeavesTheDragVelocityAsItWas)
{
    TVText_c tv;
    Make(tv, 200);
    tv.Tick(kFrame);
    tv.m_dragTouch = 0;
    Controller& c = Controller::Instance();
    c.m_screenPosition[0] = centre;
    c.m_screenDrag[0] = b2Vec2(0.0f, 5.0f);
    tv.ProcessDrag(kFrame);
    float const velocity = tv.m_scrollVelocity;
    // Dividing the drag by a zero time would give an infinite speed, and a negative time would
    // reverse it. Either one stored in the history could be picked as the fling speed at release.
    for (float dt : {0.0f, -0.01f})
    {
        tv.ProcessDrag(dt);
        EXPECT_FLOAT_EQ(tv.m_scrollVelocity, velocity);
        for (float h : tv.m_velocityHistory)
        {
            EXPECT_TRUE(std::isfinite(h));
        }
    }
    tv.m_dragTouch = -1;
    // The release takes its speed from the history, so a bad value stored earlier would surface in
    // the offset here.
    tv.ProcessDrag(kFrame);
    EXPECT_TRUE(std::isfinite(tv.m_scrollOffset));
    EXPECT_TRUE(std::isfinite(tv.m_scrollVelocity));
}

TEST_F(TVTextTest, AShortPageNeverScrolls)
{
    TVText_c tv;
    // Three enlarged lines come to 0.32 w + 3 * 1.1 * 0.05 w = 0.485 w, which fits the band.
    Make(tv, 3);
    tv.Tick(kFrame);
    tv.m_dragTouch = 0;
    Controller::Instance().m_screenPosition[0] = b2Vec2(centre.x, centre.y + 50.0f);
    Controller::Instance().m_screenDrag[0] = b2Vec2(0.0f, 50.0f);
    tv.m_dragLastY = centre.y;
    tv.ProcessDrag(kFrame);
    tv.m_dragTouch = -1;
    // 400 frames are about 6.7 s, longer than the 3 s wait of auto-scroll, so neither the drag nor
    // auto-scroll may have moved the page.
    for (int i = 0; i < 400; ++i)
    {
        tv.ProcessDrag(kFrame);
    }
    EXPECT_FLOAT_EQ(tv.m_scrollOffset, 0.0f);
}

TEST_F(TVTextTest, AutoScrollWaitsThenRunsDownAndTurnsAtTheBottom)
{
    TVText_c tv;
    Make(tv, 40);
    tv.Tick(kFrame);
    float const maxOffset = tv.GetMaxScrollOffset();
    ASSERT_GT(maxOffset, 0.0f);
    for (int i = 0; i < 170; ++i) // 2.8 s of the 3 s pause
    {
        tv.ProcessDrag(kFrame);
    }
    EXPECT_FLOAT_EQ(tv.m_scrollOffset, 0.0f);
    bool turned = false;
    // The limit is two minutes of frames, so a text that never turns fails the check below instead
    // of looping for ever.
    for (int i = 0; i < 60 * 120 && !turned; ++i)
    {
        tv.ProcessDrag(kFrame);
        turned = !tv.m_autoScrollDown;
    }
    ASSERT_TRUE(turned);
    // The turn comes after the offset has run past the end, not on reaching it, and the wait there
    // is 1 s instead of the 3 s at the start.
    EXPECT_GT(tv.m_scrollOffset, maxOffset);
    EXPECT_FLOAT_EQ(tv.m_autoScrollPause, 1.0f);
}

TEST_F(TVTextTest, ANewTouchAnywhereStopsAutoScrollAndOnlyOneInsideStartsADrag)
{
    TVText_c tv;
    Make(tv, 40);
    tv.Tick(kFrame);
    Controller& c = Controller::Instance();
    // Ten touches start in one frame: 0 and 1 are claimed, 2 is outside the screen, 3 inside.
    for (int i = 0; i < Controller::kSlotCount; ++i)
    {
        c.m_touchStarted[i] = true;
        c.m_screenPosition[i] = centre;
    }
    c.m_touchClaimed[0] = c.m_touchClaimed[1] = true;
    // Slot 2 is moved sideways to 0.45 w from the centre, at the same height, which is already off
    // the TV's screen.
    c.m_screenPosition[2] = b2Vec2(centre.x + 0.45f * w, centre.y);
    tv.DetectDrag(kFrame);
    // Stopping auto-scroll does not depend on where the touch lands: slot 2 does it from outside.
    EXPECT_FALSE(tv.m_autoScroll);
    EXPECT_EQ(tv.m_dragTouch, -1); // the first unclaimed start was outside; later ones wait
    c.m_touchStarted[2] = false;   // the next frame: 2 is held, the rest are still new
    tv.DetectDrag(kFrame);
    EXPECT_EQ(tv.m_dragTouch, 3);
    // The drag claims its touch in the shared store, by the same flag that made it pass over slots
    // 0 and 1.
    EXPECT_TRUE(c.m_touchClaimed[3]);
    c.m_touchEnded[3] = true;
    tv.DetectDrag(kFrame);
    // Slots 4 to 9 are still marked as started, yet the call that ends a drag does not begin
    // another.
    EXPECT_EQ(tv.m_dragTouch, -1);
}

TEST_F(TVTextTest, ASlowTextSnapsToTheNearestRow)
{
    TVText_c tv;
    Make(tv, 60);
    tv.Tick(kFrame);
    tv.m_autoScroll = false;
    // The scroll offset is added to a snap point's y, so with 100 px scrolled the first two rows
    // stand 30 px above and 20 px below the centre. The third is about 5 w away, far outside the
    // snap range.
    tv.m_scrollOffset = 100.0f;
    tv.m_snapOffset = 0.0f;
    tv.m_snapRange = 0.1f * w;
    // Rows at distances 30 and -20 (plus the offset) from the centre: the nearer one wins.
    tv.m_snapPoints = {centre.y - 100.0f + 30.0f, centre.y - 100.0f - 20.0f, centre.y + 5.0f * w};
    tv.ProcessDrag(kFrame);
    // A row below the centre has to rise, which means a larger offset: a fifth of 20 px per frame,
    // so 100 becomes 104.
    EXPECT_NEAR(tv.m_scrollOffset, 100.0f + 0.2f * 20.0f, 0.01f);
}

TEST_F(TVTextTest, TheTickerCrossFadesAndATextDuringTheFadeOnlyReplacesThePending)
{
    TVText_c tv;
    Make(tv, 1);
    tv.SetTickerText("first");
    // A new text does not appear at once; it waits as pending while the fade runs from 0.
    EXPECT_FLOAT_EQ(tv.m_tickerFadeTime, 0.0f);
    for (int i = 0; i < 12; ++i) // 0.2 s: the old (empty) text is still fading out
    {
        tv.DrawUIText(kFrame);
    }
    EXPECT_EQ(tv.m_tickerText, "");
    tv.SetTickerText("second"); // during the fade
    EXPECT_NEAR(tv.m_tickerFadeTime, 0.2f, 0.001f);
    // Six more frames bring the fade to 0.3 s, past the swap. "first" was replaced while pending
    // and is never shown, and the fade was not restarted for "second".
    for (int i = 0; i < 6; ++i)
    {
        tv.DrawUIText(kFrame);
    }
    EXPECT_EQ(tv.m_tickerText, "second");
    float const fadeTime = tv.m_tickerFadeTime;
    tv.SetTickerText("second"); // unchanged: nothing
    EXPECT_FLOAT_EQ(tv.m_tickerFadeTime, fadeTime);
}

TEST_F(TVTextTest, StaticShowsAfterItsDelayThenOverThePageThenThePageFromTheTop)
{
    std::vector<TVText_c::DrawnLine_s> log;
    TVText_c tv;
    tv.m_drawLog = &log;
    Make(tv, 2);
    tv.Tick(kFrame);
    // The last argument is the delay. At 60 frames a second that is 6 blank frames, then 15 of
    // static alone and 15 of static over the page; the remaining 24 of the 60 show the page alone.
    tv.SetStatic(0.25f, 0.25f, 0.1f);
    auto frame = [&]
    {
        log.clear();
        tv.Tick(kFrame);
        // Static lines are told from page lines by the "TV.STATIC" token in their text. The page
        // has two lines and the static draws two, so the pair also shows that neither is drawn in
        // part.
        int page = 0, noise = 0;
        for (auto const& line : log)
        {
            (line.m_text.find("TV.STATIC") != std::string::npos ? noise : page) += 1;
        }
        return std::pair<int, int>(page, noise);
    };
    int blank = 0, staticOnly = 0, over = 0;
    for (int i = 0; i < 60; ++i)
    {
        auto const [page, noise] = frame();
        blank += page == 0 && noise == 0;
        staticOnly += page == 0 && noise == 2;
        over += page == 2 && noise == 2;
    }
    // One frame of slack, because adding up 1/60 s in floats may cross a limit a frame early or
    // late.
    EXPECT_NEAR(blank, 6, 1);
    EXPECT_NEAR(staticOnly, 15, 1);
    EXPECT_NEAR(over, 15, 1);
    EXPECT_FLOAT_EQ(tv.m_scrollOffset, 0.0f);

    // Times at or below zero show no static and keep the page.
    for (float t : {0.0f, -1.0f})
    {
        tv.SetStatic(t, t, 0.0f);
        EXPECT_EQ(frame(), (std::pair<int, int>(2, 0))) << t;
    }
}

TEST_F(TVTextTest, FlickerStartsAtPointSixAndFadesGoDownAtOnceAndUpAfterHalfASecond)
{
    std::vector<TVText_c::DrawnLine_s> log;
    TVText_c tv;
    tv.m_drawLog = &log;
    Make(tv, 1);
    EXPECT_FLOAT_EQ(tv.m_flickerAlpha, 0.0f);
    tv.Tick(kFrame);
    EXPECT_FLOAT_EQ(tv.m_flickerAlpha, 0.6f);
    // The first tick sets 0.6 and the next two, 1/30 s together, switch it to 0.85.
    tv.Tick(kFrame);
    tv.Tick(kFrame);
    EXPECT_FLOAT_EQ(tv.m_flickerAlpha, 0.85f);

    tv.StartFadeDown();
    log.clear();
    // Going down has no delay or ramp: the very next frame draws nothing.
    tv.Tick(kFrame);
    EXPECT_TRUE(log.empty());

    tv.StartFadeUp();
    // 29 frames are 0.483 s. The line is already laid out and logged during the delay, but at
    // alpha 0.
    for (int i = 0; i < 29; ++i) // under 0.5 s
    {
        log.clear();
        tv.Tick(kFrame);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_FLOAT_EQ(log[0].m_alpha, 0.0f) << i;
    }
    for (int i = 0; i < 20; ++i)
    {
        tv.Tick(kFrame);
    }
    log.clear();
    tv.Tick(kFrame);
    ASSERT_EQ(log.size(), 1u);
    // By now 50 frames (0.83 s) have passed since the fade up began. The value is above both
    // flicker levels, 0.6 and 0.85, so the logged alpha does not include the flicker.
    EXPECT_GT(log[0].m_alpha, 0.9f);
}

// The pad's scroll stick moves the text 40 px a frame at full push (squared: 10 at half), stops
// auto-scroll and holds the offset inside the text, also on a page that fits.
TEST_F(TVTextTest, TheStickScrollsByFortyAFrameInsideTheText)
{
    Engine::Controller::Joystick_c* const pad = Engine::Controller::Joystick_c::m_instance;
    ASSERT_NE(pad, nullptr);
    // Scales -1..1 to the pad's raw range. The cast drops the fraction, so 0.5 becomes 16383 and
    // reads back slightly under a half.
    auto push = [pad](float y) { pad->SetRightStickXY(0, static_cast<int>(y * 32767.0f)); };
    struct Row
    {
        int lines;
        float stick;
        int frames;
        float offset; // in px; a negative value: the largest offset
    };
    // A negative stick scrolls towards the end: three frames give 3 * 40 = 120 px. Pushing up at
    // the top stays at 0, and 600 frames would be 24000 px but stop at the largest offset. Three
    // lines fit the band, so their offset stays 0 either way.
    Row const rows[] = {
        {40, -1.0f, 1, 40.0f},   {40, -1.0f, 3, 120.0f}, {40, 1.0f, 5, 0.0f},
        {40, -1.0f, 600, -1.0f}, {3, -1.0f, 10, 0.0f},   {3, 1.0f, 10, 0.0f},
    };
    for (Row const& row : rows)
    {
        TVText_c tv;
        Make(tv, row.lines);
        // The first tick runs with the stick at rest, so it lays out the text without scrolling
        // and leaves auto-scroll on; only then can the later check show that the stick turned it
        // off.
        push(0.0f);
        tv.Tick(kFrame);
        ASSERT_TRUE(tv.m_autoScroll);
        push(row.stick);
        ASSERT_FLOAT_EQ(Gravlin::ControlEvents::ReadFloat("TV_MENU_SCROLL"), row.stick);
        for (int i = 0; i < row.frames; ++i)
        {
            tv.ProcessDrag(kFrame);
        }
        float const expected = row.offset < 0.0f ? tv.GetMaxScrollOffset() : row.offset;
        EXPECT_NEAR(tv.m_scrollOffset, expected, 0.01f) << row.lines << " lines, stick " << row.stick;
        EXPECT_FALSE(tv.m_autoScroll);
    }
    push(0.5f);
    TVText_c tv;
    Make(tv, 40);
    tv.Tick(kFrame);
    // Starting at 100 px keeps the step clear of the top, where the limit would hide its size.
    tv.m_scrollOffset = 100.0f;
    float const half = Gravlin::ControlEvents::ReadFloat("TV_MENU_SCROLL");
    tv.ProcessDrag(kFrame);
    // Computed from the value read back rather than from 0.5, because of the rounding in push: 40
    // * 0.5 * 0.5 is about 10 px, so the offset falls from 100 to about 90.
    EXPECT_NEAR(tv.m_scrollOffset, 100.0f - 40.0f * half * half, 0.01f);
    push(0.0f);
}
