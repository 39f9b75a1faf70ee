// The TV's text screen: layout passes, scrolling, flicker, static noise and the ticker strip.
#include "game/screens/TVText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "engine/core/Maths.h"
#include "engine/core/Singleton.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Translator.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/audio/SoundList.h"
#include "game/core/GameAssets.h"
#include "game/core/GameControlEvents.h"
#include "game/core/GravlinGame.h"
#include "game/core/Store.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
namespace
{
constexpr float kPi = 3.14159265f;
// Limit in pixels per second on the speed taken from a finger, so a very short frame or a jumpy
// sample can't fling the page.
constexpr float kMaxDragVelocity = 1300.0f;
constexpr float kAutoScrollSpeed = 50.0f;
// Pull toward snap points begins only below this speed, so a fast flick runs past them instead of
// catching on each one.
constexpr float kSnapVelocity = 100.0f;

float WindowWidth()
{
    return Stage::SceneRunner::Instance().GetWinSize().width;
}

// Per-type text settings; font points at a shared GameFonts object and is not owned, and
// blankWidth multiplies the line's own space scale when it is drawn.
struct TypeStyle_s
{
    Engine::Debug::DebugDraw_c::FontDescription const* font;
    float size;
    float blankWidth;
};

// A type outside the three cases still gets a usable font: the same face and size as SMALL, but
// with spaces at full width instead of three quarters.
TypeStyle_s StyleOf(TVText_c::TextType::Enum type)
{
    switch (type)
    {
    case TVText_c::TextType::LARGE:
        return {&GameFonts::CourierSubSet, 280.0f, 0.5f};
    case TVText_c::TextType::MEDIUM:
        return {&GameFonts::Courier, 90.0f, 0.5f};
    case TVText_c::TextType::SMALL:
        return {&GameFonts::Courier, 50.0f, 0.75f};
    }
    return {&GameFonts::Courier, 50.0f, 1.0f};
}

// Colour channels run from 0 to 255 and are scaled down, so 180 becomes about 0.706, while alpha
// is passed through and must already be in the 0 to 1 range.
Stage::Color4F Rgb(int r, int g, int b, float alpha)
{
    return Stage::Color4F{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                          static_cast<float>(b) / 255.0f, alpha};
}

std::string Translate(char const* key)
{
    return Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(key);
}

std::string FormatBalance(std::int64_t balance)
{
    // The number formatter takes no sign; a balance below zero (only reachable through bad saves)
    // keeps its minus in front.
    if (balance < 0)
    {
        std::int64_t const magnitude = -balance;
        return "-" + Engine::General::StringUtils::FormatAsNumber(
                         static_cast<unsigned>(std::min<std::int64_t>(magnitude, 0xffffffffLL)));
    }
    // The cap comes before the cast because the formatter takes an unsigned value: without it, a
    // balance of 4294967296 would wrap round and show as 0.
    return Engine::General::StringUtils::FormatAsNumber(
        static_cast<unsigned>(std::min<std::int64_t>(balance, 0xffffffffLL)));
}
} // namespace

void TVText_c::Initialise(b2Vec2 position, float scale, std::function<void(float)> draw)
{
    m_drawCallback = std::move(draw);
    m_scale = scale;
    m_contentHeight.Snap(0.0f);
    m_contentHeight.SetAccel(2.0f);
    m_dragTouch = -1;
    m_position = position;
    m_recalculateRequested = false;
    m_recalculateRequestedAnimate = false;
    // This only resets scroll state and sets the measuring flag, so it can run before the band and
    // line advances below are known; the measuring itself happens in the next DrawText pass.
    DoRecalculateText(false);
    float const w = WindowWidth();
    // The band is the height within which page text scrolls. With a window 1000 wide it reaches
    // 420 above and below the centre, so m_bandHeight is 840.
    m_bandTop = position.y + 0.42f * w;
    m_bandBottom = position.y - 0.42f * w;
    // Advances are negative because y grows upward and each new line goes lower. MoveToNextLine
    // indexes this array with the text type's value, so the order here has to match the enum.
    m_lineAdvance[0] = -0.16f * w;
    m_lineAdvance[1] = -0.08f * w;
    m_lineAdvance[2] = -0.05f * w;
    m_bandHeight = m_bandTop - m_bandBottom;
    m_topMargin = 0.16f * w;
    m_bottomMargin = 0.16f * w;
    m_tickerText.clear();
    m_nextTickerText.clear();
    // Equal time and duration mean no fade is running, which is the state SetTickerText checks for
    // before it starts one.
    m_tickerFadeDuration = 0.5f;
    m_tickerFadeTime = 0.5f;
}

