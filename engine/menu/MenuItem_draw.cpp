// A menu item's per-frame tick: the transform or the input, the input delay, then the drawing of
// its pictures, decals and texts. Sprite positions and the main picture's opacity are written only
// when they change; scales, rotations, colours and the other opacities every frame.
#include <algorithm>
#include <cmath>

#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/menu/MenuItem.h"
#include "engine/menu/MenuSprites.h"
#include "engine/menu/MenuTransform.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/SceneRunner.h"

namespace Engine::Menu
{
namespace
{
using Sprite = AdvancedSprite::AdvancedSprite_c;
using Detail::HideSprite;
using Detail::ToOpacity;

// Both coordinates are compared exactly, so even the smallest move is written and only an
// identical position is skipped. The sprite must not be null.
void MoveTo(Sprite* sprite, b2Vec2 const& place)
{
    Stage::Vec2 const now = sprite->getPosition();
    if (now.x != place.x || now.y != place.y)
    {
        sprite->setPosition(Stage::Vec2{place.x, place.y});
    }
}

// The scales that fit sizeFrom's content to width x height times factor; false for a missing frame
// or a content size of 0 (nothing is divided then).
bool FitScale(Sprite const* sizeFrom, float width, float height, float factor, float& scaleX, float& scaleY)
{
    // sizeFrom is dereferenced before anything is tested, so the caller has to pass a sprite. On
    // false, scaleX and scaleY keep the values the caller gave them.
    Stage::Size const content = sizeFrom->getContentSize();
    // Written as "not greater than 0" so that a NaN size is turned away along with 0 and negative
    // ones.
    if (sizeFrom->GetCurrentDisplayFrame() == nullptr || !(content.width > 0.0f) || !(content.height > 0.0f))
    {
        return false;
    }
    float const contentScale = Stage::SceneRunner::Instance().GetContentScaleFactor();
    // With a width of 200, content 50 wide, a factor of 0.5 and a content scale factor of 2,
    // scaleX is 200 / 50 * 0.5 * 2 = 4. The two axes are fitted separately, so the picture may be
    // stretched.
    scaleX = width / content.width * factor * contentScale;
    scaleY = height / content.height * factor * contentScale;
    return true;
}
} // namespace

// Showing, hiding and input exclude each other within one tick: the tick in which a transform
// finishes still takes no input. Drawing comes after the input, so a press is visible in the frame
// that took it. The tick callback runs last, and for invisible items too.
void MenuItem::Tick(float dt)
{
    if (m_isShowing)
    {
        // Without a transform the show is over in its first tick. The input delay starts only
        // here, once the item has arrived, and not when the show begins.
        if (m_transform == nullptr || m_transform->ShowTick(dt))
        {
            m_isShowing = false;
            m_inputDelayTimer = m_inputDelay;
        }
    }
    else if (m_isHiding)
    {
        if (m_transform == nullptr || m_transform->HideTick(dt))
        {
            m_isHiding = false;
        }
    }
    else
    {
        ProcessController(dt);
    }
    if (m_inputDelayTimer > 0.0f && IsFullyShown())
    {
        // The clamp has to land on exactly 0, because CanAcceptButtonPress compares the timer with
        // 0.0f. A delay of 0.05 with a dt of 0.03 goes to 0.02 and then to 0, not to -0.01.
        m_inputDelayTimer = std::max(0.0f, m_inputDelayTimer - dt);
    }
    if (!m_isVisible)
    {
        // An item that vanishes during a press gives up the lock. Otherwise CanAcceptButtonPress
        // would keep refusing every other item.
        if (m_mutualButtonLock == this)
        {
            m_mutualButtonLock = nullptr;
        }
    }
    else
    {
        b2Vec2 const anchor = GetPosition();
        // fmod keeps only the part of a turn: a spin rate of 0.25 at a game time of 6 gives 1.5
        // turns, so 0.5 and an angle of 180 degrees. The angle comes from the total time and not
        // from a sum of dt, so it gathers no error from frame to frame.
        float const angle = m_spinRate + m_rotation != 0.0f
                                ? std::fmod(m_spinRate * GameBase_c::m_totalGameTime, 1.0f) * 360.0f
                                : 0.0f;
        switch (m_renderType)
        {
        case RenderType::Debug:
        {
            bool const pressed = m_isPressed == 1;
            // A pressed item is drawn 5 units narrower and lower around the same centre: a width
            // of 100 gives a half width of 47.5 instead of 50. The hit test still uses the full
            // size.
            float const hw = pressed ? (m_width - 5.0f) * 0.5f : m_width * 0.5f;
            float const hh = pressed ? (m_height - 5.0f) * 0.5f : m_height * 0.5f;
            Debug::DebugDraw_c::SetDrawLayer("DebugGraphicsSS");
            Debug::DebugDraw_c::DrawRectangle(anchor + b2Vec2(1.0f, -1.0f), hw, hh, angle,
                                              Stage::Color4F{0.0f, 0.0f, 0.0f, m_alpha});
            Debug::DebugDraw_c::DrawRectangle(anchor, hw, hh, angle,
                                              pressed ? Stage::Color4F{1.0f, 0.0f, 0.0f, m_alpha}
                                                      : Stage::Color4F{1.0f, 1.0f, 1.0f, m_alpha});
            DrawTexts(anchor, angle, 1.0f, 0);
            // The draw layer stays set after this call, so it is switched back for whatever draws
            // next.
            Debug::DebugDraw_c::SetDrawLayer("DebugGraphics");
            break;
        }
        case RenderType::Textured:
        case RenderType::TexturedStatic:
            DrawTextured(anchor, angle, dt);
            break;
        default:
            DrawTexts(anchor, angle, 1.0f, 0);
            break;
        }
    }
    if (m_tickCallback)
    {
        // A copy: the callback may replace or clear itself while it runs.
        auto const tickCallback = m_tickCallback;
        tickCallback(*this, dt);
    }
}

// Chooses main picture, glow and overlay from the current state by press side and transition, then
// places them in that order. The glow borrows the scale worked out for the main picture, and the
// texts take their depth from the state's pictures.
void MenuItem::DrawTextured(b2Vec2 const& anchor, float angle, float dt)
{
    ButtonState* state = CurrentState();
    if (state == nullptr)
    {
        DrawTexts(anchor, angle, m_scale, 0); // no state: no pictures, only the texts
        return;
    }
    bool const pressed = m_isPressed == 1;
    bool const transition = m_isShowing || m_isHiding;
    // The side matters only during a press; without one it stays false, so a stale m_pressPoint
    // cannot alter the key below.
    bool const left = pressed && IsOverLeftSideOfButton(m_pressPoint);
    bool const highlighted = m_currentlyHighlightedMenuItem == this;
    // Packs all that decides the choice into one number: state 1, pressed on the left and
    // highlighted gives 16 + 8 + 4 + 1 = 29. A new condition that affects which sprites show needs
    // its own bit here, or the old sprites would stay visible.
    int const pictures = (m_currentState << 4) | (pressed ? 8 : 0) | (left ? 4 : 0) | (transition ? 2 : 0) |
                         (highlighted ? 1 : 0);
    // The pictures not chosen are hidden when the choice changes; while it stays, they stay hidden.
    bool const rehide = pictures != m_drawnPictures;
    // HideAllButtonTexturesForState sets this to -1, which no key of a non-negative state equals,
    // so the next draw does the hiding again.
    m_drawnPictures = pictures;
    Sprite* main = nullptr;
    Sprite* glow = nullptr;
    Sprite* overlay = nullptr;
    b2Vec2 offset(0.0f, 0.0f);
    float g = 1.0f;
    if (pressed)
    {
        main = left ? state->m_pressedLeft : state->m_pressedRight;
        glow = left ? state->m_pressedLeftGlow : state->m_pressedRightGlow;
        overlay = state->m_pressedOverlay;
        offset = state->m_pressedOffset;
        g = state->m_pressedScale;
        if (rehide)
        {
            for (Sprite* sprite : {state->m_normal, state->m_normalGlow, state->m_transitionNormal,
                                   state->m_transitionOverlay, state->m_overlay})
            {
                HideSprite(sprite);
            }
            HideSprite(left ? state->m_pressedRight : state->m_pressedLeft);
            HideSprite(left ? state->m_pressedRightGlow : state->m_pressedLeftGlow);
        }
    }
    else
    {
        main = transition ? state->m_transitionNormal : state->m_normal;
        overlay = transition ? state->m_transitionOverlay : state->m_overlay;
        glow = state->m_normalGlow;
        if (rehide)
        {
            // Only pictures of the current state are hidden here. Code that changes m_currentState
            // has to hide the old state's pictures first, as ReleasePress and Reset do for
            // textured items.
            HideSprite(transition ? state->m_normal : state->m_transitionNormal);
            HideSprite(transition ? state->m_overlay : state->m_transitionOverlay);
            for (Sprite* sprite : {state->m_pressedLeft, state->m_pressedLeftGlow, state->m_pressedRight,
                                   state->m_pressedRightGlow, state->m_pressedOverlay})
            {
                HideSprite(sprite);
            }
        }
    }
    b2Vec2 const place = anchor + offset;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    // With an overlay, its content size sets the scale of the main picture too, so the two keep
    // their relative sizes. For an item 200 wide, an overlay 100 wide and a main picture 80 wide,
    // with the other factors at 1, both get scale 2 and the main picture covers 160.
    bool const mainDrawn = main != nullptr && FitScale(overlay != nullptr ? overlay : main, m_width, m_height,
                                                       g * m_scale, scaleX, scaleY);
    if (mainDrawn)
    {
        main->setVisible(true);
        MoveTo(main, place);
        main->setScaleX(scaleX);
        main->setScaleY(scaleY);
        std::uint8_t const opacity = ToOpacity(m_alpha);
        if (main->GetOpacity() != opacity)
        {
            main->setOpacity(opacity);
        }
        main->setRotation(angle);
        // A pressed static item is tinted mid grey in place of its own colour. The colour is
        // written each frame, so m_colour returns by itself after the release.
        main->setColor(m_renderType == RenderType::TexturedStatic && pressed ? Stage::Color3B{128, 128, 128}
                                                                             : m_colour);
    }
    else
    {
        HideSprite(main);
    }
    // Only the highlighted item glows, and not while it shows or hides.
    if (glow != nullptr && mainDrawn && highlighted && (pressed || !transition))
    {
        // The phase moves 6 radians per second, so one pulse takes about 1.05 s. It stands still
        // while the item does not glow and goes on from there.
        m_highlightPhase += 6.0f * dt;
        // Maps the sine from -1..1 to 0..1. The glow then grows from 1 to 1.05 times the main
        // picture's scale while its opacity goes from 0.2 to 1 times m_alpha.
        float const s = (std::sin(m_highlightPhase) + 1.0f) * 0.5f;
        glow->setVisible(true);
        MoveTo(glow, place);
        glow->setScaleX(scaleX * (1.0f + 0.05f * s));
        glow->setScaleY(scaleY * (1.0f + 0.05f * s));
        glow->setOpacity(ToOpacity(m_alpha * (0.2f + 0.8f * s)));
        glow->setRotation(angle);
    }
    else if (rehide)
    {
        // Losing the highlight or starting a transition changes the key, so the glow is hidden
        // once at that moment.
        HideSprite(glow);
    }
    if (overlay != nullptr)
    {
        float overlayX = 0.0f;
        float overlayY = 0.0f;
        // The overlay takes m_scale without the pressed scale: on a press the main picture may
        // shrink while the overlay keeps its size. Both move by the pressed offset.
        if (FitScale(overlay, m_width, m_height, m_scale, overlayX, overlayY))
        {
            overlay->setVisible(true);
            MoveTo(overlay, place);
            overlay->setScaleX(overlayX);
            overlay->setScaleY(overlayY);
            overlay->setOpacity(ToOpacity(m_alpha));
            overlay->setRotation(angle);
        }
        else
        {
            overlay->setVisible(false);
        }
    }
    DrawDecals(place, angle, rehide);
    // Outside a transition the higher of the normal and left pressed pictures counts whether or
    // not the item is pressed, so the texts do not change depth on a press. A missing picture
    // counts as 0.
    int const zOrder =
        transition ? (state->m_transitionNormal != nullptr ? state->m_transitionNormal->GetZOrderValue() : 0)
                   : std::max(state->m_normal != nullptr ? state->m_normal->GetZOrderValue() : 0,
                              state->m_pressedLeft != nullptr ? state->m_pressedLeft->GetZOrderValue() : 0);
    DrawTexts(place, angle, g * m_scale, zOrder);
}

void MenuItem::DrawDecals(b2Vec2 const& place, float angle, bool rehide)
{
    bool const transition = m_isShowing || m_isHiding;
    for (Decal const& decal : m_decals)
    {
        // A decal without a sprite for the current phase is skipped, so one with no transition
        // sprite is absent while the item shows or hides.
        Sprite* sprite = transition ? decal.m_transitionSprite : decal.m_sprite;
        if (rehide)
        {
            HideSprite(transition ? decal.m_sprite : decal.m_transitionSprite);
        }
        if (sprite == nullptr || sprite->GetCurrentDisplayFrame() == nullptr)
        {
            HideSprite(sprite); // a missing frame draws nothing
            continue;
        }
        float const* base = transition ? decal.m_transitionScale : decal.m_scale;
        sprite->setVisible(true);
        MoveTo(sprite, place + decal.m_offset);
        sprite->setOpacity(ToOpacity(m_alpha));
        sprite->setRotation(angle);
        // Decals are not fitted to the item's width and height; they keep their own scale for each
        // axis, multiplied by m_scale.
        sprite->setScaleX(base[0] * m_scale);
        sprite->setScaleY(base[1] * m_scale);
    }
}

b2Vec2 MenuItem::GetTextPosition(Text const& text, b2Vec2 const& base, float angle) const
{
    // The offset is scaled first and then turned with the item. The angle is negated here, while
    // the style in DrawTexts gets it unchanged.
    b2Vec2 const rotated = Maths::RotateInDegrees(m_scale * text.m_offset, -angle);
    // Alignment 4 is placed from the centre, the others from the left edge: with a base x of 300
    // and a width of 100 they start at 250.
    return rotated + (text.m_alignment == 4 ? base : base - b2Vec2(m_width * 0.5f, 0.0f));
}

void MenuItem::DrawTexts(b2Vec2 const& base, float angle, float sizeScale, int zOrder)
{
    if (m_texts.empty())
    {
        return;
    }
    if (m_textIgnoresGreyMode)
    {
        GameBase_c::m_isGreyModeOn = false;
    }
    bool const pressedDebug = m_renderType == RenderType::Debug && m_isPressed == 1;
    for (Text const& text : m_texts)
    {
        if (text.m_text.empty())
        {
            continue;
        }
        Debug::DebugDraw_c::TextStyle style;
        // Without a font file the style keeps the font it was constructed with.
        if (!text.m_font.m_fntFile.empty())
        {
            style.m_font = text.m_font;
        }
        style.m_shadow = text.m_hasShadow;
        style.m_shadowAlpha = text.m_shadowAlpha;
        style.m_shadowOffsetX = text.m_shadowOffset[0];
        style.m_shadowOffsetY = text.m_shadowOffset[1];
        style.m_spaceWidthFactor = text.m_spaceWidthFactor;
        style.m_letterSpacingFactor = text.m_letterSpacingFactor;
        style.m_alignment = text.m_alignment;
        float const alpha = m_alpha * text.m_opacity;
        // Text colours are stored as 0 to 255 and the style wants 0 to 1, so 51 becomes 0.2. A
        // pressed debug item turns its texts red but keeps their opacity.
        style.m_colour = pressedDebug ? Stage::Color4F{1.0f, 0.0f, 0.0f, alpha}
                                      : Stage::Color4F{text.m_colour.r / 255.0f, text.m_colour.g / 255.0f,
                                                       text.m_colour.b / 255.0f, alpha};
        style.m_size = text.m_size * sizeScale;
        style.m_rotation = angle;
        style.m_layer = m_menuLayer != nullptr ? m_menuLayer : LayerManager::Instance().GetLayer("Menu");
        style.m_zOrder = zOrder;
        // The string needs a name of its own, since c_str() points into it during the draw call.
        // It goes through "%s" so that a percent sign in a text is not read as a format.
        std::string const shown = text.GetTextToDisplay();
        Debug::DebugDraw_c::DrawText(GetTextPosition(text, base, angle), style, "%s", shown.c_str());
    }
    if (m_textIgnoresGreyMode)
    {
        GameBase_c::m_isGreyModeOn = true;
    }
}
} // namespace Engine::Menu