void TVText_c::StartFadeUp()
{
    m_active = true;
    m_fader.Setup(0.25f, 0.25f);
    m_fader.AddStartDelay(0.5f);
    m_fader.StartFadeUp();
}

void TVText_c::StartFadeDown()
{
    m_active = false;
    m_fader.StartFadeDown();
}

// The order matters: the cursor goes back to the top and the scroll offset moves before the page
// is drawn, so lines land at this frame's position. DetectDrag comes after the page's draw
// callback, so a touch claimed there does not also start a scroll.
void TVText_c::Tick(float dt)
{
    if (!m_active)
    {
        return;
    }
    m_fader.Tick(dt);
    ResetTextPosition();
    ProcessDrag(dt);
    // The page is hidden while static time is left, including during the delay before the static
    // appears. In the hold phase the page is drawn again, with the static drawn as well.
    if (m_staticTime == 0.0f)
    {
        DrawText(dt);
    }
    DetectDrag(dt);
    DrawUIText(dt);

    m_flickerTimer -= dt;
    if (m_flickerTimer <= 0.0f)
    {
        m_flickerTimer = 1.0f / 30.0f;
        // The comparison is exact, which works because the value is set here from these same two
        // literals; any other starting value simply goes to 0.6 first.
        m_flickerAlpha = m_flickerAlpha == 0.6f ? 0.85f : 0.6f;
    }

    if (m_staticTime <= 0.0f && m_staticHoldTime <= 0.0f)
    {
        return;
    }
    m_staticDelay -= dt;
    if (m_staticDelay > 0.0f)
    {
        return;
    }
    m_staticDelay = 0.0f;
    // Static time is clamped to exactly zero because the page drawing and hold checks compare it
    // with 0.0f.
    m_staticTime = std::max(0.0f, m_staticTime - dt);
    m_staticFlickerTimer -= dt;
    if (m_staticFlickerTimer <= 0.0f)
    {
        m_staticFlickerTimer = Engine::Maths::RandomFloatRange(0.05f, 0.1f);
        m_staticAlpha = m_staticAlpha == 0.3f ? 0.8f : 0.3f;
    }
    // Hold time starts to run down only once the static time is used up, so the two phases follow
    // one another.
    if (m_staticTime == 0.0f)
    {
        m_staticHoldTime = std::max(0.0f, m_staticHoldTime - dt);
    }
    // While static shows, scroll, drag and measured height are cleared every frame, so no leftover
    // movement carries into the page when it returns.
    m_cursor = b2Vec2(m_position.x, m_bandTop - m_topMargin);
    m_contentHeight.Snap(0.0f);
    m_scrollOffset = 0.0f;
    m_dragTouch = -1;
    m_scrollVelocity = 0.0f;
    m_velocityHistory[0] = m_velocityHistory[1] = m_velocityHistory[2] = 0.0f;
    m_dragFrameDelta = 0.0f;
    m_dragLastY = 0.0f;
    m_hasReleaseVelocity = false;

    m_staticPhaseA += dt;
    m_staticPhaseB += 1.5f * dt;
    float const rotationA = 8.0f * std::sin(m_staticPhaseA);
    float const rotationB = -8.0f * std::sin(m_staticPhaseB);
    // These steps bring the cursor to the middle of the screen. It starts 0.26 of the width above
    // the centre (0.42 minus the 0.16 margin), and two advances of 0.08 plus two of 0.05 take it
    // down by the same 0.26.
    MoveToNextLine(TextType::MEDIUM, 1.0f);
    MoveToNextLine(TextType::MEDIUM, 1.0f);
    MoveToNextLine(TextType::SMALL, 1.0f);
    MoveToNextLine(TextType::SMALL, 1.0f);
    float const w = WindowWidth();
    for (int i = 0; i < 2; ++i)
    {
        DrawLine_c& line = DrawLine("#96D2E6{TV.STATIC}");
        line.m_type = TextType::SMALL;
        line.m_alignment = 4;
        line.m_scaleX = 4.0f;
        line.m_scaleY = 4.0f;
        line.m_alpha = m_staticAlpha;
        line.m_z = 0;
        // Both copies must start from the same cursor, so neither advances it; the second differs
        // only by a small sideways shift and its own swing of up to 8 degrees.
        line.m_moveToNextLine = false;
        line.m_offset = b2Vec2(i == 0 ? 0.0f : 0.01f * w, 0.0f);
        line.m_rotation = i == 0 ? rotationA : rotationB;
        line.Draw();
    }
    if (m_staticTime == 0.0f && m_staticHoldTime == 0.0f)
    {
        // The height was snapped to zero during the static, so the page has to be measured again
        // before it can scroll.
        DoRecalculateText(false);
    }
}

void TVText_c::SetStatic(float time, float holdTime, float delay)
{
    // Times below zero count as none: the page is drawn only while no static time is left, so a
    // negative one would keep the screen blank for good.
    m_staticTime = std::max(0.0f, time);
    m_staticHoldTime = std::max(0.0f, holdTime);
    m_staticDelay = delay;
    // Random starting phases make the two copies tilt differently each time; the second phase also
    // runs 1.5 times as fast, so they drift apart.
    m_staticPhaseA = Engine::Maths::RandomFloatRange(0.0f, kPi);
    m_staticPhaseB = Engine::Maths::RandomFloatRange(0.0f, kPi);
    m_staticFlickerTimer = 0.0f;
    m_staticAlpha = 0.3f;
    AD::SoundList_c::SFX_ELECTRIC.Play();
}

// A text that arrives during a fade only replaces the queued one and does not restart the fade;
// DrawUIText swaps it in once the fade is past its midpoint.
void TVText_c::SetTickerText(std::string text)
{
    if (text == m_nextTickerText)
    {
        return;
    }
    m_nextTickerText = std::move(text);
    if (m_tickerFadeTime == m_tickerFadeDuration)
    {
        m_tickerFadeDuration = 0.5f;
        m_tickerFadeTime = 0.0f;
    }
}

// There is one shared record per TV, reset on every call, so a line must be set up and drawn
// before the next DrawLine call; a reference kept from before would then describe the new line.
TVText_c::DrawLine_c& TVText_c::DrawLine(std::string text)
{
    m_drawLine = DrawLine_c();
    m_drawLine.m_owner = this;
    m_drawLine.m_text = std::move(text);
    return m_drawLine;
}

// Moves the cursor down and, in a measuring pass, adds the same distance to the height target.
// With an advance of -80 and a factor of 1.5 the cursor drops 120 and the target grows by 120. A
// type outside the array moves nothing.
void TVText_c::MoveToNextLine(TextType::Enum type, float factor)
{
    int const index = static_cast<int>(type);
    float const advance = index >= 0 && index <= 2 ? m_lineAdvance[index] : 0.0f;
    m_cursor.y += advance * factor;
    if (m_recalculating)
    {
        m_contentHeight.SetTarget(m_contentHeight.GetTarget() - advance * factor);
    }
}

// Turns a point in unscrolled page coordinates into an offset from the TV's centre, adding the
// scroll as Draw does. With the centre at (500, 400) and a scroll of 50, the point (520, 300)
// gives (20, -50).
b2Vec2 TVText_c::GetScreenRelativePosition(b2Vec2 point) const
{
    return b2Vec2(point.x - m_position.x, point.y + m_scrollOffset - m_position.y);
}

void TVText_c::DrawLine_c::Draw()
{
    TVText_c& tv = *m_owner;
    float const w = WindowWidth();
    // Lines anchored to the centre ignore both cursor and scroll, so they stay fixed on the screen
    // while the page moves.
    b2Vec2 base = m_anchorToCentre ? tv.m_position : b2Vec2(tv.m_cursor.x, tv.m_cursor.y + tv.m_scrollOffset);
    b2Vec2 const p = base + m_offset;
    // The test uses the line's anchor, so it allows 0.48 of the width from the centre, well beyond
    // the clip square's 0.365, and tall text is not dropped while part of it may still show.
    if (p.y >= tv.m_bandBottom - 0.06f * w && p.y <= tv.m_bandTop + 0.06f * w)
    {
        float spacing = 1.0f;
        if (Engine::Game_c::m_device != Engine::Game_c::DEVICE_FAMILY::TABLET && m_type != TextType::LARGE)
        {
            m_scaleX *= 1.1f;
            m_scaleY *= 1.1f;
            spacing = 0.8f;
        }
        TypeStyle_s const type = StyleOf(m_type);
        Engine::Debug::DebugDraw_c::TextStyle style;
        style.m_font = *type.font;
        style.m_size = type.size;
        style.m_xScale = m_scaleX;
        style.m_yScale = m_scaleY;
        float const alpha = tv.m_fader.GetAlpha() * m_alpha;
        style.m_colour = Stage::Color4F{1.0f, 1.0f, 1.0f, alpha};
        style.m_alignment = m_alignment;
        style.m_layer = Engine::LayerManager::Instance().GetLayer("Menu");
        style.m_zOrder = m_z;
        style.m_rotation = m_rotation;
        float const side = 0.73f * w;
        style.m_clipRect.origin = Stage::Vec2{tv.m_position.x - 0.5f * side, tv.m_position.y - 0.5f * side};
        style.m_clipRect.size = Stage::Size{side, side};
        style.m_spaceWidthFactor = m_spaceScale * type.blankWidth;
        style.m_letterSpacingFactor = spacing;
        // Without a layer nothing is drawn, but the line is still logged and still advances the
        // cursor, so the layout does not change.
        if (style.m_layer != nullptr)
        {
            // The text goes in as an argument rather than as the format, so a percent sign in it
            // is printed as it is.
            Engine::Debug::DebugDraw_c::DrawText(p, style, "%s", m_text.c_str());
        }
        if (tv.m_drawLog != nullptr)
        {
            tv.m_drawLog->push_back(
                DrawnLine_s{m_text, m_type, p, m_scaleX, m_scaleY, alpha, type.size, m_alignment, m_z});
        }
    }
    // This stands outside the visibility test because lines scrolled out of view must still push
    // later lines down and count toward the content height.
    if (m_moveToNextLine)
    {
        tv.MoveToNextLine(m_type, m_scaleY);
    }
}

// Puts the page back at the top and asks for a fresh measurement. The animate flag decides whether
// the next DrawText pass lets the height ease to its new value or snaps it there.
void TVText_c::DoRecalculateText(bool animate)
{
    m_animateRecalculation = animate;
    m_hasReleaseVelocity = false;
    m_autoScroll = m_autoScrollAllowed;
    m_autoScrollPause = 3.0f;
    m_deceleration = 1000.0f;
    m_recalculating = true;
    m_autoScrollDown = true;
    m_scrollOffset = 0.0f;
    m_scrollVelocity = 0.0f;
    m_velocityHistory[0] = m_velocityHistory[1] = m_velocityHistory[2] = 0.0f;
    m_dragFrameDelta = 0.0f;
    m_dragLastY = 0.0f;
}

void TVText_c::ResetTextPosition()
{
    m_cursor = b2Vec2(m_position.x, m_bandTop - m_topMargin);
}

// In a measuring pass the callback's own lines give the height: the target starts at zero,
// MoveToNextLine adds to it, and both margins follow. At a width of 1000, 800 of lines plus 160
// and 160 makes 1120, which leaves 280 to scroll.
void TVText_c::DrawText(float dt)
{
    if (m_recalculateRequested)
    {
        m_recalculateRequested = false;
        DoRecalculateText(m_recalculateRequestedAnimate);
    }
    if (m_recalculating)
    {
        m_contentHeight.SetTarget(0.0f);
    }
    if (m_drawCallback)
    {
        m_drawCallback(dt);
    }
    if (m_recalculating)
    {
        m_recalculating = false;
        m_contentHeight.SetTarget(m_contentHeight.GetTarget() + m_topMargin + m_bottomMargin);
        if (!m_animateRecalculation)
        {
            m_contentHeight.Snap(m_contentHeight.GetTarget());
        }
        m_animateRecalculation = false;
    }
    m_contentHeight.Process(dt);
}

void TVText_c::DetectDrag(float dt)
{
    (void)dt;
    auto& controller = Engine::Controller::Controller_c::Instance();
    // One touch drags at a time. After it ends, the next ProcessDrag sees no drag and turns the
    // stored samples into a release speed.
    if (m_dragTouch != -1)
    {
        if (m_dragTouch < 0 || m_dragTouch >= Engine::Controller::Controller_c::kSlotCount ||
            controller.m_touchEnded[m_dragTouch])
        {
            m_dragTouch = -1;
        }
        return;
    }
    float const w = WindowWidth();
    for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
    {
        if (!controller.m_touchStarted[slot] || controller.m_touchClaimed[slot])
        {
            continue;
        }
        // A new unclaimed touch stops auto-scroll even if it lands outside the drag square;
        // DoRecalculateText can turn it on again.
        m_autoScroll = false;
        b2Vec2 const at = controller.m_screenPosition[slot];
        if (std::fabs(at.x - m_position.x) < 0.4f * w && std::fabs(at.y - m_position.y) < 0.4f * w)
        {
            m_dragTouch = slot;
            // Starting from the touch's own position keeps the first drag step from jumping by the
            // distance to an older touch.
            m_dragLastY = at.y;
            controller.m_touchClaimed[slot] = true;
            m_dragFrameDelta = 0.0f;
        }
        return;
    }
}

// Content shorter than the band gives zero, not a negative limit: a height of 1120 in a band of
// 840 allows 280, a height of 600 allows 0.
float TVText_c::GetMaxScrollOffset() const
{
    return std::max(0.0f, m_contentHeight.GetCurrent() - m_bandHeight);
}

// Updates the drag samples or release speed first, then picks one way to move: stick, finger, or
// auto-scroll and coasting. The stick and finger branches return early, so spring-back and
// snapping act only when neither is in use.
void TVText_c::ProcessDrag(float dt)
{
    float const maxOffset = GetMaxScrollOffset();
    auto& controller = Engine::Controller::Controller_c::Instance();
    bool const dragging = m_dragTouch >= 0 && m_dragTouch < Engine::Controller::Controller_c::kSlotCount;
    if (dragging)
    {
        // A frame without time (the frame clamp allows dt 0) has no velocity: the last one and the
        // history stand, so no infinity or NaN reaches the scroll offset.
        if (dt > 0.0f)
        {
            // A move of 30 pixels in a sixtieth of a second would be 1800 per second and is cut to
            // 1300.
            float const v = std::min(std::max(controller.m_screenDrag[m_dragTouch].y / dt, -kMaxDragVelocity),
                                     kMaxDragVelocity);
            m_velocityHistory[0] = m_velocityHistory[1];
            m_velocityHistory[1] = m_velocityHistory[2];
            m_velocityHistory[2] = v;
            m_scrollVelocity = v;
        }
        m_hasReleaseVelocity = true;
        float const y = controller.m_screenPosition[m_dragTouch].y;
        m_dragFrameDelta = m_dragLastY - y;
        m_dragLastY = y;
    }
    else if (m_hasReleaseVelocity)
    {
        // This runs once per release. Fingers often slow just before lifting, so the strongest
        // recent sample in the same direction is used: a last speed of 200 with samples 500, 300
        // and 200 releases at 500. If the last speed is zero, the largest sample in either
        // direction counts.
        m_hasReleaseVelocity = false;
        float const v = m_scrollVelocity;
        float picked = v;
        for (float const h : m_velocityHistory)
        {
            if ((v > 0.0f && h > picked) || (v < 0.0f && h < picked) ||
                (v == 0.0f && std::fabs(h) > std::fabs(picked)))
            {
                picked = h;
            }
        }
        m_scrollVelocity = picked;
    }

    float const stick = ControlEvents::ReadFloat("TV_MENU_SCROLL");
    if (stick != 0.0f)
    {
        m_autoScroll = false;
        // Multiplying by the absolute value squares the input but keeps its sign, giving fine
        // control near the middle: half deflection moves 10 pixels per call, full deflection 40.
        m_scrollOffset -= 40.0f * stick * std::fabs(stick);
        m_scrollOffset = std::min(std::max(m_scrollOffset, 0.0f), maxOffset);
        return;
    }
    if (m_contentHeight.GetCurrent() <= m_bandHeight)
    {
        return;
    }
    if (dragging)
    {
        float k = 1.0f;
        float beyond = 0.0f;
        if (m_scrollOffset < 0.0f)
        {
            beyond = -m_scrollOffset;
        }
        else if (m_scrollOffset > maxOffset)
        {
            beyond = m_scrollOffset - maxOffset;
        }
        if (beyond > 0.0f)
        {
            // Dragging past an end meets growing resistance. With a band of 840, being 105 beyond
            // the end gives a factor of 0.75, and at 420 it reaches zero.
            k = std::max(0.0f, 1.0f - beyond / (0.5f * m_bandHeight));
        }
        m_scrollOffset += k * -m_dragFrameDelta;
        return;
    }
    if (m_autoScroll)
    {
        m_autoScrollPause -= dt;
        if (m_autoScrollPause > 0.0f)
        {
            return;
        }
        m_autoScrollPause = 0.0f;
        float const target = m_autoScrollDown ? kAutoScrollSpeed : -kAutoScrollSpeed;
        // The speed closes a fifth of the gap to its target on each call, so auto-scroll starts
        // and turns round smoothly.
        m_scrollVelocity += 0.2f * (target - m_scrollVelocity);
        if (m_scrollOffset < 0.0f || m_scrollOffset > maxOffset)
        {
            // Passing either end sets a one-second pause and points the direction back toward the
            // content.
            m_autoScrollPause = 1.0f;
            m_autoScrollDown = m_scrollOffset < 0.0f;
        }
    }
    // Past an end, both the speed and the overshoot lose a fifth per call, so the page settles
    // back to the edge instead of jumping to it.
    if (m_scrollOffset < 0.0f)
    {
        m_scrollVelocity -= 0.2f * m_scrollVelocity;
        m_scrollOffset -= 0.2f * m_scrollOffset;
    }
    else if (m_scrollOffset > maxOffset)
    {
        m_scrollVelocity -= 0.2f * m_scrollVelocity;
        m_scrollOffset += 0.2f * (maxOffset - m_scrollOffset);
    }
    m_scrollOffset += dt * m_scrollVelocity;
    // Auto-scroll keeps its own speed, so braking applies only to coasting. The clamp at zero
    // stops the brake from reversing the movement; at a deceleration of 1000, a speed of 500 lasts
    // half a second.
    if (!m_autoScroll)
    {
        float const step = m_deceleration * dt;
        if (m_scrollVelocity > 0.0f)
        {
            m_scrollVelocity = std::max(0.0f, m_scrollVelocity - step);
        }
        else if (m_scrollVelocity < 0.0f)
        {
            m_scrollVelocity = std::min(0.0f, m_scrollVelocity + step);
        }
    }
    if (!m_snapPoints.empty() && std::fabs(m_scrollVelocity) < kSnapVelocity)
    {
        bool found = false;
        float best = 0.0f;
        for (float const point : m_snapPoints)
        {
            // This is how far the point, at the current scroll, lies from the snap position. The
            // nearest one within range wins, and the offset closes a fifth of the distance per
            // call: 10 away moves 2, leaving 8.
            float const d = (point + m_scrollOffset - m_position.y) - m_snapOffset;
            if (std::fabs(d) < m_snapRange && (!found || std::fabs(d) < std::fabs(best)))
            {
                best = d;
                found = true;
            }
        }
        if (found)
        {
            m_scrollOffset -= 0.2f * best;
        }
    }
}

void TVText_c::DrawUIText(float dt)
{
    float const w = WindowWidth();
    float const s = m_scale;
    m_infoTickerOffset -= 0.15f * w * dt;
    // FLT_MAX marks a ticker text that has no starting offset yet, so it is left alone until the
    // text has been drawn once.
    if (m_tickerOffset != FLT_MAX)
    {
        m_tickerOffset -= 0.15f * w * dt;
    }
    float const a = m_flickerAlpha * m_fader.GetAlpha();

    Engine::Debug::DebugDraw_c::TextStyle style;
    style.m_font = GameFonts::Courier;
    style.m_size = 50.0f * s;
    style.m_alignment = 4;
    style.m_layer = Engine::LayerManager::Instance().GetLayer("Menu");
    style.m_zOrder = 10;
    style.m_spaceWidthFactor = s;
    style.m_scrollMode = 2;
    style.m_visibleHalfWidth = 0.11f * w * s;
    style.m_visibleHalfHeight = 0.1f * w * s;
    style.m_scrollOffset = m_infoTickerOffset;
    style.m_colour = Rgb(0, 180, 180, a);

    float tickerY = m_position.y + 0.406f * w * s;
    if (s == 1.0f)
    {
        tickerY -= 0.003f * w;
    }
    auto& store = Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
    std::string const balanceLabel = Translate("Ticker.Balance");
    std::string const balance = FormatBalance(store.GetBalance());
    std::string const balanceText =
        "    " + balanceLabel + " $" + balance + "    " + balanceLabel + " $" + balance;
    std::uint32_t mostPoints = 0;
    if (GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
        game != nullptr && game->m_statistics != nullptr)
    {
        mostPoints = game->m_statistics->m_data.MostPoints;
    }
    std::string const scoreLabel = Translate("Ticker.HighScore");
    std::string const score = Engine::General::StringUtils::FormatAsNumber(mostPoints);
    std::string const scoreText = "    " + scoreLabel + " " + score + "    " + scoreLabel + " " + score;
    if (style.m_layer != nullptr)
    {
        Engine::Debug::DebugDraw_c::DrawText(b2Vec2(m_position.x - 0.225f * w * s, tickerY), style, "%s",
                                             balanceText.c_str());
        Engine::Debug::DebugDraw_c::DrawText(b2Vec2(m_position.x + 0.248f * w * s, tickerY), style, "%s",
                                             scoreText.c_str());
    }

    m_tickerFadeTime = std::min(m_tickerFadeTime + dt, m_tickerFadeDuration);
    float const f = m_tickerFadeDuration > 0.0f ? m_tickerFadeTime / m_tickerFadeDuration : 1.0f;
    // The brightness falls to zero at the middle of the fade and returns to full at its end: about
    // 0.29 a quarter of the way through, 0 at half. Swapping the text just past the middle hides
    // the change.
    float const k = 1.0f - std::sin(f * kPi);
    if (f > 0.5f && m_tickerText != m_nextTickerText)
    {
        m_tickerText = m_nextTickerText;
        m_tickerOffset = FLT_MAX;
    }
    style.m_colour = Rgb(150, 200, 0, a * k);
    style.m_visibleHalfWidth = 0.25f * w * s;
    style.m_scrollOffset = m_tickerOffset;
    if (style.m_layer != nullptr)
    {
        Engine::Debug::DebugDraw_c::DrawText(
            b2Vec2(m_position.x + 0.014f * w * s, m_position.y - 0.34f * w * s), style, "%s",
            m_tickerText.c_str());
    }
    if (m_tickerOffset == FLT_MAX)
    {
        // The starting offset comes from the most recent text drawn, so no other text may be drawn
        // between the ticker and this call.
        m_tickerOffset = Engine::Debug::DebugDraw_c::GetLastTextClippingOffset();
    }
}
} // namespace Gravlin
